# Shared by the end-to-end scripts: a local song service with the demo catalogue, the real
# program with a fresh HOME on the virtual X server, and the user's hands and eyes on it
# (clicks and keys at places of the 1160 x 770 design canvas, pixel colours on screenshots).
# Source it after `set -euo pipefail`; QV_APP and QZM name the program and the command-line tool.

app=${QV_APP:?QV_APP must name the program}
qzm=${QZM:?QZM must name the command-line tool}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
work=$(mktemp -d)
service=$work/service
shots=${QV_E2E_SHOTS:-$work/shots}
pid=""
main_title="ZORL Quorvane 4.0.0"
window=""
menu_bar=0   # height of the menu bar under the title bar: 24 while a level with a menu is logged in

session_cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    "$root/tools/song-service/stop" --data "$service" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap session_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$pid" ]; then describe_windows; echo "pointer: $(xdotool getmouselocation 2>/dev/null)" >&2; fi
    echo "--- log:" >&2
    log_text | tail -n 40 >&2
    [ -n "${QV_E2E_SHOTS:-}" ] && log_text >"$QV_E2E_SHOTS/failure.log" 2>/dev/null || true
    if [ -n "${QV_E2E_SHOTS:-}" ]; then screenshot failure >/dev/null 2>&1 || true; fi
    exit 1
}

# --- the song service and the user's home ---------------------------------------------------

start_service() {   # extra arguments for the service, such as --throttle KB
    QZM=$qzm "$root/tools/song-service/start" --data "$service" --port 0 "$@" >/dev/null
    local address=http://127.0.0.1:$(cat "$service/service.port")
    export QV_STORAGE_BASE=$address/bucket/ QV_LOGIN_URL=$address/api/login \
           QV_DOWNLOAD_LOG_URL=$address/api/downloadlog QV_SERVICE_WEB=$address/web/
}

use_home() {   # folder
    export HOME=$1 XDG_CONFIG_HOME=$1/.config XDG_DATA_HOME=$1/.local/share XDG_CACHE_HOME=$1/.cache
    songs=$HOME/Music/QuorvaneMusic
    settings=$HOME/.Quorvane_v_1_0/Quorvane_v_1_0.settings
    journal=$songs/songjournal.txt
    mkdir -p "$songs" "$shots"
}

# The log of the newest run: one file per start.
log_text() {
    local newest
    newest=$(ls -t "$HOME"/Music/logs/hxr_test_*.log 2>/dev/null | head -n 1)
    [ -n "$newest" ] && tr -d '\r' <"$newest"
}
log_has() { log_text | grep -q -- "$1"; }
log_count() { log_text | grep -c -- "$1" || true; }
settings_have() { [ -f "$settings" ] && grep -q -- "$1" "$settings"; }
setting() {   # name: the value stored in the settings file
    [ -f "$settings" ] && sed -n "s/.*name=\"$1\" val=\"\([^\"]*\)\".*/\1/p" "$settings" | head -n 1
}

# --- the program ----------------------------------------------------------------------------

wait_until() {   # seconds, command...
    local seconds=$1; shift
    for _ in $(seq 1 $(( seconds * 5 ))); do
        "$@" && return 0
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "the program ended"
        sleep 0.2
    done
    return 1
}

# Starts the program in the background without waiting for anything.
launch_app() {
    "$app" >/dev/null 2>&1 &
    pid=$!
    menu_bar=0
}

# The main window is there for a user once it is on screen: its X window exists, unmapped,
# while the program builds its contents.
find_main_window() {
    wait_until 60 xdotool search --onlyvisible --name "$main_title" >/dev/null || fail "no main window"
    window=$(xdotool search --onlyvisible --name "$main_title" | head -n 1)
}

start_app() {
    launch_app
    find_main_window
}

# A new user's first start: the free song arrives by itself and is selected in the set list.
start_first_time() {   # [what to say when it does not]
    start_app
    wait_until 90 log_has '\*\*\* selectRow 0' || fail "${1:-the free song was not selected in the set list}"
    answer_dialog "Song downloaded and installed"
}

window_gone() { ! kill -0 "$pid" 2>/dev/null; }

describe_windows() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        echo "open window $id: \"$(xdotool getwindowname "$id" 2>/dev/null)\" $(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/^ *//; 2,3p' | paste -sd ' ')" >&2
    done
}

