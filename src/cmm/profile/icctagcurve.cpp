// The curve tag types of cGammaTable: 'curv' (identity, one exponent or a table) and 'para'
// (parametric), and the plain tables of the 8- and 16-bit LUT types.

#include "cmm/math/gammatable.h"
#include "cmm/profile/icctagio.h"
#include "cmm/profile/profileio.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace Nuvra::CMM {

using namespace TagIO;

namespace {

// Number of stored parameters for 'para' functions 0 to 4. loadPara indexes it with the function
// number and Save with m_type - 1, so both sides depend on this order.
constexpr int kParamCounts[5] = { 1, 3, 4, 5, 7 };

// The length check comes before the buffer is allocated, so a count that the tag cannot hold costs
// no memory.
bool readU16Table(sTagIO& io, std::vector<unsigned short>& out, size_t count)
{
    if (!need(io, qint64(count) * 2))
        return false;
    std::vector<uint8_t> raw(count * 2);
    if (!readRaw(io, raw.data(), qint64(raw.size())))
        return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = be16(raw.data() + 2 * i);
    return true;
}

// Starts at the entry count, as Load has already consumed the type header. The count selects the
// form: 0 is the identity, 1 a single exponent, anything larger a table of that many 16-bit
// entries.
bool loadCurv(sTagIO& io, cGammaTable& curve)
{
    uint32_t count = 0;
    if (!readValue(io, count))
        return false;
    if (count > kMaxCurveEntries) {
        qCritical("Too large curve table: %d items.\n", int(std::min<uint32_t>(count, INT_MAX)));
        corrupt(*io.stream);
        return false;
    }
    if (count == 0) {
        const unsigned short identity[2] = { 0, 0xFFFF };
        curve.SetTable(identity, 2);
        return true;
    }
    if (count == 1) {
        uint16_t gamma = 0;
        if (!readValue(io, gamma))
            return false;
        // The exponent is u8Fixed8: a stored 0x0233 is 563, and 563 / 256 = 2.19921875. Build
        // samples it as curve type 1 into 4096 entries.
        const float params[1] = { float(gamma) / 256.0f };
        curve.Build(4096, 1, params);
        return !curve.IsEmpty();
    }
    std::vector<unsigned short> entries;
    if (!readU16Table(io, entries, count))
        return false;
    curve.SetTable(std::move(entries));
    // Has to follow SetTable, so that the checksum is taken from the entries just stored.
    curve.SetCrc(curve.CalcCrc32());
    return true;
}

bool loadPara(sTagIO& io, cGammaTable& curve)
{
    uint16_t function = 0, reserved = 0;
    if (!readValue(io, function) || !readValue(io, reserved))
        return false;
    if (function > 4) {
        qCritical("Unknown parametric curve type '%d' found.\n", int(function));
        corrupt(*io.stream);
        return false;
    }
    // Zero-filled, so slots beyond the function's own parameters hold 0 when Build gets the array.
    float params[10] = {};
    for (int i = 0; i < kParamCounts[function]; ++i) {
        int32_t v = 0;
        if (!readValue(io, v))
            return false;
        params[i] = S15Fixed16ToFloat(v);
    }
    // Build numbers its curve types from 1, the file from 0: function 3 reads five parameters and
    // becomes type 4. Save subtracts the 1 again.
    curve.Build(4096, int(function) + 1, params);
    if (curve.IsEmpty()) {
        corrupt(*io.stream);
        return false;
    }
    return true;
}

} // namespace

bool cGammaTable::Load(sTagIO& io)
{
    // Checked before any byte is read, so an element nested beyond the limit is refused whatever
    // its type.
    if (io.depth > kMaxElementDepth) {
        qCritical("Tag '%s' nests too deeply\n", sigText(io.signature).constData());
        corrupt(*io.stream);
        return false;
    }
    uint32_t type = 0;
    if (!readTypeBase(io, type))
        return false;
    if (type == icSigCurveType || type == icSigCurveLegacyType)
        return loadCurv(io, *this);
    if (type == icSigParametricCurveType)
        return loadPara(io, *this);
    badType(io, type);
    return false;
}

