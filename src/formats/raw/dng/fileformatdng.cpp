/*
 * Recognises DNG files by their TIFF header and version tag, and turns them into developed planes,
 * linear sensor data, previews, sizes or metadata. Every reading call first runs CanLoadFile, then
 * builds a DngFileStruct on the device inside quiet or loud, which turn an exception into a false
 * return and a last error text. Except in GetImageInfo, ReadMetaData comes first on each record,
 * because the decoding and the size calculations work from the tags. Results are gathered in local
 * objects and handed over at the end of the operation. Saving is refused.
 */
#include "formats/raw/dng/fileformatdng.h"

#include "base/progressdata.h"
#include "cmm/xform/managercmm.h"
#include "datastorage/qimage/qimagebridge.h"
#include "formats/filesaveoptionsbase.h"
#include "formats/metadatatreeconvert.h"
#include "formats/progresshelper.h"
#include "formats/raw/dng/dngfilestruct.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QIODevice>
#include <QtGui/QImage>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// Tag 50706. Its presence in the first directory is what separates a DNG from any other TIFF here;
// its value is not looked at.
constexpr unsigned short DngVersionTag = 0xC612;

// The reader with its tags read and checked, ready to decode; throws "Damaged file!" for a file
// that describes no readable raw image.
void readChecked(DngFileStruct& dng, PContainerNode& root)
{
    if (!dng.ReadMetaData(root))
        throw FileFormatError::translated("Damaged file!");
    // Only the full loads check the raw image at this point. LoadMetaInfo and GetThumbnailSizes
    // stop at ReadMetaData, so they do not depend on the raw image passing this check.
    dng.CheckImage();
}

// Marks the tree with the format's name under TMP/FileHints. The callers do this after the tags
// are read and before AddStdContainer and the conversion to MetaData.
void addFileHints(const PContainerNode& root)
{
    root.GetOrAddSubContainer("TMP")
        .GetOrAddSubContainer("FileHints")
        .AddNode(PDataNode("FileFormat", QStringLiteral("DNG")));
}

// A cancel seen between steps that only cut their own work short still fails the load.
void throwIfCanceled(ProgressData* progress)
{
    // A null progress means that nobody can cancel, so the load goes on.
    if (progress && progress->isCanceled())
        throw FileFormatError::translated("Canceled by user");
}

} // namespace

FileFormatDng::~FileFormatDng() = default;

// Walks the header and the first directory without building a reader record. Success leaves the
// device at its start for the reader that follows.
bool FileFormatDng::CanLoadFile(QIODevice* device) const
{
    if (!reopenForReading(device))
        return false;
    try {
        BaseReadWrite in(device, BaseReadWrite::LittleEndian);
        if (!in.Seek(0))
            return RefuseUnknownFile();
        const unsigned char first = in.GetChar();
        const unsigned char second = in.GetChar();
        // TIFF starts with "II" for little-endian or "MM" for big-endian; a mixed pair is refused.
        if (first != second || (first != 'I' && first != 'M'))
            return RefuseUnknownFile();
        // The order must be set before the first word is read: the bytes 00 2A of an "MM" file are
        // 42 in big-endian order but 10752 in little-endian order.
        in.byteOrder = first == 'I' ? BaseReadWrite::LittleEndian : BaseReadWrite::BigEndian;
        if (in.ReadWord() != 42)
            return RefuseUnknownFile();
        if (!in.Seek(in.ReadLong()))
            return RefuseUnknownFile();
        const unsigned entries = in.ReadWord();
        for (unsigned i = 0; i < entries; ++i) {
            if (in.ReadWord() == DngVersionTag) {
                in.Seek(0);
                return true;
            }
            // A directory entry takes 12 bytes: the 2 of the tag just read and 10 for type, count
            // and value, so this lands on the next tag.
            if (!in.Skip(10))
                return RefuseUnknownFile();
        }
    } catch (...) {
    }
    // Reached when the directory ends without the tag, or after an exception during the walk.
    device->seek(0);
    return RefuseUnknownFile();
}

// The operation's own result passes through; an exception becomes false with an error text. The
// bad_alloc handler has to stand before the one for std::exception, its base class, or exhausted
// memory would be reported as a damaged file.
bool FileFormatDng::quiet(const std::function<bool()>& operation) const
{
    try {
        return operation();
    } catch (const FileFormatError& error) {
        SetLastError(error.message());
    } catch (const std::bad_alloc&) {
        SetLastError(QCoreApplication::translate(TranslationContext, "Memory insufficient."));
    } catch (const std::exception&) {
        // A singular or mis-sized colour matrix: the file's calibration cannot be used.
        SetLastError(Translate("Damaged file!"));
    } catch (...) {
        SetLastError(Translate(UnknownExceptionText));
    }
    return false;
}