# What a program that does not end is doing: its open windows and, where gdb is, its threads.
describe_hang() {
    describe_windows
    command -v gdb >/dev/null || return 0
    gdb -batch -p "$pid" -ex "thread apply all bt 12" 2>/dev/null | grep -E '^(Thread|#)' >&2 || true
}

stop_app() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
}

# Closes the main window with its close button, as a user quits, and waits for the program to end.
quit_app() {
    click_window_corner_close
    wait_until 20 window_gone || { describe_hang; fail "the program did not end after its window was closed"; }
    wait "$pid" 2>/dev/null || true
    pid=""
}

# --- places of the main window (design canvas) and of the demo catalogue ---------------------

player_button="60 120" library_button="60 170"
groove_id=sqzm0090_0301                                      # "Basic Groove", a subscriber's song
status_cell_of_groove="924 262" groove_library_row="200 262"   # its library row, sorted by title
set_list_drop="250 330" set_list_row_1="200 244"

# --- hands ----------------------------------------------------------------------------------

border=4 title=26

window_size() {   # prints "width height" of the main window
    xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p; s/^HEIGHT=//p' | paste -sd ' '
}

# The window pixel of a design point: the content fills the window inside its border, under
# the title bar and the menu bar.
design_to_window() {   # x y
    local w h
    read -r w h < <(window_size)
    local top=$(( border + title + menu_bar ))
    echo $(( border + $1 * (w - 2 * border) / 1160 )) $(( top + $2 * (h - border - top) / 770 ))
}

# A hand moves to a place and then presses: the pointer travels there, crossing what lies on the
# way, and arrives before the click does.
point_and_click() {   # [--window W] x y
    local target=("$@") n=$#
    local x=${target[n-2]} y=${target[n-1]}
    for step in 24 12 4; do
        xdotool mousemove "${target[@]:0:n-2}" $(( x - step )) $(( y - step ))
        sleep 0.03
    done
    xdotool mousemove "$@"
    sleep 0.15
    xdotool click 1
}

click_design() {   # x y
    local x y
    read -r x y < <(design_to_window "$1" "$2")
    point_and_click --window "$window" "$x" "$y"
    sleep 0.3
}

# Presses, moves in steps through the points, pausing at each, and releases, so the
# drag-and-drop code sees a real drag.
drag_design() {   # x1 y1 x2 y2 [x3 y3 ...]
    local x y px py
    read -r px py < <(design_to_window "$1" "$2")
    shift 2
    xdotool mousemove --window "$window" "$px" "$py" mousedown 1
    while [ $# -ge 2 ]; do
        read -r x y < <(design_to_window "$1" "$2")
        shift 2
        for step in 1 2 3 4 5 6 7 8 9 10; do
            xdotool mousemove --window "$window" $(( px + (x - px) * step / 10 )) $(( py + (y - py) * step / 10 ))
            sleep 0.05
        done
        px=$x py=$y
        sleep 0.6
    done
    xdotool mouseup 1
    sleep 0.3
}

click_window_corner_close() {
    local w h
    read -r w h < <(window_size)
    point_and_click --window "$window" $(( w - border - 12 )) $(( border + title / 2 ))
}

key() {   # key names as xdotool spells them
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.15
    done
}

# --- dialogs --------------------------------------------------------------------------------

# On screen, not only created: a click before the window is mapped goes to what is under it.
dialog_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown "$1"; }

# Clicks at a point of a dialog found by its title (its newest window), in root coordinates:
# the dialog is a window of its own.
click_in_dialog() {   # title x y; x < 0 counts from the right, y < 0 from the bottom
    local id geometry X Y WIDTH HEIGHT x=$2 y=$3
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1) || return 1
    geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || return 1
    eval "$(grep -E '^(X|Y|WIDTH|HEIGHT)=' <<<"$geometry")"
    [ "$x" -lt 0 ] && x=$(( WIDTH + x ))
    [ "$y" -lt 0 ] && y=$(( HEIGHT + y ))
    point_and_click $(( X + x )) $(( Y + y ))
    sleep 0.3
}

# Keys typed with the mouse in a dialog's text field: the field is clicked, emptied, typed into.
type_in_dialog() {   # title x y text
    click_in_dialog "$1" "$2" "$3" || fail "no '$1' window to type in"
    xdotool key ctrl+a
    xdotool type --delay 30 "$4"
}

