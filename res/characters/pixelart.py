"""What the characters' drawing scripts share: shapes as tests on pixel centres, pictures built
from outlined parts, and the PNG files the manifests name (8-bit pictures, 24-bit pictures and
1-bit masks).

Only the Python standard library is used, so that the pictures can be drawn again anywhere. A
picture is a list of rows of colours; None marks the background, which is outside the shape and
is stored white.
"""
import math
import struct
import zlib

WHITE = (255, 255, 255)


# Shapes: functions of a point (x, y) that say whether it lies inside.


def ellipse(cx, cy, rx, ry, angle=0.0):
    """An ellipse, turned by `angle` degrees (positive turns clockwise on the screen)."""
    cos, sin = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * cos + dy * sin, -dx * sin + dy * cos
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0

    return inside


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def polygon(*points):
    """A polygon given by its corners, by the even-odd rule."""

    def inside(x, y):
        result = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                result = not result
        return result

    return inside


def stroke(points, width):
    """A line through `points`, `width` pixels thick, with round ends and joints."""
    half = width / 2.0

    def near(x, y, a, b):
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        length = dx * dx + dy * dy
        t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half * half

    return lambda x, y: any(near(x, y, a, b) for a, b in zip(points, points[1:] or points))


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def minus(shape, *cut):
    return lambda x, y: shape(x, y) and not any(c(x, y) for c in cut)


def clip(shape, left=-1e9, top=-1e9, right=1e9, bottom=1e9):
    return lambda x, y: left <= x < right and top <= y < bottom and shape(x, y)


def moved(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def turned(shape, pivot, angle):
    """`shape` turned by `angle` degrees about `pivot` (positive turns clockwise on the screen)."""
    cos, sin = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    px, py = pivot

    def inside(x, y):
        dx, dy = x - px, y - py
        return shape(px + dx * cos + dy * sin, py - dx * sin + dy * cos)

    return inside


def turn_point(point, pivot, angle):
    cos, sin = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    dx, dy = point[0] - pivot[0], point[1] - pivot[1]
    return (pivot[0] + dx * cos - dy * sin, pivot[1] + dx * sin + dy * cos)


# Pictures.


class Part:
    """One piece of a picture: a shape, its fill (a colour, or a function of the point that gives
    one) and the colour of the line around it (None for no line)."""

    def __init__(self, shape, fill, outline=None):
        self.shape = shape
        self.fill = fill if callable(fill) else (lambda x, y, colour=fill: colour)
        self.outline = outline


def render(width, height, parts):
    """Paints `parts` back to front. Each part's outline is the ring of pixels just outside it
    (its eight neighbours), drawn over what lies behind, so that parts stand apart."""
    pixels = [[None] * width for _ in range(height)]
    for part in parts:
        inside = [[part.shape(x + 0.5, y + 0.5) for x in range(width)] for y in range(height)]
        for y in range(height):
            for x in range(width):
                if inside[y][x]:
                    pixels[y][x] = part.fill(x + 0.5, y + 0.5)
                elif part.outline and _touches(inside, x, y):
                    pixels[y][x] = part.outline
    return pixels


def _touches(inside, x, y):
    for ny in range(max(0, y - 1), min(len(inside), y + 2)):
        row = inside[ny]
        for nx in range(max(0, x - 1), min(len(row), x + 2)):
            if row[nx]:
                return True
    return False


def crop(pixels, box):
    x, y, w, h = box
    return [row[x:x + w] for row in pixels[y:y + h]]


def shape_of(pixels):
    """The mask of a picture: inside wherever something was painted."""
    return [[colour is not None for colour in row] for row in pixels]


def merge(*masks):
    return [[any(cells) for cells in zip(*rows)] for rows in zip(*masks)]


# Files.


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, depth, colour_type, rows, palette=None):
    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
    if palette:
        png += _chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    png += _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_picture(path, pixels):
    """An 8-bit picture with a colour table of the colours it uses; the background is white."""
    pixels = [[WHITE if c is None else c for c in row] for row in pixels]
    palette = []
    for row in pixels:
        for colour in row:
            if colour not in palette:
                palette.append(colour)
    if len(palette) > 256:
        raise ValueError(f"{path}: {len(palette)} colours, more than an 8-bit picture holds")
    index = {colour: i for i, colour in enumerate(palette)}
    rows = [bytes(index[c] for c in row) for row in pixels]
    write_png(path, len(pixels[0]), len(pixels), 8, 3, rows, palette)


def write_true_colour(path, pixels):
    """A 24-bit picture; the background is white."""
    rows = [b"".join(bytes(WHITE if c is None else c) for c in row) for row in pixels]
    write_png(path, len(pixels[0]), len(pixels), 8, 2, rows)


def write_mask(path, inside):
    """A 1-bit mask: black inside the shape, white outside."""
    rows = []
    for row in inside:
        bits = bytearray((len(row) + 7) // 8)
        for x, is_inside in enumerate(row):
            if not is_inside:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(bits))
    write_png(path, len(inside[0]), len(inside), 1, 0, rows)
