#!/usr/bin/env bash
# A long evening on the real program: a set list of AAC and PCM songs, driven by a seeded random
# stream of keys and clicks (transport, loops, section jumps, songs, tempo and pitch, mutes and
# solos, views, saved mixes) for a number of minutes. It passes when the program keeps answering
# (its log heartbeat goes on and the window takes commands), the audio path reports no underrun,
# resident memory after the first minute grows by less than 20 MB, and every settings file
# written along the way parses as XML.
#
# With --stage it plays on the stage rig (stage_rig.sh): a dummy JACK server of its own, mixes sent
# to four output pairs, segues played through, and a web remote client and OSC messages in the
# stream. It passes also only when the server names the player's client late in no cycle, every
# remote and OSC command checked was obeyed, and segues ran.
#
#   tests/soak/soak.sh [--seed N] [--minutes M] [--stage]
#
# Without a display it starts itself on a virtual X server. QV_APP and QZM default to the
# programs in build/. A failing run prints its seed, so the same stream can be replayed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

seed="" minutes=30 stage=""
while [ $# -gt 0 ]; do
    case "$1" in
        --seed) seed=$2; shift 2 ;;
        --minutes) minutes=$2; shift 2 ;;
        --stage) stage=--stage; shift ;;
        *) echo "usage: $0 [--seed N] [--minutes M] [--stage]" >&2; exit 2 ;;
    esac
done
[ -n "$seed" ] || seed=$(( $(od -An -N2 -tu2 /dev/urandom) ))