# A message box's button (centred, near the bottom; x from the centre for one of two) clicked once.
click_dialog_button() {   # title [x from the centre]
    local id geometry X Y WIDTH HEIGHT
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1) || return 1
    geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || return 1
    eval "$(grep -E '^(X|Y|WIDTH|HEIGHT)=' <<<"$geometry")"
    point_and_click $(( X + WIDTH / 2 + ${2:-0} )) $(( Y + HEIGHT - 35 ))
}

# Waits for a dialog, clicks its button once and waits for it to go. Mouse clicks, not keys: a
# key that closes a window leaves its release with no window to go to.
# A user reads a box before answering it: its place is taken once it stands still (on a busy
# machine a box may be on screen before it is where it stays).
dialog_geometry() { xdotool getwindowgeometry "$(xdotool search --onlyvisible --name "$1" | tail -n 1)"; }
dialog_still() {   # title
    local before
    before=$(dialog_geometry "$1") && sleep 0.5 && [ "$before" = "$(dialog_geometry "$1")" ]
}
answer_dialog() {   # title [x of the button from the centre]
    wait_until 30 dialog_shown "$1" || fail "no '$1' window"
    wait_until 10 dialog_still "$1" || fail "the '$1' window did not stand still"
    click_dialog_button "$1" "${2:-0}" || fail "the '$1' window went before its button was clicked"
    wait_until 20 dialog_gone "$1" || fail "the '$1' window did not close after one click on its button"
}

# --- eyes -----------------------------------------------------------------------------------

shot_file=""
screenshot() {   # name: takes the whole screen into $shots/NAME.png
    shot_file=$shots/$1.png
    import -window root "$shot_file"
}

# The colour at a design point on the last screenshot, as rrggbb.
pixel() {   # x y
    local x y wx wy
    read -r x y < <(design_to_window "$1" "$2")
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y)=')"
    wx=$X wy=$Y
    # The reported position is the client area's: its pixels start there.
    convert "$shot_file" -format '%[hex:p{'$(( wx + x ))','$(( wy + y ))'}]' info: | cut -c1-6 | tr 'A-F' 'a-f'
}

