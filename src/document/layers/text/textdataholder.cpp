/*
 * Holds the content of a text layer, a QTextDocument with its transform and resolution, and
 * renders it into the raster. Layout is measured against a small image owned by the holder, whose
 * resolution stands for the layer's dpi, so copying, changing the dpi or moving to another thread
 * all require a new layout. After a move that layout is deferred to the next render. Rendering
 * maps the requested region into the raster, draws the text tile by tile through a paint buffer
 * and clears what the text no longer covers.
 */
#include "document/layers/textlayer.h"

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/plane/planeops.h"
#include "document/layers/generatedraster.h"
#include "document/layers/text/textpaintstorage.h"

#include <QtCore/QThread>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

namespace {

constexpr double Eps = double(1e-6f);
// Caps the size of text without a fixed block, where one long line can grow without limit.
constexpr int MaxBoundsSide = 16000;

bool IsIdentity(const sDocXForm& x)
{
    return std::abs(double(x.angle)) <= Eps && std::abs(x.scaleX - 1) <= Eps && std::abs(x.scaleY - 1) <= Eps
        && std::abs(x.shearX) <= Eps && std::abs(x.shearY) <= Eps;
}

// Lays the document out again on the holder's device, keeping its undo setting.
void Relayout(QTextDocument* document, QImage& device)
{
    // Setting the default text option to its own value changes nothing in the text but makes Qt
    // lay out the whole document. Disabling undo empties Qt's undo stack, so only the setting
    // comes back afterwards, not the history.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->documentLayout()->setPaintDevice(&device);
    document->setDefaultTextOption(document->defaultTextOption());
    document->setUndoRedoEnabled(undo);
}

} // namespace

TextLayerData::TextLayerData()
    : layoutDevice(1, 1, QImage::Format_Mono)
    , document(new QTextDocument)
{
    // The layout keeps a pointer to this member, so each holder must point its document at its own
    // device.
    document->documentLayout()->setPaintDevice(&layoutDevice);
}

// The text is deep-copied by clone() while the images are shared until written. The reference
// count starts afresh instead of being copied. The clone is laid out here at once, in the copying
// thread, unless it is empty.
TextLayerData::TextLayerData(const TextLayerData& other)
    : RefCounted<MultiThreadedLocks>()
    , antialias(other.antialias)
    , blockSize(other.blockSize)
    , angle(other.angle)
    , scaleX(other.scaleX)
    , scaleY(other.scaleY)
    , shearX(other.shearX)
    , shearY(other.shearY)
    , dpi(other.dpi)
    , layoutDevice(other.layoutDevice)
    , document(other.document->clone())
    , raster(other.raster)
{
    // The device is implicitly shared: detach it so that the clone lays out on its own image.
    layoutDevice.detach();
    const bool undo = other.document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->documentLayout()->setPaintDevice(&layoutDevice);
    if (!document->isEmpty())
        document->setDefaultTextOption(document->defaultTextOption());
    document->setUndoRedoEnabled(undo);
}

TextLayerData::~TextLayerData()
{
    // Runs before the members are destroyed, so the layout's paint device is still alive while the
    // document goes.
    delete document;
}

void TextLayerData::HandOver(QThread* target)
{
    // Laid-out lines hold this thread's font engines, whose faces die with the thread: drop them
    // here, while they are alive, and lay out again where the document goes.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        block.clearLayout();
    // Picked up by the next UpdateRasterPlane, which lays out in the thread that renders.
    relayout = true;
    // The layout and the frames are children of the document: made here, they move with it.
    document->documentLayout();
    // Qt only lets an object be pushed away from the thread it lives in, hence the check. With a
    // null target the document stays, but its layout is still dropped.
    if (target && document->thread() == QThread::currentThread())
        document->moveToThread(target);
}

// The device must have the new resolution before the layout runs, because the layout reads its
// metrics from there.
void TextLayerData::SetDPI(const PointT<double>& value)
{
    if (value.x == dpi.x && value.y == dpi.y)
        return;
    dpi = value;
    // QImage stores whole dots per metre: 96 dpi is 96 * 100 / 2.54 = 3779.5, rounded to 3780.
    layoutDevice.setDotsPerMeterX(int(std::lround(value.x * 100.0 / 2.54)));
    layoutDevice.setDotsPerMeterY(int(std::lround(value.y * 100.0 / 2.54)));
    if (!document->isEmpty())
        Relayout(document, layoutDevice);
}

