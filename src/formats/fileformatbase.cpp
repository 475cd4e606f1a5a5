/*
 * Supplies the defaults and shared services of file formats: optional operations that decline,
 * limits that pass values through, device checks and exception handling. Errors and losses live in
 * per-thread maps under a key unique to the format object, so const methods can record them
 * without a lock and a thread sees only its own. guarded and quietly turn exceptions into false
 * plus a last error. LoadData wraps the plane from LoadPlane in a document with one layer and
 * appends it to the snapshots as its last step.
 */
#include "formats/fileformatbase.h"

#include "formats/opaquealpha.h"

#include "cmm/xform/managercmm.h"

#include "datastorage/qimage/qimagebridge.h"
#include "datastorage/tiles/datachannel.h"
#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layers/rasterlayer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QIODevice>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <atomic>
#include <new>
#include <unordered_map>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;

namespace {

// Counted up instead of using the object's address, which a later object could get again and so
// inherit old entries.
std::atomic<unsigned long long> nextErrorKey { 1 };

// Each thread's last error per format object; entries die with their thread.
std::unordered_map<unsigned long long, QString>& threadErrors()
{
    thread_local std::unordered_map<unsigned long long, QString> errors;
    return errors;
}

// Each thread's losses per format object, kept as the last errors are.
std::unordered_map<unsigned long long, QStringList>& threadLosses()
{
    thread_local std::unordered_map<unsigned long long, QStringList> losses;
    return losses;
}

} // namespace

FileFormatBase::FileFormatBase()
    : m_errorKey(nextErrorKey.fetch_add(1, std::memory_order_relaxed))
{
}

FileFormatBase::~FileFormatBase()
{
    // Reaches the destroying thread's entries only; those of other threads stay until their
    // threads end, under a key that no later object gets.
    threadErrors().erase(m_errorKey);
    threadLosses().erase(m_errorKey);
}

const QString& FileFormatBase::LastError() const noexcept
{
    // Gives the reference something lasting to refer to when this thread has no error for the
    // object.
    static const QString none;
    const auto& errors = threadErrors();
    // find instead of operator[], so that asking adds no entry and allocates nothing in a noexcept
    // method. The reference returned shows later SetLastError calls of the same thread too.
    const auto found = errors.find(m_errorKey);
    return found == errors.end() ? none : found->second;
}

void FileFormatBase::SetLastError(const QString& text) const
{
    threadErrors()[m_errorKey] = text;
}

QStringList FileFormatBase::TakeLosses() const
{
    auto& losses = threadLosses();
    const auto found = losses.find(m_errorKey);
    if (found == losses.end())
        return {};
    // Moved out before the erase destroys the list; a second call then returns an empty one.
    QStringList taken = std::move(found->second);
    losses.erase(found);
    return taken;
}

void FileFormatBase::AddLoss(const QString& text) const
{
    threadLosses()[m_errorKey].append(text);
}

void FileFormatBase::ClearLosses() const
{
    threadLosses().erase(m_errorKey);
}

unsigned FileFormatBase::MaxImageSize() const
{
    return NoSizeLimit;
}

// Unchanged means that the format stores the space as it is; one that can't overrides this, and
// likewise for the channel type and set below.
ColorSpace FileFormatBase::TrueColorSpace(ColorSpace space) const
{
    return space;
}

ChannelType FileFormatBase::TrueChannelType(ChannelType type) const
{
    return type;
}

ChannelSet FileFormatBase::TrueChannelSet(const ChannelSet& set) const
{
    return set;
}

bool FileFormatBase::GetImageInfo(QIODevice*, ImageInfoStruct&) const
{
    // Declines without setting a last error, so an older message of this thread may still be
    // there.
    return false;
}

QList<QSize> FileFormatBase::GetThumbnailSizes(QIODevice*) const
{
    return {};
}

bool FileFormatBase::LoadThumbnail(QIODevice*, QImage&, unsigned, ProgressData*) const
{
    // Of the defaults for optional operations, this is the one that also records an error.
    return RefuseUnknownFile();
}

bool FileFormatBase::LoadMask(QIODevice*, SharedPtr<DataChannel>&) const
{
    return false;
}

bool FileFormatBase::LoadRawData(QIODevice*, PixelPlane&, ProfilePtr&, shared_ptr<MetaData>&, ProgressData*) const
{
    return false;
}

// The constant false lets callers refuse and return in one expression, as hasSignature does.
bool FileFormatBase::RefuseUnknownFile() const
{
    SetLastError(Translate(BadFileFormatText));
    return false;
}

bool FileFormatBase::guarded(const char* where, const std::function<bool()>& operation) const
{
    try {
        // A plain false passes through untouched, so the operation must have set the last error
        // itself.
        return operation();
    } catch (const FileFormatError& error) {
        qCritical("%s: exception caught %s\n", where, qUtf8Printable(error.message()));
        SetLastError(error.message());
    } catch (const std::bad_alloc&) {
        qCritical("%s: exception caught: out of memory\n", where);
        SetLastError(QCoreApplication::translate(TranslationContext, "Memory insufficient."));
    } catch (...) {
        qCritical("%s: unknown exception caught\n", where);
        SetLastError(Translate(UnknownExceptionText));
    }
    return false;
}

// Maps exceptions to last errors as guarded does, but writes nothing to the log.
bool FileFormatBase::quietly(const std::function<bool()>& operation) const
{
    try {
        return operation();
    } catch (const FileFormatError& error) {
        SetLastError(error.message());
    } catch (const std::bad_alloc&) {
        SetLastError(Translate("Memory insufficient."));
    } catch (...) {
        SetLastError(Translate(UnknownExceptionText));
    }
    return false;
}