# True when the colour at a design point is within a small distance of the expected one.
colour_near() {   # rrggbb rrggbb
    local a=$1 b=$2 d=0
    for i in 0 2 4; do
        local x=$(( 16#${a:i:2} - 16#${b:i:2} ))
        d=$(( d + (x < 0 ? -x : x) ))
    done
    [ "$d" -le 24 ]
}

# A lit button face: orange or yellow, far from the dark grey of an unlit one.
is_lit() {   # rrggbb
    [ $(( 16#${1:0:2} )) -ge 160 ] && [ $(( 16#${1:4:2} )) -le 112 ]
}

# Checks on the last screenshot, at design points and rectangles.
pixel_is() { colour_near "$(pixel "$1" "$2")" "$3"; }            # x y rrggbb
pixel_is_not() { ! pixel_is "$@"; }
lit() { is_lit "$(pixel "$1" "$2")"; }                            # x y
unlit() { ! lit "$@"; }
text_over() { [ "$(bright_pixels "$1" "$2" "$3" "$4" "${6:-60}")" -gt "$5" ]; }    # x y w h pixels [level]
text_under() { [ "$(bright_pixels "$1" "$2" "$3" "$4" "${6:-60}")" -lt "$5" ]; }   # x y w h pixels [level]
text_differs() { [ "$(bright_pixels "$1" "$2" "$3" "$4")" != "$5" ]; }                # x y w h pixels

# Takes screenshots until a check of them holds, as a user looks until the screen shows it:
# a repaint may come late on a busy machine. Fails the test with what was expected otherwise.
see() {   # seconds name what check [arguments]
    local seconds=$1 name=$2 what=$3
    shift 3
    for _ in $(seq 1 $(( seconds * 4 ))); do
        screenshot "$name"
        "$@" && return 0
        sleep 0.25
    done
    fail "$what (on screenshot $name)"
}

# Counts the pixels of a design rectangle brighter than a level (percent, 60 unless given):
# text on a dark ground.
bright_pixels() {   # x y w h [level]
    local x1 y1 x2 y2 wx wy
    read -r x1 y1 < <(design_to_window "$1" "$2")
    read -r x2 y2 < <(design_to_window $(( $1 + $3 )) $(( $2 + $4 )))
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y)=')"
    wx=$X wy=$Y
    convert "$shot_file" -crop $(( x2 - x1 ))x$(( y2 - y1 ))+$(( wx + x1 ))+$(( wy + y1 )) +repage \
            -colorspace Gray -threshold ${5:-60}% -format '%[fx:int(mean*w*h+0.5)]' info:
}

# --- operators --------------------------------------------------------------------------------

login_title="You need to log in to do this"

# Logs in with the Login button (the settings button of the left column) and the login window;
# a level from 2 brings the menu bar.
log_in() {   # name password level
    click_design 60 470
    wait_until 10 dialog_shown "$login_title" || { describe_windows; fail "the Login button opened no login window"; }
    type_in_dialog "$login_title" 263 121 "$1"
    type_in_dialog "$login_title" 263 170 "$2"
    click_in_dialog "$login_title" 212 -35
    wait_until 15 log_has "doUserLogin result (user level) = $3" || fail "logging in as $1 did not give level $3"
    wait_until 10 dialog_gone "$login_title" || fail "the login window stayed open"
    [ "$3" -ge 2 ] && menu_bar=24
    sleep 1
}

# The top-left corner of a window found by its title (its newest), in root coordinates.
window_origin() {   # title
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1) || return 1
    xdotool getwindowgeometry --shell "$id" | sed -n 's/^X=//p; s/^Y=//p' | paste -sd ' '
}

# A drag inside a dialog, in steps, as drag_design does on the main window.
drag_in_dialog() {   # title x1 y1 x2 y2
    local X Y
    read -r X Y < <(window_origin "$1") || fail "no '$1' window to drag in"
    xdotool mousemove $(( X + $2 )) $(( Y + $3 )) mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $(( X + $2 + ($4 - $2) * step / 10 )) $(( Y + $3 + ($5 - $3) * step / 10 ))
        sleep 0.05
    done
    sleep 0.5
    xdotool mouseup 1
    sleep 0.3
}

# The local S3-compatible bucket (s3rver), seeded with the song service's catalogue, as
# scripts/run starts it: the player reads its songs from it and the administrator uploads to it.
# Call after start_service.
storage=$work/storage
start_storage() {
    start_storage_server --seed "$service/bucket" --service "http://127.0.0.1:$(cat "$service/service.port")"
    trap 'stop_storage; session_cleanup' EXIT
}
# The S3 server alone (an empty bucket unless seeded), with the player and s3cmd pointed at it.
start_storage_server() {   # [start-s3 arguments]
    "$root/tools/s3/start-s3" --data "$storage" --port 0 "$@" >/dev/null || fail "the S3 server did not start"
    export QV_STORAGE_BASE="http://127.0.0.1:$(cat "$storage/s3.port")/$(cat "$storage/s3.bucket")/"
    export QV_S3_BUCKET="$(cat "$storage/s3.bucket")" QV_S3CMD_CONFIG="$storage/s3cfg"
}
stop_storage() { "$root/tools/s3/stop-s3" --data "$storage" >/dev/null 2>&1 || true; }

# A folder of stereo WAV stems of stem_seconds (8 unless set; the names given, "N Name", the
# n-th a tone of 110 * n Hz) with a marker file: Intro at 0 s, Verse at 2 s, Chorus at 5 s (one
# track, 480 ticks a quarter, 120 bpm).
stem_seconds=8
make_stem_folder() {   # folder stem-name...
    mkdir -p "$1"
    python3 - "$stem_seconds" "$@" <<'PY'
import math, struct, sys, wave
seconds, folder, names = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
rate = 44100
for n, name in enumerate(names):
    freq = 110 * (n + 1)
    with wave.open(f"{folder}/{name}.wav", "wb") as w:
        w.setnchannels(2); w.setsampwidth(2); w.setframerate(rate)
        frames = bytearray()
        for i in range(rate * seconds):
            v = int(8000 * math.sin(2 * math.pi * freq * i / rate))
            frames += struct.pack("<hh", v, v)
        w.writeframes(bytes(frames))

def var_length(n):
    out = [n & 0x7f]
    while n > 0x7f:
        n >>= 7
        out.insert(0, (n & 0x7f) | 0x80)
    return bytes(out)
def meta(delta, kind, data):
    return var_length(delta) + bytes([0xff, kind]) + var_length(len(data)) + data
events = meta(0, 0x51, (500000).to_bytes(3, "big")) + meta(0, 0x06, b"Intro") \
       + meta(1920, 0x06, b"Verse") + meta(2880, 0x06, b"Chorus") + meta(0, 0x2f, b"")
with open(f"{folder}/markers.mid", "wb") as f:
    f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(events)) + events)
PY
}

import_chooser="Please select the folder containing the song you want to import..."
import_dialog="Import stems"

# "Pro Options" > "Import Song Wav folder..." (the menu's first item); the menu bar must be shown.
open_import() {
    click_design 40 -12
    sleep 0.5
    click_design 100 12
}

# The folder typed into the folder chooser, then the dialog's Song ID and Song Title filled.
choose_import_folder() {   # folder
    wait_until 10 dialog_shown "$import_chooser" || fail "\"Import Song Wav folder...\" opened no folder chooser"
    type_in_dialog "$import_chooser" 307 -63 "$1"
    click_in_dialog "$import_chooser" -57 -24
    wait_until 10 dialog_gone "$import_chooser" || fail "the folder chooser did not close after the folder was typed"
    wait_until 20 dialog_shown "$import_dialog" || fail "no \"Import stems\" dialog after the folder was chosen"
    sleep 1
}
fill_import_dialog() {   # song-id title
    type_in_dialog "$import_dialog" 220 62 "$1"
    type_in_dialog "$import_dialog" 220 92 "$2"
}
# "ok" in the dialog, then the progress window and the closing note.
# A small folder may be built before the progress window is seen: its result box counts too.
import_progress_or_result() { dialog_shown "converting song" || dialog_shown "convertSongToWav done !"; }
confirm_import() {
    click_in_dialog "$import_dialog" 360 -45
    wait_until 20 import_progress_or_result || fail "no \"converting song\" progress window and no result"
    if dialog_shown "converting song"; then screenshot converting; fi
    answer_dialog "convertSongToWav done !"
}

# The gear button's "Audio and MIDI Settings" window.
gear_button="27 697" settings_title="Audio and MIDI Settings"
open_settings() {
    click_design $gear_button
    wait_until 10 dialog_shown "$settings_title" || fail "the gear button opened no \"$settings_title\" window"
    sleep 1
}
close_settings() {   # the window has no title bar of its own without a window manager: Escape closes it
    xdotool windowfocus --sync "$(xdotool search --name "$settings_title" | tail -n 1)" 2>/dev/null || true
    xdotool key Escape
    wait_until 10 dialog_gone "$settings_title" || fail "Escape did not close the settings window"
}

# The administrator's song tools of the left column (logged in at level 99).
switch_list_button="60 555" upload_button="60 590" publish_button="60 625"

# "Switch Song List" to the test list, where new songs are imported and uploaded before they go live.
switch_to_test_list() {
    click_design $switch_list_button
    wait_until 20 log_has "song_list_upload_test" || fail "\"Switch Song List\" did not switch to the test list"
    sleep 1
}

# A stem folder imported as a new song, which is then the loaded one.
import_song() {   # folder song-id title
    open_import
    choose_import_folder "$1"
    fill_import_dialog "$2" "$3"
    confirm_import
}

# "Upload to S3" puts the loaded song in the bucket and on its test list; "Publish New Songs"
# moves the test list's new songs to the live list. Each ends with the same note.
upload_with() {   # "x y" of the button, its name
    click_design $1
    wait_until 60 dialog_shown "song uploaded !" || { screenshot upload; fail "\"$2\" did not end with \"song uploaded !\""; }
    answer_dialog "song uploaded !"
}
upload_loaded_song() { upload_with "$upload_button" "Upload to S3"; }
publish_new_songs() { upload_with "$publish_button" "Publish New Songs"; }

# Selects the groove on the set list's second row and starts it with Space, once each, as a player would.
play_groove_from_set_list() {   # what the song is, for the messages
    click_design $set_list_row_1
    wait_until 20 log_has '\*\*\* selectRow 1' || fail "clicking the second row did not select it"
    wait_until 20 log_has "get_songmix $groove_id" || fail "$1 was not loaded"
    sleep 1
    key space
    wait_until 20 log_has 'startUsingSegMovie state 4' || fail "$1 did not play"
}
