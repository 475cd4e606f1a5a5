#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "base/types.h"
#include "datastorage/tiles/datachannel.h"

#include <vector>

// The anisotropic interpolation of the mixing map: the values fixed under the strokes spread over
// every other pixel so that the map is smooth inside regions of like brightness and changes
// across the picture's edges. Each unknown pixel becomes the weighted mean of its eight
// neighbours, the weight of a link falling steeply with the guide's (8-bit luminance) difference
// across it. Solved on a pyramid of halved levels, coarsest first: every finer level starts from
// the bilinear prolongation of the coarser one and is relaxed by Gauss-Seidel passes in tile order.
namespace Nuvra::DataStorage {

// Passes of the smoother on every level.
inline constexpr int AnisotropicPasses = 13;
// A further level is made while both sides of the last one are at least this.
inline constexpr int AnisotropicMinSide = 5;

// One level: marks (8-bit, non-zero = known), values (of the value type) and the eight
// normalised link weights of every unknown pixel (32-byte elements: NW, N, NE, W, E, SW, S, SE).
struct AnisotropicEquation
{
    AnisotropicEquation(const SizeT<int>& size, ChannelType valueType);
    SizeT<int> size;
    DataChannel marks;
    DataChannel values;
    DataChannel weights;
};
using AnisotropicPyramid = std::vector<AnisotropicEquation>;

// `values` (float): on entry the known values and the start values of the unknown pixels; on
// return the map, known pixels exactly as they were. `guide` and `marks` (8-bit, same size) are
// only read. Cancelled at any stage, `values` stays exactly as passed in. With a progress record
// it opens its own sub-range with the estimate of anisotropicProgressEstimate.
template <class V, class G>
void anisotropicBuildPyramidAndSolve(
    DataChannel* values, const DataChannel* guide, const DataChannel* marks, ProgressData* progress);
template <>
void anisotropicBuildPyramidAndSolve<float, unsigned char>(
    DataChannel* values, const DataChannel* guide, const DataChannel* marks, ProgressData* progress);

// The stages, each stopping after the walk during which the record was cancelled.
AnisotropicPyramid buildAnisotropicPyramidMarksAndWeights(
    const DataChannel* guide, const DataChannel* marks, ChannelType valueType, ProgressData* progress);
void fillAnisotropicPyramidValues(AnisotropicPyramid& levels, ProgressData* progress);
void anisotropicSolvePyramid(AnisotropicPyramid& levels, ProgressData* progress);

// Units of a whole run: per level one weight pass and the smoothing passes, and on every level
// but the coarsest the three restrictions, the clearing and the prolongation; the level count is
// taken from the larger side, so an elongated picture is estimated with more levels than it has.
int anisotropicProgressEstimate(const SizeT<int>& size);

// The processors, exposed for their tests. Each walks the tiles of its level (or of the finer
// level for the restrictions) and steps the progress by one unit a tile.
void anisotropicCalcWeights(
    DataChannel* weights, const DataChannel* guide, const DataChannel* marks, ProgressData* progress);
void anisotropicMaskRestriction(DataChannel* coarseMarks, const DataChannel* fineMarks, ProgressData* progress);
void anisotropicGuideRestriction(
    DataChannel* coarse, const DataChannel* fineGuide, const DataChannel* fineMarks, ProgressData* progress);
void anisotropicValuesRestriction(
    DataChannel* coarse, const DataChannel* fineValues, const DataChannel* fineMarks, ProgressData* progress);
void anisotropicSmooth(
    DataChannel* values, const DataChannel* marks, const DataChannel* weights, ProgressData* progress);
void anisotropicClearUnmasked(DataChannel* values, const DataChannel* marks, ProgressData* progress);
void anisotropicExpand(
    DataChannel* fineValues, const DataChannel* coarseValues, const DataChannel* fineMarks, ProgressData* progress);

} // namespace Nuvra::DataStorage
