#pragma once

// The fill and pen of a shape or fill layer from the descriptors its record carries: a colour
// object, the solid colour ('SoCo'), the gradient ('GdFl') and the vector stroke ('vstk').
// Absent items leave the defaults; nothing is reported.

#include "datastorage/color/colorexchange.h"
#include "document/layers/shapeslayer.h"
#include "formats/metadatatree.h"

namespace Nuvra::Document::FileFormat {

class PSDLayerStruct;

// The pen widths the layer panel offers.
inline constexpr int MinPenWidth = 1;
inline constexpr int MaxPenWidth = 1000;
// Gradient stop locations and smoothness are stored on this scale.
inline constexpr int GradientLocationScale = 4096;

// The first of RGB, Lab, CMYK and Gray classes the colour object holds; opaque RGB black without one.
DataStorage::ColorExchange GetColor(const PContainerNode& colour);
void GetSolidColor(ShapesLayerData& holder, const PContainerNode& descriptor);
void GetGradient(ShapesLayerData& holder, const PContainerNode& descriptor);
// Sets the pen defaults first; reads the record's stroke descriptor and its two switches.
void GetVectorStrokeData(ShapesLayerData& holder, PSDLayerStruct& record);

// Writing: the descriptor trees that the readers above take back.
// The 'Clr ' item of a colour in its own space; without an object outside Gray, RGB, CMYK and Lab.
PContainerNode PutColor(const DataStorage::ColorExchange& colour);
// The 'GdFl' descriptor: the gradient's options, its colour and transparency stops by location.
PContainerNode GradientDescriptor(const ShapesLayerData::sParamsFill& params);
// The 'vstk' descriptor at `resolution` pixels per inch (72 when it is not a positive number).
PContainerNode StrokeDescriptor(const ShapesLayerData::sParamsFill& params, double resolution);
// Enabled, one pixel wide, solid, flat, mitred, opaque black: what a record without 'vstk' reads as.
bool IsDefaultStroke(const ShapesLayerData::sParamsFill& params);

} // namespace Nuvra::Document::FileFormat
