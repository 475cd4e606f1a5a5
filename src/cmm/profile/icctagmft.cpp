// The 8- and 16-bit LUT tag types ('mft1', 'mft2'): matrix, input tables, grid, output tables.

#include "cmm/math/gammatable.h"
#include "cmm/profile/icctagio.h"
#include "cmm/profile/icctaglut.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Nuvra::CMM {

using namespace TagIO;

namespace {

// Every entry j within 3 of the straight ramp j x 65535 / (n - 1), rounded.
bool isRamp(const cGammaTable& t)
{
    const size_t n = t.Size();
    // A single entry would make the divisor n - 1 zero.
    if (n < 2)
        return false;
    for (size_t j = 0; j < n; ++j) {
        // Adding half the divisor rounds the quotient. For n = 256, j = 1 gives (65535 + 127) /
        // 255 = 257; for n = 3 the middle entry is (65535 + 1) / 2 = 32768.
        const int64_t expected = (int64_t(j) * 65535 + int64_t(n - 1) / 2) / int64_t(n - 1);
        if (std::llabs(int64_t(t[j]) - expected) > 3)
            return false;
    }
    return true;
}

// Grid and channel counts of the 8- and 16-bit forms. A grid of 0 points means no grid.
bool checkCounts(sTagIO& io, int inputs, int outputs, int points)
{
    // The upper bound also keeps the loops of readLinearTables within its array of kMaxChannels
    // tables.
    if (inputs < 1 || inputs > cLUT::kMaxChannels || outputs < 1 || outputs > cLUT::kMaxChannels)
        return badLUT(io, "channel count");
    // The limit on grid inputs applies only when there is a grid; a LUT of tables alone may have
    // up to kMaxChannels inputs.
    if (points == 1 || (points > 0 && inputs > cIpol3D::MaxInputs))
        return badLUT(io, "grid size");
    return true;
}

// Reads `channels` tables of `entries` values (8- or 16-bit) and hands them to the LUT as curve
// set `set`, unless every table is the straight ramp.
bool readLinearTables(sTagIO& io, cLUT& lut, int set, int channels, int entries, bool eightBit)
{
    cGammaTable tables[cLUT::kMaxChannels];
    bool allRamps = true;
    for (int i = 0; i < channels; ++i) {
        if (!need(io, qint64(entries) * (eightBit ? 1 : 2)))
            return false;
        const bool ok
            = eightBit ? tables[i].LoadTable8_16(*io.stream, entries) : tables[i].LoadTable16_16(*io.stream, entries);
        if (!ok) {
            corrupt(*io.stream);
            return false;
        }
        allRamps = allRamps && isRamp(tables[i]);
    }
    // One table off the ramp keeps the whole set, since a set is handed over for all channels
    // together. If all are ramps, the stage is not set from this tag, and saving without it writes
    // ramps in its place.
    if (!allRamps)
        lut.SetLinearTable(set, tables);
    return true;
}

// With another input count the tag's matrix has been read but is not used, as a 3x3 matrix only
// fits three channels.
void applyMatrixRule(cLUT& lut, int inputs, const mat33fixed_t& m)
{
    if (inputs == 3)
        lut.SetMatrix(LUT_HAS_MATRIX, m, vec3fixed_t());
}

// A single difference can reach 65535, whose square, 4294836225, does not fit a signed 32-bit
// value; hence the 64-bit sum.
int64_t squaredDistance(const unsigned short* a, const unsigned short* b, int n)
{
    int64_t d = 0;
    for (int i = 0; i < n; ++i) {
        const int64_t t = int64_t(a[i]) - int64_t(b[i]);
        d += t * t;
    }
    return d;
}

// 8-bit Lab LUTs: the adjustments to the 16-bit version 2 Lab encoding, which writing undoes.
struct Lab8Rule
{
    bool matrix = false; // the matrix is scaled by 257/256
    bool grid = false; // the low byte of each grid value is cleared
};

// Without a profile, or with a pcs other than Lab, both adjustments are off. With Lab as pcs and
// RGB as color space, an output-side tag of three inputs gets only the matrix rule and other tags
// only the grid rule; Lab to Lab gets the grid rule, and the matrix rule too with three inputs.
// Load_8 and Save_8 both ask here, so a change reaches reading and writing alike.
Lab8Rule lab8Rule(const sTagIO& io, int inputs)
{
    Lab8Rule rule;
    if (!io.profile || io.profile->pcs != icSigLabData)
        return rule;
    const bool labToLab = io.profile->colorSpace == icSigLabData;
    const bool outputSide = isOutputSideTag(io.signature);
    rule.matrix = (labToLab || outputSide) && inputs == 3;
    rule.grid = labToLab || !outputSide;
    return rule;
}

int32_t scaleFixed(int32_t v, int num, int den)
{
    // The product is formed in double because v x 257 can exceed 32 bits. Rounding lets the two
    // directions cancel: 65536 x 257 / 256 is 65792, and 65792 x 256 / 257 is 65536 again.
    const double r = double(v) * num / den;
    return RoundToInt(r);
}

// Evaluates Lab white with the gray axis correction off and then on, and keeps the setting whose
// result lies nearer to the white of the given space. Without a usable LUT or known end points it
// returns before touching the setting.
void chooseGrayAxisCorrection(cLUT& lut, icColorSpaceSignature space)
{
    const unsigned short* labWhite = nullptr;
    const unsigned short* spaceWhite = nullptr;
    if (!lut.IsUsable() || EndPointsBySpace(icSigLabData, &labWhite, nullptr) == 0)
        return;
    const int n = std::min(EndPointsBySpace(space, &spaceWhite, nullptr), lut.OutputChannels());
    if (n <= 0)
        return;
    unsigned short in[cLUT::kMaxChannels] = {};
    unsigned short off[cLUT::kMaxChannels] = {}, on[cLUT::kMaxChannels] = {};
    std::copy(labWhite, labWhite + 3, in);
    lut.SetGrayAxisCorrection(false);
    lut.Eval(in, off);
    lut.SetGrayAxisCorrection(true);
    lut.Eval(in, on);
    // The strict comparison leaves the correction off when both results are equally near. This
    // call also replaces the trial setting made for the second Eval.
    lut.SetGrayAxisCorrection(squaredDistance(on, spaceWhite, n) < squaredDistance(off, spaceWhite, n));
}

} // namespace

