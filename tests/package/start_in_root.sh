#!/usr/bin/env bash
# Run inside the test root by install_test.sh, as a user: starts the installed player on a
# virtual X server by its command name, finds its main window, and opens the help, which
# needs the web browser's helper process (GTK and WebKit loaded at run time).
set -euo pipefail
main_title="ZORL Quorvane 4.0.0"
xvfb="" app=""

stop() { [ -z "$1" ] || { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }; }
cleanup() { stop "$app"; stop "$xvfb"; }
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    echo "--- windows:" >&2; xdotool search --name . getwindowname %@ 2>/dev/null | sort -u >&2 || true
    echo "--- player log:" >&2; tail -n 30 "$(ls -t "$HOME"/Music/logs/*.log 2>/dev/null | head -n 1)" >&2 2>/dev/null || true
    exit 1
}
wait_until() {   # seconds, command...
    local seconds=$1; shift
    for _ in $(seq 1 $(( seconds * 5 ))); do
        "$@" && return 0
        [ -z "$app" ] || kill -0 "$app" 2>/dev/null || fail "the player ended"
        sleep 0.2
    done
    return 1
}
window_shown() { xdotool search --name "$1" >/dev/null 2>&1; }
window_gone() { ! window_shown "$1"; }

# Xvfb picks a free display itself: the machine's other X servers share the socket names.
exec 3>"$HOME/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 2>"$HOME/xvfb.log" &
xvfb=$!
exec 3>&-
wait_until 20 test -s "$HOME/display" || fail "Xvfb did not start: $(cat "$HOME/xvfb.log")"
export DISPLAY=:$(cat "$HOME/display")

quorvane >"$HOME/quorvane.out" 2>&1 &
app=$!
wait_until 90 window_shown "$main_title" || fail "no window named '$main_title'"
window=$(xdotool search --name "$main_title" | head -n 1)
echo "main window $window: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"

# The desktop entry finds the player's windows by their class.
class=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/quorvane.desktop)
xdotool search --class "^$class\$" | grep -qx "$window" || fail "the main window's class is not '$class'"

# The service has song lists but no song files: the free song's download fails with a message.
if wait_until 30 window_shown "Song download did not complete"; then
    xdotool windowfocus --sync "$(xdotool search --name "Song download did not complete" | tail -n 1)"
    xdotool key Return
    wait_until 10 window_gone "Song download did not complete" || fail "the message did not close"
fi

# Help, the sixth button of the left column (design point 60, 370 of 1160 x 770, inside the
# window's border and title bar).
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
xdotool mousemove --window "$window" $(( 4 + 60 * (WIDTH - 8) / 1160 )) $(( 30 + 370 * (HEIGHT - 34) / 770 )) click 1
browser_helper() { pgrep -P "$app" -f -- --juce-gtkwebkitfork-child >/dev/null; }
wait_until 30 browser_helper || fail "the help opened no web browser helper process"
sleep 3
browser_helper || fail "the web browser helper process ended"
kill -0 "$app" || fail "the player ended after the help was opened"
echo "the help's web browser runs: $(pgrep -a -P "$app")"
