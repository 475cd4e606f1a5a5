#pragma once

// Whether an Alpha channel is one fully opaque value all over (255, 65535 or 1.0); such a
// channel carries no transparency. Used by loading (the layer's name) and saving (features).

namespace Nuvra::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document::FileFormat {

// `doubleCounts`: whether a 64-bit float Alpha of 1.0 counts as opaque (saving) or not (loading,
// which knows 8-bit, 16-bit and 32-bit float Alpha only).
bool IsUniformlyOpaque(const DataStorage::DataChannel& alpha, bool doubleCounts);
// The plane's Alpha channel, when it has one.
bool HasOpaqueAlpha(const DataStorage::PixelPlane& plane, bool doubleCounts);

} // namespace Nuvra::Document::FileFormat
