#!/usr/bin/env bash
# A stage rig from an empty machine to a played set, on the real programs with clicks and keys:
# an operator starts the song service on a database of its own (PostgreSQL where it can run),
# adds an administrator and a musician with the admin command and readies a fresh bucket with
# "bucket init"; the administrator imports two songs of one tone per stem and publishes them;
# the musician (a fresh home) logs in, downloads both into the set list, picks JACK (a dummy
# server of the script's own) in the settings window, routes click and cues to 3/4 and drums
# to 5/6 with the strips' output menus, marks the first row as a segue, turns the web remote on
# and starts the set from a headless browser. Each stem's tone is heard on exactly its pairs; the
# service goes away mid-song and the music goes on; the segue brings the second song in its own
# mix; after a restart (offline) the same JACK device and routing come back.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"
source "$(dirname "$0")/lib/operator.sh"

command -v jackd >/dev/null || { echo "SKIP: jackd (jackd2) is not installed"; exit 0; }

random_password() { od -An -N9 -tx1 /dev/urandom | tr -d ' \n'; }
admin_name=stage-admin admin_password=$(random_password)
musician_name=anna musician_password=$(random_password)

# Two songs, first and second in the library's title order: the opener's stems are tones of
# 110 (Click), 220 (Cues), 330 (Drums) and 440 Hz (Bass); the closer's of 110 and 220 Hz.
first_id=sqzm0801 first_title="Aa Stage Opener" first_folder="aa stage opener (Rig Band) - A - 120 - Rock - 2020s"
second_id=sqzm0802 second_title="Ab Stage Closer" second_folder="ab stage closer (Rig Band) - C - 100 - Rock - 2020s"
tones="110 220 330 440"
first_status_cell="924 262" second_status_cell="924 288"
first_library_row="200 262" second_library_row="200 288"
set_list_row_0="200 218" segue_cell_of_row_0="391 218"
save_mix_button="1116 732"
# In the settings window (its own pixels) and in the pop-up menus (22 pixels an item).
device_type_box="339 35" web_remote_switch="544 44" web_remote_port="599 70"
menu_item_y() { echo $(( 12 + 22 * ($1 - 1) )); }
# A pop-up menu takes a click only some time after it opened (the release of the click that opened
# it must not choose an item) and on the item it highlights under the pointer: the hand waits for
# the menu, rests on the item, then clicks once.
choose_menu_item() {   # what-opened-it x item
    local X Y
    wait_until 10 dialog_shown '^menu$' || fail "$1 opened no menu"
    read -r X Y < <(window_origin '^menu$') || fail "$1's menu went before an item was chosen"
    xdotool mousemove $(( X + $2 )) $(( Y + $(menu_item_y "$3") ))
    sleep 0.6
    click_in_dialog '^menu$' "$2" "$(menu_item_y "$3")"
}
jack_type_item=2

set_list_length_is() { [ "$(setting playlist.length)" = "$1" ]; }

# --- the dummy JACK server and the player's ports on it ----------------------------------------
dummy_jack=$root/tests/support/dummy_jack.sh
export JACK_DEFAULT_SERVER=qvstage$$
jack_up=0
stop_jack() { [ "$jack_up" = 0 ] || "$dummy_jack" stop "$JACK_DEFAULT_SERVER" >/dev/null 2>&1 || true; jack_up=0; }
trap 'stop_jack; operator_cleanup' EXIT
ports_named() { [ "$(jack_lsp 2>/dev/null | grep -c '^Quorvane:out [0-9]*$')" = 16 ]; }

# Two seconds of out 1 to out 6, and the tones heard on each pair.
record_pairs() {   # name
    jack_rec -f "$work/$1.wav" -d 2 "Quorvane:out "{1,2,3,4,5,6} >/dev/null 2>&1 || fail "jack_rec could not record the player's ports"
    /usr/bin/python3 "$root/tests/app/lib/tones_heard.py" "$work/$1.wav" $tones >"$work/$1.txt"
}
expect_pairs() {   # name "1/2: ..." "3/4: ..." "5/6: ..." (what tones_heard.py prints)
    local name=$1
    shift
    printf '%s\n' "$@" | cmp -s - "$work/$name.txt" \
        || fail "$name: the pairs carry $(paste -sd ';' "$work/$name.txt"), expected $(printf '%s;' "$@")"
}

