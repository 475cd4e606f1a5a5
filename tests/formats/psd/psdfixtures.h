#pragma once

// The PSD pixel tests' fixtures and decodes (psd_reference.py beside this file), and the framing
// of a whole file up to its merged image data. A missing interpreter or module fails the test.

#include "formats/psd/psdfilestruct.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QtEndian>

#include "formats/metadatatree.h"
#include "support/testpaths.h"

#include <algorithm>

namespace Nuvra::Test {

inline QString psdReferenceScript()
{
    return Nuvra::Test::testPath("data", u"/../formats/psd/psd_reference.py");
}

// Runs the script with the arguments; its error output when it fails, empty otherwise.
inline QString runPsdReference(const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList { psdReferenceScript() } + arguments);
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QStringLiteral("psd_reference.py: ") + python.errorString() + QLatin1Char(' ')
            + QString::fromLocal8Bit(python.readAllStandardError());
    return {};
}

inline QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the header, the palette, the transparency index among the resources and skips the layer
// section; leaves the file at the merged image's compression word. The test's own framing, kept
// apart from the reader under test.
inline void frameMergedImage(Document::FileFormat::PsdFileStruct& file)
{
    using namespace Document::FileFormat;
    using namespace DataStorage;
    file.Seek(4);
    file.version = file.ReadWord();
    file.Skip(6);
    file.channelCount = file.ReadWord();
    file.height = file.ReadLong();
    file.width = file.ReadLong();
    file.depth = file.ReadWord();
    file.colorMode = file.ReadWord();
    static constexpr ColorSpace spaces[] = { CsGray, CsGray, CsRGB, CsRGB, CsCMYK, 0, 0, 0, CsGray, CsLab };
    file.colorSpace = file.colorMode < 10 ? spaces[file.colorMode] : 0;
    file.channelType = file.depth == 16 ? TypeU16 : file.depth == 32 ? TypeFloat : TypeU8;
    const unsigned paletteBytes = file.ReadLong();
    const QByteArray palette = file.Read(paletteBytes);
    if (palette.size() == 768) {
        file.paletteRed.assign(palette.begin(), palette.begin() + 256);
        file.paletteGreen.assign(palette.begin() + 256, palette.begin() + 512);
        file.paletteBlue.assign(palette.begin() + 512, palette.end());
    }
    const unsigned resources = file.ReadLong();
    const long long resourcesEnd = file.Position() + resources;
    while (file.Position() + 12 <= resourcesEnd) {
        file.Skip(4);
        const unsigned id = file.ReadWord();
        const unsigned nameBytes = file.GetChar();
        file.Skip(nameBytes + ((nameBytes + 1) % 2));
        const unsigned size = file.ReadLong();
        const long long next = file.Position() + size + (size % 2);
        if (id == 1047 && size >= 2)
            file.transparencyIndex = static_cast<short>(file.ReadWord());
        file.Seek(static_cast<unsigned long long>(next));
    }
    file.Seek(static_cast<unsigned long long>(resourcesEnd));
    const unsigned long long layers = file.version == 2 ? file.ReadLongLong() : file.ReadLong();
    file.Skip(static_cast<long long>(layers));
}

inline QByteArray be16(unsigned v)
{
    char b[2];
    qToBigEndian(quint16(v), b);
    return QByteArray(b, 2);
}

inline QByteArray be32(unsigned v)
{
    char b[4];
    qToBigEndian(quint32(v), b);
    return QByteArray(b, 4);
}

inline QByteArray be64(unsigned long long v)
{
    char b[8];
    qToBigEndian(quint64(v), b);
    return QByteArray(b, 8);
}

// A whole file; each part as stored, lengths included.
struct WholeFile
{
    unsigned short version = 1;
    unsigned channels = 3;
    unsigned height = 8;
    unsigned width = 16;
    unsigned depth = 8;
    unsigned mode = 3;
    QByteArray colorModeData = be32(0);
    QByteArray resources = resourceBlock(1005, be32(72 << 16) + be16(1) + be16(1) + be32(72 << 16) + be16(1) + be16(1));
    QByteArray layers; // empty: a zero length of the version's width
    QByteArray merged;

    static QByteArray resourceBlock(unsigned id, const QByteArray& data)
    {
        QByteArray block = QByteArray("8BIM") + be16(id) + be16(0) + be32(unsigned(data.size())) + data;
        return data.size() % 2 ? block + QByteArray(1, '\0') : block;
    }
    static QByteArray section(const QByteArray& blocks) { return be32(unsigned(blocks.size())) + blocks; }

    QByteArray bytes() const
    {
        QByteArray out = QByteArray("8BPS") + be16(version) + QByteArray(6, '\0') + be16(channels) + be32(height)
            + be32(width) + be16(depth) + be16(mode) + colorModeData;
        out += resources.startsWith("8BIM") ? section(resources) : resources;
        out += layers.isNull() ? (version == 2 ? be64(0) : be32(0)) : layers;
        return out + merged;
    }
};

// The canonical lines of psd_reference.py for a metadata tree: kinds b, i, u, f (6 digits),
// d (17 digits), s (UTF-16 units in hex), w (bytes).
inline QString canonValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return QStringLiteral("b:%1").arg(v.toBool() ? 1 : 0);
    case QMetaType::Int:
        return QStringLiteral("i:%1").arg(v.toInt());
    case QMetaType::UInt:
        return QStringLiteral("u:%1").arg(v.toUInt());
    case QMetaType::Float:
        return QString::asprintf("f:%.6g", v.toDouble());
    case QMetaType::Double:
        return QString::asprintf("d:%.17g", v.toDouble());
    case QMetaType::QString: {
        QString hex;
        for (const QChar c : v.toString())
            hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        return QStringLiteral("s:") + hex;
    }
    case QMetaType::QByteArray:
        return QStringLiteral("w:") + QString::fromLatin1(v.toByteArray());
    default:
        return QStringLiteral("?:") + QString::fromLatin1(v.typeName());
    }
}

inline void canonLines(const Document::FileFormat::PContainerNode& node, const QString& path, QStringList& lines)
{
    for (const Document::FileFormat::PDataNode& data : node->dataNodes) {
        QStringList values;
        for (const QVariant& v : data->values)
            values << canonValue(v);
        lines << path + "/" + QString::fromLatin1(data->name) + "=" + values.join('|');
    }
    for (const Document::FileFormat::PContainerNode& sub : node->subContainers)
        canonLines(sub, path + "/" + QString::fromLatin1(sub->name), lines);
}

// The lines below the node, sorted.
inline QStringList canonTree(const Document::FileFormat::PContainerNode& node)
{
    QStringList lines;
    canonLines(node, QString(), lines);
    std::sort(lines.begin(), lines.end());
    return lines;
}

inline QStringList sortedLines(const QByteArray& text)
{
    QStringList lines = QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Marks what the EngineData parser read from arrays the way a builder marks the arrays it writes.
inline void markEngineArrays(const Document::FileFormat::PContainerNode& node)
{
    for (const Document::FileFormat::PDataNode& data : node->dataNodes)
        if (data->values.size() > 1)
            data.SetAttribute("Type", QByteArray("Array"));
    for (const Document::FileFormat::PContainerNode& sub : node->subContainers) {
        if (!sub->subContainers.empty() && sub->subContainers.front()->name == "[0]")
            sub.SetAttribute("Type", QByteArray("Array"));
        markEngineArrays(sub);
    }
}

} // namespace Nuvra::Test
