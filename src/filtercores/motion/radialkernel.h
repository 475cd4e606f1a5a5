#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"

namespace Nuvra::Document::Filters {

// The per-rectangle work of the radial blur for one element type (one instance per file, to keep
// each file's compile cost small); see blurradialcore.h.
void radialKernelU8(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, double cx, double cy, bool zoom,
    const DataStorage::RectT<int>& k, const DataStorage::ChannelSet& set, float Ad, float Al,
    DataStorage::ProgressData* progress, int threads);
void radialKernelU16(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, double cx, double cy, bool zoom,
    const DataStorage::RectT<int>& k, const DataStorage::ChannelSet& set, float Ad, float Al,
    DataStorage::ProgressData* progress, int threads);
void radialKernelFloat(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, double cx, double cy,
    bool zoom, const DataStorage::RectT<int>& k, const DataStorage::ChannelSet& set, float Ad, float Al,
    DataStorage::ProgressData* progress, int threads);

} // namespace Nuvra::Document::Filters
