/*
 * Connects the PackBits routines to the owner's device: packed bytes are pulled one at a time with
 * GetChar when decoding, and a packed row is written through the owner when encoding. Short and
 * float rows are converted by TypedRows and then take the same byte path.
 */
#include "formats/codecs/packbitscodec.h"

#include "formats/basereadwrite.h"
#include "formats/codecs/packbits.h"
#include "formats/codecs/typedrows.h"

namespace Nuvra::Document::FileFormat::Codecs {

PackBitsCodec::PackBitsCodec(BaseReadWrite* owner)
    : BaseCodec(owner)
{
}

int PackBitsCodec::DecodeRow(unsigned char* row, int count)
{
    return PackBits::DecodeRow(row, count, [this] { return owner->GetChar(); });
}

int PackBitsCodec::EncodeRow(const unsigned char* row, int count)
{
    return PackBits::EncodeRow(*owner, row, count);
}

template <class T> int PackBitsCodec::decodeWide(T* row, int count)
{
    return TypedRows::Decode(row, count, owner->swapsBytes(),
        [this](unsigned char* bytes, int n) { return PackBitsCodec::DecodeRow(bytes, n); });
}

// Packets ignore element borders, since the row is packed as one sequence of bytes: four 16-bit
// zeros are eight equal bytes and become the header 1 - 8 = -7 and one 0, so 2 is returned.
template <class T, class S> int PackBitsCodec::encodeWide(const T* row, int count, std::vector<S>& scratch)
{
    return TypedRows::Encode(row, count, owner->swapsBytes(), scratch,
        [this](const unsigned char* bytes, int n) { return PackBitsCodec::EncodeRow(bytes, n); });
}

int PackBitsCodec::DecodeRow(unsigned short* row, int count)
{
    return decodeWide(row, count);
}

int PackBitsCodec::DecodeRow(float* row, int count)
{
    return decodeWide(row, count);
}

int PackBitsCodec::EncodeRow(const unsigned short* row, int count)
{
    return encodeWide(row, count, m_scratch16);
}

int PackBitsCodec::EncodeRow(const float* row, int count)
{
    return encodeWide(row, count, m_scratch32);
}

} // namespace Nuvra::Document::FileFormat::Codecs