# --- the strips' output menus (strip n's button; the menu's items are the pairs in order) ------
output_button_of() { echo 1111 $(( 230 + 81 * ($1 - 1) / 2 )); }
toggle_output() {   # stem pair "on|off"
    local name
    case $2 in 1) name="1/2 Main" ;; 2) name="3/4 Monitor" ;; *) name="$(( 2 * $2 - 1 ))/$(( 2 * $2 ))" ;; esac
    click_design $(output_button_of "$1")
    choose_menu_item "the output button of stem $1" 50 "$2"
    wait_until 10 log_has "\*\*\* stem $1 output $name $3" || fail "choosing \"$name\" in stem $1's output menu did not turn it $3"
    wait_until 10 dialog_gone '^menu$' || fail "the output menu stayed open"
}

# --- the operator ---------------------------------------------------------------------------
start_database
start_operator_service
add_user "$admin_name" "$admin_password" 99
add_user "$musician_name" "$musician_password" 2
init_bucket

# --- the administrator: two songs imported, uploaded and published -----------------------------
use_home "$work/admin"
start_app
wait_until 60 log_has '\*\*\* login status = Not logged in' || fail "the first start on a fresh bucket did not settle"
log_in "$admin_name" "$admin_password" 99
switch_to_test_list
stem_seconds=24
make_stem_folder "$work/stems/$first_folder" "1 Click" "2 Cues" "3 Drums" "4 Bass"
import_song "$work/stems/$first_folder" $first_id "$first_title"
upload_loaded_song
stem_seconds=12
make_stem_folder "$work/stems/$second_folder" "1 Guitar" "2 Keys"
import_song "$work/stems/$second_folder" $second_id "$second_title"
upload_loaded_song
publish_new_songs
for id in $first_id $second_id; do
    curl -fsS "${QV_STORAGE_BASE}song_list_qzm.json" | grep -q "${id}_0301" || fail "the live list in the bucket does not have $id"
done
quit_app

# --- the musician: both songs downloaded into the set list --------------------------------------
QV_ENTITLEMENT_KEY=$(quorvane_service key)
export QV_ENTITLEMENT_KEY
use_home "$work/musician"
start_app
wait_until 60 log_has '\*\*\* login status = Not logged in' || fail "the musician's first start did not settle"
log_in "$musician_name" "$musician_password" 2
click_design $library_button
see 10 library "the library lists no songs" text_over 134 250 250 40 200
click_design $first_status_cell
wait_until 60 test -f "$songs/song_${first_id}_0301.js" || fail "the first song was not downloaded"
click_design $second_status_cell
wait_until 60 test -f "$songs/song_${second_id}_0301.js" || fail "the second song was not downloaded"
sleep 1
drag_design $first_library_row $player_button $set_list_drop
wait_until 10 set_list_length_is 1 || fail "the first song was not put in the set list"
click_design $library_button
sleep 1
drag_design $second_library_row $player_button $set_list_drop
wait_until 10 set_list_length_is 2 || fail "the second song was not put in the set list"
setting 'playlist\[1\]' | grep -q "song_${second_id}_0301.js" || fail "the set list's second song is not the second one dragged"

# --- JACK and the web remote, in the settings window -------------------------------------------
"$dummy_jack" start "$JACK_DEFAULT_SERVER"
jack_up=1
open_settings
click_in_dialog "$settings_title" $device_type_box
choose_menu_item "the device type box" 36 $jack_type_item
wait_until 10 dialog_gone '^menu$' || fail "the device type list stayed open"
wait_until 20 ports_named || fail "the player's JACK ports are not out 1..out 16: $(jack_lsp | grep Quorvane | tr '\n' ' ')"
wait_until 10 log_has 'audio device "system" opened' || fail "the log does not name the JACK device opened"
remote_port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
type_in_dialog "$settings_title" $web_remote_port "$remote_port"
xdotool key Return
click_in_dialog "$settings_title" $web_remote_switch
wait_until 10 log_has "remote: listening on 127.0.0.1:$remote_port" || fail "the web remote did not start on the port typed"
screenshot settings-jack-remote
close_settings
settings_have 'deviceType="JACK"' || fail "the JACK choice was not stored: $(grep -i -A3 audioDeviceState "$settings")"