bool FileFormatBase::openForReading(QIODevice* device) const
{
    if (!device)
        return false;
    // Opens a closed device and leaves it open for the caller. One that is open but not readable
    // is refused, where reopenForReading would close and reopen it. A null device gives false
    // without a last error.
    if ((!device->isOpen() && !device->open(QIODevice::ReadOnly)) || !device->isReadable()) {
        SetLastError(Translate("Can not open file"));
        return false;
    }
    return true;
}

bool FileFormatBase::reopenForReading(QIODevice* device) const
{
    if (!device)
        return false;
    if (!device->isOpen() || !device->isReadable()) {
        // An open device has to be closed before it can take another mode; its earlier mode is not
        // restored afterwards.
        if (device->isOpen())
            device->close();
        if (!device->open(QIODevice::ReadOnly)) {
            SetLastError(Translate("Can not open file"));
            return false;
        }
    }
    return true;
}

bool FileFormatBase::hasSignature(QIODevice* device, const QByteArray& signature) const
{
    device->seek(0);
    // peek leaves the position at 0, so the format reads the signature again as part of its
    // header. A file shorter than the signature yields fewer bytes and is refused.
    return device->peek(signature.size()) == signature || RefuseUnknownFile();
}

ProfilePtr FileFormatBase::StandardProfile(ColorSpace space)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    return registry->Get(registry->ProfileName(space));
}

namespace {

// The layer's mask from the format, when it has one: set, added to the blend channels, and shown
// in the mask thumbnail.
void loadMask(const FileFormatBase& format, QIODevice* device, RasterLayer& layer, const SizeT<int>& size,
    ChannelSet& blendChannels)
{
    // Made at the plane's size before the format is asked; if LoadMask declines, it is dropped and
    // the layer and blendChannels stay as they were.
    SharedPtr<DataChannel> mask(new DataChannel(size, TypeU8));
    if (!format.LoadMask(device, mask))
        return;
    layer.SetMask(mask);
    blendChannels.addChannel(ChMask);
    QImage thumbnail;
    // A failure here costs only the thumbnail, the mask stays set.
    if (ThumbnailToQImage(thumbnail, mask.data(), QColor(Qt::white), FileFormatBase::MaskThumbnailSize))
        layer.UpdateThumbnail(thumbnail, true, QString());
}

} // namespace

bool FileFormatBase::LoadData(QIODevice* device, snapshots_t& snapshots, ProgressData* progress) const
{
    shared_ptr<MetaData> metadata(new MetaData);
    SharedPtr<PixelPlane> plane(new PixelPlane);
    ProfilePtr profile;
    QImage thumbnail;
    // Nothing has reached the snapshots yet, so a failed load leaves them as they were.
    if (!LoadPlane(device, *plane.exclusiveData(), profile, metadata, &thumbnail, progress))
        return false;
    PixelPlane& pixels = *plane.exclusiveData();
    // The layer's plane carries the document's profile, as everywhere in the document model.
    pixels.setProfile(profile);

    shared_ptr<DocumentData> document(new DocumentData);
    DocumentData* version = document.ExclusiveData();
    version->SetChannelSet(pixels.channelSet(FilterAll));
    version->SetChannelType(pixels.colorChannelType());
    version->SetSize(pixels.size());
    version->SetProfile(profile);
    version->SetMetaData(metadata);

    shared_ptr<RasterLayer> holder(new RasterLayer);
    RasterLayer* layer = holder.ExclusiveData();
    // An image found opaque becomes "Background", any other "Layer 1", both translated.
    layer->SetName(HasOpaqueAlpha(pixels, false)
            ? QCoreApplication::translate("Document", "Background")
            : QCoreApplication::translate("Document", "Layer %1").arg(QStringLiteral("1")));
    layer->SetPlane(plane);
    // A copy of the document's channels: loadMask may add the mask channel to it, which then
    // counts for the layer's blending but not for the document's channel set. It must therefore
    // run before SetBlendChannels.
    ChannelSet blendChannels = version->GetChannelSet();
    loadMask(*this, device, *layer, pixels.size(), blendChannels);
    layer->SetBlendChannels(blendChannels);
    layer->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));

    shared_ptr<Layer> added(holder);
    // The id exists only once the layer is in the document, so the active layer and the layer's
    // thumbnail have to be set after this.
    const unsigned id = version->internalAddLayer(added, 0, 0, eInsertBefore);
    ActiveLayers active;
    active.SetSingleActiveLayer(id);
    version->SetActiveLayers(active);

    // A format may leave the thumbnail null, and then none is stored. Otherwise the same image
    // goes in under 0 and under the layer's id.
    if (!thumbnail.isNull()) {
        version->UpdateThumbnail(eThumbnailLayer, 0, thumbnail, QString());
        version->UpdateThumbnail(eThumbnailLayer, id, thumbnail, QString());
    }
    snapshots.snapshots.push_back(SnapshotInfo { document, QString() });
    return true;
}

void CheckMonotone(PixelPlane& plane)
{
    // The answers of isTileMonotone are dropped, so the pass counts only for what the call does to
    // the channel, which is fetched with write access.
    for (Channel code : plane.channelSet(FilterAll)) {
        DataChannel* channel = plane.channelReadWrite(code);
        for (int tile = 0; tile < channel->tileCount(); ++tile)
            channel->isTileMonotone(tile);
    }
}

} // namespace Nuvra::Document::FileFormat
