#pragma once

// The default tone table of scene-referred raw data: 1025 values rising from 0 to 1, entry k the
// output for the input k / 1024. The default tone curve interpolates it linearly.

namespace Nuvra::Document::FileFormat {

inline constexpr int DefaultToneTableSize = 1025;
extern const float DefaultToneTable[DefaultToneTableSize];

} // namespace Nuvra::Document::FileFormat
