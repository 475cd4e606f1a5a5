#!/usr/bin/python3
"""Fixtures and independent decodes for the PSD pixel-data tests.

  psd_reference.py make DIR
  psd_reference.py planes IN OUT ...   psd-tools' decode of the merged image of each file IN into OUT
  psd_reference.py engine-make DIR     EngineData texts of type layers, written by psd-tools, as
                                       DIR/engineN.txt
  psd_reference.py engine-canon IN OUT ...   psd-tools' parse of each EngineData text IN in the
                                       canonical form below
  psd_reference.py layered-make DIR   layered files written with psd-tools' record classes, and
                                       psd-tools' reading of them (see layered_make)
  psd_reference.py layered-bench OUT W H   ten RGB layers of W x H with RLE rows (for bench/)
  psd_reference.py layered-list IN PREFIX   psd-tools' reading of IN as PREFIX.list, .layerN, .maskN
  psd_reference.py layered-composite IN OUT   psd-tools' composite of IN's layers as rows of RGB
                                       and then of alpha, 8 bits rounded to nearest
  psd_reference.py saved-list IN PREFIX   the same, and PREFIX.blocks: one line a fill, stroke or
                                       vector-mask item of a layer, NAME|SoCo|line, NAME|GdFl|line,
                                       NAME|vstk|line in the desc-canon form, and NAME|vmsk|N|closed|
                                       operation|knots for each subpath N, knots as preceding, anchor,
                                       leaving, each y,x (17 digits), joined by ';'
  psd_reference.py magick IN MODE DEPTH OUT   ImageMagick's decode of IN[0] as rows of MODE
                                       (1 gray, 3 rgb, 4 cmyk) samples of DEPTH bits, big-endian
  psd_reference.py desc-make DIR       descriptors of layer blocks, written here and read back by
                                       psd-tools, as DIR/descN.bin
  psd_reference.py res-make DIR        files with image resources (resolution, layer state and groups,
                                       IPTC, guides, thumbnail, ICC, alpha identifiers, EXIF, XMP,
                                       selection) as DIR/resN.psd, each read back by psd-tools
  psd_reference.py res-canon IN OUT ...   psd-tools' parse of the image resources of each file IN,
                                       one "name=value" line a resource, sorted: see res_canon
  psd_reference.py desc-canon IN OUT ...   psd-tools' parse of each descriptor IN in canonical form:
                                       path/key=kind:value lines as for EngineData, nested descriptors
                                       under their class ID, list elements under 0, 1, ...; kinds u
                                       ('long'), d ('doub', 'UntF' under its unit, 17 digits), i
                                       ('bool'), s ('TEXT'), w (an enum's value under its type); raw
                                       data as its EngineData lines under the key
Canonical form of an EngineData tree: one line a value, "path=kind:value" with the keys of each
dictionary sorted, arrays of scalars as one line of their values joined by "|", the dictionaries of
an array named [0], [1], ...; kinds i (integer), f (float, 6 significant digits), b (0 or 1),
s (UTF-16 units in hex), w (a bare word).

writes DIR/NAME.psd for every fixture, DIR/NAME.planes with the merged image's stored samples
(channels one after another, big-endian, as psd-tools decodes them), DIR/NAME.magick with
ImageMagick's decode of the merged image where it reads the mode, and DIR/manifest with one line a
fixture: NAME ALPHA (1 when the merged image carries transparency). psd-tools writes the 8-bit
Gray, RGB, CMYK and Lab files in all four compressions and a PSB; ImageMagick the 16-bit and the
indexed ones; the small writer below what neither writes (Bitmap, 32-bit, deep ZIP, a
transparency index, an alpha channel), and psd-tools must read its files back equal. Exits
non-zero, naming the cause, when a tool fails.
"""
import io
import os
import struct
import subprocess
import sys

import numpy as np
from PIL import Image
from psd_tools import PSDImage
from psd_tools.compression import compress
from psd_tools.constants import Compression
from psd_tools.psd import PSD

W, H = 13, 9
CONVERT = '/usr/bin/convert'


def stored_planes(data):
    record = PSD.read(io.BytesIO(data))
    return b''.join(record.image_data.get_data(record.header))


