#!/usr/bin/env bash
# Prepares cross-building for 64-bit Windows: scripts/windows-toolchain.sh [deps-dir]
#
# Installs Debian's MinGW-w64 compilers, Wine and NSIS when missing, and builds
# static libpng and libjpeg for MinGW from Debian's own source packages, and
# GoogleTest from Debian's googletest sources (for the unit tests run under
# Wine), into deps-dir (default: ~/.cache/quilla-mini-plim/win64-deps), outside
# the repository. Debian ships no MinGW builds of the two, and its JUCE has their
# bundled copies removed. The sources come through a private deb-src list and
# private apt state, so the system's apt configuration stays as it is. A second
# run finds everything in place and does nothing. Prints last the folder that
# holds the libraries' include/ and lib/ (deps-dir/prefix), which the build
# takes as PLIM_WIN_DEPS (GoogleTest's CMake package is in its lib/cmake/GTest).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
deps="$(realpath -m "${1:-${XDG_CACHE_HOME:-$HOME/.cache}/quilla-mini-plim/win64-deps}")"
# Bumped whenever the way the libraries are built changes, so a cache made the
# old way is rebuilt.
recipe="quilla-mini-plim win64 deps 2"

packages=(
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    wine wine64 nsis
    cmake ninja-build dpkg-dev xz-utils googletest xvfb
)
. "$here/scripts/environment.sh"
install_missing_packages "${packages[@]}"

((build_jobs > 2)) && build_jobs=2
prefix="$deps/prefix"
build() {
    nice -n 10 flock "$build_lock" "$@"
}
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw-w64.cmake"
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -Wno-dev)

# GoogleTest, static, from the sources Debian's googletest package puts in
# /usr/src/googletest; its own stamp, so adding it leaves built image libraries be.
gtest_recipe="quilla-mini-plim win64 gtest 1 $(dpkg-query -W -f='${Version}' googletest)"
build_gtest() {
    if [ -f "$deps/gtest-stamp" ] && [ "$(cat "$deps/gtest-stamp")" = "$gtest_recipe" ] &&
        [ -f "$prefix/lib/libgtest.a" ]; then
        return 0
    fi
    local gwork
    gwork="$(mktemp -d "${TMPDIR:-/tmp}/plim-win64-gtest.XXXXXX")"
    build cmake -S /usr/src/googletest -B "$gwork" "${cross[@]}" \
        -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF >&2
    build cmake --build "$gwork" -j "$build_jobs" >&2
    build cmake --install "$gwork" >&2
    rm -rf "$gwork"
    [ -f "$prefix/lib/libgtest.a" ] || { echo "The build did not make libgtest.a." >&2; exit 1; }
    echo "$gtest_recipe" >"$deps/gtest-stamp"
}

if [ -f "$deps/stamp" ] && [ "$(cat "$deps/stamp")" = "$recipe" ]; then
    build_gtest
    echo "$prefix"
    exit 0
fi

#==============================================================================
# The sources, from the Debian archives this machine already uses

mkdir -p "$deps"
rm -f "$deps/stamp"
work="$(mktemp -d "${TMPDIR:-/tmp}/plim-win64-deps.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/src"
# apt's download helper runs as _apt and must reach the private lists.
chmod 755 "$work" "$work/lists" "$work/cache"

# The deb-src lines mirror the Debian suites apt knows, whatever the format of
# the system's source lists.
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
options=""
[ -f "$keyring" ] && options="[signed-by=$keyring] "
apt-cache policy | awk -v options="$options" '
    /^ *[0-9]+ https?:\/\// { uri = $2; split($3, at, "/"); suite = at[1]; part = at[2]; next }
    /release .*o=Debian/ && uri != "" { print "deb-src " options uri " " suite " " part }
    { uri = "" }' | sort -u >"$work/sources.list"
if [ ! -s "$work/sources.list" ]; then
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    {
        echo "deb-src ${options}http://deb.debian.org/debian $codename main"
        echo "deb-src ${options}http://deb.debian.org/debian $codename-updates main"
        echo "deb-src ${options}http://deb.debian.org/debian-security $codename-security main"
    } >"$work/sources.list"
fi
apt_private=(
    -o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/parts"
    -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
    -o "Acquire::Languages=none" -o "APT::Get::Only-Source=true")
echo "Reading Debian's source lists:" >&2
sed 's/^/  /' "$work/sources.list" >&2
apt-get "${apt_private[@]}" update -qq >&2

# Unpacks the newest version of a source package that the archive still serves
# into $work/src/<name>, trying older ones when a download fails.
fetch_source() {
    local name="$1" version
    local versions
    versions="$(apt-cache "${apt_private[@]}" showsrc "$name" | awk '/^Version:/ { print $2 }' |
        sort -u -r -V)"
    [ -n "$versions" ] || { echo "No source package $name in the archive." >&2; return 1; }
    for version in $versions; do
        rm -rf "$work/download"
        mkdir -p "$work/download"
        chmod 777 "$work/download"
        if (cd "$work/download" &&
            apt-get "${apt_private[@]}" source --download-only -qq "$name=$version" >&2); then
            (cd "$work/download" && dpkg-source -x ./*.dsc "$work/src/$name" >&2)
            echo "$name $version" >>"$work/versions"
            echo "Using $name $version." >&2
            return 0
        fi
        echo "The archive did not serve $name $version; trying an older version." >&2
    done
    echo "Could not download any version of $name." >&2
    return 1
}
fetch_source libpng1.6
fetch_source libjpeg-turbo

#==============================================================================
# The builds: static, for MinGW, taking turns with the other builds on the machine

sysroot=/usr/x86_64-w64-mingw32
rm -rf "$prefix" "$deps/gtest-stamp"

build cmake -S "$work/src/libpng1.6" -B "$work/build-png" "${cross[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$sysroot/include" -DZLIB_LIBRARY="$sysroot/lib/libz.a" >&2
build cmake --build "$work/build-png" -j "$build_jobs" >&2
build cmake --install "$work/build-png" >&2

build cmake -S "$work/src/libjpeg-turbo" -B "$work/build-jpeg" "${cross[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF \
    -DCMAKE_INSTALL_LIBDIR="$prefix/lib" >&2
build cmake --build "$work/build-jpeg" -j "$build_jobs" >&2
build cmake --install "$work/build-jpeg" >&2
# Debian's libjpeg development package also carries the private declarations,
# which JUCE reads (it asks for JPEG_INTERNALS).
install -m 644 "$work/src/libjpeg-turbo/jpegint.h" "$prefix/include/"

# The library is built with its own `typedef unsigned char boolean`, which its
# Windows jconfig.h skips once rpcndr.h has been read. JUCE reads jpeglib.h
# after windows.h, inside a namespace that must then still get the typedef: the
# same type as rpcndr.h's, so the library and its callers agree.
jconfig="$prefix/include/jconfig.h"
grep -q '__RPCNDR_H__' "$jconfig"
sed -i 's/^#ifndef __RPCNDR_H__.*$/#if 1 \/* always: JUCE reads this inside a namespace *\//' "$jconfig"

for lib in libpng16.a libjpeg.a; do
    [ -f "$prefix/lib/$lib" ] || { echo "The build did not make $lib." >&2; exit 1; }
done
cp "$work/versions" "$deps/versions"
echo "$recipe" >"$deps/stamp"
build_gtest
echo "Built: $(tr '\n' ' ' <"$deps/versions")" >&2
echo "$prefix"
