"""Checks what hosts read from the built LV2 bundle (lv2describe's report) against what
the plug-in does.

ports REPORT: both sidechain inputs (ports 2 and 3, audio_in_3 and audio_in_4, in the
  group named "Sidechain") are marked lv2:isSideChain, and no other port is.
lists REPORT LV2BENCH URI DIR: every entry of every list is sent to the plug-in as its
  value (a patch:Set, as a host sends it) through LV2BENCH; the state the plug-in then
  saves must hold the choice that the entry's label names."""
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

# The labels of each listed parameter in the order of the values it stores (0, 1, ...).
ON_OFF = ["Off", "On"]
LISTS = {
    "tubeCharacter": ["Clean", "Warm", "Rich", "Hot"],
    "power": ON_OFF,
    "sidechainOn": ON_OFF,
    "externalSidechain": ON_OFF,
    "autoGain": ON_OFF,
    "autoRelease": ON_OFF,
    "transformer": ON_OFF,
    "softClipper": ON_OFF,
}
SIDECHAIN = [("2", "audio_in_3"), ("3", "audio_in_4")]

# The framework's own base64 (MemoryBlock::toBase64Encoding): "<size>.<characters>", six
# bits a character from this alphabet, least significant bit first.
ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def decode_state(text):
    size, _, body = text.strip("\0\n").partition(".")
    data = bytearray(int(size))
    bit = 0
    for character in body:
        sextet = ALPHABET.index(character)
        for b in range(6):
            if bit // 8 < len(data) and sextet >> b & 1:
                data[bit // 8] |= 1 << (bit % 8)
            bit += 1
    magic, length = struct.unpack("<II", data[:8])
    if magic != 0x21324356:
        sys.exit("the saved state is not the framework's XML blob")
    return ElementTree.fromstring(bytes(data[8:8 + length]).rstrip(b"\0"))


def report(path):
    ports, entries = [], {}
    for line in open(path):
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "port":
            ports.append(fields[1:])
        elif fields[0] == "entry":
            entries.setdefault(fields[1], []).append((fields[3], fields[2]))
    return ports, entries


def check_ports(path):
    ports, _ = report(path)
    failures = []
    in_group = [(p[0], p[1]) for p in ports if p[4] == "Sidechain"]
    if in_group != SIDECHAIN:
        failures.append("the group \"Sidechain\" holds %s, not %s" % (in_group, SIDECHAIN))
    for index, symbol, kind, direction, group, properties in ports:
        marked = "isSideChain" in properties.split(",")
        wanted = (index, symbol) in SIDECHAIN
        if marked != wanted:
            failures.append("port %s (%s) is %smarked lv2:isSideChain" % (index, symbol, "" if marked else "not "))
        if wanted and (kind, direction) != ("audio", "in"):
            failures.append("port %s (%s) is not an audio input" % (index, symbol))
    if failures:
        sys.exit("lv2bundle: " + "; ".join(failures))
    print("sidechain: ports %s marked lv2:isSideChain" % ", ".join(s for _, s in SIDECHAIN))


def check_lists(path, bench, uri, work):
    _, entries = report(path)
    failures = []
    if sorted(entries) != sorted(LISTS):
        failures.append("the bundle lists %s, the plug-in %s" % (sorted(entries), sorted(LISTS)))
    silence = os.path.join(work, "silence.f32")
    with open(silence, "wb") as f:
        f.write(bytes(4 * 2 * 512))
    for parameter, listed in sorted(entries.items()):
        labels = LISTS.get(parameter, [])
        if sorted(label for label, _ in listed) != sorted(labels):
            failures.append("%s lists %s, not %s" % (parameter, [l for l, _ in listed], labels))
        for label, value in listed:
            state = os.path.join(work, "state-%s-%s.txt" % (parameter, value))
            subprocess.run([bench, uri, "48000", "512", silence, "2", "-", "@%s=%s" % (parameter, value),
                            "--state-out=" + state], check=True, stdout=subprocess.DEVNULL)
            stored = [p.get("value") for p in decode_state(open(state).read()).iter("PARAM")
                      if p.get("id") == parameter]
            named = labels[int(float(stored[0]))] if stored and float(stored[0]) in range(len(labels)) else stored
            if named != label:
                failures.append("%s: \"%s\" sent as %s stores %s" % (parameter, label, value, named))
    if failures:
        sys.exit("lv2bundle: " + "; ".join(failures))
    print("lists: %d entries of %d parameters each store the choice they name"
          % (sum(len(l) for l in entries.values()), len(entries)))


if __name__ == "__main__":
    if sys.argv[1] == "ports":
        check_ports(sys.argv[2])
    else:
        check_lists(*sys.argv[2:6])
