#pragma once

// How far a button's icon stands out from what it is drawn on, measured on the pixels the window
// shows. The icon's pixels are found by drawing it once as a solid marker (every pixel the icon
// covers at least half); the window is then grabbed with the real icon and with an invisible one
// of the same size, and each of those pixels is compared with itself in the other picture in
// CIELAB; the contrast is the distance that the icon's most distinct tenth of pixels reaches. A
// tenth is enough of a thin line drawing whose edges blend into the background, or of a picture
// whose middle tones lie near it, and an icon drawn in the background's own colours has no such
// tenth. The distance counts hue as well as lightness, so a coloured pen on a grey of its own
// lightness stands out too.

#include <QtGui/QIconEngine>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Nuvra::Test {

// About the lightness step of the 3:1 contrast that accessibility guidelines ask of interface
// graphics at middle greys (the icon theme's dark ink on a 106 grey bar is 29 units off and fails).
inline constexpr double LeastIconContrast = 35.0;

struct IconContrast
{
    int pixels = 0; // how many pixels the icon covers on the screen
    double distance = 0; // CIELAB distance from the background that a tenth of the icon's pixels reach
    QColor icon; // the mean colours, for the messages
    QColor background;
};

inline std::array<double, 3> cielab(const QColor& colour)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = linear(colour.redF());
    const double g = linear(colour.greenF());
    const double b = linear(colour.blueF());
    // sRGB to XYZ, relative to the D65 white.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return { 116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z)) };
}

inline double cielabDistance(const QColor& a, const QColor& b)
{
    const auto p = cielab(a);
    const auto q = cielab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

namespace IconContrastDetail {

inline const QColor Marker(255, 0, 255);

// Draws what the wrapped icon draws, at any size and place the style asks for, with every pixel
// the icon covers at least half in the marker colour, or with nothing at all.
class StandInEngine : public QIconEngine
{
public:
    StandInEngine(const QIcon& original, bool marker)
        : m_original(original)
        , m_marker(marker)
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            m_original.paint(&p, QRect(QPoint(0, 0), rect.size()), Qt::AlignCenter, mode, state);
        }
        painter->drawImage(rect.topLeft(), standIn(image));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return QPixmap::fromImage(standIn(m_original.pixmap(size, mode, state).toImage()));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_original.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_original.availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new StandInEngine(m_original, m_marker); }

private:
    QImage standIn(const QImage& drawn) const
    {
        QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, m_marker && qAlpha(image.pixel(x, y)) >= 128 ? Marker.rgba() : 0u);
        return image;
    }
    QIcon m_original;
    bool m_marker;
};

inline QImage grabButton(QWidget* window, QAbstractButton* button)
{
    QApplication::processEvents();
    return window->grab(QRect(button->mapTo(window, QPoint(0, 0)), button->size()))
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

inline QColor meanOver(const QImage& image, const QImage& mask)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < mask.height() && y < image.height(); ++y)
        for (int x = 0; x < mask.width() && x < image.width(); ++x) {
            if (QColor(mask.pixel(x, y)) != Marker)
                continue;
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    return n ? QColor(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5)) : QColor();
}

inline int markedPixels(const QImage& mask)
{
    int n = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            n += QColor(mask.pixel(x, y)) == Marker;
    return n;
}

} // namespace IconContrastDetail

// The button's icon against its background inside `window` (the top-level widget it is shown in).
// The button's icon is put back afterwards.
inline IconContrast measureIconContrast(QWidget* window, QAbstractButton* button)
{
    using namespace IconContrastDetail;
    const QIcon original = button->icon();
    IconContrast result;
    button->setIcon(QIcon(new StandInEngine(original, true)));
    const QImage mask = grabButton(window, button);
    button->setIcon(QIcon(new StandInEngine(original, false)));
    const QImage bare = grabButton(window, button);
    button->setIcon(original);
    const QImage shown = grabButton(window, button);
    result.pixels = markedPixels(mask);
    if (result.pixels == 0)
        return result;
    result.icon = meanOver(shown, mask);
    result.background = meanOver(bare, mask);
    std::vector<double> distances;
    for (int y = 0; y < mask.height() && y < shown.height() && y < bare.height(); ++y)
        for (int x = 0; x < mask.width() && x < shown.width() && x < bare.width(); ++x)
            if (QColor(mask.pixel(x, y)) == Marker)
                distances.push_back(cielabDistance(QColor(shown.pixel(x, y)), QColor(bare.pixel(x, y))));
    if (distances.empty())
        return result;
    const auto tenth = distances.begin() + std::ptrdiff_t(distances.size() * 9 / 10);
    std::nth_element(distances.begin(), tenth, distances.end());
    result.distance = *tenth;
    return result;
}

} // namespace Nuvra::Test
