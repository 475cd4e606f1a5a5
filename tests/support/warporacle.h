#pragma once

// The affine samplers' oracle: tests/datastorage/transform/warp_reference.py runs OpenCV's
// warpAffine and a numpy reference of the samplers on raw arrays that the tests write. Jobs are
// gathered and run by one interpreter (importing OpenCV costs a good part of a second). A missing
// interpreter, numpy or OpenCV fails the test that asked.

#include "support/jpegtools.h"

#include "datastorage/tiles/datachannel.h"
#include "datastorage/transform/affinetransform.h"
#include "support/testpaths.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace Nuvra::Test {

template <class T> const char* oracleType()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return "u8";
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return "u16";
    else
        return "f32";
}

// A raster of h x w samples of T, row after row.
template <class T> struct Raster
{
    int width = 0;
    int height = 0;
    std::vector<T> data;

    T at(int x, int y) const { return data[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    T& at(int x, int y) { return data[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

template <class T> Raster<T> rasterOf(const DataStorage::DataChannel& c)
{
    Raster<T> r { c.width(), c.height(), std::vector<T>(std::size_t(c.width()) * std::size_t(c.height())) };
    if (!r.data.empty())
        DataStorage::getData(c, c.rect(), r.data.data(), unsigned(c.width()) * sizeof(T));
    return r;
}

template <class T> DataStorage::DataChannel channelOf(const Raster<T>& r, int type)
{
    DataStorage::DataChannel c(Detail::SizeT<int>(r.width, r.height), type);
    DataStorage::setData(c, c.rect(), r.data.data(), unsigned(r.width) * sizeof(T));
    return c;
}

class WarpOracle
{
public:
    // An output of a job, filled once run() has returned.
    template <class T> struct Output
    {
        QString path;
        Raster<T> raster;
    };

    // Runs the job line that writes an array of width x height samples of T.
    template <class T> std::shared_ptr<Output<T>> add(const QString& job, int width, int height)
    {
        auto out = std::make_shared<Output<T>>();
        out->path = m_dir.filePath(QStringLiteral("out%1.raw").arg(m_count++));
        out->raster.width = width;
        out->raster.height = height;
        m_jobs += job + QLatin1Char(' ') + out->path + QLatin1Char('\n');
        m_readers.push_back([out] {
            QFile f(out->path);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            const QByteArray bytes = f.readAll();
            out->raster.data.resize(std::size_t(out->raster.width) * std::size_t(out->raster.height));
            if (std::size_t(bytes.size()) != out->raster.data.size() * sizeof(T))
                return false;
            std::memcpy(out->raster.data.data(), bytes.constData(), std::size_t(bytes.size()));
            return true;
        });
        return out;
    }

    // Writes a source array and answers its path.
    template <class T> QString source(const Raster<T>& r)
    {
        const QString path = m_dir.filePath(QStringLiteral("in%1.raw").arg(m_count++));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)
            || f.write(reinterpret_cast<const char*>(r.data.data()), qint64(r.data.size() * sizeof(T)))
                != qint64(r.data.size() * sizeof(T)))
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

    // Every job at once; false (and a failure) when the interpreter or its modules are missing.
    bool run()
    {
        const QString jobs = m_dir.filePath(QStringLiteral("jobs%1.txt").arg(m_count++));
        QFile f(jobs);
        if (!f.open(QIODevice::WriteOnly) || f.write(m_jobs.toUtf8()) < 0)
            return false;
        f.close();
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
        const ToolRun run
            = runTool(python, { Nuvra::Test::testPath("data", u"/../datastorage/transform/warp_reference.py"), jobs });
        if (!run.ok) {
            ADD_FAILURE() << "warp_reference.py (python3-numpy and python3-opencv are needed): "
                          << run.err.toStdString();
            return false;
        }
        for (const auto& read : m_readers) {
            if (!read()) {
                ADD_FAILURE() << "warp_reference.py left an output short";
                return false;
            }
        }
        m_jobs.clear();
        m_readers.clear();
        return true;
    }

    static QString mapText(const tAffineTransform<double>& m)
    {
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(m.m11, 0, 'g', 17)
            .arg(m.m12, 0, 'g', 17)
            .arg(m.m21, 0, 'g', 17)
            .arg(m.m22, 0, 'g', 17)
            .arg(m.dx, 0, 'g', 17)
            .arg(m.dy, 0, 'g', 17);
    }

private:
    QTemporaryDir m_dir;
    QString m_jobs;
    int m_count = 0;
    std::vector<std::function<bool()>> m_readers;
};

} // namespace Nuvra::Test
