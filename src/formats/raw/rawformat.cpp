/*
 * Drives the reading of camera raw files: the structure that makeFile returns decodes tags and
 * sensor rows, while the methods here fix the order of its steps and decide what reaches the
 * caller. Full loads, metadata and previews pass through openFile, so the geometry is checked
 * before a plane is allocated; GetImageInfo takes a shorter way. Each load works on a fresh
 * structure, whose fields carry state from one step to the next. Pictures are built in locals and
 * handed over last, so a failing step leaves the caller's plane or image as it was. Saving is
 * refused.
 */
#include "formats/raw/rawformat.h"

#include "base/progressdata.h"
#include "datastorage/qimage/qimagebridge.h"
#include "datastorage/tiles/datachannel.h"
#include "document/metadata.h"
#include "formats/filesaveoptionsbase.h"
#include "formats/metadatatreeconvert.h"
#include "formats/raw/rawfilestruct.h"

#include <QtCore/QIODevice>
#include <QtCore/QMetaType>
#include <QtGui/QImage>

#include <tuple>

// QVariant::fromValue needs this to carry the linear plane into the metadata. The macro
// specialises a Qt template, so it has to stand outside the Nuvra namespaces and ahead of that
// use.
Q_DECLARE_METATYPE(Nuvra::DataStorage::PixelPlane)

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr unsigned short TiffMagic = 42;
constexpr unsigned short ExifIfdTag = 0x8769;
constexpr unsigned short MakerNoteTag = 0x927C;
constexpr unsigned TiffEntryRest = 10; // bytes of an entry after its tag word
// Entries of a directory the recognition walks at most; a real IFD0 or EXIF directory has tens.
constexpr unsigned short MaxRecognisedEntries = 4096;

// Cancels that reach the pipeline between steps which count no progress of their own.
void throwIfCanceled(const ProgressData* progress)
{
    if (progress && progress->isCanceled())
        throw FileFormatError::translated(CanceledText);
}

void share(ProgressData* progress, double value)
{
    if (progress && !progress->isFlat())
        progress->setShare(value);
}

// Opens the load's progress sub-range on construction and closes it on every way out.
class LoadRange
{
public:
    // A missing or flat record is kept as null, so the destructor ends an isolation only where
    // this constructor started one.
    explicit LoadRange(ProgressData* progress)
        : m_progress(progress && !progress->isFlat() ? progress : nullptr)
    {
        if (m_progress)
            m_progress->startIsolation();
    }
    ~LoadRange()
    {
        if (m_progress)
            m_progress->endIsolation();
    }
    // A copy would end the same isolation a second time.
    LoadRange(const LoadRange&) = delete;
    LoadRange& operator=(const LoadRange&) = delete;

private:
    ProgressData* m_progress;
};

} // namespace

SaveOptionsPtr RawFormat::CreateNativeSaveOptions(
    ColorSpace, ChannelType, const SizeT<int>&, BaseCaps, LostFeatures) const
{
    return SaveOptionsPtr();
}

SaveOptionsPtr RawFormat::CreateSaveOptions(ColorSpace, ChannelType, const SizeT<int>&, BaseCaps, LostFeatures) const
{
    return SaveOptionsPtr();
}

bool RawFormat::Save(const SaveOptionsPtr&, ProgressData*) const
{
    return false;
}

// Only first.size() bytes are compared, so `second` can match only when it has the same length as
// `first`. The peek leaves the device at its start for whatever reads next.
bool RawFormat::startsWith(QIODevice* device, const QByteArray& first, const QByteArray& second)
{
    if (!device->seek(0))
        return false;
    const QByteArray head = device->peek(first.size());
    return head == first || head == second;
}

