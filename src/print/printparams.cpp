/*
 * Calculates the geometry of a print in inches from the parameters passed in, keeping no state of
 * its own. Printer dots are turned into inches first, page sizes come from them, and the poster's
 * step and total size from those; scale and offset then rest on these sizes. A resolution of zero
 * or less yields empty sizes instead of a division, so callers have to expect empty results. Cut
 * marks, the page number's image and the part of the picture on each poster sheet are worked out
 * here too.
 */
#include "print/printparams.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace Nuvra {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

// Copies across and down: one for posters.
SizeT<int> gridCounts(const tPrintParams& p)
{
    if (p.layout == tPrintParams::Page)
        return SizeT<int>(p.copiesHor, p.copiesVert);
    return SizeT<int>(1, 1);
}

// The width on one side; callers double it for an image framed all round.
double frameAllowance(const tPrintParams& p)
{
    return p.frame ? p.frameWidth : 0.0;
}

SizeT<double> paperSizeOf(const tPrintParams& p)
{
    const RectT<double> r = DotsToInches(p.paper, p.resolution);
    return SizeT<double>(r.width(), r.height());
}

} // namespace

RectT<double> DotsToInches(const RectT<int>& dots, int resolution)
{
    if (resolution <= 0)
        return RectT<double>();
    const double r = resolution;
    return RectT<double>(dots.left / r, dots.top / r, dots.right / r, dots.bottom / r);
}

// A page without extent in either direction becomes empty in both, so callers need one test. The
// negated comparison catches NaN too.
SizeT<double> GetPageSize(const tPrintParams& p)
{
    const RectT<double> r = DotsToInches(p.page, p.resolution);
    if (!(r.width() > 0) || !(r.height() > 0))
        return SizeT<double>();
    return SizeT<double>(r.width(), r.height());
}

// Gives the distance from one sheet to the next. With 0.5 inch of glue and an unprintable right
// margin of 0.2, an 8-inch page loses 0.3 and the step is 7.7. A strip that would use up the page
// in either direction is ignored, so a page with room does not yield a step of zero.
SizeT<double> GetPosterPageSize(const tPrintParams& p, bool withGlue)
{
    const SizeT<double> page = GetPageSize(p);
    if (page.isEmpty())
        return SizeT<double>();
    if (!withGlue || !p.glue)
        return page;
    // Only the part of the glue strip that the paper's unprintable margin does not already cover.
    const double r = p.resolution;
    const double gx = std::max(0.0, p.glueWidth - (p.paper.right - p.page.right) / r);
    const double gy = std::max(0.0, p.glueWidth - (p.paper.bottom - p.page.bottom) / r);
    if (page.width - gx > 0 && page.height - gy > 0)
        return SizeT<double>(page.width - gx, page.height - gy);
    return page;
}

// With paperArea a poster is measured as whole papers side by side, otherwise as the printable
// picture. Three columns of 8-inch pages with a 7.7-inch step give 8 + 2 * 7.7 = 23.4 inches;
// without glue they give 24.
SizeT<double> CalculatePosterSize(const tPrintParams& p, bool paperArea)
{
    const SizeT<double> page = GetPageSize(p);
    if (paperArea && p.layout == tPrintParams::Poster) {
        const SizeT<double> paper = paperSizeOf(p);
        return SizeT<double>(p.posterColumns * paper.width, p.posterRows * paper.height);
    }
    if (p.glue) {
        const SizeT<double> step = GetPosterPageSize(p, true);
        return SizeT<double>(
            page.width + (p.posterColumns - 1) * step.width, page.height + (p.posterRows - 1) * step.height);
    }
    return SizeT<double>(page.width * p.posterColumns, page.height * p.posterRows);
}

