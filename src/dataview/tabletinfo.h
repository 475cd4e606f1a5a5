#pragma once

// The pen data handed to a tool's mouse operations when the mouse event came from a tablet.

#include <cstdint>

namespace Nuvra {

struct TabletInfo
{
    std::int32_t z = 0;
    float pressure = 0.0f;
    float tangentialPressure = 0.0f;
    std::int32_t xTilt = 0;
    std::int32_t yTilt = 0;
    float rotation = 0.0f;
    std::int32_t device = 0; // the QPointingDevice's type
    std::int32_t pointerType = 0; // the QPointingDevice's pointer type
};

} // namespace Nuvra