bool cLUT::Load_8(sTagIO& io)
{
    uint8_t counts[4];
    if (!readRaw(io, counts, 4))
        return false;
    const int inputs = std::min<int>(counts[0], kMaxChannels);
    const int outputs = std::min<int>(counts[1], kMaxChannels);
    const int points = std::min<int>(counts[2], 100);
    if (!checkCounts(io, inputs, outputs, points))
        return false;
    mat33fixed_t m;
    if (!readMatrix9(io, m))
        return false;
    const int64_t samples = points ? GridSampleCount(points, inputs, outputs) : 0;
    // A negative count is how GridSampleCount reports a grid that is too large, so it must not
    // enter the sum below.
    if (samples < 0)
        return badLUT(io, "grid too large");
    // Tables and grid are checked as one sum before Set3DGrid changes the LUT. With 3 inputs, 4
    // outputs and no grid that is 768 + 0 + 1024 = 1792 bytes.
    if (!need(io, int64_t(inputs) * 256 + samples + int64_t(outputs) * 256))
        return false;

    Set3DGrid(0, inputs, outputs, IsTetrahedral());
    if (!readLinearTables(io, *this, 1, inputs, 256, true) || !readGrid(io, *this, points, inputs, outputs, 1)
        || !readLinearTables(io, *this, 2, outputs, 256, true))
        return false;
    applyMatrixRule(*this, inputs, m);

    const Lab8Rule rule = lab8Rule(io, inputs);
    if (rule.matrix) {
        // If the matrix stage is unset the identity is scaled instead, so the LUT is given a
        // matrix with 257/256 on its diagonal.
        mat33fixed_t scaled = HasStage(LUT_HAS_MATRIX) ? Matrix(LUT_HAS_MATRIX) : mat33fixed_t::Identity();
        for (auto& row : scaled.m)
            for (auto& v : row)
                v = scaleFixed(v, 257, 256);
        SetMatrix(LUT_HAS_MATRIX, scaled, vec3fixed_t());
    }
    // A value of 0x8080 becomes 0x8000. Save_8 then has to take the high byte, which gives 0x80
    // again, where rounding would give (32768 + 127) / 257 = 127.
    if (rule.grid) {
        unsigned short* grid = GridData();
        for (size_t i = 0; i < GridSize(); ++i)
            grid[i] &= 0xFF00;
    }
    // This comes last because Eval needs the tables, the grid and the scaled matrix in place.
    if (io.profile && io.profile->pcs == icSigLabData && HasStage(LUT_HAS_MATRIX))
        chooseGrayAxisCorrection(*this, io.profile->colorSpace);
    return true;
}

