#!/usr/bin/env bash
# Builds the Debian package of the editor and plim: scripts/package.sh [build-dir]
# Installs what is missing, builds (scripts/build.sh, default folder build/),
# and has CPack make the .deb in <build-dir>/package/; prints the .deb's path.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(realpath -m "${1:-$here/build}")"
"$here/scripts/setup.sh" >&2
"$here/scripts/build.sh" "$dir" >&2
rm -rf "$dir/package"
(cd "$dir" && cpack -G DEB -B "$dir/package" >&2)
ls "$dir"/package/*.deb
