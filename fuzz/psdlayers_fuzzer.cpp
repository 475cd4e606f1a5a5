// libFuzzer harness of the PSD format object over whole files: its layered load (text and shape
// layers kept), the merged plane with its thumbnail, the summary and the thumbnail; and the
// layer records read and built without the format's section walk, framed here as the tests frame
// them. Every failure must be the format's refusal or exhausted memory; nothing may crash, hang,
// recurse without bound or read outside a buffer.

#include "document/activelayers.h"
#include "document/documentdata.h"
#include "formats/fileformaterror.h"
#include "formats/psd/fileformatpsd.h"
#include "formats/psd/psdfilestruct.h"
#include "quietmessages.h"

#include <QBuffer>
#include <QImage>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

void readAndBuild(PsdFileStruct& file)
{
    if (file.Read(4) != "8BPS")
        return;
    file.version = file.ReadWord();
    if (file.version != PsdFileStruct::VersionPSD && file.version != PsdFileStruct::VersionPSB)
        return;
    file.Skip(6);
    file.channelCount = file.ReadWord();
    file.height = file.ReadLong();
    file.width = file.ReadLong();
    file.depth = file.ReadWord();
    file.colorMode = file.ReadWord();
    if (file.width == 0 || file.height == 0 || file.width > 300000 || file.height > 300000)
        return;
    static constexpr DataStorage::ColorSpace spaces[]
        = { DataStorage::CsGray, DataStorage::CsGray, DataStorage::CsRGB, DataStorage::CsRGB, DataStorage::CsCMYK };
    file.colorSpace = file.colorMode < 5 ? spaces[file.colorMode] : DataStorage::CsLab;
    file.channelType = file.depth == 16 ? DataStorage::TypeU16
        : file.depth == 32              ? DataStorage::TypeFloat
                                        : DataStorage::TypeU8;
    file.Skip(file.ReadLong());
    file.Skip(file.ReadLong());
    const bool psb = file.version == PsdFileStruct::VersionPSB;
    const unsigned long long section = psb ? file.ReadLongLong() : file.ReadLong();
    const unsigned long long sectionStart = static_cast<unsigned long long>(file.Position());
    file.layerInfoEnd = sectionStart + section;
    const unsigned long long info = psb ? file.ReadLongLong() : file.ReadLong();
    const unsigned long long infoStart = static_cast<unsigned long long>(file.Position());
    if (info != 0 && info <= section) {
        file.layerInfoEnd = infoStart + info;
        file.ReadLayerStruct();
        file.ReadLayerData();
        file.layerInfoEnd = sectionStart + section;
        file.Seek(infoStart + info);
    }
    file.Skip(file.ReadLong());
    const long long at = file.Position();
    if (at >= 0 && static_cast<unsigned long long>(at) < sectionStart + section)
        file.ReadAdditionalLayerInfo(sectionStart + section - static_cast<unsigned long long>(at));
    file.readShapeLayers = true;

    shared_ptr<DocumentData> doc(new DocumentData);
    DocumentData* data = doc.ExclusiveData();
    // A small document: the records' own rectangles may still be large.
    data->SetChannelSet(DataStorage::ChannelSet::standardChannels(file.colorSpace, true));
    data->SetChannelType(file.channelType);
    data->SetSize(Nuvra::Detail::SizeT<int>(int(std::min(file.width, 4096u)), int(std::min(file.height, 4096u))));
    ActiveLayers active;
    file.BuildLayers(*data, active);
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
    static FileFormatPSD* format = [] {
        auto* made = new FileFormatPSD;
        made->OptionFlags = FileFormatPSD::KeepLayerKinds;
        return made;
    }();
    {
        QBuffer device(&bytes);
        snapshots_t snapshots;
        format->LoadData(&device, snapshots, nullptr);
    }
    {
        QBuffer device(&bytes);
        DataStorage::PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        QImage thumbnail;
        format->LoadPlane(&device, plane, profile, metadata, &thumbnail, nullptr);
    }
    {
        QBuffer device(&bytes);
        ImageInfoStruct info;
        format->GetImageInfo(&device, info);
        format->GetThumbnailSizes(&device);
        QImage image;
        format->LoadThumbnail(&device, image, 160, nullptr);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        PsdFileStruct file(&buffer, 1);
        readAndBuild(file);
    } catch (const FileFormatError&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
