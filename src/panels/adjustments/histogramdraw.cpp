/*
 * Renders one histogram statistic into an image: the bins are resampled to the pixel width and
 * drawn as vertical lines, scaled to the resampled peak.
 */
#include "panels/adjustments/histogramdraw.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <algorithm>

namespace Nuvra::Document {

using namespace DataStorage;

QImage HistogramDraw(const HistogramData::Statistic& statistic, QSize size, QColor color)
{
    if (size.width() < 0 || size.height() < 0) {
        // 256 bins give an image of 256 by 129.
        const int n = int(statistic.bins().size());
        size = QSize(n, n / 2 + 1);
    }
    QImage image(size, QImage::Format_ARGB32);
    if (size.width() <= 0 || size.height() <= 0 || statistic.bins().empty())
        return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    // Flips the y axis, so that bars grow upwards from the bottom edge.
    painter.translate(0, size.height());
    painter.scale(1, -1);
    painter.setPen(QPen(color));
    HistogramData::Statistic resampled;
    statistic.GetResampled(resampled, size.width());
    const HistogramData::Count m = resampled.MaxShow();
    if (m > 0) {
        const std::vector<HistogramData::Count>& bins = resampled.bins();
        const HistogramData::Count height = size.height();
        // With m = 1000 and height = 100 a count of 1 gives (100 + 999) / 1000 = 1; counts above m
        // are cut to the full 100.
        for (int x = 0; x < size.width() && x < int(bins.size()); ++x) {
            // Rounded up, so that a non-empty column shows at least one pixel.
            const HistogramData::Count h = (std::min(bins[size_t(x)], m) * height + m - 1) / m;
            painter.drawLine(x, 0, x, int(h));
        }
    }
    return image;
}

} // namespace Nuvra::Document
