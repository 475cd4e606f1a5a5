// Saving PSD and PSB files: the options of a document save (its layer records), and the file's
// sections in order, each length written as a placeholder and filled in once its section is out.

#include "formats/psd/fileformatpsd.h"

#include "datastorage/plane/channelset.h"
#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/metadatasection.h"
#include "document/snapshots.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/metadatatreeconvert.h"
#include "formats/psd/filesaveoptionspsd.h"
#include "formats/psd/psdfilestruct.h"
#include "formats/psd/psdlayervisitor.h"
#include "formats/psd/psdlosses.h"
#include "formats/savefacts.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>

#include <algorithm>
#include <limits>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr int ThumbnailSide = 160;
constexpr int ThumbnailQuality = 100;
// The date that the standard profile carries in a file, and the EXIF date of a source without one.
QDateTime fixedDate()
{
    return QDateTime(QDate(2020, 1, 1), QTime(12, 0), Qt::LocalTime);
}

// Returns the colour mode stored in the file header. 0 stands for a space that cannot be saved,
// and Save refuses it before it touches the target.
unsigned short modeOfSpace(ColorSpace space) noexcept
{
    switch (space) {
    case CsGray:
        return 1;
    case CsRGB:
        return 3;
    case CsCMYK:
        return 4;
    case CsLab:
        return 9;
    default:
        return 0;
    }
}

QByteArray profileBytes(const ProfilePtr& profile)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // A missing profile and one that fails to save both give empty bytes, for which WriteProfile
    // writes no resource.
    if (!profile || !profile->Save(buffer))
        return QByteArray();
    return buffer.data();
}

// The standard profile of the space is made when the program starts and carries that moment: a
// file gets it with a fixed date, so that one document always writes the same bytes. Any other
// profile is written as it is.
ProfilePtr datedProfile(const ProfilePtr& profile, ColorSpace space)
{
    // The comparison is of pointers: only the program's own standard profile object gets the fixed
    // date, not an equal profile that came from elsewhere.
    if (!profile || profile != FileFormatBase::StandardProfile(space))
        return profile;
    // The date is set on a copy, because the standard profile is shared and a change in place
    // would reach all its other users.
    ProfilePtr dated(new CMM::cProfile(*profile));
    dated->creationDate = fixedDate();
    return dated;
}

// The EXIF tree of the save: empty unless EXIF is kept. Its date is the one the source holds, or
// the standard profile's fixed one, never the moment of the save: one document always writes the
// same bytes.
PContainerNode exifTree(const FileSaveOptionsPSD& options, const SaveFacts& facts, bool rgb)
{
    PContainerNode tree;
    if (!options.metadata)
        return tree;
    const PContainerNode ifd0("IFD0");
    MetaDataSectionToNodeContainer(ifd0, options.metadata->GetSection("/TMP/IFD0"));
    // The source's date is fetched before the generated entries are added and goes in after them,
    // so the last DateTime added is the source's or, if that is empty, the fixed one.
    const PDataNode sourceDate = ifd0.GetDataNode("DateTime");
    const PContainerNode own = FirstExifDirectory(facts);
    for (const PDataNode& node : own->dataNodes)
        ifd0.AddNode(node);
    ifd0.AddNode(sourceDate->values.empty() ? PDataNode("DateTime", fixedDate()) : sourceDate);
    const ProfilePtr& profile = options.data.profile();
    // With no profile on the plane the sRGB statement rests on the colour space alone; Save passes
    // true for RGB.
    const bool sRGB = profile ? DescribesSRGB(profile) : rgb;
    // The size comes from the plane being saved, not from the source's metadata, which may
    // describe an image of another size.
    ifd0.AddNode(ExifDirectory(options.metadata, facts, options.data.width(), options.data.height(), sRGB));
    const PContainerNode gps("GPS");
    MetaDataSectionToNodeContainer(gps, options.metadata->GetSection("GPS"));
    ifd0.AddNode(gps);
    return ifd0;
}

