#!/usr/bin/env python3
"""Draws the planning window's small pictures into resources/: the two jaw pictures of the
tooth map ("maxilla.png", "mandible.png": a tooth under each position button) and the
step tool's button icons in 32x32/. Plain Python (zlib), no imaging library needed."""
import math
import os
import struct
import sys
import zlib


class Canvas:
    def __init__(self, width, height, colour):
        self.w, self.h = width, height
        self.px = [list(colour) for _ in range(width * height)]

    def put(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(colour)

    def ellipse(self, cx, cy, rx, ry, colour, angle=0.0):
        c, s = math.cos(angle), math.sin(angle)
        r = int(max(rx, ry)) + 1
        for y in range(int(cy) - r, int(cy) + r + 1):
            for x in range(int(cx) - r, int(cx) + r + 1):
                dx, dy = x - cx, y - cy
                u, v = dx * c + dy * s, -dx * s + dy * c
                if (u / rx) ** 2 + (v / ry) ** 2 <= 1.0:
                    self.put(x, y, colour)

    def polygon(self, points, colour):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            xs = []
            n = len(points)
            for i in range(n):
                (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
                if (y1 <= y < y2) or (y2 <= y < y1):
                    xs.append(x1 + (y - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(math.ceil(a)), int(b) + 1):
                    self.put(x, y, colour)

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


BLACK = (0, 0, 0, 255)
GUM = (120, 40, 45, 255)
TOOTH = (235, 232, 220, 255)

# Position buttons (x, y, width) of the two jaw forms; the tooth sits under the indicator.
MAXILLA = [(264, 4, 41), (232, 24, 41), (208, 44, 41), (185, 76, 41), (172, 104, 41), (152, 144, 45),
           (139, 188, 45), (132, 228, 45), (328, 4, 45), (360, 24, 45), (376, 48, 45), (392, 78, 45),
           (404, 104, 45), (417, 144, 45), (427, 188, 45), (441, 228, 45)]
MANDIBLE = [(320, 240, 45), (348, 222, 45), (364, 200, 45), (380, 172, 45), (396, 144, 45), (416, 104, 49),
            (432, 56, 49), (440, 16, 49), (264, 240, 45), (232, 222, 49), (217, 204, 45), (200, 176, 45),
            (180, 144, 49), (164, 108, 45), (144, 60, 49), (128, 16, 49)]


def jaw(width, height, buttons, path):
    canvas = Canvas(width, height, BLACK)
    centre_x = width / 2.0
    for (x, y, w) in buttons:
        cx, cy = x + w / 2.0, y + 8.5
        canvas.ellipse(cx, cy, 30, 20, GUM)
    for i, (x, y, w) in enumerate(buttons):
        cx, cy = x + w / 2.0, y + 8.5
        molar = abs(cx - centre_x) > 110
        angle = math.atan2(cy - height / 2.0, cx - centre_x)
        canvas.ellipse(cx, cy, 20 if molar else 15, 14 if molar else 11, TOOTH, angle)
    canvas.save(path)


def arrow(path, direction, colour):
    canvas = Canvas(32, 32, (0, 0, 0, 0))
    shapes = {"left": [(6, 16), (20, 5), (20, 27)], "right": [(26, 16), (12, 5), (12, 27)],
              "up": [(16, 6), (5, 20), (27, 20)], "down": [(16, 26), (5, 12), (27, 12)]}
    canvas.polygon(shapes[direction], colour)
    canvas.save(path)


def sign(path, plus, colour):
    canvas = Canvas(32, 32, (0, 0, 0, 0))
    canvas.polygon([(6, 13), (26, 13), (26, 19), (6, 19)], colour)
    if plus:
        canvas.polygon([(13, 6), (19, 6), (19, 26), (13, 26)], colour)
    canvas.save(path)


def main(root):
    jaw(626, 266, MAXILLA, os.path.join(root, "maxilla.png"))
    jaw(626, 264, MANDIBLE, os.path.join(root, "mandible.png"))
    icons = os.path.join(root, "32x32")
    os.makedirs(icons, exist_ok=True)
    normal, hover = (235, 235, 235, 255), (255, 210, 80, 255)
    for name, direction in (("ik_arrow", "left"), ("ik_r_arrow", "right"), ("ik_u_arrow", "up"),
                            ("ik_d_arrow", "down")):
        arrow(os.path.join(icons, name + ".png"), direction, normal)
        arrow(os.path.join(icons, name + "_h.png"), direction, hover)
    sign(os.path.join(icons, "TB_11_a.png"), True, normal)
    sign(os.path.join(icons, "TB_11_b.png"), True, hover)
    sign(os.path.join(icons, "minus_a.png"), False, normal)
    sign(os.path.join(icons, "minus_b.png"), False, hover)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources"))
