#pragma once

#include "base/refcounted.h"
#include "base/sharedptr.h"

#include <cstdint>

namespace Nuvra::DataStorage {

// Colour table of an indexed image: the 8-bit value v of the Indexed channel selects entry v.
// Held copy-on-write by SharedPtr; a copy carries every field.
class DataPalette : public RefCounted<MultiThreadedLocks>
{
public:
    static constexpr int MaxEntries = 256;

    DataPalette() = default;
    DataPalette(const DataPalette&) = default;
    DataPalette& operator=(const DataPalette&) = default;
    ~DataPalette() override = default;

    std::int64_t count = 0; // used entries, at most 256
    std::uint8_t flag = 0; // carried along by copies; 0 in the palettes we build
    std::uint32_t entries[MaxEntries] = {}; // 0xAARRGGBB
};

using DataPalettePtr = SharedPtr<DataPalette>;

} // namespace Nuvra::DataStorage
