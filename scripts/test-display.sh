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

if [ "${NUVRA_OWN_DISPLAY:-}" != 1 ] || [ "${QT_QPA_PLATFORM:-}" != xcb ]; then
    run_checked "$@"
    exit $?
fi
# Seconds to wait for the server to take connections.
StartTimeout=20
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/log" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT INT TERM
waited=0
while [ ! -s "$work/display" ]; do
    if ! kill -0 $server 2>/dev/null || [ $waited -ge $((StartTimeout * 20)) ]; then
        echo "test-display: the X server did not start" >&2
        cat "$work/log" >&2
        exit 1
    fi
    sleep 0.05
    waited=$((waited + 1))
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
run_checked "$@"
