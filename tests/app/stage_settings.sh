#!/usr/bin/env bash
# On stage and at home: the gear button's "Audio and MIDI Settings" window, a stored choice that
# survives a restart, the foot-control table, and "Export Practice Mix..." writing the loaded song
# at the chosen tempo into a WAV file of the expected length.
#
# Under the virtual X server there is no sound card and no MIDI port: the output choice offers
# only "<< none >>" (which is deliberately not kept, so that a stage is never silent after a
# restart) and no pedal can be pressed. The stored choice checked is therefore the monitor level,
# and the foot control is checked as far as it goes without a port: "Learn" waits for a pedal,
# nothing is bound, and no binding appears after the restart.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

export_button="343 681" rate_up="1132 116"
# In the settings window (its own pixels).
monitor_value="480 398" stop_row="100 603" learn_button="391 790" pedal_cell_of_stop="230 594 190 18"
monitor_row="8 387 512 22"
# In the export dialog: the format box and the two items of its menu.
format_box="177 116" flac_item="177 170" wav_item="177 146"
# The menu is a window of its own with no name; the dialog and the main window are named.
program_window_count() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
format_menu_open() { [ "$(program_window_count)" -ge 3 ]; }
format_menu_closed() { [ "$(program_window_count)" -le 2 ]; }

# A part of a window on the last screenshot, cut out to compare two moments.
crop_of_window() {   # title x y w h file
    local X Y
    read -r X Y < <(window_origin "$1") || fail "no '$1' window"
    convert "$shot_file" -crop "$4x$5+$(( X + $2 ))+$(( Y + $3 ))" +repage "$6"
}
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
dark_pixels() { convert "$1" -colorspace Gray -threshold 40% -format '%[fx:int((1-mean)*w*h+0.5)]' info:; }

start_service
use_home "$work/home"
start_first_time

# --- the settings window: the monitor level is kept ---------------------------------------------
open_settings
screenshot settings
crop_of_window "$settings_title" $monitor_row "$work/monitor-before.png"
type_in_dialog "$settings_title" $monitor_value "0.5"
xdotool key Return
wait_until 10 settings_have 'name="monitorLevel" val="0.5"' || fail "the monitor level was not stored"
screenshot settings-monitor
crop_of_window "$settings_title" $monitor_row "$work/monitor-set.png"
[ "$(differing_pixels "$work/monitor-before.png" "$work/monitor-set.png")" -gt 50 ] \
    || fail "the monitor level did not move on the screen"

# --- foot control without a MIDI port: "Learn" waits, nothing is bound ---------------------------
crop_of_window "$settings_title" $pedal_cell_of_stop "$work/pedal-before.png"
click_in_dialog "$settings_title" $stop_row
click_in_dialog "$settings_title" $learn_button
screenshot learning
crop_of_window "$settings_title" $pedal_cell_of_stop "$work/pedal-learning.png"
[ "$(dark_pixels "$work/pedal-learning.png")" -gt "$(( $(dark_pixels "$work/pedal-before.png") + 20 ))" ] \
    || fail "\"Learn\" shows no waiting text in the Stop row's pedal cell"
close_settings
[ -z "$(setting midiFootBindings)" ] || fail "a pedal binding was stored with no pedal pressed: $(setting midiFootBindings)"

# --- after a restart: the same monitor level, no binding -----------------------------------------
quit_app
start_app
wait_until 60 log_has '\*\*\* selectRow 0' || fail "the second start did not select the set list's first song"
sleep 1
open_settings
screenshot settings-restarted
crop_of_window "$settings_title" $monitor_row "$work/monitor-restarted.png"
[ "$(differing_pixels "$work/monitor-set.png" "$work/monitor-restarted.png")" -lt 20 ] \
    || fail "the monitor level shown after the restart is not the one stored"
crop_of_window "$settings_title" $pedal_cell_of_stop "$work/pedal-restarted.png"
[ "$(differing_pixels "$work/pedal-before.png" "$work/pedal-restarted.png")" -lt 20 ] \
    || fail "the Stop row shows a pedal after the restart"
close_settings

# --- a practice mix at 110 % tempo ---------------------------------------------------------------
click_design $rate_up
click_design $rate_up
click_design $export_button
wait_until 10 dialog_shown "Export Practice Mix" || fail "\"Export Practice Mix...\" opened no window"
screenshot export-dialog
# The format's menu opens over the folder row; once a format is chosen, the row is painted again
# (the file name under it changes with the format, so only the folder row is compared).
crop_of_window "Export Practice Mix" 12 140 420 26 "$work/folder-row-before.png"
click_in_dialog "Export Practice Mix" $format_box
wait_until 10 format_menu_open || fail "the format box opened no menu"
screenshot format-menu
crop_of_window "Export Practice Mix" 12 140 420 26 "$work/folder-row-covered.png"
[ "$(differing_pixels "$work/folder-row-before.png" "$work/folder-row-covered.png")" -gt 500 ] \
    || fail "the format menu did not open over the folder row"
click_in_dialog "Export Practice Mix" $flac_item
wait_until 10 format_menu_closed || fail "choosing FLAC did not close the menu"
folder_row_repainted() {
    screenshot format-chosen
    crop_of_window "Export Practice Mix" 12 140 420 26 "$work/folder-row-after.png"
    [ "$(differing_pixels "$work/folder-row-before.png" "$work/folder-row-after.png")" -lt 100 ]
}
wait_until 5 folder_row_repainted || fail "the closed format menu stays painted over the export dialog"
click_in_dialog "Export Practice Mix" $format_box
wait_until 10 format_menu_open || fail "the format box opened no menu the second time"
click_in_dialog "Export Practice Mix" $wav_item
wait_until 10 format_menu_closed || fail "choosing WAV did not close the menu"
click_in_dialog "Export Practice Mix" 285 -26   # "Export", left of "Cancel"
# Written under a temporary name, then renamed: the mix is the file without "_temp".
finished_mix() { find "$HOME/Music" -maxdepth 1 -name '*.wav' ! -name '*_temp*' | head -n 1; }
mix_written() { [ -n "$(finished_mix)" ]; }
wait_until 90 mix_written || fail "no practice mix was written in the music folder"
mix=$(finished_mix)
mix_seconds() {   # prints "format channels seconds"
    ffprobe -v error -show_entries format=format_name:stream=channels,duration -of default=nw=1:nk=1 "$mix" \
        | paste -sd ' ' | awk '{ print $3, $1, $2 }'
}
expected_mix() { mix_seconds | awk '{ exit !($1 == "wav" && $2 == 2 && $3 > 12 / 1.1 - 0.1 && $3 < 12 / 1.1 + 0.1) }'; }
wait_until 10 expected_mix || fail "the practice mix $(basename "$mix") is not a stereo WAV of 12 s / 1.1 (format, channels, seconds: $(mix_seconds))"
wait_until 20 dialog_gone "Exporting" || fail "the export's progress window stayed open"

quit_app
echo "PASS"
