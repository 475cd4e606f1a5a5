/*
 * Builds a complete one-layer document from a pixel plane and hands it over through a snapshot
 * list. The longer CreateDocument makes the plane exclusive, gives a raster plane its Alpha,
 * describes a fresh version after the plane, and then adds the layer, the metadata and the
 * thumbnails. The version enters the list as the last step. The helpers before it each make one
 * part, and a plane or layer kind they cannot serve ends the program through qFatal.
 */
#include "document/usercommands.h"

#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layers/rasterlayer.h"
#include "document/metadata.h"
#include "document/metadatasection.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>

#include <cstdint>
#include <cstring>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

namespace {

// One element of the type at its full value (255 from 8 bits), as raw bytes.
struct FullElement
{
    // Sized for the widest case, a double; a narrower type uses the first bytes and leaves the
    // rest zero.
    unsigned char bytes[sizeof(double)] = {};

    explicit FullElement(ChannelType type)
    {
        switch (type) {
        case TypeU8:
            bytes[0] = 0xFF;
            break;
        case TypeU16: {
            const std::uint16_t v = 0xFFFF;
            // memcpy puts the value in the machine's own byte order and needs no alignment of the
            // byte array.
            std::memcpy(bytes, &v, sizeof v);
            break;
        }
        case TypeFloat: {
            // Floating-point planes are full at 1.0, not at the largest value the type can hold.
            const float v = 1.0f;
            std::memcpy(bytes, &v, sizeof v);
            break;
        }
        case TypeDouble: {
            const double v = 1.0;
            std::memcpy(bytes, &v, sizeof v);
            break;
        }
        default:
            qFatal("UserCommands::CreateDocument: a plane of element type %d cannot take an Alpha channel", type);
        }
    }
};

// A layer shows the whole plane: one opaque Alpha when the plane has none.
void AddOpaqueAlpha(PixelPlane& plane)
{
    // An existing Alpha stays as it is, transparent parts included.
    if (plane.hasChannel(ChAlpha))
        return;
    // One type serves both the fill value and the new channel, so the bytes written match the
    // channel's element size.
    const ChannelType type = plane.commonType();
    const FullElement full(type);
    plane.addChannel(ChAlpha, type);
    plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), full.bytes);
}

shared_ptr<Layer> MakeLayer(eLayerType kind, const UserCommands::PlaneHolder& plane)
{
    // Only these two kinds are refused; any other gets a RasterLayer around the plane.
    if (kind == eShapesLayer || kind == eArtisticLayer)
        qFatal(
            "UserCommands::CreateDocument: layers of kind %d come with their own content, not from a plane", int(kind));
    shared_ptr<RasterLayer> layer(new RasterLayer);
    layer.ExclusiveData()->SetPlane(plane);
    return layer;
}

shared_ptr<MetaData> MakeMetaData(const QDateTime& created, int dpi, const Platform::NewDocumentSettings& settings)
{
    shared_ptr<MetaData> metaData(new MetaData);
    // The metadata and its section are held by separate shared pointers, so write access is taken
    // on each.
    MetaDataSection* section = metaData.ExclusiveData()->rwGetSection("/STD").ExclusiveData();
    // Only the user's own texts: nothing names the user without being asked to.
    if (!settings.author.isEmpty())
        section->SetValue("Author", settings.author);
    if (!settings.copyright.isEmpty())
        section->SetValue("Copyright", settings.copyright);
    section->SetValue("CreationDate", created);
    // Both axes get the same value: a dpi of 300 is recorded as 300 by 300 with the inch as unit.
    section->SetValue("XResolution", dpi);
    section->SetValue("YResolution", dpi);
    section->SetValue("ResolutionUnit", UserCommands::ResolutionUnitInch);
    return metaData;
}

} // namespace

Layer* UserCommands::CreateDocument(snapshots_t& out, eLayerType kind, PlaneHolder& plane, const QImage& thumbnail,
    int dpi, const Platform::NewDocumentSettings& settings)
{
    const QDateTime created = QDateTime::currentDateTime();
    // A dpi of 0 or -1 takes the settings' resolution, while 1 is kept.
    if (dpi < 1)
        dpi = settings.screenResolution;
    out.clear();
    // Detaches the plane before it is altered, so other holders of the same pixels do not see an
    // added Alpha.
    PixelPlane* pixels = plane.exclusiveData();
    if (!pixels)
        qFatal("UserCommands::CreateDocument without a plane");
    // Must come before MakeLayer, while the pixels are not yet shared with the layer.
    if (kind == eRasterLayer)
        AddOpaqueAlpha(*pixels);

    // Built apart and handed over complete: a failure leaves the list empty.
    shared_ptr<DocumentData> document(new DocumentData);
    DocumentData* version = document.ExclusiveData();
    // The filter names the colour and extra channels, not Alpha.
    version->SetChannelSet(pixels->channelSet(FilterColor | FilterExtra));
    version->SetChannelType(pixels->colorChannelType());
    version->SetProfile(pixels->profile());
    version->SetSize(pixels->size());

    shared_ptr<Layer> layer = MakeLayer(kind, plane);
    // Write access is taken before the version holds the layer too; asked for later, it could
    // yield a copy outside the document.
    Layer* raw = layer.ExclusiveData();
    raw->SetName(QCoreApplication::translate("Document", "Layer %1").arg(FirstLayerNumber, 0, 10, QLatin1Char(' ')));
    // Reads back the set given to the version above, so it depends on that call having been made.
    raw->SetBlendChannels(version->GetChannelSet());
    raw->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    version->internalAddLayer(layer, 0, 0, eInsertBefore);
    version->SetMetaData(MakeMetaData(created, dpi, settings));

    if (!thumbnail.isNull()) {
        // Id 0 addresses the root; the second call addresses the layer by its own id.
        version->UpdateThumbnail(eThumbnailLayer, 0, thumbnail, QString());
        version->UpdateThumbnail(eThumbnailLayer, raw->Id(), thumbnail, QString());
    }
    // From here the list keeps the version, and through it the returned layer, alive.
    out.snapshots.push_back(SnapshotInfo { document, QString() });
    return raw;
}

Layer* UserCommands::CreateDocument(
    snapshots_t& out, eLayerType kind, PlaneHolder& plane, const QImage& thumbnail, int dpi)
{
    return CreateDocument(out, kind, plane, thumbnail, dpi, Platform::NewDocumentSettings::read());
}

} // namespace Nuvra::Document
