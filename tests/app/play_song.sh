#!/usr/bin/env bash
# A new user's first song, end to end: the program starts against the local song service with
# its demo catalogue, downloads the free song into the set list and loads it; Space plays it;
# a muted stem saved with the save-mix button is kept in the settings under the song's ID.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

song_id=sqzm0089_0301

start_service
use_home "$work/home"
start_app

# The start-up timer fetches the free song, puts it in the set list and selects that row.
wait_until 90 log_has '\*\*\* selectRow 0' || fail "the free song was not selected in the set list"
[ -f "$songs/$song_id.qzm" ] || fail "the free song's movie was not downloaded"
[ "$(setting playlist.length)" = 1 ] || fail "the set list was not saved with the free song"

# The download ends with a note that the user closes.
answer_dialog "Song downloaded and installed"

# A click on the window's own background gives it the keys, as a user would.
sleep 1
click_design 700 112
key space
wait_until 20 log_has 'startUsingSegMovie state 4' || fail "Space did not start playback"

# Mute the second stem (key q) and press the save-mix button.
key q
click_design 1116 732
wait_until 20 settings_have "name=\"songVol_$song_id\"" || fail "the mix was not saved"
[ "$(setting "muteVals_$song_id\[1\]")" = 1 ] || fail "the saved mix does not have the second stem muted"

quit_app
echo "PASS"