// Why a record cannot go into a file of `version`: a layer or mask wider or taller than the file's
// side limit, named by its layer (as the canvas's own limit is said); empty when all fit.
QString oversizedRecord(const std::vector<std::shared_ptr<PSDLayerStruct>>& records, unsigned short version)
{
    // The limit tested here belongs to PSD alone, so a PSB save passes at once.
    if (version == PsdFileStruct::VersionPSB)
        return {};
    const auto tooLarge = [](const PsdRect& r) {
        // The edges are widened before the subtraction: from -2000000000 to 2000000000 is a width
        // of 4000000000, which an int cannot hold.
        return static_cast<long long>(r.right) - r.left > PsdFileStruct::MaxSidePSD
            || static_cast<long long>(r.bottom) - r.top > PsdFileStruct::MaxSidePSD;
    };
    for (const std::shared_ptr<PSDLayerStruct>& record : records) {
        if (!record)
            continue;
        const bool layer = tooLarge(record->rect);
        // A mask rectangle counts only if the record has a mask channel with data, so a leftover
        // rectangle does not block a save. A record whose layer and mask are both too large is
        // reported for its layer.
        const bool mask = !layer && tooLarge(record->maskRect)
            && std::any_of(record->channels.begin(), record->channels.end(),
                [](const ChannelStruct& entry) { return entry.channel == ChMask && entry.data; });
        if (!layer && !mask)
            continue;
        const PsdRect& r = layer ? record->rect : record->maskRect;
        // Two whole sentences rather than one with a word filled in, so that each can be
        // translated on its own; QT_TRANSLATE_NOOP marks them for the catalogue and Translate
        // looks them up at run time.
        const char* text = layer ? QT_TRANSLATE_NOOP("FileFormat",
                               "The layer \"%1\" cannot be stored in a PSD file: it is %2 x %3 pixels, and a "
                               "PSD file holds at most %4 pixels a side; a PSB file holds more.")
                                 : QT_TRANSLATE_NOOP("FileFormat",
                                     "The mask of the layer \"%1\" cannot be stored in a PSD file: it is %2 x %3 "
                                     "pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.");
        return Translate(text)
            .arg(record->name)
            .arg(static_cast<long long>(r.right) - r.left)
            .arg(static_cast<long long>(r.bottom) - r.top)
            .arg(PsdFileStruct::MaxSidePSD);
    }
    return {};
}

} // namespace

void PsdFileStruct::WriteColorModeData()
{
    // Only 32-bit files carry data here; for other depths the section is a zero length field.
    if (depth != 32) {
        WriteLong(0);
        return;
    }
    // This length is a literal and has to match what is written below it: 34 bytes up to the last
    // letter of the name, 16 for the words and the long up to 257, and 24 for the rest make 74.
    // Adding or dropping a field means changing it, or a reader loses its place in the file.
    WriteLong(74);
    WriteLong(FourCC("hdrt"));
    WriteLong(3);
    WriteFloat(0.5F);
    WriteLong(2);
    // The count covers the seven letters of the name and the zero word after them, each stored as
    // 16 bits.
    WriteLong(8);
    for (const char c : QByteArray("Default"))
        WriteWord(static_cast<unsigned char>(c));
    WriteWord(0);
    WriteWord(2);
    WriteWord(2);
    WriteLong(0);
    WriteWord(255);
    WriteWord(255);
    WriteWord(257);
    WriteLong(0);
    WriteLong(0);
    WriteFloat(16.0F);
    WriteLong(1);
    WriteFloat(0.0F);
    WriteFloat(1.0F);
}

// Fills the thumbnail data and its header fields together, so it has to run before
// WriteImageResources, which writes what it finds here.
void PsdFileStruct::MakeThumbnail(const PixelPlane& plane)
{
    SizeT<int> size;
    thumbnailData = JpegFileStruct::MakeThumbnail(plane, ThumbnailSide, ThumbnailQuality, &size);
    // Without an image the header fields stay as they were; WriteThumbnail looks at the data alone
    // and then writes nothing.
    if (thumbnailData.isEmpty())
        return;
    thumbnailInfo.format = 1;
    thumbnailInfo.width = unsigned(size.width);
    thumbnailInfo.height = unsigned(size.height);
    // A row of 3 bytes a pixel is rounded up to a multiple of 4: a width of 107 needs 321 bytes
    // and gets 324. This and totalSize describe the unpacked image, compressedSize the JPEG bytes.
    thumbnailInfo.rowBytes = (unsigned(size.width) * 3 + 3) / 4 * 4;
    thumbnailInfo.totalSize = thumbnailInfo.rowBytes * unsigned(size.height);
    thumbnailInfo.compressedSize = unsigned(thumbnailData.size());
    thumbnailInfo.bitsPerPixel = 24;
    thumbnailInfo.planes = 1;
}

