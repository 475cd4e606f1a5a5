#!/usr/bin/python3
"""Fixtures and independent decodes for the PSD pixel-data tests.

  psd_reference.py make DIR
  psd_reference.py planes IN OUT ...   psd-tools' decode of the merged image of each file IN into OUT
  psd_reference.py engine-make DIR     EngineData texts of type layers, written by psd-tools, as
                                       DIR/engineN.txt
  psd_reference.py engine-canon IN OUT ...   psd-tools' parse of each EngineData text IN in the
                                       canonical form below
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
