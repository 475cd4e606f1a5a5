#!/bin/sh
# Runs one test program. With NUVRA_OWN_DISPLAY=1, a program on the xcb platform gets an X server
# of its own: CTest runs programs side by side, and on one shared server the pointer that one of
# them moves (or leaves behind when it ends) lands in another's windows as input it never sent.

# LeakSanitizer's tracer, which stops every thread at exit to scan it, now and then crashes itself
# while reading a thread's range ("Tracer caught signal 11", in ScanRangeForPointers; about 1 run
# in 20 of a program with a GL view under load, never with its verbose logging on). That is no
# verdict on the program: when every test passed and the run ended only in that crash, the program
# runs once more, and that run's result stands. A leak report or a failed test is never run again.
run_checked() {
    out=$(mktemp)
    # Shown as it comes, so that a program stopped by CTest's timeout still shows how far it got.
    { status=0; "$@" 2>&1 || status=$?; echo $status >"$out.status"; } | tee "$out"
    status=$(cat "$out.status")
    if [ $status -ne 0 ] && grep -q "^Tracer caught signal" "$out" \
        && grep -q "LeakSanitizer has encountered a fatal error" "$out" \
        && grep -q "^\[  PASSED  \]" "$out" && ! grep -q "^\[  FAILED  \]\|ERROR: LeakSanitizer: detected" "$out"; then
        echo "test-display: the leak checker crashed after every test passed; running the program again" >&2
        status=0
        "$@" || status=$?
    fi
    rm -f "$out" "$out.status"
    return $status
}

# With NUVRA_DESKTOP=<width>x<height>, the program gets a server of its own of that size with a
# window manager (openbox) in any case: its tests measure the frame that a window manager draws
# around a window, and a window manager on a shared server would frame the other programs' windows.
desktop=${NUVRA_DESKTOP:-}
if [ -z "$desktop" ] && { [ "${NUVRA_OWN_DISPLAY:-}" != 1 ] || [ "${QT_QPA_PLATFORM:-}" != xcb ]; }; then
    run_checked "$@"
    exit $?
fi
# Seconds to wait for the server to take connections, and for the window manager to take over.
StartTimeout=20
# await CONDITION PID WHAT LOG: waits until the shell test CONDITION holds while process PID runs;
# otherwise says that WHAT did not start, shows LOG and ends the run.
await() {
    waited=0
    while ! eval "$1"; do
        if ! kill -0 "$2" 2>/dev/null || [ $waited -ge $((StartTimeout * 20)) ]; then
            echo "test-display: $3 did not start" >&2
            cat "$4" >&2
            exit 1
        fi
        sleep 0.05
        waited=$((waited + 1))
    done
}
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${desktop:-1280x1024}x24" -nolisten tcp 3>"$work/display" 2>"$work/log" &
server=$!
manager=
trap 'kill $manager $server 2>/dev/null; rm -rf "$work"' EXIT INT TERM
await '[ -s "$work/display" ]' $server "the X server" "$work/log"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
if [ -n "$desktop" ]; then
    if ! command -v openbox >/dev/null; then
        echo "test-display: openbox, the window manager of NUVRA_DESKTOP, is not installed (scripts/setup.sh)" >&2
        exit 1
    fi
    # Its own settings and caches in the server's folder, not the user's. It runs the start-up
    # command once it manages the screen.
    mkdir -p "$work/wm"
    HOME="$work/wm" XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" XDG_DATA_HOME="$work/wm" \
        openbox --startup "touch $work/wm/ready" >"$work/wm/log" 2>&1 &
    manager=$!
    await '[ -e "$work/wm/ready" ]' $manager "the window manager" "$work/wm/log"
fi
run_checked "$@"
