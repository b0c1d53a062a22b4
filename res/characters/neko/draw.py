#!/usr/bin/env python3
"""Draws こむぎ, a wheat-coloured tabby cat that lies along the window's top edge, facing left.

Writes its full-frame poses (lying awake, meowing, two breaths of a nap, sitting beside a speech
bubble for the clock), the overlays of the lying pose (eyes half shut and shut, two swishes of
the tail), a dream bubble in true colour over the nap, and one mask per look:

    res/characters/neko/draw.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from pixelart import (Part, circle, clip, crop, ellipse, merge, polygon, render, shape_of,  # noqa: E402
                      stroke, turned, union, write_mask, write_picture, write_true_colour)

WIDTH, HEIGHT = 128, 96
OUTLINE = (88, 58, 42)
FUR = (242, 200, 128)
STRIPE = (214, 146, 78)
CREAM = (255, 248, 236)
PINK = (240, 150, 160)
BLUSH = (250, 196, 186)
IRIS = (92, 160, 84)
PUPIL = (34, 30, 30)
SHINE = (255, 255, 255)
MOUTH = (190, 80, 90)
BUBBLE = (255, 255, 255)
ZED = (120, 120, 170)

# The overlays of the lying pose: both eyes, and the tail in every swish.
EYES_BOX = (18, 58, 30, 14)
TAIL_BOX = (96, 48, 32, 48)
# The dream bubble drawn over the nap, in true colour.
DREAM_BOX = (0, 0, 80, 60)
BOTTOM = 95.0  # below this, only the outline: on the frame's last row, which rests on the edge


def fur_fill(x, y):
    """Tabby fur: soft bands across the back, plain lower down."""
    return STRIPE if y < 74.0 and (x + 0.35 * y) % 12.0 < 3.5 else FUR


def head_fill(cx, cy):
    """A head's fur with three short stripes on the forehead."""

    def fill(x, y):
        if cy - 16.0 < y < cy - 9.0 and any(abs(x - (cx + dx)) < 1.2 for dx in (-4.0, 0.0, 4.0)):
            return STRIPE
        return FUR

    return fill


def tail_points(swish):
    """The tail from the rump, along the edge, then up; `swish` 0 to 2 turns its tip."""
    angle = math.radians((-28.0, -12.0, 4.0)[swish])
    base = [(102.0, 88.0), (114.0, 90.0), (121.0, 84.0)]
    mid = (121.0 + 7.0 * math.sin(angle * 0.5), 84.0 - 12.0 * math.cos(angle * 0.5))
    tip = (mid[0] + 10.0 * math.sin(angle), mid[1] - 10.0 * math.cos(angle))
    return base + [mid, tip]


def tail_part(points):
    tip = points[-1]
    tip_fill = lambda x, y: STRIPE if math.hypot(x - tip[0], y - tip[1]) < 5.0 else FUR  # noqa: E731
    return [Part(stroke(points, 7.0), tip_fill, OUTLINE)]


def eye_parts(centres, eyes):
    parts = []
    for cx, cy in centres:
        if eyes == "open":
            parts += [Part(ellipse(cx, cy, 3.4, 4.2), IRIS, OUTLINE), Part(ellipse(cx, cy, 1.1, 3.2), PUPIL),
                      Part(circle(cx - 1.2, cy - 1.8, 0.9), SHINE)]
        elif eyes == "half":
            parts += [Part(clip(ellipse(cx, cy, 3.4, 4.2), top=cy - 0.5), IRIS, OUTLINE),
                      Part(clip(ellipse(cx, cy, 1.1, 3.2), top=cy - 0.5), PUPIL)]
        elif eyes == "happy":
            arc = [(cx - 3.5, cy + 1.0), (cx, cy - 2.0), (cx + 3.5, cy + 1.0)]
            parts.append(Part(stroke(arc, 1.4), OUTLINE))
        else:  # shut: a curve that sags, the lids closed
            sag = [(cx - 3.5, cy - 0.5), (cx, cy + 1.5), (cx + 3.5, cy - 0.5)]
            parts.append(Part(stroke(sag, 1.4), OUTLINE))
    return parts


def mouth_shape(x, y):
    """A cat's mouth under the nose at (x, y): a short line down, then two small curves."""
    curves = [(x - 4.0, y + 1.5), (x - 2.0, y + 3.0), (x, y + 1.5), (x + 2.0, y + 3.0), (x + 4.0, y + 1.5)]
    return union(stroke([(x, y), (x, y + 1.5)], 1.0), stroke(curves, 1.0))


