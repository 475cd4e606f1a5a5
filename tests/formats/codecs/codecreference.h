#pragma once

// The codec tests' independent references (codec_reference.py beside this file: psd-tools,
// Python's zlib, scipy), run as one batch of jobs per test so that the interpreter starts once.
// A missing interpreter or module makes run() fail with Python's message: never a skip.

#include "formats/basereadwrite.h"
#include "support/testpaths.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <zlib.h>

#include <vector>

namespace Nuvra::Test {

// An owner over bytes in memory, read and written in the given byte order.
struct CodecMemory
{
    CodecMemory(const QByteArray& bytes, unsigned short order)
        : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
        owner.byteOrder = order;
    }
    QByteArray data;
    QBuffer buffer;
    Document::FileFormat::BaseReadWrite owner { &buffer, Document::FileFormat::BaseReadWrite::BigEndian };
};

// One whole zlib stream inflated by zlib itself; a marker text when it is not one.
inline QByteArray zlibInflated(const QByteArray& stream)
{
    QByteArray out(1 << 20, '\0');
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(stream.constData()),
            uLong(stream.size()))
        != Z_OK)
        return "not a whole zlib stream";
    out.resize(qsizetype(size));
    return out;
}

class CodecReference
{
public:
    // Adds a job (see the script) on the input bytes; the index of its result.
    int add(const QString& op, const QStringList& numbers, const QByteArray& input)
    {
        const int index = int(m_inputs.size());
        const QString in = m_dir.filePath(QStringLiteral("in%1").arg(index));
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            m_error = QStringLiteral("cannot write ") + in;
        m_jobs << (QStringList { op } + numbers + QStringList { in, out(index) }).join(QLatin1Char(' '));
        m_inputs.push_back(in);
        return index;
    }

    // Runs every job added; false with the reason in error().
    bool run()
    {
        if (!m_error.isEmpty())
            return false;
        const QString list = m_dir.filePath(QStringLiteral("jobs"));
        QFile file(list);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_jobs.join(QLatin1Char('\n')).toUtf8()) < 0) {
            m_error = QStringLiteral("cannot write the job list");
            return false;
        }
        file.close();
        QProcess python;
        // The system's interpreter: a user-level one first in PATH usually lacks the Debian modules.
        python.start(QStringLiteral("/usr/bin/python3"),
            { Nuvra::Test::testPath("data", u"/../formats/codecs/codec_reference.py"), list });
        if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
            m_error = QStringLiteral("codec_reference.py: ") + python.errorString() + QLatin1Char(' ')
                + QString::fromLocal8Bit(python.readAllStandardError());
            return false;
        }
        return true;
    }

    QByteArray result(int index) const
    {
        QFile file(out(index));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::string error() const { return m_error.toStdString(); }

private:
    QString out(int index) const { return m_dir.filePath(QStringLiteral("out%1").arg(index)); }

    QTemporaryDir m_dir;
    QStringList m_jobs;
    std::vector<QString> m_inputs;
    QString m_error;
};

} // namespace Nuvra::Test
