#pragma once

#include <QFlags>

namespace Nuvra::CMM {

// Option bits of a colour transform. Kept apart from the transform class so that the
// helpers that size precalculated tables can take them without pulling in the transform.
enum eXForm_Flags : unsigned {
    XFORM_GAMUT_CHECK = 0x0001,
    XFORM_SOFT_PROOFING = 0x0002,
    XFORM_BLACK_POINT_COMPENSATION = 0x0004,
    XFORM_PRESERVE_BLACK = 0x0008,
    XFORM_MATRIX_INPUT = 0x0010,
    XFORM_MATRIX_OUTPUT = 0x0020,
    XFORM_NO_PRECALC = 0x0040,
    XFORM_HIGH_RES_PRECALC = 0x0080,
    XFORM_LOW_RES_PRECALC = 0x0100,
    XFORM_NO_WHITE_FIX = 0x0200,
    XFORM_NO_PRELINEARIZATION = 0x0400
};

using XFormFlags = QFlags<eXForm_Flags>;
Q_DECLARE_OPERATORS_FOR_FLAGS(XFormFlags)

} // namespace Nuvra::CMM
