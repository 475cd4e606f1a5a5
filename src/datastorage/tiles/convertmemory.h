#pragma once

#include "base/types.h"

namespace Nuvra::DataStorage {

// Converts count adjacent elements of srcType into adjacent elements of dstType.
// False (and nothing written) for a pair of types that cannot be converted.
bool convertMemory(void* dst, const void* src, ChannelType dstType, ChannelType srcType, int count);

// Converts a block of columns x rows elements; steps and row strides are in bytes.
bool convertMemory2D(void* dst, const void* src, ChannelType dstType, ChannelType srcType, int columns, int rows,
    int dstStep, int srcStep, int dstRowStride, int srcRowStride);

} // namespace Nuvra::DataStorage
