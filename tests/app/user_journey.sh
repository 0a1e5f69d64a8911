#!/usr/bin/env bash
# A musician's evening with the player, driven only by clicks and keys on the real program:
# log in at level 2, download a song with its percentage, drag it into the set list, play it,
# loop a section, jump with ">" and Space, solo and mute from the keyboard, step tempo and
# pitch, save the mix, keep the set list in a file through the "Pro Options" menu, quit,
# start again with the same set list and mix, and log out.
# Each step is checked on screenshots and on the settings, journal and log files.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

# Design-canvas places of the controls the user touches.
login_button="60 470"     # the settings button of the left column
pro_options="40 -12"     # in the menu bar, above the canvas
save_setlist_item="100 55"
menu_items="20 0 220 90"
save_mix_button="1116 732"
rate_up="1132 116"
pitch_up="1049 116"
intro_box="180 146"      # Basic Groove: Intro 0-5 s, Groove 5-10 s
groove_box="900 146"
login_status="392 0 500 26"
rate_display="1076 50 58 30"
mute_2="614 268" mute_3="614 309" solo_2="667 268"   # left of the letters on the faces
pitch_display="993 50 58 30"
status_header_tail="968 229 60 14"   # where "% Downloaded" runs past "Status"

# Time bar colours of the skin.
playing=ff1155 looping=00ffff target_selected=00ff00 target_confirmed=ff0000 other_section=2a3742

# True when the segment player appended the range starting at a sample at least n times.
appended_from() {   # sample n
    [ "$(log_count "startUsingSegMovie state 4 srcIn = $1 ")" -ge "$2" ]
}

same_number() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "" && a + 0 == b + 0) }'; }


start_service --throttle 150
use_home "$work/home"
start_app

# --- first run: the free song arrives by itself ----------------------------------------------
wait_until 90 log_has '\*\*\* selectRow 0' || fail "the free song was not selected in the set list"
answer_dialog "Song downloaded and installed"
see 10 first-start "the loaded free song's first section is not in the playing colour" pixel_is $intro_box $playing
logged_out_width=$(bright_pixels $login_status)

# --- login at level 2 brings the "Pro Options" menu ------------------------------------------
log_in demo-pro pro-demo-pw 2
[ "$(setting tavo_userLevel)" = 2 ] || fail "the level was not kept in the settings"
see 10 logged-in "no menu bar text after logging in at level 2" text_over 4 -20 100 16 40 40
see 10 logged-in "the login status did not change" text_over $login_status $(( logged_out_width * 3 / 2 ))
logged_in_width=$(bright_pixels $login_status)
see 10 logged-in "the time bar is not under the menu bar" pixel_is $intro_box $playing

# --- the library lists the catalogue; "Download" shows its percentage ------------------------
click_design $library_button
see 10 library "the library lists no songs" text_over 134 250 250 72 300
see 10 library "the Status header is not plain before a download" text_under $status_header_tail 15
click_design $status_cell_of_groove
wait_until 10 log_has "downloadSongIfAllowed row = 0" || fail "Download did not start"
see 5 downloading "the Status header shows no percentage while downloading" text_over $status_header_tail 40
wait_until 60 test -f "$songs/song_$groove_id.js" || fail "the downloaded song's metadata file did not arrive"
[ -f "$songs/$groove_id.qzm" ] || fail "the downloaded song's movie is missing"
wait_until 10 grep -q "$groove_id" "$service/downloadlog.jsonl" || fail "the download was not reported to the service"
see 10 downloaded "the Status header still shows a percentage after the download" text_under $status_header_tail 15

# --- drag it over "Player" into the set list --------------------------------------------------
drag_design $groove_library_row $player_button $set_list_drop
wait_until 10 log_has "itemDropped source row = 0" || fail "the dragged row was not dropped on the set list"
[ "$(setting playlist.length)" = 2 ] || fail "the set list was not saved with two songs"
setting 'playlist\[1\]' | grep -q "song_$groove_id.js" || fail "the set list's second song is not the dragged one"
see 10 set-list "the set list shows no second row" text_over 134 235 180 18 60

# --- select and play it; loop its first section; jump with ">" and Space ---------------------
play_groove_from_set_list "the selected song"
key l
# The section is appended again 2 s before its end; 2.5 s later the second pass is playing.
wait_until 10 appended_from 0 2 || fail "loop mode did not append the section again"
sleep 2.5
see 1 looping "the looped section is not in the loop colour in its second pass" pixel_is $intro_box $looping
see 1 looping "the next section is shown as playing while the first loops" pixel_is $groove_box $other_section
key period
see 2 target-selected "the section chosen with '>' is not in the selection colour" pixel_is $groove_box $target_selected
key space
see 2 target-confirmed "the jump target confirmed with Space is not in the confirmed colour" \
    pixel_is $groove_box $target_confirmed
