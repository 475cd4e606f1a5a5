/*
 * Reads PSD and PSB files into a flat plane, a layered document, metadata or a thumbnail, and
 * prepares what a save needs to know. Once CanLoadFile has rewound the device, a load builds a
 * PsdFileStruct whose fields carry the state from section to section: the end offset that one step
 * stores is where the next one starts. The full loads go through readSections, while the thumbnail
 * calls use a lighter walk over the image resources. On the save side, the feature collectors
 * decide what the image holds, and the options finalizer turns a plane with kept transparency into
 * one layer record.
 */
#include "formats/psd/fileformatpsd.h"

#include "datastorage/outline/opacitybounds.h"
#include "datastorage/qimage/qimagebridge.h"
#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/metadatasection.h"
#include "document/snapshots.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/layerscountvisitor.h"
#include "formats/metadatatreeconvert.h"
#include "formats/opaquealpha.h"
#include "formats/psd/filesaveoptionspsd.h"
#include "formats/psd/psdfilestruct.h"
#include "formats/psd/psdlosses.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtGui/QImage>

#include <algorithm>

#include <jpeglib.h>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// Ids of the resource blocks that findThumbnailResource picks out; it steps over blocks with other
// ids.
constexpr unsigned ThumbnailResource = 1036;
constexpr unsigned ProfileResource = 1039;
constexpr unsigned IndexedCountResource = 1046;
constexpr unsigned TransparencyResource = 1047;
constexpr unsigned AlphaIdsResource = 1053;
// The thumbnail resource's size that the sizes list offers.
constexpr unsigned MaxListedThumbnail = 160;

// The resources a thumbnail needs, from the end of the colour-mode data; a damaged block ends
// the walk without an error.
void findThumbnailResource(PsdFileStruct& file, unsigned long long offset)
{
    // A failed seek leaves imageResourcesEnd as it was, since the section's length cannot be read.
    if (!file.Seek(offset))
        return;
    const unsigned long long length = file.ReadLong();
    const unsigned long long start = offset + 4;
    const long long size = file.Size();
    // The walk is limited to the bytes the device really has, so a length larger than the file
    // cannot lead it past the end. A size that is not positive gives 0 and the loop never runs.
    const unsigned long long end = std::min<unsigned long long>(start + length, size > 0 ? size : 0);
    // Stored before the walk and without the limit above, so LoadThumbnail can still find the
    // layer section when a damaged block ends the loop early.
    file.imageResourcesEnd = start + length;
    // Twelve bytes are the smallest block header: signature 4, id 2, name length 1, name padding 1
    // and data size 4.
    while (static_cast<unsigned long long>(file.Position()) + 12 <= end) {
        if (file.ReadLong() != FourCC("8BIM"))
            return;
        const unsigned id = file.ReadWord();
        const unsigned nameLength = file.GetChar();
        // The length byte and the name together take an even number of bytes, so an odd number
        // must follow the length byte: an empty name skips 1, a name of 3 skips 3 and a name of 4
        // skips 5.
        if (!file.Skip(nameLength | 1))
            return;
        // Data is padded to an even size, so 5 becomes 6 and 6 stays. The 64-bit sum keeps a size
        // of 0xFFFFFFFF from wrapping to 0.
        const unsigned long long data = (file.ReadLong() + 1ULL) & ~1ULL;
        const unsigned long long at = static_cast<unsigned long long>(file.Position());
        // Compares with the bytes left before the end. The inner minimum makes that 0 when the
        // header itself ran past the end, where a plain unsigned subtraction would wrap to a huge
        // number.
        if (data > end - std::min(end, at))
            return;
        if (data != 0) {
            switch (id) {
            case ThumbnailResource:
                file.ReadThumbnailInfo(unsigned(data));
                break;
            case ProfileResource:
                file.iccProfile = file.Read(static_cast<long long>(data));
                if (file.iccProfile.size() != qsizetype(data))
                    return;
                break;
            case IndexedCountResource:
                file.indexedColorCount = static_cast<short>(file.ReadWord());
                break;
            case TransparencyResource:
                file.transparencyIndex = static_cast<short>(file.ReadWord());
                break;
            case AlphaIdsResource:
                file.ReadAlphaIdentifiers(unsigned(data));
                break;
            default:
                break;
            }
        }
        // Seeks from the start of the data instead of trusting the current position, because the
        // cases above may read less than the whole block: the two index resources read one word
        // whatever the size.
        if (!file.Seek(at + data))
            return;
    }
}

