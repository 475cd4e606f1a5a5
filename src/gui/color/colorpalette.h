#pragma once

// A surface to pick colours from: a hue-lightness spectrum (hue across, lightness down, full
// saturation), or a grid of swatches when it is given a colour list. A left press or a drag picks,
// the pointer's colour is offered while it moves, and the release finishes the choice.

#include "datastorage/color/colorexchange.h"
#include "gui/color/colorframe.h"

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <vector>

namespace Nuvra::GUI {

// One swatch of a colour list.
struct sColorDef
{
    std::uint64_t tag = 0; // the owner's; the palette never reads it
    Nuvra::DataStorage::ColorExchange value; // what a pick reports
    std::uint32_t display = 0xff000000u; // 0xAARRGGBB painted (converted to the monitor)
};

class ColorPalette : public QWidget
{
    Q_OBJECT

public:
    static constexpr int UnscaledCellSize = 11;

    explicit ColorPalette(QWidget* parent = nullptr);

    // The swatches (not owned; null selects the spectrum) and the grid (columns, rows); a width or
    // height below 1 asks for as many columns as fit and the rows they need.
    void setColorList(const std::vector<sColorDef>* list, QSize grid);
    // Stretches the spectrum's lightness to margin (bottom) .. 1 - margin (top) when above 0.
    void setLightMargin(float margin);
    void setStyleOption(const sBorderDef& border);

    // The colour at (x, y) of the inner area: the swatch, or the spectrum's working colour (not
    // the monitor's); false where there is none.
    bool getColor(int x, int y, Nuvra::DataStorage::ColorExchange& out) const;
    // Rebuilds the shown images for the current size.
    void makeBackgroundImage();

    int cellSize() const noexcept { return m_cellSize; }
    int columns() const noexcept { return m_columns; }
    int rows() const noexcept { return m_rows; }
    // The inner area's offsets from the left and right edges, and from the top and bottom ones.
    int horizontalMargin() const;
    int verticalMargin() const;
    const QImage& backgroundImage() const noexcept { return m_background; }
    const Nuvra::DataStorage::ColorExchange& current() const noexcept { return m_current; }

signals:
    void colorFinished(Nuvra::DataStorage::ColorExchange colour);
    void colorSelected(Nuvra::DataStorage::ColorExchange colour);
    void colorHoverEnter(Nuvra::DataStorage::ColorExchange colour);
    void colorHoverLeave();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateCellSize();
    void layOutGrid();
    QRect innerArea() const;
    QColor spectrumColour(int x, int y, int width, int height) const;

    QCursor m_eyedropperCursor;
    QImage m_background;
    QImage m_grayBackground;
    QRect m_backgroundRect; // the widget rectangle the images were built for
    sBorderDef m_border;
    const std::vector<sColorDef>* m_colorList = nullptr;
    int m_cellSize = UnscaledCellSize;
    int m_columns = 0;
    int m_rows = 0;
    QSize m_fixedGrid { 0, 0 };
    float m_lightMargin = 0;
    Nuvra::DataStorage::ColorExchange m_current;
};

} // namespace Nuvra::GUI
