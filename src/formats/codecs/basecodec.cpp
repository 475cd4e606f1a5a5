#include "formats/codecs/basecodec.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <climits>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

template <class T> int decodePlain(BaseReadWrite& owner, T* row, int count)
{
    // At most count elements arrive, so the result fits; the byte form gives -1 on a device error.
    return static_cast<int>(owner.ReadBuffer(row, count));
}

template <class T> int encodePlain(BaseReadWrite& owner, const T* row, int count)
{
    if (count <= 0)
        return 0;
    if (static_cast<long long>(count) * static_cast<long long>(sizeof(T)) > INT_MAX)
        throw FileFormatError::translated(WriteErrorText);
    return static_cast<int>(owner.WriteBuffer(row, count));
}

} // namespace

BaseCodec::~BaseCodec() = default;

void BaseCodec::Reset() { }

int BaseCodec::FlushData()
{
    return 0;
}

int BaseCodec::DecodeRow(unsigned char* row, int count)
{
    return decodePlain(*owner, row, count);
}

int BaseCodec::DecodeRow(unsigned short* row, int count)
{
    return decodePlain(*owner, row, count);
}

int BaseCodec::DecodeRow(uint24* row, int count)
{
    return decodePlain(*owner, row, count);
}

int BaseCodec::DecodeRow(unsigned int* row, int count)
{
    return decodePlain(*owner, row, count);
}

int BaseCodec::DecodeRow(unsigned long long* row, int count)
{
    return decodePlain(*owner, row, count);
}

int BaseCodec::DecodeRow(float16* row, int count)
{
    return decodePlain(*owner, row, count);
}

int BaseCodec::DecodeRow(float24* row, int count)
{
    return decodePlain(*owner, row, count);
}

int BaseCodec::DecodeRow(float* row, int count)
{
    return decodePlain(*owner, row, count);
}

int BaseCodec::DecodeRow(double* row, int count)
{
    return decodePlain(*owner, row, count);
}

int BaseCodec::EncodeRow(const unsigned char* row, int count)
{
    return encodePlain(*owner, row, count);
}

int BaseCodec::EncodeRow(const unsigned short* row, int count)
{
    return encodePlain(*owner, row, count);
}

int BaseCodec::EncodeRow(const unsigned int* row, int count)
{
    return encodePlain(*owner, row, count);
}

int BaseCodec::EncodeRow(const unsigned long long* row, int count)
{
    return encodePlain(*owner, row, count);
}

int BaseCodec::EncodeRow(const float* row, int count)
{
    return encodePlain(*owner, row, count);
}

int BaseCodec::EncodeRow(const double* row, int count)
{
    return encodePlain(*owner, row, count);
}

} // namespace Nuvra::Document::FileFormat::Codecs