// The JPEG of the thumbnail resource when its longer side reaches `size`.
bool loadThumbnailResource(const PsdFileStruct& file, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    // False here means "use the merged image instead", not a failure of the load. A missing, too
    // small or undecodable JPEG all answer the same way.
    if (file.thumbnailData.isEmpty())
        return false;
    // QBuffer takes a pointer to a non-const array and the file is const here, hence the local
    // copy. It must outlive the buffer and the JPEG reader on it.
    QByteArray bytes = file.thumbnailData;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        JpegFileStruct jpeg(&buffer, true);
        if (jpeg.ReadHeader(true, false) != JPEG_HEADER_OK)
            return false;
        // Judged from the header, before any pixel is decoded. A 160 x 120 thumbnail serves a size
        // of 160 or less, but not 256.
        if (std::max(jpeg.Width(), jpeg.Height()) < size)
            return false;
        jpeg.ReadScaledImage(plane, 1, false, 1, progress);
        return true;
    } catch (const FileFormatError&) {
        return false;
    }
}

// Several modes share one colour space. A mode outside the list answers CsNone instead of
// throwing, so GetImageInfo can still report the size and depth of such a file.
ColorSpace spaceOfMode(unsigned mode) noexcept
{
    switch (mode) {
    case 0:
    case 1:
    case 8:
        return CsGray;
    case 2:
    case 3:
        return CsRGB;
    case 4:
        return CsCMYK;
    case 9:
        return CsLab;
    default:
        return CsNone;
    }
}

} // namespace

bool FileFormatPSD::CanLoadFile(QIODevice* device) const
{
    if (!device)
        return false;
    if (!reopenForReading(device))
        return false;
    // The signature is peeked, not read, so the device still stands at 0 when the caller builds
    // its PsdFileStruct.
    device->seek(0);
    if (!PsdFileStruct::IsSignature(device->peek(12)))
        return RefuseUnknownFile();
    return true;
}

BaseCaps FileFormatPSD::FormatCaps() const
{
    return CapSave | CapAlpha | CapProfile | CapExif | CapLayers;
}

// The four spaces listed are kept; every other one is saved as RGB.
ColorSpace FileFormatPSD::TrueColorSpace(ColorSpace space) const
{
    return space == CsGray || space == CsRGB || space == CsCMYK || space == CsLab ? space : CsRGB;
}

// Double is narrowed to float and 16-bit integers stay as they are; all remaining types become
// 8-bit.
ChannelType FileFormatPSD::TrueChannelType(ChannelType type) const
{
    if (type == TypeFloat || type == TypeDouble)
        return TypeFloat;
    return type == TypeU16 ? TypeU16 : TypeU8;
}

// Only the colour space of the given set counts. The answer is the standard set of the mapped
// space, so a set in an unsupported space gives the RGB one.
ChannelSet FileFormatPSD::TrueChannelSet(const ChannelSet& set) const
{
    return ChannelSet::standardChannels(TrueColorSpace(set.colorSpace()), true);
}

// The order is fixed: the resources start at the end of the colour-mode data and the layer section
// at the end of the resources, and each of these offsets comes from the step before.
void FileFormatPSD::readSections(PsdFileStruct& file, const PContainerNode& root) const
{
    file.ReadFileHeader();
    file.ReadColorModeData(26);
    file.ReadImageResources(file.colorModeDataEnd, root);
    file.ReadLayerAndMaskInfo(file.imageResourcesEnd);
}

void FileFormatPSD::readProfile(PsdFileStruct& file, ProfilePtr& profile)
{
    // A copy of the standard profile (GIMP embeds its own sRGB) is read as that profile, as every
    // other reader does: a target that stores the standard profile by name then gives the same
    // bytes whichever file it came from.
    if (file.LoadICCProfile(profile))
        VerificationProfile(profile, file.colorSpace);
    else
        profile = StandardProfile(file.colorSpace);
}

void FileFormatPSD::addHints(PsdFileStruct& file, const PContainerNode& root)
{
    // The hint goes under "TMP", a section that CollectFeatures counts as carried, so it does not
    // mark the metadata as program-specific on a later save. PSB files get the same "PSD" text.
    root.GetOrAddSubContainer("TMP").GetOrAddSubContainer("FileHints").AddNode(PDataNode("FileFormat", QString("PSD")));
    file.AddStdContainer(root);
}