bool cLUT::Load_16(sTagIO& io)
{
    uint8_t counts[4];
    if (!readRaw(io, counts, 4))
        return false;
    const int inputs = counts[0], outputs = counts[1], points = counts[2];
    if (!checkCounts(io, inputs, outputs, points))
        return false;
    mat33fixed_t m;
    if (!readMatrix9(io, m))
        return false;
    // Entries per input table and per output table. A count of 0 means that the tag has no such
    // tables and their read is skipped; 1 is refused, as one entry spans no range.
    uint16_t n = 0, mm = 0;
    if (!readValue(io, n) || !readValue(io, mm))
        return false;
    if (n == 1 || mm == 1)
        return badLUT(io, "table of one entry");
    const int64_t samples = points ? GridSampleCount(points, inputs, outputs) : 0;
    if (samples < 0)
        return badLUT(io, "grid too large");
    // Table entries and grid samples both take 2 bytes here, hence the factor on the whole sum.
    if (!need(io, (int64_t(inputs) * n + samples + int64_t(outputs) * mm) * 2))
        return false;

    Set3DGrid(0, inputs, outputs, IsTetrahedral());
    if (n != 0 && !readLinearTables(io, *this, 1, inputs, n, false))
        return false;
    if (!readGrid(io, *this, points, inputs, outputs, 2))
        return false;
    if (mm != 0 && !readLinearTables(io, *this, 2, outputs, mm, false))
        return false;
    applyMatrixRule(*this, inputs, m);
    return true;
}

// ---- writing -----------------------------------------------------------------------------------

namespace {

// The stages that the 8- and 16-bit forms cannot carry.
constexpr unsigned kV2Unwritable = LUT_HAS_MATRIX3 | LUT_HAS_CURVES3 | LUT_HAS_MATRIX4 | LUT_HAS_CURVES4;

// Entry count of a curve set for mft2: all curves of the set must share it (2 to 65535).
bool tableLength(const cGammaTable* curves, int channels, size_t& n)
{
    // The callers test the stage first, so curves[0] exists. The upper limit is the largest count
    // that fits the 16-bit field in Save_16.
    n = curves[0].Size();
    if (n < 2 || n > 65535)
        return false;
    for (int i = 1; i < channels; ++i)
        if (curves[i].Size() != n)
            return false;
    return true;
}

void appendTable16(std::vector<uint8_t>& raw, const cGammaTable& t)
{
    // The high byte goes first by hand, because the buffer is written as plain bytes and not
    // through the stream's number operators.
    for (size_t j = 0; j < t.Size(); ++j) {
        raw.push_back(uint8_t(t[j] >> 8));
        raw.push_back(uint8_t(t[j]));
    }
}

void appendRamp16(std::vector<uint8_t>& raw, int channels)
{
    // Two entries per channel, 0 and 65535, match the default counts of 2 in Save_16. isRamp
    // recognises them on loading.
    for (int i = 0; i < channels; ++i) {
        raw.insert(raw.end(), { 0x00, 0x00, 0xFF, 0xFF });
    }
}

// The 256-entry 8-bit tables of a curve set, or the ramp when the LUT has none; false (logged)
// when a table has another length.
bool appendTables8(std::vector<uint8_t>& raw, const cLUT& lut, eLUT_Flags stage, int set, int channels)
{
    if (lut.HasStage(stage)) {
        const cGammaTable* curves = lut.Curves(set);
        // The lengths of the whole set are checked before a value is added. Nothing is resampled:
        // a curve of 1024 entries fails the save.
        for (int i = 0; i < channels; ++i)
            if (curves[i].Size() != 256)
                return writeFail(set == 1 ? "LUT8 needs 256 entries on prelinearization"
                                          : "LUT8 needs 256 entries on postlinearization");
        for (int i = 0; i < channels; ++i)
            for (size_t j = 0; j < 256; ++j)
                raw.push_back(to8(curves[i][j], false));
    } else {
        // The same bytes that to8 gives for a 16-bit ramp: entry j is 257 x j, and (257 x j + 127)
        // / 257 is j.
        for (int i = 0; i < channels; ++i)
            for (int j = 0; j < 256; ++j)
                raw.push_back(uint8_t(j));
    }
    return true;
}

} // namespace

