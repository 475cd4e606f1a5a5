#pragma once

// The lossless tile codecs of the native layered format. Every row call is one complete zlib
// stream (RFC 1950) of its own, so that each 64 x 64 tile, text block or profile can be read
// alone: nothing is carried from one call to the next and FlushData has nothing to do.
//
// - NuvraZipCodec: the elements' bytes in the file's byte order, deflated.
// - NuvraZipPredCodec: a whole tile (TileElements elements) is stored after a header byte 0, which
//   the reader skips whatever its value; rows of any other length are stored as NuvraZipCodec
//   stores them.
//
// Decoding inflates straight into the caller's row, answers the whole elements delivered (fewer
// when the stream ends first: the reader calls that a read error; 0 when the stream is cut before
// its end and check value, or goes on beyond the row) and leaves the owner on the first byte after
// the stream, however much was read ahead. zlib's failures throw FileFormatError with
// zlib's text, a failed read "Read error!"; no zlib state outlives a call. Encoding answers the
// stream's compressed size, all of it written to the owner.

#include "formats/codecs/basecodec.h"
#include "formats/codecs/zlibstream.h"

#include <QtCore/QByteArray>

#include <zlib.h>

#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class NuvraZipCodec : public BaseCodec
{
public:
    static constexpr int BlockBytes = 256;
    static constexpr int TileElements = 64 * 64;

    explicit NuvraZipCodec(BaseReadWrite* owner);

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int DecodeRow(unsigned short* row, int count) override;
    int DecodeRow(float* row, int count) override;
    int DecodeRow(double* row, int count) override;
    int EncodeRow(const unsigned char* row, int count) override;
    int EncodeRow(const unsigned short* row, int count) override;
    int EncodeRow(const float* row, int count) override;
    int EncodeRow(const double* row, int count) override;

private:
    template <class T> int decodeWide(T* row, int count);
    template <class T, class S> int encodeWide(const T* row, int count, std::vector<S>& scratch);

    ZlibStream m_zip;
    std::vector<unsigned short> m_scratch16;
    std::vector<unsigned int> m_scratch32;
    std::vector<unsigned long long> m_scratch64;
};

class NuvraZipPredCodec : public NuvraZipCodec
{
public:
    explicit NuvraZipPredCodec(BaseReadWrite* owner);

    using NuvraZipCodec::DecodeRow;
    using NuvraZipCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int DecodeRow(unsigned short* row, int count) override;
    int DecodeRow(float* row, int count) override;
    int DecodeRow(double* row, int count) override;
    int EncodeRow(const unsigned char* row, int count) override;
    int EncodeRow(const unsigned short* row, int count) override;
    int EncodeRow(const float* row, int count) override;
    int EncodeRow(const double* row, int count) override;

private:
    template <class T> int decodeTile(T* row, int count);
    template <class T> int encodeTile(const T* row, int count);

    // The header byte and the tile's bytes.
    std::vector<unsigned char> m_tile;
};

// Whole tiles as units of the two zip codecs, in memory and for a file in the machine's byte order:
// Encode gives the bytes that EncodeRow writes for a tile, Decode accepts a unit exactly when
// DecodeRow would deliver the whole tile from those bytes and gives the same elements. The zlib
// states are kept from one unit to the next and reset in between, so that nothing carries over.
// One thread uses an object.
class NuvraZipUnits
{
public:
    NuvraZipUnits() = default;
    ~NuvraZipUnits();
    NuvraZipUnits(const NuvraZipUnits&) = delete;
    NuvraZipUnits& operator=(const NuvraZipUnits&) = delete;

    // The unit of size bytes (with predictor, NuvraZipPredCodec's: a header byte 0 first); false
    // when zlib fails.
    bool Encode(bool predictor, const unsigned char* bytes, int size, QByteArray& unit);
    // The size bytes of the unit (after its header byte with predictor) into out; true when the
    // unit holds exactly those and ends there, check value and all.
    bool Decode(bool predictor, const unsigned char* unit, int unitSize, unsigned char* out, int size);

private:
    z_stream m_deflate {};
    bool m_deflateReady = false;
    z_stream m_inflate {};
    bool m_inflateReady = false;
    std::vector<unsigned char> m_tile;
};

} // namespace Nuvra::Document::FileFormat::Codecs
