/*
 * Takes the values a saved file repeats out of the document's metadata, then builds the two EXIF
 * directory trees from them. CollectSaveFacts comes first, since both builders take its result.
 * Texts and dates the metadata lacks stay empty or invalid in the facts, and the builders leave
 * their nodes out instead of writing blank ones.
 */
#include "formats/savefacts.h"

#include "document/metadatasection.h"
#include "formats/fileformatbase.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/metadatatreeconvert.h"

namespace Nuvra::Document::FileFormat {

SaveFacts CollectSaveFacts(const shared_ptr<MetaData>& metadata)
{
    SaveFacts facts;
    facts.xResolution = facts.yResolution = ScreenResolutionSetting();
    if (!metadata)
        return facts;
    const shared_ptr<MetaDataSection>& std = metadata->GetSection("/STD");
    if (!std)
        return facts;
    // All three are taken or none, because a resolution means nothing without its own unit. With
    // 300 by 300 but no ResolutionUnit, the facts keep the setting's resolution and unit 2.
    if (std->IsExistValue("XResolution") && std->IsExistValue("YResolution") && std->IsExistValue("ResolutionUnit")) {
        facts.xResolution = std->GetValue("XResolution").toDouble();
        facts.yResolution = std->GetValue("YResolution").toDouble();
        facts.unit = std->GetValue("ResolutionUnit").toUInt();
    }
    facts.created = std->GetValue("CreationDate").toDateTime();
    facts.make = std->GetValue("Make").toString().toLocal8Bit();
    facts.model = std->GetValue("Model").toString().toLocal8Bit();
    facts.author = std->GetValue("Author").toString().toLocal8Bit();
    facts.copyright = std->GetValue("Copyright").toString().toLocal8Bit();
    return facts;
}

bool DescribesSRGB(const SmartPtr<CMM::cProfile>& profile)
{
    // The match is case-sensitive and looks at the beginning only: "sRGB IEC61966-2.1" passes,
    // "Generic sRGB" does not. The profile is used unchecked, so callers must not pass a null one.
    const QString* description = profile->Tag<QString>(CMM::icSigProfileDescriptionTag);
    return description && description->startsWith(QLatin1String("sRGB"));
}

PContainerNode FirstExifDirectory(const SaveFacts& facts)
{
    PContainerNode ifd0("IFD0");
    const auto bytes = [&](const char* name, const QByteArray& value) {
        if (!value.isEmpty())
            ifd0.AddNode(PDataNode(name, value));
    };
    bytes("Make", facts.make);
    bytes("Model", facts.model);
    ifd0.AddNode(PDataNode("Orientation", 1u));
    ifd0.AddNode(PDataNode("Software", QString::fromLatin1(NuvraSoftware)));
    ifd0.AddNode(PDataNode("DateTime", QDateTime::currentDateTime()));
    ifd0.AddNode(PDataNode("XResolution", facts.xResolution));
    ifd0.AddNode(PDataNode("YResolution", facts.yResolution));
    ifd0.AddNode(PDataNode("ResolutionUnit", facts.unit));
    bytes("Artist", facts.author);
    bytes("Copyright", facts.copyright);
    return ifd0;
}

PContainerNode ExifDirectory(
    const shared_ptr<MetaData>& metadata, const SaveFacts& facts, int width, int height, bool sRGB)
{
    PContainerNode exif("EXIF");
    // The section may describe the picture as it once was; the pixel size and colour space added
    // below come from the arguments, which describe the one being written.
    if (metadata)
        MetaDataSectionToNodeContainer(exif, metadata->GetSection("/EXIF"));
    exif.AddNode(PDataNode("ExifVersion", QByteArray("0230")));
    exif.AddNode(PDataNode("PixelXDimension", width));
    exif.AddNode(PDataNode("PixelYDimension", height));
    exif.AddNode(PDataNode("ColorSpace", sRGB ? ExifColorSpaceSRGB : ExifColorSpaceUncalibrated));
    if (facts.created.isValid())
        exif.AddNode(PDataNode("DateTimeOriginal", facts.created));
    return exif;
}

} // namespace Nuvra::Document::FileFormat
