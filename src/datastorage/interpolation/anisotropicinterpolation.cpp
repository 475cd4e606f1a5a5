/*
 * Runs the interpolation in three stages over one vector of levels, whose front is the full-size
 * picture. Marks and link weights are made first, from fine to coarse; the values are then
 * restricted in the same direction, and the solver climbs back from the coarsest level to the
 * front. The later stages depend on the marks of the first. A cancelled stage returns with its
 * levels partly filled, so the entry function tests the record after each stage and hands over the
 * front level's values only at the end.
 */
#include "datastorage/interpolation/anisotropicinterpolation.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace Nuvra::DataStorage {

namespace {

// Only a starting capacity, not a limit on the number of levels.
constexpr int ReservedLevels = 16;
constexpr int WeightedElementSize = 32; // eight floats
// Units a level counts: weights and smoothing on every level, plus three restrictions, the
// clearing and the prolongation on all but the coarsest.
constexpr int UnitsCoarsest = 1 + AnisotropicPasses;
constexpr int UnitsFiner = UnitsCoarsest + 5;
// The estimate counts levels down to a larger side of at most this.
constexpr int EstimateLastSide = 9;

bool canceled(const ProgressData* progress)
{
    return progress && progress->isCanceled();
}

int tilesOf(int w, int h)
{
    // Rounds up: with tiles of 64, a 100 x 50 picture counts 2 x 1 tiles. A side of 0 gives no
    // tiles.
    return ((w + TileSide - 1) / TileSide) * ((h + TileSide - 1) / TileSide);
}

} // namespace

// The passes access values as float, so valueType has to be a float element type.
AnisotropicEquation::AnisotropicEquation(const SizeT<int>& s, ChannelType valueType)
    : size(s)
    , marks(s, TypeU8)
    , values(s, valueType)
    , weights(s, WeightedElementSize)
{
}

int anisotropicProgressEstimate(const SizeT<int>& size)
{
    const int d = std::max(size.width, size.height);
    int levels = 1;
    if (d >= AnisotropicMinSide) {
        int halvings = 0;
        // For 100 x 50 the side runs 100, 50, 25, 12, 6: four halvings, so six levels, while the
        // build stops at the fifth, 6 x 3.
        for (int v = d; v > EstimateLastSide; v /= 2)
            ++halvings;
        levels = 2 + halvings;
    }
    long long total = 0;
    int w = size.width, h = size.height;
    for (int j = 0; j < levels; ++j) {
        total += (long long)tilesOf(w, h) * (j == levels - 1 ? UnitsCoarsest : UnitsFiner);
        w /= 2;
        h /= 2;
    }
    return int(std::min<long long>(total, INT_MAX));
}

AnisotropicPyramid buildAnisotropicPyramidMarksAndWeights(
    const DataChannel* guide, const DataChannel* marks, ChannelType valueType, ProgressData* progress)
{
    AnisotropicPyramid levels;
    levels.reserve(ReservedLevels);
    levels.emplace_back(guide->size(), valueType);
    levels[0].marks = *marks;
    anisotropicCalcWeights(&levels[0].weights, guide, &levels[0].marks, progress);
    DataChannel running = *guide;
    while (!canceled(progress) && levels.back().size.width >= AnisotropicMinSide
        && levels.back().size.height >= AnisotropicMinSide) {
        // Copied, because emplace_back may move the levels; the references below are taken after
        // it for the same reason.
        const SizeT<int> fine = levels.back().size;
        levels.emplace_back(SizeT<int>(fine.width / 2, fine.height / 2), valueType);
        AnisotropicEquation& f = levels[levels.size() - 2];
        AnisotropicEquation& c = levels.back();
        anisotropicMaskRestriction(&c.marks, &f.marks, progress);
        if (canceled(progress))
            break;
        DataChannel coarseGuide(c.size, running.channelType());
        // Averages under the finer level's marks, so a coarse pixel holding known pixels takes its
        // brightness from those alone.
        anisotropicGuideRestriction(&coarseGuide, &running, &f.marks, progress);
        running.swap(coarseGuide);
        if (canceled(progress))
            break;
        anisotropicCalcWeights(&c.weights, &running, &c.marks, progress);
    }
    return levels;
}

void fillAnisotropicPyramidValues(AnisotropicPyramid& levels, ProgressData* progress)
{
    // Written as k + 1 < size because size() - 1 would wrap on an empty pyramid.
    for (size_t k = 0; k + 1 < levels.size(); ++k) {
        anisotropicValuesRestriction(&levels[k + 1].values, &levels[k].values, &levels[k].marks, progress);
        if (canceled(progress))
            return;
    }
}

void anisotropicSolvePyramid(AnisotropicPyramid& levels, ProgressData* progress)
{
    if (levels.empty())
        return;
    for (size_t k = levels.size(); k-- > 0;) {
        AnisotropicEquation& level = levels[k];
        if (k + 1 < levels.size()) {
            // The prolongation adds to what is stored, so the restricted start values must go
            // first. The coarsest level skips this and relaxes from them.
            anisotropicClearUnmasked(&level.values, &level.marks, progress);
            if (canceled(progress))
                return;
            anisotropicExpand(&level.values, &levels[k + 1].values, &level.marks, progress);
            if (canceled(progress))
                return;
        }
        for (int pass = 0; pass < AnisotropicPasses; ++pass) {
            anisotropicSmooth(&level.values, &level.marks, &level.weights, progress);
            if (canceled(progress))
                return;
        }
    }
}

template <>
void anisotropicBuildPyramidAndSolve<float, unsigned char>(
    DataChannel* values, const DataChannel* guide, const DataChannel* marks, ProgressData* progress)
{
    std::optional<ProgressDataIsolation> isolation;
    if (progress) {
        isolation.emplace(progress);
        progress->setEstimate(anisotropicProgressEstimate(values->size()));
    }
    AnisotropicPyramid levels = buildAnisotropicPyramidMarksAndWeights(guide, marks, values->channelType(), progress);
    if (canceled(progress))
        return;
    levels[0].values = *values; // shared: the caller's tiles are never written
    fillAnisotropicPyramidValues(levels, progress);
    if (canceled(progress))
        return;
    anisotropicSolvePyramid(levels, progress);
    // Up to here only the pyramid has been changed.
    if (canceled(progress))
        return;
    *values = levels[0].values;
}

} // namespace Nuvra::DataStorage
