#include "gui/color/displaycolor.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/color/processingcmm.h"
#include "datastorage/plane/pixelformat.h"

namespace Nuvra::GUI {

DisplayColorConversion::DisplayColorConversion(const QWidget* widget)
{
    using namespace Nuvra::DataStorage;
    const cManagerCMM_Profile* registry = ManagerCMM_Profile();
    if (!registry)
        return; // the registry is gone at exit: colours stay as they are
    const SmartPtr<CMM::cProfile> monitor = registry->Get(registry->ProfileName(widget ? widget->screen() : nullptr));
    // One colour or one row at a time: a precomputed table would cost more than it saves.
    m_processing = GetProcessingCMM(PixelFormat::qrgbaFormat(), nullptr, PixelFormat::qrgbaFormat(), monitor,
        DefaultRenderingIntent, DefaultRenderingIntent, CMM::XFORM_NO_PRECALC);
}

QRgb DisplayColorConversion::operator()(QRgb pixel) const
{
    pixel |= 0xff000000u;
    if (m_processing)
        m_processing->Do(&pixel, &pixel, 1);
    return pixel | 0xff000000u;
}

void DisplayColorConversion::convert(QRgb* pixels, int count) const
{
    for (int i = 0; i < count; ++i)
        pixels[i] |= 0xff000000u;
    if (m_processing && count > 0)
        m_processing->Do(pixels, pixels, count);
    for (int i = 0; i < count; ++i)
        pixels[i] |= 0xff000000u;
}

QColor displayColor(const QColor& colour, const QWidget* widget)
{
    return QColor(DisplayColorConversion(widget)(colour.rgb()));
}

QRgb disabledGray(QRgb pixel)
{
    const int gray = (qRed(pixel) * 11 + qGreen(pixel) * 16 + qBlue(pixel) * 5) / 32;
    return qRgba(gray, gray, gray, qAlpha(pixel));
}

} // namespace Nuvra::GUI
