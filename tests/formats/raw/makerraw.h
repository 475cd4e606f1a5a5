#pragma once

// Camera raw fixtures written by make_makerraw.py (beside this file) into a temporary folder, and
// the helpers the reader tests share: the generator's sample formula, loads through a format
// object, and plane read-back.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "document/metadata.h"
#include "formats/fileformatbase.h"
#include "support/testpaths.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <cstdint>
#include <memory>
#include <vector>

namespace makerraw {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Document::MetaData;
using Nuvra::Document::shared_ptr;

// The generator's sample at stored site (x, y).
inline std::uint16_t sample(int x, int y, int bits)
{
    const int top = (1 << bits) - 1;
    return std::uint16_t(1 + (x * 7 + y * 13 + (x * y) % 29) % (top - 1));
}

// Writes the fixtures of a JSON list of specifications; the folder lives as long as the object.
class Fixtures
{
public:
    explicit Fixtures(const QJsonArray& specs)
    {
        const QString spec = m_dir.filePath(QStringLiteral("spec.json"));
        QFile file(spec);
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(specs).toJson()) < 0)
            return;
        file.close();
        QProcess process;
        process.start(QStringLiteral("/usr/bin/python3"),
            { Nuvra::Test::testPath("data", u"/../formats/raw/make_makerraw.py"), spec, m_dir.path() });
        m_ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
        m_log = process.readAllStandardError();
    }
    bool ok() const { return m_ok; }
    const QByteArray& log() const { return m_log; }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QByteArray bytes(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
    QByteArray m_log;
};

struct Load
{
    bool ok = false;
    QString error;
    PixelPlane plane;
    ProfilePtr profile;
    shared_ptr<MetaData> metadata { new MetaData };
    QImage thumbnail;
};

inline Load loadFile(const FileFormatBase& format, const QString& path, ProgressData* progress = nullptr)
{
    Load out;
    QFile file(path);
    out.ok = format.LoadPlane(&file, out.plane, out.profile, out.metadata, &out.thumbnail, progress);
    out.error = format.LastError();
    return out;
}

// One 16-bit channel of a plane, row by row.
inline std::vector<std::uint16_t> channel16(const PixelPlane& plane, Channel code)
{
    std::vector<std::uint16_t> v(std::size_t(plane.width()) * std::size_t(plane.height()));
    getData(plane, plane.rect(), v.data(), unsigned(plane.width() * 2), PixelFormat(ChannelSet { code }, TypeU16));
    return v;
}

inline QVariant stdValue(const shared_ptr<MetaData>& metadata, const char* key)
{
    return metadata->GetSection("/STD")->GetValue(key);
}

} // namespace makerraw