// Recognises a TIFF by two things together: entry `tag` of its first directory starts with `name`,
// and its EXIF directory holds a maker note. There are two ways to fail: a file without a TIFF
// opening gives false, while a directory that breaks off at a failed seek or checked skip throws,
// so callers have to expect both.
bool RawFormat::tiffWithMakerNote(QIODevice* device, unsigned short tag, const QByteArray& name)
{
    TagsFileStruct tiff(device, BaseReadWrite::LittleEndian);
    const unsigned short order = tiff.ReadFormat();
    if (order != BaseReadWrite::LittleEndian && order != BaseReadWrite::BigEndian)
        return false;
    if (tiff.ReadWord() != TiffMagic)
        return false;
    if (!tiff.Seek(tiff.ReadLong()))
        return false;
    bool named = false;
    bool makerNote = false;
    const unsigned short entries = std::min(tiff.ReadWord(), MaxRecognisedEntries);
    for (unsigned short i = 0; i < entries; ++i) {
        const unsigned short id = tiff.ReadWord();
        if (id != tag && id != ExifIfdTag) {
            if (!tiff.Skip(TiffEntryRest))
                throw FileFormatError::translated(ReadErrorText);
            continue;
        }
        // An entry is 12 bytes: tag 2, type 2, count 4, value 4. With the tag read, skipping 6
        // reaches the value, and after reading it the position `back` is the next entry. The value
        // is taken as an offset, which holds for text longer than four bytes.
        tiff.Skip(6);
        const unsigned offset = tiff.ReadLong();
        const long long back = tiff.Position();
        if (!tiff.Seek(offset))
            throw FileFormatError::translated(ReadErrorText);
        if (id == tag) {
            // Compares a prefix only: for the name "ABC" a stored "ABC Model 5" matches too.
            if (tiff.Read(name.size()) == name)
                named = true;
        } else {
            const unsigned short exifEntries = std::min(tiff.ReadWord(), MaxRecognisedEntries);
            for (unsigned short k = 0; k < exifEntries && !makerNote; ++k) {
                // The walk stops at the first maker note, in the middle of its entry; that does no
                // harm because the seek to `back` follows.
                makerNote = tiff.ReadWord() == MakerNoteTag;
                if (!makerNote && !tiff.Skip(TiffEntryRest))
                    throw FileFormatError::translated(ReadErrorText);
            }
        }
        if (!tiff.Seek(static_cast<unsigned long long>(back)))
            throw FileFormatError::translated(ReadErrorText);
    }
    return named && makerNote;
}

// The order matters: the header comes first, and if it is refused the metadata is not read.
// CheckImage then throws by itself on bad geometry, so a returned structure has passed it and its
// sizes may be used for allocation.
std::unique_ptr<RawFileStruct> RawFormat::openFile(QIODevice* device, const PContainerNode& root) const
{
    std::unique_ptr<RawFileStruct> file = makeFile(device);
    if (!file->ReadHeader() || !file->ReadMetaData(root))
        throw FileFormatError::translated(RawFileStruct::DamagedFileText);
    file->CheckImage();
    return file;
}

void RawFormat::addHints(const PContainerNode& root) const
{
    const PContainerNode hints = root.GetOrAddSubContainer("TMP").GetOrAddSubContainer("FileHints");
    hints.AddNode(PDataNode("FileFormat", QString::fromLatin1(hint())));
}

bool RawFormat::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
    QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    const QByteArray where = QByteArray(className()) + "::LoadPlane() ";
    return guarded(where.constData(), [&] {
        const PContainerNode root;
        std::unique_ptr<RawFileStruct> file = openFile(device, root);
        RawFileStruct& raw = *file;
        raw.SetCodec();
        LoadRange range(progress);
        PixelPlane developed;
        share(progress, ReadShare);
        raw.ReadSensor(developed, progress);
        // An end of data among the image rows is no error to the reader, which keeps what it got.
        // This test turns it into one: 2999 rows of 3000 wanted fail the load.
        if (!raw.readComplete())
            throw FileFormatError::translated(ReadErrorText);
        // Has to follow ReadSensor, because missing black levels and the automatic neutral are
        // estimated from the rows just read.
        raw.BuildLinearizationTable();
        share(progress, LinearizeShare);
        // The planes along the development are this load's own: a failure discards them.
        raw.Linearize(developed, progress, CameraSensor::ReleaseSource);
        raw.SetMatrix();
        raw.PreTransform();
        share(progress, WhiteBalanceShare);
        CameraSensor::SetWhiteBalance(developed, raw.m_WhiteBalance.data(), progress);
        raw.DeMosaicSensor(developed, progress);
        throwIfCanceled(progress);
        CameraSensor::Rotate(developed, raw.m_Orientation, CameraSensor::ReleaseSource);
        const float opaque = 1.0f;
        // The rectangle is asked for only now, since demosaicing and rotation may both have
        // changed the plane's size.
        developed.channelWriteOnly(ChAlpha)->fillRect(developed.rect(), &opaque);
        CameraSensor::Transform(developed, raw.m_CameraToPCS);
        throwIfCanceled(progress);
        const bool stored = (loadOptions & KeepRawData) && metadata;
        // Taken before the tone curve, so that "rawData" receives linear values.
        const PixelPlane linear = stored ? developed : PixelPlane();
        share(progress, ToneCurveShare);
        CameraSensor::SetToneCurve(developed, raw.m_ToneCurve, progress, CameraSensor::ReleaseSource);

        // AddStdContainer reports the active size, which must describe the developed picture. A
        // 6000 x 4000 area with orientation 6 ends as 4000 x 6000, so those sides are set for the
        // metadata and the sensor's are remembered.
        const std::uint32_t storedWidth = raw.activeWidth;
        const std::uint32_t storedHeight = raw.activeHeight;
        raw.activeWidth = std::uint32_t(developed.width());
        raw.activeHeight = std::uint32_t(developed.height());
        addHints(root);
        raw.AddStdContainer(root);
        raw.SetRawMetaData(root, stored);
        ProfilePtr srgb = StandardProfile(CsRGB);

        QImage small;
        bool haveThumbnail = false;
        if (thumbnail) {
            // A preview may be developed from the sensor again, and its rows are cut out by the
            // active width. The turned sides would select the wrong samples, so the stored ones
            // return first.
            raw.activeWidth = storedWidth;
            raw.activeHeight = storedHeight;
            PixelPlane preview;
            // Having no preview only leaves `thumbnail` unchanged, but an exception from here
            // fails the whole load.
            if (raw.LoadThumbnail(root, preview, LoadThumbnailSize, nullptr))
                haveThumbnail = ThumbnailToQImage(small, preview, int(LoadThumbnailSize));
        }
        CheckMonotone(developed);

        // Everything succeeded: only now do the caller's arguments change.
        if (metadata) {
            NodeContainerToMetaData(metadata, root);
            if (stored)
                metadata.ExclusiveData()
                    ->rwGetSection("/TMP/FILTER_Raw")
                    .ExclusiveData()
                    ->SetValue("rawData", QVariant::fromValue(linear));
        }
        plane.swap(developed);
        profile = srgb;
        if (haveThumbnail)
            *thumbnail = small;
        return true;
    });
}

