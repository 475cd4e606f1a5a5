#pragma once

// The registry plumbing of the formats that read every request through a reader of their own and
// save with an option record of their own (BMP, HDR, PNG, JPEG). ReaderFormat<Format> implements
// the whole format interface once: the identity, the device test before every request, the guards
// that keep a failure's text as the last error (fileformatbase.h), the option records and the
// checked, flushed save. A format states its identity (Format::Identity) and its option record
// (Options); what it does differently is its Steps, a class nested in the format and defined in the
// format's source file, which also instantiates ReaderFormat (the format's header declares that
// instantiation extern). Steps holds:
//
//   static bool Recognise(const Format&, QIODevice*);             CanLoadFile
//   static ColorSpace TrueColorSpace(ColorSpace); likewise TrueChannelType, TrueChannelSet
//   class Reader : public FileReader, made as Reader(QIODevice*)
//   static bool Save(const Format&, const Options*, ProgressData*);   the writing, in the guard;
//                                        the record is null when it is another format's

#include "formats/fileformatbase.h"

#include <QtCore/QByteArray>

#include <functional>
#include <memory>
#include <type_traits>

namespace Nuvra::Document::FileFormat {

struct FormatIdentity
{
    const char* extension; // without dot, ASCII
    const char* filter; // "Name (*.ext1 *.ext2)"
    BaseCaps caps;
    int number;
    unsigned maxImageSize;
    const char* className; // of the log lines
};

// One request's reading of a file that the format recognised. It is made inside the request's
// guard, so it and its calls may throw FileFormatError; it lives only as long as the request.
class FileReader
{
public:
    explicit FileReader(QIODevice* device)
        : m_device(device)
    {
    }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    virtual ~FileReader();

    virtual bool ReadPlane(PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata, QImage* thumbnail,
        ProgressData* progress)
        = 0;
    // Called with metadata that is set.
    virtual bool ReadMetaInfo(shared_ptr<MetaData>& metadata) = 0;
    virtual bool ReadImageInfo(ImageInfoStruct& info) = 0;
    virtual QList<QSize> ThumbnailSizes() = 0;
    virtual bool ReadThumbnail(QImage& image, unsigned size, ProgressData* progress) = 0;

protected:
    // The device the request reads, which CanLoadFile accepted.
    QIODevice* device() const noexcept { return m_device; }

    struct KeepUpright
    {
        void operator()(PixelPlane&) const { }
    };

