#pragma once

// The contract of every image file format: what the registry (fileformatmanager.h) asks of a
// format, and the steps most formats share on loading (LoadData, VerificationProfile,
// CheckMonotone) and saving (CollectFeatures, FinalizeSaveOptions, ConvertDataToCaps,
// UniteWithWhite; savesteps.cpp).
//
// A format object is created once by its registry and keeps nothing between calls but its last
// error text, which is kept per calling thread: loads, information and thumbnail requests may run
// on one object from several threads at once, and each reads back the text of its own failure. A load reads from a
// device opened for reading at the start of the file; a format that does not recognise the file fails with a text
// containing the translated "Bad File Format", and any other text tells the registry to stop searching. Every public
// operation of a format catches what its deep calls throw (see guarded) and fails with the message instead.

#include "base/sharedptr.h"
#include "base/smartptr.h"
#include "base/types.h"
#include "cmm/profile/cprofile.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "document/metadata.h"
#include "document/snapshots.h"
#include "formats/fileformaterror.h"
#include "formats/formatfeatures.h"

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QIODevice;
class QImage;

namespace Nuvra::DataStorage {
class DataChannel;
class ProgressData;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsBase;

using ProfilePtr = SmartPtr<CMM::cProfile>;
using SaveOptionsPtr = SmartPtr<FileSaveOptionsBase>;
using DataStorage::ChannelSet;
using DataStorage::ChannelType;
using DataStorage::ColorSpace;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using Nuvra::Detail::PointT;
using Nuvra::Detail::SizeT;

class FileFormatBase
{
public:
    // Largest side of a format without a limit.
    static constexpr unsigned NoSizeLimit = 0xFFFFFFFFu;
    // Side of the mask thumbnail that LoadData renders.
    static constexpr int MaskThumbnailSize = 256;

    FileFormatBase();
    FileFormatBase(const FileFormatBase&) = delete;
    FileFormatBase& operator=(const FileFormatBase&) = delete;
    virtual ~FileFormatBase();

    // Without dot, ASCII.
    virtual const char* DefaultExtension() const = 0;
    // "Name (*.ext1 *.ext2)"; the registry derives its extension table from it.
    virtual const char* FilterString() const = 0;
    // Magic test; a refusal leaves a last error text.
    virtual bool CanLoadFile(QIODevice* device) const = 0;
    virtual BaseCaps FormatCaps() const = 0;
    // The largest width or height the format can write.
    virtual unsigned MaxImageSize() const;
    virtual int FormatNumber() const = 0;
    virtual ColorSpace TrueColorSpace(ColorSpace space) const;
    virtual ChannelType TrueChannelType(ChannelType type) const;
    virtual ChannelSet TrueChannelSet(const ChannelSet& set) const;

    // What the data has and what this format would lose of it (savesteps.cpp).
    virtual void CollectFeatures(
        const snapshots_t& snapshots, const PixelPlane& plane, BaseCaps& present, LostFeatures& lost) const;
    virtual void CollectFeatures(const PixelPlane& plane, const ProfilePtr& profile,
        const shared_ptr<MetaData>& metadata, BaseCaps& present, LostFeatures& lost) const;

    // Appends the loaded document version to the list; the default builds a one-layer document
    // from LoadPlane and LoadMask.
    virtual bool LoadData(QIODevice* device, snapshots_t& snapshots, ProgressData* progress) const;
    virtual bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
        QImage* thumbnail, ProgressData* progress) const = 0;
    virtual bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const = 0;
    virtual bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const;
    // Sizes of the main image and the embedded previews.
    virtual QList<QSize> GetThumbnailSizes(QIODevice* device) const;
    virtual bool LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const;
    // An 8-bit channel of the image's size, prepared by the caller.
    virtual bool LoadMask(QIODevice* device, SharedPtr<DataStorage::DataChannel>& mask) const;
    virtual bool LoadRawData(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
        ProgressData* progress) const;

    // The format's record without and with its options panel.
    virtual SaveOptionsPtr CreateNativeSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const = 0;
    virtual SaveOptionsPtr CreateSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const = 0;
    virtual void FinalizeSaveOptions(
        SaveOptionsPtr& options, const snapshots_t& snapshots, const PixelPlane& plane) const;
    virtual void FinalizeSaveOptions(SaveOptionsPtr& options, const PixelPlane& plane, const ProfilePtr& profile,
        const shared_ptr<MetaData>& metadata) const;
    // Converts the record's plane in place to what the format stores.
    virtual void ConvertDataToCaps(const SaveOptionsPtr& options) const;
    virtual bool Save(const SaveOptionsPtr& options, ProgressData* progress) const = 0;

    // Replaces a profile just read from a file by the registry's standard profile of the colour
    // space when it does not fit the space, or when its content is that standard profile's
    // (profilematch.h). Called with a profile that is set.
    static void VerificationProfile(ProfilePtr& profile, ColorSpace space);
    // Composites the plane over white and drops its Alpha channel.
    static void UniteWithWhite(PixelPlane& plane);
    // The registry's standard profile of a colour space.
    static ProfilePtr StandardProfile(ColorSpace space);

    // The text of the calling thread's last failure on this object; empty before any.
    const QString& LastError() const noexcept;
    void SetLastError(const QString& text) const;
    // The translated "Bad File Format" as the last error; false, for a refusal's return.
    bool RefuseUnknownFile() const;
    // What the calling thread's loads and saves on this object read or had but do not keep, one
    // translated line a kind of loss ("2 clipped layers are written unclipped"), handed over and
    // forgotten; a load starts the list anew, a save adds to it.
    QStringList TakeLosses() const;
    void AddLoss(const QString& text) const;
    void ClearLosses() const;

protected:
    // Runs one public operation: a FileFormatError becomes the last error text (with a critical
    // log line naming `where`), exhausted memory "Memory insufficient.", anything else "Unknown
    // exception"; all of them make the result false.
    bool guarded(const char* where, const std::function<bool()>& operation) const;
    // Like guarded without the log line, for the questions the file dialogs ask of many files.
    bool quietly(const std::function<bool()>& operation) const;
    // The opening every recognition shares: false for a null device, "Can not open file" when the
    // device cannot be opened for reading.
    bool openForReading(QIODevice* device) const;
    // The same, where a device that is open but not for reading is closed and opened again.
    bool reopenForReading(QIODevice* device) const;
    // Whether the file begins with `signature`; a refusal otherwise. The device is left at 0.
    bool hasSignature(QIODevice* device, const QByteArray& signature) const;

private:
    // Key of this object in each thread's table of last errors; never reused, so a text cannot
    // outlive its object into another one at the same address.
    const unsigned long long m_errorKey;
};

// Longer side of the preview plane that readers build while loading; the document's 256-pixel
// thumbnail is made from it.
inline constexpr int TwoMaxThumbnailSize = 512;
// The software that saved files name as their writer.
inline constexpr const char* NuvraSoftware = "Lentiko";

// After a read: every uniform tile of every channel becomes the shared tile of its value.
void CheckMonotone(PixelPlane& plane);

} // namespace Nuvra::Document::FileFormat
