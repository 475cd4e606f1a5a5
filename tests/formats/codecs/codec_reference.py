#!/usr/bin/python3
"""Independent references for the layered formats' codec tests.

Reads a job list (one job a line: OP ARGS..., files by path) and runs each:
  psd-compress C W H DEPTH IN OUT     channel bytes (big-endian samples) compressed by psd-tools
  psd-decompress C W H DEPTH IN OUT   psd-tools' decoding of a compressed channel
  zlib-compress IN OUT                Python's zlib at its default level
  zlib-decompress IN OUT              Python's zlib
  dct IN OUT                          per 16 x 16 block of a 64 x 64 float32 tile: scipy's
                                      orthonormal 2-D DCT-II, as float64
  idct IN OUT                         the inverse of dct
A compression C is psd-tools' code (1 RLE with its row byte counts first, 2 ZIP, 3 ZIP with
prediction). Exits non-zero, naming the cause, when a job or an import fails.
"""
import sys
import zlib

import numpy as np
from psd_tools.compression import compress, decompress
from psd_tools.constants import Compression
from scipy.fft import dctn, idctn


def blocks(tile, transform):
    out = np.empty((64, 64), dtype=np.float64)
    for by in range(0, 64, 16):
        for bx in range(0, 64, 16):
            out[by:by + 16, bx:bx + 16] = transform(tile[by:by + 16, bx:bx + 16], norm='ortho')
    return out


def run(job):
    op, args = job[0], job[1:]
    if op in ('psd-compress', 'psd-decompress'):
        c, w, h, depth = (int(a) for a in args[:4])
        data = open(args[4], 'rb').read()
        fn = compress if op == 'psd-compress' else decompress
        out = fn(data, Compression(c), w, h, depth)
    elif op == 'zlib-compress':
        out = zlib.compress(open(args[0], 'rb').read())
    elif op == 'zlib-decompress':
        out = zlib.decompress(open(args[0], 'rb').read())
    elif op in ('dct', 'idct'):
        tile = np.fromfile(args[0], dtype='<f4').astype(np.float64).reshape(64, 64)
        out = blocks(tile, dctn if op == 'dct' else idctn).astype('<f8').tobytes()
    else:
        raise ValueError('unknown job ' + op)
    open(args[-1], 'wb').write(out)


def main():
    for line in open(sys.argv[1]):
        if line.strip():
            run(line.split())


if __name__ == '__main__':
    main()
