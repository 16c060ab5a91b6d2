#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor. Without a display it
# runs the editor under Xvfb and keeps a screenshot of it up to date.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$here/build"
app="$here/build/src/QuillaMiniPlim"

if [ -n "${DISPLAY:-}" ]; then
    exec "$app" "$@"
fi

shot="${PLIM_SCREENSHOT:-$here/build/screenshot.png}"
echo "No display found: starting the editor under Xvfb on :99."
echo "A screenshot of the screen is written to $shot every 2 seconds;"
echo "drive it with e.g. DISPLAY=:99 xdotool, and stop it with Ctrl+C."
Xvfb :99 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=:99
sleep 1
"$app" "$@" &
app_pid=$!
while kill -0 "$app_pid" 2>/dev/null; do
    sleep 2
    import -window root "$shot" 2>/dev/null || true
done
wait "$app_pid"
