// libFuzzer harness of the PSD and PSB section walk: the input is a whole file. The header,
// colour-mode data, image resources and layer section are walked as a load walks them, the
// standard container and the profile are made from what was read, the resources are written back
// and walked again, and, for images of up to MaxPixels pixels, the merged image is read with a
// preview and reduced. Every failure must be a FileFormatError; nothing may crash, hang, leak or
// read outside a buffer.

#include "datastorage/plane/pixelplane.h"
#include "document/metadata.h"
#include "formats/fileformaterror.h"
#include "formats/psd/psdfilestruct.h"
#include "quietmessages.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;

// Larger images only cost time: the walk has refused every size it cannot read by then.
constexpr unsigned long long MaxPixels = 1 << 18;

void walk(PsdFileStruct& file, const PContainerNode& root)
{
    file.ReadFileHeader();
    file.ReadColorModeData(26);
    file.ReadImageResources(file.colorModeDataEnd, root);
    file.ReadLayerAndMaskInfo(file.imageResourcesEnd);
}

// The resources read, written as a section after a copy of the header and walked again.
void writeBack(const PsdFileStruct& read, const PContainerNode& root)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    PsdFileStruct file(&buffer, read.version);
    file.Seek(0);
    file.WriteLong(0x38425053);
    file.WriteWord(read.version);
    file.WriteLong(0);
    file.WriteWord(0);
    file.WriteWord(read.channelCount);
    file.WriteLong(read.height);
    file.WriteLong(read.width);
    file.WriteWord(read.depth);
    file.WriteWord(read.colorMode);
    file.WriteLong(0);
    file.resolutionX = read.resolutionX;
    file.resolutionY = read.resolutionY;
    file.resolutionUnit = read.resolutionUnit;
    file.iccProfile = read.iccProfile;
    file.thumbnailInfo = read.thumbnailInfo;
    file.thumbnailData = read.thumbnailData;
    file.alphaIds = read.alphaIds;
    file.selectedLayerIds = read.selectedLayerIds;
    file.targetLayerIndex = read.targetLayerIndex;
    shared_ptr<MetaData> meta(new MetaData);
    const PContainerNode own = root.GetSubContainer("NUVRA");
    MetaDataSection& section = *meta.ExclusiveData()->rwGetSection("NUVRA").ExclusiveData();
    for (const char* name : { "GuidelinesHorz", "GuidelinesVert" })
        section.SetValue(name, own.GetDataNode(QByteArray(name)).GetValue(0));
    meta.ExclusiveData()->rwGetSection("XMP").ExclusiveData()->SetValue(
        "XMLPacket", root.GetSubContainer("XMP").GetDataNode(QByteArray("XMLPacket")).GetValue(0));
    file.WriteImageResources(meta, root.FindContainer("TMP/IFD0"), true);
    if (read.version == PsdFileStruct::VersionPSB)
        file.WriteLongLong(0);
    else
        file.WriteLong(0);
    // What was written from a file that read must read again.
    try {
        PsdFileStruct again(&buffer, 1);
        walk(again, PContainerNode());
    } catch (const FileFormatError& error) {
        qFatal("psdheader_fuzzer: the written resources do not read back: %s", qPrintable(error.message()));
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
        PContainerNode root;
        walk(file, root);
        file.AddStdContainer(root);
        Nuvra::SmartPtr<Nuvra::CMM::cProfile> profile;
        file.LoadICCProfile(profile);
        writeBack(file, root);
        if (static_cast<unsigned long long>(file.width) * file.height > MaxPixels)
            return 0;
        try {
            PixelPlane plane;
            PixelPlane preview;
            file.ReadImage(plane, preview, 1 + data[size - 1] % 64);
        } catch (const FileFormatError&) {
        }
        PixelPlane scaled;
        file.ReadScaledImage(scaled, 1 + data[size - 1] % 7);
    } catch (const FileFormatError&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