// Reads the merged image as one plane. A requested thumbnail comes from the embedded JPEG if its
// longer side reaches 256; otherwise one ReadImage call fills both the plane and a preview, which
// saves a second pass over the pixels. The profile is read first because the preview needs it
// before its conversion. Metadata is built only when the caller passes an object to fill.
bool FileFormatPSD::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
    QImage* thumbnail, ProgressData* progress) const
{
    ClearLosses();
    if (!CanLoadFile(device))
        return false;
    return guarded("FileFormatPSD::LoadPlane() ", [&] {
        PsdFileStruct file(device, 1);
        file.StartProgress(progress);
        const PContainerNode root("root");
        readSections(file, root);
        readProfile(file, profile);
        if (thumbnail) {
            PixelPlane small;
            if (loadThumbnailResource(file, small, 256, nullptr)) {
                ThumbnailToQImage(*thumbnail, small, 256);
                file.ReadScaledImage(plane, 1);
            } else {
                PixelPlane preview;
                file.ReadImage(plane, preview, TwoMaxThumbnailSize);
                preview.setProfile(profile);
                ThumbnailToQImage(*thumbnail, preview, 256);
            }
        } else {
            file.ReadScaledImage(plane, 1);
        }
        if (metadata) {
            addHints(file, root);
            NodeContainerToMetaData(metadata, root);
        }
        CheckMonotone(plane);
        // The merged image alone may hold what no layer does (a Linear Dodge of layers in range).
        if (file.clampedSamples)
            AddLoss(PsdClampedLoss());
        return true;
    });
}

bool FileFormatPSD::LoadData(QIODevice* device, snapshots_t& snapshots, ProgressData* progress) const
{
    ClearLosses();
    if (!CanLoadFile(device))
        return false;
    return guarded("FileFormatPSD::LoadData() ", [&] {
        PsdFileStruct file(device, 1);
        // These switches must be set before readSections, which already reads the layer section.
        file.readTextLayers = (OptionFlags & KeepLayerKinds) != 0;
        file.readShapeLayers = (OptionFlags & KeepLayerKinds) != 0;
        file.readLayerRecords = true;
        file.StartProgress(progress);
        const PContainerNode root("root");
        readSections(file, root);
        ProfilePtr profile;
        readProfile(file, profile);

        QImage thumbnail;
        // JPEG has no transparency, so the embedded thumbnail is taken only when the merged image
        // has no alpha. It must also reach 160 on its longer side; otherwise the thumbnail stays
        // null here and only the flat branch below makes one from the merged image.
        if (!file.mergedAlpha) {
            PixelPlane small;
            if (loadThumbnailResource(file, small, MaxListedThumbnail, nullptr))
                ThumbnailToQImage(thumbnail, small, int(MaxListedThumbnail));
        }
        shared_ptr<MetaData> metadata(new MetaData);
        addHints(file, root);
        NodeContainerToMetaData(metadata, root);

        shared_ptr<DocumentData> document(new DocumentData);
        DocumentData& doc = *document.ExclusiveData();
        // The channel set and size are set before any layer exists, since the flat branch below
        // reads both back from the document for its plane and its blend channels.
        doc.SetChannelSet(ChannelSet::standardChannels(file.colorSpace, true));
        doc.SetChannelType(file.channelType);
        doc.SetSize(SizeT<int>(int(file.width), int(file.height)));
        doc.SetProfile(profile);
        doc.SetMetaData(metadata);

        ActiveLayers active;
        // A file without layer records becomes a document of one raster layer that holds the
        // merged image. With records, the layers are built from them and the merged image is only
        // checked.
        if (file.layers.empty()) {
            SharedPtr<PixelPlane> plane(
                new PixelPlane(ChannelSet::standardChannels(file.colorSpace, true), file.channelType, doc.GetSize()));
            PixelPlane& pixels = *plane.exclusiveData();
            if (thumbnail.isNull()) {
                PixelPlane preview;
                file.ReadImage(pixels, preview, TwoMaxThumbnailSize);
                preview.setProfile(profile);
                ThumbnailToQImage(thumbnail, preview, 256);
            } else {
                file.ReadScaledImage(pixels, 1);
            }
            CheckMonotone(pixels);
            shared_ptr<RasterLayer> holder(new RasterLayer);
            RasterLayer& layer = *holder.ExclusiveData();
            layer.SetLayerLocks(LayerLocks::fromInt(0x05));
            // isFlatBackground compares with this same translated text, so a flat file that is
            // loaded and not changed can be recognised as flat again when it is saved.
            layer.SetName(QCoreApplication::translate("Document", "Background"));
            layer.SetBlendChannels(doc.GetChannelSet());
            layer.SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
            layer.SetPlane(plane);
            shared_ptr<Layer> added(holder);
            const unsigned id = doc.internalAddLayer(added, 0, 0, eInsertBefore);
            active.SetSingleActiveLayer(id);
            if (!thumbnail.isNull()) {
                // Id 0 receives the picture of the whole image in both branches. The single layer
                // looks the same, so it shares that picture under its own id.
                doc.UpdateThumbnail(eThumbnailLayer, 0, thumbnail, QString());
                doc.UpdateThumbnail(eThumbnailLayer, id, thumbnail, QString());
            }
        } else {
            file.CheckMergedImage();
            file.BuildLayers(doc, active);
            if (!thumbnail.isNull())
                doc.UpdateThumbnail(eThumbnailLayer, 0, thumbnail, QString());
        }
        doc.SetActiveLayers(active);
        snapshots.snapshots.push_back(SnapshotInfo { document, QString() });
        // Collected after the layers are built or the merged image is read, so that the list can
        // cover what those steps recorded in the file object.
        for (const QString& loss : PsdReadLosses(file))
            AddLoss(loss);
        return true;
    });
}