key l
see 10 jumped "the confirmed target did not play after the looped section" pixel_is $groove_box $playing
pixel_is $intro_box $other_section || fail "the section left by the jump still shows as played"
appended_from 220500 1 || fail "the target was not appended after the loop"
key Escape

# --- solo and mute from the keyboard; tempo and pitch steps -----------------------------------
see 5 before-mix "the third stem's mute button is lit before 'w'" unlit $mute_3
see 5 before-mix "the second stem's solo button is lit before '1'" unlit $solo_2
rate_before=$(bright_pixels $rate_display) pitch_before=$(bright_pixels $pitch_display)
key w 1
click_design $rate_up
click_design $rate_up
click_design $pitch_up
see 5 mixed "the third stem's mute button is not lit after 'w'" lit $mute_3
see 5 mixed "the second stem's solo button is not lit after '1'" lit $solo_2
see 5 mixed "the tempo display did not change after two steps" text_over $rate_display "$rate_before"
see 5 mixed "the key display did not change after a step" text_differs $pitch_display "$pitch_before"

# --- save the mix, quit -----------------------------------------------------------------------
click_design $save_mix_button
wait_until 10 settings_have "name=\"songVol_$groove_id\"" || fail "the save-mix button saved nothing"
[ "$(setting "muteVals_$groove_id\[2\]")" = 1 ] || fail "the saved mix does not have the third stem muted"
[ "$(setting "soloVals_$groove_id\[1\]")" = 1 ] || fail "the saved mix does not have the second stem soloed"
same_number "$(setting "songRate_$groove_id")" 1.1 || fail "the saved tempo is $(setting "songRate_$groove_id"), not 1.1"
same_number "$(setting "songPitch_$groove_id")" 100 || fail "the saved pitch is $(setting "songPitch_$groove_id"), not 100 cents"
# --- keep the set list in a file through the "Pro Options" menu ------------------------------
screenshot before-menu
closed_menu_text=$(bright_pixels $menu_items 40)
click_design $pro_options
see 5 menu-open "\"Pro Options\" opened no menu" text_over $menu_items $(( closed_menu_text + 600 )) 40
click_design $save_setlist_item
chooser="File to save setlist..."
wait_until 10 dialog_shown "$chooser" || fail "\"Save Setlist to File...\" opened no file chooser"
type_in_dialog "$chooser" 307 -63 evening
click_in_dialog "$chooser" -57 -24
wait_until 10 dialog_gone "$chooser" || fail "the file chooser did not close after Save"
set_list_file=$(find "$HOME" -maxdepth 2 -name evening.qzmsl | head -n 1)
[ -n "$set_list_file" ] || fail "no evening.qzmsl was written"
grep -q 'name="playlist.length" val="2"' "$set_list_file" || fail "the set list file does not hold two songs"
grep -q "name=\"songRate_$groove_id\"" "$set_list_file" || fail "the set list file does not carry the saved mix"

quit_app
for file in "$settings" "$journal" "$HOME"/Music/logs/*.log; do
    grep -q "pro-demo-pw" "$file" && fail "the password is written in $file"
done

# --- start again: the same set list and mix ---------------------------------------------------
start_app
wait_until 60 log_has '\*\*\* selectRow 0' || fail "the second start did not select the set list's first song"
# Where the system keeps the password, the second start logs the user in by itself.
if log_has "doUserLogin result (user level) = 2"; then menu_bar=24; else menu_bar=0; fi
[ "$(grep -c 'started session' "$journal")" = 2 ] || fail "the journal does not have a line per start"
[ "$(setting playlist.length)" = 2 ] || fail "the set list changed over the restart"
sleep 2
click_design $set_list_row_1
wait_until 20 log_has "get_songmix $groove_id" || fail "the second song did not load after the restart"
see 10 restarted "the third stem's mute button is not lit after the restart" lit $mute_3
see 5 restarted "the second stem's solo button is not lit after the restart" lit $solo_2
see 5 restarted "the second stem's mute button is lit after the restart" unlit $mute_2
see 5 restarted "the saved tempo is not shown after the restart" text_over $rate_display "$rate_before"

# --- log in again and log out: the menu goes, the level is forgotten --------------------------
[ "$menu_bar" = 24 ] || log_in demo-pro pro-demo-pw 2
click_design $login_button
answer_dialog "Logout Window.." -44
menu_bar=0
see 10 logged-out "the time bar is not back under the title bar" pixel_is $intro_box $playing
see 10 logged-out "the status still shows a user" text_under $login_status $(( logged_in_width * 2 / 3 ))
settings_have tavo_userLevel && fail "the level is still in the settings after logging out"
settings_have tavo_username && fail "the user name is still in the settings after logging out"

quit_app
echo "PASS"
