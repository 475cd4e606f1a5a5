// libFuzzer harness of the PSD and PSB pixel-data readers: the input is a whole file. Its header,
// palette, transparency index and section lengths are framed here with the format's limits (sides
// up to 512 to keep runs quick), then the merged image is read in full with a preview and again
// reduced, and the bytes after the header are read as one layer channel. Every failure must be a
// FileFormatError; nothing may crash, hang, leak or read outside a buffer.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "formats/fileformaterror.h"
#include "formats/psd/psdfilestruct.h"
#include "quietmessages.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;

constexpr unsigned MaxSide = 512;

// False when the header is outside what the readers take.
bool frame(PsdFileStruct& file)
{
    if (file.ReadLong() != 0x38425053)
        return false;
    file.version = file.ReadWord();
    if (file.version != 1 && file.version != 2)
        return false;
    file.Skip(6);
    file.channelCount = file.ReadWord();
    file.height = file.ReadLong();
    file.width = file.ReadLong();
    file.depth = file.ReadWord();
    file.colorMode = file.ReadWord();
    if (file.channelCount < 1 || file.channelCount > 56 || file.width < 1 || file.width > MaxSide || file.height < 1
        || file.height > MaxSide)
        return false;
    static constexpr ColorSpace spaces[] = { CsGray, CsGray, CsRGB, CsRGB, CsCMYK, 0, 0, 0, CsGray, CsLab };
    if (file.colorMode >= 10 || spaces[file.colorMode] == 0)
        return false;
    file.colorSpace = spaces[file.colorMode];
    if (file.depth != 1 && file.depth != 8 && file.depth != 16 && file.depth != 32)
        return false;
    if ((file.depth == 1) != (file.colorMode == 0))
        return false;
    file.channelType = file.depth == 16 ? TypeU16 : file.depth == 32 ? TypeFloat : TypeU8;
    const unsigned paletteBytes = file.ReadLong();
    if (paletteBytes > static_cast<unsigned long long>(file.Size() - file.Position()))
        return false;
    const QByteArray palette = file.Read(paletteBytes);
    if (palette.size() != qsizetype(paletteBytes))
        return false;
    if (palette.size() == 768) {
        file.paletteRed.assign(palette.begin(), palette.begin() + 256);
        file.paletteGreen.assign(palette.begin() + 256, palette.begin() + 512);
        file.paletteBlue.assign(palette.begin() + 512, palette.end());
    }
    const unsigned long long resources = file.ReadLong();
    if (resources >= 2)
        file.transparencyIndex = static_cast<short>(file.ReadWord() % 300);
    if (!file.Seek(static_cast<unsigned long long>(file.Position()) + resources - (resources >= 2 ? 2 : 0)))
        return false;
    const unsigned long long layers = file.version == 2 ? file.ReadLongLong() : file.ReadLong();
    if (layers > static_cast<unsigned long long>(file.Size()))
        return false;
    return file.Seek(static_cast<unsigned long long>(file.Position()) + layers);
}

void readMerged(PsdFileStruct& file, long long start, unsigned factor, bool alpha, bool withPreview)
{
    file.Seek(static_cast<unsigned long long>(start));
    const unsigned code = file.ReadWord();
    if (!file.SetCodec(code))
        return;
    if (code == ePSDRLE)
        file.Skip(static_cast<long long>(file.channelCount) * file.height * (file.version == 2 ? 4 : 2));
    const ChannelSet set = ChannelSet::standardChannels(file.colorSpace, true);
    auto side = [factor](unsigned n) { return int((n + factor - 1) / factor); };
    if (withPreview) {
        PixelPlane plane(set, file.channelType, SizeT<int>(int(file.width), int(file.height)));
        PixelPlane preview(set, file.channelType, SizeT<int>(side(file.width), side(file.height)));
        file.ReadMergedImage(plane, preview, factor, alpha);
    } else {
        PixelPlane plane(set, file.channelType, SizeT<int>(side(file.width), side(file.height)));
        file.ReadMergedImage(plane, factor, alpha);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(Nuvra::Fuzz::quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        PsdFileStruct file(&buffer, 1);
        if (!frame(file))
            return 0;
        const long long start = file.Position();
        const bool alpha = (file.channelCount & 1) == 0;
        const unsigned previewFactor = 1U << (data[size - 1] % 6);
        const unsigned reducedFactor = 1U + data[size - 1] % 7;
        for (const bool withPreview : { true, false }) {
            try {
                readMerged(file, start, withPreview ? previewFactor : reducedFactor, alpha, withPreview);
            } catch (const FileFormatError&) {
            }
        }
        // The bytes after the header as one layer channel of the image's size.
        file.Seek(26);
        DataChannel channel(SizeT<int>(int(file.width), int(file.height)), file.channelType);
        file.ReadChannel(channel, file.colorSpace == CsCMYK ? ChCyan : ChMask);
    } catch (const FileFormatError&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