bool FileFormatPSD::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    // Fills an object the caller already has; a null one is refused. Unlike the full loads, this
    // leaves the recorded losses alone and decodes no merged image.
    if (!metadata || !CanLoadFile(device))
        return false;
    return quietly([&] {
        PsdFileStruct file(device, 1);
        const PContainerNode root("root");
        readSections(file, root);
        addHints(file, root);
        NodeContainerToMetaData(metadata, root);
        return true;
    });
}

bool FileFormatPSD::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        PsdFileStruct file(device, 1);
        // The header alone holds all that is reported, so no later section is touched and damage
        // there does not matter.
        file.ReadFileHeader();
        info.width = int(file.width);
        info.height = int(file.height);
        info.bitsPerSample = file.depth;
        info.samplesPerPixel = file.channelCount;
        info.colorSpace = spaceOfMode(file.colorMode);
        return true;
    });
}

QList<QSize> FileFormatPSD::GetThumbnailSizes(QIODevice* device) const
{
    QList<QSize> sizes;
    if (!CanLoadFile(device))
        return sizes;
    const bool ok = quietly([&] {
        PsdFileStruct file(device, 1);
        file.ReadFileHeader();
        // The full image size comes first, followed by the embedded thumbnail if it has data and
        // both sides lie in 1 to 160. The limit affects this list only: a 200 x 150 thumbnail is
        // not listed, yet LoadThumbnail can use it for a size of 200 or less.
        sizes.append(QSize(int(file.width), int(file.height)));
        file.ReadColorModeData(26);
        findThumbnailResource(file, file.colorModeDataEnd);
        const PsdThumbnailInfo& t = file.thumbnailInfo;
        if (!file.thumbnailData.isEmpty() && t.width >= 1 && t.width <= MaxListedThumbnail && t.height >= 1
            && t.height <= MaxListedThumbnail)
            sizes.append(QSize(int(t.width), int(t.height)));
        return true;
    });
    // The image size may already be in the list when a later section fails, so it is removed to
    // make a failure answer an empty list.
    if (!ok)
        sizes.clear();
    return sizes;
}

