// libFuzzer harness of the native layered format's readers. The first byte chooses:
//   0  a whole file: the signature, the top table, the tile index, then every plane, thumbnail and
//      metadata block as a load reads them;
//   1  colour records back to back;
//   2  a metadata block (its data-channel values read through the tile index of the same bytes);
//   3  a data-channel record, then the older form;
//   4  a layer header and an effect's blend settings;
//   5  a text block;
//   6  an effects block;
//   7  a whole file whose top-level blocks are read as typed layer blocks (text, shapes,
//      artistic, adjustment) into a document.
// The rest is the input of that reader; channels are limited to a million pixels. Every failure must be a
// FileFormatError (or a refused allocation); nothing may crash, hang, leak or read outside a buffer.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "document/activelayers.h"
#include "document/documentdata.h"
#include "document/effects/layereffect.h"
#include "document/layercombiner.h"
#include "document/metadata.h"
#include "formats/fileformaterror.h"
#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"
#include "formats/nuvra/nuvralayerrecords.h"
#include "formats/nuvra/nuvratypedlayers.h"
#include "quietmessages.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <new>

// Text layers lay their text out: fontconfig keeps the patterns that Qt's font engines match for
// fallbacks beyond their life, and the leak stacks end inside fontconfig, so only the library can
// be named (as the type-tool harness does).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document;
using namespace Nuvra::DataStorage;

// A channel record of a few bytes may stand for a whole uniform channel, so that the time of a
// read follows the channels' sides and not the file's size: they are kept small here (1024 x 1024).
constexpr unsigned long long PixelLimit = 1ull << 20;

void wholeFile(NuvraFileStruct& file, long long size)
{
    file.ReadSignature();
    BlockFileStruct tiles(&file, 8, static_cast<unsigned long long>(size) - 8);
    const BlockFileStruct::Table table = tiles.ReadTable();
    TilesDump dump(tiles);
    dump.pixelLimit = PixelLimit;
    dump.IndexTiles(table);
    for (const BlockFileStruct::TableElement& e : table) {
        if (e.length == 0)
            continue;
        BlockFileStruct view(tiles, 2, e);
        if (e.tag == NuvraFormat::TagFlatImage) {
            PixelPlane plane;
            view.ReadPixelPlane(dump, plane, nullptr);
        } else if (e.tag == NuvraFormat::TagThumbnail) {
            QImage image;
            view.ReadThumbnail(dump, image, 256);
        } else if (e.tag == NuvraFormat::TagJpegThumbnail) {
            QImage image;
            view.ReadThumbnailJpeg(image, 256);
        } else if (e.tag == NuvraFormat::TagMetaData) {
            shared_ptr<MetaData> metadata;
            view.ReadMetaData(dump, metadata);
        }
    }
    BlockFileStruct top(&file, 10, static_cast<unsigned long long>(size) - 10);
    top.GetSizesOfImages();
}

// Text layers lay their text out with the platform's fonts.
void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "nuvra_fuzzer";
    static char* argv[] = { name, nullptr };
    new QGuiApplication(argc, argv);
}

void typedLayers(NuvraFileStruct& file, long long size)
{
    ensureGuiApplication();
    BlockFileStruct tiles(&file, 8, static_cast<unsigned long long>(size) - 8);
    const BlockFileStruct::Table table = tiles.ReadTable();
    TilesDump dump(tiles);
    dump.pixelLimit = PixelLimit;
    dump.IndexTiles(table);
    DocumentData document;
    document.SetChannelSet(ChannelSet::standardChannels(CsRGB, true));
    document.SetSize(Nuvra::Detail::SizeT<int>(64, 48));
    ActiveLayers active;
    for (const BlockFileStruct::TableElement& e : table) {
        if (e.length == 0 || e.tag == NuvraFormat::TagTiles)
            continue;
        BlockFileStruct view(tiles, 2, e);
        ReadTypedLayer(view, e.tag, dump, document, active, 0, nullptr);
    }
}

void run(NuvraFileStruct& file, unsigned char choice, long long size)
{
    if (choice == 0) {
        wholeFile(file, size);
        return;
    }
    if (choice == 7) {
        typedLayers(file, size);
        return;
    }
    BlockFileStruct view(&file, 0, static_cast<unsigned long long>(size));
    TilesDump dump(view);
    dump.pixelLimit = PixelLimit;
    switch (choice) {
    case 1:
        for (int i = 0; i < 64; ++i)
            view.ReadColor();
        break;
    case 2: {
        // Tiles, when any, stand before the block in the same bytes.
        try {
            dump.IndexTiles(view.ReadTable());
        } catch (const FileFormatError&) {
        }
        shared_ptr<MetaData> metadata;
        view.ReadMetaData(dump, metadata);
        break;
    }
    case 3: {
        DataChannel channel;
        try {
            view.ReadDataChannel(dump, channel, nullptr);
        } catch (const FileFormatError&) {
        }
        view.ReadDataChannelOld(dump, channel, nullptr);
        break;
    }
    case 4: {
        view.ReadLayerHeader();
        const shared_ptr<LayerCombiner> current(new LayerCombiner);
        view.ReadLayerCombiner(current.get());
        break;
    }
    case 6: {
        std::vector<shared_ptr<LayerEffect>> effects;
        ReadLayerEffects(view, effects);
        break;
    }
    default:
        view.ReadTextBlock();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(Nuvra::Fuzz::quietMessages), true);
    (void)quiet;
    if (size < 1 || size > (1u << 20))
        return 0;
    const unsigned char choice = data[0] % 8;
    QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        NuvraFileStruct file(&buffer);
        run(file, choice, bytes.size());
    } catch (const FileFormatError&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
