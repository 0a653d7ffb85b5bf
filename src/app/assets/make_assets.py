#!/usr/bin/env python3
"""Draws the flavour pictures and synthesises the warning sound in this folder.

Everything here is our own artwork, made from simple shapes; run it again
after changing a shape and commit the files it writes. The sound is encoded
with the system's libmp3lame (through ctypes), so no encoder program is needed.
"""
import ctypes
import ctypes.util
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

BLUE = (0x00, 0x48, 0x81)
TEAL = (0x00, 0x68, 0x75)
SKY = (0x92, 0xC5, 0xEE)
ORANGE = (0xF7, 0x8D, 0x2A)
WHITE = (0xFF, 0xFF, 0xFF)
RED = (0xE5, 0x39, 0x35)


class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [list(colour) for _ in range(width * height)]

    def gradient(self, top_left, bottom_right):
        for y in range(self.height):
            for x in range(self.width):
                t = (x / self.width + y / self.height) / 2
                self.pixels[y * self.width + x] = [
                    round(a + (b - a) * t) for a, b in zip(top_left, bottom_right)
                ] + [255]

    def fill(self, inside, box, colour, samples=4):
        """Paints colour where inside(x, y) holds, antialiased within box."""
        x0, y0, x1, y1 = (max(0, int(box[0])), max(0, int(box[1])),
                          min(self.width, int(math.ceil(box[2]))),
                          min(self.height, int(math.ceil(box[3]))))
        step = 1.0 / samples
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = sum(inside(x + (i + 0.5) * step, y + (j + 0.5) * step)
                           for i in range(samples) for j in range(samples))
                if not hits:
                    continue
                alpha = hits / (samples * samples) * (colour[3] / 255 if len(colour) > 3 else 1)
                under = self.pixels[y * self.width + x]
                out_a = alpha + under[3] / 255 * (1 - alpha)
                if out_a <= 0:
                    continue
                mixed = [(colour[k] * alpha + under[k] * under[3] / 255 * (1 - alpha)) / out_a
                         for k in range(3)]
                self.pixels[y * self.width + x] = [round(v) for v in mixed] + [round(out_a * 255)]

    def save(self, name):
        rows = b"".join(
            b"\x00" + bytes(v for p in self.pixels[y * self.width:(y + 1) * self.width] for v in p)
            for y in range(self.height))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        png = (b"\x89PNG\r\n\x1a\n"
               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
        path = os.path.join(HERE, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(png)


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def circle(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def ring(cx, cy, outer, inner):
    return lambda x, y: inner ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= outer ** 2


def segment(ax, ay, bx, by, half_width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half_width ** 2
    return inside


def draw_mark(canvas, x, y, size, background=True):
    """The Q mark: a ring with a tail, and the orange dot of a scanned code."""
    s = size / 100
    if background:
        canvas.fill(rounded_rect(x, y, x + size, y + size, 22 * s), (x, y, x + size, y + size),
                    BLUE + (255,))
    cx, cy = x + 48 * s, y + 48 * s
    canvas.fill(ring(cx, cy, 30 * s, 19 * s), (cx - 31 * s, cy - 31 * s, cx + 31 * s, cy + 31 * s),
                WHITE + (255,))
    canvas.fill(segment(x + 60 * s, y + 60 * s, x + 80 * s, y + 80 * s, 6 * s),
                (x + 50 * s, y + 50 * s, x + 88 * s, y + 88 * s), WHITE + (255,))
    canvas.fill(circle(cx, cy, 7 * s), (cx - 8 * s, cy - 8 * s, cx + 8 * s, cy + 8 * s),
                ORANGE + (255,))


def logo(size, name):
    canvas = Canvas(size, size)
    draw_mark(canvas, 0, 0, size)
    canvas.save(name)


def avatar(name):
    size = 128
    canvas = Canvas(size, size)
    canvas.fill(circle(64, 64, 64), (0, 0, size, size), SKY + (255,))
    clip = circle(64, 64, 64)
    canvas.fill(circle(64, 50, 22), (40, 26, 88, 74), WHITE + (255,))
    canvas.fill(lambda x, y: clip(x, y) and circle(64, 128, 44)(x, y), (18, 82, 110, 128),
                WHITE + (255,))
    canvas.save(name)


def backdrop(width, height, name, mark):
    canvas = Canvas(width, height)
    canvas.gradient(BLUE, TEAL)
    for cx, cy, r in ((0.15, 0.2, 0.22), (0.85, 0.75, 0.3), (0.6, 0.1, 0.12)):
        canvas.fill(circle(cx * width, cy * height, r * height),
                    (cx * width - r * height, cy * height - r * height,
                     cx * width + r * height, cy * height + r * height), WHITE + (18,), samples=1)
    if mark:
        size = height * 0.32
        draw_mark(canvas, (width - size) / 2, (height - size) / 2, size, background=False)
    canvas.save(name)


def badge_new(name):
    size = 100
    canvas = Canvas(size, size)
    canvas.fill(circle(50, 50, 48), (0, 0, size, size), RED + (255,))
    canvas.fill(segment(50, 74, 50, 30, 7), (38, 20, 62, 82), WHITE + (255,))
    canvas.fill(segment(50, 28, 32, 46, 7), (22, 18, 60, 56), WHITE + (255,))
    canvas.fill(segment(50, 28, 68, 46, 7), (40, 18, 78, 56), WHITE + (255,))
    canvas.save(name)


def member_icon(name):
    size = 48
    canvas = Canvas(size, size)
    canvas.fill(rounded_rect(2, 8, 46, 40, 6), (0, 6, 48, 42), ORANGE + (255,))
    star = [(24 + (10 if k % 2 == 0 else 4.2) * math.sin(math.pi * k / 5),
             24 - (10 if k % 2 == 0 else 4.2) * math.cos(math.pi * k / 5)) for k in range(10)]

    def inside(x, y):
        hit = False
        for (ax, ay), (bx, by) in zip(star, star[1:] + star[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    canvas.fill(inside, (12, 12, 36, 36), WHITE + (255,))
    canvas.save(name)


def keyboard_delete(name):
    """A backspace key: a tag pointing left with a cross in it, dark grey."""
    canvas = Canvas(96, 64)
    ink = (0x2C, 0x2C, 0x2C)
    outline = [segment(8, 32, 30, 10, 3), segment(8, 32, 30, 54, 3),
               segment(30, 10, 86, 10, 3), segment(30, 54, 86, 54, 3),
               segment(86, 10, 86, 54, 3)]
    for part in outline:
        canvas.fill(part, (0, 0, 96, 64), ink)
    canvas.fill(segment(44, 22, 64, 42, 3), (0, 0, 96, 64), ink)
    canvas.fill(segment(44, 42, 64, 22, 3), (0, 0, 96, 64), ink)
    canvas.save(name)


def keyboard_close(name):
    """A keyboard with a chevron under it: hides the on-screen keyboard."""
    canvas = Canvas(96, 64)
    ink = (0x2C, 0x2C, 0x2C)
    for part in [segment(14, 6, 82, 6, 3), segment(14, 40, 82, 40, 3),
                 segment(14, 6, 14, 40, 3), segment(82, 6, 82, 40, 3)]:
        canvas.fill(part, (0, 0, 96, 64), ink)
    for row, count in ((15, 6), (24, 6)):
        for i in range(count):
            x = 24 + i * 10
            canvas.fill(rounded_rect(x - 3, row - 3, x + 3, row + 3, 1.5), (0, 0, 96, 64), ink)
    canvas.fill(segment(32, 32, 64, 32, 3), (0, 0, 96, 64), ink)
    canvas.fill(segment(38, 50, 48, 58, 3), (0, 0, 96, 64), ink)
    canvas.fill(segment(58, 50, 48, 58, 3), (0, 0, 96, 64), ink)
    canvas.save(name)


def default_product(name):
    """A product without a picture: a grey parcel with its tape, on a light tile."""
    size = 220
    canvas = Canvas(size, size)
    canvas.fill(rounded_rect(0, 0, size, size, 18), (0, 0, size, size), (0xEE, 0xEF, 0xF3, 255))
    grey = (0xB8, 0xBC, 0xC8, 255)
    canvas.fill(lambda x, y: abs(x - 110) + abs(y - 66) * 2 <= 70, (40, 30, 180, 102), (0xCF, 0xD2, 0xDB, 255))
    canvas.fill(rounded_rect(44, 84, 176, 182, 8), (40, 80, 180, 186), grey)
    canvas.fill(rounded_rect(98, 84, 122, 182, 2), (96, 82, 124, 184), (0xDD, 0xE0, 0xE7, 255))
    canvas.save(name)


def coupon_background(name):
    """A coupon: a pale ticket with a notch on each side and a dashed tear line."""
    width, height = 560, 120
    canvas = Canvas(width, height)
    paper = (0xFF, 0xF7, 0xEC, 255)
    edge = ORANGE + (255,)
    canvas.fill(rounded_rect(0, 0, width, height, 14), (0, 0, width, height), edge)
    canvas.fill(rounded_rect(2, 2, width - 2, height - 2, 12), (0, 0, width, height), paper)
    for cx in (0, width):
        canvas.fill(circle(cx, height / 2, 14), (cx - 15, height / 2 - 15, cx + 15, height / 2 + 15), edge)
        canvas.fill(circle(cx, height / 2, 12), (cx - 13, height / 2 - 13, cx + 13, height / 2 + 13), (0, 0, 0, 0))
    tear = width - 96
    for y in range(10, height - 10, 12):
        canvas.fill(segment(tear, y, tear, y + 5, 1.2), (tear - 2, y - 2, tear + 2, y + 7), edge)
    canvas.save(name)


def check_mark(name, chosen):
    """The coupon cell's check: a filled circle with a tick, or an empty ring."""
    size = 48
    canvas = Canvas(size, size)
    if chosen:
        canvas.fill(circle(24, 24, 22), (0, 0, size, size), BLUE + (255,))
        canvas.fill(segment(14, 25, 21, 32, 3), (8, 18, 28, 38), WHITE + (255,))
        canvas.fill(segment(21, 32, 34, 17, 3), (16, 12, 40, 38), WHITE + (255,))
    else:
        canvas.fill(ring(24, 24, 22, 19), (0, 0, size, size), (0x9E, 0xA3, 0xAE, 255))
    canvas.save(name)


def dish(name, broth, topping, greens):
    """A bowl of the settings demo seen from above: plate, bowl, broth, toppings."""
    size = 200
    canvas = Canvas(size, size)
    canvas.fill(circle(100, 100, 96), (0, 0, size, size), (0xEE, 0xEF, 0xF3, 255))
    canvas.fill(circle(100, 100, 80), (16, 16, 184, 184), WHITE + (255,))
    canvas.fill(circle(100, 100, 66), (30, 30, 170, 170), broth + (255,))
    for i in range(5):
        angle = i * 2 * math.pi / 5
        cx, cy = 100 + 34 * math.cos(angle), 100 + 34 * math.sin(angle)
        canvas.fill(circle(cx, cy, 14), (cx - 15, cy - 15, cx + 15, cy + 15), topping + (255,))
    for i in range(7):
        angle = i * 2 * math.pi / 7 + 0.4
        x0, y0 = 100 + 12 * math.cos(angle), 100 + 12 * math.sin(angle)
        x1, y1 = 100 + 54 * math.cos(angle + 0.5), 100 + 54 * math.sin(angle + 0.5)
        canvas.fill(segment(x0, y0, x1, y1, 2.5), (34, 34, 166, 166), greens + (255,))
    canvas.fill(circle(100, 100, 12), (86, 86, 114, 114), ORANGE + (255,))
    canvas.save(name)


DISHES = [
    ("images/Qiv/food.png", (0xE0, 0x5A, 0x2B), (0xF6, 0xD6, 0x9A), (0x4C, 0xAF, 0x50)),
    ("images/Qiv/food_2.png", (0xF3, 0xE5, 0xC0), (0x8D, 0x6E, 0x63), (0x2E, 0x7D, 0x32)),
    ("images/Qiv/food_3.png", (0xC6, 0x28, 0x28), (0xFF, 0xF1, 0x76), (0x66, 0xBB, 0x6A)),
    ("images/Qiv/food_4.png", (0x8D, 0x6E, 0x63), (0xFF, 0xCC, 0x80), (0x9C, 0xCC, 0x65)),
    ("images/Qiv/food_5.png", (0xFF, 0xB7, 0x4D), (0xEF, 0x53, 0x50), (0x43, 0xA0, 0x47)),
]


def warning_sound(name):
    """Three short falling beeps, mono, 22.05 kHz, encoded to MP3."""
    rate = 22050
    samples = []
    for freq in (1320, 1100, 880):
        n = int(rate * 0.12)
        for i in range(n):
            envelope = min(1.0, i / 200, (n - i) / 400)
            samples.append(int(0.55 * 32767 * envelope * math.sin(2 * math.pi * freq * i / rate)))
        samples.extend([0] * int(rate * 0.06))
    lame = ctypes.CDLL(ctypes.util.find_library("mp3lame") or "libmp3lame.so.0")
    lame.lame_init.restype = ctypes.c_void_p
    flags = ctypes.c_void_p(lame.lame_init())
    lame.lame_set_in_samplerate(flags, rate)
    lame.lame_set_num_channels(flags, 1)
    lame.lame_set_mode(flags, 3)  # mono
    lame.lame_set_brate(flags, 64)
    if lame.lame_init_params(flags) < 0:
        raise RuntimeError("lame_init_params failed")
    pcm = (ctypes.c_short * len(samples))(*samples)
    out = ctypes.create_string_buffer(int(1.25 * len(samples)) + 7200)
    size = lame.lame_encode_buffer(flags, pcm, pcm, len(samples), out, len(out))
    data = out.raw[:size]
    size = lame.lame_encode_flush(flags, out, len(out))
    data += out.raw[:size]
    lame.lame_close(flags)
    with open(os.path.join(HERE, name), "wb") as sound:
        sound.write(data)


if __name__ == "__main__":
    logo(256, "images/Qiv/qiv_logo.png")
    logo(112, "images/Qiv/qiv_m.png")
    logo(96, "images/Qiv/menu.png")
    avatar("images/Qiv/avatar.png")
    badge_new("images/Qiv/new.png")
    member_icon("images/Qiv/icon_member.png")
    backdrop(1194, 834, "images/Qiv/lock_bk.png", mark=False)
    backdrop(1194, 834, "images/Qiv/customer_facing_display.png", mark=True)
    keyboard_delete("images/keyboard_del.png")
    keyboard_close("images/keyboard_close.png")
    default_product("images/default_product_img.png")
    coupon_background("images/Qiv/customer_coupon_bg.png")
    check_mark("images/Qiv/btn_check_sel.png", True)
    check_mark("images/Qiv/btn_check_unsel.png", False)
    for dish_name, broth, topping, greens in DISHES:
        dish(dish_name, broth, topping, greens)
    warning_sound("sounds/warning_sound.mp3")
