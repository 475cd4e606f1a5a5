#pragma once

// DNG fixtures for the reader's tests: small files written by make_dng.py (beside this header)
// into a temporary folder, the generator's dump of the stored samples (.npy), the reader record
// over a file, and the planes a load delivers.

#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "formats/metadatatree.h"
#include "formats/raw/dng/dngfilestruct.h"
#include "formats/raw/dng/fileformatdng.h"
#include "support/jpegtools.h"
#include "support/testpaths.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Nuvra::Test::Dng {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

// Found from the tests' data folder, not from __FILE__: a compiler cache may hand the compiler
// paths relative to the build folder.
inline const QString& generator()
{
    static const QString path = Nuvra::Test::testPath("data", u"/../formats/raw/dng/make_dng.py");
    return path;
}

// The system's python with numpy (a user's own interpreter may lack it).
inline QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

inline QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Writes a DNG with the generator's options; the file's path (empty when the generator failed).
inline QString makeDng(const QString& name, const QStringList& options, bool dumpRaw = false)
{
    const QString path = scratch().filePath(name + QStringLiteral(".dng"));
    QStringList arguments { generator(), path };
    arguments += options;
    if (dumpRaw)
        arguments << QStringLiteral("--dump-raw") << scratch().filePath(name + QStringLiteral(".npy"));
    const ToolRun run = runTool(python(), arguments);
    if (!run.ok) {
        ADD_FAILURE() << "make_dng.py " << options.join(' ').toStdString() << ": " << run.err.toStdString();
        return QString();
    }
    return path;
}

// Options of a file whose opcode work fills the budget (MaxOpcodeWorkPerPixel) without passing it:
// a 3072 x 4096 noise sensor (whole tiles) whose second list maps its three colour planes a third
// of the budget's passes times, with a polynomial of the largest degree. The polynomial leaves the
// first row out: over the whole picture (or the whole reduced plane) it would fold into the
// linearisation's table instead of making passes, and so it touches all the tiles all the same. Seconds of work in any
// build, in the full load and in the reduced thumbnail alike, for the tests of a cancel during
// the lists. Rows of 48 tiles: the strip reader locks a row's tiles together, and the thread
// sanitizer follows at most 64 locks a thread.
inline QStringList opcodesFillingTheBudget()
{
    return { "--no-preview", "--width", "3072", "--height", "4096", "--content", "noise", "--opcode2",
        "1,0,4096,3072,0,3,1,1,0,0.9,0.1,-0.05,0.03,-0.02,0.01,0.005,-0.002", "--opcode-repeat",
        QString::number(MaxOpcodeWorkPerPixel / 3) };
}

// A 2-D array of the generator's dump (uint16 or float32, little-endian).
struct NpyArray
{
    int rows = 0;
    int columns = 0;
    bool floating = false;
    std::vector<double> values;
    double at(int r, int c) const { return values[size_t(r) * size_t(columns) + size_t(c)]; }
};

inline NpyArray readNpy(const QString& path)
{
    NpyArray a;
    const QByteArray bytes = readFile(path);
    if (bytes.size() < 10 || !bytes.startsWith("\x93NUMPY"))
        return a;
    const int headerLength = int(static_cast<unsigned char>(bytes[8])) | int(static_cast<unsigned char>(bytes[9])) << 8;
    const QString header = QString::fromLatin1(bytes.mid(10, headerLength));
    const QRegularExpressionMatch shape = QRegularExpression(QStringLiteral("\\((\\d+), (\\d+)\\)")).match(header);
    if (!shape.hasMatch())
        return a;
    a.rows = shape.captured(1).toInt();
    a.columns = shape.captured(2).toInt();
    a.floating = header.contains(QStringLiteral("<f4"));
    const char* data = bytes.constData() + 10 + headerLength;
    const size_t n = size_t(a.rows) * size_t(a.columns);
    a.values.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (a.floating) {
            float f;
            memcpy(&f, data + 4 * i, 4);
            a.values[i] = f;
        } else {
            a.values[i]
                = double(static_cast<unsigned char>(data[2 * i]) | static_cast<unsigned char>(data[2 * i + 1]) << 8);
        }
    }
    return a;
}

// A reader record with its tags read, over a file it keeps open.
struct OpenRecord
{
    std::unique_ptr<QFile> file;
    std::unique_ptr<DngFileStruct> dng;
    PContainerNode root { "" };
    bool read = false;
};

inline OpenRecord openRecord(const QString& path)
{
    OpenRecord r;
    r.file = std::make_unique<QFile>(path);
    if (!r.file->open(QIODevice::ReadOnly))
        return r;
    r.dng = std::make_unique<DngFileStruct>(r.file.get());
    r.read = r.dng->ReadMetaData(r.root);
    return r;
}

// The colour channels of a plane, one vector per channel in ascending code, as doubles.
inline std::vector<std::vector<double>> channels(const PixelPlane& plane)
{
    std::vector<std::vector<double>> out;
    const ChannelSet set = plane.channelSet(FilterColor);
    for (Channel c : set) {
        const size_t n = size_t(plane.width()) * size_t(plane.height());
        if (plane.channelType(c) == TypeU16) {
            std::vector<std::uint16_t> values(n);
            getData(plane, plane.rect(), values.data(), unsigned(plane.width() * 2),
                PixelFormat(ChannelSet { c }, TypeU16));
            out.emplace_back(values.begin(), values.end());
        } else {
            std::vector<float> values(n);
            getData(plane, plane.rect(), values.data(), unsigned(plane.width() * sizeof(float)),
                PixelFormat(ChannelSet { c }, TypeFloat));
            out.emplace_back(values.begin(), values.end());
        }
    }
    return out;
}

struct LoadResult
{
    bool ok = false;
    QString error;
    PixelPlane plane;
    ProfilePtr profile;
    shared_ptr<MetaData> metadata;
    QImage thumbnail;
};

inline LoadResult loadDng(const QString& path, ProgressData* progress = nullptr)
{
    LoadResult r;
    FileFormatDng format;
    QFile file(path);
    r.metadata = shared_ptr<MetaData>(new MetaData);
    r.ok = format.LoadPlane(&file, r.plane, r.profile, r.metadata, &r.thumbnail, progress);
    r.error = format.LastError();
    return r;
}

} // namespace Nuvra::Test::Dng
