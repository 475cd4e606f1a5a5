#!/usr/bin/env python3
"""An independent reader and writer of the native layered format, for the tests.

read FILE   walks every tag table of the file (checking each CRC), indexes the tile blocks and
            decodes every channel of every pixel plane; prints one line per table, tile record
            and channel ("channel <plane tag> <code> <width> <height> <type> <sha256 of the
            elements, little-endian, row by row>").
write DIR   writes the malformed files of the reader tests into DIR, one per case, and prints
            "<name> <expected text>" per file.
"""
import hashlib
import os
import struct
import sys
import zlib

SIGNATURE = b"Nuvra\r\n\0"
FLAT, THUMB, META, SECTION, VALUE = 0x800001, 0x800013, 0x80000F, 0x800005, 4
TILES, TILES_OLD, CHANNEL, CHANNEL_OLD = 30, 13, 25, 2
SIZES = {-1: 1, -2: 2, -3: 4, -4: 8}


class Bad(Exception):
    pass


def read_table(data, start, end):
    """Entries (tag, offset, length) of the table that ends at `end`."""
    (size,) = struct.unpack_from("<I", data, end - 4)
    first = end - 4 - size
    if first < start or size < 4:
        raise Bad("table size")
    entries_end = end - 8
    pos, offset, entries = first, 0, []
    while pos < entries_end:
        (word,) = struct.unpack_from("<I", data, pos)
        if word & 0x80000000:
            (length,) = struct.unpack_from("<Q", data, pos + 4)
            pos += 12
        else:
            (length,) = struct.unpack_from("<I", data, pos + 4)
            pos += 8
        entries.append((word & 0xFFFFFF, offset, length))
        offset += length
    (crc,) = struct.unpack_from("<I", data, entries_end)
    want = zlib.crc32(data[first:entries_end]) if entries else 0
    if crc != want:
        raise Bad("crc")
    print("table %d %d" % (end - start, len(entries)))
    return entries


def varint(data, pos):
    value, shift = 0, 0
    while True:
        b = data[pos]
        pos += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return value, pos