// Maps exceptions to the same texts as quiet and also logs them, with where naming the failed
// call. LoadPlane and LoadRawData use it; the calls for information and previews use quiet.
bool FileFormatDng::loud(const char* where, const std::function<bool()>& operation) const
{
    try {
        return operation();
    } catch (const FileFormatError& error) {
        qCritical("%s : exception caught %s\n", where, qUtf8Printable(error.message()));
        SetLastError(error.message());
    } catch (const std::bad_alloc&) {
        qCritical("%s : exception caught: out of memory\n", where);
        SetLastError(QCoreApplication::translate(TranslationContext, "Memory insufficient."));
    } catch (const std::exception& error) {
        // A singular or mis-sized colour matrix: the file's calibration cannot be used.
        qCritical("%s : exception caught %s (%s)\n", where, "Damaged file!", error.what());
        SetLastError(Translate("Damaged file!"));
    } catch (...) {
        qCritical("%s : exception caught\n", where);
        SetLastError(Translate(UnknownExceptionText));
    }
    return false;
}

bool FileFormatDng::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return quiet([&] {
        DngFileStruct dng(device);
        ImageInfoStruct result;
        if (!dng.GetImageInfo(result))
            throw FileFormatError::translated("Damaged file!");
        // Assigned only after success, so a failed read leaves the caller's info as it was.
        info = result;
        return true;
    });
}

// Needs an existing metadata object and returns false for a null one, whereas LoadPlane and
// LoadRawData accept null and skip the conversion.
bool FileFormatDng::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || !metadata)
        return false;
    return quiet([&] {
        DngFileStruct dng(device);
        PContainerNode root("");
        if (!dng.ReadMetaData(root))
            throw FileFormatError::translated("Damaged file!");
        // No pixels are decoded here, so the developed size is worked out from the stored size and
        // the default scales.
        unsigned w = DngFileStruct::ScaledSide(dng.width, dng.m_DefaultScaleH);
        unsigned h = DngFileStruct::ScaledSide(dng.height, dng.m_DefaultScaleV);
        // Only the turning orientations exchange the sides; unknown codes leave the picture as stored.
        if (dng.m_Orientation >= 5 && dng.m_Orientation <= 8)
            std::swap(w, h);
        // The record takes on the final size before AddStdContainer runs, as LoadPlane does with
        // the size of its developed plane.
        dng.width = w;
        dng.height = h;
        addFileHints(root);
        dng.AddStdContainer(root);
        dng.SetRawMetaData(root, false);
        NodeContainerToMetaData(metadata, root);
        return true;
    });
}

bool FileFormatDng::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
    QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return loud("FileFormatDng::LoadPlane()", [&] {
        PContainerNode root("");
        PixelPlane work;
        QImage preview;
        bool hasPreview = false;
        {
            DngFileStruct dng(device);
            readChecked(dng, root);
            dng.SetCodec();
            ProgressDataIsolation isolation(progress);
            const ProgressHelper shares(progress);
            dng.Develop(work, progress);
            shares.setComplexity(0.03);
            CameraSensor::SetToneCurve(work, dng.m_ToneCurve, progress, CameraSensor::ReleaseSource);
            // Checked before the metadata and thumbnail work, so a cancelled load ends without
            // touching the caller's objects.
            throwIfCanceled(progress);
            dng.width = unsigned(work.width());
            dng.height = unsigned(work.height());
            addFileHints(root);
            dng.AddStdContainer(root);
            dng.SetRawMetaData(root, false);
            if (thumbnail) {
                // A damaged embedded preview costs the thumbnail, not the developed image.
                try {
                    PixelPlane small;
                    // The base class is named on purpose: the DNG reader's own LoadThumbnail would
                    // develop the raw data again when no embedded image is large enough. The null
                    // progress keeps this step out of the caller's progress and cancelling.
                    if (dng.TiffFileStruct::LoadThumbnail(root, small, 1, RawThumbnailSize, nullptr))
                        hasPreview = ThumbnailToQImage(preview, small, RawThumbnailSize);
                } catch (const FileFormatError&) {
                    hasPreview = false;
                }
            }
        }
        CheckMonotone(work);
        // Everything was made aside; the caller's objects change only now that nothing can fail.
        profile = ManagerCMM_Profile()->Get(ManagerCMM_Profile()->ProfileName(CsRGB));
        if (metadata)
            NodeContainerToMetaData(metadata, root);
        // Without a usable preview the caller's image keeps its old content, and the load still
        // succeeds.
        if (thumbnail && hasPreview)
            *thumbnail = preview;
        plane.swap(work);
        return true;
    });
}

