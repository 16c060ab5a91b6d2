#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh, unpacks it into a temporary
# root and checks what a user gets: both programs run from there, the desktop
# entry, metainfo, manual pages, icons and completion are in place and valid,
# and lintian finds no errors.
#
#     tests/package/check_package.sh BUILD-DIR
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(realpath "${1:?usage: check_package.sh BUILD-DIR}")"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }

deb="$("$here/scripts/package.sh" "$build" | tail -n 1)"
[ -f "$deb" ] || { echo "FAIL: scripts/package.sh made no .deb"; exit 1; }
echo "package: $deb"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
usr="$root/usr"

# The control fields: dependencies found by dpkg-shlibdeps, not listed by hand.
control="$(dpkg-deb -f "$deb")"
echo "$control" | grep -q '^Section: sound$' || fail "section is not sound"
for lib in libc6 libstdc++6 libasound2 libcurl4; do
    echo "$control" | grep -q "^Depends:.*\b$lib\b" || fail "Depends lacks $lib"
done

# The programs, stripped, run from the unpacked root.
for exe in plim quilla-mini-plim; do
    [ -x "$usr/bin/$exe" ] || { fail "bin/$exe missing"; continue; }
    file -b "$usr/bin/$exe" | grep -q ', stripped' || fail "bin/$exe is not stripped"
    # Packed relocations need a loader dpkg-shlibdeps does not ask for: the package must.
    if readelf -V "$usr/bin/$exe" | grep -q 'GLIBC_ABI_DT_RELR'; then
        echo "$control" | grep -q '^Depends:.*\blibc6 (>= 2\.36)' \
            || fail "bin/$exe has packed relocations but Depends allows a libc6 before 2.36"
    fi
done
settings="$root/settings"
help="$(PLIM_SETTINGS_DIR="$settings" "$usr/bin/plim" --help)" || fail "plim --help failed"
for command in ports show send upgrade new; do
    grep -q "^  $command " <<<"$help" || fail "plim --help does not list $command"
done
ports="$(PLIM_MIDI=virtual PLIM_SETTINGS_DIR="$settings" "$usr/bin/plim" ports)" \
    || fail "plim ports failed"
grep -q '"Quilla 3 mini"  Quilla 3 mini (108)  \[controller\]' <<<"$ports" \
    || fail "plim ports does not show the emulated controller: $ports"

# Desktop entry and metainfo, one id for both and for the icon.
desktop=("$usr"/share/applications/*.desktop)
[ ${#desktop[@]} -eq 1 ] && [ -f "${desktop[0]}" ] || { fail "no single desktop entry"; }
id="$(basename "${desktop[0]}" .desktop)"
check "desktop-file-validate" desktop-file-validate "${desktop[0]}"
grep -qx "Exec=quilla-mini-plim" "${desktop[0]}" || fail "desktop entry does not start quilla-mini-plim"
grep -qx "Icon=$id" "${desktop[0]}" || fail "desktop entry's icon is not $id"
metainfo="$usr/share/metainfo/$id.metainfo.xml"
check "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "metainfo does not launch $id.desktop"

# Icons: a PNG of the size its folder names, and the scalable one.
for size in 16 22 24 32 48 64 128 256 512; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || { fail "icon ${size}x${size} missing"; continue; }
    file -b "$png" | grep -q "PNG image data, $size x $size" || fail "icon $png is not $size x $size"
done
svg="$usr/share/icons/hicolor/scalable/apps/$id.svg"
[ -f "$svg" ] && python3 -c 'import sys, xml.dom.minidom as m; m.parse(sys.argv[1])' "$svg" \
    || fail "scalable icon missing or not XML"

# Manual pages: man renders them without a warning.
for page in plim quilla-mini-plim; do
    gz="$usr/share/man/man1/$page.1.gz"
    [ -f "$gz" ] || { fail "man page $page missing"; continue; }
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$gz" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "man warns about $page: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$gz" 2>/dev/null | grep -q "^NAME" || fail "$page has no NAME"
done

# Completion: bash reads it and then completes plim.
completion="$usr/share/bash-completion/completions/plim"
registered="$(bash --norc -c "source '$completion'; complete -p plim")" || fail "completion does not load"
[ "$registered" = "complete -F _plim plim" ] || fail "completion registers '$registered'"

# lintian: no errors; its other findings are shown (the README explains them).
echo "lintian:"
lintian --fail-on error --display-info "$deb" 2>/dev/null || fail "lintian reports errors"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package checks passed"
