#!/usr/bin/env python3
"""Draws the dental chart's pictures into resources/teeth/: the two jaw backgrounds, one
grey tooth mask per FDI number (white where the tooth is, its grey level being the
overlay's coverage) placed to fit the chart's tooth positions, and the add and remove pin
icons. Plain Python (zlib): run it again after changing a shape."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'teeth')

UPPER = [(18, 7, 176), (17, 12, 146), (16, 18, 113), (15, 31, 90), (14, 42, 69), (13, 57, 46), (12, 74, 32),
         (11, 95, 24), (21, 124, 24), (22, 149, 32), (23, 160, 46), (24, 171, 69), (25, 181, 90), (26, 185, 113),
         (27, 195, 146), (28, 206, 176)]
LOWER = [(48, 10, 13), (47, 17, 43), (46, 25, 74), (45, 43, 108), (44, 54, 130), (43, 70, 152), (42, 86, 164),
         (41, 105, 170), (31, 124, 170), (32, 141, 164), (33, 152, 152), (34, 164, 130), (35, 175, 108),
         (36, 184, 74), (37, 197, 43), (38, 204, 13)]
# Width and height by the tooth's place in its quadrant (1 central incisor ... 8 third molar).
SIZES = {1: (26, 22), 2: (22, 20), 3: (22, 24), 4: (22, 22), 5: (22, 22), 6: (28, 30), 7: (28, 30), 8: (26, 28)}


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(rows), 9)) +
                chunk(b'IEND', b''))


def ellipse_cover(x, y, w, h):
    """1 inside, falling to 0 over about a pixel at the rim."""
    dx = (x + 0.5 - w / 2.0) / (w / 2.0 - 0.5)
    dy = (y + 0.5 - h / 2.0) / (h / 2.0 - 0.5)
    r = math.sqrt(dx * dx + dy * dy)
    edge = 2.0 / min(w, h)
    return max(0.0, min(1.0, (1.0 - r) / edge + 0.5))


def mask(number):
    w, h = SIZES[number % 10]

    def pixel(x, y):
        g = int(round(255 * ellipse_cover(x, y, w, h)))
        return (g, g, g, 255)
    png(os.path.join(OUT, '%d_m.png' % number), w, h, pixel)
    return w, h


def jaw(name, teeth, width, height, shift):
    centres = []
    for number, x, y in teeth:
        w, h = SIZES[number % 10]
        centres.append((x + w / 2.0, y + h / 2.0 - shift))

    def distance(px, py):
        best = 1e9
        for (ax, ay), (bx, by) in zip(centres, centres[1:]):
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - ax - t * vx, py - ay - t * vy))
        return best

    def pixel(x, y):
        d = distance(x + 0.5, y + 0.5)
        if d > 24:
            return (0, 0, 0, 0)
        a = int(255 * max(0.0, min(1.0, 24 - d)))
        shade = int(150 - 40 * d / 24)
        return (shade + 60, shade, shade + 10, a)
    png(os.path.join(OUT, name), width, height, pixel)


def icon(name, colour, plus):
    def pixel(x, y):
        cover = ellipse_cover(x, y, 32, 32)
        if cover <= 0:
            return (0, 0, 0, 0)
        bar = (abs(y - 15.5) < 2.5 and 7 <= x <= 24) or (plus and abs(x - 15.5) < 2.5 and 7 <= y <= 24)
        r, g, b = (255, 255, 255) if bar else colour
        return (r, g, b, int(255 * cover))
    png(os.path.join(OUT, name), 32, 32, pixel)


os.makedirs(OUT, exist_ok=True)
for number, _, _ in UPPER + LOWER:
    mask(number)
jaw('maxilla.png', UPPER, 240, 200, 18)  # the chart moves the upper jaw down by 18
jaw('mandible.png', LOWER, 240, 200, 0)
icon('AddPin.png', (40, 160, 40), True)
icon('RemovePin.png', (200, 30, 30), False)
