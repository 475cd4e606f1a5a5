/*
 * Shows either a hue-lightness spectrum or a grid of swatches and turns pointer positions into
 * colours. Setters and resizing only mark the prepared images stale by clearing m_backgroundRect;
 * the next paint rebuilds a normal and a gray image and uses one as the fill of paintColorFrame.
 * The mouse handlers subtract the margins and ask getColor, which repeats the geometry of the
 * images without reading them, so picked colours stay free of the monitor conversion. The two
 * calculations must therefore change together.
 */
#include "gui/color/colorpalette.h"

#include "datastorage/qimage/qimagebridge.h"
#include "gui/base/stylelink.h"
#include "gui/color/displaycolor.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>

namespace Nuvra::GUI {

using Nuvra::DataStorage::ColorExchange;

ColorPalette::ColorPalette(QWidget* parent)
    : QWidget(parent)
    , m_eyedropperCursor(DataStorage::LoadResourceCursor("EyeDrop_32x32.png", 2, 15))
    , m_border { QColor(131, 130, 129, 255), 1, 0, false, true }
{
    // Without tracking, moves would arrive only while a button is held and no hover colour could
    // be offered.
    setAttribute(Qt::WA_MouseTracking);
    // The cell size comes first, because setColorList lays out the grid with it.
    updateCellSize();
    setColorList(nullptr, QSize(0, 0));
}

void ColorPalette::updateCellSize()
{
    m_cellSize = StyleLink::scaled(UnscaledCellSize);
}

// Matches what paintColorFrame takes at each side: the default border of width 1 with a separating
// line gives 2.
int ColorPalette::horizontalMargin() const
{
    return m_border.width >= 1 ? m_border.width + (m_border.innerFrame ? 1 : 0) : 0;
}

int ColorPalette::verticalMargin() const
{
    if (m_border.width < 1)
        return 0;
    // A rounded bevel takes one more row at the top and bottom, as in paintRoundedFrame.
    return horizontalMargin() + (m_border.bevel && m_border.radius >= 1 ? 1 : 0);
}

QRect ColorPalette::innerArea() const
{
    const int a = horizontalMargin();
    const int b = verticalMargin();
    return QRect(QPoint(a, b), QPoint(width() - 1 - a, height() - 1 - b));
}

// Derives columns, rows and minimum height from the list, the cell size and the margins, so it has
// to run again when one of them changes. The spectrum has no cells and keeps 0 columns and rows.
void ColorPalette::layOutGrid()
{
    const int b = verticalMargin();
    if (!m_colorList) {
        m_columns = m_rows = 0;
        setMinimumHeight(m_cellSize);
        return;
    }
    if (m_fixedGrid.width() < 1 || m_fixedGrid.height() < 1) {
        const int pitch = m_cellSize + 1;
        // The last column may lose its separator, hence the + 1: with cells of 11 and margins of
        // 2, a width of 99 gives 96 / 12 = 8 columns. At least one column keeps the division below
        // valid.
        m_columns = std::max(1, (width() - 2 * horizontalMargin() + 1) / pitch);
        // Rounds up: 20 swatches in 8 columns give 27 / 8 = 3 rows.
        m_rows = int((m_colorList->size() + size_t(m_columns) - 1) / size_t(m_columns));
    } else {
        m_columns = m_fixedGrid.width();
        m_rows = m_fixedGrid.height();
    }
    setMinimumHeight(2 * b + std::max(m_rows, 1) * (m_cellSize + 1));
}

// Only the pointer is kept, so the list must outlive its use here. After its contents change, call
// this again: the rows and images are not refreshed otherwise.
void ColorPalette::setColorList(const std::vector<sColorDef>* list, QSize grid)
{
    m_colorList = list;
    m_fixedGrid = grid;
    layOutGrid();
    m_backgroundRect = QRect();
    update();
}

void ColorPalette::setLightMargin(float margin)
{
    m_lightMargin = margin;
    m_backgroundRect = QRect();
    update();
}

void ColorPalette::setStyleOption(const sBorderDef& border)
{
    m_border = border;
    if (m_border.color.alpha() == 0 || m_border.width < 0)
        m_border.width = 0;
    // The border changes the margins, and with them the number of columns that fit.
    layOutGrid();
    m_backgroundRect = QRect();
    update();
}

QColor ColorPalette::spectrumColour(int x, int y, int width, int height) const
{
    // A one-pixel strip has a single hue (red) or a single lightness (white).
    const double hue = width > 1 ? double(x) / (width - 1) : 0.0;
    double lightness = height > 1 ? 1.0 - double(y) / (height - 1) : 1.0;
    if (m_lightMargin > 0)
        lightness = (1.0 - 2.0 * m_lightMargin) * lightness + m_lightMargin;
    QColor colour;
    // Hue 0 and hue 1 are both red, so the strip begins and ends alike. The clamp matters for
    // large margins, since setHslF rejects values outside 0 to 1.
    colour.setHslF(float(hue), 1.0f, float(std::clamp(lightness, 0.0, 1.0)), 1.0f);
    return colour;
}

bool ColorPalette::getColor(int x, int y, ColorExchange& out) const
{
    // Tested before the divisions, which round towards zero and would put -1 into the first cell.
    if (x < 0 || y < 0)
        return false;
    if (m_colorList) {
        const int pitch = m_cellSize + 1;
        if (x >= m_columns * pitch || y >= m_rows * pitch)
            return false;
        // A separator belongs to the cell on its left or above it. With a pitch of 12 and 8
        // columns, (30, 13) is column 2 of row 1, cell 10.
        const size_t cell = size_t(x / pitch) + size_t(m_columns) * size_t(y / pitch);
        if (cell >= m_colorList->size())
            return false;
        out = (*m_colorList)[cell].value;
        return true;
    }
    const QRect inner = innerArea();
    if (x >= inner.width() || y >= inner.height())
        return false;
    out = ColorExchange(spectrumColour(x, y, inner.width(), inner.height()));
    return true;
}

void ColorPalette::makeBackgroundImage()
{
    const QRect inner = innerArea();
    const int n = std::max(0, inner.width());
    const int g = std::max(0, inner.height());
    m_background = QImage(n, g, QImage::Format_ARGB32);
    m_grayBackground = QImage(n, g, QImage::Format_ARGB32);
    // Recorded before the early return, so that an area without pixels is not rebuilt at every
    // paint.
    m_backgroundRect = rect();
    if (n == 0 || g == 0)
        return;
    m_background.fill(Qt::transparent);
    const DisplayColorConversion monitor(this);
    if (m_colorList) {
        // This painter ends with the block, before the gray copy reads the pixels. Cells past the
        // end of the list stay transparent.
        QPainter painter(&m_background);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 1));
        const int pitch = m_cellSize + 1;
        for (int i = 0; i < m_rows; ++i)
            for (int j = 0; j < m_columns; ++j) {
                const size_t cell = size_t(j) + size_t(m_columns) * size_t(i);
                if (cell >= m_colorList->size())
                    continue;
                const int x = j * pitch;
                const int y = i * pitch;
                painter.drawLine(x + m_cellSize, y, x + m_cellSize, y + m_cellSize);
                painter.drawLine(x, y + m_cellSize, x + m_cellSize, y + m_cellSize);
                painter.fillRect(QRect(x, y, m_cellSize, m_cellSize), QColor(monitor((*m_colorList)[cell].display)));
            }
    } else {
        for (int y = 0; y < g; ++y) {
            auto* row = reinterpret_cast<QRgb*>(m_background.scanLine(y));
            for (int x = 0; x < n; ++x)
                row[x] = spectrumColour(x, y, n, g).rgb();
            // Converts the finished row in place; getColor computes the same colours without this
            // step.
            monitor.convert(row, n);
        }
    }
    for (int y = 0; y < g; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(m_background.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(m_grayBackground.scanLine(y));
        for (int x = 0; x < n; ++x)
            to[x] = disabledGray(from[x]);
    }
}

