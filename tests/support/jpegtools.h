#pragma once

// JPEG fixtures for the format tests: running the command-line oracles (cjpeg, djpeg, exiftool,
// ImageMagick, jpeginfo) on files in a temporary folder, reading their PNM output, making PNM
// sources in code, and taking streams apart into markers or splicing markers into them.

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace Nuvra::Test {

// Whether a program is on the path; the oracle tests skip only when it is not.
inline bool haveTool(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

struct ToolRun
{
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runTool(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(10000))
        return run;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An 8-bit PNM image: 1 (P5) or 3 (P6) samples per pixel.
struct Pnm
{
    int width = 0;
    int height = 0;
    int channels = 0;
    QByteArray samples;

    unsigned char at(int x, int y, int c) const
    {
        return static_cast<unsigned char>(samples[(static_cast<qsizetype>(y) * width + x) * channels + c]);
    }
};

// Binary PGM or PPM with maxval 255; an empty result for anything else.
inline Pnm parsePnm(const QByteArray& bytes)
{
    Pnm pnm;
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6'))
        return pnm;
    const int channels = bytes[1] == '5' ? 1 : 3;
    qsizetype at = 2;
    int fields[3] = {};
    for (int& field : fields) {
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == '\t'))
            ++at;
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9')
            field = field * 10 + (bytes[at++] - '0');
    }
    ++at; // the one white-space byte before the samples
    const qsizetype size = static_cast<qsizetype>(fields[0]) * fields[1] * channels;
    if (fields[2] != 255 || bytes.size() - at < size)
        return pnm;
    pnm.width = fields[0];
    pnm.height = fields[1];
    pnm.channels = channels;
    pnm.samples = bytes.mid(at, size);
    return pnm;
}

// A PPM of smooth gradients with some detail, so that every DCT coefficient matters.
inline QByteArray testPpm(int width, int height)
{
    QByteArray bytes = "P6\n" + QByteArray::number(width) + " " + QByteArray::number(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bytes.append(static_cast<char>((x * 255) / std::max(width - 1, 1)));
            bytes.append(static_cast<char>((y * 255) / std::max(height - 1, 1)));
            bytes.append(static_cast<char>(((x / 5 + y / 3) % 2) ? 200 : 40));
        }
    return bytes;
}

// One marker of a stream: its code (0xD8 for SOI ...) and its payload without the length.
struct JpegMarker
{
    int code = 0;
    QByteArray payload;
};

// The markers up to and including SOS; the entropy-coded data is not walked.
inline std::vector<JpegMarker> jpegMarkers(const QByteArray& stream)
{
    std::vector<JpegMarker> markers;
    qsizetype at = 0;
    while (at + 1 < stream.size() && static_cast<unsigned char>(stream[at]) == 0xFF) {
        const int code = static_cast<unsigned char>(stream[at + 1]);
        if (code == 0xD8 || code == 0xD9) {
            markers.push_back({ code, QByteArray() });
            at += 2;
            continue;
        }
        if (at + 3 >= stream.size())
            break;
        const int length = static_cast<unsigned char>(stream[at + 2]) << 8 | static_cast<unsigned char>(stream[at + 3]);
        markers.push_back({ code, stream.mid(at + 4, length - 2) });
        if (code == 0xDA)
            break;
        at += 2 + length;
    }
    return markers;
}

// A marker segment of that code with that payload.
inline QByteArray jpegSegment(int code, const QByteArray& payload)
{
    QByteArray segment;
    segment.append(char(0xFF)).append(static_cast<char>(code));
    const int length = static_cast<int>(payload.size()) + 2;
    segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    return segment + payload;
}

// The stream with the segments inserted right after its SOI marker.
inline QByteArray withSegmentsAfterSoi(const QByteArray& stream, const QByteArray& segments)
{
    return stream.left(2) + segments + stream.mid(2);
}

} // namespace Nuvra::Test
