#!/usr/bin/env bash
# The song file tools of an administrator, end to end against the local S3 bucket:
# "Wav" converts the free song (the size question, the progress window, the result): the "_0301"
# files are gone and the "_0401" song plays. Then, on the test song list, a stem folder is
# imported, "Upload to S3" puts it in the bucket and "Publish New Songs" moves it to the live list.
# A second player (a fresh home) finds it in the library and downloads it: the same bytes.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

free_id=sqzm0089
new_id=sqzm0777
new_title="Aardvark Upload"   # first in the library's title order
wav_button="60 420"
set_list_row_0="200 218"
library_status_row_0="924 262"
question_ok=-50   # "ok" left of a question's centre

start_service
start_storage
use_home "$work/home"
start_first_time
log_in demo-admin admin-demo-pw 99

# --- "Wav": the free song becomes a "_0401" song ---------------------------------------------
click_design $wav_button
wait_until 10 dialog_shown "You are about to convert this song to wav." || fail "\"Wav\" asked no size question"
screenshot size-question
answer_dialog "You are about to convert this song to wav." $question_ok
wait_until 30 dialog_shown "Song has been converted to WAV format" \
    || { screenshot converting-wav; fail "the conversion did not end with its note"; }
answer_dialog "Song has been converted to WAV format"

[ -f "$songs/${free_id}_0401.qzm" ] && [ -f "$songs/song_${free_id}_0401.js" ] || fail "the \"_0401\" files were not written"
[ ! -e "$songs/${free_id}_0301.qzm" ] && [ ! -e "$songs/song_${free_id}_0301.js" ] || fail "the \"_0301\" files are still there"
codecs=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$songs/${free_id}_0401.qzm" | sort -u | paste -sd ,)
[[ "$codecs" == pcm_s16* ]] && [[ "$codecs" != *,* ]] || fail "the converted movie's tracks are $codecs, not 16-bit PCM"
grep -q "'mix': 'Free Demo Song (WAV)'" "$songs/song_${free_id}_0401.js" || fail "the converted song is not titled \"(WAV)\""
[ "$(setting playlist.length)" = 1 ] || fail "the set list does not hold the converted song alone"
setting 'playlist\[0\]' | grep -q "song_${free_id}_0401.js" || fail "the set list does not name the converted song"
click_design $set_list_row_0
wait_until 20 log_has "get_songmix ${free_id}_0401" || fail "the converted song was not loaded"
sleep 1
click_design 700 112
key space
wait_until 20 log_has 'startUsingSegMovie state 4' || fail "the converted song does not play"
key Escape

# --- the test list: import, "Upload to S3", "Publish New Songs" -------------------------------
switch_to_test_list
stems="$work/stems/aardvark upload (Demo Band) - E - 100 - Pop - 2020s"
make_stem_folder "$stems" "1 Guitar" "2 Bass"
import_song "$stems" $new_id "$new_title"
movie=$songs/aardvark_upload_${new_id}_0301.qzm
[ -f "$movie" ] || fail "the song to upload was not imported"

upload_loaded_song
curl -fsS "${QV_STORAGE_BASE}song_list_upload_test.json" | grep -q "${new_id}_0301" || fail "the test list in the bucket does not have the uploaded song"
curl -fsS "${QV_STORAGE_BASE}aardvark_upload_${new_id}_0301.qzm" | cmp -s - "$movie" || fail "the bucket does not hold the song's movie"

publish_new_songs
curl -fsS "${QV_STORAGE_BASE}song_list_qzm.json" | grep -q "${new_id}_0301" || fail "the live list in the bucket does not have the published song"
grep -q "file uploaded" "$journal" || fail "the journal has no upload line"
for file in "$settings" "$journal" "$HOME"/Music/logs/*.log; do
    grep -q "$(sed -n 's/^secret_key = //p' "$QV_S3CMD_CONFIG")" "$file" && fail "the bucket's secret key is written in $file"
done
quit_app

# --- a second player finds the published song and downloads it --------------------------------
use_home "$work/home2"
start_first_time "the second player did not get the free song"
log_in demo-pro pro-demo-pw 2
click_design $library_button
see 10 library "the library lists no songs" text_over 134 250 250 72 300
wait_until 10 log_has "$new_id" || fail "the second player's library does not list the published song"
click_design $library_status_row_0
wait_until 60 test -f "$songs/song_${new_id}_0301.js" || { screenshot library-download; fail "the published song was not downloaded"; }
wait_until 20 test -f "$songs/aardvark_upload_${new_id}_0301.qzm" || fail "the published song's movie was not downloaded"
cmp -s "$songs/aardvark_upload_${new_id}_0301.qzm" "$movie" || fail "the downloaded movie differs from the uploaded one"

quit_app
echo "PASS"