bool ColorPalette::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        // The scaled cell size may differ under the new style; setColorList then redoes the layout
        // and drops the images.
        updateCellSize();
        setColorList(m_colorList, m_fixedGrid);
    }
    return QWidget::event(event);
}

void ColorPalette::paintEvent(QPaintEvent*)
{
    if (m_backgroundRect != rect())
        makeBackgroundImage();
    QPainter painter(this);
    QBrush fill(isEnabled() ? m_background : m_grayBackground);
    // The image is null when the inner area has no pixels.
    if (m_background.isNull())
        fill = QBrush(Qt::NoBrush);
    else
        fill.setTransform(QTransform::fromTranslate(horizontalMargin(), verticalMargin()));
    paintColorFrame(painter, width(), height(), m_border, fill, palette());
}

void ColorPalette::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (isEnabled())
        setCursor(m_eyedropperCursor);
}

void ColorPalette::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (isEnabled()) {
        unsetCursor();
        emit colorHoverLeave();
    }
}

void ColorPalette::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    if (!isEnabled() || event->button() != Qt::LeftButton || !innerArea().contains(p))
        return;
    ColorExchange picked;
    if (getColor(p.x() - horizontalMargin(), p.y() - verticalMargin(), picked)) {
        m_current = picked;
        emit colorSelected(m_current);
    }
}

void ColorPalette::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    // A grid offers no hover colours and ignores drags; there only a press picks.
    if (m_colorList || !isEnabled() || !innerArea().contains(p))
        return;
    ColorExchange hovered;
    if (!getColor(p.x() - horizontalMargin(), p.y() - verticalMargin(), hovered))
        return;
    emit colorHoverEnter(hovered);
    if (event->buttons().testFlag(Qt::LeftButton)) {
        m_current = hovered;
        emit colorSelected(m_current);
    }
}

// Reports the last pick without looking at the release position, so a drag may end outside the
// inner area.
void ColorPalette::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (isEnabled() && event->button() == Qt::LeftButton)
        emit colorFinished(m_current);
}

void ColorPalette::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The fitted column count depends on the width; a fixed grid keeps its counts.
    if (m_colorList && (m_fixedGrid.width() < 1 || m_fixedGrid.height() < 1))
        layOutGrid();
    m_backgroundRect = QRect();
}

} // namespace Nuvra::GUI
