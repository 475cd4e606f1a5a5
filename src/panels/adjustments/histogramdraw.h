#pragma once

#include "datastorage/histogram/histogramdata.h"

#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QImage>

namespace Nuvra::Document {

// The histogram as bars of `color` on white, one column per pixel, scaled so that MaxShow() fills
// the height. A negative width or height gives one column per bin and half as many rows plus one.
QImage HistogramDraw(const DataStorage::HistogramData::Statistic& statistic, QSize size, QColor color);

} // namespace Nuvra::Document
