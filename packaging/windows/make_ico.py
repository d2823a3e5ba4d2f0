#!/usr/bin/env python3
"""Packs the program icon's PNG files (src/gui/resources/icons) into
corvane.ico for the Windows executables and installer. Standard library only:
run it from this folder after the icons change. Each size is stored as PNG,
which Windows reads in icons since Vista."""

import os
import struct

ICONS = os.path.join("..", "..", "src", "gui", "resources", "icons")
SIZES = (16, 32, 48, 64, 128, 256)


def main():
    images = []
    for size in SIZES:
        with open(os.path.join(ICONS, "corvane-%d.png" % size), "rb") as f:
            images.append((size, f.read()))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    data = b""
    for size, png in images:
        dim = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    with open("corvane.ico", "wb") as f:
        f.write(header + entries + data)


if __name__ == "__main__":
    main()