bool RawFormat::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || !metadata)
        return false;
    return quietly([&] {
        const PContainerNode root;
        std::unique_ptr<RawFileStruct> file = openFile(device, root);
        // Nothing is developed here, so the turned size comes from the orientation alone. The pair
        // is complete before either field is assigned, so overwriting the width cannot disturb the
        // height.
        std::tie(file->activeWidth, file->activeHeight) = file->reportedSize();
        addHints(root);
        file->AddStdContainer(root);
        file->SetRawMetaData(root, false);
        NodeContainerToMetaData(metadata, root);
        return true;
    });
}

bool RawFormat::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        ImageInfoStruct found;
        // The structure's GetImageInfo reads the metadata itself, so openFile is not used, which
        // would read it beforehand. `info` is written only after success.
        if (!makeFile(device)->GetImageInfo(found))
            throw FileFormatError::translated(RawFileStruct::DamagedFileText);
        info = found;
        return true;
    });
}

QList<QSize> RawFormat::GetThumbnailSizes(QIODevice* device) const
{
    QList<QSize> sizes;
    if (!CanLoadFile(device))
        return sizes;
    quietly([&] {
        const PContainerNode root;
        std::unique_ptr<RawFileStruct> file = openFile(device, root);
        // The sizes are gathered before the first append, so a file that fails to open or list
        // them gives an empty list.
        for (const auto& [width, height] : file->GetSizesOfImages(root))
            sizes.append(QSize(int(width), int(height)));
        return true;
    });
    return sizes;
}

bool RawFormat::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        const PContainerNode root;
        std::unique_ptr<RawFileStruct> file = openFile(device, root);
        PixelPlane preview;
        // No SetCodec is needed before this: a preview developed from the sensor rewinds the
        // strips and sets the codec itself.
        if (!file->LoadThumbnail(root, preview, size, progress))
            throw FileFormatError::translated(RawFileStruct::NoPreviewText);
        QImage made;
        if (!ThumbnailToQImage(made, preview, int(size)))
            return false;
        image = made;
        return true;
    });
}

// Stops after linearisation: no white balance, demosaicing or rotation is applied to the plane.
// The active size therefore stays that of the unturned sensor area, and the profile argument is
// left alone.
bool RawFormat::LoadRawData(
    QIODevice* device, PixelPlane& plane, ProfilePtr&, shared_ptr<MetaData>& metadata, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    const QByteArray where = QByteArray(className()) + "::LoadRawData() ";
    return guarded(where.constData(), [&] {
        const PContainerNode root;
        std::unique_ptr<RawFileStruct> file = openFile(device, root);
        file->SetCodec();
        PixelPlane linear;
        file->ReadSensor(linear, progress);
        if (!file->readComplete())
            throw FileFormatError::translated(ReadErrorText);
        file->BuildLinearizationTable();
        file->Linearize(linear, progress);
        file->SetMatrix();
        file->PreTransform();
        addHints(root);
        file->AddStdContainer(root);
        file->SetRawMetaData(root, true);
        if (metadata)
            NodeContainerToMetaData(metadata, root);
        plane.swap(linear);
        return true;
    });
}

} // namespace Nuvra::Document::FileFormat
