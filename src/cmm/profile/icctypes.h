/*
 * Names the 32-bit codes that the profile reader and writer compare: header fields, tag
 * signatures, tag data types and rendering intents. The reader casts raw file values straight to
 * these enums, so a variable of such a type can hold a value with no enumerator, and a switch on
 * it needs a default case.
 */
#pragma once

// ICC signatures and enumerations of profiles and their tags (the colour-space signatures and
// icMakeSignature are in icccolorspace.h). Every enum has an explicit 32-bit underlying type so
// that any value read from a file can be held without undefined behaviour.

#include "cmm/profile/icccolorspace.h"

#include <cstdint>

namespace Nuvra::CMM {

using icSignature = uint32_t;

// Magic number of the header ("acsp").
constexpr icSignature icMagicNumber = icMakeSignature('a', 'c', 's', 'p');

// Loading casts the header field to this unchecked, so an unlisted class is kept, not refused. In
// an icSigNamedColorClass profile a tag with broken contents is left out; in other classes it
// fails the load.
enum icProfileClassSignature : uint32_t {
    icSigInputClass = icMakeSignature('s', 'c', 'n', 'r'),
    icSigDisplayClass = icMakeSignature('m', 'n', 't', 'r'),
    icSigOutputClass = icMakeSignature('p', 'r', 't', 'r'),
    icSigLinkClass = icMakeSignature('l', 'i', 'n', 'k'),
    icSigAbstractClass = icMakeSignature('a', 'b', 's', 't'),
    icSigColorSpaceClass = icMakeSignature('s', 'p', 'a', 'c'),
    icSigNamedColorClass = icMakeSignature('n', 'm', 'c', 'l'),
    icMaxEnumClass = 0xFFFFFFFFu, // "no class set yet" in a new profile
};

// Loading and saving carry this value between header and profile without branching on it. Short
// codes are filled with blanks to four characters, so icSigSGI is 0x53474920.
enum icPlatformSignature : uint32_t {
    icSigMacintosh = icMakeSignature('A', 'P', 'P', 'L'),
    icSigMicrosoft = icMakeSignature('M', 'S', 'F', 'T'),
    icSigSolaris = icMakeSignature('S', 'U', 'N', 'W'),
    icSigSGI = icMakeSignature('S', 'G', 'I', ' '),
    icSigTaligent = icMakeSignature('T', 'G', 'N', 'T'),
    icMaxEnumPlatform = 0xFFFFFFFFu,
};

// Key of an entry in the tag table, handed to Tag2ClassAction to load, save or free the tag's
// object. It must not be mixed up with icTagTypeSignature: 'desc', 'cprt' and 'chrm' occur in
// both, here naming a tag and there the layout of its data.
enum icTagSignature : uint32_t {
    icSigAToB0Tag = icMakeSignature('A', '2', 'B', '0'),
    icSigAToB1Tag = icMakeSignature('A', '2', 'B', '1'),
    icSigAToB2Tag = icMakeSignature('A', '2', 'B', '2'),
    icSigBlueColorantTag = icMakeSignature('b', 'X', 'Y', 'Z'),
    icSigBlueTRCTag = icMakeSignature('b', 'T', 'R', 'C'),
    icSigBToA0Tag = icMakeSignature('B', '2', 'A', '0'),
    icSigBToA1Tag = icMakeSignature('B', '2', 'A', '1'),
    icSigBToA2Tag = icMakeSignature('B', '2', 'A', '2'),
    icSigCalibrationDateTimeTag = icMakeSignature('c', 'a', 'l', 't'),
    icSigCharTargetTag = icMakeSignature('t', 'a', 'r', 'g'),
    icSigChromaticAdaptationTag = icMakeSignature('c', 'h', 'a', 'd'),
    icSigChromaticityTag = icMakeSignature('c', 'h', 'r', 'm'),
    icSigCopyrightTag = icMakeSignature('c', 'p', 'r', 't'),
    icSigDeviceMfgDescTag = icMakeSignature('d', 'm', 'n', 'd'),
    icSigDeviceModelDescTag = icMakeSignature('d', 'm', 'd', 'd'),
    icSigGamutTag = icMakeSignature('g', 'a', 'm', 't'),
    icSigGrayTRCTag = icMakeSignature('k', 'T', 'R', 'C'),
    icSigGreenColorantTag = icMakeSignature('g', 'X', 'Y', 'Z'),
    icSigGreenTRCTag = icMakeSignature('g', 'T', 'R', 'C'),
    icSigLuminanceTag = icMakeSignature('l', 'u', 'm', 'i'),
    icSigMeasurementTag = icMakeSignature('m', 'e', 'a', 's'),
    icSigMediaBlackPointTag = icMakeSignature('b', 'k', 'p', 't'),
    icSigMediaWhitePointTag = icMakeSignature('w', 't', 'p', 't'),
    icSigNamedColor2Tag = icMakeSignature('n', 'c', 'l', '2'),
    icSigPreview0Tag = icMakeSignature('p', 'r', 'e', '0'),
    icSigPreview1Tag = icMakeSignature('p', 'r', 'e', '1'),
    icSigPreview2Tag = icMakeSignature('p', 'r', 'e', '2'),
    icSigProfileDescriptionTag = icMakeSignature('d', 'e', 's', 'c'),
    icSigProfileSequenceDescTag = icMakeSignature('p', 's', 'e', 'q'),
    icSigRedColorantTag = icMakeSignature('r', 'X', 'Y', 'Z'),
    icSigRedTRCTag = icMakeSignature('r', 'T', 'R', 'C'),
    icSigTechnologyTag = icMakeSignature('t', 'e', 'c', 'h'),
    icSigViewingCondDescTag = icMakeSignature('v', 'u', 'e', 'd'),
    icSigViewingConditionsTag = icMakeSignature('v', 'i', 'e', 'w'),
    icMaxEnumTag = 0xFFFFFFFFu, // InitMemberTags(-1) after a profile has been read
};

enum icTagTypeSignature : uint32_t {
    icSigCurveType = icMakeSignature('c', 'u', 'r', 'v'),
    icSigParametricCurveType = icMakeSignature('p', 'a', 'r', 'a'),
    icSigDateTimeType = icMakeSignature('d', 't', 'i', 'm'),
    icSigLut8Type = icMakeSignature('m', 'f', 't', '1'),
    icSigLut16Type = icMakeSignature('m', 'f', 't', '2'),
    icSigLutAtoBType = icMakeSignature('m', 'A', 'B', ' '),
    icSigLutBtoAType = icMakeSignature('m', 'B', 'A', ' '),
    icSigMultiLocalizedUnicodeType = icMakeSignature('m', 'l', 'u', 'c'),
    icSigS15Fixed16ArrayType = icMakeSignature('s', 'f', '3', '2'),
    icSigTextType = icMakeSignature('t', 'e', 'x', 't'),
    icSigCopyrightType = icMakeSignature('c', 'p', 'r', 't'),
    icSigTextDescriptionType = icMakeSignature('d', 'e', 's', 'c'),
    icSigXYZType = icMakeSignature('X', 'Y', 'Z', ' '),
    icSigChromaticityType = icMakeSignature('c', 'h', 'r', 'm'),
    icSigXYZLegacyType = 0x07C3B10Cu, // older writers' value, read as 'XYZ '
    icSigCurveLegacyType = 0x9478EE00u, // older writers' value, read as 'curv'
    icMaxEnumType = 0xFFFFFFFFu,
};

// These numbers are stored in the header as they are, so they must not be reordered. The header
// field is cast through int32_t, so a stored 0xFFFFFFFF arrives as icMaxEnumIntent.
enum icRenderingIntent : int32_t {
    icPerceptual = 0,
    icRelativeColorimetric = 1,
    icSaturation = 2,
    icAbsoluteColorimetric = 3,
    icMaxEnumIntent = -1, // "use the default" where callers allow it
};

} // namespace Nuvra::CMM
