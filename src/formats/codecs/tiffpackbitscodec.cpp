/*
 * Adapts the shared PackBits row routines to the TIFF codec interface, pulling packed bytes one at
 * a time through nextByte and writing encoded runs straight to owner.
 */
#include "formats/codecs/tiffpackbitscodec.h"

#include "formats/codecs/packbits.h"

#include <typeinfo>

namespace Nuvra::Document::FileFormat::Codecs {

TiffPackBitsCodec::TiffPackBitsCodec(TiffFileStruct* file)
    : TiffCodec(file)
{
}

int TiffPackBitsCodec::DecodeRow(unsigned char* row, int count)
{
    return PackBits::DecodeRow(row, count, [this] { return nextByte(); });
}

int TiffPackBitsCodec::EncodeRow(const unsigned char* row, int count)
{
    return PackBits::EncodeRow(*owner, row, count);
}

std::shared_ptr<TiffCodec> TiffPackBitsCodec::NewEncoder(TiffFileStruct* file) const
{
    // A derived class gets null, so it is never paired with an encoder of this plain type.
    return typeid(*this) == typeid(TiffPackBitsCodec) ? std::make_shared<TiffPackBitsCodec>(file) : nullptr;
}

} // namespace Nuvra::Document::FileFormat::Codecs
