#pragma once

// The hue/saturation/value mapping of a DNG camera profile (its hue/saturation map and its look
// table) over the Red, Green and Blue float channels of a plane, in place, block by block.
//
// A table has hue x saturation x value divisions entries, value index slowest, then hue, then
// saturation. Each pixel goes to HSV, the table is interpolated at its hue (cyclically), its
// saturation and, with two or more value divisions, its value; the hue moves by the shift, the
// saturation and value are scaled and limited to 1 and 0..1, and the pixel goes back to RGB. All
// arithmetic is single precision. The processor keeps only a pointer to the table.
//
// Callers pass only usable tables (IsUsable): at least one hue and one value division, two
// saturation divisions and exactly as many entries as the divisions give, so no index leaves it.

#include "datastorage/plane/pixelplane.h"

namespace Nuvra::DataStorage {
class ProgressData;
}

#include <vector>

namespace Nuvra::Document::FileFormat {

// One grid point: hue shift in degrees, saturation scale, value scale.
struct HSBModify
{
    float hueShift = 0.0f;
    float satScale = 0.0f;
    float valScale = 0.0f;
};

struct HueSatMapDims
{
    unsigned hue = 0;
    unsigned sat = 0;
    unsigned val = 1;
};

class ProcessingHueSatMap
{
public:
    // Largest table the reader accepts (DNG profiles use at most a few tens of thousands).
    static constexpr unsigned long long MaxEntries = 1u << 20;

    ProcessingHueSatMap(const HueSatMapDims& dims, const std::vector<HSBModify>& table) noexcept;

    static bool IsUsable(const HueSatMapDims& dims, std::size_t entries) noexcept;
    // Maps one pixel in place.
    void processPoint(float& r, float& g, float& b) const noexcept;
    // Maps every pixel of the plane's rectangle; planes without float Red, Green and Blue are left.
    // Throws "Canceled by user" once the job of `progress` is cancelled (looked at every block).
    void iterateByTiles(DataStorage::PixelPlane& plane, const Nuvra::Detail::RectT<int>& rect,
        DataStorage::ProgressData* progress = nullptr) const;

private:
    const HSBModify& entry(int v, int h, int s) const noexcept { return m_table[v * m_valStep + h * m_hueStep + s]; }

    const HSBModify* m_table;
    unsigned m_hueDivisions;
    unsigned m_satDivisions;
    unsigned m_valDivisions;
    float m_hueScale;
    float m_satScale;
    float m_valScale;
    int m_maxHue;
    int m_maxSat;
    int m_maxVal;
    int m_hueStep;
    int m_valStep;
};

} // namespace Nuvra::Document::FileFormat
