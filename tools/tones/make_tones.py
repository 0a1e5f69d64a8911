#!/usr/bin/env python3
"""Writes the tuner's reference tones into Resources/ as plucked-string recordings.

Karplus-Strong synthesis: a burst of filtered noise circulates in a delay line one
period long, losing a little high end on every pass, which sounds like a plucked
string. A first-order all-pass makes up the fractional part of the period so each
tone sits on its pitch, not on the nearest whole-sample period.

Output: 44.1 kHz, 16-bit, mono WAV, 1.7 s each (under 150 KB, so they embed cheaply).

Usage: python3 tools/tones/make_tones.py [RESOURCES_FOLDER]
"""
import math
import pathlib
import random
import struct
import sys
import wave

SAMPLE_RATE = 44100
SECONDS = 1.7
FADE_SECONDS = 0.15
DECAY_T60 = 2.5  # seconds for the fundamental to fall by 60 dB
PEAK = 0.8

TONES = {
    "tone_guitar_E2": 82.41,
    "tone_guitar_A2": 110.0,
    "tone_guitar_D3": 146.83,
    "tone_guitar_G3": 196.0,
    "tone_guitar_B3": 246.94,
    "tone_guitar_E4": 329.63,
    "tone_bass_E1": 41.20,
    "tone_bass_A1": 55.0,
    "tone_bass_D2": 73.42,
    "tone_bass_G2": 98.0,
}


def excitation(length, seed):
    """Noise, low-passed for a softer pick and without DC so the string settles at rest."""
    rng = random.Random(seed)
    noise = [rng.uniform(-1.0, 1.0) for _ in range(length)]
    smoothed, previous = [], 0.0
    for x in noise:
        previous = 0.5 * x + 0.5 * previous
        smoothed.append(previous)
    mean = sum(smoothed) / length
    return [x - mean for x in smoothed]


def pluck(frequency, seed):
    period = SAMPLE_RATE / frequency
    # The two-point average delays by half a sample; the all-pass adds d in [0.1, 1.1).
    whole = int(math.floor(period - 0.5 - 0.1))
    fraction = period - 0.5 - whole
    coefficient = (1.0 - fraction) / (1.0 + fraction)
    loss = 10.0 ** (-3.0 / (DECAY_T60 * frequency))

    line = excitation(whole, seed)
    index, previous_out, ap_in, ap_out = 0, 0.0, 0.0, 0.0
    samples = []
    for _ in range(int(SECONDS * SAMPLE_RATE)):
        out = line[index]
        average = 0.5 * (out + previous_out)
        ap_out = coefficient * average + ap_in - coefficient * ap_out
        ap_in = average
        line[index] = loss * ap_out
        index = (index + 1) % whole
        previous_out = out
        samples.append(out)
    return samples


def finish(samples):
    fade = int(FADE_SECONDS * SAMPLE_RATE)
    for i in range(fade):
        samples[len(samples) - fade + i] *= 1.0 - (i + 1) / fade
    scale = PEAK / max(abs(s) for s in samples)
    return [s * scale for s in samples]


def write_wav(path, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples))


def main():
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "Resources"
    for seed, (name, frequency) in enumerate(sorted(TONES.items())):
        write_wav(folder / f"{name}.wav", finish(pluck(frequency, seed)))
    print(f"wrote {len(TONES)} tones to {folder}")


if __name__ == "__main__":
    main()