def face_parts(cx, cy, eyes, mouth="shut"):
    """The face of a head centred at (cx, cy) that looks left: a cream muzzle, a pink nose,
    whiskers, cheeks and two eyes."""
    parts = [Part(ellipse(cx - 2.0, cy + 8.0, 8.0, 5.5), CREAM),
             Part(ellipse(cx - 14.0, cy + 6.0, 3.0, 1.8), BLUSH),
             Part(ellipse(cx + 12.0, cy + 6.0, 3.0, 1.8), BLUSH),
             Part(polygon((cx - 5.0, cy + 4.0), (cx + 1.0, cy + 4.0), (cx - 2.0, cy + 7.0)), PINK)]
    if mouth == "open":
        parts.append(Part(ellipse(cx - 2.0, cy + 10.5, 3.0, 3.0), MOUTH, OUTLINE))
    else:
        parts.append(Part(mouth_shape(cx - 2.0, cy + 7.0), OUTLINE))
    for dy in (-1.0, 2.0):
        whisker = [(cx - 10.0, cy + 7.0 + dy * 0.5), (cx - 22.0, cy + 6.0 + dy * 2.0)]
        parts.append(Part(stroke(whisker, 0.9), OUTLINE))
    return parts + eye_parts([(cx - 9.0, cy - 1.0), (cx + 7.0, cy - 1.0)], eyes)


def ears(cx, cy, droop=0.0):
    left = polygon((cx - 16.0, cy - 6.0), (cx - 14.0 - droop, cy - 26.0 + droop), (cx - 2.0, cy - 14.0))
    right = polygon((cx + 4.0, cy - 15.0), (cx + 16.0 + droop, cy - 24.0 + droop), (cx + 16.0, cy - 4.0))
    inner_left = polygon((cx - 13.5, cy - 9.0), (cx - 13.0 - droop, cy - 21.0 + droop), (cx - 5.0, cy - 14.0))
    inner_right = polygon((cx + 6.0, cy - 14.0), (cx + 14.0 + droop, cy - 20.0 + droop),
                          (cx + 13.5, cy - 7.0))
    return [Part(left, FUR, OUTLINE), Part(right, FUR, OUTLINE),
            Part(inner_left, PINK), Part(inner_right, PINK)]


def lying(eyes="open", swish=0, head=(34.0, 66.0), tilt=0.0, mouth="shut", breath=0.0, asleep=False):
    """The cat lying along the edge. `head` moves the head, `tilt` turns it (nose up when
    positive), `breath` raises the back."""
    cx, cy = head
    body = clip(ellipse(76.0, 81.0 - breath, 34.0, 20.0 + breath), bottom=BOTTOM)  # flat on the edge
    head_parts = ears(cx, cy, droop=3.0 if asleep else 0.0)
    head_parts.append(Part(ellipse(cx, cy, 18.0, 16.0), head_fill(cx, cy), OUTLINE))
    head_parts += face_parts(cx, cy, eyes, mouth)
    if tilt:
        for part in head_parts:
            part.shape = turned(part.shape, (cx + 4.0, cy + 12.0), -tilt)
            part.fill = turned_fill(part.fill, (cx + 4.0, cy + 12.0), -tilt)
    paws = [Part(clip(ellipse(28.0, 90.6, 9.0, 4.2), bottom=BOTTOM), CREAM, OUTLINE),
            Part(clip(ellipse(44.0, 91.0, 9.0, 3.8), bottom=BOTTOM), CREAM, OUTLINE)]
    parts = tail_part(tail_points(swish))
    parts += [Part(body, fur_fill, OUTLINE),
              Part(clip(ellipse(98.0, 81.0, 13.0, 11.0), bottom=BOTTOM), fur_fill, OUTLINE),
              Part(ellipse(48.0, 82.0, 9.0, 8.0), CREAM)]
    # Awake, the paws lie in front of the head; asleep, the head rests on them.
    parts += head_parts + paws if not asleep else paws + head_parts
    return parts


def turned_fill(fill, pivot, angle):
    cos, sin = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def turned_colour(x, y):
        dx, dy = x - pivot[0], y - pivot[1]
        return fill(pivot[0] + dx * cos + dy * sin, pivot[1] - dx * sin + dy * cos)

    return turned_colour


def zeds():
    letters = []
    for x, y, s in ((56.0, 48.0, 4.0), (63.0, 38.0, 6.0)):
        letters.append(Part(stroke([(x, y), (x + s, y), (x, y + s), (x + s, y + s)], 1.5), ZED))
    return letters


def bubble_shape(left, top, right, bottom, r):
    return union(clip(lambda x, y: True, left + r, top, right - r, bottom),
                 clip(lambda x, y: True, left, top + r, right, bottom - r),
                 circle(left + r, top + r, r), circle(right - r, top + r, r),
                 circle(left + r, bottom - r, r), circle(right - r, bottom - r, r))


