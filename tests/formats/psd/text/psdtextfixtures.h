#pragma once

// Text layers' data holders made in code, their type-tool blocks written and read back, and whole
// PSD files around text-layer records, for the type-layer tests.

#include "datastorage/plane/pixelplane.h"
#include "document/layers/textlayer.h"
#include "formats/psd/psdfilestruct.h"
#include "formats/psd/psdtypetool.h"
#include "support/guiapplication.h"
#include "support/testpaths.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace Nuvra::Test {

using Holder = Document::TextLayerData;

// One run of text in one format; "\n" inside the text starts a block.
struct TextRun
{
    QString text;
    QTextCharFormat format;
};

inline QTextCharFormat charFormat(const QString& family, double points, int weight = QFont::Normal, bool italic = false,
    const QColor& color = QColor())
{
    QTextCharFormat f;
    QFont font(family);
    font.setPointSizeF(points);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    f.setFont(font);
    if (color.isValid())
        f.setForeground(QBrush(color));
    return f;
}

// A holder with the runs in order; every block takes `block` as its format.
inline SharedPtr<Holder> makeHolder(const std::vector<TextRun>& runs, const QTextBlockFormat& block = {},
    const Detail::PointT<double>& dpi = { 72.0, 72.0 }, const Detail::SizeT<int>& box = {})
{
    ensureGuiApplication();
    SharedPtr<Holder> made(new Holder);
    Holder& h = *made.exclusiveData();
    h.blockSize = box;
    h.SetDPI(dpi);
    QTextDocument& d = *h.document;
    d.setUndoRedoEnabled(false);
    d.setDocumentMargin(0);
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(12.0);
    d.setDefaultFont(base);
    if (box.width > 0 && box.height > 0)
        d.setTextWidth(box.width);
    QTextCursor cursor(&d);
    cursor.setBlockFormat(block);
    bool first = true;
    for (const TextRun& run : runs) {
        const QStringList blocks = run.text.split(QLatin1Char('\n'));
        for (qsizetype k = 0; k < blocks.size(); ++k) {
            if (k > 0)
                cursor.insertBlock(block, run.format);
            if (first) {
                cursor.setBlockCharFormat(run.format);
                first = false;
            }
            if (!blocks[k].isEmpty())
                cursor.insertText(blocks[k], run.format);
        }
    }
    return made;
}

// The holder's block as written and then read back as a container.
inline Document::FileFormat::PContainerNode writtenTree(const Holder& holder, const Detail::PointT<int>& at)
{
    return Document::FileFormat::ReadTypeToolPayload(Document::FileFormat::TypeToolPayload(holder, at));
}

inline Document::FileFormat::PContainerNode engineDict(const Document::FileFormat::PContainerNode& tree)
{
    return tree.FindContainer("TxLr/EngineData/EngineDict");
}

// The style sheet data of a style run, the paragraph properties of a paragraph run.
inline Document::FileFormat::PContainerNode styleData(const Document::FileFormat::PContainerNode& tree, int run)
{
    return engineDict(tree).FindContainer(
        "StyleRun/RunArray/[" + QByteArray::number(run) + "]/StyleSheet/StyleSheetData");
}

inline Document::FileFormat::PContainerNode paragraphProperties(
    const Document::FileFormat::PContainerNode& tree, int run)
{
    return engineDict(tree).FindContainer(
        "ParagraphRun/RunArray/[" + QByteArray::number(run) + "]/ParagraphSheet/Properties");
}

inline void put16(QByteArray& out, unsigned v)
{
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

inline void put32(QByteArray& out, unsigned v)
{
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

struct TextRecord
{
    QString name;
    SharedPtr<Holder> holder;
    Detail::PointT<int> position; // the layer's offset in the document
};

// An 8-bit RGB file of that size whose layers are the text records, each with the pixels of its
// rendered raster and its type-tool block, written by our record writer; `change` may alter each
// record (by its index) before it is written.
inline QByteArray textLayerFile(const Detail::SizeT<int>& size, const std::vector<TextRecord>& layers,
    const std::function<void(Document::FileFormat::PSDLayerStruct&, size_t)>& change = {})
{
    using namespace Document::FileFormat;
    using namespace DataStorage;
    QByteArray info;
    QBuffer buffer(&info);
    buffer.open(QIODevice::ReadWrite);
    PsdFileStruct out(&buffer, 1);
    out.depth = 8;
    out.colorSpace = CsRGB;
    out.channelType = TypeU8;
    unsigned id = 0;
    for (const TextRecord& layer : layers) {
        // The layer's own holder: only its raster is filled here.
        Holder& h = const_cast<Holder&>(*layer.holder);
        if (h.raster.size().isEmpty()) {
            h.raster = PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeU8, Detail::SizeT<int>(0, 0));
            QAbstractTextDocumentLayout::PaintContext context;
            context.cursorPosition = -1;
            h.UpdateRasterPlane(tRegion<int>(), size, context, nullptr);
        }
        PSDLayerStruct record;
        record.name = layer.name;
        record.layerId = id++;
        record.nameSource = FourCC("layr");
        record.flags = 8;
        record.offset = QPoint(layer.position.x, layer.position.y);
        record.rect = { layer.position.x, layer.position.y, layer.position.x + h.raster.width(),
            layer.position.y + h.raster.height() };
        for (const short channelId : { -1, 0, 1, 2 }) {
            ChannelStruct entry;
            entry.id = channelId;
            entry.channel = PsdChannelCode(channelId, CsRGB);
            SharedPtr<DataChannel> data(new DataChannel(h.raster.size(), TypeU8));
            data.exclusiveData()->copy(
                *h.raster.channelReadOnly(entry.channel), h.raster.rect(), Detail::PointT<int>(0, 0));
            entry.data = data;
            record.channels.push_back(entry);
        }
        BuildTextLayerDescriptor(record, h);
        if (change)
            change(record, out.layers.size());
        out.layers.push_back(record);
    }
    out.WriteLayerInfo();
    buffer.close();

    QByteArray file("8BPS");
    put16(file, 1);
    file += QByteArray(6, '\0');
    put16(file, 3);
    put32(file, unsigned(size.height));
    put32(file, unsigned(size.width));
    put16(file, 8);
    put16(file, 3);
    put32(file, 0);
    put32(file, 0);
    put32(file, unsigned(info.size() + 4));
    file += info;
    put32(file, 0);
    put16(file, 0);
    file += QByteArray(qsizetype(size.width) * size.height * 3, '\xff');
    return file;
}

inline QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// psd_text_reference.py with the arguments; its error output when it fails, empty otherwise. A
// missing interpreter or psd-tools fails the test.
inline QString runTextReference(const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        QStringList { Nuvra::Test::testPath("data", u"/../formats/psd/text/psd_text_reference.py") } + arguments);
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QStringLiteral("psd_text_reference.py: ") + python.errorString() + QLatin1Char(' ')
            + QString::fromLocal8Bit(python.readAllStandardError());
    return {};
}

} // namespace Nuvra::Test
