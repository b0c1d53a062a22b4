#!/usr/bin/env python3
"""Draws チュン, a round little sparrow that perches on the window's top edge, facing left.

Writes its full-frame poses (resting, pecking, hopping, two wing beats, singing, fluffed up
asleep), the two eye overlays of the resting pose and one mask per pose:

    res/characters/suzume/draw.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from pixelart import (Part, circle, crop, ellipse, moved, polygon, render, shape_of, stroke,  # noqa: E402
                      turn_point, turned, union, write_mask, write_picture)

WIDTH, HEIGHT = 72, 72
OUTLINE = (70, 46, 34)
CAP = (156, 82, 42)
BACK = (178, 126, 78)
STREAK = (98, 62, 38)
BAR = (250, 244, 228)
CHEEK = (252, 250, 242)
BLACK = (38, 30, 28)
BELLY = (232, 220, 200)
BELLY_SHADE = (208, 192, 170)
BEAK = (64, 56, 56)
BEAK_INSIDE = (226, 112, 104)
LEG = (200, 146, 116)
LEG_LINE = (128, 84, 64)
EYE_SHINE = (255, 255, 255)
NOTE = (96, 120, 200)

# Where the eye overlays go on the resting pose: the eye and a little cheek and cap around it.
EYES_BOX = (24, 22, 10, 10)
EYE = (28.5, 27.0)
HIP = (41.0, 58.0)
NECK = (36.0, 40.0)


class Pose:
    def __init__(self, lift=0, lean=0, head=0, drop=0, wings="fold", legs="stand", eyes="open",
                 beak="shut", puff=False, notes=False):
        self.lift, self.lean, self.head, self.drop = lift, lean, head, drop
        self.wings, self.legs, self.eyes, self.beak = wings, legs, eyes, beak
        self.puff, self.notes = puff, notes


def place(shape, pose, head_part=False):
    """Puts a part of the resting bird where the pose has it: the head turned about the neck,
    the whole body leant about the hip, then lifted."""
    if head_part:
        shape = moved(turned(shape, NECK, pose.head), 0, pose.drop)
    if pose.lean:
        shape = turned(shape, HIP, pose.lean)
    return moved(shape, 0, -pose.lift)


def head_fill(x, y):
    """The head's colours in resting-pose coordinates: a chestnut cap over a white cheek with
    its black spot, and a black bib under the beak."""
    if ellipse(42.5, 35.0, 3.4, 1.6, -25)(x, y) or ellipse(25.0, 39.5, 5.0, 3.5)(x, y):
        return BLACK
    return CAP if y < 21.5 + 0.35 * (x - 35.0) else CHEEK


def wing_fill(x, y):
    u = (x - 47.0) * 0.94 + (y - 44.0) * 0.34
    if -7.0 < u < -4.5:
        return BAR
    return STREAK if int(u + 40.0) % 5 < 2 and u > -4.5 else BACK


def wing_shape(kind):
    if kind == "up":
        return ellipse(53.0, 27.0, 15.0, 7.0, -58)
    if kind == "down":
        return ellipse(50.0, 50.0, 15.0, 6.5, 55)
    if kind == "lift":
        return ellipse(47.0, 41.0, 14.0, 8.5, -10)
    return ellipse(47.0, 44.0, 14.0, 8.5, 20)


def eye_parts(pose):
    cx, cy = EYE
    unmoved = lambda shape: place(shape, pose, head_part=True)
    if pose.eyes == "open":
        return [Part(unmoved(circle(cx, cy, 2.8)), BLACK),
                Part(unmoved(circle(cx - 0.9, cy - 1.0, 0.9)), EYE_SHINE)]
    if pose.eyes == "half":
        return [Part(unmoved(lambda x, y: y >= cy - 0.2 and circle(cx, cy, 2.8)(x, y)), BLACK)]
    if pose.eyes == "happy":
        arc = [(cx - 2.5, cy + 0.8), (cx, cy - 1.2), (cx + 2.5, cy + 0.8)]
        return [Part(unmoved(stroke(arc, 1.2)), BLACK)]
    return [Part(unmoved(stroke([(cx - 2.5, cy + 0.3), (cx, cy + 1.3), (cx + 2.5, cy + 0.3)], 1.2)), BLACK)]


def beak_parts(pose):
    unmoved = lambda shape: place(shape, pose, head_part=True)
    if pose.beak == "open":
        upper = polygon((25.5, 24.5), (25.5, 29.0), (15.0, 25.0))
        lower = polygon((25.5, 29.0), (25.5, 32.5), (17.0, 33.5))
        inside = polygon((25.5, 27.0), (25.5, 31.5), (17.5, 31.0))
        return [Part(unmoved(inside), BEAK_INSIDE, OUTLINE), Part(unmoved(upper), BEAK, OUTLINE),
                Part(unmoved(lower), BEAK, OUTLINE)]
    return [Part(unmoved(polygon((25.5, 24.5), (25.5, 31.5), (16.0, 28.5))), BEAK, OUTLINE)]


def leg_parts(pose):
    if pose.legs == "tuck":
        feet = [stroke([(38, 58), (36, 63)], 2.0), stroke([(45, 58), (44, 63)], 2.0)]
        return [Part(moved(f, 0, -pose.lift), LEG, LEG_LINE) for f in feet]
    if pose.legs == "hidden":
        toes = stroke([(31, 69.5), (51, 69.5)], 2.0)
        return [Part(toes, LEG, LEG_LINE)]
    legs = [stroke([(38, 58), (37, 68)], 2.0), stroke([(45, 58), (46, 68)], 2.0),
            stroke([(31, 69.5), (41, 69.5)], 2.0), stroke([(42, 69.5), (51, 69.5)], 2.0)]
    return [Part(moved(leg, 0, -pose.lift), LEG, LEG_LINE) for leg in legs]


def notes_parts():
    parts = []
    for x, y in ((6.0, 18.0), (14.0, 12.0)):
        note = union(ellipse(x, y, 2.4, 1.8, -20), stroke([(x + 2.0, y), (x + 2.0, y - 8.0)], 1.2),
                     stroke([(x + 2.0, y - 8.0), (x + 4.5, y - 5.5)], 1.2))
        parts.append(Part(note, NOTE))
    return parts


def bird(pose):
    body_shape = ellipse(41.0, 47.0, 21.0, 17.0) if pose.puff else ellipse(41.0, 46.0, 19.0, 15.0)

    def body_fill(x, y):
        return BELLY_SHADE if y > 55.0 else BELLY

    parts = leg_parts(pose)
    parts += [
        Part(place(polygon((54, 45), (58, 39), (70, 51), (66, 56)), pose), BACK, OUTLINE),  # tail
        Part(place(body_shape, pose), body_fill, OUTLINE),
        Part(place(wing_shape(pose.wings), pose), wing_fill, OUTLINE),
        Part(place(circle(35.0, 28.0, 13.0), pose, head_part=True),
             lambda x, y: head_fill(*unplace((x, y), pose)), OUTLINE),
    ]
    parts += beak_parts(pose) + eye_parts(pose)
    if pose.notes:
        parts += notes_parts()
    return render(WIDTH, HEIGHT, parts)


def unplace(point, pose):
    """The resting-pose point that the pose puts at `point`, so the head keeps its colours."""
    x, y = point[0], point[1] + pose.lift
    if pose.lean:
        x, y = turn_point((x, y), HIP, -pose.lean)
    return turn_point((x, y - pose.drop), NECK, -pose.head)


POSES = {
    "rest": Pose(),
    "peck": Pose(lean=-28, head=-22),
    "hop": Pose(lift=7, wings="lift", legs="tuck", eyes="happy"),
    "flap-up": Pose(lift=9, lean=-8, wings="up", legs="tuck"),
    "flap-down": Pose(lift=10, lean=-8, wings="down", legs="tuck"),
    "sing": Pose(head=24, beak="open", eyes="happy", notes=True),
    "puff": Pose(puff=True, drop=3, legs="hidden", eyes="shut"),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = lambda name: os.path.join(here, name)
    pictures = {name: bird(pose) for name, pose in POSES.items()}
    for name, pixels in pictures.items():
        write_picture(out(name + ".png"), pixels)
        write_mask(out("mask-" + name + ".png"), shape_of(pixels))
    write_picture(out("eyes-half.png"), crop(bird(Pose(eyes="half")), EYES_BOX))
    write_picture(out("eyes-shut.png"), crop(bird(Pose(eyes="shut")), EYES_BOX))


if __name__ == "__main__":
    main()
