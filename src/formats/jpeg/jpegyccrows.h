#pragma once

// The library's upsampling of subsampled chroma and its YCbCr to RGB conversion, done here on rows
// of raw component samples, so that they can run beside the decode of the next rows. Every result
// is the library's to the bit: the fancy (triangle) upsampling with its rounding biases and edge
// columns, and the fixed-point conversion with 16 fraction bits, rounded and clamped to 0..255.

#include <cstdint>

namespace Nuvra::Document::FileFormat::JpegYcc {

using Sample = std::uint8_t;

// Samples the upsampling rows read beyond their last input sample.
inline constexpr int RowSlack = 64;

// Twice the width of a chroma row: `in` holds `width` samples (at least 2), `out` has room for
// 2 x width + RowSlack. The first and last output samples repeat the edge input samples.
void UpsampleH2(const Sample* in, int width, Sample* out);
// Twice the width and one of two rows of a 2 x 2 subsampled chroma: `nearest` is the input row
// the output row lies in, `further` the input row beside it on the output row's side (the same
// row at the picture's edge).
void UpsampleH2V2(const Sample* nearest, const Sample* further, int width, Sample* out);
// `width` pixels of Y, Cb and Cr into separate R, G and B rows.
void ToRgb(const Sample* y, const Sample* cb, const Sample* cr, int width, Sample* r, Sample* g, Sample* b);

} // namespace Nuvra::Document::FileFormat::JpegYcc
