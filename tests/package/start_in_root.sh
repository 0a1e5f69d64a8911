#!/usr/bin/env bash
# Run inside the test root by install_test.sh, as a user, with the end-to-end session library
# beside it (lib/session.sh): starts the installed player on a virtual X server by its command
# name and logs in as the user named in ~/login (name, then password), as one of two people:
#   start_in_root.sh administrator SONG_ID TITLE
#       on the test song list imports a folder of stems as SONG_ID titled TITLE, uploads it to the
#       bucket with "Upload to S3" and publishes it with "Publish New Songs";
#   start_in_root.sh musician SONG_ID
#       downloads that song from the library, drags it into the set list and plays it; then the
#       help opens, which needs the web browser's helper process (GTK and WebKit loaded at run time).
# The bucket starts empty but for what "bucket init" wrote: no free song arrives.
set -euo pipefail
export QV_APP=${QV_APP:-quorvane} QZM=${QZM:-qzm}
source "$(dirname "$0")/lib/session.sh"
usage="usage: start_in_root.sh administrator SONG_ID TITLE | musician SONG_ID"
role=${1:?$usage}
song_id=${2:?$usage}

xvfb=""
stop_xvfb() { [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }; }
trap 'session_cleanup; stop_xvfb' EXIT

# Xvfb picks a free display itself: the machine's other X servers share the socket names.
start_xvfb() {
    exec 3>"$HOME/display"
    Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 2>"$HOME/xvfb.log" &
    xvfb=$!
    exec 3>&-
    wait_until 20 test -s "$HOME/display" || fail "Xvfb did not start: $(cat "$HOME/xvfb.log")"
    export DISPLAY=:$(cat "$HOME/display")
}

# The login address comes from the control document that "bucket init" wrote into the bucket.
start_and_log_in() {   # level
    local user password
    start_app
    echo "main window $window: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"
    wait_until 30 log_has '\*\*\* gAuthUrl = http' || fail "the player took no login address from the bucket's control document"
    echo "login address from the bucket: $(log_text | grep -m1 -o 'gAuthUrl = .*')"
    { read -r user; read -r password; } <"$HOME/login"
    log_in "$user" "$password" "$1"
    wait_until 10 log_has "\*\*\* login status = Logged in as '.*'" || fail "the status label does not show the login"
}

# --- the administrator: import, upload, publish ----------------------------------------------

song_movie_there() { compgen -G "$songs/*_$1_0301.qzm" >/dev/null; }   # song-id

administrator_publishes_song() {   # song-id title
    local stems="$HOME/stems/${2,,} (Package Band) - E - 100 - Pop - 2020s"
    make_stem_folder "$stems" "1 Guitar" "2 Bass"
    start_and_log_in 99
    switch_to_test_list
    import_song "$stems" "$1" "$2"
    song_movie_there "$1" || fail "the stems were not imported as $1"

    upload_loaded_song
    publish_new_songs
    echo "imported, uploaded and published: $(cd "$songs" && ls ./*_"$1"_0301.* | paste -sd ' ')"
    quit_app
}

# --- the musician: download, set list, play, help --------------------------------------------

library_status_row_0="924 262" library_row_0="200 262" set_list_row_0="200 218"

musician_plays_song() {   # song-id
    local class
    start_and_log_in 2
    settings_have 'name="offline_entitlement"' || fail "the player kept no entitlement from the service"

    # The desktop entry finds the player's windows by their class.
    class=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/quorvane.desktop)
    xdotool search --class "^$class\$" | grep -qx "$window" || fail "the main window's class is not '$class'"

    click_design $library_button
    wait_until 10 log_has "$1" || fail "the library does not list the published song $1"
    click_design $library_status_row_0
    wait_until 10 log_has "downloadSongIfAllowed row = 0" || fail "Download did not start"
    wait_until 60 test -f "$songs/song_$1_0301.js" || fail "the published song's metadata file did not arrive"
    wait_until 20 song_movie_there "$1" || fail "the published song's movie did not arrive"
    sleep 1
    drag_design $library_row_0 $player_button $set_list_drop
    wait_until 10 log_has "itemDropped source row = 0" || fail "the dragged row was not dropped on the set list"
    setting 'playlist\[0\]' | grep -q "song_$1_0301.js" || fail "the set list does not hold the downloaded song"

    click_design $set_list_row_0
    wait_until 20 log_has "get_songmix $1_0301" || fail "the downloaded song was not loaded"
    sleep 1
    click_design 700 112   # the window's own background, so that it has the keys
    key space
    wait_until 20 log_has 'startUsingSegMovie state 4' || fail "Space did not start the downloaded song"
    echo "playing $1: $(log_text | grep -m1 -o 'startUsingSegMovie state 4.*')"

    click_design 60 370   # Help, the sixth button of the left column
    browser_helper() { pgrep -P "$pid" -f -- --juce-gtkwebkitfork-child >/dev/null; }
    wait_until 30 browser_helper || fail "the help opened no web browser helper process"
    sleep 3
    browser_helper || fail "the web browser helper process ended"
    kill -0 "$pid" || fail "the player ended after the help was opened"
    echo "the help's web browser runs: $(pgrep -a -P "$pid")"
}

start_xvfb
use_home "$HOME"
case "$role" in
    administrator) administrator_publishes_song "$song_id" "${3:?$usage}" ;;
    musician) musician_plays_song "$song_id" ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
