#!/usr/bin/env python3
"""Scales the program's icon up for the Linux desktop's icon theme.

Reads the 32 x 32, 16-colour image of kadotag.ico and writes
linux/icons/NxN/kadotag.png beside this script for every size below, each
pixel blown up without smoothing so the picture stays crisp. Run it again
after changing kadotag.ico and commit the PNG files.
"""
import os
import struct
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
HERE = os.path.dirname(os.path.abspath(__file__))


def read_ico(path):
    """The first image of an uncompressed 4-bit ICO as rows of RGBA tuples,
    top row first."""
    with open(path, "rb") as f:
        data = f.read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1 or count < 1:
        raise ValueError(f"{path}: not an icon file")
    offset = struct.unpack_from("<I", data, 6 + 12)[0]
    (header_size, width, double_height, _, bits, compression, _, _, _,
     colours, _) = struct.unpack_from("<IiiHHIIiiII", data, offset)
    if bits != 4 or compression != 0:
        raise ValueError(f"{path}: expected an uncompressed 16-colour image")
    height = double_height // 2
    colours = colours or 16
    at = offset + header_size
    palette = [tuple(data[at + 4 * i:at + 4 * i + 3]) for i in range(colours)]
    at += 4 * colours
    xor_stride = (width * 4 + 31) // 32 * 4
    and_stride = (width + 31) // 32 * 4
    xor, at = data[at:at + xor_stride * height], at + xor_stride * height
    mask = data[at:at + and_stride * height]
    rows = []
    for y in reversed(range(height)):  # bitmaps run bottom-up
        row = []
        for x in range(width):
            byte = xor[y * xor_stride + x // 2]
            index = byte >> 4 if x % 2 == 0 else byte & 0x0F
            transparent = mask[y * and_stride + x // 8] >> (7 - x % 8) & 1
            b, g, r = palette[index]
            row.append((r, g, b, 0 if transparent else 255))
        rows.append(row)
    return rows


def scale(rows, size):
    height, width = len(rows), len(rows[0])
    return [[rows[y * height // size][x * width // size] for x in range(size)]
            for y in range(size)]


def png(rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body)))

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel)
                   for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0,
                                       0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    image = read_ico(os.path.join(HERE, "kadotag.ico"))
    for size in SIZES:
        folder = os.path.join(HERE, "linux", "icons", f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "kadotag.png"), "wb") as out:
            out.write(png(scale(image, size)))
