// The version 4 LUT tag types ('mAB ', 'mBA '): elements found through offsets from the tag's
// start; curve sets are full curve tags, the grid carries its own precision.

#include "cmm/math/gammatable.h"
#include "cmm/profile/icctagio.h"
#include "cmm/profile/icctaglut.h"
#include "cmm/profile/profileio.h"

#include <QtGlobal>

#include <algorithm>

namespace Nuvra::CMM {

using namespace TagIO;

// Reads the grid element at an absolute stream position. The channel counts come from the LUT
// itself, so Set3DGrid has to run first, as in readV4Elements. The 20-byte head holds one point
// count per input from byte 0 on and the sample width in byte 16; readGrid then takes the samples
// from where the head ended.
bool ReadCLUT_V4(sTagIO& io, cLUT& lut, unsigned int position)
{
    // The caller raises io.depth around the nested read, so this bounds how deeply elements can
    // lead to one another.
    if (io.depth > kMaxElementDepth)
        return badLUT(io, "nesting");
    uint8_t head[20];
    if (!fits(io, position, 20) || !io.stream->device()->seek(position)
        || io.stream->readRawData(reinterpret_cast<char*>(head), 20) != 20) {
        qCritical("Invalid CLUT structure\n");
        corrupt(*io.stream);
        return false;
    }
    const int inputs = lut.InputChannels(), outputs = lut.OutputChannels();
    // The first count stands for all inputs once the loop has found the others equal: 17 17 17 for
    // three inputs gives 17 points, while 17 17 9 is refused.
    const int points = head[0];
    // A grid whose point count differs between inputs cannot be held; refuse it.
    for (int i = 1; i < inputs && i < 16; ++i)
        if (head[i] != points)
            return badLUT(io, "grid points differ between inputs");
    // With one point an input would have no interval to interpolate over, so a grid element needs
    // at least 2.
    if (points < 2 || inputs > cIpol3D::MaxInputs)
        return badLUT(io, "grid size");
    const int precision = head[16];
    if (precision != 1 && precision != 2) {
        qCritical("Unknow CLUT precission of '%d'\n", precision);
        corrupt(*io.stream);
        return false;
    }
    if (!readGrid(io, lut, points, inputs, outputs, precision))
        return false;
    // Kept so that writeGridElement can save with the same sample width: a grid read from 1-byte
    // samples is written with 1-byte samples again.
    lut.SetGridPrecision(unsigned(precision));
    return true;
}

namespace {

// ---- reading -----------------------------------------------------------------------------------

// One curve element per channel from the element's offset; curves of differing lengths are
// resampled to the longest.
bool readCurveSet(sTagIO& io, cLUT& lut, int set, uint32_t offset, int channels)
{
    if (!seekInside(io, qint64(io.start) + offset))
        return false;
    // The curves are collected here first, because SetLinearTable takes the whole set and the
    // common length is known only after the last curve has been read.
    cGammaTable curves[cLUT::kMaxChannels];
    // Each exit below lowers the depth again; a path that skipped this would count against later
    // elements read through the same io.
    ++io.depth;
    size_t longest = 0;
    for (int i = 0; i < channels; ++i) {
        if (!curves[i].Load(io)) {
            --io.depth;
            return false;
        }
        longest = std::max(longest, curves[i].Size());
        // Padding to the next multiple of 4 (from the profile's start).
        const qint64 rel = devicePos(io) - qint64(io.base);
        // Rounds up to a multiple of 4: rel 14 becomes 16, and rel 16 stays 16. No seek follows
        // the last curve, so a tag that ends without padding still loads.
        const qint64 next = qint64(io.base) + ((rel + 3) & ~qint64(3));
        if (i + 1 < channels && !seekInside(io, std::min(next, tagEnd(io)))) {
            --io.depth;
            return false;
        }
    }
    --io.depth;
    for (int i = 0; i < channels; ++i)
        if (curves[i].Size() != longest)
            curves[i].Resample(longest);
    lut.SetLinearTable(set, curves);
    return true;
}

// The element is nine matrix values followed by three offsets. The offsets are read straight from
// the stream, so their 12 bytes are checked beforehand.
bool readMatrixElement(sTagIO& io, uint32_t offset, mat33fixed_t& m, vec3fixed_t& o)
{
    if (!seekInside(io, qint64(io.start) + offset) || !readMatrix9(io, m) || !need(io, 12))
        return false;
    *io.stream >> o.v[0] >> o.v[1] >> o.v[2];
    return io.stream->status() == QDataStream::Ok;
}

// Channel counts and element offsets (B, matrix, M, grid, A) of the tag's head.
struct V4Head
{
    int inputs = 0;
    int outputs = 0;
    uint32_t offsets[5] = {};
};

// Four count bytes are read though only two are used, which puts the stream at the five offsets.
// An offset of 0 marks an absent element and passes the range check; a nonzero one counts from the
// tag's start and must be below its size.
bool readV4Head(sTagIO& io, V4Head& head)
{
    uint8_t counts[4];
    if (!readRaw(io, counts, 4))
        return false;
    for (uint32_t& o : head.offsets)
        if (!readValue(io, o))
            return false;
    head.inputs = counts[0];
    head.outputs = counts[1];
    if (head.inputs < 1 || head.inputs > cLUT::kMaxChannels || head.outputs < 1 || head.outputs > cLUT::kMaxChannels)
        return badLUT(io, "channel count");
    for (uint32_t o : head.offsets)
        if (o != 0 && o >= io.size)
            return badLUT(io, "element offset outside the tag");
    return true;
}

// Reads the elements that are present into the LUT. atob selects which sides they belong to.
bool readV4Elements(sTagIO& io, cLUT& lut, bool atob, const V4Head& head)
{
    const uint32_t offB = head.offsets[0], offMatrix = head.offsets[1], offM = head.offsets[2],
                   offGrid = head.offsets[3], offA = head.offsets[4];
    // Channels on the B/M side (where the matrix acts) and on the A side.
    const int bChannels = atob ? head.outputs : head.inputs;
    // An mAB tag with 4 inputs and 3 outputs has 3 curves each in B and M and 4 in A. B, M and A
    // go to curve sets 2, 4 and 1 for mAB, and to sets 1, 3 and 2 for mBA; writeV4Elements relies
    // on the same mapping.
    const int aChannels = atob ? head.inputs : head.outputs;
    if (offMatrix != 0 && bChannels != 3)
        return badLUT(io, "matrix needs three channels");

    // Sets the channel counts with no grid yet; ReadCLUT_V4 gets them back from the LUT. The
    // interpolation choice already in the LUT is passed on.
    lut.Set3DGrid(0, head.inputs, head.outputs, lut.IsTetrahedral());
    if (offB != 0 && !readCurveSet(io, lut, atob ? 2 : 1, offB, bChannels))
        return false;
    if (offMatrix != 0) {
        mat33fixed_t m;
        vec3fixed_t o;
        if (!readMatrixElement(io, offMatrix, m, o))
            return false;
        lut.SetMatrix(atob ? LUT_HAS_MATRIX4 : LUT_HAS_MATRIX3, m, o);
    }
    if (offM != 0 && !readCurveSet(io, lut, atob ? 4 : 3, offM, bChannels))
        return false;
    if (offGrid != 0) {
        ++io.depth;
        const bool ok = ReadCLUT_V4(io, lut, unsigned(io.start + offGrid));
        --io.depth;
        if (!ok)
            return false;
    }
    // A missing A set is no failure: offset 0 ends the read with true.
    return offA == 0 || readCurveSet(io, lut, atob ? 1 : 2, offA, aChannels);
}

// The common part of mAB and mBA.
bool loadV4(sTagIO& io, cLUT& lut, bool atob)
{
    V4Head head;
    if (!readV4Head(io, head) || !readV4Elements(io, lut, atob, head))
        return false;
    // The Lab flags depend on the profile and the tag's signature, not on the bytes read. With no
    // profile, another version or another pcs, this step leaves the encoding alone.
    if (io.profile && io.profile->IsVersion4() && io.profile->pcs == icSigLabData) {
        if (atob && isInputSideTag(io.signature))
            lut.SetLabEncoding(LUT_LAB_V4_TO_V2_OUT, true);
        else if (!atob && isOutputSideTag(io.signature))
            lut.SetLabEncoding(LUT_LAB_V4_TO_V2_OUT | LUT_LAB_V2_TO_V4_IN, true);
    }
    return true;
}

// ---- writing -----------------------------------------------------------------------------------

bool writeCurveElements(sTagIO& io, const cLUT& lut, int set, int channels)
{
    // A missing curve set fails the save. Each curve is padded, which puts the next one where
    // readCurveSet seeks for it.
    const cGammaTable* curves = lut.Curves(set);
    for (int i = 0; i < channels; ++i)
        if (!curves || !curves[i].Save(io) || !WriteAlignment(*io.stream))
            return false;
    return true;
}

bool writeGridElement(QDataStream& s, const cLUT& lut)
{
    // A stored precision other than 1 is written as 2-byte samples.
    const int precision = lut.GridPrecision() == 1 ? 1 : 2;
    uint8_t head[20] = {};
    for (int i = 0; i < lut.InputChannels() && i < 16; ++i)
        head[i] = uint8_t(lut.GridPoints());
    head[16] = uint8_t(precision);
    s.writeRawData(reinterpret_cast<const char*>(head), 20);
    return writeGridValues(s, lut, precision) && WriteAlignment(s);
}

// Writes the elements that the LUT has, in file order, noting their offsets from the tag's start.
bool writeV4Elements(sTagIO& io, const cLUT& lut, bool atob, uint32_t offsets[5])
{
    QDataStream& s = *io.stream;
    QIODevice* dev = s.device();
    const int bChannels = atob ? lut.OutputChannels() : lut.InputChannels();
    const int aChannels = atob ? lut.InputChannels() : lut.OutputChannels();
    // The index k is the element's place in the head and must match the order in V4Head. An
    // element that is skipped keeps the 0 set by saveV4, which readV4Head takes as absent.
    auto mark = [&](int k) { offsets[k] = uint32_t(dev->pos() - qint64(io.start)); };

    if (lut.HasStage(atob ? LUT_HAS_CURVES2 : LUT_HAS_CURVES1)) {
        mark(0);
        if (!writeCurveElements(io, lut, atob ? 2 : 1, bChannels))
            return false;
    }
    const eLUT_Flags matrixStage = atob ? LUT_HAS_MATRIX4 : LUT_HAS_MATRIX3;
    if (lut.HasStage(matrixStage)) {
        mark(1);
        writeMatrix9(s, lut.Matrix(matrixStage));
        const vec3fixed_t& o = lut.Offset(matrixStage);
        s << qint32(o.v[0]) << qint32(o.v[1]) << qint32(o.v[2]);
    }
    if (lut.HasStage(atob ? LUT_HAS_CURVES4 : LUT_HAS_CURVES3)) {
        mark(2);
        if (!writeCurveElements(io, lut, atob ? 4 : 3, bChannels))
            return false;
    }
    if (lut.HasStage(LUT_HAS_GRID)) {
        mark(3);
        if (!writeGridElement(s, lut))
            return false;
    }
    if (lut.HasStage(atob ? LUT_HAS_CURVES1 : LUT_HAS_CURVES2)) {
        mark(4);
        if (!writeCurveElements(io, lut, atob ? 1 : 2, aChannels))
            return false;
    }
    return true;
}

bool saveV4(sTagIO& io, const cLUT& lut, bool atob)
{
    QDataStream& s = *io.stream;
    QIODevice* dev = s.device();
    const unsigned unwritable = atob ? (LUT_HAS_MATRIX | LUT_HAS_MATRIX3 | LUT_HAS_CURVES3)
                                     : (LUT_HAS_MATRIX | LUT_HAS_MATRIX4 | LUT_HAS_CURVES4);
    // These stages have no slot among the five elements of this direction. Refusing them before
    // the first byte is written avoids a tag that lacks part of the transform.
    if (lut.Flags() & unwritable)
        return writeFail("LUT stages cannot be written in this tag type");
    if (!writeCounts(s, lut))
        return false;
    // Together with the two counts this fills the 4 bytes that readV4Head reads as one block.
    s << quint16(0);
    // The offsets are known once the elements are written; they are filled in afterwards.
    const qint64 offsetsPos = dev->pos();
    for (int i = 0; i < 5; ++i)
        s << quint32(0);
    uint32_t offsets[5] = {};
    if (!writeV4Elements(io, lut, atob, offsets))
        return false;
    const qint64 end = dev->pos();
    if (!dev->seek(offsetsPos))
        return false;
    for (uint32_t o : offsets)
        s << quint32(o);
    // Going back to the end makes whatever is written next follow the last element instead of
    // overwriting the first ones.
    return dev->seek(end) && s.status() == QDataStream::Ok;
}

} // namespace

bool cLUT::Load_AtoB_V4(sTagIO& io)
{
    return loadV4(io, *this, true);
}

bool cLUT::Load_BtoA_V4(sTagIO& io)
{
    return loadV4(io, *this, false);
}

bool cLUT::Save_AtoB_V4(sTagIO& io) const
{
    return saveV4(io, *this, true);
}

bool cLUT::Save_BtoA_V4(sTagIO& io) const
{
    return saveV4(io, *this, false);
}

} // namespace Nuvra::CMM