unsigned long long PsdFileStruct::WriteLayerAndMaskInfo()
{
    const long long start = Position();
    // The length field is 8 bytes wide in a PSB file and 4 in a PSD file. The placeholder, the
    // final value and the returned size must all use the same width.
    const unsigned lengthBytes = version == VersionPSB ? 8 : 4;
    if (version == VersionPSB)
        WriteLongLong(0);
    else
        WriteLong(0);
    // Each writer returns the bytes it put out, and their sum is the section's length without the
    // length field itself.
    unsigned long long length = WriteLayerInfo();
    length += WriteLong(0); // global layer mask information
    length += WriteAdditionalLayerInfo();
    // The length is known only once the section is out. A PSD field holds 32 bits, and a larger
    // value would be cut by the cast below.
    if (version != VersionPSB && length > std::numeric_limits<unsigned>::max())
        throw FileFormatError::translated("Image is too large!");
    const long long end = Position();
    if (start < 0 || !Seek(static_cast<unsigned long long>(start)))
        throw FileFormatError::translated(SeekErrorText);
    if (version == VersionPSB)
        WriteLongLong(length);
    else
        WriteLong(static_cast<unsigned>(length));
    if (!Seek(static_cast<unsigned long long>(end)))
        throw FileFormatError::translated(SeekErrorText);
    return lengthBytes + length;
}

void FileFormatPSD::FinalizeSaveOptions(
    SaveOptionsPtr& options, const snapshots_t& snapshots, const PixelPlane& plane) const
{
    // The base class gets the options by reference, so the feature flags are read only after it
    // has run.
    FileFormatBase::FinalizeSaveOptions(options, snapshots, plane);
    const SnapshotInfo* chosen = SavedSnapshot(snapshots);
    if (!chosen || !chosen->document)
        return;
    const SnapshotInfo& snapshot = *chosen;
    const DocumentData* document = snapshot.document.get();
    const BaseCaps kept = options->presentFeatures & options->usedFeatures;
    // Records are collected for alpha as well as for layers, since Save writes the layer section
    // when either is kept.
    if (!kept.testFlag(CapLayers) && !kept.testFlag(CapAlpha))
        return;
    const bool kinds = (OptionFlags & KeepLayerKinds) != 0;
    const SizeT<int> size = document->GetSize();
    PsdLayerVisitor visitor(document->GetChannelSet(), RectT<int>(0, 0, size.width, size.height),
        snapshot.ActiveLayers(), document->GetChannelType(), document->GetProfile(), kinds, kinds);
    if (const LayerGroup* root = document->GetRoot().get())
        root->Accept(&visitor);
    auto* psd = static_cast<FileSaveOptionsPSD*>(options.get());
    // Options finalized a second time would otherwise hold the records of both runs.
    psd->layerRecords.clear();
    // The records are moved out, so the visitor's list is of no use after this loop.
    for (PSDLayerStruct& record : visitor.records)
        psd->layerRecords.push_back(std::make_shared<PSDLayerStruct>(std::move(record)));
    psd->activeLayers = std::move(visitor.activeRecords);
    if (const unsigned n = visitor.droppedAdjustments; n != 0)
        AddLoss(CountedLoss(n, QT_TRANSLATE_NOOP("FileFormat", "%1 adjustment layer other than Invert is not written"),
            QT_TRANSLATE_NOOP("FileFormat", "%1 adjustment layers other than Invert are not written")));
}