SizeT<int> TextLayerData::BoundsSize() const
{
    // Both sides must be positive for a fixed block; if either is zero, the laid-out size counts
    // instead.
    if (blockSize.width > 0 && blockSize.height > 0)
        return blockSize;
    const QSizeF s = document->size();
    // The cap is applied before the conversion to int, which then drops the fraction: 120.7 gives
    // 120 and 20000 gives 16000.
    const auto side = [](double v) { return int(std::min(v, double(MaxBoundsSide))); };
    return { side(s.width()), side(s.height()) };
}

// Without a fixed block the contents' size comes from the current layout, so the transform changes
// as the text grows.
sDocXForm TextLayerData::GetXForm(const PointT<int>& origin) const
{
    sDocXForm form;
    form.angle = angle;
    form.scaleX = scaleX;
    form.scaleY = scaleY;
    form.shearX = shearX;
    form.shearY = shearY;
    form.ContentsResize(origin, BoundsSize());
    return form;
}

void TextLayerData::UpdateRasterPlane(const tRegion<int>& region, const SizeT<int>& /*documentSize*/,
    QAbstractTextDocumentLayout::PaintContext& context, tRegion<int>* touched)
{
    // Has to happen before BoundsSize, which reads the size of the layout.
    if (relayout) {
        Relayout(document, layoutDevice);
        relayout = false;
    }
    const SizeT<int> S = BoundsSize();
    if (S.width < 1 || S.height < 1) {
        if (!raster.size().isEmpty()) {
            fill(raster, raster.rect(), nullptr, Detail::AlphaOnlyFormat());
            if (touched)
                *touched = raster.rect();
        }
        return;
    }

    const sDocXForm X = GetXForm(PointT<int>(0, 0));
    const bool identity = IsIdentity(X);
    const RectT<int> contentRect(0, 0, S.width, S.height);
    const RectT<int> B
        = identity ? contentRect : Detail::RoundedBox(X.ContentsToImage(RectT<double>(0, 0, S.width, S.height)));

    // Collects what must end up empty: first the old raster outside the new box, later also tiles
    // the text does not reach.
    tRegion<int> R;
    if (!raster.size().isEmpty())
        R = raster.rect();

    RectT<int> A = B;
    int h = 0;
    // The region is given in content coordinates and only its bounding box is used; an empty one
    // repaints everything.
    if (!region.isEmpty()) {
        A = region.BoundsBox();
        if (!identity)
            A = Detail::RoundedBox(X.ContentsToImage(RectT<double>(A.left, A.top, A.right, A.bottom)));
        if (!A.isEmpty())
            A &= B;
        // When painting starts below the top, the first line's height is reserved as extra rows
        // above the tile in the buffer. Text may be drawn into them, but they are never copied to
        // the raster.
        if (antialias && A.top > 0) {
            const QTextBlock first = document->firstBlock();
            const QTextLayout* layout = first.layout();
            if (layout && layout->lineCount() > 0)
                h = int(layout->lineAt(0).height());
        }
    }
    if (A.isEmpty())
        return;

    R.Exclude(B);

    // The raster: the block's image box on the tile grid; a shrinking point text keeps a plane
    // that still fits, so that typing does not reallocate it.
    Detail::FitGeneratedRaster(
        raster, SizeT<int>(B.width(), B.height()), !(blockSize.width > 0 && blockSize.height > 0), A, R);

    const CMM::cProcessing::ptr_t conversion = GetProcessingCMM(PixelFormat::qrgbaFormat(), SmartPtr<CMM::cProfile>(),
        raster.pixelFormat(FilterColor | FilterExtra), raster.profile(), DefaultRenderingIntent, DefaultRenderingIntent,
        DefaultXFormFlags);

    QImage* buffer = GetTextPaintStorage(SizeT<int>(A.width(), A.height() + h), false);
    // A first line as tall as the buffer leaves no row to paint in: keep one.
    h = std::clamp(h, 0, buffer->height() - 1);
    const unsigned L = unsigned(buffer->bytesPerLine());
    // The reserved rows reduce what a tile can hold: a buffer 1024 high with h = 20 leaves 1004
    // rows. The clamp above keeps this at 1 or more.
    const SizeT<int> T(std::min(buffer->width(), A.width()), std::min(buffer->height() - h, A.height()));
    // Text scales with the resolution of the device it is painted on, so the buffer must match the
    // device used for layout.
    buffer->setDotsPerMeterX(layoutDevice.dotsPerMeterX());
    buffer->setDotsPerMeterY(layoutDevice.dotsPerMeterY());

    const int rows = (A.height() + T.height - 1) / T.height;
    const int columns = (A.width() + T.width - 1) / T.width;
    const bool direct = rows <= 1 && columns <= 1 && identity;
    bool clipSwitch = false;
    // Laid-out text can overflow a fixed block, and the box of a rotated block also contains
    // pixels outside the block. The overflow would show there unless the painter clips it.
    if (!direct && blockSize.width > 0 && blockSize.height > 0) {
        const QSizeF laid = document->size();
        clipSwitch = int(laid.width()) > blockSize.width || int(laid.height()) > blockSize.height;
    }

    // Used for text that has no colour of its own.
    context.palette.setBrush(QPalette::All, QPalette::Text, QBrush(Qt::black));

    QPainter painter(buffer);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setRenderHint(QPainter::TextAntialiasing, antialias);
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const PixelFormat& paintFormat = PixelFormat::qrgbaFormat();

    tRegion<int> D;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            RectT<int> t(PointT<int>(A.left + c * T.width, A.top + r * T.height), T);
            t &= A;
            if (t.isEmpty())
                continue;
            if (!direct) {
                RectT<double> C(t.left, t.top, t.right, t.bottom);
                if (!identity) {
                    // The tile is mapped back into content coordinates, and the box of its four
                    // corners tells which part of the text it can show.
                    const PointT<double> p[4] = { X.inverse.map(t.left, t.top), X.inverse.map(t.right, t.top),
                        X.inverse.map(t.left, t.bottom), X.inverse.map(t.right, t.bottom) };
                    C = { p[0].x, p[0].y, p[0].x, p[0].y };
                    for (const auto& q : p) {
                        C.left = std::min(C.left, q.x), C.top = std::min(C.top, q.y);
                        C.right = std::max(C.right, q.x), C.bottom = std::max(C.bottom, q.y);
                    }
                }
                if (!C.isEmpty())
                    C &= RectT<double>(0, 0, S.width, S.height);
                // The corners of a rotated block's box contain no text; such tiles are cleared
                // instead of painted.
                if (C.isEmpty()) {
                    R.Include(t);
                    continue;
                }
                const double cl = std::floor(C.left), ct = std::floor(C.top);
                // Rounded outwards to whole units, so that partly covered pixels at the tile's
                // edge are still drawn.
                context.clip = QRectF(cl, ct, std::ceil(C.right) - cl, std::ceil(C.bottom) - ct);
                // The tile's first row lands at buffer row h: with t.top = 100 and h = 20, image
                // row 100 goes to row 20.
                painter.setTransform(Detail::ToQTransform(X.forward) * QTransform::fromTranslate(-t.left, h - t.top));
                if (clipSwitch)
                    painter.setClipRect(context.clip, Qt::ReplaceClip);
            } else if (t.left != 0 || t.top != 0 || h != 0) {
                painter.setTransform(QTransform::fromTranslate(-t.left, h - t.top));
            }
            // Only the rows that will be copied are cleared, so the reserved ones may keep old
            // pixels.
            PrivateText::clear4(buffer->bits(), 0, h, t.width(), t.height(), L);
            layout->draw(&painter, context);
            // Skips the reserved rows: h = 20 with a stride of 4096 starts 81920 bytes in.
            const unsigned char* start = buffer->constBits() + std::size_t(h) * L;
            if (conversion)
                setData(raster, t, start, L, conversion.get());
            else
                setData(raster, t, start, L, paintFormat);
            D.Include(t);
        }
    }
    painter.end();

    if (touched) {
        *touched = D;
        for (const RectT<int>& r : R)
            touched->Include(r);
    }
    // Painted tiles must not be erased by the fill that follows.
    for (const RectT<int>& r : D)
        R.Exclude(r);
    if (!R.isEmpty() && !raster.size().isEmpty())
        fill(raster, R, nullptr, Detail::AlphaOnlyFormat());
}

} // namespace Nuvra::Document
