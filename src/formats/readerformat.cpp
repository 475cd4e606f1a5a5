/*
 * Carries out the requests that the reader-based formats share. Each load request first asks
 * CanLoadFile, and a refused device gives false or an empty list without a reader being made;
 * otherwise a new reader does the work inside a guard. Saving runs the format's write step in a
 * guard and then flushes the target. The FileReader helpers serve the concrete readers, which hand
 * over planes, thumbnails and header values through them.
 */
#include "formats/readerformat.h"

#include "datastorage/qimage/qimagebridge.h"
#include "document/metadata.h"
#include "formats/basereadwrite.h"
#include "formats/filesaveoptionsbase.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

FileReader::~FileReader() = default;

// After the swap, loaded holds the caller's former plane.
void FileReader::deliver(PixelPlane& loaded, PixelPlane& plane)
{
    CheckMonotone(loaded);
    plane.swap(loaded);
}

void FileReader::thumbnailOfPreview(PixelPlane& preview, const ProfilePtr& profile, int side, QImage& thumbnail)
{
    preview.setProfile(profile);
    ThumbnailToQImage(thumbnail, preview, side);
}

void FileReader::storeSummary(MetaData& metadata, double xResolution, double yResolution, int resolutionUnit,
    unsigned width, unsigned height, const char* format)
{
    MetaDataSection* std = metadata.rwGetSection("/STD").ExclusiveData();
    std->SetValue("XResolution", xResolution);
    std->SetValue("YResolution", yResolution);
    std->SetValue("ResolutionUnit", resolutionUnit);
    std->SetValue("Width", width);
    std->SetValue("Height", height);
    metadata.rwGetSection("/TMP/FileHints").ExclusiveData()->SetValue("FileFormat", QString::fromLatin1(format));
}

bool FileReader::thumbnailOf(PixelPlane& plane, ProfilePtr profile, unsigned size, QImage& image)
{
    const ColorSpace space = plane.channelSet(DataStorage::FilterColor).colorSpace();
    if (profile)
        FileFormatBase::VerificationProfile(profile, space);
    else
        profile = FileFormatBase::StandardProfile(space);
    plane.setProfile(profile);
    // The cap keeps the conversion to int positive: a size of 0xFFFFFFFF becomes 0x7FFFFFFF.
    return ThumbnailToQImage(image, plane, int(std::min(size, 0x7FFFFFFFu)));
}

QByteArray ReaderFormatBase::where(const char* operation) const
{
    return QByteArray(className()) + "::" + operation + "()";
}

bool ReaderFormatBase::written(const FileSaveOptionsBase* options, const std::function<bool()>& write) const
{
    // The temporary array from where lives until the whole return expression ends, so the pointer
    // from constData stays valid while the guard runs.
    return guarded(where("Save").constData(), [&] {
        if (!write())
            return false;
        // This is reached only after write returned true, and it dereferences options, so write
        // must return false or throw when the record is null.
        FlushWritten(options->targetDevice);
        return true;
    });
}

bool ReaderFormatBase::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile,
    shared_ptr<MetaData>& metadata, QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return guarded(where("LoadPlane").constData(),
        [&] { return reader(device)->ReadPlane(plane, profile, metadata, thumbnail, progress); });
}

bool ReaderFormatBase::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    // Null metadata is refused before a reader exists, because ReadMetaInfo relies on it being
    // set.
    if (!CanLoadFile(device) || !metadata)
        return false;
    return quietly([&] { return reader(device)->ReadMetaInfo(metadata); });
}

bool ReaderFormatBase::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] { return reader(device)->ReadImageInfo(info); });
}

QList<QSize> ReaderFormatBase::GetThumbnailSizes(QIODevice* device) const
{
    QList<QSize> sizes;
    if (!CanLoadFile(device))
        return sizes;
    // The guard's result is dropped: when ThumbnailSizes throws, the assignment does not happen
    // and the list stays empty.
    quietly([&] {
        sizes = reader(device)->ThumbnailSizes();
        return true;
    });
    return sizes;
}

bool ReaderFormatBase::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] { return reader(device)->ReadThumbnail(image, size, progress); });
}

} // namespace Nuvra::Document::FileFormat