bool FileFormatPSD::Save(const SaveOptionsPtr& saveOptions, ProgressData* progress) const
{
    // The cast gives null for missing options as well as for those of another format, and both end
    // in the same error.
    const auto* options = dynamic_cast<const FileSaveOptionsPSD*>(saveOptions.get());
    if (!options) {
        SetLastError(Translate(UnknownExceptionText));
        return false;
    }
    const PixelPlane& plane = options->data;
    const BaseCaps used = options->presentFeatures & options->usedFeatures;
    const bool alpha = used.testFlag(CapAlpha);
    const ColorSpace space = plane.channelSet(FilterColor).colorSpace();
    const unsigned short mode = modeOfSpace(space);
    if (mode == 0) {
        // Refused before anything is written, with the reader's text for such a file.
        SetLastError(Translate("Unsupported color space!"));
        return false;
    }
    const bool layers = used.testFlag(CapLayers) || alpha;
    // Records are checked only when they will be written; a save without layers and alpha ignores
    // their sizes.
    if (const QString refusal = layers ? oversizedRecord(options->layerRecords, options->version) : QString();
        !refusal.isEmpty()) {
        // Before anything is written: the target stays as it was.
        SetLastError(refusal);
        return false;
    }
    // The section writers report failure by throwing, so all writing happens inside guarded.
    return guarded("FileFormatPSD::Save() ", [&] {
        PsdFileStruct file(options->targetDevice, options->version);
        file.colorSpace = space;
        file.channelType = plane.colorChannelType();
        file.colorMode = mode;
        file.depth = options->bitsPerSample;
        file.width = unsigned(plane.width());
        file.height = unsigned(plane.height());
        unsigned short channels = 0;
        // Colour channels always count, the four kinds named here only when alpha is kept: an RGB
        // plane with an alpha channel gives 4 with it and 3 without. The count is needed now
        // because the header comes first.
        for (const Channel c : plane.channelSet(FilterAll))
            if (plane.channelSet(FilterColor).hasChannel(c)
                || (alpha && (c == ChAlpha || c == ChMask || c == ChSelection || c == ChExtra)))
                ++channels;
        file.channelCount = channels;

        file.WriteLong(FourCC("8BPS"));
        file.WriteWord(file.version);
        const unsigned char reserved[6] = {};
        file.WriteBuffer(reserved, 6);
        file.WriteWord(file.channelCount);
        // The header stores the height before the width.
        file.WriteLong(file.height);
        file.WriteLong(file.width);
        file.WriteWord(file.depth);
        file.WriteWord(file.colorMode);
        file.WriteColorModeData();

        const SaveFacts facts = CollectSaveFacts(options->metadata);
        // The resolution has to be set before WriteImageResources, which turns it into the first
        // resource.
        file.resolutionX = facts.xResolution;
        file.resolutionY = facts.yResolution;
        file.resolutionUnit = facts.unit;
        const PContainerNode exif
            = used.testFlag(CapExif) ? exifTree(*options, facts, space == CsRGB) : PContainerNode();

        ProfilePtr profile = used.testFlag(CapProfile) ? plane.profile() : ProfilePtr();
        // When the profile is not kept or the plane has none, the file gets the standard profile
        // of its space, so that its colours stay defined.
        if (!profile)
            profile = StandardProfile(space);
        file.iccProfile = profileBytes(datedProfile(profile, space));
        file.MakeThumbnail(plane);

        if (layers) {
            // The records are copied, not moved, so the options still hold them after the save;
            // empty pointers are skipped.
            for (const std::shared_ptr<PSDLayerStruct>& record : options->layerRecords)
                if (record)
                    file.layers.push_back(*record);
            file.selectedLayerIds = options->activeLayers;
        }
        if (alpha) {
            // One ID is enough to make WriteAlphaIdentifiers put out its resource, which it omits
            // for an empty set.
            file.alphaIds.insert(0);
            file.mergedAlpha = true;
        }
        // The format fixes the order of resources, layers and merged image. Each section writer
        // leaves the device at its own end, where the next one starts.
        file.WriteImageResources(options->metadata, exif, layers);
        file.WriteLayerAndMaskInfo();
        // Samples of 32 bits are stored uncompressed, those of 16 and 8 bits run-length encoded.
        switch (file.depth) {
        case 32:
            file.WriteImage(plane, alpha, ePSDRaw, progress);
            break;
        case 16:
        case 8:
            file.WriteImage(plane, alpha, ePSDRLE, progress);
            break;
        default:
            break;
        }
        return true;
    });
}

} // namespace Nuvra::Document::FileFormat
