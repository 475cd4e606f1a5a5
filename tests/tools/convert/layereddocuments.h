#pragma once

// The documents that the layered formats read from the converter's inputs and outputs, and a text
// of everything a layer keeps: its kind, name, blend mode, opacity, locks, visibility, blend
// channels, Blend If ranges, and its pixels and mask as they lie over the document, so that two
// files are compared for what a reader makes of them rather than for their bytes.

#include "datastorage/plane/pixelplane.h"
#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layercombinerfilter.h"
#include "document/layers/layergroup.h"
#include "document/snapshots.h"
#include "formats/nuvra/fileformatnuvra.h"
#include "formats/psd/fileformatpsd.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Nuvra::Test::LayeredDocuments {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

// The document a layered format reads from the file.
inline shared_ptr<DocumentData> readDocument(const QString& path)
{
    QFile file(path);
    snapshots_t snapshots;
    const bool native = path.endsWith(QLatin1String(".nuvra"));
    const FileFormatNuvra nuvra;
    const FileFormatPSD psd;
    const FileFormatBase& format = native ? static_cast<const FileFormatBase&>(nuvra) : psd;
    if (!format.LoadData(&file, snapshots, nullptr) || snapshots.snapshots.empty()) {
        ADD_FAILURE() << path.toStdString() << ": " << format.LastError().toStdString();
        return {};
    }
    return snapshots.snapshots.back().document;
}

// The hash of a channel's samples over the document's rectangle, the channel placed at `at`; what
// lies outside the channel counts as 0.
inline QByteArray overDocument(const DataChannel& channel, const PointT<int>& at, const SizeT<int>& size)
{
    DataChannel canvas(size, channel.channelType());
    const std::vector<unsigned char> zero(size_t(canvas.elementSize()), 0);
    canvas.fillRect(canvas.rect(), zero.data());
    const RectT<int> from(std::max(0, -at.x), std::max(0, -at.y), std::min(channel.size().width, size.width - at.x),
        std::min(channel.size().height, size.height - at.y));
    if (from.right > from.left && from.bottom > from.top)
        canvas.copy(channel, from, PointT<int>(std::max(0, at.x), std::max(0, at.y)));
    std::vector<unsigned char> bytes(size_t(size.width) * size_t(size.height) * size_t(canvas.elementSize()));
    if (!bytes.empty())
        getData(canvas, canvas.rect(), bytes.data(), unsigned(size.width * canvas.elementSize()));
    return QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), QCryptographicHash::Md5)
        .toHex()
        .left(12);
}

inline void describe(const Layer& layer, const SizeT<int>& size, int depth, QStringList& lines)
{
    QStringList fields { QString::number(depth), QString::fromLatin1(layer.metaObject()->className()), layer.Name() };
    if (const LayerCombiner* combiner = layer.Combiner().get())
        fields << QString::number(int(combiner->Mode())) << QString::number(std::lround(combiner->Opacity() * 255.0F));
    fields << QStringLiteral("locks %1").arg(layer.Locks().toInt())
           << QStringLiteral("visible %1").arg(int((layer.State().toInt() & eLayerVisible) != 0));
    QStringList channels;
    for (const Channel code : layer.BlendChannels())
        channels << QString::number(int(code));
    fields << channels.join(QLatin1Char(','));
    if (const LayerCombinerFilter* filter = layer.CombinerFilter().data()) {
        const auto& a = filter->ThisLayer();
        const auto& b = filter->UnderLayer();
        fields << QStringLiteral("blend if %1 %2 %3 %4 %5 %6 %7 %8")
                      .arg(a.blackLow)
                      .arg(a.blackHigh)
                      .arg(a.whiteLow)
                      .arg(a.whiteHigh)
                      .arg(b.blackLow)
                      .arg(b.blackHigh)
                      .arg(b.whiteLow)
                      .arg(b.whiteHigh);
    }
    const auto* group = qobject_cast<const LayerGroup*>(&layer);
    if (!group) {
        const PixelPlane& plane = layer.RasterPlane();
        for (const Channel code : plane.channelSet(FilterAll))
            fields << QStringLiteral("%1:%2").arg(int(code)).arg(
                QString::fromLatin1(overDocument(*plane.channelReadOnly(code), layer.Offset(), size)));
    }
    if (const Layer::MaskHolder& mask = layer.Mask())
        fields << QStringLiteral("mask:") + QString::fromLatin1(overDocument(*mask, layer.MaskOffset(), size));
    lines << fields.join(QLatin1Char('|'));
    if (group)
        for (const shared_ptr<Layer>& child : group->Children())
            describe(*child, size, depth + 1, lines);
}

// One line a layer, top first, children after their group; empty when the file does not read.
inline QStringList describe(const QString& path)
{
    const shared_ptr<DocumentData> doc = readDocument(path);
    QStringList lines;
    if (!doc)
        return lines;
    for (const shared_ptr<Layer>& child : doc->GetRoot()->Children())
        describe(*child, doc->GetSize(), 0, lines);
    return lines;
}

} // namespace Nuvra::Test::LayeredDocuments
