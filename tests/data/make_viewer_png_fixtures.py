#!/usr/bin/env python3
"""Writes the PNG fixtures of files/viewer_png/: sculpt maps in the forms whose
levels the Second Life viewer reads differently from a plain 8-bit decode.

  deep16.png    64 x 64 RGB, 16 bits a sample. Every sample is level * 256 + 255:
                its high byte is the level, while rounding to 8 bits gives one
                more for levels below 127.
  linear.png    64 x 64 RGB, 8 bits, gAMA 1.0 (100000): the viewer corrects it.
  srgb.png      the same pixels with gAMA 1/2.2 (45455): the viewer leaves it.
  levels.rgb    those levels, 8 bits R, G, B a pixel, top row first.

The pixels are a tube (the levels of every row wrap around), levels 0..254.
Run from anywhere; needs only python3.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "files", "viewer_png")
W = H = 64


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(depth, rows, gamma=None):
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, depth, 2, 0, 0, 0))
    if gamma is not None:
        data += chunk(b"gAMA", struct.pack(">I", gamma))
    raw = b"".join(b"\x00" + row for row in rows)
    return data + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def levels(x, y):
    a = 2 * math.pi * x / W
    r = 0.4 + 0.4 * y / (H - 1)
    return (round(127 - 127 * r * math.sin(a)), round(127 + 127 * r * math.cos(a)), round(254 * y / (H - 1)))


def main():
    os.makedirs(OUT, exist_ok=True)
    rows8 = [bytes(v for x in range(W) for v in levels(x, y)) for y in range(H)]
    rows16 = [b"".join(struct.pack(">H", v * 256 + 255) for x in range(W)
                       for v in levels(x, y)) for y in range(H)]
    with open(os.path.join(OUT, "deep16.png"), "wb") as f:
        f.write(png(16, rows16))
    with open(os.path.join(OUT, "linear.png"), "wb") as f:
        f.write(png(8, rows8, 100000))
    with open(os.path.join(OUT, "srgb.png"), "wb") as f:
        f.write(png(8, rows8, 45455))
    with open(os.path.join(OUT, "levels.rgb"), "wb") as f:
        f.write(b"".join(rows8))


if __name__ == "__main__":
    main()
