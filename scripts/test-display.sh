#!/bin/sh
# Runs one test program. With NUVRA_OWN_DISPLAY=1, a program on the xcb platform gets an X server
# of its own: CTest runs programs side by side, and on one shared server the pointer that one of
# them moves (or leaves behind when it ends) lands in another's windows as input it never sent.
if [ "${NUVRA_OWN_DISPLAY:-}" != 1 ] || [ "${QT_QPA_PLATFORM:-}" != xcb ]; then
    exec "$@"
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
"$@"
