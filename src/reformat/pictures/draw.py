#!/usr/bin/env python3
"""Draws the toolbar pictures of the reformat window (normal and pressed) as PNG files.

Run from this folder: python3 draw.py. Each picture is 24 x 22 pixels; the normal one
has a raised edge, the pressed one a sunken edge with the drawing moved one pixel.
"""
import struct
import zlib

W, H = 24, 22
FACE = (192, 192, 192)
LIGHT = (255, 255, 255)
SHADOW = (128, 128, 128)
DARK = (0, 0, 0)


def canvas():
    return [[FACE for _ in range(W)] for _ in range(H)]


def rect(img, x0, y0, x1, y1, c):
    for y in range(max(0, y0), min(H, y1 + 1)):
        for x in range(max(0, x0), min(W, x1 + 1)):
            img[y][x] = c


def frame(img, x0, y0, x1, y1, c):
    rect(img, x0, y0, x1, y0, c)
    rect(img, x0, y1, x1, y1, c)
    rect(img, x0, y0, x0, y1, c)
    rect(img, x1, y0, x1, y1, c)


def dots(img, x0, y0, art, colours):
    for dy, row in enumerate(art):
        for dx, ch in enumerate(row):
            if ch in colours and 0 <= y0 + dy < H and 0 <= x0 + dx < W:
                img[y0 + dy][x0 + dx] = colours[ch]


def folder(img, dx, body, tab):
    rect(img, 4 + dx, 6, 10 + dx, 7, tab)
    rect(img, 3 + dx, 8, 20 + dx, 17, body)
    frame(img, 3 + dx, 8, 20 + dx, 17, DARK)
    rect(img, 4 + dx, 5, 10 + dx, 5, DARK)


def page(img, dx):
    rect(img, 6 + dx, 3, 17 + dx, 18, LIGHT)
    frame(img, 6 + dx, 3, 17 + dx, 18, DARK)
    rect(img, 14 + dx, 3, 17 + dx, 6, FACE)
    dots(img, 13 + dx, 3, ["#", "##", "# #", "####"], {"#": DARK})


def lines(img, dx, y0, n):
    for i in range(n):
        rect(img, 8 + dx, y0 + 2 * i, 15 + dx, y0 + 2 * i, SHADOW)


def rows(img, dx):
    for i in range(4):
        rect(img, 3 + dx, 4 + 4 * i, 14 + dx, 6 + 4 * i, LIGHT)
        frame(img, 3 + dx, 4 + 4 * i, 14 + dx, 6 + 4 * i, SHADOW)


def draw(number, dx):
    img = canvas()
    if number == 0:  # open the ASCII file: a red folder
        folder(img, dx, (220, 0, 0), (255, 96, 96))
    elif number == 2:  # new spec file: an empty page
        page(img, dx)
    elif number == 3:  # open spec file: a yellow folder with a page in it
        rect(img, 7 + dx, 4, 16 + dx, 10, LIGHT)
        frame(img, 7 + dx, 4, 16 + dx, 10, DARK)
        folder(img, dx, (240, 200, 0), (255, 230, 96))
    elif number == 4:  # save spec file: a diskette
        rect(img, 4 + dx, 3, 19 + dx, 18, (0, 0, 160))
        frame(img, 4 + dx, 3, 19 + dx, 18, DARK)
        rect(img, 7 + dx, 4, 16 + dx, 9, LIGHT)
        rect(img, 8 + dx, 13, 15 + dx, 18, SHADOW)
        rect(img, 13 + dx, 14, 14 + dx, 17, DARK)
    elif number in (5, 6):  # insert / remove item: rows with a plus or a minus
        rows(img, dx)
        colour = (0, 160, 0) if number == 5 else (200, 0, 0)
        rect(img, 14 + dx, 11, 21 + dx, 12, colour)
        if number == 5:
            rect(img, 17 + dx, 8, 18 + dx, 15, colour)
    elif number == 7:  # view TEMP.TXT: a written page under a magnifier
        page(img, dx)
        lines(img, dx, 8, 5)
        dots(img, 12 + dx, 10, [" ### ", "#   #", "#   #", "#   #", " ####", "     ##",
                                "      ##"], {"#": DARK})
    elif number == 8:  # help: a blue question mark
        dots(img, 7 + dx, 3, [
            "  #####  ", " ####### ", "###   ###", "###   ###", "      ###", "     ### ",
            "    ###  ", "   ###   ", "   ###   ", "         ", "   ###   ", "   ###   ",
            "   ###   "], {"#": (0, 0, 200)})
    return img


def edge(img, pressed):
    top, bottom = (SHADOW, LIGHT) if pressed else (LIGHT, SHADOW)
    rect(img, 0, 0, W - 1, 0, top)
    rect(img, 0, 0, 0, H - 1, top)
    rect(img, 0, H - 1, W - 1, H - 1, bottom)
    rect(img, W - 1, 0, W - 1, H - 1, bottom)


def write_png(path, img):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in img)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


for n in (0, 2, 3, 4, 5, 6, 7, 8):
    for pressed in (False, True):
        picture = draw(n, 1 if pressed else 0)
        edge(picture, pressed)
        write_png(f"button{n}{'_pressed' if pressed else ''}.png", picture)