// Tries the embedded JPEG first and falls back to the merged image. This path does not go through
// readSections, so it derives mergedAlpha itself from the transparency index and the alpha
// identifiers found in the walk; that must happen before the pixels are read.
bool FileFormatPSD::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        PsdFileStruct file(device, 1);
        file.ReadFileHeader();
        file.ReadColorModeData(26);
        findThumbnailResource(file, file.colorModeDataEnd);
        PixelPlane plane;
        if (loadThumbnailResource(file, plane, size, progress))
            return ThumbnailToQImage(image, plane, int(size));
        // The merged image, reduced; the layer section is only stepped over.
        file.mergedAlpha = file.transparencyIndex >= 0 || file.alphaIds.count(0) != 0;
        file.ReadLayerAndMaskInfo(file.imageResourcesEnd);
        // The factor is worked out from the full size and the wanted size, so a large image is
        // reduced while it is read instead of being held whole.
        file.ReadScaledImage(plane, PsdFileStruct::PreviewFactor(file.width, file.height, size));
        ProfilePtr profile;
        // The profile is checked against the colour space of the plane just read, so this has to
        // follow ReadScaledImage, whereas readProfile goes by the space recorded in the file
        // object.
        if (file.LoadICCProfile(profile))
            VerificationProfile(profile, plane.channelSet(FilterColor).colorSpace());
        else
            profile = StandardProfile(plane.channelSet(FilterColor).colorSpace());
        plane.setProfile(profile);
        return ThumbnailToQImage(image, plane, int(size));
    });
}

void FileFormatPSD::CollectFeatures(const PixelPlane& plane, const ProfilePtr& profile,
    const shared_ptr<MetaData>& metadata, BaseCaps& present, LostFeatures& lost) const
{
    FileFormatBase::CollectFeatures(plane, profile, metadata, present, lost);
    if (!metadata || !metadata->Root())
        return;
    const MetaDataSection& root = *metadata->Root();
    // Empty metadata keeps the flags of the common collection; the assignment at the end is not
    // reached.
    if (root.Values().empty() && root.Sections().empty())
        return;
    // Sections matched by name alone, whatever they contain. Values directly under the root are
    // not looked at, so they never count as program-specific.
    static const QByteArray carried[] = { "EXIF", "IPTC", "XMP", "GPS", "STD", "TMP" };
    bool specific = false;
    for (const auto& section : root.Sections()) {
        if (!section)
            continue;
        const QByteArray& name = section->Name();
        if (std::find(std::begin(carried), std::end(carried), name) != std::end(carried))
            continue;
        // Guide lines travel in the file's own grid-and-guides resource.
        if (name == "NUVRA" && section->Sections().empty()
            && std::all_of(section->Values().begin(), section->Values().end(), [](const MetaDataSection::Entry& e) {
                   // An empty section passes too, as all_of holds for no entries. One entry with
                   // another name, or one subsection, makes the whole section program-specific.
                   return e.name == "GuidelinesHorz" || e.name == "GuidelinesVert";
               }))
            continue;
        specific = true;
    }
    // setFlag clears as well as sets, so the result replaces whatever the common collection
    // decided for these two flags.
    present.setFlag(CapNuvraSpecific, specific);
    lost.setFlag(LostNuvraSpecific, specific);
}

namespace {

// Whether the one layer of a document is all that its merged image holds: a visible raster layer
// outside any group, shown at full opacity in the Normal mode, without a mask, whose opaque pixels
// cover the document, and named as a flat file's layer is read. A hidden layer is never what the
// merged image shows, and another name would be lost.
bool isFlatBackground(const LayersCountVisitor& counter, const SizeT<int>& size)
{
    const RasterLayer* layer = counter.raster;
    // The raster pointer is tested as well as the count, because the one layer may be of another
    // kind. Any mask disqualifies the layer, even one that hides nothing.
    if (counter.layers != 1 || counter.groups != 0 || !layer || layer->Mask()
        || !(layer->State().toInt() & eLayerVisible)
        || layer->Name() != QCoreApplication::translate("Document", "Background"))
        return false;
    // A layer without a combiner passes as Normal at full opacity.
    if (const LayerCombiner* combiner = layer->Combiner().get())
        if (combiner->Mode() != LayerCombiner::Normal || combiner->Opacity() < 1.0F)
            return false;
    const PixelPlane& pixels = layer->RasterPlane();
    // The plane must match the canvas in both position and size: a layer of the same size shifted
    // by one pixel is not flat. Alpha may be present as long as it is opaque everywhere.
    return layer->Offset() == PointT<int>(0, 0) && pixels.size() == size && pixels.channelCount() > 0
        && (!pixels.hasChannel(ChAlpha) || HasOpaqueAlpha(pixels, true));
}

} // namespace

