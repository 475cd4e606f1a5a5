/*
 * Runs one effect engine over a whole picture. makeImage passes the thread's mode, preset and text
 * to the static processImage, which fills a new parameter record, lets the preset write into it
 * and calls the mode's engine with the unchanged source and the image to overwrite. The engine's
 * result is returned as it is, and makeImage also counts a cancelled run as failed.
 */
#include "app/batch/lentikobatchthread.h"

#include "filtercores/focus/bluririsparams.h"
#include "filtercores/focus/focusblurcores.h"
#include "filtercores/focus/tiltshiftparams.h"
#include "filtercores/lensblur/lenspresets.h"
#include "filtercores/lensblur/levelrect.h"
#include "filtercores/motion/blurmotioncore.h"
#include "filtercores/motion/blurpresets.h"
#include "filtercores/motion/blurradialcore.h"
#include "filtercores/sharpen/lentikocore.h"
#include "filtercores/sharpen/lentikopresets.h"

namespace Nuvra {

using namespace Document::Filters;
using DataStorage::PixelPlane;
using DataStorage::tRegion;

LentikoBatchThread::LentikoBatchThread(QObject* parent)
    : BatchThread(parent)
{
}

bool LentikoBatchThread::processImage(int mode, const BasePreset& preset, const QString& paramText, PixelPlane& image,
    DataStorage::ProgressData* progress)
{
    // The unchanged source shares the channels; the engines write their own copies into `image`.
    const PixelPlane source(image);
    const tRegion<int> whole(image.rect());
    const auto imageRect = imageRectAtLevel(image.size(), { 0, 0 }, 0);
    switch (mode) {
    case ModeLentiko: {
        s_lentikoOpt options;
        lentikoOptionsFromPreset(preset, options);
        return LentikoCore(image.rect(), source, image, options, progress);
    }
    case ModeTiltShift: {
        TiltShiftParams params;
        if (!paramText.isEmpty())
            params.setByString(paramText);
        // The text is read before the preset, so lens values the preset sets replace those from
        // the text, while the band still comes from the text or, when that is empty, from its
        // defaults.
        lensParamsFromPreset(preset, params.lens);
        return TiltShiftCore(whole, source, params.lens, params.band, image, 0, imageRect, progress);
    }
    case ModeIrisBlur: {
        BlurIrisParams params;
        if (!paramText.isEmpty())
            params.setByString(paramText);
        lensParamsFromPreset(preset, params.lens);
        return BlurIrisCore(whole, source, params.lens, params.iris, image, 0, imageRect, progress);
    }
    case ModeMotionBlur: {
        BlurMotionParams::sParams params;
        // Starting values, set before the preset is read: they stand for whatever the conversion
        // leaves alone.
        params.Angle = 45;
        params.Distance = 5;
        blurMotionParamsFromPreset(preset, params);
        return BlurMotionCore(source, image, whole, 0, params, progress);
    }
    case ModeRadialBlur: {
        BlurRadialParams::sParams params;
        params.AmountDark = 5;
        params.AmountLight = 5;
        params.ZoomMode = true;
        params.Center = {};
        blurRadialParamsFromPreset(preset, params);
        return BlurRadialCore(source, image, whole, 0, params, progress, image.size(), DataStorage::PointT<int>());
    }
    default:
        // A number outside 1 to 5 reaches no engine and leaves `image` as it came.
        return false;
    }
}

bool LentikoBatchThread::makeImage(PixelPlane& image, DataStorage::ProgressData& progress, QString&)
{
    return processImage(mode, preset, paramText, image, &progress) && !progress.isCanceled();
}

} // namespace Nuvra
