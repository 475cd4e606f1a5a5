#include "formats/codecs/raw/dnglossyjpegcodec.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegfilestruct.h"

#include <algorithm>
#include <limits>

namespace Nuvra::Document::FileFormat::Codecs {

const unsigned long long LossyJpegCodec::MaxPixels = JpegFileStruct::MaxDecodedPixels;

LossyJpegCodec::LossyJpegCodec(BaseReadWrite* owner, unsigned long long maxPixels)
    : BaseCodec(owner)
    , m_maxPixels(std::min(maxPixels, MaxPixels))
{
}

LossyJpegCodec::~LossyJpegCodec() = default;

void LossyJpegCodec::Reset()
{
    // Dropped first, so that a stream that fails to start leaves nothing to decode.
    jpeg.reset();
    const long long position = owner->Position();
    if (position < 0 || position > std::numeric_limits<unsigned>::max())
        throw FileFormatError::translated(SeekErrorText);
    auto fresh = std::make_unique<JpegFileStruct>(owner, static_cast<unsigned>(position));
    if (fresh->ReadHeader(true, false) != JPEG_HEADER_OK)
        throw FileFormatError::translated("Damaged file!");
    const unsigned long long pixels = static_cast<unsigned long long>(fresh->Width()) * fresh->Height();
    if (pixels == 0 || pixels > m_maxPixels)
        throw FileFormatError::translated("Damaged file!");
    fresh->StartDecompress();
    jpeg = std::move(fresh);
}

unsigned LossyJpegCodec::ScanlineBytes() const
{
    if (!jpeg)
        return 0;
    const jpeg_decompress_struct* d = jpeg->decompress();
    // libjpeg limits both to 16 bits and 10 components: the product fits.
    return d->output_width * static_cast<unsigned>(d->output_components);
}

bool LossyJpegCodec::ReadScanline(unsigned char* out)
{
    JSAMPROW row = out;
    if (jpeg->ReadScanlines(&row, 1) != 1)
        return false;
    // A line decoded after the data ended holds libjpeg's filler.
    return !jpeg->sourceRanDry();
}

int TileLossyJpegCodec::DecodeRow(unsigned char* out, int count)
{
    const unsigned line = ScanlineBytes();
    if (line == 0 || count <= 0)
        return 0;
    // A stream larger than the tile does not belong to it: refused before anything is written.
    const unsigned long long frame = static_cast<unsigned long long>(line) * jpeg->decompress()->output_height;
    if (frame > static_cast<unsigned>(count))
        return 0;
    unsigned offset = 0;
    try {
        while (offset < frame) {
            if (!ReadScanline(out + offset))
                return static_cast<int>(offset);
            offset += line;
        }
        jpeg->FinishDecompress();
    } catch (const FileFormatError&) {
    }
    return static_cast<int>(offset);
}

int StripLossyJpegCodec::DecodeRow(unsigned char* out, int count)
{
    const unsigned line = ScanlineBytes();
    if (line == 0 || count <= 0 || line > static_cast<unsigned>(count))
        return 0;
    try {
        return ReadScanline(out) ? static_cast<int>(line) : 0;
    } catch (const FileFormatError&) {
        return 0;
    }
}

} // namespace Nuvra::Document::FileFormat::Codecs