def samples(depth, channels, seed):
    rng = np.random.RandomState(seed)
    if depth == 1:
        return rng.randint(0, 256, size=channels * H * ((W + 7) // 8)).astype('>u1').tobytes()
    if depth == 8:
        return rng.randint(0, 256, size=channels * H * W).astype('>u1').tobytes()
    if depth == 16:
        return rng.randint(0, 65536, size=channels * H * W).astype('>u2').tobytes()
    values = rng.uniform(-0.25, 1.25, size=channels * H * W).astype('>f4')
    values[:4] = [-0.5, 0.25, 1.5, np.nan]
    values[4] = -0.0
    return values.tobytes()


def write_own(mode, depth, channels, compression, version=1, palette=b'', resources=None, data=None, check=True):
    """A whole file with an empty layer section; without resources, one of 72 pixels per inch."""
    if resources is None:
        resources = resource(1005, struct.pack('>IHHIHH', 72 << 16, 1, 1, 72 << 16, 1, 1))
    if data is None:
        data = samples(depth, channels, seed=depth * 131 + channels * 7 + compression + mode)
    rows = channels * H
    # 1-bit rows are packed as the bytes they are.
    width, bits = ((W + 7) // 8, 8) if depth == 1 else (W, depth)
    body = compress(data, Compression(compression), width, rows, bits, version) if compression else data
    out = b'8BPS' + struct.pack('>H6xHIIHH', version, channels, H, W, depth, mode)
    out += struct.pack('>I', len(palette)) + palette
    out += struct.pack('>I', len(resources)) + resources
    out += struct.pack('>Q' if version == 2 else '>I', 0)
    out += struct.pack('>H', compression) + body
    if check and stored_planes(out) != data:
        sys.exit('psd-tools does not read back the file written for mode %d depth %d' % (mode, depth))
    return out, data


def resource(key, payload):
    block = b'8BIM' + struct.pack('>H', key) + b'\0\0' + struct.pack('>I', len(payload)) + payload
    return block + (b'\0' if len(payload) % 2 else b'')


def named_resource(key, name, payload):
    """A block with a Pascal name, padded to an even total."""
    field = bytes([len(name)]) + name
    if len(field) % 2:
        field += b'\0'
    block = b'8BIM' + struct.pack('>H', key) + field + struct.pack('>I', len(payload)) + payload
    return block + (b'\0' if len(payload) % 2 else b'')


ICC_PATH = '/usr/share/color/icc/Gray.icc'


def exif_block():
    """A big-endian TIFF stream whose first directory names maker, model, artist and copyright."""
    entries = [(0x010F, b'Example Maker\0'), (0x0110, b'Model 7\0'), (0x013B, b'Ann Example\0'),
        (0x8298, b'(c) 2026 Example\0')]
    data_at = 8 + 2 + 12 * len(entries) + 4
    head, data = b'', b''
    for tag, value in entries:
        if len(value) <= 4:
            head += struct.pack('>HHI', tag, 2, len(value)) + value.ljust(4, b'\0')
        else:
            head += struct.pack('>HHII', tag, 2, len(value), data_at + len(data))
            data += value + (b'\0' if len(value) % 2 else b'')
    return b'MM\0\x2a' + struct.pack('>I', 8) + struct.pack('>H', len(entries)) + head + b'\0\0\0\0' + data


def iptc_block():
    out = b''
    for dataset, value in ((5, b'Harbour at dusk'), (80, b'Ann Example'), (120, b'Boats, gulls (and) rain')):
        out += b'\x1c\x02' + bytes([dataset]) + struct.pack('>H', len(value)) + value
    return out


XMP_PACKET = (b'<?xpacket begin="\xef\xbb\xbf" id="W5M0MpCehiHzreSzNTczkc9d"?>'
    b'<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
    b'<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:format>image/x-layered</dc:format>'
    b'</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end="w"?>')


def thumbnail_block():
    stream = io.BytesIO()
    Image.fromarray(np.random.RandomState(11).randint(0, 256, size=(6, 10, 3)).astype(np.uint8), 'RGB').save(
        stream, 'JPEG')
    jpeg = stream.getvalue()
    row = (10 * 24 + 31) // 32 * 4
    return struct.pack('>6I2H', 1, 10, 6, row, row * 6, len(jpeg), 24, 1) + jpeg


def resource_files():
    with open(ICC_PATH, 'rb') as f:
        icc = f.read()
    guides = struct.pack('>4I', 1, 576, 576, 4) + struct.pack('>IB', 3200, 1) + struct.pack('>IB', 8016, 1) + \
        struct.pack('>IB', 384, 0) + struct.pack('>iB', -32, 0)
    full = b''.join((
        resource(1005, struct.pack('>IHHIHH', 300 << 16, 1, 1, 300 << 16, 1, 1)),
        resource(1024, struct.pack('>H', 2)),
        resource(1026, struct.pack('>3H', 0, 1, 1)),
        resource(1028, iptc_block()),
        resource(1032, guides),
        named_resource(4000, b'a', b'odd'),
        named_resource(4001, b'', b'\x01\x02'),
        resource(1036, thumbnail_block()),
        resource(1039, icc),
        resource(1046, struct.pack('>H', 17)),
        resource(1053, struct.pack('>2I', 9, 5)),
        resource(1058, exif_block()),
        resource(1060, XMP_PACKET),
        resource(1069, struct.pack('>HII', 2, 11, 7)),
    ))
    # A thumbnail block shorter than its header (psd-tools refuses it), then resolution per
    # centimetre and a second XMP packet that replaces the first.
    short = b''.join((
        resource(1036, b'\0' * 20),
        resource(1005, struct.pack('>IHHIHH', int(round(118.11 * 65536)), 2, 2, 300 << 16, 1, 1)),
        resource(1060, b'<first/>'),
        resource(1060, XMP_PACKET),
    ))
    for resources, readable in ((full, True), (short, False)):
        data, _ = write_own(3, 8, 3, 0, resources=resources, check=readable)
        yield data, readable


def res_canon(data):
    """psd-tools' reading of the resources: one line a resource."""
    import hashlib
    from psd_tools.constants import Resource as R
    record = PSD.read(io.BytesIO(data))
    res = record.image_resources
    lines = []
    md5 = lambda b: hashlib.md5(b).hexdigest()
    for key in res:
        block = res[key]
        value = block.data
        key = int(getattr(key, 'value', key))
        if key == R.RESOLUTION_INFO:
            lines.append('1005=%d %d %d %d' % (value.horizontal, value.horizontal_unit, value.vertical,
                value.vertical_unit))
        elif key == R.LAYER_STATE_INFO:
            lines.append('1024=%d' % value.value)
        elif key == R.LAYER_GROUP_INFO:
            lines.append('1026=' + '|'.join('%d' % v for v in value))
        elif key == R.GRID_AND_GUIDES_INFO:
            across = ''.join('%g;' % (struct.unpack('>i', struct.pack('>I', p))[0] / 32.0) for p, d in value.data if d)
            down = ''.join('%g;' % (struct.unpack('>i', struct.pack('>I', p))[0] / 32.0) for p, d in value.data if not d)
            lines.append('1032=%s %s' % (across, down))
        elif key == R.THUMBNAIL_RESOURCE:
            lines.append('1036=%d %d %d %d %d %d %d %s' % (value.fmt, value.width, value.height, value.row,
                value.total_size, value.bits, value.planes, md5(value.data)))
        elif key == R.INDEXED_COLOR_TABLE_COUNT:
            lines.append('1046=%d' % value.value)
        elif key == R.ALPHA_IDENTIFIERS:
            lines.append('1053=' + '|'.join('%d' % v for v in sorted(set(value))))
        elif key == R.LAYER_SELECTION_IDS:
            lines.append('1069=' + '|'.join('%d' % v for v in sorted(set(value))))
        elif key in (1028, 1035, 1039, 1058, 1060):
            lines.append('%d=%s' % (key, md5(value)))
    return '\n'.join(sorted(lines)) + '\n'


def magick(path, mode, depth):
    form = {1: 'gray', 3: 'rgb', 2: 'rgb'}[mode]
    out = subprocess.run([CONVERT, path + '[0]', '-depth', str(depth), '-endian', 'MSB', form + ':-'], capture_output=True)
    if out.returncode != 0:
        sys.exit('convert failed on %s: %s' % (path, out.stderr.decode(errors='replace')))
    return out.stdout


def canon_value(value):
    from psd_tools.psd import engine_data as ed
    if isinstance(value, ed.Bool):
        return 'b:%d' % (1 if value.value else 0)
    if isinstance(value, ed.Integer):
        return 'i:%d' % value.value
    if isinstance(value, ed.Float):
        return 'f:%.6g' % value.value
    if isinstance(value, ed.String):
        return 's:' + value.value.encode('utf-16-be').hex()
    if isinstance(value, ed.Property):
        return 'w:' + value.value
    raise ValueError('no canonical form of %r' % type(value))


def canon(tree, path, lines):
    from psd_tools.psd import engine_data as ed
    for key in sorted(tree.keys(), key=lambda k: str(k.value if hasattr(k, 'value') else k)):
        name = str(key.value if hasattr(key, 'value') else key)
        value = tree[key]
        here = path + '/' + name
        if isinstance(value, ed.Dict):
            canon(value, here, lines)
        elif isinstance(value, ed.List):
            scalars = [canon_value(v) for v in value if not isinstance(v, (ed.Dict, ed.List))]
            dicts = [v for v in value if isinstance(v, ed.Dict)]
            if scalars:
                lines.append(here + '=' + '|'.join(scalars))
            for i, d in enumerate(dicts):
                canon(d, here + '/[%d]' % i, lines)
        else:
            lines.append(here + '=' + canon_value(value))
    return lines


def engine_texts():
    from psd_tools.psd import engine_data as ed
    texts = []
    texts.append(b'\n\n<<\n\t/EngineDict\n\t<<\n\t\t/Editor\n\t\t<<\n\t\t\t/Text (\xfe\xff\x00H\x00i\x00\r)\n'
        b'\t\t>>\n\t\t/ParagraphRun\n\t\t<<\n\t\t\t/DefaultRunData\n\t\t\t<<\n\t\t\t\t/StyleSheet 0\n\t\t\t>>\n'
        b'\t\t\t/RunArray [\n\t\t\t<<\n\t\t\t\t/Justification 0\n\t\t\t\t/Burasagari false\n\t\t\t>>\n'
        b'\t\t\t<<\n\t\t\t\t/Justification 2\n\t\t\t>>\n\t\t\t]\n\t\t\t/RunLengthArray [ 3 ]\n'
        b'\t\t\t/IsJoinable 1\n\t\t>>\n\t\t/Rendered\n\t\t<<\n\t\t\t/Version 1\n\t\t\t/Shapes\n\t\t\t<<\n'
        b'\t\t\t\t/WritingDirection 0\n\t\t\t\t/Children [\n\t\t\t\t<<\n\t\t\t\t\t/ShapeType 1\n'
        b'\t\t\t\t\t/Cookie\n\t\t\t\t\t<<\n\t\t\t\t\t\t/Photoshop\n\t\t\t\t\t\t<<\n'
        b'\t\t\t\t\t\t\t/Base\n\t\t\t\t\t\t\t<<\n\t\t\t\t\t\t\t\t/ShapeType 1\n'
        b'\t\t\t\t\t\t\t\t/TransformPoint0 [ 1.0 0.0 ]\n\t\t\t\t\t\t\t\t/TransformPoint1 [ 0.0 1.0 ]\n'
        b'\t\t\t\t\t\t\t>>\n\t\t\t\t\t\t>>\n\t\t\t\t\t>>\n\t\t\t\t>>\n\t\t\t\t]\n\t\t\t>>\n\t\t>>\n\t>>\n'
        b'\t/ResourceDict\n\t<<\n\t\t/FontSet [\n\t\t<<\n\t\t\t/Name (\xfe\xff\x00A\x00r\x00i\x00a\x00l)\n'
        b'\t\t\t/Script 0\n\t\t\t/FontType 1\n\t\t\t/Synthetic 0\n\t\t>>\n\t\t]\n\t\t/KinsokuSet [ ]\n'
        b'\t\t/TheNormalStyleSheet 0\n\t\t/SmallCapSize .7\n\t\t/SuperscriptSize .583\n'
        b'\t\t/Leading -12.25\n\t\t/FillColor\n\t\t<<\n\t\t\t/Type 1\n\t\t\t/Values [ 1.0 .2 0.0 1.0 ]\n\t\t>>\n'
        b'\t>>\n>>')
    # Strings whose units hold the escaped bytes in either place, written here byte by byte (psd-tools
    # writes some of them wrongly but reads them right).
    def string(text):
        out = b'(\xfe\xff'
        for byte in text.encode('utf-16-be'):
            out += (b'\\' if byte in (0x28, 0x29, 0x5c) else b'') + bytes([byte])
        return out + b')'
    special = '(a)\\' + '\u2928\u5c29\u285c\u0129\u5c00'
    texts.append(b'\n\n<<\n\t/Text ' + string(special) + b'\n\t/Words [ ' + string('(x') + b' -3 ' +
        string('') + b' ]\n>>')
    if str(ed.EngineData.frombytes(texts[-1])['Text'].value) != special:
        sys.exit('psd-tools does not read back the escaped text')
    return texts


def d_id(text, class_id=False):
    data = text.encode('latin-1')
    if len(data) == 4:
        return struct.pack('>I', 0) + data
    return struct.pack('>I', len(data)) + data


def d_text(text):
    units = text.encode('utf-16-be')
    return struct.pack('>I', len(units) // 2 + 1) + units + b'\0\0'


def d_descriptor(class_id, items):
    out = d_text('') + d_id(class_id) + struct.pack('>I', len(items))
    for key, value in items:
        out += d_id(key) + value
    return out


def v_objc(class_id, items):
    return b'Objc' + d_descriptor(class_id, items)


def v_text(text):
    return b'TEXT' + d_text(text)


def v_unit(unit, value):
    return b'UntF' + unit.encode('latin-1') + struct.pack('>d', value)


def v_list(values):
    return b'VlLs' + struct.pack('>I', len(values)) + b''.join(values)


def v_bool(value):
    return b'bool' + bytes([value])


def v_doub(value):
    return b'doub' + struct.pack('>d', value)


def v_enum(type_id, value):
    return b'enum' + d_id(type_id) + d_id(value)


def v_long(value):
    return b'long' + struct.pack('>I', value)


def v_tdta(data):
    return b'tdta' + struct.pack('>I', len(data)) + data


def descriptors():
    engine = engine_texts()[0]
    rgb = v_objc('RGBC', [('Rd  ', v_doub(255.0)), ('Grn ', v_doub(12.5)), ('Bl  ', v_doub(0.0))])
    return [
        d_descriptor('TxLr', [
            ('Txt ', v_text('Hello (world) \u2928')),
            ('textGridding', v_enum('textGridding', 'None')),
            ('Ornt', v_enum('Ornt', 'Hrzn')),
            ('AntA', v_enum('Annt', 'antiAliasSharp')),
            ('bounds', v_objc('bounds', [('Left', v_unit('#Pnt', -1.5)), ('Top ', v_unit('#Pnt', -20.25)),
                ('Rght', v_unit('#Pnt', 60.0)), ('Btom', v_unit('#Pnt', 4.0))])),
            ('TextIndex', v_long(0)),
            ('EngineData', v_tdta(engine)),
            ('warp', v_objc('warp', [('warpStyle', v_enum('warpStyle', 'warpNone')),
                ('warpValue', v_doub(0.1)), ('warpRotate', v_enum('Ornt', 'Hrzn'))])),
        ]),
        d_descriptor('null', [('Clr ', rgb)]),
        d_descriptor('gradientClass', [
            ('Grad', v_objc('Grdn', [
                ('Nm  ', v_text('Foreground to Background')),
                ('Clrs', v_list([v_objc('Clrt', [('Clr ', rgb), ('Type', v_enum('Clry', 'UsrS')),
                    ('Lctn', v_long(i * 2048)), ('Mdpn', v_long(50))]) for i in range(3)])),
                ('Intr', v_doub(4096.0)),
            ])),
            ('Dthr', v_bool(1)),
            ('Angl', v_unit('#Ang', 90.0)),
            ('Rvrs', v_bool(0)),
            ('Scl ', v_unit('#Prc', 100.0)),
        ]),
        d_descriptor('strokeStyle', [
            ('strokeStyleVersion', v_long(2)),
            ('strokeEnabled', v_bool(1)),
            ('strokeStyleLineDashSet', v_list([v_unit('#Nne', 4.0), v_unit('#Nne', 2.0)])),
            ('strokeStyleLineWidth', v_unit('#Pxl', 3.0)),
            ('strokeStyleContent', v_objc('solidColorLayer', [('Clr ', rgb)])),
            ('strokeStyleResolution', v_doub(72.0)),
            ('strokeStyleOpacity', v_unit('#Prc', 100.0)),
            ('empty', v_text('')),
            ('list', v_list([v_doub(1.0), v_long(7), v_text('x'), v_bool(1)])),
        ]),
    ]


def d_key(key):
    # A long class ID may end with a zero byte, as a terminator.
    value = key.value if hasattr(key, 'value') else key
    return value.decode('latin-1').rstrip('\0') if isinstance(value, bytes) else str(value)


def d_canon_value(value, here, lines):
    from psd_tools.psd import descriptor as d
    from psd_tools.psd.engine_data import EngineData
    if isinstance(value, d.Descriptor):
        d_canon(value, here + '/' + d_key(value.classID), lines)
    elif isinstance(value, d.UnitFloat):
        lines.append('%s/%s=d:%.17g' % (here, d_key(value.unit), value.value))
    elif isinstance(value, d.Enumerated):
        lines.append('%s/%s=w:%s' % (here, d_key(value.typeID), d_key(value.enum)))
    elif isinstance(value, d.List):
        for i, item in enumerate(value):
            d_canon_value(item, here + '/%d' % i, lines)
    elif isinstance(value, d.Bool):
        lines.append('%s=i:%d' % (here, 1 if value.value else 0))
    elif isinstance(value, d.Integer):
        lines.append('%s=u:%d' % (here, value.value & 0xFFFFFFFF))
    elif isinstance(value, d.Double):
        lines.append('%s=d:%.17g' % (here, value.value))
    elif isinstance(value, d.String):
        lines.append('%s=s:%s' % (here, value.value.rstrip('\0').encode('utf-16-be').hex()))
    elif isinstance(value, d.RawData):
        canon(EngineData.frombytes(value.value), here, lines)
    else:
        raise ValueError('no canonical form of %r' % type(value))


def d_canon(descriptor, path, lines):
    for key, value in descriptor.items():
        d_canon_value(value, path + '/' + d_key(key), lines)
    return lines


LW, LH = 48, 40


def fixed_point(value):
    return struct.pack('>i', int(round(value * (1 << 24))))


def vmsk(subpaths):
    """Vector mask bytes: each subpath (closed, operation, knots of (x, y) anchors in fractions)."""
    out = struct.pack('>II', 3, 0) + struct.pack('>H', 6) + b'\0' * 24
    for closed, operation, anchors in subpaths:
        out += struct.pack('>HHh', 0 if closed else 3, len(anchors), operation) + b'\0' * 20
        for x, y in anchors:
            point = fixed_point(y) + fixed_point(x)
            out += struct.pack('>H', 1 if closed else 4) + point * 3
    return out


def d_block(descriptor):
    return struct.pack('>I', 16) + descriptor


def layer_records(version, shapes):
    """(record, channel data) pairs bottom first: every kind of record the reader distinguishes."""
    from psd_tools.constants import BlendMode, ChannelID, Tag
    from psd_tools.psd.layer_and_mask import (ChannelData, ChannelInfo, LayerBlendingRanges, LayerFlags,
        LayerRecord, MaskData, MaskFlags)
    from psd_tools.psd.tagged_blocks import TaggedBlock, TaggedBlocks

    rng = np.random.RandomState(11)
    items = []

    def add(name, rect=(0, 0, 0, 0), alpha=True, blend=b'norm', opacity=255, visible=True, mask=None,
            ranges=None, blocks=(), pixels=True, luni=None):
        left, top, right, bottom = rect
        w, h = right - left, bottom - top
        ids = ([ChannelID.TRANSPARENCY_MASK] if alpha else []) + [ChannelID.CHANNEL_0, ChannelID.CHANNEL_1,
            ChannelID.CHANNEL_2]
        channels = []
        for i, cid in enumerate(ids):
            data = ChannelData(compression=Compression.RLE if i % 2 else Compression.RAW)
            values = rng.randint(0, 256, size=w * h).astype(np.uint8)
            if cid == ChannelID.TRANSPARENCY_MASK:
                values[::3] = 255
            data.set_data(values.tobytes() if pixels else b'\0' * (w * h), w, h, 8, version)
            channels.append((cid, data))
        mask_data = None
        if mask is not None:
            (ml, mt, mr, mb), color, flags = mask
            mask_data = MaskData(top=mt, left=ml, bottom=mb, right=mr, background_color=color,
                flags=MaskFlags(**flags))
            data = ChannelData(compression=Compression.RLE)
            values = rng.randint(0, 256, size=(mr - ml) * (mb - mt)).astype(np.uint8)
            data.set_data(values.tobytes(), mr - ml, mb - mt, 8, version)
            channels.append((ChannelID.USER_LAYER_MASK, data))
        tagged = TaggedBlocks()
        for key, payload in blocks:
            tagged[key] = TaggedBlock(key=key, data=payload)
        if luni is not None:
            units = luni.encode('utf-16-be')
            tagged[Tag.UNICODE_LAYER_NAME] = TaggedBlock(key=Tag.UNICODE_LAYER_NAME,
                data=struct.pack('>I', len(units) // 2) + units + b'\0' * (len(units) % 4))
        blending = LayerBlendingRanges()
        if ranges is not None:
            blending = LayerBlendingRanges(composite_ranges=ranges, channel_ranges=[ranges] * 3)
        record = LayerRecord(top=top, left=left, bottom=bottom, right=right,
            channel_info=[ChannelInfo(id=cid, length=data._length) for cid, data in channels],
            blend_mode=BlendMode(blend), opacity=opacity, flags=LayerFlags(visible=visible), mask_data=mask_data,
            blending_ranges=blending, name=name, tagged_blocks=tagged)
        items.append((record, [data for _, data in channels]))

    def section(kind, blend=b'pass'):
        payload = struct.pack('>I', kind) + (b'8BIM' + blend if kind != 3 else b'')
        return (Tag.SECTION_DIVIDER_SETTING, payload)

    red = v_objc('RGBC', [('Rd  ', v_doub(230.0)), ('Grn ', v_doub(20.0)), ('Bl  ', v_doub(40.0))])
    add('Background', (0, 0, LW, LH), alpha=False)
    add('Multiply', (4, 4, 30, 20), blend=b'mul ', opacity=200)
    add('</Layer group>', blocks=[section(3)], alpha=True)
    add('Hidden masked', (2, 3, 40, 30), visible=False,
        mask=((-6, -4, 20, 18), 0, {}))
    add('</Layer group>', blocks=[section(3)], alpha=True)
    add('Blend If', (10, 8, 44, 38), opacity=128,
        mask=((10, 12, 40, 36), 255, {'mask_disabled': True}),
        ranges=[(0x1020, 0xC0F0), (0x0010, 0xFFFF)])
    add('Invert', (0, 0, 0, 0), blocks=[(Tag.INVERT, b'')], pixels=False)
    add('Closed', blocks=[section(2)], opacity=230)
    add('Screen inverted mask', (20, -5, 52, 22), blend=b'scrn',
        mask=((24, 2, 46, 30), 0, {'invert_mask': True}), luni='Screen \u00fc\u2713')
    add('Open', blocks=[section(1, b'norm')], opacity=180)
    if shapes:
        add('Solid shape', (6, 20, 28, 36), blocks=[
            (Tag.LAYER_NAME_SOURCE_SETTING, b'shap'),
            (Tag.SOLID_COLOR_SHEET_SETTING, d_block(d_descriptor('null', [('Clr ', red)]))),
            (Tag.VECTOR_STROKE_DATA, d_block(d_descriptor('strokeStyle', [
                ('strokeEnabled', v_bool(1)), ('fillEnabled', v_bool(1)),
                ('strokeStyleLineWidth', v_unit('#Pnt', 3.0)), ('strokeStyleResolution', v_doub(72.0)),
                ('strokeStyleContent', v_objc('solidColorLayer', [('Clr ', red)])),
                ('strokeStyleOpacity', v_unit('#Prc', 80.0))]))),
            (Tag.VECTOR_MASK_SETTING1, vmsk([(True, 1, [(0.125, 0.5), (0.5, 0.5), (0.5, 0.875),
                (0.125, 0.875)])])),
        ])
        stops = [v_objc('Clrt', [('Clr ', red), ('Type', v_enum('Clry', 'UsrS')), ('Lctn', v_long(at)),
            ('Mdpn', v_long(50))]) for at in (0, 4096)]
        add('Gradient shape', (26, 2, 46, 18), opacity=220, blocks=[
            (Tag.LAYER_NAME_SOURCE_SETTING, b'cont'),
            (Tag.GRADIENT_FILL_SETTING, d_block(d_descriptor('null', [
                ('Grad', v_objc('Grdn', [('Nm  ', v_text('Red')), ('Intr', v_doub(4096.0)),
                    ('Clrs', v_list(stops))])),
                ('Type', v_enum('GrdT', 'Rdl ')), ('Angl', v_unit('#Ang', 45.0))]))),
            (Tag.VECTOR_MASK_SETTING1, vmsk([(True, 1, [(0.55, 0.05), (0.95, 0.05), (0.95, 0.45)])])),
        ])
    return items


def composite_records(version):
    """Raster layers and groups in the modes both sides composite alike."""
    from psd_tools.constants import BlendMode, ChannelID, Tag
    from psd_tools.psd.layer_and_mask import (ChannelData, ChannelInfo, LayerFlags, LayerRecord, MaskData,
        MaskFlags)
    from psd_tools.psd.tagged_blocks import TaggedBlock, TaggedBlocks

    rng = np.random.RandomState(17)
    items = []

    def add(name, rect=(0, 0, 0, 0), blend=b'norm', opacity=255, visible=True, mask=None, section=None,
            alpha=True):
        left, top, right, bottom = rect
        w, h = right - left, bottom - top
        ids = ([ChannelID.TRANSPARENCY_MASK] if alpha else []) + [ChannelID.CHANNEL_0, ChannelID.CHANNEL_1,
            ChannelID.CHANNEL_2]
        channels = []
        for cid in ids:
            data = ChannelData(compression=Compression.RLE)
            if cid == ChannelID.TRANSPARENCY_MASK:
                values = np.clip(rng.randint(-200, 400, size=w * h), 0, 255).astype(np.uint8)
            else:
                values = rng.randint(0, 256, size=w * h).astype(np.uint8)
            data.set_data(values.tobytes(), w, h, 8, version)
            channels.append((cid, data))
        mask_data = None
        if mask is not None:
            (ml, mt, mr, mb), color = mask
            mask_data = MaskData(top=mt, left=ml, bottom=mb, right=mr, background_color=color, flags=MaskFlags())
            data = ChannelData(compression=Compression.RAW)
            yy, xx = np.mgrid[0:mb - mt, 0:mr - ml]
            data.set_data(((xx * 255) // max(1, mr - ml - 1)).astype(np.uint8).tobytes(), mr - ml, mb - mt, 8,
                version)
            channels.append((ChannelID.USER_LAYER_MASK, data))
        tagged = TaggedBlocks()
        if section is not None:
            kind, key = section
            payload = struct.pack('>I', kind) + (b'8BIM' + key if kind != 3 else b'')
            tagged[Tag.SECTION_DIVIDER_SETTING] = TaggedBlock(key=Tag.SECTION_DIVIDER_SETTING, data=payload)
        record = LayerRecord(top=top, left=left, bottom=bottom, right=right,
            channel_info=[ChannelInfo(id=cid, length=data._length) for cid, data in channels],
            blend_mode=BlendMode(blend), opacity=opacity, flags=LayerFlags(visible=visible), mask_data=mask_data,
            name=name, tagged_blocks=tagged)
        items.append((record, [data for _, data in channels]))

    add('Background', (0, 0, LW, LH), alpha=False)
    add('Normal', (-4, 6, 30, 34), opacity=190)
    add('</Layer group>', section=(3, None))
    add('Multiply masked', (8, -3, 44, 26), blend=b'mul ', mask=((-2, 4, 30, 30), 0))
    add('Hidden', (0, 0, LW, LH), visible=False)
    add('Screen', (14, 10, 46, 42), blend=b'scrn', opacity=160, mask=((20, 12, 50, 36), 255))
    add('Pass', section=(1, b'pass'))
    add('</Layer group>', section=(3, None))
    add('Inside', (2, 2, 24, 20), blend=b'mul ')
    add('Isolated', section=(2, b'norm'), opacity=200)
    return items


def layered_file(items, version):
    from psd_tools.psd import PSD
    from psd_tools.psd.header import FileHeader
    from psd_tools.psd.image_data import ImageData
    from psd_tools.psd.layer_and_mask import (ChannelDataList, ChannelImageData, LayerAndMaskInformation,
        LayerInfo, LayerRecords)
    header = FileHeader(version=version, channels=3, height=LH, width=LW, depth=8, color_mode=3)
    info = LayerInfo(layer_count=len(items), layer_records=LayerRecords([r for r, _ in items]),
        channel_image_data=ChannelImageData([ChannelDataList(c) for _, c in items]))
    from psd_tools.psd.image_resources import ImageResource, ImageResources
    # A version-info resource (1057), as every writer stores some resource.
    version_info = struct.pack('>IB', 1, 1) + d_text('Fixture') + d_text('Fixture') + struct.pack('>I', 1)
    resources = ImageResources([(1057, ImageResource(key=1057, data=version_info))])
    psd = PSD(header=header, image_resources=resources,
        layer_and_mask_information=LayerAndMaskInformation(layer_info=info), image_data=ImageData.new(header, color=128))
    stream = io.BytesIO()
    psd.write(stream)
    return stream.getvalue()


def listing(path, folder, name):
    """psd-tools' layer tree, top first in each group: one line a layer,
    depth|kind|name in UTF-16 hex|left,top,right,bottom or - for a group|visible|blend key|opacity|
    mask as left,top,right,bottom,disabled,colour,inverted or -; NAME.layerN
    with layer N's numpy() as bytes (rows of RGBA, or RGB for a layer without transparency) and
    NAME.maskN with its mask's pixels."""
    psd = PSDImage.open(path)
    lines = []

    def walk(group, depth):
        for layer in reversed(list(group)):
            index = len(lines)
            mask = '-'
            if layer.mask is not None and layer.mask.size[0] > 0:
                m = layer.mask
                mask = '%d,%d,%d,%d,%d,%d,%d' % (m.left, m.top, m.right, m.bottom, int(m.disabled),
                    m.background_color, int(m._data.flags.invert_mask))
                with open(os.path.join(folder, '%s.mask%d' % (name, index)), 'wb') as f:
                    f.write(np.asarray(m.topil()).astype(np.uint8).tobytes())
            kind = layer.kind
            text = ''.join('%04x' % ord(c) for c in layer.name)
            # A group's box is its children's: only records of other kinds have their own.
            box = '-' if layer.is_group() else '%d,%d,%d,%d' % (layer.left, layer.top, layer.right, layer.bottom)
            lines.append('%d|%s|%s|%s|%d|%s|%d|%s' % (depth, kind, text, box, int(layer.visible),
                layer.blend_mode.value.decode('latin-1'), layer.opacity, mask))
            if kind == 'pixel' and layer.width > 0 and layer.height > 0:
                pixels = np.rint(layer.numpy() * 255.0).astype(np.uint8)
                with open(os.path.join(folder, '%s.layer%d' % (name, index)), 'wb') as f:
                    f.write(pixels.tobytes())
            if layer.is_group():
                walk(layer, depth + 1)

    walk(psd, 0)
    with open(os.path.join(folder, name + '.list'), 'w') as f:
        f.write('\n'.join(lines) + '\n')
    return psd


def saved_blocks(path, out):
    from psd_tools.constants import Tag
    psd = PSDImage.open(path)
    lines = []
    for layer in psd.descendants():
        name = ''.join('%04x' % ord(c) for c in layer.name)
        blocks = layer.tagged_blocks
        for tag, key in ((Tag.SOLID_COLOR_SHEET_SETTING, 'SoCo'), (Tag.GRADIENT_FILL_SETTING, 'GdFl'),
                (Tag.VECTOR_STROKE_DATA, 'vstk')):
            if blocks is not None and tag in blocks:
                descriptor = blocks.get_data(tag)
                for line in d_canon(descriptor, '/' + d_key(descriptor.classID), []):
                    lines.append('%s|%s|%s' % (name, key, line))
        if layer.has_vector_mask():
            for n, subpath in enumerate(layer.vector_mask.paths):
                knots = ';'.join(','.join('%.17g' % v for v in (k.preceding + k.anchor + k.leaving)) for k in subpath)
                lines.append('%s|vmsk|%d|%d|%d|%s' % (name, n, int(subpath.is_closed()), subpath.operation, knots))
    with open(out, 'w') as f:
        f.write('\n'.join(lines) + '\n')


def layered_make(folder):
    """tree.psd and tree.psb (groups open and closed, hidden layers, masks at negative and positive
    offsets, disabled and inverted, Blend If, opacities, blend keys, an Invert layer and shape layers
    with vector masks, solid, gradient and stroke descriptors), composite.psd (only raster layers and
    groups in Normal, Multiply, Screen and Pass Through) and composite.rgb, psd-tools' composite()
    as RGB rows rounded to nearest; each with its listing."""
    for name, version in (('tree', 1), ('tree_psb', 2)):
        path = os.path.join(folder, name + ('.psb' if version == 2 else '.psd'))
        with open(path, 'wb') as f:
            f.write(layered_file(layer_records(version, shapes=True), version))
        listing(path, folder, name)
    # Thumbnail resources: JPEGs of 160 x 120 and 256 x 192, and data that is no JPEG.
    rng = np.random.RandomState(23)
    for name, size in (('thumb160', (160, 120)), ('thumb256', (256, 192)), ('thumbbad', None)):
        if size:
            stream = io.BytesIO()
            Image.fromarray(rng.randint(0, 256, size=(size[1], size[0], 3)).astype(np.uint8)).save(
                stream, 'JPEG', quality=80)
            jpeg = stream.getvalue()
        else:
            size, jpeg = (160, 120), b'not a JPEG stream'
        header = struct.pack('>IIIIIIHH', 1, size[0], size[1], (size[0] * 24 + 31) // 32 * 4,
            (size[0] * 24 + 31) // 32 * 4 * size[1], len(jpeg), 24, 1)
        data, _ = write_own(3, 8, 3, 1, resources=resource(1036, header + jpeg))
        with open(os.path.join(folder, name + '.psd'), 'wb') as f:
            f.write(data)
    path = os.path.join(folder, 'composite.psd')
    with open(path, 'wb') as f:
        f.write(layered_file(composite_records(1), 1))
    psd = listing(path, folder, 'composite')
    # composite()'s floats rounded to nearest: its image form truncates them.
    from psd_tools.composite import composite
    color, _, _ = composite(psd, force=True)
    with open(os.path.join(folder, 'composite.rgb'), 'wb') as f:
        f.write(np.rint(np.clip(color, 0.0, 1.0) * 255.0).astype(np.uint8).tobytes())


def layered_bench(path, width, height, count=10):
    """A file of `count` RGB layers over the whole canvas, RLE rows, for the benchmarks: smooth
    gradients with a band of noise, so that rows compress as photographs' do."""
    from psd_tools.constants import BlendMode, ChannelID
    from psd_tools.psd.layer_and_mask import ChannelData, ChannelInfo, LayerRecord
    rng = np.random.RandomState(29)
    yy, xx = np.mgrid[0:height, 0:width]
    items = []
    for i in range(count):
        channels = []
        for c, cid in enumerate((ChannelID.TRANSPARENCY_MASK, ChannelID.CHANNEL_0, ChannelID.CHANNEL_1,
                ChannelID.CHANNEL_2)):
            plane = ((xx * (c + 1) + yy * (i + 1)) // 16 % 256).astype(np.uint8)
            band = slice(height // 3, height // 3 + max(1, height // 10))
            plane[band] = rng.randint(0, 256, size=plane[band].shape).astype(np.uint8)
            data = ChannelData(compression=Compression.RLE)
            data.set_data(plane.tobytes(), width, height, 8, 1)
            channels.append((cid, data))
        record = LayerRecord(top=0, left=0, bottom=height, right=width,
            channel_info=[ChannelInfo(id=cid, length=data._length) for cid, data in channels],
            blend_mode=BlendMode.NORMAL, opacity=255, name='Layer %d' % (i + 1))
        items.append((record, [data for _, data in channels]))
    global LW, LH
    saved = LW, LH
    LW, LH = width, height
    try:
        data = layered_file(items, 1)
    finally:
        LW, LH = saved
    with open(path, 'wb') as f:
        f.write(data)


def each_pair(transform, mode):
    """transform(bytes of IN) written to OUT for every IN OUT pair of the arguments."""
    for source, target in zip(sys.argv[2::2], sys.argv[3::2]):
        with open(source, 'rb') as f:
            result = transform(f.read())
        with open(target, mode) as f:
            f.write(result)


def main():
    pairs = len(sys.argv) >= 4 and len(sys.argv) % 2 == 0
    if pairs and sys.argv[1] == 'planes':
        each_pair(stored_planes, 'wb')
        return
    if len(sys.argv) == 3 and sys.argv[1] == 'engine-make':
        from psd_tools.psd.engine_data import EngineData
        for i, text in enumerate(engine_texts()):
            # psd-tools writes the first text again from its own parse.
            data = EngineData.frombytes(text).tobytes() if i == 0 else text
            with open(os.path.join(sys.argv[2], 'engine%d.txt' % i), 'wb') as f:
                f.write(data)
        return
    if pairs and sys.argv[1] == 'engine-canon':
        from psd_tools.psd.engine_data import EngineData
        each_pair(lambda data: '\n'.join(canon(EngineData.frombytes(data), '', [])) + '\n', 'w')
        return
    if len(sys.argv) == 4 and sys.argv[1] == 'layered-list':
        listing(sys.argv[2], os.path.dirname(sys.argv[3]), os.path.basename(sys.argv[3]))
        return
    if len(sys.argv) == 4 and sys.argv[1] == 'layered-composite':
        from psd_tools.composite import composite
        color, _, alpha = composite(PSDImage.open(sys.argv[2]), force=True)
        with open(sys.argv[3], 'wb') as f:
            for plane in (color, alpha):
                f.write(np.rint(np.clip(plane, 0.0, 1.0) * 255.0).astype(np.uint8).tobytes())
        return
    if len(sys.argv) == 4 and sys.argv[1] == 'saved-list':
        listing(sys.argv[2], os.path.dirname(sys.argv[3]), os.path.basename(sys.argv[3]))
        saved_blocks(sys.argv[2], sys.argv[3] + '.blocks')
        return
    if len(sys.argv) == 6 and sys.argv[1] == 'magick':
        form = {1: 'gray', 3: 'rgb', 4: 'cmyk'}[int(sys.argv[3])]
        out = subprocess.run([CONVERT, sys.argv[2] + '[0]', '-depth', sys.argv[4], '-endian', 'MSB', form + ':-'],
            capture_output=True)
        if out.returncode != 0:
            sys.exit('convert failed on %s: %s' % (sys.argv[2], out.stderr.decode(errors='replace')))
        with open(sys.argv[5], 'wb') as f:
            f.write(out.stdout)
        return
    if len(sys.argv) == 5 and sys.argv[1] == 'layered-bench':
        layered_bench(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
        return
    if len(sys.argv) == 3 and sys.argv[1] == 'layered-make':
        layered_make(sys.argv[2])
        return
    if len(sys.argv) == 3 and sys.argv[1] == 'desc-make':
        from psd_tools.psd.descriptor import Descriptor
        for i, data in enumerate(descriptors()):
            Descriptor.frombytes(data)
            with open(os.path.join(sys.argv[2], 'desc%d.bin' % i), 'wb') as f:
                f.write(data)
        return
    if len(sys.argv) == 3 and sys.argv[1] == 'res-make':
        for i, (data, readable) in enumerate(resource_files()):
            if readable:
                res_canon(data)
            with open(os.path.join(sys.argv[2], 'res%d.psd' % i), 'wb') as f:
                f.write(data)
        return
    if pairs and sys.argv[1] == 'res-canon':
        each_pair(res_canon, 'w')
        return
    if pairs and sys.argv[1] == 'desc-canon':
        from psd_tools.psd.descriptor import Descriptor

        def lines(data):
            descriptor = Descriptor.frombytes(data)
            return '\n'.join(d_canon(descriptor, '/' + d_key(descriptor.classID), [])) + '\n'
        each_pair(lines, 'w')
        return
    if len(sys.argv) != 3 or sys.argv[1] != 'make':
        sys.exit('usage: psd_reference.py make|engine-make|desc-make DIR, or planes|engine-canon|desc-canon IN OUT ...')
    folder = sys.argv[2]
    manifest = []

    def put(name, data, planes, alpha=0, magick_form=None):
        path = os.path.join(folder, name + '.psd')
        with open(path, 'wb') as f:
            f.write(data)
        with open(os.path.join(folder, name + '.planes'), 'wb') as f:
            f.write(planes)
        if magick_form:
            with open(os.path.join(folder, name + '.magick'), 'wb') as f:
                f.write(magick(path, *magick_form))
        manifest.append('%s %d' % (name, alpha))

    rng = np.random.RandomState(5)
    for pil_mode, bands in (('L', 1), ('RGB', 3), ('CMYK', 4), ('LAB', 3)):
        pixels = rng.randint(0, 256, size=(H, W, bands)).astype(np.uint8)
        image = Image.fromarray(pixels[:, :, 0] if bands == 1 else pixels, pil_mode)
        for compression in range(4):
            psd = PSDImage.frompil(image, compression=Compression(compression))
            stream = io.BytesIO()
            psd.save(stream)
            data = stream.getvalue()
            # This ImageMagick reads no zlib-coded merged image.
            form = {'L': (1, 8), 'RGB': (3, 8)}.get(pil_mode) if compression < 2 else None
            put('%s8_c%d' % (pil_mode.lower(), compression), data, stored_planes(data), magick_form=form)
            # The same image as a large document.
            record = psd._record
            planes = record.image_data.get_data(record.header)
            record.header.version = 2
            record.image_data.set_data(planes, record.header)
            stream = io.BytesIO()
            record.write(stream)
            data = stream.getvalue()
            put('%s8_c%d_psb' % (pil_mode.lower(), compression), data, stored_planes(data))

    for compression in range(4):
        for mode, channels, alpha in ((1, 1, 0), (3, 3, 0), (3, 4, 1), (4, 5, 1), (9, 3, 0)):
            for depth in (16, 32):
                # Alpha identifier 0 marks the merged image's transparency.
                data, planes = write_own(mode, depth, channels, compression,
                    resources=resource(1053, struct.pack('>I', 0)) if alpha else None)
                put('own%d_m%d_n%d_c%d' % (depth, mode, channels, compression), data, planes, alpha)
    # psd-tools packs no 1-bit rows with prediction and unpacks 1-bit RLE rows short: ImageMagick is
    # the reference of the RLE file.
    for compression in (0, 1, 2):
        data, planes = write_own(0, 1, 1, compression, check=compression != 1)
        put('bitmap_c%d' % compression, data, planes, magick_form=(1, 8) if compression == 1 else None)
    palette = bytes((i * 7) % 256 for i in range(256)) + bytes((i * 13) % 256 for i in range(256)) + \
        bytes(255 - i for i in range(256))
    for compression in (0, 1, 3):
        data, planes = write_own(2, 8, 1, compression, palette=palette,
            resources=resource(1047, struct.pack('>H', 7)))
        put('indexed_t7_c%d' % compression, data, planes, 1)
        data, planes = write_own(2, 8, 1, compression, version=2, palette=palette)
        put('indexed_c%d_psb' % compression, data, planes)

    # ImageMagick's own files: 16-bit RGB and Gray, and indexed colour.
    for name, args, form in (
            ('magick16_rgb', ['-size', '%dx%d' % (W, H), 'plasma:fractal', '-seed', '3', '-depth', '16'], (3, 16)),
            ('magick16_gray', ['-size', '%dx%d' % (W, H), 'gradient:black-white', '-colorspace', 'Gray',
                '-depth', '16'], (1, 16)),
            # This ImageMagick refuses its own indexed file when reading: psd-tools' decode only.
            ('magick_indexed', ['-size', '%dx%d' % (W, H), 'plasma:fractal', '-colors', '17', '-type', 'Palette'],
                None)):
        path = os.path.join(folder, name + '.psd')
        out = subprocess.run([CONVERT, '-seed', '3'] + args + [path], capture_output=True)
        if out.returncode != 0:
            sys.exit('convert failed: %s' % out.stderr.decode(errors='replace'))
        with open(path, 'rb') as f:
            data = f.read()
        put(name, data, stored_planes(data), magick_form=form)

    with open(os.path.join(folder, 'manifest'), 'w') as f:
        f.write('\n'.join(manifest) + '\n')


if __name__ == '__main__':
    main()
