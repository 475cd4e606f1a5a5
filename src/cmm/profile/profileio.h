#pragma once

// The ICC profile file format (versions 2 and 4): header and tag-table records, the byte-level
// conversions, and the helpers of the tag readers and writers. cProfile::Load and cProfile::Save
// (cprofile.h) are defined in profileio.cpp; the tag types, among them the tag forms of
// cGammaTable and cLUT (Load/Save members), in the icctag*.cpp files.
//
// Every count, offset and size read from a profile is checked against the bytes actually present
// and against the caps below before anything is allocated; a bad profile is refused.

#include "cmm/math/cie.h"
#include "cmm/profile/cprofile.h"
#include "cmm/profile/icctypes.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdint>

class QDataStream;
class QIODevice;

namespace Nuvra::CMM {

class cLUT;

// Largest profile the reader accepts (bytes); real profiles are far smaller.
inline constexpr uint32_t kMaxProfileSize = 128u * 1024u * 1024u;
// Tags may share data, but the tag sizes together may not exceed this factor times the profile's
// size plus the slack, which bounds what reading allocates.
inline constexpr uint64_t kMaxTagDataFactor = 4;
inline constexpr uint64_t kMaxTagDataSlack = 64u * 1024u * 1024u;
// Largest tag count the reader accepts.
inline constexpr uint32_t kMaxTagCount = 4096;
// Bytes of a UTF-16 string read from an 'mluc' record at most.
inline constexpr uint32_t kMaxMlucBytes = 20480;
// Entries of a 'curv' table at most.
inline constexpr uint32_t kMaxCurveEntries = 65535;

struct icDateTimeNumber
{
    uint16_t year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
};

struct icXYZNumber
{
    int32_t X = 0, Y = 0, Z = 0; // s15Fixed16
};

// The 128-byte profile header.
struct icHeader
{
    uint32_t size = 0;
    icSignature cmmId = 0;
    uint32_t version = 0;
    uint32_t deviceClass = 0;
    uint32_t colorSpace = 0;
    uint32_t pcs = 0;
    icDateTimeNumber date;
    icSignature magic = 0;
    uint32_t platform = 0;
    uint32_t flags = 0;
    icSignature manufacturer = 0;
    uint32_t model = 0;
    uint32_t attributes[2] = { 0, 0 };
    uint32_t renderingIntent = 0;
    icXYZNumber illuminant;
    icSignature creator = 0;
    uint8_t profileID[16] = {};
    uint8_t reserved[28] = {};
};
inline constexpr int kHeaderSize = 128;

// One entry of the tag table.
struct icTag
{
    uint32_t sig = 0;
    uint32_t offset = 0; // from the start of the profile
    uint32_t size = 0; // bytes of the tag data, without padding
};
inline constexpr int kTagEntrySize = 12;

QDataStream& operator>>(QDataStream& s, icHeader& h);
QDataStream& operator<<(QDataStream& s, const icHeader& h);
QDataStream& operator>>(QDataStream& s, icTag& t);
QDataStream& operator<<(QDataStream& s, const icTag& t);
QDataStream& operator>>(QDataStream& s, icDateTimeNumber& d);
QDataStream& operator<<(QDataStream& s, const icDateTimeNumber& d);
QDataStream& operator>>(QDataStream& s, icXYZNumber& x);
QDataStream& operator<<(QDataStream& s, const icXYZNumber& x);

// QDateTime <-> icDateTimeNumber (local date and time, whole seconds). An invalid icDateTimeNumber
// gives a null QDateTime; a null QDateTime gives all zero.
void Set(QDateTime& to, const icDateTimeNumber& from);
void Set(icDateTimeNumber& to, const QDateTime& from);
// icXYZNumber -> sCIEXYZ by the XYZ number rule (values on a 0..100 scale are brought to 0..1).
void Set(sCIEXYZ& to, const icXYZNumber& from);
// sCIEXYZ -> icXYZNumber, rounded half away from zero (saturating).
void Set(icXYZNumber& to, const sCIEXYZ& from);

// s15Fixed16 conversions; writing rounds half away from zero and saturates (NaN gives 0).
inline float S15Fixed16ToFloat(int32_t v) noexcept
{
    return float(double(v) / 65536.0);
}
int32_t FloatToS15Fixed16(double v) noexcept;

// Zero bytes up to the next multiple of 4 of the device position; true when all were written.
bool WriteAlignment(QDataStream& stream);

// Reads a version 4 grid element at the absolute stream position into the LUT (whose channel
// counts are already set). The element must lie inside io's tag.
bool ReadCLUT_V4(sTagIO& io, cLUT& lut, unsigned int position);

// MD5 profile ID of a serialised profile: the digest of its bytes with the flags (44..47), the
// rendering intent (64..67) and the profile ID (84..99) taken as zero. data must hold at least
// the 128-byte header.
bool ComputeProfileID(const QByteArray& data, uint8_t id[16]);
// The same over the first size bytes of a readable, seekable device (read in pieces of 1024
// bytes); the device position is left at the end of what was read.
bool ComputeProfileID(QIODevice& device, qint64 size, uint8_t id[16]);

// Text written into 'desc' and 'text' tags: 7-bit ASCII, other characters replaced by '?', up to
// the first U+0000 (where a reader of these types stops).
QByteArray ToIccAscii(const QString& text);

namespace ProfileIO {
// The load and save actions of the tag families (Tag2ClassAction). LoadTag reads the tag at the
// stream's position (io.start) of io.size bytes and returns a new object or null; SaveTag writes
// io.object at the stream's position.
void* LoadTag(eTagFamily family, sTagIO& io, unsigned long size);
bool SaveTag(eTagFamily family, sTagIO& io);
} // namespace ProfileIO

} // namespace Nuvra::CMM
