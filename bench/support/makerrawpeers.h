#pragma once

// Whole camera raw files around a row codec's stream, for the peers that only read whole files:
// the tests' generator (tests/formats/raw/make_makerraw.py, python3-numpy) wraps the
// stream in the container of its kind, and a peer run as a program (dcraw -D -4 -T, unprocessed_raw
// -T) decodes it to a 16-bit TIFF. A peer row counts only when the peer's samples are the image's
// (the peers may crop the sensor's edges: their output must equal the image's top-left part).

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace Nuvra::Bench {

enum class RawPeer { Dcraw, UnprocessedRaw };

// A file of the generator's `spec` (kind, model, sizes, tags) holding `stream` as its sensor data,
// and a small one of the same spec (the peer's start-up), in a temporary folder.
class MakerRawFiles
{
public:
    // `spec` without "name", "width", "height" and "data_file"; `tiny` is the small file's stream.
    MakerRawFiles(const QJsonObject& spec, const QString& suffix, int width, int height, const QByteArray& stream,
        int tinyWidth, int tinyHeight, const QByteArray& tiny);

    bool ok() const noexcept { return m_ok; }
    QString big() const { return m_dir.filePath(QStringLiteral("big.") + m_suffix); }
    QString tiny() const { return m_dir.filePath(QStringLiteral("tiny.") + m_suffix); }

private:
    QTemporaryDir m_dir;
    QString m_suffix;
    bool m_ok = false;
};

// Times the peer on the big file, start-up (its run on the tiny file) subtracted, and checks once
// that its samples are the top-left part of `image` (`width` samples a row). Counters: wall and
// CPU milliseconds and MB/s of decoded 16-bit samples. A missing peer, or one that cannot read the
// file or decodes other samples, skips the row saying so.
void measureRawPeer(
    benchmark::State& state, RawPeer peer, const MakerRawFiles& files, const std::vector<uint16_t>& image, int width);

} // namespace Nuvra::Bench
