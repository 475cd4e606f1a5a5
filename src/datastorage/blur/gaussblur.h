#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "datastorage/blur/boxpassengine.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"

namespace Nuvra::DataStorage {

// The framework's fast Gaussian blur: per axis three box passes whose widths and fractional end
// weights give each pass a third of the variance sigma^2, so the cost per pixel does not depend
// on sigma. Only R clipped to the bounds B is written; pixels beyond B count as the nearest pixel
// inside (edge replication). Source and target may be the same plane or channel: each channel
// is read completely before it is written.
//
// Plane forms (T = unsigned char, unsigned short, float, double; both planes hold T): the
// channels of the set that both planes hold. With alpha weighting, where the source alpha varies
// over what is read, colour is blurred as the blur of alpha x colour divided by the blur of alpha,
// and the target alpha receives the blurred alpha: transparent colour does not bleed.
// Channel forms (T = float, unsigned char, unsigned short). Sigma 0 or less on both axes copies R.
// The clamp limits float targets to 0..1; integer targets are always limited to their range.
// A cancelled progress record leaves the bands and channels finished so far written.
template <class T>
void Bluring_CLT(const PixelPlane* source, PixelPlane* target, const PointT<float>& sigma, const RectT<int>& rect,
    const ChannelSet& channels, const RectT<int>& bounds, ProgressData* progress, bool clamp, bool alphaWeighting);
template <class T>
void Bluring_CLT(const DataChannel* source, DataChannel* target, const PointT<float>& sigma, const RectT<int>& rect,
    const RectT<int>& bounds, ProgressData* progress, bool clamp);

namespace ns_cltBlur {

// Box parameters of both axes: first the horizontal (sigma x), then the vertical (sigma y).
struct TB_AlgData2D
{
    TB_AlgData2D(float sigmaX, float sigmaY, int passes);
    TB_AlgData horizontal;
    TB_AlgData vertical;
};

// Parameters of one axis; a negative sigma acts as its magnitude, and a sigma that is not a
// number or beyond MaxSigma acts as 0 or MaxSigma.
TB_AlgData boxParameters(float sigma, int passes);
inline constexpr float MaxSigma = 100000.0f;

} // namespace ns_cltBlur

} // namespace Nuvra::DataStorage
