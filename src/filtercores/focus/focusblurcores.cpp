#include "filtercores/focus/focusblurcores.h"

#include "filtercores/focus/irishelper.h"
#include "filtercores/focus/tiltshifthelper.h"
#include "filtercores/lensblur/lensblurcore.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace Nuvra::Document::Filters {

namespace {

// The record is its fields alone, compared as bits.
static_assert(sizeof(Tool::IrisMarkupParams) == 8 * sizeof(double));

bool sameBits(const Tool::IrisMarkupParams& a, const Tool::IrisMarkupParams& b) noexcept
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The weights of the last Iris Blur run: a preview changed in its lens options alone runs with
// the same markup over the same image, and its helper keeps the rows it computed. The record and
// the image must match bit for bit, so that the weights are those a new helper would give.
std::shared_ptr<IrisHelper> irisWeights(const Tool::IrisMarkupParams& iris, const Nuvra::Detail::RectT<double>& image)
{
    static std::mutex lock;
    static std::shared_ptr<IrisHelper> last;
    static Tool::IrisMarkupParams lastIris;
    static Nuvra::Detail::RectT<double> lastImage;
    const double corners[4] = { image.left, image.top, image.right, image.bottom };
    const double lastCorners[4] = { lastImage.left, lastImage.top, lastImage.right, lastImage.bottom };
    std::lock_guard<std::mutex> guard(lock);
    if (!last || !sameBits(iris, lastIris) || std::memcmp(corners, lastCorners, sizeof corners) != 0) {
        last = std::make_shared<IrisHelper>(iris, image);
        lastIris = iris;
        lastImage = image;
    }
    return last;
}

} // namespace

bool BlurIrisCore(DataStorage::tRegion<int> region, const DataStorage::PixelPlane& src, const LensBlurParams& lens,
    const Tool::IrisMarkupParams& iris, DataStorage::PixelPlane& dst, int shift,
    const Nuvra::Detail::RectT<double>& image, DataStorage::ProgressData* progress)
{
    // Shared by the core's workers, and kept for the next run over the same markup.
    const std::shared_ptr<IrisHelper> weights = irisWeights(iris, image);
    return LensBlurCore(region, src, lens, dst, weights.get(), shift, progress);
}

bool TiltShiftCore(DataStorage::tRegion<int> region, const DataStorage::PixelPlane& src, const LensBlurParams& lens,
    const Tool::TiltShiftMarkupParams& band, DataStorage::PixelPlane& dst, int shift,
    const Nuvra::Detail::RectT<double>& image, DataStorage::ProgressData* progress)
{
    const auto weights = std::make_shared<TiltShiftHelper>(band, image);
    return LensBlurCore(region, src, lens, dst, weights.get(), shift, progress);
}

} // namespace Nuvra::Document::Filters