// Lists the embedded previews first and the reduced raw read last, with sides exchanged for turned
// pictures. A scaled raw size of 6000 x 4000 adds 3000 x 2000, or 1500 x 2000 for the staggered
// layout 2.
QList<QSize> FileFormatDng::GetThumbnailSizes(QIODevice* device) const
{
    QList<QSize> sizes;
    if (!CanLoadFile(device))
        return sizes;
    // Filled aside, so that a failure halfway returns an empty list and not a partial one.
    QList<QSize> listed;
    if (quiet([&] {
            DngFileStruct dng(device);
            PContainerNode root("");
            if (!dng.ReadMetaData(root))
                throw FileFormatError::translated("Damaged file!");
            for (const auto& [w, h] : dng.GetSizesOfImages(root))
                listed.append(QSize(int(w), int(h)));
            return true;
        }))
        sizes = listed;
    return sizes;
}

// Tries an embedded image with a side of at least size, then falls back to developing the reduced
// raw read. The embedded attempt and the fallback after it use separate reader records.
bool FileFormatDng::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return quiet([&] {
        PixelPlane plane;
        bool made = false;
        bool reduced = false;
        {
            DngFileStruct dng(device);
            PContainerNode root("");
            if (!dng.ReadMetaData(root))
                throw FileFormatError::translated("Damaged file!");
            if (dng.HasPreviewFor(root, size)) {
                // A preview that cannot be decoded still leaves the raw data to make one from.
                try {
                    made = dng.LoadThumbnail(root, plane, size, progress);
                } catch (const std::bad_alloc&) {
                    // Rethrown before the std::exception handler below can take it for a bad
                    // preview: with memory exhausted, developing the raw data is no way out.
                    throw;
                } catch (const FileFormatError&) {
                    // A cancel can surface as a decoding error, and must end the call instead of
                    // starting the slower raw path.
                    throwIfCanceled(progress);
                } catch (const std::exception&) {
                    throwIfCanceled(progress);
                }
            } else {
                reduced = true;
            }
            if (reduced) {
                dng.LoadReducedThumbnail(plane, progress);
                made = true;
            }
        }
        // Still false when the embedded preview threw or reported failure. The first record has
        // gone out of scope by now.
        if (!made) {
            // The failed preview left the record on its directory: a fresh one reads the raw image.
            DngFileStruct dng(device);
            PContainerNode root("");
            if (!dng.ReadMetaData(root))
                throw FileFormatError::translated("Damaged file!");
            dng.LoadReducedThumbnail(plane, progress);
        }
        throwIfCanceled(progress);
        // A raw image one site wide or high has no whole block: nothing to show is no preview.
        if (plane.width() < 1 || plane.height() < 1)
            throw FileFormatError::translated("Damaged file!");
        QImage preview;
        // The requested size is unsigned and the converter takes an int, so it is capped at
        // MaxSide before the conversion.
        if (!ThumbnailToQImage(preview, plane, int(std::min<unsigned>(size, DngFileStruct::MaxSide))))
            throw FileFormatError::translated("Damaged file!");
        image = preview;
        return true;
    });
}

// Delivers the linearised sensor data without the development and tone curve of LoadPlane. The
// caller's profile stays untouched, and the record keeps the stored size for the metadata.
bool FileFormatDng::LoadRawData(QIODevice* device, PixelPlane& plane, ProfilePtr& profile,
    shared_ptr<MetaData>& metadata, ProgressData* progress) const
{
    (void)profile;
    if (!CanLoadFile(device))
        return false;
    return loud("FileFormatDng::LoadRawData()", [&] {
        PContainerNode root("");
        PixelPlane work;
        DngFileStruct dng(device);
        readChecked(dng, root);
        dng.SetCodec();
        dng.ReadLinear(work, progress, false);
        throwIfCanceled(progress);
        addFileHints(root);
        dng.AddStdContainer(root);
        dng.SetRawMetaData(root, true);
        if (metadata)
            NodeContainerToMetaData(metadata, root);
        plane.swap(work);
        return true;
    });
}

// The format is read only, so there are no options to offer: both creators return an empty pointer
// and Save returns false.
SaveOptionsPtr FileFormatDng::CreateNativeSaveOptions(
    ColorSpace, ChannelType, const SizeT<int>&, BaseCaps, LostFeatures) const
{
    return SaveOptionsPtr();
}

SaveOptionsPtr FileFormatDng::CreateSaveOptions(
    ColorSpace, ChannelType, const SizeT<int>&, BaseCaps, LostFeatures) const
{
    return SaveOptionsPtr();
}

bool FileFormatDng::Save(const SaveOptionsPtr&, ProgressData*) const
{
    return false;
}

} // namespace Nuvra::Document::FileFormat
