/*
 * Runs external raw converters on generated camera files, times them and checks what they decode.
 * A MakerRawFiles object writes the coded streams and a JSON spec to its temporary folder, from
 * which the Python generator builds a big and a small file. measureRawPeer first tries the program
 * on the small file, then times it on the big one and compares the image left there with the
 * expected samples. Counters are set only once that comparison holds; each earlier exit skips the
 * benchmark with a message.
 */
#include "support/makerrawpeers.h"

#include "support/peerprogram.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

namespace Nuvra::Bench {

namespace {

constexpr int GeneratorTimeoutMs = 600000;
constexpr int ConvertTimeoutMs = 120000;
const char* const Python = "/usr/bin/python3";

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The flush brings out a failed write here, since write may only have filled QFile's buffer.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QString program(RawPeer peer)
{
    return peer == RawPeer::Dcraw ? QStringLiteral("dcraw") : QStringLiteral("unprocessed_raw");
}

QStringList arguments(RawPeer peer, const QString& file)
{
    // -D keeps the sensor values unscaled, which the sample-by-sample comparison depends on.
    if (peer == RawPeer::Dcraw)
        return { QStringLiteral("-D"), QStringLiteral("-4"), QStringLiteral("-T"), file };
    return { QStringLiteral("-T"), file };
}

// Where the peer writes its TIFF: dcraw replaces the extension, libraw's tool appends one.
QString output(RawPeer peer, const QString& file)
{
    if (peer == RawPeer::UnprocessedRaw)
        return file + QStringLiteral(".tiff");
    // Only the last extension is dropped: big.pef becomes big.tiff here, but big.pef.tiff with the
    // other tool.
    const QFileInfo info(file);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tiff");
}

// The TIFF's samples through tifffile: rows, columns, then the samples as little-endian words.
bool readTiff(const QString& path, std::vector<uint16_t>& samples, int& width, int& height)
{
    const QString raw = path + QStringLiteral(".u16");
    QProcess convert;
    convert.start(QString::fromLatin1(Python),
        { QStringLiteral("-c"),
            QStringLiteral("import sys, tifffile; a = tifffile.imread(sys.argv[1]); "
                           "a.astype('<u2').tofile(sys.argv[2]); print(a.shape[0], a.shape[1])"),
            path, raw });
    if (!convert.waitForFinished(ConvertTimeoutMs) || convert.exitCode() != 0)
        return false;
    const QList<QByteArray> shape = convert.readAllStandardOutput().trimmed().split(' ');
    if (shape.size() != 2)
        return false;
    height = shape[0].toInt();
    width = shape[1].toInt();
    QFile file(raw);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The script prints just the first two dimensions, so the byte count is what rejects an image
    // with several channels: three would give three times the expected size.
    if (width <= 0 || height <= 0 || bytes.size() != qsizetype(width) * height * 2)
        return false;
    samples.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint16_t(uint8_t(bytes[qsizetype(2 * i)]) | uint8_t(bytes[qsizetype(2 * i + 1)]) << 8);
    return true;
}

// Each side is indexed with its own row width, so an image cropped at the right or bottom passes,
// while a crop at the left or top puts different samples side by side.
bool samePart(
    const std::vector<uint16_t>& peer, int peerWidth, int peerHeight, const std::vector<uint16_t>& image, int width)
{
    const int height = int(image.size() / size_t(width));
    if (peerWidth > width || peerHeight > height)
        return false;
    for (int y = 0; y < peerHeight; ++y)
        for (int x = 0; x < peerWidth; ++x)
            if (peer[size_t(y) * size_t(peerWidth) + size_t(x)] != image[size_t(y) * size_t(width) + size_t(x)])
                return false;
    return true;
}

} // namespace

MakerRawFiles::MakerRawFiles(const QJsonObject& spec, const QString& suffix, int width, int height,
    const QByteArray& stream, int tinyWidth, int tinyHeight, const QByteArray& tiny)
    : m_suffix(suffix)
{
    // Any early return leaves m_ok false, which measureRawPeer reports as a skipped row.
    if (!m_dir.isValid() || !writeFile(m_dir.filePath(QStringLiteral("big.bin")), stream)
        || !writeFile(m_dir.filePath(QStringLiteral("tiny.bin")), tiny))
        return;
    QJsonObject big = spec, small = spec;
    // The names must match the paths that big() and tiny() return, as those are handed to the
    // peer.
    big["name"] = QStringLiteral("big.") + suffix;
    big["width"] = width;
    big["height"] = height;
    big["data_file"] = m_dir.filePath(QStringLiteral("big.bin"));
    small["name"] = QStringLiteral("tiny.") + suffix;
    small["width"] = tinyWidth;
    small["height"] = tinyHeight;
    small["data_file"] = m_dir.filePath(QStringLiteral("tiny.bin"));
    const QString specPath = m_dir.filePath(QStringLiteral("spec.json"));
    // Both specs go into one array, so a single generator run writes both files.
    if (!writeFile(specPath, QJsonDocument(QJsonArray { big, small }).toJson()))
        return;
    QProcess generator;
    generator.start(QString::fromLatin1(Python),
        { QStringLiteral(NUVRA_SOURCE_DIR "/tests/formats/raw/make_makerraw.py"), specPath, m_dir.path() });
    m_ok = generator.waitForFinished(GeneratorTimeoutMs) && generator.exitCode() == 0;
}

void measureRawPeer(
    benchmark::State& state, RawPeer peer, const MakerRawFiles& files, const std::vector<uint16_t>& image, int width)
{
    if (!files.ok()) {
        state.SkipWithError("the generator could not write the file");
        return;
    }
    if (!haveProgram(program(peer))) {
        state.SkipWithError("not installed");
        return;
    }
    // unprocessed_raw ends with status 0 on a file it cannot open: only its image tells.
    QFile::remove(output(peer, files.tiny()));
    const PeerProgram runner(program(peer), arguments(peer, files.tiny()));
    if (!runner.available() || !QFile::exists(output(peer, files.tiny()))) {
        state.SkipWithError("the program does not read the small file");
        return;
    }
    const QString image16 = output(peer, files.big());
    // An image left by an earlier call could otherwise pass the check after the loop although this
    // run wrote none.
    QFile::remove(image16);
    double wall = 0, cpu = 0;
    int runs = 0;
    for (auto _ : state) {
        const PeerTimes t = runner.run(arguments(peer, files.big()));
        if (!t.ok) {
            state.SkipWithError("the program does not read the file");
            return;
        }
        wall += t.wallMs;
        cpu += t.cpuMs;
        ++runs;
    }
    if (!QFile::exists(image16)) {
        state.SkipWithError("the program writes no image of the file");
        return;
    }
    // Reading and comparing stay outside the loop and so out of the times. After several runs, it
    // is the last image that is checked.
    std::vector<uint16_t> samples;
    int peerWidth = 0, peerHeight = 0;
    if (!readTiff(image16, samples, peerWidth, peerHeight) || !samePart(samples, peerWidth, peerHeight, image, width)) {
        state.SkipWithError("the program decodes other samples");
        return;
    }
    // The size is that of the peer's image, without cropped edges. For example, 6000 x 4000
    // samples are 48 MB; 1200 ms over 4 runs is 300 ms each, so 160 MB/s. A total that is not
    // positive gives a rate of 0.
    const double megabytes = double(peerWidth) * peerHeight * 2 / 1e6;
    state.counters["wall_ms"] = wall / runs;
    state.counters["cpu_ms"] = cpu / runs;
    state.counters["MB_per_s"] = wall > 0 ? megabytes / (wall / runs / 1e3) : 0;
}

} // namespace Nuvra::Bench
