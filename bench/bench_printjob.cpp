// The print job of a 100-megapixel picture (8400 x 12000 pixels at 100 pixels per inch, scale 0.2)
// as a 3 x 3 poster on A4 sheets at 600 dpi, printed into a PDF file through Qt's PDF printer
// output, from the request to the closed file. Beside it ImageMagick cuts the same picture (read
// from a PPM file) into nine sheets and writes them out. Counters:
//  - job_ms, the wall time of our job; peak_rss_mb, the process's largest resident set during the
//    job above what it held before (the picture's pyramid and the preview are in memory before and
//    after); pyramid_mb, that pyramid's size, for comparison; tile_mb, one tile of the job (its
//    plane and its image); pdf_mb, the file written;
//  - magick_ms and magick_rss_mb, ImageMagick's run (start-up subtracted) and its largest resident
//    set; ratio = magick_ms / job_ms.
// Debian's ImageMagick policy refuses to write PDF (and PostScript), so the peer writes the nine
// sheets as one zip-compressed multi-page TIFF: the same cut, compression and write, without the
// PDF wrapper; its pictures are the sheets' full pixels, as in our PDF.
// OpenGL comes from Mesa's software renderer (the job needs the panel on an image window): run
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a build/release/bench/bench_printjob

#include "print/printfiltercommon.h"

#include "datastorage/qimage/qimagebridge.h"
#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "support/peerlibraries.h"
#include "support/peerprogram.h"
#include "support/qtplatform.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace Nuvra;

namespace {

constexpr int Width = 8400;
constexpr int Height = 12000;
constexpr double Ppi = 100;

QApplication* app()
{
    static QTemporaryDir home;
    static int argc = 1;
    static char name[] = "bench_printjob";
    static char* argv[] = { name, nullptr };
    static QApplication* instance = [] {
        const QByteArray path = home.path().toLocal8Bit();
        setenv("HOME", path.constData(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/config").constData(), 1);
        setenv("XDG_CACHE_HOME", (path + "/cache").constData(), 1);
        setenv("XDG_DATA_HOME", (path + "/data").constData(), 1);
        Nuvra::Bench::useXcbPlatform();
        return new QApplication(argc, argv);
    }();
    return instance;
}

// One printer that writes an A4 PDF at 600 dpi.
class PdfPrinter : public PrinterBackend
{
public:
    QString file;
    QStringList availablePrinters() const override { return { QStringLiteral("pdf") }; }
    QString defaultPrinter() const override { return QStringLiteral("pdf"); }
    std::unique_ptr<QPrinter> makePrinter(const QString&) const override
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setResolution(600);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
        return printer;
    }
    QString nameOf(const QPrinter&) const override { return QStringLiteral("pdf"); }
    QList<int> supportedResolutions(const QPrinter&) const override { return { 600 }; }
    void warn(const QString&, const QString&) const override { }
    void notify(const QString&, const QString&) const override { }
};

// A smooth picture with fine detail, so that neither side compresses it to nothing.
QImage picture()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Width; ++x)
            row[x] = qRgb((x * 255) / Width, (y * 255) / Height, ((x ^ y) & 63) + 96);
    }
    return image;
}

double statusMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

void resetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_PosterToPdf(benchmark::State& state)
{
    app();
    QTemporaryDir folder;
    auto printers = std::make_shared<PdfPrinter>();
    printers->file = folder.filePath("poster.pdf");
    const QImage image = picture();
    DataStorage::DataPyramid pyramid;
    DataStorage::QImage2DataStorage(pyramid, image, false, false);
    const QString ppm = folder.filePath("picture.ppm");
    image.save(ppm, "PPM");

    DataView::ImageWindow window;
    window.resize(800, 600);
    window.show();
    window.GetAssistantRW()->SetRulersDPI(Detail::DPoint(Ppi, Ppi));
    PrintFilterCommon filter(nullptr, printers);
    filter.MakePropertyUI(true, true);
    filter.OnConnect(pyramid, &window, nullptr);
    filter.OnTabChanged(tPrintParams::Poster);
    filter.SetMode(tPrintParams::Center);
    filter.OnSpinBoxScaleChanged(20);
    const tPrintParams& p = filter.Params();
    if (p.posterColumns != 3 || p.posterRows != 3) {
        state.SkipWithError("the poster is not 3 x 3");
        return;
    }

    // The preview's own levels and textures are made before the job's memory is measured.
    {
        QEventLoop settle;
        QTimer::singleShot(3000, &settle, &QEventLoop::quit);
        settle.exec();
    }
    double jobMs = 0;
    double peakMb = 0;
    double pdfMb = 0;
    const double pyramidMb = double(Width) * Height * 4 / 1048576.0;
    for (auto _ : state) {
        QFile::remove(printers->file);
        const double before = statusMb("VmRSS");
        resetPeakRss();
        QEventLoop loop;
        bool printed = false;
        QObject::connect(&filter, &PrintFilterCore::JobFinished, &loop, [&](bool ok) {
            printed = ok;
            loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        filter.OnPrintClicked();
        loop.exec();
        jobMs = double(clock.nsecsElapsed()) / 1e6;
        peakMb = statusMb("VmHWM") - before;
        pdfMb = QFileInfo(printers->file).size() / 1048576.0;
        if (!printed) {
            state.SkipWithError("the job did not print");
            return;
        }
    }

    // ImageMagick: the same picture cut into nine sheets (3 x 3 equal parts) and written.
    Bench::PeerProgram magick(QStringLiteral("convert"),
        { QStringLiteral("-size"), QStringLiteral("8x8"), QStringLiteral("xc:white"), folder.filePath("tiny.tif") });
    const Bench::PeerTimes peer = magick.run({ ppm, QStringLiteral("-crop"), QStringLiteral("3x3@"),
        QStringLiteral("+repage"), QStringLiteral("-compress"), QStringLiteral("zip"), folder.filePath("sheets.tif") });

    state.counters["job_ms"] = jobMs;
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["pyramid_mb"] = pyramidMb;
    state.counters["tile_mb"] = double(PrintFilterCore::TileSide) * PrintFilterCore::TileSide * 4 * 2 / 1048576.0;
    state.counters["magick_rss_mb"] = peer.peakRssMb;
    state.counters["pdf_mb"] = pdfMb;
    Bench::setNotes(state,
        { Bench::reportPeer(
            state, "ImageMagick", magick.available() && peer.ok, "magick_ms", peer.wallMs, "ratio", jobMs) });
    filter.OnDisconnect();
}

} // namespace

BENCHMARK(BM_PosterToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
