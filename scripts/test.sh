#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the full suite, the
# Debian package's checks, the Windows build's smoke tests under Wine, the suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded tests
# under ThreadSanitizer, and each fuzz target for a short while.
# Exits non-zero on any failure.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
export CTEST_OUTPUT_ON_FAILURE=1
. "$here/scripts/environment.sh"
status=0

# Each phase's minutes, printed as it ends and again at the end, so a slow run shows where
# its time went.
phase_name=""
phase_start=$SECONDS
phases=()
end_phase() {
    if [ -n "$phase_name" ]; then
        local line
        line=$(awk -v s="$((SECONDS - phase_start))" -v n="$phase_name" 'BEGIN { printf "%5.1f min  %s", s / 60, n }')
        phases+=("$line")
        echo "---- $line"
    fi
}
step() {
    end_phase
    phase_name="$*"
    phase_start=$SECONDS
    echo; echo "==== $*"
}

step "set-up (packages)"
"$here/scripts/setup.sh"

step "build and test"
"$here/scripts/build.sh" "$here/build"
(cd "$here/build" && ctest -j "$build_jobs") || status=1

if [ "${PLIM_QUICK:-0}" != 1 ]; then
    step "Debian package"
    (cd "$here/build" && ctest -C Package -L package) || status=1

    step "Windows: cross build, installer and smoke tests under Wine"
    "$here/scripts/test-windows.sh" "$here/build-win" "$here/build" || status=1

    step "AddressSanitizer + UndefinedBehaviorSanitizer"
    "$here/scripts/build.sh" "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug \
        -DPLIM_SANITIZE=address,undefined -DPLIM_BUILD_BENCH=OFF -DPLIM_BUILD_EDITOR=OFF
    (cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest -j "$build_jobs" -LE e2e) || status=1

    step "ThreadSanitizer (threaded tests)"
    "$here/scripts/build.sh" "$here/build-tsan" -DCMAKE_BUILD_TYPE=Debug \
        -DPLIM_SANITIZE=thread -DPLIM_BUILD_BENCH=OFF -DPLIM_BUILD_APPS=OFF
    (cd "$here/build-tsan" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        ctest -j "$build_jobs" -L threads) || status=1

    step "fuzz targets"
    CC=clang CXX=clang++ "$here/scripts/build.sh" "$here/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPLIM_FUZZ=ON -DPLIM_BUILD_BENCH=OFF -DPLIM_BUILD_APPS=OFF
    for fuzzer in "$here"/build-fuzz/tests/fuzz_*; do
        [ -x "$fuzzer" ] || continue
        name=$(basename "$fuzzer")
        corpus="$here/tests/fuzz/corpus/$name"
        work="$here/build-fuzz/corpus-$name"
        mkdir -p "$work"
        echo "-- $name"
        "$fuzzer" -max_total_time="${PLIM_FUZZ_SECONDS:-30}" -timeout=10 -rss_limit_mb=4096 \
            "$work" $( [ -d "$corpus" ] && echo "$corpus" ) >"$work.log" 2>&1 \
            || { tail -n 40 "$work.log"; status=1; }
    done
fi

end_phase
echo; echo "==== time per phase"
printf '%s\n' "${phases[@]}"
if [ $status -ne 0 ]; then
    echo "Some tests failed."
fi
exit $status
