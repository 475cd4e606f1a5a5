/*
 * Gives the raw steps their common closing work, a cancel check and the early return of source
 * memory, and moves one plane row at a time between the tiles and float records.
 */
#include "formats/raw/rawrows.h"

#include "base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/tilepool.h"
#include "formats/fileformaterror.h"
#include "formats/raw/camerasensor.h"

namespace Nuvra::Document::FileFormat::RawRows {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::RectT;

static_assert(sizeof(RGBf) == 3 * sizeof(float), "row records are read as interleaved floats");

void throwIfCanceled(const ProgressData* progress)
{
    if (progress && progress->isCanceled())
        throw FileFormatError::translated(CanceledText);
}

void releaseSource(PixelPlane& old, int use)
{
    if (use != CameraSensor::ReleaseSource)
        return;
    // The temporary takes the old contents and is destroyed at the end of the statement, so the
    // plane has let go of them before trim() runs.
    PixelPlane().swap(old);
    TilePool::trim();
}

void releaseChannel(PixelPlane& source, Channel code, int use)
{
    if (use != CameraSensor::ReleaseSource)
        return;
    source.dropChannel(code);
    TilePool::trim();
}

const PixelFormat& rgbFormat()
{
    static const PixelFormat format(ChannelSet { ChRed, ChGreen, ChBlue }, TypeFloat);
    return format;
}

void readRow(const PixelPlane& plane, int y, BorderRow<RGBf>& row)
{
    // image() points past the left border, so the border columns are neither filled here nor
    // written back by writeRow().
    getData(plane, RectT<int>(0, y, plane.width(), y + 1), row.image(), unsigned(plane.width() * sizeof(RGBf)),
        rgbFormat());
}

void writeRow(PixelPlane& plane, int y, const BorderRow<RGBf>& row)
{
    setData(plane, RectT<int>(0, y, plane.width(), y + 1), row.image(), unsigned(plane.width() * sizeof(RGBf)),
        rgbFormat());
}

} // namespace Nuvra::Document::FileFormat::RawRows
