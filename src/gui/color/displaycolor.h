#pragma once

// Colours as the monitor shows them: a colour in the standard RGB profile converted to the profile
// of the screen that shows a widget. Every colour widget paints through this conversion, so that a
// colour looks alike in a well, a button, a palette and the image.

#include "cmm/converters/cmmformat.h"

#include <QtGui/QColor>
#include <QtGui/QRgb>

class QWidget;

namespace Nuvra::GUI {

class DisplayColorConversion
{
public:
    // The conversion for the monitor that shows the widget (the primary one for null); none, and so
    // the identity, when that monitor's profile is the standard RGB one.
    explicit DisplayColorConversion(const QWidget* widget);

    bool isIdentity() const noexcept { return !m_processing; }
    // The pixel's RGB on the monitor, opaque; the alpha given is not read.
    QRgb operator()(QRgb pixel) const;
    // The same over count pixels in place; their alpha becomes opaque.
    void convert(QRgb* pixels, int count) const;

private:
    Nuvra::CMM::cProcessing::ptr_t m_processing;
};

// The colour as the widget's monitor shows it, always opaque.
QColor displayColor(const QColor& colour, const QWidget* widget);

// The gray in which disabled colour widgets show a colour: (11 red + 16 green + 5 blue) / 32, the
// alpha kept.
QRgb disabledGray(QRgb pixel);

} // namespace Nuvra::GUI
