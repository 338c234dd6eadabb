#!/usr/bin/env python3
"""Cuts a small TrueType font (printable ASCII, its kerning) out of content/fonts/DejaVuSans.ttf,
for the font fuzz target's seed corpus: the full face is too large to mutate quickly.
Usage: scripts/make-font-seed.py OUT.ttf"""
import struct, sys

src = open("content/fonts/DejaVuSans.ttf", "rb").read()
tables = {}
for i in range(struct.unpack(">H", src[4:6])[0]):
    tag, _, off, length = struct.unpack(">4sIII", src[12 + 16 * i:28 + 16 * i])
    tables[tag.decode()] = src[off:off + length]

head, hhea, maxp = tables["head"], tables["hhea"], tables["maxp"]
long_loca = struct.unpack(">h", head[50:52])[0] == 1
n_glyphs = struct.unpack(">H", maxp[4:6])[0]
loca = [struct.unpack(">I", tables["loca"][4 * i:4 * i + 4])[0] if long_loca else
        2 * struct.unpack(">H", tables["loca"][2 * i:2 * i + 2])[0] for i in range(n_glyphs + 1)]
glyf = tables["glyf"]
n_long = struct.unpack(">H", hhea[34:36])[0]

def glyph(g):
    return glyf[loca[g]:loca[g + 1]]

def metrics(g):
    hm = tables["hmtx"]
    adv = struct.unpack(">H", hm[4 * min(g, n_long - 1):4 * min(g, n_long - 1) + 2])[0]
    lsb_at = 4 * g + 2 if g < n_long else 4 * n_long + 2 * (g - n_long)
    return adv, struct.unpack(">h", hm[lsb_at:lsb_at + 2])[0]

def cmap4_lookup(cp):
    cmap = tables["cmap"]
    for i in range(struct.unpack(">H", cmap[2:4])[0]):
        pid, eid, off = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        if (pid, eid) == (3, 1):
            t = cmap[off:]
            segs = struct.unpack(">H", t[6:8])[0] // 2
            for s in range(segs):
                end = struct.unpack(">H", t[14 + 2 * s:16 + 2 * s])[0]
                start = struct.unpack(">H", t[16 + 2 * segs + 2 * s:18 + 2 * segs + 2 * s])[0]
                delta = struct.unpack(">h", t[16 + 4 * segs + 2 * s:18 + 4 * segs + 2 * s])[0]
                ro = struct.unpack(">H", t[16 + 6 * segs + 2 * s:18 + 6 * segs + 2 * s])[0]
                if start <= cp <= end:
                    if ro == 0:
                        return (cp + delta) & 0xFFFF
                    at = 16 + 6 * segs + 2 * s + ro + 2 * (cp - start)
                    return struct.unpack(">H", t[at:at + 2])[0]
    return 0

def components(data):
    if len(data) < 10 or struct.unpack(">h", data[:2])[0] >= 0:
        return []
    out, p = [], 10
    while True:
        flags, g = struct.unpack(">HH", data[p:p + 4])
        out.append((p + 2, g))
        p += 4 + (4 if flags & 1 else 2) + (2 if flags & 8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0)
        if not flags & 0x20:
            return out

keep, codes = [0], {}
for cp in range(32, 127):
    g = cmap4_lookup(cp)
    codes[cp] = g
    todo = [g]
    while todo:
        x = todo.pop()
        if x not in keep:
            keep.append(x)
            todo += [c for _, c in components(glyph(x))]
new_id = {g: i for i, g in enumerate(keep)}

glyf_out, loca_out, hmtx_out = b"", [], b""
for g in keep:
    data = bytearray(glyph(g))
    for at, c in components(bytes(data)):
        data[at:at + 2] = struct.pack(">H", new_id[c])
    if len(data) % 4:
        data += b"\0" * (4 - len(data) % 4)
    loca_out.append(len(glyf_out))
    glyf_out += bytes(data)
    hmtx_out += struct.pack(">Hh", *metrics(g))
loca_out.append(len(glyf_out))

# cmap: format 4, one segment per code point, then the closing 0xFFFF segment.
cps = sorted(codes)
ends = cps + [0xFFFF]
segs = len(ends)
sr = 2
while sr * 2 <= 2 * segs:
    sr *= 2
sel = sr.bit_length() - 2
deltas = [(new_id[codes[c]] - c) & 0xFFFF for c in cps] + [1]
sub = struct.pack(">HHHHHHH", 4, 16 + 8 * segs, 0, 2 * segs, sr, sel, 2 * segs - sr)
sub += b"".join(struct.pack(">H", e) for e in ends) + b"\0\0"
sub += b"".join(struct.pack(">H", e) for e in ends)
sub += b"".join(struct.pack(">H", d) for d in deltas) + b"\0\0" * segs
cmap_out = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub

kern = tables.get("kern", b"")
pairs = []
if kern:
    n = struct.unpack(">H", kern[10:12])[0]
    for i in range(n):
        a, b, v = struct.unpack(">HHh", kern[18 + 6 * i:24 + 6 * i])
        if a in new_id and b in new_id:
            pairs.append((new_id[a], new_id[b], v))
pairs.sort()
kern_out = struct.pack(">HHHHHHHHH", 0, 1, 0, 14 + 6 * len(pairs), 1, len(pairs), 0, 0, 0)
kern_out += b"".join(struct.pack(">HHh", *p) for p in pairs)

out_tables = {
    "cmap": cmap_out,
    "glyf": glyf_out,
    "head": head[:50] + struct.pack(">h", 1) + head[52:],
    "hhea": hhea[:34] + struct.pack(">H", len(keep)) + hhea[36:],
    "hmtx": hmtx_out,
    "kern": kern_out,
    "loca": b"".join(struct.pack(">I", x) for x in loca_out),
    "maxp": maxp[:4] + struct.pack(">H", len(keep)) + maxp[6:],
}

def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF

names = sorted(out_tables)
offset = 12 + 16 * len(names)
directory, body = b"", b""
for name in names:
    data = out_tables[name]
    directory += struct.pack(">4sIII", name.encode(), checksum(data), offset + len(body), len(data))
    body += data + b"\0" * (-len(data) % 4)
n = len(names)
es = n.bit_length() - 1
header = struct.pack(">IHHHH", 0x00010000, n, 16 * (1 << es), es, 16 * n - 16 * (1 << es))
open(sys.argv[1], "wb").write(header + directory + body)
