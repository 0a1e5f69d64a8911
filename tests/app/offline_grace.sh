#!/usr/bin/env bash
# A subscriber at a venue without internet: logged in as demo-pro with the service up, a
# subscriber's song downloaded into the set list; then the service stops, the program starts
# again offline, shows "offline until ..." and still plays that song from the set list.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

offline_question="You do not have an internet connection"

start_service
use_home "$work/home"
# The player joins the service as a musician's does: the key that checks entitlements is pinned there.
"$app" --join "http://127.0.0.1:$(cat "$service/service.port")/" | grep -q "^Key fingerprint: " \
    || fail "the player did not join the song service"
start_first_time

# --- online: log in, download a subscriber's song and put it in the set list ------------------
log_in demo-pro pro-demo-pw 2
settings_have 'name="offline_entitlement"' || fail "the login did not keep the entitlement"
click_design $library_button
click_design $status_cell_of_groove
wait_until 60 test -f "$songs/song_$groove_id.js" || fail "the subscriber's song was not downloaded"
sleep 1
drag_design $groove_library_row $player_button $set_list_drop
wait_until 10 log_has "itemDropped source row = 0" || fail "the dragged row was not dropped on the set list"
[ "$(setting playlist.length)" = 2 ] || fail "the set list was not saved with two songs"
quit_app

# --- the service is gone: start offline --------------------------------------------------------
"$root/tools/song-service/stop" --data "$service"
launch_app
answer_dialog "$offline_question" -51   # "ok"
find_main_window
wait_until 60 log_has '\*\*\* login status = offline until ' || fail "the status label does not say offline until a date"
log_has '\*\*\* offline entitlement: level 2' || fail "the entitlement was not used"

# The subscriber's song plays from the set list.
sleep 2
play_groove_from_set_list "the subscriber's song offline"
dialog_shown "$login_title" && fail "playing asked for a login"

quit_app
echo "PASS"
