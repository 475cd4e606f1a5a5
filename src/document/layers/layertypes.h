#pragma once

// Codes and flag sets of the layer model.

#include <QtCore/QFlags>

namespace Nuvra::Document {

enum eLayerType : int {
    eLayerGroup = 0,
    eRasterLayer = 1,
    eTextLayer = 3,
    eAdjustLayer = 4,
    eShapesLayer = 5,
    eArtisticLayer = 6,
};

// The state word of a layer. The bounds bits belong to its caches: const operations change them.
enum eLayerState : unsigned {
    eLayerVisible = 0x01,
    eLayerStateReserved = 0x02, // part of the default state only
    eLayerEffectsVisible = 0x04,
    eMaskBoundsEmpty = 0x08,
    eMaskBoundsDirty = 0x10,
    eBoundsEmpty = 0x20,
    eBoundsDirty = 0x40,
};
Q_DECLARE_FLAGS(LayerState, eLayerState)
inline constexpr unsigned DefaultLayerState = 0x2B; // visible, 0x02, both bounds known empty

enum eLayerLocks : unsigned {
    eColorLocked = 0x02,
    eAlphaLocked = 0x04,
    eMaskLocked = 0x08,
    eAllLocked = 0x10,
};
Q_DECLARE_FLAGS(LayerLocks, eLayerLocks)

// How a geometry operation places and resamples.
enum eXFormStrategy : unsigned {
    eXFormCrop = 0x01, // crop the result to the document rectangle
    eXFormQuick = 0x02, // a move only shifts the offset; a transform samples fast
    eXFormBilinear = 0x800, // with eXFormQuick: bilinear instead of nearest
};
Q_DECLARE_FLAGS(XFormStrategy, eXFormStrategy)

// Where a new layer or selection goes relative to an anchor.
enum eInsertMode : int {
    eInsertBefore = 1,
    eInsertAfter = 2,
};

} // namespace Nuvra::Document

Q_DECLARE_OPERATORS_FOR_FLAGS(Nuvra::Document::LayerState)
Q_DECLARE_OPERATORS_FOR_FLAGS(Nuvra::Document::LayerLocks)
Q_DECLARE_OPERATORS_FOR_FLAGS(Nuvra::Document::XFormStrategy)
