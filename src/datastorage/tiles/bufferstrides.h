/*
 * Each helper tests the unsigned stride against INT_MAX: one that fits goes to a single 2D call
 * for the whole piece, a larger one to a call per row with the row's address worked out here. The
 * two converters mirror each other, one writing the buffer and the other the tile.
 */
#pragma once

// Element fills and conversions between tiles and caller buffers whose row stride may exceed the
// int range that the fill and conversion helpers take: such buffers are handled row by row.

#include "base/types.h"
#include "datastorage/tiles/convertmemory.h"
#include "datastorage/tiles/fillsample.h"
#include "datastorage/tiles/tiledescriptor.h"

#include <climits>
#include <cstddef>

namespace Nuvra::DataStorage::Detail {

inline void fillPiece(
    unsigned char* dst, const void* value, int elementSize, int columns, int rows, int step, unsigned int stride)
{
    // A stride of 2147483648 would turn negative in the int cast and step backwards through the
    // buffer.
    if (stride <= unsigned(INT_MAX)) {
        fillBySample2D(dst, value, elementSize, columns, rows, step, int(stride));
        return;
    }
    // The offset is computed in size_t; in 32 bits, row 2 at stride 2147483648 would wrap to 0.
    for (int y = 0; y < rows; ++y)
        fillBySample2D(dst + std::size_t(y) * stride, value, elementSize, columns, 1, step, 0);
}

inline void convertToBuffer(unsigned char* dst, const unsigned char* tile, ChannelType dstType, ChannelType tileType,
    int columns, int rows, int pixelSize, unsigned int stride)
{
    // Tile rows lie a full tile width apart however few columns are converted: 128 bytes for
    // 2-byte elements.
    const int tileStride = TileSide * elementSize(tileType);
    if (stride <= unsigned(INT_MAX)) {
        convertMemory2D(
            dst, tile, dstType, tileType, columns, rows, pixelSize, elementSize(tileType), int(stride), tileStride);
        return;
    }
    // With one row per call, convertMemory2D multiplies its row strides only by 0, so zeros serve.
    for (int y = 0; y < rows; ++y)
        convertMemory2D(dst + std::size_t(y) * stride, tile + std::size_t(y) * std::size_t(tileStride), dstType,
            tileType, columns, 1, pixelSize, elementSize(tileType), 0, 0);
}

inline void convertFromBuffer(unsigned char* tile, const unsigned char* src, ChannelType tileType, ChannelType srcType,
    int columns, int rows, int pixelSize, unsigned int stride)
{
    const int tileStride = TileSide * elementSize(tileType);
    if (stride <= unsigned(INT_MAX)) {
        convertMemory2D(
            tile, src, tileType, srcType, columns, rows, elementSize(tileType), pixelSize, tileStride, int(stride));
        return;
    }
    for (int y = 0; y < rows; ++y)
        convertMemory2D(tile + std::size_t(y) * std::size_t(tileStride), src + std::size_t(y) * stride, tileType,
            srcType, columns, 1, elementSize(tileType), pixelSize, 0, 0);
}

} // namespace Nuvra::DataStorage::Detail
