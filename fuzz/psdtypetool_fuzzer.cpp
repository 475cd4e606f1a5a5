// libFuzzer harness of the type-tool path of PSD text layers: the input is a 'TySh' block's
// payload, read into its descriptors and EngineData tree, turned into a text layer's data holder,
// rendered, and when that succeeds written back and read again. Every failure must be a
// FileFormatError or a refusal; nothing may crash, hang, leak or read outside a buffer. The fonts
// are the test fonts of tests/data/fonts/fonts.conf, so that runs are repeatable.

#include "datastorage/plane/pixelplane.h"
#include "document/layers/textlayer.h"
#include "formats/fileformaterror.h"
#include "formats/psd/psdtypetool.h"
#include "quietmessages.h"

#include <QtCore/QByteArray>
#include <QtGui/QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(Fuzz::quietMessages);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("FONTCONFIG_FILE", NUVRA_FUZZ_FONTS_CONF, 1);
    static int argc = 1;
    static char name[] = "psdtypetool_fuzzer";
    static char* argv[] = { name, nullptr };
    new QGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const PContainerNode tree = ReadTypeToolPayload(payload);
        const TextFromType made = TextLayerDataFromType(tree, { 72.0, 72.0 }, { 0, 0 });
        if (!made.holder)
            return 0;
        SharedPtr<TextLayerData> holder = made.holder;
        TextLayerData& h = *holder.exclusiveData();
        h.raster = DataStorage::PixelPlane(DataStorage::ChannelSet::standardChannels(DataStorage::CsRGB, true),
            DataStorage::TypeU8, Detail::SizeT<int>(0, 0));
        QAbstractTextDocumentLayout::PaintContext context;
        context.cursorPosition = -1;
        h.UpdateRasterPlane(tRegion<int>(), Detail::SizeT<int>(256, 256), context, nullptr);
        // What was taken is written back, and taken again; a document that the runs left empty has
        // no text to take.
        const PContainerNode again = ReadTypeToolPayload(TypeToolPayload(h, made.offset));
        if (!h.document->isEmpty() && !TextLayerDataFromType(again, { 72.0, 72.0 }, { 0, 0 }).holder)
            __builtin_trap();
    } catch (const FileFormatError&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
