#!/usr/bin/env bash
# Writes small seed inputs for the fuzz targets: tiny WAV stems of several formats
# and songs built from them with qzm (AAC and PCM).
# usage: fuzz/make_seeds.sh QZM SEED_FOLDER
set -euo pipefail
qzm=$1
seeds=$2
stems=$(mktemp -d)
trap 'rm -rf "$stems"' EXIT

mkdir -p "$seeds/wav" "$seeds/movie"
ffmpeg -v error -y -f lavfi -i "sine=f=440:d=0.05" -ac 2 -c:a pcm_s16le "$stems/01 a.wav"
ffmpeg -v error -y -f lavfi -i "sine=f=660:d=0.03" -ac 1 -c:a pcm_s24le "$stems/02 b.wav"
ffmpeg -v error -y -f lavfi -i "sine=f=880:d=0.04:sample_rate=48000" -ac 2 -c:a pcm_f32le "$stems/03 c.wav"
cp "$stems"/*.wav "$seeds/wav/"

"$qzm" build "$stems" "$seeds/movie/aac.qzm" > /dev/null
"$qzm" build "$stems" "$seeds/movie/pcm.qzm" --pcm > /dev/null
