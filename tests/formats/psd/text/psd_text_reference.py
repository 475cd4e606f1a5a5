#!/usr/bin/python3
"""psd-tools as the type-layer tests' oracle.

inspect IN OUT.json   every type layer of IN as psd-tools reads it: text, transform, box or point,
                      paragraph and style runs with their keys, the font set; the stored pixels of
                      layer N go to OUT.json.layerN (rows of RGBA bytes).
seeds IN FOLDER       the type-tool block payload of every type layer of IN as IN stores it, as
                      FOLDER/layerN.tysh.
rewrite IN OUT        IN saved again by psd-tools with its own engine-data writer after changing, in
                      every type layer: each style run's FontSize + 10, one character moved from the
                      last style run to the first (when there are two or more), and every paragraph's
                      Justification set to 1 (right).
"""

import json
import struct
import sys

import numpy as np
from psd_tools import PSDImage
from psd_tools.psd.engine_data import Float, Integer


def key(k):
    """An engine-data key as text (its Property form prints quoted)."""
    k = k.value if hasattr(k, 'value') else k
    return k.decode('latin-1') if isinstance(k, bytes) else str(k)


def plain(value):
    if hasattr(value, 'enum') and hasattr(value, 'typeID'):
        return plain(value.enum)
    if hasattr(value, 'items'):
        return {key(k): plain(v) for k, v in value.items()}
    if isinstance(value, bytes):
        return value.decode('latin-1')
    if isinstance(value, str):
        return value
    if hasattr(value, '__iter__'):
        return [plain(v) for v in value]
    if hasattr(value, 'value'):
        return plain(value.value)
    return value


def type_layers(psd):
    return [layer for layer in psd.descendants() if layer.kind == 'type']


def inspect(source, target):
    psd = PSDImage.open(source)
    out = []
    for index, layer in enumerate(type_layers(psd)):
        engine = layer.engine_dict
        paragraphs = engine['ParagraphRun']
        styles = engine['StyleRun']
        cookie = engine['Rendered']['Shapes']['Children'][0]['Cookie']['Photoshop']
        item = {
            'name': layer.name,
            'text': layer.text,
            'transform': [float(v) for v in layer.transform],
            'antialias': int(engine['AntiAlias']),
            'editor': str(engine['Editor']['Text'].value),
            'paragraph_lengths': [int(v) for v in paragraphs['RunLengthArray']],
            'justification': [int(r['ParagraphSheet']['Properties']['Justification'])
                for r in paragraphs['RunArray']],
            'style_lengths': [int(v) for v in styles['RunLengthArray']],
            'styles': [plain(r['StyleSheet']['StyleSheetData']) for r in styles['RunArray']],
            'fonts': [{'name': str(f['Name'].value), 'synthetic': int(f['Synthetic'])}
                for f in layer.resource_dict['FontSet']],
            'normal_style': plain(layer.resource_dict['StyleSheetSet'][0]['StyleSheetData']),
            'shape': {key(k): plain(v) for k, v in cookie.items() if key(k) in ('BoxBounds', 'PointBase', 'ShapeType')},
            'orientation': plain(layer._data.text_data.get(b'Ornt')),
            'warp_style': plain(layer.warp.get(b'warpStyle')),
            'box': [layer.left, layer.top, layer.right, layer.bottom],
        }
        out.append(item)
        pixels = layer.numpy()
        if pixels is not None:
            if pixels.shape[2] == 3:
                pixels = np.concatenate([pixels, np.ones(pixels.shape[:2] + (1,))], axis=2)
            with open('%s.layer%d' % (target, index), 'wb') as f:
                f.write(np.rint(np.clip(pixels, 0.0, 1.0) * 255.0).astype(np.uint8).tobytes())
    with open(target, 'w') as f:
        json.dump(out, f, indent=1)


def rewrite(source, target):
    psd = PSDImage.open(source)
    for layer in type_layers(psd):
        engine = layer.engine_dict
        for run in engine['StyleRun']['RunArray']:
            data = run['StyleSheet']['StyleSheetData']
            data['FontSize'] = Float(float(data['FontSize']) + 10.0)
        lengths = engine['StyleRun']['RunLengthArray']
        if len(lengths) >= 2:
            lengths[0] = Integer(int(lengths[0]) + 1)
            lengths[-1] = Integer(int(lengths[-1]) - 1)
        for run in engine['ParagraphRun']['RunArray']:
            run['ParagraphSheet']['Properties']['Justification'] = Integer(1)
    psd.save(target)


def seeds(source, folder):
    """The blocks' bytes as the file holds them, found by their key."""
    with open(source, 'rb') as f:
        data = f.read()
    index, at = 0, data.find(b'8BIMTySh')
    while at >= 0:
        length = struct.unpack('>I', data[at + 8:at + 12])[0]
        with open('%s/layer%d.tysh' % (folder, index), 'wb') as f:
            f.write(data[at + 12:at + 12 + length])
        index += 1
        at = data.find(b'8BIMTySh', at + 12 + length)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == 'inspect':
        inspect(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == 'seeds':
        seeds(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == 'rewrite':
        rewrite(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main()