def sitting():
    """Sitting up at the right, facing us, beside the speech bubble the clock writes into."""
    cx, cy = 100.0, 38.0
    parts = [Part(stroke([(86.0, 91.0), (74.0, 91.0), (66.0, 86.0), (64.0, 79.0)], 7.0), fur_fill, OUTLINE),
             Part(clip(ellipse(100.0, 72.0, 19.0, 23.0), bottom=BOTTOM), fur_fill, OUTLINE),
             Part(ellipse(100.0, 70.0, 10.0, 13.0), CREAM),
             Part(clip(stroke([(93.0, 78.0), (93.0, 91.0)], 8.0), bottom=BOTTOM), CREAM, OUTLINE),
             Part(clip(stroke([(107.0, 78.0), (107.0, 91.0)], 8.0), bottom=BOTTOM), CREAM, OUTLINE)]
    parts += [Part(polygon((84.0, 34.0), (86.0, 14.0), (98.0, 26.0)), FUR, OUTLINE),
              Part(polygon((102.0, 26.0), (114.0, 14.0), (116.0, 34.0)), FUR, OUTLINE),
              Part(polygon((87.0, 29.0), (88.0, 19.0), (95.0, 26.0)), PINK),
              Part(polygon((105.0, 26.0), (112.0, 19.0), (113.0, 29.0)), PINK),
              Part(ellipse(cx, cy, 18.0, 15.0), head_fill(cx, cy + 2.0), OUTLINE),
              Part(ellipse(cx, cy + 7.0, 7.5, 5.0), CREAM),
              Part(ellipse(cx - 11.0, cy + 5.0, 3.0, 1.8), BLUSH),
              Part(ellipse(cx + 11.0, cy + 5.0, 3.0, 1.8), BLUSH),
              Part(polygon((cx - 2.5, cy + 3.5), (cx + 2.5, cy + 3.5), (cx, cy + 6.0)), PINK),
              Part(mouth_shape(cx, cy + 6.0), OUTLINE)]
    parts += eye_parts([(cx - 7.0, cy - 1.0), (cx + 7.0, cy - 1.0)], "open")
    # The bubble: plain white inside, where the text lands on white of its own.
    pointer = polygon((70.0, 26.0), (84.0, 34.0), (70.0, 38.0))
    parts += [Part(union(bubble_shape(3.0, 6.0, 74.0, 48.0, 9.0), pointer), BUBBLE, OUTLINE)]
    return parts


def dream_colour(x, y):
    """The inside of the dream: a night sky from deep blue to violet, a few stars, a moon and
    a silver fish."""
    t = max(0.0, min(1.0, (y - 4.0) / 38.0))
    sky = (int(34 + 60 * t), int(40 + 22 * t), int(110 + 50 * t))
    if ellipse(46.0, 24.0, 11.0, 6.5)(x, y):  # the fish's body, lighter towards its back
        light = max(0.0, min(1.0, (y - 17.5) / 13.0))
        return (int(230 - 70 * light), int(236 - 60 * light), int(250 - 30 * light))
    if polygon((56.0, 24.0), (64.0, 18.0), (64.0, 30.0))(x, y):
        return (170, 184, 226)
    if circle(18.0, 16.0, 6.0)(x, y) and not circle(21.0, 14.0, 5.5)(x, y):
        return (255, 236, 150)
    if (int(x) * 37 + int(y) * 91) % 97 == 0:
        return (255, 255, 220)
    return sky


def dream_parts():
    cloud = union(ellipse(40.0, 24.0, 32.0, 19.0), circle(14.0, 30.0, 10.0), circle(66.0, 30.0, 10.0))
    parts = [Part(cloud, dream_colour, (96, 90, 130))]
    parts += [Part(circle(60.0, 48.5, 4.2), BUBBLE, (96, 90, 130)),
              Part(circle(67.5, 55.5, 2.8), BUBBLE, (96, 90, 130))]
    parts.append(Part(circle(42.5, 22.0, 1.2), PUPIL))  # the fish's eye
    return parts


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = lambda name: os.path.join(here, name)
    draw = lambda parts: render(WIDTH, HEIGHT, parts)

    lie = [draw(lying(swish=s)) for s in range(3)]
    write_picture(out("lie.png"), lie[0])
    write_picture(out("eyes-half.png"), crop(draw(lying(eyes="half")), EYES_BOX))
    write_picture(out("eyes-shut.png"), crop(draw(lying(eyes="shut")), EYES_BOX))
    for s in (1, 2):
        write_picture(out(f"tail-{s}.png"), crop(lie[s], TAIL_BOX))
    for s in range(3):
        write_mask(out(f"mask-lie-{s}.png"), shape_of(lie[s]))

    meow = draw(lying(eyes="happy", head=(34.0, 60.0), tilt=14.0, mouth="open"))
    nap = [draw(lying(eyes="shut", head=(34.0, 72.0), asleep=True, breath=b) + (zeds() if b else []))
           for b in (0.0, 1.5)]
    dream = draw(lying(eyes="shut", head=(34.0, 72.0), asleep=True) + dream_parts())
    sit = draw(sitting())
    for name, pixels in (("meow", meow), ("nap-in", nap[0]), ("nap-out", nap[1]), ("sit", sit)):
        write_picture(out(name + ".png"), pixels)
        write_mask(out("mask-" + name + ".png"), shape_of(pixels))
    write_true_colour(out("dream.png"), crop(dream, DREAM_BOX))
    write_mask(out("mask-dream.png"), merge(shape_of(nap[0]), shape_of(dream)))


if __name__ == "__main__":
    main()
