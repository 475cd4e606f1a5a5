#pragma once

// The text engine's own description of a PSD type layer: the "EngineDict" (text, paragraph and
// style runs, grid and rendering settings) and the "ResourceDict" (normal sheets, line-breaking
// sets, font set) of the type data's "EngineData" item, as a metadata tree for the engine-data
// generator. Arrays are nodes whose attribute "Type" is the byte string "Array".

#include "formats/metadatatree.h"
#include "formats/psd/psdtextruns.h"

namespace Nuvra::Document {
struct TextLayerData;
}

namespace Nuvra::Document::FileFormat {

// Adds "EngineDict" and then "ResourceDict" to `engineData`.
void BuildEngineData(const PContainerNode& engineData, const sTextRuns& runs, const TextLayerData& holder);

// The "Justification" code of a block alignment: left 0, right 1, centre 2, justify 6, else 0.
int JustificationOf(Qt::Alignment alignment) noexcept;

} // namespace Nuvra::Document::FileFormat
