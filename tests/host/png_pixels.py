"""Pixels of the PNG pictures the scenarios write, for the check scripts."""
import struct
import zlib


def read_png(path):
    """Width, height and rows of RGB(A) bytes of an 8-bit, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and color in (2, 6), "unexpected PNG format"
            channels = 4 if color == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if kind == 1:
                cur[i] = (cur[i] + a) & 255
            elif kind == 2:
                cur[i] = (cur[i] + b) & 255
            elif kind == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(cur)
        prev = cur
    return width, height, channels, rows


def ink_count(path, threshold=160):
    """How many pixels of the picture have a channel brighter than the threshold."""
    width, _, channels, rows = read_png(path)
    return sum(max(row[x * channels:x * channels + 3]) > threshold for row in rows for x in range(width))


def ink_box(path, threshold=160, ignore=None):
    """The smallest box (x0, y0, x1, y1) holding every pixel brighter than the threshold in a
    channel, with the picture's width and height; None for the box of a picture without ink.
    Pixels inside `ignore` (x0, y0, x1, y1, ends excluded) do not count."""
    width, height, channels, rows = read_png(path)
    xs, ys = [], []
    for y, row in enumerate(rows):
        for x in range(width):
            if ignore and ignore[0] <= x < ignore[2] and ignore[1] <= y < ignore[3]:
                continue
            if max(row[x * channels:x * channels + 3]) > threshold:
                xs.append(x)
                ys.append(y)
    box = (min(xs), min(ys), max(xs), max(ys)) if xs else None
    return box, width, height
