#include "datastorage/qimage/levelimage.h"

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/plane/datapalette.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/pyramid/pyramidlevel.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "datastorage/qimage/imagetables.h"

#include "cmm/xform/managercmm.h"
#include "cmm/xform/xformflags.h"
#include "datastorage/color/processingcmm.h"

#include <QtGui/QColor>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Nuvra::DataStorage {

namespace {

using Detail::colourAndAlpha;
using Detail::grayRamp;
using Detail::paletteTable;

using Byte = unsigned char;

// A whole level is converted once: the transform evaluates through the profiles, no table.
const QFlags<CMM::eXForm_Flags> ImageFlags(CMM::XFORM_NO_PRECALC);

// RGB32 pixels are 0xffRRGGBB.
void makeOpaque(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
}

// The level's Alpha into the alpha bytes of a 32-bit image.
void readAlpha(const PyramidLevel& level, QImage& image)
{
    PixelFormat alphaOnly;
    for (int i = 0; i < 3; ++i)
        alphaOnly.addChannel(ChNone, TypeU8);
    alphaOnly.addChannel(ChAlpha, TypeU8);
    getData(level, level.rect(), image.bits(), unsigned(image.bytesPerLine()), alphaOnly);
}

// A 32-bit image for a level without a colour engine pixel format: palette colours for an indexed
// level, else its first channel other than Alpha as grey; Alpha where the level has it.
bool renderWithoutEngine(const PyramidLevel& level, const PixelFormat& shown, QImage& result)
{
    const bool alpha = shown.hasChannel(ChAlpha);
    if (shown.hasChannel(ChIndexed) && level.palette()) {
        getData(level, level.rect(), result.bits(), unsigned(result.bytesPerLine()), *level.palette());
    } else if (level.channelSet(FilterColor).isEmpty() && !shown.isEmpty()) {
        QImage gray(result.width(), result.height(), QImage::Format_Indexed8);
        if (gray.isNull())
            return false;
        std::memset(gray.bits(), 0, std::size_t(gray.sizeInBytes()));
        gray.setColorTable(grayRamp());
        // The first channel other than Alpha, which has its own bytes.
        Channel shade = shown.descriptor(0).channel;
        for (int i = 0; i < shown.count(); ++i)
            if (shown.descriptor(i).channel != ChAlpha) {
                shade = shown.descriptor(i).channel;
                break;
            }
        PixelFormat first;
        first.addChannel(shade, TypeU8);
        getData(level, level.rect(), gray.bits(), unsigned(gray.bytesPerLine()), first);
        result = gray.convertToFormat(result.format());
    } else {
        return false;
    }
    if (alpha && result.format() == QImage::Format_ARGB32)
        readAlpha(level, result);
    else
        makeOpaque(result);
    return true;
}

} // namespace

bool DataStorage2QImage(QImage& image, const PyramidLevel& level, bool forceRGB)
{
    if (level.width() < 1 || level.height() < 1) {
        image = QImage();
        return true;
    }
    PixelFormat shown = level.pixelFormat(FilterColor | FilterExtra);
    const bool indexed = shown.hasChannel(ChIndexed);
    const QImage::Format format = Detail::imageFormat(shown, forceRGB, [&level] {
        alignas(8) Byte value[256];
        // Held: another reader may replace the level's channel object meanwhile.
        level.channelReadOnly(level.rect(), ChAlpha);
        const SmartPtr<DataChannel> channel = level.sharedChannel(ChAlpha);
        return channel && channel->isMonotone(value);
    });
    const bool grayTable = format == QImage::Format_Indexed8 && !indexed;

    QImage result(level.width(), level.height(), format);
    if (result.isNull()) { // too large to allocate
        image = QImage();
        return true;
    }
    // Every byte defined, also the row padding and the bytes of channels the level lacks.
    std::memset(result.bits(), 0, std::size_t(result.sizeInBytes()));

    PixelFormat target;
    if (format == QImage::Format_Indexed8) {
        target.addChannel(shown.descriptor(0).channel, TypeU8);
        result.setColorTable(grayTable ? grayRamp() : paletteTable(level.palette()));
    } else {
        target = PixelFormat::qrgbaFormat();
    }
    const CMM::cProcessing::ptr_t converter = GetProcessingCMM(colourAndAlpha(shown), level.profile(), target, nullptr,
        DefaultRenderingIntent, DefaultRenderingIntent, ImageFlags);
    if (!converter && format != QImage::Format_Indexed8 && renderWithoutEngine(level, shown, result)) {
        image = result;
        return true;
    }
    const unsigned int stride = unsigned(result.bytesPerLine());
    if (converter)
        getData(level, level.rect(), result.bits(), stride, converter.get());
    else
        getData(level, level.rect(), result.bits(), stride, target);
    if (format == QImage::Format_RGB32)
        makeOpaque(result);
    image = result;
    return true;
}

} // namespace Nuvra::DataStorage
