#pragma once

// A corpus of TIFF files made at test time with libtiff's tools and ImageMagick, for the oracle
// tests of the TIFF reader and as seeds of its fuzzer. Base images (gray 1/2/4/8 bits, RGB 2/4/8
// bits, RGB with unassociated alpha, CMYK, CIELab, palettes of 2/4/8 bits, WhiteIsZero) are
// rewritten by tiffcp in every compression the reader decodes (none, LZW with and without the
// horizontal predictor, Deflate, PackBits), contiguous and separate planes, strips of an odd row
// count and 64 x 64 tiles (16 x 16 for the deep corpus), alternating byte orders; strips in every
// compression also with the reversed fill order, and one file per orientation 1 to 8. The images are 67 x 45 pixels, so
// strips and tiles end inside the image. Variants the tools cannot write (separate planes or the predictor at depths
// other than 8 bits) are left out.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace Nuvra::Test {

struct TiffCorpusFile
{
    QString name; // what the variant is, for failure messages
    QString path;
};

class TiffCorpus
{
public:
    static constexpr int Width = 67;
    static constexpr int Height = 45;

    // The tools the corpus needs; empty when all are installed.
    static QString missingTool()
    {
        for (const char* tool : { "tiffcp", "tiffset", "convert-im6.q16" })
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QString::fromLatin1(tool);
        return QString();
    }

    // Writes the corpus into `dir` (which must exist) and lists it. A tool failure on a base
    // image is a failure of the corpus: `error` names it and the list is empty.
    static std::vector<TiffCorpusFile> Generate(const QString& dir, QString* error)
    {
        std::vector<TiffCorpusFile> files;
        if (!generateFrom(QDir(dir), bases(), 64, files, error))
            return {};
        addOrientations(QDir(dir), files);
        return files;
    }

    // The same for samples of 9 to 16 bits (gray 12, 14 and 16 bits, RGB and RGBA 16 bits, RGBA
    // 16 bits in separate planes, CIELab and WhiteIsZero 16 bits), from 16-bit sources whose high and low bytes differ,
    // so that a byte-order fault shows.
    static std::vector<TiffCorpusFile> GenerateDeep(const QString& dir, QString* error)
    {
        std::vector<TiffCorpusFile> files;
        if (!generateFrom(QDir(dir), deepBases(), 16, files, error))
            return {};
        return files;
    }

private:
    struct Base
    {
        QString name;
        QStringList convert; // @rgb and @gray stand for the source images
        int photometric = -1; // set afterwards when not negative
    };

    static bool generateFrom(const QDir& folder, const std::vector<Base>& list, int tileSide,
        std::vector<TiffCorpusFile>& files, QString* error)
    {
        if (!writeSources(folder, error))
            return false;
        for (const Base& base : list) {
            const QString basePath = folder.filePath(base.name + QStringLiteral(".base.tif"));
            QStringList args = base.convert;
            args.replaceInStrings(QStringLiteral("@rgb16"), folder.filePath(QStringLiteral("rgb16.ppm")));
            args.replaceInStrings(QStringLiteral("@gray16"), folder.filePath(QStringLiteral("gray16.pgm")));
            args.replaceInStrings(QStringLiteral("@rgb"), folder.filePath(QStringLiteral("rgb.ppm")));
            args.replaceInStrings(QStringLiteral("@gray"), folder.filePath(QStringLiteral("gray.pgm")));
            args << QStringLiteral("-compress") << QStringLiteral("none") << basePath;
            if (!run(QStringLiteral("convert-im6.q16"), args, error))
                return false;
            if (base.photometric >= 0
                && !run(QStringLiteral("tiffset"),
                    { QStringLiteral("-s"), QStringLiteral("262"), QString::number(base.photometric), basePath },
                    error))
                return false;
            addVariants(folder, base.name, basePath, tileSide, files);
        }
        return true;
    }