    // The whole image through `file`; with a thumbnail asked for, in the pass that also reads the
    // preview, which (turned upright) takes `profile` and becomes the thumbnail of `side`.
    template <class File, class Upright = KeepUpright>
    static void readImage(File& file, PixelPlane& image, QImage* thumbnail, const ProfilePtr& profile, int side,
        ProgressData* progress, Upright upright = {})
    {
        if (!thumbnail) {
            file.ReadScaledImage(image, 1, progress);
            return;
        }
        PixelPlane preview;
        file.ReadImage(image, preview, unsigned(TwoMaxThumbnailSize), progress);
        upright(preview);
        thumbnailOfPreview(preview, profile, side, *thumbnail);
    }
    static void thumbnailOfPreview(PixelPlane& preview, const ProfilePtr& profile, int side, QImage& thumbnail);
    // The plane read aside becomes the caller's, its uniform tiles shared (CheckMonotone); only at
    // the end, so that a failure leaves the caller's plane as it was.
    static void deliver(PixelPlane& loaded, PixelPlane& plane);
    // The summary of the file's header under "/STD" and its format's name as the file hint.
    static void storeSummary(MetaData& metadata, double xResolution, double yResolution, int resolutionUnit,
        unsigned width, unsigned height, const char* format);
    // A thumbnail of at most `size` from a plane read for it: the plane takes `profile` checked
    // against its colour space, or where the file has none the standard profile of that space.
    static bool thumbnailOf(PixelPlane& plane, ProfilePtr profile, unsigned size, QImage& image);

private:
    QIODevice* const m_device;
};

// The load requests: each tests the device with CanLoadFile, then runs its reader in a guard. A
// full load logs its failure (guarded); the lighter requests, which the file dialogs ask of many
// files, do not (quietly).
class ReaderFormatBase : public FileFormatBase
{
public:
    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
        QImage* thumbnail, ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const override;

protected:
    // The reader of one request on a device that CanLoadFile accepted.
    virtual std::unique_ptr<FileReader> reader(QIODevice* device) const = 0;
    // The class name of the log lines.
    virtual const char* className() const = 0;
    // "<class name>::<operation>()", where a log line names the failing call.
    QByteArray where(const char* operation) const;
    // Runs the writing of a save in its guard and flushes the record's target after it succeeded,
    // so that a write that fails only at the flush (a full disk) fails the save.
    bool written(const FileSaveOptionsBase* options, const std::function<bool()>& write) const;
};

template <class Format, class Options> class ReaderFormat : public ReaderFormatBase
{
public:
    const char* DefaultExtension() const override;
    const char* FilterString() const override;
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps FormatCaps() const override;
    unsigned MaxImageSize() const override;
    int FormatNumber() const override;
    ColorSpace TrueColorSpace(ColorSpace space) const override;
    ChannelType TrueChannelType(ChannelType type) const override;
    ChannelSet TrueChannelSet(const ChannelSet& set) const override;

    // The option record without and with its panel; a record that has no panel serves the dialog
    // as it is.
    SaveOptionsPtr CreateNativeSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const override;
    SaveOptionsPtr CreateSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const override;
    bool Save(const SaveOptionsPtr& options, ProgressData* progress) const override;

protected:
    std::unique_ptr<FileReader> reader(QIODevice* device) const override;
    const char* className() const override;

private:
    const Format& self() const { return static_cast<const Format&>(*this); }
    SaveOptionsPtr record(ColorSpace space, ChannelType type, BaseCaps present, LostFeatures lost, bool panel) const;
};

template <class Format, class Options> const char* ReaderFormat<Format, Options>::DefaultExtension() const
{
    return Format::Identity.extension;
}

template <class Format, class Options> const char* ReaderFormat<Format, Options>::FilterString() const
{
    return Format::Identity.filter;
}

template <class Format, class Options> bool ReaderFormat<Format, Options>::CanLoadFile(QIODevice* device) const
{
    return Format::Steps::Recognise(self(), device);
}

template <class Format, class Options> BaseCaps ReaderFormat<Format, Options>::FormatCaps() const
{
    return Format::Identity.caps;
}

template <class Format, class Options> unsigned ReaderFormat<Format, Options>::MaxImageSize() const
{
    return Format::Identity.maxImageSize;
}

template <class Format, class Options> int ReaderFormat<Format, Options>::FormatNumber() const
{
    return Format::Identity.number;
}

template <class Format, class Options> ColorSpace ReaderFormat<Format, Options>::TrueColorSpace(ColorSpace space) const
{
    return Format::Steps::TrueColorSpace(space);
}

template <class Format, class Options>
ChannelType ReaderFormat<Format, Options>::TrueChannelType(ChannelType type) const
{
    return Format::Steps::TrueChannelType(type);
}

template <class Format, class Options>
ChannelSet ReaderFormat<Format, Options>::TrueChannelSet(const ChannelSet& set) const
{
    return Format::Steps::TrueChannelSet(set);
}

template <class Format, class Options>
SaveOptionsPtr ReaderFormat<Format, Options>::CreateNativeSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    return record(space, type, present, lost, false);
}

template <class Format, class Options>
SaveOptionsPtr ReaderFormat<Format, Options>::CreateSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    return record(space, type, present, lost, true);
}

template <class Format, class Options>
bool ReaderFormat<Format, Options>::Save(const SaveOptionsPtr& options, ProgressData* progress) const
{
    const auto* own = dynamic_cast<const Options*>(options.get());
    return written(own, [&] { return Format::Steps::Save(self(), own, progress); });
}

template <class Format, class Options>
std::unique_ptr<FileReader> ReaderFormat<Format, Options>::reader(QIODevice* device) const
{
    return std::make_unique<typename Format::Steps::Reader>(device);
}

template <class Format, class Options> const char* ReaderFormat<Format, Options>::className() const
{
    return Format::Identity.className;
}

template <class Format, class Options>
SaveOptionsPtr ReaderFormat<Format, Options>::record(
    ColorSpace space, ChannelType type, BaseCaps present, LostFeatures lost, bool panel) const
{
    if constexpr (std::is_constructible_v<Options, const FileFormatBase*, ColorSpace, ChannelType, BaseCaps,
                      LostFeatures, bool>)
        return SaveOptionsPtr(new Options(this, space, type, present, lost, panel));
    else
        return SaveOptionsPtr(new Options(this, space, type, present, lost));
}

} // namespace Nuvra::Document::FileFormat
