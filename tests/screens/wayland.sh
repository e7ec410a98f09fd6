#!/usr/bin/env bash
# Runs a test program under a Wayland compositor of its own: weston on its headless backend,
# with its debug protocol open so that the test can list the surfaces it shows (weston-debug
# scene-graph), in a runtime folder of the run's own. Qt shows the program through its Wayland
# platform.
#   wayland.sh [--needs TOOL]... TEST-PROGRAM [-- TEST-ARGUMENTS...]
# Skips (exit code 77) when weston, weston-debug, Qt's Wayland platform or a tool the test
# program needs (--needs) is missing: scripts/install-deps.sh installs them.
set -euo pipefail

tools=(weston weston-debug)
while [ "${1:-}" = --needs ]; do
    tools+=("$2")
    shift 2
done
program=$1
shift
[ "${1:-}" = -- ] && shift
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is missing (packages weston, qt6-wayland; scripts/install-deps.sh installs them)"
        exit 77
    fi
done
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if ! ls "$plugins"/platforms/libqwayland-generic.so >/dev/null 2>&1; then
    echo "SKIP: Qt's Wayland platform is missing (package qt6-wayland; scripts/install-deps.sh installs it)"
    exit 77
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston=
stop() {
    if [ -n "$weston" ]; then kill "$weston" 2>/dev/null || true; wait "$weston" 2>/dev/null || true; fi
    weston=
}
trap 'stop; rm -rf "$runtime"' EXIT

export XDG_RUNTIME_DIR=$runtime
socket=kiv-test
# No animation: a window closed is gone from the scene at once, as it is from the client.
cat >"$runtime/weston.ini" <<'INI'
[shell]
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
weston --backend=headless-backend.so --width=1024 --height=768 --socket="$socket" --debug --idle-time=0 \
    --config="$runtime/weston.ini" >"$runtime/weston.log" 2>&1 &
weston=$!
for _ in $(seq 200); do
    [ -S "$runtime/$socket" ] && WAYLAND_DISPLAY=$socket weston-debug -l >/dev/null 2>&1 && break
    kill -0 "$weston" 2>/dev/null || break
    sleep 0.1
done
if ! WAYLAND_DISPLAY=$socket weston-debug -l >/dev/null 2>&1; then
    echo "FAIL: the Wayland compositor did not start"
    cat "$runtime/weston.log"
    exit 1
fi

status=0
# The compositor has no seat (no keyboard, no pointer): this Qt's own Wayland text input does
# not cope without one, the compose input context does.
env -u DISPLAY -u QT_QPA_PLATFORM QT_QPA_PLATFORM=wayland QT_IM_MODULE=compose WAYLAND_DISPLAY="$socket" \
    "$program" "$@" || status=$?
exit "$status"
