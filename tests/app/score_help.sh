#!/usr/bin/env bash
# A level-2 player with score access follows the free song's score: "Score/Tab" offers the
# song's parts, "Guitar" shows its pages, and with AutoScroll on the page moves as the song plays
# (the intro and the chorus show different places). "Tutorials" shows the song's tutorial page;
# "Help" opens one help window, and a second click brings the same window back, not a second one.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

score_button="60 220" tutorials_button="60 270" tuner_button="60 320" help_button="60 370"
guitar_part="442 140" bass_part="542 140" autoscroll="225 140"
intro_box="180 146"

# The program's windows: the main window and the help window carry its name and version.
program_windows() { xdotool search --name "Quorvane 4\.0\.0" 2>/dev/null | wc -l; }
help_window_open() { [ "$(program_windows)" = 2 ]; }
# The score area of the last screenshot, cut out to compare two moments.
score_crop() {   # file
    local x y x2 y2 X Y
    read -r x y < <(design_to_window 135 175)
    read -r x2 y2 < <(design_to_window 1120 670)
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y)=')"
    convert "$shot_file" -crop $(( x2 - x ))x$(( y2 - y ))+$(( X + x ))+$(( Y + y )) +repage "$1"
}
# A page in the score area on the last screenshot: mostly white, with dark text on it (the view's
# own ground is dark, so neither alone is a page).
page_shown() {
    local x y x2 y2 X Y crop
    read -r x y < <(design_to_window 135 175)
    read -r x2 y2 < <(design_to_window 1120 670)
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y)=')"
    crop="-crop $(( x2 - x ))x$(( y2 - y ))+$(( X + x ))+$(( Y + y )) +repage -colorspace Gray -threshold 50%"
    local white
    white=$(convert "$shot_file" $crop -format '%[fx:mean]' info:)
    awk -v w="$white" 'BEGIN { exit !(w > 0.6 && w < 0.999) }'
}
no_page_shown() { ! page_shown; }
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

start_service
use_home "$work/home"
start_first_time
log_in demo-pro pro-demo-pw 2

# --- "Score/Tab": the parts, the Guitar pages ---------------------------------------------------
click_design $score_button
see 10 score-parts "the score view shows no Guitar and Bass part buttons" text_over 400 125 185 30 40 50
click_design $guitar_part
see 20 score-guitar "the Guitar part shows no score page" page_shown
score_crop "$work/intro.png"

# --- AutoScroll on, play: the page follows the song into the chorus -----------------------------
click_design $autoscroll
sleep 0.5
key space
wait_until 20 log_has 'startUsingSegMovie state 4' || fail "Space did not start the song in the score view"
# The free song: Intro 0-4 s, Verse 4-8 s, Chorus 8-12 s; the chorus is on the Guitar's second page.
sleep 9
screenshot score-chorus
score_crop "$work/chorus.png"
key Escape
[ "$(differing_pixels "$work/intro.png" "$work/chorus.png")" -gt 5000 ] \
    || fail "the score did not move between the intro and the chorus"

# --- "Tutorials" shows its page -----------------------------------------------------------------
click_design $tutorials_button
wait_until 20 log_has "song-tutorial-links" || fail "\"Tutorials\" did not ask for the song's tutorial page"
see 20 tutorials "the tutorial page is not shown" page_shown

# --- "Tuner": the page is a window of its own and must go with its view ---------------------------
click_design $tuner_button
see 10 tuner "the tutorial page stays on screen over the tuner" no_page_shown

# --- "Help": one window, however often it is clicked --------------------------------------------
[ "$(program_windows)" = 1 ] || fail "a second window of the program is open before Help"
click_design $help_button
wait_until 20 help_window_open || fail "\"Help\" opened no help window"
sleep 2
screenshot help
xdotool windowraise "$window"   # the help window may lie over the button
click_design $help_button
sleep 2
[ "$(program_windows)" = 2 ] || fail "a second \"Help\" click opened another window"

quit_app
# The browsers' helper processes end with the program.
helpers_gone() { ! pgrep -f -- "^$app --juce-gtkwebkitfork-child" >/dev/null; }
wait_until 10 helpers_gone || fail "the web browser's helper processes outlived the program"
echo "PASS"