void FileFormatPSD::CollectFeatures(
    const snapshots_t& snapshots, const PixelPlane& plane, BaseCaps& present, LostFeatures& lost) const
{
    FileFormatBase::CollectFeatures(snapshots, plane, present, lost);
    const SnapshotInfo* snapshot = SavedSnapshot(snapshots);
    const DocumentData* document = snapshot ? snapshot->document.get() : nullptr;
    const LayerGroup* root = document ? document->GetRoot().get() : nullptr;
    if (!root)
        return;
    LayersCountVisitor counter;
    root->Accept(&counter);
    // Adds the flag only for exactly one layer; other counts keep the answer of the common
    // collection. Without it, the name, mode or position of a lone layer would be lost in a flat
    // file.
    if (counter.layers == 1 && !isFlatBackground(counter, document->GetSize()))
        present |= CapLayers;
}

const SnapshotInfo* SavedSnapshot(const snapshots_t& snapshots)
{
    if (snapshots.snapshots.empty())
        return nullptr;
    const size_t count = snapshots.snapshots.size();
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // With three snapshots, active 1 gives 1, while -1 and 3 both give 2. The pointer returned
    // refers into the caller's list and must not outlive it.
    const size_t index
        = snapshots.active < 0 || size_t(snapshots.active) >= count ? count - 1 : size_t(snapshots.active);
    return &snapshots.snapshots[index];
}

void VisitPixelPlane(PSDLayerStruct& record, const PixelPlane& plane)
{
    record.layerId = 1;
    record.name = QCoreApplication::translate("Document", "Layer %1").arg(QStringLiteral("1"));
    RectT<int> rect = plane.rect();
    record.offset = QPoint(0, 0);
    record.nameSource = FourCC("layr");
    record.flags = 0x08;
    record.channels.clear();
    // Captures rect by reference, so the bounds must be final before the first call. Each channel
    // is cropped to them and stored from its own (0, 0): opacity bounds from (10, 20) to (40, 60)
    // give channels of 30 x 40, and record.rect keeps the place on the canvas.
    const auto add = [&](short id, Channel code) {
        ChannelStruct entry;
        entry.id = id;
        entry.channel = code;
        SharedPtr<DataChannel> data(
            new DataChannel(SizeT<int>(rect.right - rect.left, rect.bottom - rect.top), plane.commonType()));
        data.exclusiveData()->copy(*plane.channelReadOnly(code), rect, PointT<int>(0, 0));
        entry.data = data;
        record.channels.push_back(entry);
    };
    if (plane.hasChannel(ChAlpha)) {
        // Narrowed before any channel is added, so that Alpha and the colours get the same size.
        rect = opacityBounds(*plane.channelReadOnly(ChAlpha), plane.rect());
        add(-1, ChAlpha);
    }
    record.rect = { rect.left, rect.top, rect.right, rect.bottom };
    // Alpha has id -1 and the colours count up from 0 in the order of the channel set, so an RGB
    // plane with Alpha gives -1, 0, 1, 2.
    short id = 0;
    for (const Channel code : plane.channelSet(FilterColor))
        add(id++, code);
}

void FileFormatPSD::FinalizeSaveOptions(SaveOptionsPtr& options, const PixelPlane& plane, const ProfilePtr& profile,
    const shared_ptr<MetaData>& metadata) const
{
    FileFormatBase::FinalizeSaveOptions(options, plane, profile, metadata);
    // Alpha must be both present in the image and used by the options. If either is missing, no
    // record is added and the plane is saved as the merged image alone.
    const BaseCaps kept = options->presentFeatures & options->usedFeatures;
    if (!kept.testFlag(CapAlpha))
        return;
    // The cast relies on options made by this class: both of its create methods return a
    // FileSaveOptionsPSD.
    auto* psd = static_cast<FileSaveOptionsPSD*>(options.get());
    auto record = std::make_shared<PSDLayerStruct>();
    VisitPixelPlane(*record, plane);
    psd->layerRecords.push_back(record);
    // The same id that VisitPixelPlane gives the record; the two must change together.
    psd->activeLayers.insert(1);
}

SaveOptionsPtr FileFormatPSD::CreateNativeSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    // Version() is virtual, so the PSB object passes 2 through this same code. The two create
    // methods differ only in the last argument.
    return SaveOptionsPtr(new FileSaveOptionsPSD(this, space, type, present, lost, Version(), false));
}

SaveOptionsPtr FileFormatPSD::CreateSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsPSD(this, space, type, present, lost, Version(), true));
}

} // namespace Nuvra::Document::FileFormat
