#!/usr/bin/env bash
# Run inside the test root by install_test.sh, as a user, with the end-to-end session library
# beside it (/tmp/lib/session.sh): starts the installed player on a virtual X server by its
# command name; the free song arrives; the player logs in as the user named in ~/login (name,
# then password) and plays the song; then the help opens, which needs the web browser's helper
# process (GTK and WebKit loaded at run time).
set -euo pipefail
export QV_APP=quorvane QZM=qzm
source /tmp/lib/session.sh
xvfb=""
stop_xvfb() { [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }; }
trap 'session_cleanup; stop_xvfb' EXIT

# Xvfb picks a free display itself: the machine's other X servers share the socket names.
exec 3>"$HOME/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 2>"$HOME/xvfb.log" &
xvfb=$!
exec 3>&-
wait_until 20 test -s "$HOME/display" || fail "Xvfb did not start: $(cat "$HOME/xvfb.log")"
export DISPLAY=:$(cat "$HOME/display")

use_home "$HOME"
start_first_time "the free song was not downloaded and selected in the set list"
echo "main window $window: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"

# The desktop entry finds the player's windows by their class.
class=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/quorvane.desktop)
xdotool search --class "^$class\$" | grep -qx "$window" || fail "the main window's class is not '$class'"

# The user the operator made, at level 2; the entitlement is signed by the service's key.
{ read -r user; read -r password; } <"$HOME/login"
log_in "$user" "$password" 2
wait_until 10 log_has "\*\*\* login status = Logged in as '.*' - Pro User" || fail "the status label does not show the login"
settings_have 'name="offline_entitlement"' || fail "the player kept no entitlement from the service"

# A click on the window's own background gives it the keys, as a user would.
click_design 700 112
key space
wait_until 20 log_has 'startUsingSegMovie state 4' || fail "Space did not start playback"
echo "logged in as $user and playing: $(log_text | grep -m1 -o 'startUsingSegMovie state 4.*')"

click_design 60 370   # Help, the sixth button of the left column
browser_helper() { pgrep -P "$pid" -f -- --juce-gtkwebkitfork-child >/dev/null; }
wait_until 30 browser_helper || fail "the help opened no web browser helper process"
sleep 3
browser_helper || fail "the web browser helper process ended"
kill -0 "$pid" || fail "the player ended after the help was opened"
echo "the help's web browser runs: $(pgrep -a -P "$pid")"
