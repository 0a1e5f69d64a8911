#!/usr/bin/env bash
# An operator at level 3 imports a folder of WAV stems with a MIDI marker file through
# "Pro Options" > "Import Song Wav folder...": the folder chooser (the path typed), the
# "Import stems" dialog over the main window's top left (fields filled, a row dragged to the
# top of the stem table, OK), the "converting song" progress window and its result. The new song
# is then in the set list, selected and playing; its files are in the songs folder with the
# tracks in the table's order and the markers as sections; the journal has the import. A second
# import asks first, as the song has not been uploaded, and "cancel" leaves everything as it was.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

song_id=sqzm0555
not_uploaded="The last song you processed has not been uploaded to S3"
artist_field="220 122"   # in the "Import stems" dialog (its own pixels)
table_row() { echo 400 $(( 90 + 20 * $1 )); }   # the "name" cell of a stem table row

# Dark pixels of a rectangle of a dialog on the last screenshot: marks on the table's light rows.
dark_pixels_in_dialog() {   # title x y w h
    local X Y
    read -r X Y < <(window_origin "$1")
    convert "$shot_file" -crop "$4x$5+$(( X + $2 ))+$(( Y + $3 ))" +repage -colorspace Gray -threshold 40% \
            -format '%[fx:int((1-mean)*w*h+0.5)]' info:
}

# --- a stem folder: three stems and a dry one, with section markers --------------------------
# The folder name carries key, tempo, genre and decade, as studios name them.
stems="$work/stems/night drive (Demo Band) - Am - 120 - Rock - 1980s"
make_stem_folder "$stems" "1 Click" "2 Bass" "3 Drums" "4 Keys dry"
"$qzm" midi-markers "$stems/markers.mid" | grep -q '"Chorus"' || fail "the test's marker file is not readable"

start_service
use_home "$work/home"
start_first_time
log_in demo-lev3 lev3-demo-pw 3

# --- the menu item, the folder chooser --------------------------------------------------------
open_import
screenshot folder-chooser
choose_import_folder "$stems"

# --- the "Import stems" dialog: over the main window's top left --------------------------------
read -r main_x main_y < <(window_origin "$main_title")
read -r dialog_x dialog_y < <(window_origin "$import_dialog")
[ $(( dialog_x - main_x )) = 50 ] && [ $(( dialog_y - main_y )) = 50 ] \
    || fail "the import dialog opened at ($(( dialog_x - main_x )), $(( dialog_y - main_y ))) of the main window, not (50, 50)"
screenshot import-dialog
# The second row's "import" tick and its new name, drawn on the light row.
[ "$(dark_pixels_in_dialog "$import_dialog" 875 101 70 18)" -gt 10 ] || fail "the stem table's import tick does not show"
[ "$(dark_pixels_in_dialog "$import_dialog" 452 101 96 18)" -gt 10 ] || fail "the stem table's new name does not show"

fill_import_dialog $song_id "Night Drive Demo"
type_in_dialog "$import_dialog" $artist_field "The Demo Band"
# "Drums" (the third row) to the top: the song's tracks follow the table.
drag_in_dialog "$import_dialog" $(table_row 2) $(table_row 0)
screenshot import-dialog-filled

# --- the progress window, the result ----------------------------------------------------------
confirm_import
dialog_gone "converting song" || fail "the progress window stayed open"

song_file=$songs/song_${song_id}_0301.js
movie=$songs/night_drive_demo_${song_id}_0301.qzm
[ -f "$song_file" ] || fail "no song file song_${song_id}_0301.js"
[ -f "$movie" ] || fail "no song movie $(basename "$movie") (songs folder: $(ls "$songs" | tr '\n' ' '))"

tracks=$("$qzm" info "$movie" | python3 -c 'import json,sys; print(",".join(t["name"] for t in json.load(sys.stdin)["tracks"]))')
[ "$tracks" = "Drums,Click,Bass" ] || fail "the movie's tracks are '$tracks', not the table's Drums,Click,Bass without the dry stem"
grep -q "'numStems': '3'" "$song_file" || fail "the song file does not list three stems"
grep -q "'t1': \['Drums," "$song_file" || fail "the song file's first stem is not Drums"
grep -q "'mix': 'Night Drive Demo'" "$song_file" || fail "the typed title is not in the song file"
grep -q "'artist': 'The Demo Band'" "$song_file" || fail "the typed artist is not in the song file"
grep -q "'key': 'Am'" "$song_file" || fail "the key from the folder name is not in the song file"
grep -q "'genre': 'Rock'" "$song_file" || fail "the genre from the folder name is not in the song file"
meta=$("$qzm" meta "$song_file")
python3 - "$meta" <<'PY' || fail "the song's sections are not the markers: $meta"
import json, sys
m = json.loads(sys.argv[1])
sections = [(s["name"], round(s["start"], 2)) for s in m["sections"]]
sys.exit(0 if sections == [("Intro", 0.0), ("Verse", 2.0), ("Chorus", 5.0)] else 1)
PY
grep -q "orig path = '$stems'" "$journal" || fail "the journal does not have the imported folder"
grep -q "imported song_${song_id}_0301.js with 3 stems and 3 sections" "$journal" \
    || fail "the journal does not have the import's result"

# --- the song joins the set list, selected and loaded; it plays --------------------------------
wait_until 10 log_has '\*\*\* selectRow 1' || fail "the imported song was not selected in the set list"
[ "$(setting playlist.length)" = 2 ] || fail "the set list was not saved with the imported song"
setting 'playlist\[1\]' | grep -q "song_${song_id}_0301.js" || fail "the set list's new row is not the imported song"
wait_until 20 log_has "get_songmix ${song_id}_0301" || fail "the imported song was not loaded"
see 10 imported "the set list shows no second row" text_over 134 235 180 18 60
sleep 1
click_design 700 112
key space
wait_until 20 log_has 'startUsingSegMovie state 4' || fail "Space did not play the imported song"
sleep 1
key Escape
sleep 2
screenshot stopped
dialog_shown "The last song you processed has not yet been uploaded to S3" \
    && fail "stopping the imported song asked to change the set list's selection"

# --- a second import asks first: the imported song has not been uploaded -----------------------
open_import
wait_until 10 dialog_shown "$not_uploaded" || fail "a second import did not ask about the song not uploaded"
screenshot not-uploaded
answer_dialog "$not_uploaded" 60   # "cancel", right of "ok"
sleep 1
dialog_shown "$import_chooser" && fail "\"cancel\" on the question still opened the folder chooser"
[ "$(setting playlist.length)" = 2 ] || fail "the cancelled import changed the set list"

quit_app
echo "PASS"