    static std::vector<Base> deepBases()
    {
        const auto gray = [](int depth) {
            return QStringList { QStringLiteral("@gray16"), QStringLiteral("-depth"), QString::number(depth) };
        };
        const QStringList rgb16 { QStringLiteral("@rgb16"), QStringLiteral("-depth"), QStringLiteral("16") };
        return {
            { QStringLiteral("gray12"), gray(12) },
            { QStringLiteral("gray14"), gray(14) },
            { QStringLiteral("gray16"), gray(16) },
            { QStringLiteral("white16"), gray(16), 0 },
            { QStringLiteral("rgb16"), rgb16 },
            { QStringLiteral("rgba16"),
                { QStringLiteral("@rgb16"), QStringLiteral("@gray16"), QStringLiteral("-compose"),
                    QStringLiteral("CopyOpacity"), QStringLiteral("-composite"), QStringLiteral("-depth"),
                    QStringLiteral("16") } },
            { QStringLiteral("lab16"), QStringList(rgb16) << QStringLiteral("-colorspace") << QStringLiteral("Lab") },
            // tiffcp separates planes of 8-bit samples only: this base is written separate already.
            { QStringLiteral("rgba16planes"),
                { QStringLiteral("@rgb16"), QStringLiteral("@gray16"), QStringLiteral("-compose"),
                    QStringLiteral("CopyOpacity"), QStringLiteral("-composite"), QStringLiteral("-depth"),
                    QStringLiteral("16"), QStringLiteral("-interlace"), QStringLiteral("plane") } },
        };
    }

    static std::vector<Base> bases()
    {
        const auto gray = [](int depth) {
            return QStringList { QStringLiteral("@gray"), QStringLiteral("-depth"), QString::number(depth) };
        };
        const auto rgb = [](int depth) {
            return QStringList { QStringLiteral("@rgb"), QStringLiteral("-depth"), QString::number(depth) };
        };
        const auto palette = [](int colors, int depth) {
            return QStringList { QStringLiteral("@rgb"), QStringLiteral("-colors"), QString::number(colors),
                QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("-depth"), QString::number(depth) };
        };
        return {
            { QStringLiteral("gray1"), gray(1) },
            { QStringLiteral("gray2"), gray(2) },
            { QStringLiteral("gray4"), gray(4) },
            { QStringLiteral("gray8"), gray(8) },
            { QStringLiteral("white1"), gray(1), 0 },
            { QStringLiteral("white8"), gray(8), 0 },
            { QStringLiteral("rgb2"), rgb(2) },
            { QStringLiteral("rgb4"), rgb(4) },
            { QStringLiteral("rgb8"), rgb(8) },
            { QStringLiteral("rgba8"),
                { QStringLiteral("@rgb"), QStringLiteral("@gray"), QStringLiteral("-compose"),
                    QStringLiteral("CopyOpacity"), QStringLiteral("-composite"), QStringLiteral("-depth"),
                    QStringLiteral("8") } },
            { QStringLiteral("cmyk8"), rgb(8) << QStringLiteral("-colorspace") << QStringLiteral("CMYK") },
            { QStringLiteral("lab8"), rgb(8) << QStringLiteral("-colorspace") << QStringLiteral("Lab") },
            { QStringLiteral("palette2"), palette(4, 2) },
            { QStringLiteral("palette4"), palette(16, 4) },
            { QStringLiteral("palette8"), palette(200, 8) },
        };
    }

