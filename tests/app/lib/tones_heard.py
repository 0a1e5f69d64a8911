"""Which of the given tones a recording of output pairs carries: one line per pair of channels,
"1/2: 440" (channels 1 and 2 carry 440 Hz and no other of the tones), "3/4: -" (none of them),
or each channel's tones where the two differ. A tone a channel carries only faintly is named
"faint HZ": neither clearly there nor clearly absent, which is a fault of its own.

    tones_heard.py RECORDING.wav HZ [HZ ...]

The recording is a 16-bit WAV (as jack_rec writes it); one second from its middle is measured."""
import array
import math
import sys
import wave

heard_level, absent_level = 0.02, 0.002   # amplitude of a full-scale sine is 1


def channels_of(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            sys.exit(f"{path}: {8 * w.getsampwidth()}-bit samples, expected 16")
        rate, count, frames = w.getframerate(), w.getnchannels(), w.getnframes()
        w.setpos(max(0, (frames - rate) // 2))
        samples = array.array("h", w.readframes(min(rate, frames)))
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


def heard(samples, tones, rate):
    names = []
    for hz in tones:
        amplitude = level(samples, hz, rate)
        if amplitude > heard_level:
            names.append(f"{hz:g}")
        elif amplitude > absent_level:
            names.append(f"faint {hz:g}")
    return " ".join(names) or "-"


def main():
    path, tones = sys.argv[1], [float(t) for t in sys.argv[2:]]
    rate, channels = channels_of(path)
    for first in range(0, len(channels) - 1, 2):
        left, right = (heard(channels[first + i], tones, rate) for i in (0, 1))
        pair = f"{first + 1}/{first + 2}"
        print(f"{pair}: {left}" if left == right else f"{pair}: left {left}, right {right}")


if __name__ == "__main__":
    main()
