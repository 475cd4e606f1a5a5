#pragma once

// The kinds of target that a dragged object may snap to; tools combine them with the guides
// assistant's own mask.

#include <QtCore/QFlags>

namespace Nuvra::DataView {

enum eSnapMode : int {
    SnapImageBounds = 0x001,
    SnapGrid = 0x002,
    SnapSelection = 0x004,
    SnapGuides = 0x008,
    SnapLayers = 0x020,
    SnapPoints = 0x040,
    SnapCenters = 0x080,
    SnapNoX = 0x100,
    SnapNoY = 0x200,
};
Q_DECLARE_FLAGS(SnapModes, eSnapMode)
Q_DECLARE_OPERATORS_FOR_FLAGS(SnapModes)

// Bits that pass from a tool's own mode whatever the assistant's mask says: centres and the
// axis exclusions.
inline constexpr int SnapToolOwnBits = SnapCenters | SnapNoX | SnapNoY;
// Image bounds, grid, selection and guides.
inline constexpr int SnapDefaultMode = SnapImageBounds | SnapGrid | SnapSelection | SnapGuides;

} // namespace Nuvra::DataView