    // Gray and RGB ramps in both directions, so that every bit of every sample changes.
    static bool writeSources(const QDir& folder, QString* error)
    {
        QByteArray rgb = "P6\n" + QByteArray::number(Width) + " " + QByteArray::number(Height) + "\n255\n";
        QByteArray gray = "P5\n" + QByteArray::number(Width) + " " + QByteArray::number(Height) + "\n255\n";
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                rgb.append(char(x * 255 / (Width - 1)));
                rgb.append(char(y * 255 / (Height - 1)));
                rgb.append(char((x * 7 + y * 13) & 0xFF));
                gray.append(char((x * 3 + y * 5) & 0xFF));
            }
        QByteArray rgb16 = "P6\n" + QByteArray::number(Width) + " " + QByteArray::number(Height) + "\n65535\n";
        QByteArray gray16 = "P5\n" + QByteArray::number(Width) + " " + QByteArray::number(Height) + "\n65535\n";
        const auto word = [](QByteArray& bytes, unsigned v) {
            bytes.append(char((v >> 8) & 0xFF));
            bytes.append(char(v & 0xFF));
        };
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                word(rgb16, unsigned(x * 65535 / (Width - 1)));
                word(rgb16, unsigned(y * 1489 + x * 7) & 0xFFFF);
                word(rgb16, unsigned(x * 977 + y * 4099) & 0xFFFF);
                word(gray16, unsigned(x * 983 + y * 1531) & 0xFFFF);
            }
        for (const auto& [name, bytes] : { std::pair { QStringLiteral("rgb.ppm"), rgb },
                 std::pair { QStringLiteral("gray.pgm"), gray }, std::pair { QStringLiteral("rgb16.ppm"), rgb16 },
                 std::pair { QStringLiteral("gray16.pgm"), gray16 } }) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
                *error = QStringLiteral("cannot write ") + file.fileName();
                return false;
            }
        }
        return true;
    }

    static bool run(const QString& tool, const QStringList& args, QString* error = nullptr)
    {
        QProcess process;
        process.start(tool, args);
        const bool ok
            = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (!ok && error)
            *error = tool + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
                + QString::fromLocal8Bit(process.readAllStandardError());
        return ok;
    }

    static void addVariants(const QDir& folder, const QString& name, const QString& basePath, int tileSide,
        std::vector<TiffCorpusFile>& files)
    {
        const QStringList compressions { QStringLiteral("none"), QStringLiteral("lzw"), QStringLiteral("lzw:2"),
            QStringLiteral("zip"), QStringLiteral("packbits") };
        int index = 0;
        for (const QString& compression : compressions)
            for (bool separate : { false, true })
                for (bool tiles : { false, true }) {
                    const QString order = index++ % 2 ? QStringLiteral("-B") : QStringLiteral("-L");
                    QStringList layout { QStringLiteral("-p"),
                        separate ? QStringLiteral("separate") : QStringLiteral("contig") };
                    if (tiles)
                        layout << QStringLiteral("-t") << QStringLiteral("-w") << QString::number(tileSide)
                               << QStringLiteral("-l") << QString::number(tileSide);
                    else
                        layout << QStringLiteral("-r") << QStringLiteral("7");
                    const QString variant = name + QLatin1Char('-') + QString(compression).replace(':', '_')
                        + (separate ? QStringLiteral("-separate") : QStringLiteral("-contig"))
                        + (tiles ? QStringLiteral("-tiles") : QStringLiteral("-strips")) + order;
                    const QString path = folder.filePath(variant + QStringLiteral(".tif"));
                    QStringList args = QStringList { QStringLiteral("-c"), compression, order } + layout;
                    if (run(QStringLiteral("tiffcp"), args + QStringList { basePath, path }))
                        files.push_back({ variant, path });
                }
        // The reversed fill order, which libtiff applies to the stored (compressed) bytes.
        for (const QString& compression :
            { QStringLiteral("none"), QStringLiteral("lzw"), QStringLiteral("zip"), QStringLiteral("packbits") }) {
            const QString variant = name + QStringLiteral("-lsb2msb-") + compression;
            const QString path = folder.filePath(variant + QStringLiteral(".tif"));
            if (run(QStringLiteral("tiffcp"),
                    { QStringLiteral("-c"), compression, QStringLiteral("-f"), QStringLiteral("lsb2msb"),
                        QStringLiteral("-r"), QStringLiteral("5"), basePath, path }))
                files.push_back({ variant, path });
        }
    }

    static void addOrientations(const QDir& folder, std::vector<TiffCorpusFile>& files)
    {
        const QString source = folder.filePath(QStringLiteral("rgb8.base.tif"));
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const QString name = QStringLiteral("rgb8-orientation") + QString::number(orientation);
            const QString path = folder.filePath(name + QStringLiteral(".tif"));
            if (run(QStringLiteral("tiffcp"), { QStringLiteral("-c"), QStringLiteral("lzw"), source, path })
                && run(QStringLiteral("tiffset"),
                    { QStringLiteral("-s"), QStringLiteral("274"), QString::number(orientation), path }))
                files.push_back({ name, path });
        }
    }
};

} // namespace Nuvra::Test
