#pragma once

// The constant tables that tell the directory writer which data nodes it may write into which
// directory, under which tag number, field type and standard count. A node whose name has no row
// in the table of its directory is not written. Within a table every id and name occurs once and
// no name occurs in two tables; lookups go by exact name, so row order carries no meaning.

#include <QtCore/QByteArray>

#include <cstdint>

namespace Nuvra::Document::FileFormat {

// Field-type bits of TAG::typeMask: bit (1 << t) for TIFF field type t. A mask allowing two types
// is written with the wider one.
enum TagTypeMask : std::uint32_t {
    MaskByte = 0x0002,
    MaskAscii = 0x0004,
    MaskShort = 0x0008,
    MaskByteOrShort = 0x000A,
    MaskLong = 0x0010,
    MaskShortOrLong = 0x0018,
    MaskRational = 0x0020,
    MaskSByte = 0x0040,
    MaskUndefined = 0x0080,
    MaskSShort = 0x0100,
    MaskSLong = 0x0200,
    MaskSRational = 0x0400,
    MaskFloat = 0x0800,
    MaskDouble = 0x1000,
    MaskIfd = 0x2000,
    // The date tags: written as ASCII "yyyy:MM:dd HH:mm:ss" with its zero byte, count 20.
    MaskDateTime = 0x4000,
};

struct TAG
{
    std::uint16_t id;
    std::uint32_t typeMask;
    // The standard's count (ASCII counts include the zero byte); 0 where it varies.
    std::uint32_t length;
    QByteArray name;
};

inline constexpr unsigned IFDtagsCount = 56;
inline constexpr unsigned EXIFtagsCount = 49;
inline constexpr unsigned InteroperabilityIFDtagsCount = 5;
inline constexpr unsigned GPStagsCount = 32;

// Image directories (IFD0, IFD1, sub-IFDs): every container not named below.
extern const TAG IFDtags[IFDtagsCount];
// The "EXIF" container.
extern const TAG EXIFtags[EXIFtagsCount];
// The "Interoperability" container.
extern const TAG InteroperabilityIFDtags[InteroperabilityIFDtagsCount];
// The "GPS" container.
extern const TAG GPStags[GPStagsCount];

} // namespace Nuvra::Document::FileFormat
