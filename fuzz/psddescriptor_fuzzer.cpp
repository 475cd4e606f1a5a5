// libFuzzer harness of the PSD descriptor reader and the EngineData parser. The first byte chooses:
// even, the rest is read as one descriptor; odd, the rest is parsed as EngineData text with its
// size as the budget. The fill and pen readers of shape layers take what was read (their integers
// must stay in range), then it is written back (descriptor trees as EngineData text, which takes
// any tree) and the text is parsed again. Every failure must be a FileFormatError; nothing
// may crash, hang, leak, recurse without bound or read outside a buffer.

#include "formats/fileformaterror.h"
#include "formats/psd/epsparser.h"
#include "formats/psd/psdfilestruct.h"
#include "formats/psd/psdlayerstruct.h"
#include "formats/psd/psdshapefill.h"
#include "quietmessages.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace {

using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

void writeAndParseAgain(const PContainerNode& tree)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadWrite);
    PsdFileStruct out(&buffer, 1);
    const long long written = EPSGenerator(out).WriteRootContainer(tree);
    if (written != text.size())
        __builtin_trap();
    out.Seek(0);
    EPSParser parser(out, static_cast<unsigned long long>(text.size()));
    parser.GetTree("again", PContainerNode("root"));
}

// The shape readers over the tree and over each descriptor in it, as a layer record hands them over.
void readShapeParameters(const PContainerNode& root)
{
    std::vector<PContainerNode> descriptors { root };
    for (const PContainerNode& sub : root->subContainers)
        descriptors.push_back(sub);
    for (const PContainerNode& descriptor : descriptors) {
        ShapesLayerData holder;
        GetSolidColor(holder, descriptor);
        GetGradient(holder, descriptor);
        PSDLayerStruct record;
        record.vectorStroke = descriptor;
        GetVectorStrokeData(holder, record);
        const ShapesLayerData::sParamsFill& p = holder.params;
        if (p.penOpacity < 0 || p.penOpacity > 100 || p.penWidth < MinPenWidth || p.penWidth > MaxPenWidth
            || p.gradient.smoothness < 0 || p.gradient.smoothness > 100)
            __builtin_trap();
        for (const Nuvra::DataStorage::GradientPoint& point : p.gradient.points)
            if (point.opacity < 0 || point.opacity > 100 || !(point.position >= 0.0F && point.position <= 1.0F))
                __builtin_trap();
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
    if (size < 1)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        PsdFileStruct file(&buffer, 1);
        const PContainerNode root("root");
        if (data[0] % 2 == 0) {
            file.ReadDescriptor(root);
        } else {
            EPSParser parser(file, static_cast<unsigned long long>(bytes.size()));
            parser.GetTree("EngineData", root);
            if (parser.consumed() > static_cast<unsigned long long>(bytes.size()))
                __builtin_trap();
        }
        readShapeParameters(root);
        writeAndParseAgain(root);
    } catch (const FileFormatError&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
