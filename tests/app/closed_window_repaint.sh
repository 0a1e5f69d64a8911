#!/usr/bin/env bash
# On a desktop without a compositor, the program's own windows (the version box, an alert)
# must leave no trace on the main window when they close: what they covered is painted again.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

start_service
use_home "$work/home"
start_app

# The free song arrives first, with its note.
wait_until 90 log_has '\*\*\* selectRow 0' || fail "the free song was not selected in the set list"
answer_dialog "Song downloaded and installed"

# The window's own background gives it the keys, as a user would.
click_design 700 112
sleep 1
window_crop() {   # name: the main window's client area of the screenshot
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    convert "$shot_file" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/$1-window.png"
}
screenshot before
window_crop before

# The version box carries the main window's title: it is the second window of that name.
version_box_open() { [ "$(xdotool search --name "ZORL Quorvane 4.0.0" 2>/dev/null | wc -l)" -ge 2 ]; }
version_box_closed() { ! version_box_open; }
key v
wait_until 20 version_box_open || fail "the version box did not open"
sleep 1
screenshot covered
window_crop covered
click_dialog_button "ZORL Quorvane 4.0.0" || true
wait_until 20 version_box_closed || fail "the version box did not close"

pixels_differing() {   # picture picture: compare exits 1 when they differ, which is not a failure here
    { compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 || true; } | cut -d' ' -f1
}
differing() {   # the pixels that differ from the picture before the box
    screenshot after
    window_crop after
    pixels_differing "$shots/before-window.png" "$shots/after-window.png"
}
covered=$(pixels_differing "$shots/before-window.png" "$shots/covered-window.png")
[ "${covered%.*}" -gt 2000 ] || fail "the version box did not cover the main window ($covered pixels differ)"
for _ in $(seq 1 20); do
    left=$(differing)
    [ "${left%.*}" -lt 200 ] && break
    sleep 0.25
done
[ "${left%.*}" -lt 200 ] || fail "the area under the closed version box was not repainted ($left pixels differ)"

quit_app
echo "PASS"
