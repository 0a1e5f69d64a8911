"""Which of the given tones a recording of output pairs carries: one line per pair of channels,
"1/2: 440" (channels 1 and 2 carry 440 Hz and no other of the tones), "3/4: -" (none of them),
or each channel's tones where the two differ. A tone a channel carries only faintly is named
"faint HZ": neither clearly there nor clearly absent, which is a fault of its own.

    tones_heard.py RECORDING.wav HZ [HZ ...]

The recording is a 16-bit WAV (as jack_rec writes it), measured after its first quarter second.
Levels count against the loudest tone of the whole recording, so that frames a loaded machine
dropped (xruns: silence in every channel alike) do not turn a tone faint; a recording without
any of the tones reads as "-" everywhere."""
import array
import math
import sys
import wave

heard_share, absent_share = 1 / 4, 1 / 40   # of the loudest tone's level
silence = 0.001                              # amplitude, full scale 1


def channels_of(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            sys.exit(f"{path}: {8 * w.getsampwidth()}-bit samples, expected 16")
        rate, count, frames = w.getframerate(), w.getnchannels(), w.getnframes()
        w.setpos(min(rate // 4, frames))
        samples = array.array("h", w.readframes(frames))
    if sys.byteorder == "big":
        samples.byteswap()
    return rate, [samples[c::count] for c in range(count)]


def level(samples, hz, rate):
    """The amplitude of one frequency (Goertzel over the samples), full scale 1."""
    coeff = 2.0 * math.cos(2.0 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x / 32768.0 + coeff * s1 - s2, s1
    return 2.0 * math.sqrt(max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2)) / len(samples)


def heard(levels, tones, loudest):
    names = []
    for hz, amplitude in zip(tones, levels):
        if amplitude > heard_share * loudest:
            names.append(f"{hz:g}")
        elif amplitude > absent_share * loudest:
            names.append(f"faint {hz:g}")
    return " ".join(names) or "-"


def main():
    path, tones = sys.argv[1], [float(t) for t in sys.argv[2:]]
    rate, channels = channels_of(path)
    levels = [[level(samples, hz, rate) for hz in tones] for samples in channels]
    loudest = max(max(row) for row in levels)
    if loudest < silence:
        loudest = float("inf")   # nothing is heard anywhere
    for first in range(0, len(channels) - 1, 2):
        left, right = (heard(levels[first + i], tones, loudest) for i in (0, 1))
        pair = f"{first + 1}/{first + 2}"
        print(f"{pair}: {left}" if left == right else f"{pair}: left {left}, right {right}")


if __name__ == "__main__":
    main()
