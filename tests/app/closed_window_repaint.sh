#!/usr/bin/env bash
# On a desktop without a compositor, the program's own windows (the version box, an alert)
# must leave no trace on the main window when they close: what they covered is painted again.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

start_service --lists-only
use_home "$work/home"
start_app

# The window's own background gives it the keys, as a user would.
click_design 700 112
sleep 1
window_crop() {   # name: the main window's client area of the screenshot
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    convert "$shot_file" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/$1-window.png"
}
screenshot before
window_crop before

key v
wait_until 20 dialog_shown "ZORL Quorvane 4.0.0" || fail "the version box did not open"
sleep 1
screenshot covered
window_crop covered
answer_dialog "ZORL Quorvane 4.0.0"

differing() {   # the pixels that differ from the picture before the box
    screenshot after
    window_crop after
    compare -metric AE -fuzz 8% "$shots/before-window.png" "$shots/after-window.png" null: 2>&1 | cut -d' ' -f1
}
covered=$(compare -metric AE -fuzz 8% "$shots/before-window.png" "$shots/covered-window.png" null: 2>&1 | cut -d' ' -f1)
[ "${covered%.*}" -gt 2000 ] || fail "the version box did not cover the main window ($covered pixels differ)"
for _ in $(seq 1 20); do
    left=$(differing)
    [ "${left%.*}" -lt 200 ] && break
    sleep 0.25
done
[ "${left%.*}" -lt 200 ] || fail "the area under the closed version box was not repainted ($left pixels differ)"

quit_app
echo "PASS"