def decode_tile(data, pos, code, size):
    (n,) = struct.unpack_from("<H", data, pos)
    body = data[pos + 2:pos + 2 + n]
    if n == size:
        return body * 4096
    if code == 0:
        raw = body
    elif code == 1:
        raw = zlib.decompress(body)
    elif code == 2:
        raw = zlib.decompress(body)
        # A whole tile starts with the predictor byte; 0 (no delta) is what the writer stores.
        predictor, raw = raw[0], bytearray(raw[1:])
        if predictor not in (0,):
            raise Bad("predictor %d" % predictor)
    else:
        # Lossy tiles have no exact reference: their stored bytes stand for them.
        return hashlib.sha256(body).digest() * (4096 * size // 32)
    if len(raw) != 4096 * size:
        raise Bad("tile length")
    return bytes(raw)


def channel_bytes(data, start, end, tiles):
    width, height, ctype, marker = struct.unpack_from("<IIbB", data, start)
    size = SIZES[ctype]
    across, down = (width + 63) // 64, (height + 63) // 64
    rows = [bytearray(width * size) for _ in range(height)]
    if marker == 0x4D:
        value = data[start + 10:start + 10 + size]
        rows = [value * width for _ in range(height)]
    else:
        pos = start + 10
        for t in range(across * down):
            number, pos = varint(data, pos)
            tpos, code = tiles[number]
            tile = decode_tile(data, tpos, code, size)
            tx, ty = t % across, t // across
            for y in range(64):
                yy = ty * 64 + y
                if yy >= height:
                    break
                x0 = tx * 64
                w = min(64, width - x0)
                rows[yy][x0 * size:(x0 + w) * size] = tile[y * 64 * size:(y * 64 + w) * size]
    digest = hashlib.sha256(b"".join(bytes(r) for r in rows)).hexdigest()
    return width, height, ctype, digest


def walk_meta(data, start, end):
    # Children count from the byte after the block's name.
    base = data.index(b"\0", start) + 1
    for tag, offset, length in read_table(data, start, end):
        if tag == SECTION and length:
            walk_meta(data, base + offset, base + offset + length)


SNAPSHOT, SELECTION, SNAPSHOT_META, LAYER_PLANE, MASK = 0x80000D, 0x80000E, 0x800004, 0x800002, 26
LAYERS = range(0x800006, 0x80000D)


def children_base(data, start, end, entries):
    """Where the children of a block begin: its entries end where its table starts."""
    (size,) = struct.unpack_from("<I", data, end - 4)
    return end - 4 - size - sum(length for _, _, length in entries)


def walk_plane(data, start, end, tiles, label):
    (mask,) = struct.unpack_from("<I", data, start)
    entries = read_table(data, start, end)
    codes = [c for c in range(25) if mask & (1 << c)]
    for code, (etag, eoff, elen) in zip(codes, entries):
        w, h, t, digest = channel_bytes(data, start + 4 + eoff, start + 4 + eoff + elen, tiles)
        print("channel %s %d %d %d %d %s" % (label, code, w, h, t, digest))


def walk_block(data, start, end, tiles, depth):
    """A layer, selection or snapshot block: its table, then every child block it holds."""
    if depth > 64:
        raise Bad("nesting")
    entries = read_table(data, start, end)
    base = children_base(data, start, end, entries)
    if base < start:
        raise Bad("children before the block")
    for tag, offset, length in entries:
        cstart, cend = base + offset, base + offset + length
        if not length:
            continue
        if tag == LAYER_PLANE:
            walk_plane(data, cstart, cend, tiles, "layer")
        elif tag in (MASK, CHANNEL):
            w, h, t, digest = channel_bytes(data, cstart, cend, tiles)
            print("channel %s 0 %d %d %d %s" % ("mask" if tag == MASK else "selection", w, h, t, digest))
        elif tag == SNAPSHOT_META:
            walk_meta(data, cstart, cend)
        elif tag in LAYERS or tag == SELECTION:
            print("block %x" % tag)
            walk_block(data, cstart, cend, tiles, depth + 1)


def read(path):
    data = open(path, "rb").read()
    if data[:8] != SIGNATURE:
        raise Bad("signature")
    top = read_table(data, 8, len(data))
    base = 10
    tiles = []
    for tag, offset, length in top:
        if tag in (TILES, TILES_OLD) and length:
            pos, end = base + offset, base + offset + length
            code = 2
            if tag == TILES:
                code, pos = data[pos], pos + 1
            while pos < end:
                tiles.append((pos, code))
                (n,) = struct.unpack_from("<H", data, pos)
                pos += 2 + n
    print("tilerecords %d" % len(tiles))
    for tag, offset, length in top:
        start, end = base + offset, base + offset + length
        if tag in (FLAT, THUMB):
            (mask,) = struct.unpack_from("<I", data, start)
            entries = read_table(data, start, end)
            codes = [c for c in range(25) if mask & (1 << c)]
            for code, (etag, eoff, elen) in zip(codes, entries):
                w, h, t, digest = channel_bytes(data, start + 4 + eoff, start + 4 + eoff + elen, tiles)
                print("channel %x %d %d %d %d %s" % (tag, code, w, h, t, digest))
        elif tag == META:
            walk_meta(data, start, end)
        elif tag == SNAPSHOT:
            print("snapshot")
            walk_block(data, start, end, tiles, 0)


# ---- writer of malformed files ------------------------------------------------------------------

def table(entries):
    body = b""
    for tag, length in entries:
        if length >> 32:
            body += struct.pack("<IQ", tag | 0x80000000, length)
        else:
            body += struct.pack("<II", tag, length)
    crc = zlib.crc32(body) if entries else 0
    return body + struct.pack("<II", crc, len(body) + 4)


def block(children, header=b""):
    """A record: its header, the children and the table over them."""
    return header + b"".join(c for _, c in children) + table([(t, len(c)) for t, c in children])


def uniform_channel(width, height, ctype, value):
    return struct.pack("<IIbB", width, height, ctype, 0x4D) + value


def varints(numbers):
    out = b""
    for n in numbers:
        while True:
            b = n & 0x7F
            n >>= 7
            out += bytes([b | (0x80 if n else 0)])
            if not n:
                break
    return out


def tiled_channel(width, height, ctype, numbers):
    return struct.pack("<IIbB", width, height, ctype, 0) + varints(numbers)


def old_tiled_channel(width, height, ctype, numbers):
    """The older record: no marker byte, tiled unless exactly one element follows."""
    return struct.pack("<IIb", width, height, ctype) + varints(numbers)


def plane(mask, channels, tag=CHANNEL):
    return block([(tag, c) for c in channels], struct.pack("<I", mask))


def tile_block(code, records):
    return bytes([code]) + b"".join(records)


def uniform_record(value):
    return struct.pack("<H", len(value)) + value


def document(blocks):
    return SIGNATURE + struct.pack("<H", 0) + block(blocks)


def value_block(name, flags, payload, count=None):
    out = name + b"\0" + struct.pack("<H", flags)
    if count is not None:
        out += struct.pack("<H", count)
    return out + payload


def metadata(children):
    return block(children, b"/\0")


def section(name, children):
    return block(children, name + b"\0")


def write(folder):
    red = uniform_record(b"\x10")
    good_plane = plane(0x4, [tiled_channel(10, 10, -1, [0])])
    good_tiles = tile_block(2, [red])
    good = document([(FLAT, good_plane), (TILES, good_tiles)])
    cases = []

    # The top table starts right after the blocks; flip a byte of its first entry and of its CRC.
    table_at = 10 + len(good_plane) + len(good_tiles)
    flipped = bytearray(good)
    flipped[table_at + 5] ^= 0x01
    cases.append(("crc_entry", bytes(flipped), "CRC error!"))
    flipped = bytearray(good)
    flipped[len(good) - 8] ^= 0x40
    cases.append(("crc_word", bytes(flipped), "CRC error!"))
    # A size word that is no sum of entries walks the table off the view.
    wrapped = bytearray(good)
    wrapped[-4:] = struct.pack("<I", 0xFFFFFFF0)
    cases.append(("table_size", bytes(wrapped), "Read beyond of file!"))
    cases.append(("block_beyond_file", SIGNATURE + b"\0\0" + b"\0" * 16 + table([(FLAT, 1 << 40)]), "Damaged file!"))
    cases.append(("tile_code", document([(FLAT, good_plane), (TILES, tile_block(7, [red]))]), "Damaged file!"))
    cases.append(("type_zero", document([(FLAT, plane(0x4, [uniform_channel(10, 10, 0, b"")]))]), "Damaged file!"))
    cases.append(("type_opaque", document([(FLAT, plane(0x4, [uniform_channel(10, 10, 3, b"abc")]))]), "Damaged file!"))
    cases.append(("type_below", document([(FLAT, plane(0x4, [uniform_channel(10, 10, -5, b"")]))]), "Damaged file!"))
    mixed = plane(0xC, [uniform_channel(10, 10, -1, b"\1"), uniform_channel(10, 10, -2, b"\1\0")])
    cases.append(("mixed_types", document([(FLAT, mixed)]), "Damaged file!"))
    sizes = plane(0xC, [uniform_channel(10, 10, -1, b"\1"), uniform_channel(20, 10, -1, b"\1")])
    cases.append(("mixed_sizes", document([(FLAT, sizes)]), "Damaged file!"))
    cases.append(("mask_zero", document([(FLAT, plane(0, [uniform_channel(10, 10, -1, b"\1")]))]), "Damaged file!"))
    cases.append(("mask_more", document([(FLAT, plane(0x1C, [uniform_channel(1, 1, -1, b"\1")] * 2))]),
                  "Damaged file!"))
    huge = plane(0x4, [uniform_channel(0x7FFFFF00, 0x7FFFFF00, -1, b"\1")])
    cases.append(("pixel_limit", document([(FLAT, huge)]), "Damaged file!"))
    # A few bytes of uniform records may claim the image limit of the other readers, no more.
    at_limit = plane(0x4, [uniform_channel(32768, 32768, -1, b"\1")])
    cases.append(("image_limit", document([(FLAT, at_limit)]), ""))
    past = plane(0x4, [uniform_channel(32768, 32769, -1, b"\1")])
    cases.append(("beyond_image_limit", document([(FLAT, past)]), "Damaged file!"))
    square = plane(0x4, [uniform_channel(65536, 65536, -1, b"\1")])
    cases.append(("beyond_image_limit_65536", document([(FLAT, square)]), "Damaged file!"))
    thin = plane(0x4, [uniform_channel(0x7FFFFF00, 1, -1, b"\1")])
    cases.append(("tile_slot_limit", document([(FLAT, thin)]), "Damaged file!"))
    few = plane(0x4, [tiled_channel(4000, 4000, -1, [0, 0, 0])])
    cases.append(("tile_count", document([(FLAT, few), (TILES, good_tiles)]), "Read beyond of file!"))
    beyond = plane(0x4, [tiled_channel(10, 10, -1, [5])])
    cases.append(("tile_number", document([(FLAT, beyond), (TILES, good_tiles)]), "Read error!"))
    long_varint = plane(0x4, [struct.pack("<IIbB", 10, 10, -1, 0) + b"\xff" * 6])
    cases.append(("varint", document([(FLAT, long_varint), (TILES, good_tiles)]), "Damaged file!"))
    cut = tile_block(2, [struct.pack("<H", 500) + b"x" * 20])
    cases.append(("tile_cut", document([(FLAT, good_plane), (TILES, cut)]), "Read beyond of file!"))
    # Older files: tile blocks without codec byte (all zip with predictor), channels without marker.
    zipped = zlib.compress(b"\0" + bytes(range(256)) * 16)
    old_tiles = struct.pack("<H", len(zipped)) + zipped + red
    old_plane = plane(0x4, [old_tiled_channel(100, 70, -1, [0, 1, 1, 0])], CHANNEL_OLD)
    cases.append(("old_records", document([(FLAT, old_plane), (TILES_OLD, old_tiles)]), ""))
    old_beyond = plane(0x4, [old_tiled_channel(100, 70, -1, [0, 1, 2, 0])], CHANNEL_OLD)
    cases.append(("old_tile_number", document([(FLAT, old_beyond), (TILES_OLD, old_tiles)]), "Read error!"))
    old_cut = struct.pack("<H", 500) + zipped[:20]
    cases.append(("old_tile_cut", document([(FLAT, old_plane), (TILES_OLD, old_cut)]), "Read beyond of file!"))
    old_type = plane(0x4, [struct.pack("<IIb", 10, 10, 0) + b"\1"], CHANNEL_OLD)
    cases.append(("old_type_zero", document([(FLAT, old_type)]), "Damaged file!"))
    # Metadata.
    deep = section(b"s", [(VALUE, value_block(b"v", 6, b"\1\0\0\0"))])
    for _ in range(64):
        deep = section(b"s", [(SECTION, deep)])
    cases.append(("meta_depth", document([(META, metadata([(SECTION, deep)]))]), "Damaged file!"))
    shallow = section(b"s", [(VALUE, value_block(b"v", 6, b"\1\0\0\0"))])
    for _ in range(62):
        shallow = section(b"s", [(SECTION, shallow)])
    cases.append(("meta_depth_64", document([(META, metadata([(SECTION, shallow)]))]), ""))
    count = section(b"s", [(VALUE, value_block(b"v", 0x8006, b"\1\0\0", 60000))])
    cases.append(("meta_count", document([(META, metadata([(SECTION, count)]))]), "Read beyond of file!"))
    text = section(b"s", [(VALUE, value_block(b"v", 14, b"a\0b\0"))])
    cases.append(("meta_text", document([(META, metadata([(SECTION, text)]))]), "Read beyond of file!"))
    name = section(b"s", [(VALUE, b"unterminated")])
    cases.append(("meta_name", document([(META, metadata([(SECTION, name)]))]), "Read beyond of file!"))
    for label, record, expected in (("colour_space", bytes([6, 5, 14]) + b"\0" * 3, "Damaged file!"),
                                    ("colour_channel", bytes([7, 0, 12]) + b"\0" * 4, "Damaged file!"),
                                    ("colour_length", bytes([40, 2]) + b"\0" * 12, "Read beyond of file!")):
        colour = section(b"s", [(VALUE, value_block(b"c", 15, record))])
        cases.append((label, document([(META, metadata([(SECTION, colour)]))]), expected))
    channel_value = section(b"s", [(VALUE, value_block(b"c", 16, tiled_channel(10, 10, 0, [0])))])
    cases.append(("meta_channel_type", document([(META, metadata([(SECTION, channel_value)])), (TILES, good_tiles)]),
                  "Damaged file!"))
    cases.append(("good", good, ""))

    for label, data, expected in cases:
        with open(os.path.join(folder, label), "wb") as f:
            f.write(data)
        print("%s\t%s" % (label, expected))


if __name__ == "__main__":
    try:
        if sys.argv[1] == "read":
            read(sys.argv[2])
        else:
            write(sys.argv[2])
    except Bad as e:
        print("bad %s" % e)
        sys.exit(2)