PointT<double> CalculateOffset(const tPrintParams& p, const RectT<double>& area, const SizeT<double>& block)
{
    const double l = area.left, t = area.top;
    double r = area.right, b = area.bottom;
    // A poster is placed on all its sheets together, so the far edges passed in are replaced and
    // just the top left corner of area counts.
    if (p.layout == tPrintParams::Poster) {
        const SizeT<double> poster = CalculatePosterSize(p, false);
        r = l + poster.width;
        b = t + poster.height;
    }
    const double centreX = (r - l) * 0.5 + l - block.width * 0.5;
    const double centreY = (b - t) * 0.5 + t - block.height * 0.5;
    switch (p.placement) {
    case tPrintParams::CustomOffset:
        return p.offset;
    case tPrintParams::FitToPage:
    case tPrintParams::Center:
        return PointT<double>(centreX, centreY);
    default:
        break;
    }
    const int code = int(p.placement);
    if (code < tPrintParams::TopLeft || code > tPrintParams::BottomRight)
        return PointT<double>(0, 0);
    // Relies on nine consecutive placement values in reading order. The value TopLeft + 5 gives
    // column 2 and row 1: against the right edge, centred vertically.
    const int column = (code - tPrintParams::TopLeft) % 3;
    const int row = (code - tPrintParams::TopLeft) / 3;
    const double x = column == 0 ? l : column == 1 ? centreX : r - block.width;
    const double y = row == 0 ? t : row == 1 ? centreY : b - block.height;
    return PointT<double>(x, y);
}

SizeT<double> GetTotalPrintGridSize(const tPrintParams& p, const SizeT<double>& imageSize)
{
    const SizeT<int> n = gridCounts(p);
    const double f = 2 * frameAllowance(p);
    return SizeT<double>(n.width * (imageSize.width + f) + (n.width - 1) * p.spacing,
        n.height * (imageSize.height + f) + (n.height - 1) * p.spacing);
}

// In fit mode it solves the sum of GetTotalPrintGridSize for the scale, as frames and spacing do
// not scale. With 8 inches for 3 copies of a 4-inch image, 0.5 spacing and a 0.1 frame, (8 - 1 -
// 0.6) / 12 gives about 0.533. The smaller direction decides.
double GetActualScale(const tPrintParams& p)
{
    double result = 0;
    if (p.placement != tPrintParams::FitToPage) {
        result = double(float(p.scale));
    } else {
        const SizeT<int> n = gridCounts(p);
        const double f = frameAllowance(p);
        const SizeT<double> area = p.layout == tPrintParams::Poster ? CalculatePosterSize(p, false) : GetPageSize(p);
        const double sx = (area.width - (n.width - 1) * p.spacing - 2 * n.width * f) / (n.width * p.imageSize.width);
        const double sy
            = (area.height - (n.height - 1) * p.spacing - 2 * n.height * f) / (n.height * p.imageSize.height);
        result = double(float(std::min(sx, sy)));
        // Frames and spacing alone can exceed the area, which makes the result negative; nothing
        // is printed at scale 0.
        if (result < 0)
            result = 0;
    }
    // An image of no size, or a scale beyond single precision, has no scale to print at.
    return std::isfinite(result) ? result : 0.0;
}

// Returns point pairs, two marks for each corner and so at most 16 points. A corner is marked if
// both its sides have at least gap of room. With rect.top at 1, bounds.top at 0 and a gap of 0.1,
// the upright mark runs from 0.9 to 0 and leaves the picture's edge clear.
void GetCutLines(std::vector<PointT<double>>& lines, const RectT<double>& rect, const RectT<double>& bounds,
    const PointT<double>& gap)
{
    std::vector<PointT<double>>().swap(lines);
    const bool left = rect.left - bounds.left >= gap.x;
    const bool right = bounds.right - rect.right >= gap.x;
    const bool top = rect.top - bounds.top >= gap.y;
    const bool bottom = bounds.bottom - rect.bottom >= gap.y;
    const auto mark = [&lines](double x1, double y1, double x2, double y2) {
        lines.emplace_back(x1, y1);
        lines.emplace_back(x2, y2);
    };
    if (top && left) {
        mark(rect.left, rect.top - gap.y, rect.left, bounds.top);
        mark(rect.left - gap.x, rect.top, bounds.left, rect.top);
    }
    if (top && right) {
        mark(rect.right, rect.top - gap.y, rect.right, bounds.top);
        mark(rect.right + gap.x, rect.top, bounds.right, rect.top);
    }
    if (bottom && left) {
        mark(rect.left, rect.bottom + gap.y, rect.left, bounds.bottom);
        mark(rect.left - gap.x, rect.bottom, bounds.left, rect.bottom);
    }
    if (bottom && right) {
        mark(rect.right, rect.bottom + gap.y, rect.right, bounds.bottom);
        mark(rect.right + gap.x, rect.bottom, bounds.right, rect.bottom);
    }
}

