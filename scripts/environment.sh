# Sourced by the scripts that install, build and test: the one place for how packages
# are installed and how a build runs on this machine.

# Installs the Debian packages given that are not installed yet (messages on stderr,
# so a script whose output is read can use it too).
install_missing_packages() {
    local missing=() p sudo=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}" >&2
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >&2
}

# Builds on one machine take turns: two at once only thrash its two cores. Every build
# (and the Windows toolchain's library builds) holds this lock while it compiles.
build_lock="${PLIM_BUILD_LOCK:-/tmp/plim-build.lock}"

# The compiler cache is shared by every tree and clone: the same sources compile once.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_NOHASHDIR=1
export CCACHE_BASEDIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_jobs="${PLIM_JOBS:-$(nproc)}"
