#pragma once

// Native files in memory for the tests: a writer over a buffer, a reader that walks a whole file
// the way a load does (the top table, the tile index, every plane and metadata block), and the
// Python reference beside this file.

#include "formats/fileformaterror.h"
#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"

#include "datastorage/plane/pixelplane.h"
#include "document/metadata.h"

#include "support/jpegtools.h"
#include "support/testpaths.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace Nuvra::Test {

using Document::FileFormat::BlockFileStruct;
using Document::FileFormat::FileFormatError;
using Document::FileFormat::NuvraFileStruct;
using Document::FileFormat::TagEntries;
using Document::FileFormat::TilesDump;

// The text of the FileFormatError that f throws; empty when it throws none.
inline QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.message();
    }
    return QString();
}

// A writer over a growing buffer.
struct MemoryWriter
{
    MemoryWriter()
    {
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        file = std::make_unique<NuvraFileStruct>(&buffer);
    }
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<NuvraFileStruct> file;
};

// A reader over fixed bytes.
struct MemoryReader
{
    explicit MemoryReader(const QByteArray& data)
        : bytes(data)
    {
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        file = std::make_unique<NuvraFileStruct>(&buffer);
    }
    // A view over the whole buffer.
    BlockFileStruct view() { return BlockFileStruct(file.get(), 0, static_cast<unsigned long long>(bytes.size())); }
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<NuvraFileStruct> file;
};

// A whole file: signature, snapshot index, the blocks that `blocks` writes (entering them), the
// tile blocks and the top table.
inline QByteArray writeFile(const std::function<void(NuvraFileStruct&, TagEntries&)>& blocks)
{
    MemoryWriter out;
    out.file->WriteBuffer(reinterpret_cast<const unsigned char*>(Document::FileFormat::NuvraFormat::Signature), 8);
    out.file->WriteWord(0);
    TagEntries entries;
    blocks(*out.file, entries);
    out.file->WriteTiles(entries, nullptr);
    out.file->WriteTagsTable(entries);
    return out.bytes;
}

// A file holding one plane as its flat image.
inline QByteArray writePlaneFile(const DataStorage::PixelPlane& plane)
{
    return writeFile([&](NuvraFileStruct& f, TagEntries& entries) {
        entries.emplace_back(Document::FileFormat::NuvraFormat::TagFlatImage, f.WritePixelPlane(plane));
    });
}

// What a whole-file walk read.
struct FileContents
{
    QString error; // empty when every block was read
    std::vector<DataStorage::PixelPlane> planes;
    Document::shared_ptr<Document::MetaData> metadata;
    std::size_t tileRecords = 0;
};

// With NUVRA_SEED_DIR set, every input a test reads is also written there (behind the harness's
// choice byte), as seeds of the native format's fuzzer.
inline void keepSeed(char choice, const QByteArray& data)
{
    const QByteArray dir = qgetenv("NUVRA_SEED_DIR");
    if (dir.isEmpty())
        return;
    const QByteArray seed = choice + data;
    QFile file(QString::fromLocal8Bit(dir) + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex()));
    if (file.open(QIODevice::WriteOnly))
        file.write(seed);
}

inline FileContents readFile(const QByteArray& data)
{
    using namespace Document::FileFormat::NuvraFormat;
    keepSeed(0, data);
    FileContents contents;
    MemoryReader in(data);
    try {
        if (!in.file->ReadSignature())
            throw FileFormatError(QStringLiteral("signature"));
        BlockFileStruct tiles(in.file.get(), 8, static_cast<unsigned long long>(data.size()) - 8);
        const BlockFileStruct::Table table = tiles.ReadTable();
        TilesDump dump(tiles);
        dump.IndexTiles(table);
        contents.tileRecords = dump.TileCount();
        for (const BlockFileStruct::TableElement& e : table) {
            if (e.length == 0)
                continue;
            if (e.tag == TagFlatImage || e.tag == TagThumbnail) {
                BlockFileStruct view(tiles, 2, e);
                DataStorage::PixelPlane plane;
                view.ReadPixelPlane(dump, plane, nullptr);
                contents.planes.push_back(plane);
            } else if (e.tag == TagMetaData) {
                BlockFileStruct view(tiles, 2, e);
                view.ReadMetaData(dump, contents.metadata);
            }
        }
    } catch (const FileFormatError& error) {
        contents.error = error.message();
    }
    return contents;
}

// The reference script's output for a file, or a failure.
inline QByteArray referenceRead(const QByteArray& data)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return "cannot write";
    file.close();
    const ToolRun run = runTool(QStringLiteral("/usr/bin/python3"),
        { Nuvra::Test::testPath("data", u"/../formats/nuvra/nuvra_reference.py"), QStringLiteral("read"), path });
    if (!run.ok)
        ADD_FAILURE() << "nuvra_reference.py read: " << run.out.toStdString() << run.err.toStdString();
    return run.out;
}

} // namespace Nuvra::Test
