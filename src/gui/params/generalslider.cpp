/*
 * A slider that follows the mouse itself and hands the style a gradient made from its colours.
 * Mouse positions become values in setValueFromPosition, and m_pressed decides whether a change is
 * reported at once or held until release through finalizedValue. The handle's half length, read
 * from the style, sets the range, the mapping and the gradient. New colours are converted for the
 * screen, built into a brush and then painted, in that order.
 */
#include "gui/params/generalslider.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/color/processingcmm.h"
#include "datastorage/plane/pixelformat.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

namespace Nuvra::GUI {

namespace {
// Flags of the display conversion: no precalculated tables for a handful of colours.
constexpr unsigned DisplayConversionFlags = 0x40;
} // namespace

GeneralSlider::GeneralSlider(QWidget* parent)
    : QSlider(parent)
{
    readHalfHandle();
    // Moves have to arrive with no button down too, for the hover test in mouseMoveEvent.
    setAttribute(Qt::WA_MouseTracking);
    // With tracking off, a drag still changes the value, but finalizedValue waits for the release.
    setTracking(false);
    connect(this, &QSlider::valueChanged, this, &GeneralSlider::OnValueChanged);
}

void GeneralSlider::readHalfHandle()
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    m_halfHandle = style()->pixelMetric(QStyle::PM_SliderLength, &option, this) / 2;
}

int GeneralSlider::WorkingWidth() const
{
    return width() - 2 * m_halfHandle;
}

int GeneralSlider::extent() const
{
    return orientation() == Qt::Horizontal ? width() : height();
}

bool GeneralSlider::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        readHalfHandle();
        update();
    }
    return QSlider::event(event);
}

void GeneralSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The longer side sets the direction, and a square counts as horizontal.
    setOrientation(width() >= height() ? Qt::Horizontal : Qt::Vertical);
    // A smaller range can clamp the value, and the valueChanged from that would reach
    // OnValueChanged and be reported as a final value.
    blockSignals(true);
    // One step per pixel of handle travel: a width of 200 with a half handle of 5 gives 0 to 189.
    setRange(0, extent() - 1 - 2 * m_halfHandle);
    blockSignals(false);
    SetBackgroundBrush();
}

void GeneralSlider::setValueFromPosition(const QPoint& position)
{
    const int p = orientation() == Qt::Horizontal ? position.x() : position.y();
    const int travel = extent() - 1 - 2 * m_halfHandle;
    // A slider too short for its handle has no travel: every position is its minimum.
    if (travel <= 0) {
        setValue(minimum());
        return;
    }
    // The product is taken in 64 bits because a wide range times a pixel offset can overflow an
    // int. With a range of 0 to 100, a travel of 189 and a half handle of 5, p = 100 gives 9500 /
    // 189, about 50.3, so the value is 50.
    const long long product
        = (static_cast<long long>(maximum()) - minimum()) * (static_cast<long long>(p) - m_halfHandle);
    const double value = double(minimum()) + double(product) / double(travel);
    const double clamped = qBound(double(minimum()), value, double(maximum()));
    setValue(int(clamped)); // cut toward zero; clamping first keeps it inside the int range
}

void GeneralSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_hovered = false;
    setValueFromPosition(event->position().toPoint());
    update();
}

void GeneralSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed) {
        setValueFromPosition(event->position().toPoint());
        if (hasTracking())
            emit finalizedValue(value());
        update();
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool hovered = handle.contains(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void GeneralSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // m_pressed has to stay set during this call: OnValueChanged then keeps quiet, and the release
    // reports the value once, below, even if it did not change.
    setValueFromPosition(event->position().toPoint());
    m_pressed = false;
    m_hovered = true;
    emit finalizedValue(value());
    update();
}

// Reports changes made outside a mouse drag, such as by keyboard, wheel or setValue; during a drag
// the mouse handlers do the reporting.
void GeneralSlider::OnValueChanged(int value)
{
    if (!m_pressed)
        emit finalizedValue(value);
}

void GeneralSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    StyleOptionGeneralSlider option;
    initStyleOption(&option);
    option.background = m_background;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != QSlider::NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    // The handle is marked active for both hover and press, and the sunken state tells the two
    // apart.
    option.activeSubControls = (m_pressed || m_hovered) ? QStyle::SC_SliderHandle : QStyle::SC_None;
    if (m_pressed)
        option.state |= QStyle::State_Sunken;
    else
        option.state &= ~QStyle::State_Sunken;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void GeneralSlider::SetBackgroundBrush()
{
    QLinearGradient gradient;
    if (orientation() == Qt::Horizontal)
        gradient = QLinearGradient(m_halfHandle, 0, width() - 1 - 2 * m_halfHandle, 0);
    else
        gradient = QLinearGradient(0, m_halfHandle, 0, height() - 1 - 2 * m_halfHandle);
    const int n = int(m_colors.size());
    if (n == 0) {
        m_background = QBrush(Qt::transparent);
        return;
    }
    // A single colour is set at both ends, since the spacing below would divide by n - 1 = 0.
    // Three colours land at 0, 0.5 and 1.
    if (n == 1) {
        gradient.setColorAt(0, m_colors[0]);
        gradient.setColorAt(1, m_colors[0]);
    } else {
        for (int i = 0; i < n; ++i)
            gradient.setColorAt(double(i) / (n - 1), m_colors[i]);
    }
    m_background = QBrush(gradient);
}

// Overwrites m_colors in place, so it must run once per new set of colours; a second run would
// convert converted values. Without a conversion the colours stay as given.
void GeneralSlider::ConvertColors()
{
    using namespace Nuvra::DataStorage;
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    const auto screenProfile = registry->Get(registry->ProfileName(screen()));
    const auto conversion = GetProcessingCMM(PixelFormat::qrgbaFormat(), nullptr, PixelFormat::qrgbaFormat(),
        screenProfile, Nuvra::CMM::icRenderingIntent(-1), Nuvra::CMM::icRenderingIntent(-1),
        QFlags<Nuvra::CMM::eXForm_Flags>(DisplayConversionFlags));
    if (!conversion)
        return;
    for (QColor& colour : m_colors) {
        // rgb() gives an opaque pixel and setRgb() ignores alpha, so converted colours lose any
        // transparency.
        QRgb pixel = colour.rgb();
        QRgb converted = 0;
        conversion->Do(&pixel, &converted, 1);
        colour.setRgb(converted);
    }
}

void GeneralSlider::colorsChanged()
{
    // The brush copies the colours, so they have to be converted before it is built.
    ConvertColors();
    SetBackgroundBrush();
    update();
}

void GeneralSlider::set2Colors(const QColor& a, const QColor& b)
{
    m_colors = { a, b };
    colorsChanged();
}

void GeneralSlider::setColors(const QColor* colours, int count)
{
    m_colors.clear();
    // A null pointer or a count of zero or less leaves the list empty, and the background becomes
    // transparent.
    if (colours && count > 0)
        m_colors.assign(colours, colours + count);
    colorsChanged();
}

} // namespace Nuvra::GUI
