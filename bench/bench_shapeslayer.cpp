// The generated layers' rendering.
//
// Shapes: a 4000 x 4000 content box holding one closed path of lines and cubic curves (a
// sixteen-pointed star with curved flanks), filled with a solid colour and stroked 8 pixels wide
// with round joins, rendered whole into the layer's 8-bit RGBA raster (64-pixel tiles, straight
// colour, converted from the paint buffer). Peer: cairo filling and stroking the same path into a
// 4000 x 4000 ARGB32 image surface (premultiplied, interleaved: it skips our tile conversion),
// antialias default, even-odd fill, the same pen. Both sides write into memory they wrote before.
//
// Text: one page of box text (A4 at 150 dpi, 1240 x 1754, about 60 lines of 11-point DejaVu Sans)
// rendered whole into the text layer's raster. Peer: QTextDocument::drawContents of the same
// document into a 1240 x 1754 ARGB32 QImage, the layout's own drawing without our tiles.
//
// Counters: ms (wall per call, best) and the peers' cairo_ms / qt_ms with their ratios
// cairo_over_ours and qt_over_ours (above 1 ours is faster).

#include "document/layers/shapeslayer.h"
#include "document/layers/textlayer.h"

#include "support/peerlibraries.h"
#include "support/qtplatform.h"

#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>

#ifdef NUVRA_BENCH_CAIRO
#include <cairo.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::DataStorage;

namespace {

constexpr int Side = 4000;
constexpr int PenWidth = 8;

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Times ours and the peer once an iteration each (the peer outside the benchmark's own clock) and
// reports the best of both with their ratio.
template <class Ours, class Peer>
void timeBeside(benchmark::State& state, const Ours& ours, const Peer& peer, bool present, const char* name,
    const char* peerMs, const char* ratio)
{
    double best = 1e300, bestPeer = 1e300;
    for (auto _ : state) {
        const double t0 = nowMs();
        ours();
        const double t1 = nowMs();
        state.PauseTiming();
        peer();
        const double t2 = nowMs();
        state.ResumeTiming();
        best = std::min(best, t1 - t0);
        bestPeer = std::min(bestPeer, t2 - t1);
    }
    state.counters["ms"] = best;
    Nuvra::Bench::setNotes(state, { Nuvra::Bench::reportPeer(state, name, present, peerMs, bestPeer, ratio, best) });
}

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = { name, nullptr };
    Nuvra::Bench::useOffscreenPlatform();
    static QGuiApplication* a = new QGuiApplication(argc, argv);
    return *a;
}

// Points of the star: outer and inner corners alternate; each flank bows out through two controls.
struct Segment
{
    PointT<double> c1, c2, end;
};

std::vector<Segment> star(PointT<double>& start)
{
    const double cx = Side / 2.0, cy = Side / 2.0, outer = Side / 2.0 - 2 * PenWidth, inner = Side / 5.0;
    const auto corner = [&](int i) {
        const double a = i * std::numbers::pi / 16;
        const double r = i % 2 ? inner : outer;
        return PointT<double>(cx + r * std::cos(a), cy + r * std::sin(a));
    };
    start = corner(0);
    std::vector<Segment> out;
    for (int i = 1; i <= 32; ++i) {
        const PointT<double> a = corner(i - 1), b = corner(i % 32);
        const PointT<double> m((a.x + b.x) / 2, (a.y + b.y) / 2);
        const PointT<double> bow((m.x - cx) * 0.15, (m.y - cy) * 0.15);
        out.push_back({ PointT<double>(a.x + (b.x - a.x) / 3 + bow.x, a.y + (b.y - a.y) / 3 + bow.y),
            PointT<double>(a.x + 2 * (b.x - a.x) / 3 + bow.x, a.y + 2 * (b.y - a.y) / 3 + bow.y), b });
    }
    return out;
}

void BM_ShapesLayerFillStroke(benchmark::State& state)
{
    app();
    PointT<double> start;
    const std::vector<Segment> segments = star(start);
    ShapePtr path(new Shape_Elements);
    path.exclusiveData()->moveTo(start.x, start.y);
    for (const Segment& s : segments)
        path.exclusiveData()->cubicTo(s.c1, s.c2, s.end);
    ShapesLayer::DataHolderPtr holder(new ShapesLayer::sDataHolder);
    ShapesLayer::sDataHolder* h = holder.exclusiveData();
    h->shapes.exclusiveData()->shapes = { path };
    h->params.fillColor = ColorExchange(QColor(40, 120, 220));
    h->params.penEnabled = 1;
    h->params.penWidth = PenWidth;
    h->params.joinStyle = Qt::RoundJoin;
    h->params.penColor = ColorExchange(QColor(20, 20, 20));
    h->raster = PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeU8, SizeT<int>(0, 0));
    LayerBufferMgr mgr;
    h->UpdateRasterPlane(tRegion<int>(), SizeT<int>(Side, Side), PointT<int>(), mgr, nullptr);

#ifdef NUVRA_BENCH_CAIRO
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Side, Side);
    cairo_t* cr = cairo_create(surface);
    const auto peer = [&] {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, start.x, start.y);
        for (const Segment& s : segments)
            cairo_curve_to(cr, s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.end.x, s.end.y);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source_rgb(cr, 40 / 255.0, 120 / 255.0, 220 / 255.0);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, PenWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgb(cr, 20 / 255.0, 20 / 255.0, 20 / 255.0);
        cairo_stroke(cr);
        cairo_surface_flush(surface);
    };
    peer();
#else
    const auto peer = [] {};
#endif

    timeBeside(
        state, [&] { h->UpdateRasterPlane(tRegion<int>(), SizeT<int>(Side, Side), PointT<int>(), mgr, nullptr); }, peer,
#ifdef NUVRA_BENCH_CAIRO
        true,
#else
        false,
#endif
        "cairo", "cairo_ms", "cairo_over_ours");
#ifdef NUVRA_BENCH_CAIRO
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
#endif
}
BENCHMARK(BM_ShapesLayerFillStroke)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_TextLayerPage(benchmark::State& state)
{
    app();
    constexpr int W = 1240, H = 1754;
    SmartPtr<TextLayer::sDataHolder> h(new TextLayer::sDataHolder);
    h->document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    QString text;
    for (int p = 0; p < 12; ++p)
        text += QStringLiteral("<p>Paragraph %1: the quick brown fox jumps over the lazy dog, and the page fills "
                               "with lines of ordinary running text set in one size, wrapped to the box width "
                               "so that every line is laid out, shaped and drawn.</p>")
                    .arg(p);
    h->document->setHtml(text);
    h->SetDPI(PointT<double>(150, 150));
    h->blockSize = SizeT<int>(W, H);
    h->document->setTextWidth(W);
    QAbstractTextDocumentLayout::PaintContext context;
    h->UpdateRasterPlane(tRegion<int>(), SizeT<int>(W, H), context, nullptr);

    QImage image(W, H, QImage::Format_ARGB32);
    image.setDotsPerMeterX(h->layoutDevice.dotsPerMeterX());
    image.setDotsPerMeterY(h->layoutDevice.dotsPerMeterY());
    const auto peer = [&] {
        image.fill(0);
        QPainter p(&image);
        h->document->drawContents(&p);
    };
    timeBeside(
        state,
        [&] {
            QAbstractTextDocumentLayout::PaintContext c;
            h->UpdateRasterPlane(tRegion<int>(), SizeT<int>(W, H), c, nullptr);
        },
        peer, true, "qt", "qt_ms", "qt_over_ours");
}
BENCHMARK(BM_TextLayerPage)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