bool cLUT::Save_8(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    if (m_flags & kV2Unwritable)
        return writeFail("LUT stages cannot be written in this tag type");
    if (!writeCounts(s, *this))
        return false;
    s << quint8(gridPointsOf(*this)) << quint8(0);

    // Reading scaled the matrix and the grid of 8-bit Lab tables; undo that here.
    const Lab8Rule rule = lab8Rule(io, m_nInputs);
    // The scaling cancels only if profile and signature select the same rule as on loading.
    // Without a matrix stage the scaled identity is written: a value of 65536 goes out as 65281,
    // which Load_8 turns back into 65536.
    mat33fixed_t m = HasStage(LUT_HAS_MATRIX) ? m_matrix : mat33fixed_t::Identity();
    if (rule.matrix)
        for (auto& row : m.m)
            for (auto& v : row)
                v = scaleFixed(v, 256, 257);
    writeMatrix9(s, m);

    std::vector<uint8_t> raw;
    if (!appendTables8(raw, *this, LUT_HAS_CURVES1, 1, m_nInputs))
        return false;
    // The high-byte form applies to the grid alone; the tables before and after it are rounded.
    if (!writeBytes(s, raw) || !writeGridValues(s, *this, 1, rule.grid))
        return false;
    raw.clear();
    if (!appendTables8(raw, *this, LUT_HAS_CURVES2, 2, m_nOutputs))
        return false;
    return writeBytes(s, raw) && s.status() == QDataStream::Ok;
}

bool cLUT::Save_16(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    if (m_flags & kV2Unwritable)
        return writeFail("LUT stages cannot be written in this tag type");
    if (!writeCounts(s, *this))
        return false;
    s << quint8(gridPointsOf(*this)) << quint8(0);
    writeMatrix9(s, HasStage(LUT_HAS_MATRIX) ? m_matrix : mat33fixed_t::Identity());
    // The counts stand ahead of the tables in the tag, so both lengths are settled first. 2 is the
    // length of the ramp written for a missing stage.
    size_t n = 2, m = 2;
    if (HasStage(LUT_HAS_CURVES1) && !tableLength(m_curves1, m_nInputs, n))
        return writeFail("LUT16 input tables of differing or unsupported lengths");
    if (HasStage(LUT_HAS_CURVES2) && !tableLength(m_curves2, m_nOutputs, m))
        return writeFail("LUT16 output tables of differing or unsupported lengths");
    s << quint16(n) << quint16(m);

    std::vector<uint8_t> raw;
    if (HasStage(LUT_HAS_CURVES1))
        for (int i = 0; i < m_nInputs; ++i)
            appendTable16(raw, m_curves1[i]);
    else
        appendRamp16(raw, m_nInputs);
    if (!writeBytes(s, raw) || !writeGridValues(s, *this, 2))
        return false;
    raw.clear();
    if (HasStage(LUT_HAS_CURVES2))
        for (int i = 0; i < m_nOutputs; ++i)
            appendTable16(raw, m_curves2[i]);
    else
        appendRamp16(raw, m_nOutputs);
    return writeBytes(s, raw) && s.status() == QDataStream::Ok;
}

} // namespace Nuvra::CMM