# --- the first song's stems to three pairs; the first row runs into the second -----------------
click_design $set_list_row_0
wait_until 20 log_has "get_songmix ${first_id}_0301" || fail "the first song was not loaded"
sleep 1
toggle_output 1 2 on;  toggle_output 1 1 off   # Click: 3/4 only
toggle_output 2 2 on;  toggle_output 2 1 off   # Cues: 3/4 only
toggle_output 3 3 on;  toggle_output 3 1 off   # Drums: 5/6 only
click_design $segue_cell_of_row_0
wait_until 10 log_has "segue on after set-list row 0: $first_title" || fail "the segue cell did not mark the first row"
wait_until 10 settings_have 'name="playlist.segue\[0\]" val="1"' || fail "the segue mark was not kept with the set list"
click_design $save_mix_button
wait_until 10 log_has "save_songmix ${first_id}_0301" || fail "the save-mix button saved nothing"
screenshot routed

# --- the set, started from a phone's browser -----------------------------------------------------
QV_REMOTE_PIN=$(setting remotePin) /usr/bin/python3 "$root/tests/app/remote_page.py" --play-only \
    --url "http://127.0.0.1:$remote_port/" --logs "$HOME/Music/logs" || fail "the set was not started from the web remote"
record_pairs opener
expect_pairs opener "1/2: 440" "3/4: 110 220" "5/6: 330"

# The service goes away mid-song: the song plays on, on the same pairs.
stop_operator_service
curl -fsS -m 5 "$service_address/health" >/dev/null 2>&1 && fail "the song service still answers after it was stopped"
record_pairs opener-offline
expect_pairs opener-offline "1/2: 440" "3/4: 110 220" "5/6: 330"

# The segue: the second song in its own mix (everything on Main).
wait_until 40 log_has "segue: now playing ab_stage_closer_${second_id}_0301.qzm" || fail "the first song did not run into the second"
sleep 1
record_pairs closer
expect_pairs closer "1/2: 110 220" "3/4: -" "5/6: -"
screenshot set-played
quit_app
log_has '^audio underruns = 0, device xruns = [0-9]* (at quit)' || fail "the audio path had underruns: $(log_text | grep '(at quit)')"
echo "the set's xruns on the dummy server: $(log_text | sed -n 's/.*device xruns = \([0-9]*\) (at quit)/\1/p')"

# --- the next evening, the service back on the same database: the same rig comes back ----------
start_operator_service
start_app
wait_until 20 ports_named || fail "after a restart the player's JACK ports did not come back"
wait_until 20 log_has 'audio device "system" restored' || fail "the log does not say the JACK device was restored"
# The operator's catalogue has no free song: the start says so, once.
answer_dialog "no free song"
wait_until 20 log_has '\*\*\* selectRow 0' || fail "the restored set list's first row was not selected"
wait_until 20 log_has "get_songmix ${first_id}_0301" || fail "the first song was not loaded after the restart"
settings_have 'name="playlist.segue\[0\]" val="1"' || fail "the segue mark did not survive the restart"
log_in "$musician_name" "$musician_password" 2
key space
wait_until 20 log_has 'startUsingSegMovie state 4' || fail "Space did not start the first song after the restart"
record_pairs restarted
expect_pairs restarted "1/2: 440" "3/4: 110 220" "5/6: 330"
quit_app
log_has '^audio underruns = 0, device xruns = [0-9]* (at quit)' || fail "the audio path had underruns: $(log_text | grep '(at quit)')"
echo "PASS"
