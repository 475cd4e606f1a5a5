#pragma once

// The software identification that writers store in the files they save.

namespace Nuvra::Document::FileFormat {

inline constexpr const char* NuvraSoftware = "Lentiko";

} // namespace Nuvra::Document::FileFormat