export QV_APP=${QV_APP:-$(ls "$root"/build/Quorvane_artefacts/*/Quorvane 2>/dev/null | head -n 1)}
export QZM=${QZM:-$root/build/qzm}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" --seed "$seed" --minutes "$minutes" $stage
fi
export WEBKIT_DISABLE_COMPOSITING_MODE=1

source "$root/tests/app/lib/session.sh"
replay="tests/soak/soak.sh --seed $seed --minutes $minutes${stage:+ $stage}"
echo "soak: seed $seed, $minutes minutes${stage:+ on the stage rig} (replay: $replay)"
if [ -n "$stage" ]; then source "$here/stage_rig.sh"; fi
on_stage() { [ -n "$stage" ]; }

# Whatever ends the run early (a check here or in the session library) names the seed.
trap 'status=$?; [ $status = 0 ] || echo "soak: seed $seed failed; replay with: $replay" >&2
      on_stage && stage_cleanup; session_cleanup' EXIT

# --- the set list: the demo songs, their PCM copies and a longer song of six stems ------------

song_text_as() {   # from-id to-id: a copy of a song's metadata file under another ID
    sed -e "s/$1/$2/g" "$songs/song_$1.js" >"$songs/song_$2.js"
}

make_long_song() {   # id seconds [section starts]
    local stems=$work/stems-$1
    mkdir -p "$stems"
    local names=(Click Drums Bass Keys Guitar Vocals) i=1
    for name in "${names[@]}"; do
        ffmpeg -loglevel error -f lavfi -i "sine=frequency=$(( 55 * i )):duration=$2" -ac 2 -ar 44100 \
               -c:a pcm_s16le "$stems/$i $name.wav"
        i=$(( i + 1 ))
    done
    "$qzm" build "$stems" "$songs/$1.qzm" >/dev/null
    {
        echo "songlib.mixes.push({"
        echo "'mix': 'Long Rehearsal',"
        echo "'url':\"songs/$1.qzm\","
        echo "'vol': 200,"
        echo "'len': $2,"
        echo "'key': 'E',"
        echo "'artist': 'Soak Players',"
        echo "'chapName':' Intro,Verse,Chorus,Bridge,Outro',"
        echo "'chapTime':'${3:- 0,10,25,40,50}',"
        echo "'numStems': '${#names[@]}',"
        i=1
        for name in "${names[@]}"; do echo "'t$i': ['$name,m0,s0,q0,l50,r50'],"; i=$(( i + 1 )); done
        echo "'ix': 0,"
        echo "'songId': '$1',"
        echo "'dlen': '00:00'"
        echo "});"
    } >"$songs/song_$1.js"
}

set_list=()
prepare_songs() {
    local bucket=$service/bucket id
    for id in sqzm0089_0301 sqzm0090_0301 sqzm0091_0301; do
        cp "$bucket/$id.qzm" "$bucket/song_$id.js" "$songs/"
        set_list+=("$songs/song_$id.js")
    done
    make_long_song sqzm0092_0301 60
    set_list+=("$songs/song_sqzm0092_0301.js")
    for id in sqzm0090 sqzm0092; do
        "$qzm" to-wav "$songs/${id}_0301.qzm" "$songs/${id}_0401.qzm" >/dev/null
        song_text_as "${id}_0301" "${id}_0401"
        set_list+=("$songs/song_${id}_0401.js")
    done
    if on_stage; then stage_songs; fi
    mkdir -p "$(dirname "$settings")"
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<PROPERTIES>'
        echo "  <VALUE name=\"playlist.length\" val=\"${#set_list[@]}\"/>"
        local i=0
        for path in "${set_list[@]}"; do
            echo "  <VALUE name=\"playlist[$i]\" val=\"$path\"/>"
            i=$(( i + 1 ))
        done
        if on_stage; then stage_settings; fi
        echo '</PROPERTIES>'
    } >"$settings"
}

# --- checks -----------------------------------------------------------------------------------

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
heartbeats() { log_count '^audio underruns = '; }
last_underruns() { log_text | sed -n 's/^audio underruns = \([0-9]*\).*/\1/p' | tail -n 1; }

settings_written=0 settings_mtime=""
check_settings_file() {
    [ -f "$settings" ] || return 0
    local mtime
    mtime=$(stat -c "%i %y" "$settings" 2>/dev/null) || return 0
    [ "$mtime" = "$settings_mtime" ] && return 0
    # A copy first: the program may replace the file while it is read (it renames, so a copy is whole).
    cp "$settings" "$work/settings-check.xml" 2>/dev/null || return 0
    python3 -c 'import sys, xml.etree.ElementTree as t; t.parse(sys.argv[1])' "$work/settings-check.xml" \
        || fail "the settings file written after $(( SECONDS - started )) s does not parse"
    settings_mtime=$mtime
    settings_written=$(( settings_written + 1 ))
}

# A dialog is answered as a user would: Escape, or its button when Escape does not close it.
dialogs_answered=0
answer_dialogs() {
    local id name
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ "$id" = "$window" ] && continue
        name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
        echo "soak: after $(( SECONDS - started )) s, $actions actions: answering \"$name\""
        xdotool windowfocus --sync "$id" key Escape 2>/dev/null || true
        sleep 0.3
        dialog_gone "$name" || click_dialog_button "$name" || true
        dialogs_answered=$(( dialogs_answered + 1 ))
    done
}

beats_seen=0 last_check=0
new_heartbeat() { [ "$(heartbeats)" -gt "$beats_seen" ]; }
check_alive() {
    kill -0 "$pid" 2>/dev/null || fail "the program ended after $(( SECONDS - started )) s"
    xdotool getwindowname "$window" >/dev/null 2>&1 || fail "the main window is gone"
    # A beat comes every 30 s; the last check may have been only a moment ago.
    wait_until 35 new_heartbeat || fail "no log heartbeat for $(( SECONDS - last_check )) s: the program stopped answering"
    beats_seen=$(heartbeats)
    local underruns
    underruns=$(last_underruns)
    [ "${underruns:-0}" = 0 ] ||
        fail "the audio path reports $underruns underruns after $(( SECONDS - started )) s ($(log_text | grep '^of the audio underruns' | tail -n 1))"
    last_check=$SECONDS
}

# --- the hands: one random action --------------------------------------------------------------

set_list_row() { echo 200 $(( 222 + 22 * $1 )); }
keys=(space space g p Escape l comma period comma period Left Right m 1 2 3 4 5 q w e r t c d)
# On the stage rig loop mode is toggled only where its result is checked (stage_rig.sh).
if on_stage; then mapfile -t keys < <(printf '%s\n' "${keys[@]}" | grep -vx l); fi
clicks=("1132 116" "1075 116" "1049 116" "994 116" "849 60" "762 60" "677 60" "931 60")   # tempo, pitch, transport
views=("60 120" "60 170" "60 320" "186 730" "301 730")                                  # player, library, tuner, band, set list
save_mix="1116 732"
actions=0 saves=0

random_action() {
    answer_dialogs
    actions=$(( actions + 1 ))
    if on_stage && [ $(( RANDOM % 100 )) -lt 20 ]; then
        stage_random_action
        return
    fi
    local r=$(( RANDOM % 100 ))
    if [ $r -lt 55 ]; then
        key "${keys[$(( RANDOM % ${#keys[@]} ))]}"
    elif [ $r -lt 70 ]; then
        click_design ${clicks[$(( RANDOM % ${#clicks[@]} ))]}
    elif [ $r -lt 78 ]; then
        click_design ${views[$(( RANDOM % ${#views[@]} ))]}
    elif [ $r -lt 86 ]; then
        click_design ${views[0]}   # the set list is on the player view
        click_design $(set_list_row $(( RANDOM % ${#set_list[@]} )))
    elif [ $r -lt 93 ]; then
        click_design ${views[0]}
        click_design $save_mix
        saves=$(( saves + 1 ))
    else
        sleep $(( RANDOM % 4 ))   # let it play a while
    fi
}

# --- the run -----------------------------------------------------------------------------------

start_service
use_home "$work/home"
if on_stage; then stage_start_server; fi
prepare_songs
start_app
if on_stage; then stage_ready; fi
wait_until 60 log_has '\*\*\* selectRow 0' || fail "the set list's first song was not selected"
wait_until 30 dialog_gone "The Quorvane is starting up" || fail "the start-up notice stayed"   # it takes the first clicks
log_in demo-pro pro-demo-pw 2   # a subscriber: every song of the set list plays
click_design 700 112   # the window takes the keys
if on_stage; then stage_idle_baseline; fi

RANDOM=$seed
started=$SECONDS last_check=$SECONDS
baseline_rss="" peak_rss=0
duration=$(( minutes * 60 ))
while [ $(( SECONDS - started )) -lt "$duration" ]; do
    if on_stage && segue_due; then play_through_segue; fi
    random_action
    sleep 0.$(( RANDOM % 8 ))
    check_settings_file
    if [ $(( SECONDS - last_check )) -ge 45 ]; then
        check_alive
        rss=$(rss_kb)
        [ "$rss" -gt "$peak_rss" ] && peak_rss=$rss
        [ -z "$baseline_rss" ] && [ $(( SECONDS - started )) -ge 60 ] && baseline_rss=$rss
    fi
done

key Escape
sleep 2
check_alive
final_rss=$(rss_kb)
baseline_rss=${baseline_rss:-$final_rss}
growth=$(( final_rss - baseline_rss ))
quit_app
check_settings_file
quit_line=$(log_text | grep '^audio underruns = .*(at quit)' | tail -n 1)
[ -n "$quit_line" ] || fail "the program wrote no underrun count at quit"

echo "soak: $actions actions ($saves mix saves, $dialogs_answered dialogs answered), $settings_written settings files parsed, ${quit_line}"
echo "soak: VmRSS after the first minute ${baseline_rss} kB, at the end ${final_rss} kB (growth ${growth} kB), peak ${peak_rss} kB"
if on_stage; then
    stage_final_checks "$quit_line"
else
    [ "$quit_line" = "audio underruns = 0, device xruns = 0 (at quit)" ] || fail "the audio path ran dry: $quit_line"
fi
[ "$growth" -lt 20480 ] || fail "resident memory grew by $growth kB after the first minute"
[ "$(grep -c 'name="songVol_' "$settings")" -gt 0 ] || [ "$saves" = 0 ] || fail "no saved mix reached the settings file"
echo "PASS (seed $seed)"
