#pragma once

// What the user chose for a print, and the pure layout arithmetic that turns it into geometry on
// the sheet: where the copies or the poster go, their scale, the poster's sheets, crop marks and
// sheet labels. The screen preview and the printer output both call these functions, so they
// cannot disagree. Lengths are inches unless a name says dots (device pixels at `resolution`).
// The functions keep no state and may run on any thread.

#include "base/geometry.h"

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <cstdint>
#include <vector>

namespace Nuvra {

struct tPrintParams
{
    enum printMode : std::int32_t { Page = 0, Poster = 1 };
    // The fixed positions are 2 + 3 x row + column over a 3 x 3 grid.
    enum moveMode : std::int32_t {
        CustomOffset = 0,
        FitToPage = 1,
        TopLeft = 2,
        TopCenter = 3,
        TopRight = 4,
        MiddleLeft = 5,
        Center = 6,
        MiddleRight = 7,
        BottomLeft = 8,
        BottomCenter = 9,
        BottomRight = 10,
    };

    printMode layout = Page;
    moveMode placement = Center;
    Detail::RectT<int> page { 0, 0, 2100, 2700 };
    Detail::RectT<int> paper { 0, 0, 2100, 2700 };
    Detail::RectT<int> defaultPage { 0, 0, 2100, 2700 };
    std::int32_t resolution = 100;
    std::int32_t paperSize = 0;
    std::int32_t orientation = 0;
    double scale = 1.0;
    Detail::PointT<double> offset;
    bool frame = false;
    QColor frameColor { Qt::black };
    double frameWidth = 5.0 / 25.4;
    QColor background { Qt::white };
    std::int32_t copies = 1;
    std::int32_t copiesHor = 1;
    std::int32_t copiesVert = 1;
    double spacing = 0.0;
    Detail::SizeT<double> imageSize;
    bool glue = false;
    double glueWidth = 20.0 / 25.4;
    std::int32_t posterPages = 1;
    std::int32_t posterColumns = 1;
    std::int32_t posterRows = 1;
    bool cutLines = false;
    bool pageNumbers = false;
};

// The rectangles of one poster sheet, inches.
struct sPosterData
{
    Detail::RectT<double> sheet; // the part of the page area the sheet prints
    Detail::RectT<double> image; // the image without its frame, clipped to the sheet
    Detail::RectT<double> framed; // the image with its frame, clipped to the sheet
    Detail::RectT<double> marks; // where crop marks and the label may lie
};

// A dot rectangle in inches; empty (all zero) while the resolution is not positive.
Detail::RectT<double> DotsToInches(const Detail::RectT<int>& dots, int resolution);
// The page rectangle's size in inches, (0, 0) when it has no area or the resolution is not positive.
Detail::SizeT<double> GetPageSize(const tPrintParams& p);

Detail::PointT<double> CalculateOffset(
    const tPrintParams& p, const Detail::RectT<double>& area, const Detail::SizeT<double>& block);
Detail::SizeT<double> CalculatePosterSize(const tPrintParams& p, bool paperArea);
Detail::SizeT<double> GetPosterPageSize(const tPrintParams& p, bool withGlue);
// The scale in effect, at single precision; 0 where it has no finite value.
double GetActualScale(const tPrintParams& p);
Detail::SizeT<double> GetTotalPrintGridSize(const tPrintParams& p, const Detail::SizeT<double>& imageSize);
// Replaces `lines` by the crop marks around `rect` within `bounds`, two points per mark, in any unit.
void GetCutLines(std::vector<Detail::PointT<double>>& lines, const Detail::RectT<double>& rect,
    const Detail::RectT<double>& bounds, const Detail::PointT<double>& gap);
// Renders a sheet label of about `pixelSize` pixels; false (the image untouched) when none was made.
bool ConstructPageNumberImage(QImage& image, int pixelSize, const QString& text, const Detail::RectT<double>& bounds,
    const Detail::PointT<double>& position);
sPosterData GetPosterData(const tPrintParams& p, int column, int row, const Detail::SizeT<double>& lastSize,
    const Detail::SizeT<double>& stepSize, const Detail::SizeT<double>& imageSize, const Detail::PointT<double>& offset,
    bool sameOrigin);

} // namespace Nuvra
