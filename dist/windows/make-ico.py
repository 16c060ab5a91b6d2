#!/usr/bin/env python3
"""Packs the program's icon PNGs into one Windows .ico: make-ico.py OUTPUT.ico PNG...

Each image is stored as PNG inside the icon (Windows Vista and later read that);
sizes above 256 pixels do not fit the format and are left out.
"""
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"make-ico.py: {name} is not a PNG file")
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make-ico.py OUTPUT.ico PNG...")
    images = []
    for name in sys.argv[2:]:
        with open(name, "rb") as f:
            data = f.read()
        width, height = png_size(data, name)
        if width <= 256 and height <= 256:
            images.append((width, height, data))
    if not images:
        sys.exit("make-ico.py: no image of 256 pixels or less")
    images.sort(key=lambda image: (image[0], image[1]))

    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for width, height, data in images:
        # 0 stands for 256 in the one-byte sizes.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                               len(data), offset)
        blobs += data
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(header + entries + blobs)


main()