// Each return of false leaves image as it was. Empty bounds switch off the test for a label that
// lies outside them.
bool ConstructPageNumberImage(
    QImage& image, int pixelSize, const QString& text, const RectT<double>& bounds, const PointT<double>& position)
{
    constexpr int SmallestSize = 2;
    if (pixelSize < 1)
        return false;
    QFont font;
    font.setPixelSize(pixelSize);
    QSize measured = QFontMetrics(font).size(Qt::TextSingleLine, text);
    if (!bounds.isEmpty()) {
        const RectT<double> box(position, SizeT<double>(measured.width(), measured.height()));
        if ((box & bounds).isEmpty())
            return false;
    }
    // A font's line is usually taller than its pixel size, so the size is lowered until the label
    // is at most pixelSize high. It stops at SmallestSize even if the label is still too tall.
    for (int size = pixelSize - 1; measured.height() > pixelSize && size >= SmallestSize; --size) {
        font.setPixelSize(size);
        measured = QFontMetrics(font).size(Qt::TextSingleLine, text);
    }
    if (measured.width() <= 0 || measured.height() <= 0)
        return false;
    QImage label(measured, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be filled before drawing.
    label.fill(Qt::white);
    {
        QPainter painter(&label);
        painter.setRenderHints(QPainter::TextAntialiasing | QPainter::Antialiasing);
        painter.setPen(Qt::darkGray);
        painter.setBrush(Qt::NoBrush);
        painter.setFont(font);
        // drawText takes the baseline, so the ascent puts the top of the text at the image's top
        // edge.
        painter.drawText(0, QFontMetrics(font).ascent(), text);
    }
    image = label;
    return true;
}

// Cuts out what one sheet shows, with column and row counted from zero. With sameOrigin each sheet
// keeps the page's own position; otherwise it is moved by whole papers, side by side.
sPosterData GetPosterData(const tPrintParams& p, int column, int row, const SizeT<double>& lastSize,
    const SizeT<double>& stepSize, const SizeT<double>& imageSize, const PointT<double>& offset, bool sameOrigin)
{
    sPosterData d;
    if (p.resolution <= 0)
        return d;
    const double f = frameAllowance(p);
    // The last column and row have no neighbour to be glued to and get lastSize; the others end at
    // the step.
    const double tw = column == p.posterColumns - 1 ? lastSize.width : stepSize.width;
    const double th = row == p.posterRows - 1 ? lastSize.height : stepSize.height;
    PointT<double> shift(0, 0);
    if (!sameOrigin) {
        const SizeT<double> paper = paperSizeOf(p);
        shift = PointT<double>(column * paper.width, row * paper.height);
    }
    const RectT<double> page = DotsToInches(p.page, p.resolution);
    d.sheet.left = page.left + shift.x;
    d.sheet.top = page.top + shift.y;
    d.sheet.right = d.sheet.left + tw;
    d.sheet.bottom = d.sheet.top + th;
    // Sheet c shows the poster c step widths further right.
    const PointT<double> corner(
        offset.x + shift.x - column * stepSize.width, offset.y + shift.y - row * stepSize.height);
    d.image = RectT<double>(PointT<double>(corner.x + f, corner.y + f), imageSize);
    d.framed = RectT<double>(corner, SizeT<double>(imageSize.width + 2 * f, imageSize.height + 2 * f));
    // Clipped after both rectangles were built at full size, so a sheet at the edge of the picture
    // holds just its own share.
    d.image &= d.sheet;
    d.framed &= d.sheet;
    d.marks = DotsToInches(p.defaultPage, p.resolution).translated(shift);
    // Equal edges would make a rectangle of no width, so they are moved apart by a hair before the
    // intersection below.
    if (d.marks.left == d.marks.right)
        d.marks.right += 0.00001;
    if (d.marks.top == d.marks.bottom)
        d.marks.bottom += 0.00001;
    // Keeps the marks within half an inch of the framed part on this sheet.
    d.marks &= d.framed.adjusted(-0.5, -0.5, 0.5, 0.5);
    return d;
}

} // namespace Nuvra