bool cGammaTable::Save(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    const bool v4 = io.profile && io.profile->IsVersion4();
    // The parameters are trusted only while the checksum stored with the curve still matches its
    // present state. On a mismatch the formula may no longer describe the table, and the samples
    // are written instead.
    const bool parametric = m_type >= 1 && m_type <= 5 && m_crc == CalcCrc32();
    if (parametric && m_type == 1) {
        // One u8Fixed8 exponent when it holds the exponent exactly; otherwise a version 4
        // profile keeps it as 'para' and an older one gets the sampled table.
        const double g = m_params[0];
        const double fixed = std::round(g * 256.0);
        // An exponent of 1.5 gives 384 and 384 / 256 is 1.5 again, so it fits. For 2.2 the product
        // 563.2 rounds to 563, which reads back as 2.19921875, so this short form is passed over.
        if (fixed >= 0.0 && fixed <= 65535.0 && float(fixed / 256.0) == m_params[0]) {
            if (!writeTypeBase(s, icSigCurveType))
                return false;
            s << quint32(1) << quint16(fixed);
            return s.status() == QDataStream::Ok;
        }
    }
    if (parametric && v4) {
        if (!writeTypeBase(s, icSigParametricCurveType))
            return false;
        s << quint16(m_type - 1) << quint16(0);
        for (int i = 0; i < kParamCounts[m_type - 1]; ++i)
            s << qint32(FloatToS15Fixed16(m_params[i]));
        return s.status() == QDataStream::Ok;
    }
    // The same limit as in loadCurv, so a table too long to be read back is not written. Nothing
    // has been written yet at this point.
    if (m_table.size() > kMaxCurveEntries) {
        qCritical("Too large curve table: %d items.\n", int(std::min<size_t>(m_table.size(), INT_MAX)));
        return false;
    }
    if (!writeTypeBase(s, icSigCurveType))
        return false;
    s << quint32(m_table.size());
    std::vector<uint8_t> raw(m_table.size() * 2);
    // The high byte goes first, matching be16 on the reading side whatever the byte order of the
    // machine.
    for (size_t i = 0; i < m_table.size(); ++i) {
        raw[2 * i] = uint8_t(m_table[i] >> 8);
        raw[2 * i + 1] = uint8_t(m_table[i]);
    }
    if (!raw.empty() && s.writeRawData(reinterpret_cast<const char*>(raw.data()), int(raw.size())) != int(raw.size()))
        return false;
    return s.status() == QDataStream::Ok;
}

// Works on the bare stream with no sTagIO, so the end of the tag is not known here and only the
// end of the device stops the read. A short read sets ReadPastEnd and leaves the curve's table as
// it was.
bool cGammaTable::LoadTable8_16(QDataStream& stream, int entries)
{
    if (entries < 0)
        return false;
    std::vector<uint8_t> raw(size_t(entries), 0);
    if (entries > 0 && stream.readRawData(reinterpret_cast<char*>(raw.data()), entries) != entries) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    std::vector<unsigned short> v(static_cast<size_t>(entries));
    // Multiplying by 257 repeats the byte in both halves and spans the full range: 0 stays 0, 128
    // becomes 32896 and 255 becomes 65535.
    for (int i = 0; i < entries; ++i)
        v[size_t(i)] = static_cast<unsigned short>(raw[size_t(i)] * 257);
    SetTable(std::move(v));
    return stream.status() == QDataStream::Ok;
}

// The 16-bit counterpart of LoadTable8_16, with two bytes for each entry: 256 entries take 512
// bytes. Zero entries skip the read and set an empty table.
bool cGammaTable::LoadTable16_16(QDataStream& stream, int entries)
{
    if (entries < 0)
        return false;
    std::vector<uint8_t> raw(size_t(entries) * 2, 0);
    if (entries > 0 && stream.readRawData(reinterpret_cast<char*>(raw.data()), entries * 2) != entries * 2) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    std::vector<unsigned short> v(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i)
        v[size_t(i)] = be16(raw.data() + 2 * size_t(i));
    SetTable(std::move(v));
    return stream.status() == QDataStream::Ok;
}

} // namespace Nuvra::CMM
