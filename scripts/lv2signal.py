"""Writes the LV2 check's input and judges the plug-in's output.

write FILE: two seconds of a stereo 440/660 Hz tone at -6 dBFS, 48 kHz, float32 interleaved.
check IN OUT: the output must be finite and, after the attack has settled,
at least 6 dB quieter than the input (the settings compress hard)."""
import math
import struct
import sys

RATE, SECONDS, CHANNELS = 48000, 2, 2


def write(path):
    amp = 10 ** (-6 / 20)
    frames = []
    for n in range(RATE * SECONDS):
        t = n / RATE
        frames.append(amp * math.sin(2 * math.pi * 440 * t))
        frames.append(amp * math.sin(2 * math.pi * 660 * t))
    with open(path, "wb") as f:
        f.write(struct.pack("<%df" % len(frames), *frames))


def read(path):
    data = open(path, "rb").read()
    return struct.unpack("<%df" % (len(data) // 4), data)


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / max(len(samples), 1))


def check(inp, out):
    x, y = read(inp), read(out)
    if len(y) < len(x):
        sys.exit("output is shorter than the input: %d < %d samples" % (len(y), len(x)))
    bad = [v for v in y if not math.isfinite(v)]
    if bad:
        sys.exit("output holds %d non-finite samples" % len(bad))
    start = RATE // 2 * CHANNELS  # skip the first half second
    gain_db = 20 * math.log10(rms(y[start:]) / rms(x[start:]))
    print("LV2 output level relative to input: %.1f dB" % gain_db)
    if gain_db > -6:
        sys.exit("the plug-in did not compress: %.1f dB" % gain_db)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        check(sys.argv[2], sys.argv[3])
