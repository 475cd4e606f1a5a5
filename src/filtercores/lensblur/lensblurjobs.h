#pragma once

// The read-only job records that the lens-blur core hands to its workers. The core keeps a record
// and everything it points to unchanged until the pool's Evaluate has returned.

#include "base/geometry.h"
#include "datastorage/math/matrixdynamic.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"

#include <vector>

namespace Nuvra::Document::Filters {

class MarkupValHelper;

// Entries of the soft path's level tables.
inline constexpr int LensLevelTableSize = 20;
// Most levels of the hard path beyond level 0.
inline constexpr int LensHardMaxLastLevel = 20;
// Largest tile side of the hard path.
inline constexpr int LensHardTileSide = 512;

// Soft kernels: small radii convolved directly, the largest levels by FFT.
struct sSoftBlurJob
{
    MarkupValHelper* markup = nullptr; // not owned, not null
    int levelTableSize = LensLevelTableSize;
    int maxRadius = 1; // the radius at weight 1
    std::vector<MatrixDynamic<float>> radiusKernels; // entry j: the kernel of radius j, rows go with y
    std::vector<MatrixDynamic<float>> levelKernels; // entry k: level k's kernel transposed, rows go with x
    std::vector<float> levelRadius; // 0 first, maxRadius at levelCount - 1, non-decreasing
    DataStorage::SizeT<int> tileSize; // the largest tile
    DataStorage::SizeT<int> extSize; // the largest tile grown by margin, clipped to the source
    int levelCount = 2;
    int firstFftLevel = 1; // levels from here up go by FFT
    int margin = 0; // half side of the last level's kernel
    const DataStorage::PixelPlane* source = nullptr;
    DataStorage::PixelPlane* target = nullptr;
    DataStorage::ChannelSet channels; // ascending channel code
};

// Hard kernels: 0/1 masks whose rows each hold one run, averaged by sliding windows.
struct sHardBlurJob
{
    MarkupValHelper* markup = nullptr; // not owned, not null
    int lastLevel = 1; // L: levels 0 .. L
    int maxRadius = 1; // the radius at weight 1
    std::vector<MatrixDynamic<unsigned char>> levelKernels; // odd sides, centre set
    std::vector<float> levelRadius; // entry i = i x maxRadius / L
    DataStorage::SizeT<int> tileSize; // the largest tile, at most 512 x 512
    DataStorage::SizeT<int> extSize; // the largest tile grown by maxRadius, clipped to the source
    const DataStorage::PixelPlane* source = nullptr;
    DataStorage::PixelPlane* target = nullptr;
    DataStorage::ChannelSet channels;
};

} // namespace Nuvra::Document::Filters
