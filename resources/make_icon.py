#!/usr/bin/env python3
"""Draws the program's icon: one 32 x 32 image in 16 colours.

A strip of film with a name tag tied to it. Writes kadotag.ico beside this
script; run it again after changing the picture and commit both.
"""
import os
import struct

# The 16 colours of the standard Windows palette, as (blue, green, red).
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0x80), (0x00, 0x80, 0x00),
    (0x00, 0x80, 0x80), (0x80, 0x00, 0x00), (0x80, 0x00, 0x80),
    (0x80, 0x80, 0x00), (0xC0, 0xC0, 0xC0), (0x80, 0x80, 0x80),
    (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF),
    (0xFF, 0xFF, 0xFF),
]
BLACK, GREY, DARK_GREY, BLUE, YELLOW, WHITE, RED = 0, 7, 8, 9, 14, 15, 12
SIZE = 32


def draw():
    """Rows from the top; None is transparent."""
    img = [[None] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                img[y][x] = colour

    # The film strip, slightly shorter than the icon.
    rect(2, 4, 29, 23, BLACK)
    for x in range(4, 28, 4):  # sprocket holes
        rect(x, 5, x + 1, 6, WHITE)
        rect(x, 21, x + 1, 22, WHITE)
    rect(4, 8, 14, 19, BLUE)  # two frames
    rect(17, 8, 27, 19, BLUE)
    rect(6, 14, 12, 19, GREY)  # a hill in each frame
    rect(19, 14, 25, 19, GREY)
    rect(10, 10, 11, 11, YELLOW)  # and a sun
    rect(23, 10, 24, 11, YELLOW)
    # The tag hanging from the strip's lower edge.
    rect(15, 22, 16, 24, DARK_GREY)  # string
    rect(9, 25, 24, 31, BLACK)  # outline
    rect(10, 26, 23, 30, WHITE)
    rect(11, 27, 12, 29, RED)  # the punched hole
    for x in range(14, 23, 2):  # writing on the tag
        rect(x, 28, x, 28, DARK_GREY)
    return img


def ico(img):
    xor = bytearray()
    mask = bytearray()
    for row in reversed(img):  # bitmaps run bottom-up
        for x in range(0, SIZE, 2):
            hi, lo = (row[x] or 0), (row[x + 1] or 0)
            xor.append(hi << 4 | lo)
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (row[x] is None)
        mask += bits.to_bytes(SIZE // 8, "big")
    palette = b"".join(bytes((b, g, r, 0)) for b, g, r in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image),
                        6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                        "kadotag.ico")
    with open(path, "wb") as out:
        out.write(ico(draw()))
