#pragma once

// The records of layer effects and of the typed layers (text, shapes, artistic, adjustment) in a
// native layer block.
//
// A typed layer block is the common layer header followed by the kind's own header fields, then
// its sub-blocks and the block's tag table; entry offsets count from the first byte after the
// header. For each kind: the header writer, the writer of the kind's own sub-blocks (which appends
// their table entries), and the reader of the whole block, which makes the layer and inserts it
// into the document. The effects block is a sub-block of every layer kind.
//
// The readers are parsers of outside data: every count is checked against the bytes left before
// anything is allocated, every code outside its list reads as the stated default, and a damaged
// record throws FileFormatError; the layer being read is then not inserted.

#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"
#include "formats/nuvra/nuvralayerstruct.h"

#include "document/scriptableptr.h"

#include <QtGui/QFont>

#include <vector>

namespace Nuvra::DataStorage {
class GradientData;
class PixelPlane;
struct GradientOverlayPolar;
class ProgressData;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document {
class Adjustment;
class Adjustment_Curves;
class Adjustment_HueSaturation;
class Adjustment_Levels;
class DocumentData;
class Layer;
class LayerEffect;
class Shape_Elements;
class Shapes;
struct ActiveLayers;
} // namespace Nuvra::Document

namespace Nuvra::Document::FileFormat {

// Tags inside layer and effects blocks.
namespace NuvraLayerTags {
enum : unsigned {
    TextLayer = 0x800009,
    AdjustLayer = 0x80000A,
    ShapesLayer = 0x80000B,
    ArtisticLayer = 0x80000C,
    LayerEffects = 0x800010,
    MaskOld = 5,
    TextHtml = 7,
    Font = 8,
    PaintColor = 9,
    PaintBumpOld = 10,
    PaintDampOld = 11,
    TextureBumpOld = 12,
    Mask = 26,
    PaintBump = 27,
    PaintDamp = 28,
    TextureBump = 29,
    Gradient = 31,
    GradientOverlay = 32,
    ShapesPaths = 33,
    AdjustmentParams = 34,
    PaintIncomplete = 35,
    // Effect records.
    ColorOverlay = 14,
    ColorStroke = 15,
    DropShadow = 16,
    Bevel = 17,
    Emboss = 18,
    Scarf = 19,
    InnerGlow = 20,
    InnerShadow = 21,
    OuterGlow = 22,
    Satin = 24,
};
} // namespace NuvraLayerTags

using LayerEffects = std::vector<shared_ptr<LayerEffect>>;

// ---- effects
// The effects block: one record per effect of a known kind, then its table; its bytes.
long long WriteLayerEffects(NuvraFileStruct& file, const LayerEffects& effects);
long long WriteEffectEmboss(NuvraFileStruct& file, const shared_ptr<LayerEffect>& effect);
long long WriteEffectColorStroke(NuvraFileStruct& file, const shared_ptr<LayerEffect>& effect);
// On a view over an effects block: appends one new effect per entry of a known kind, in order.
void ReadLayerEffects(BlockFileStruct& view, LayerEffects& effects);
// On a view over one record: the effect of the kind the tag names; null for a tag of no kind.
shared_ptr<LayerEffect> ReadEffect(BlockFileStruct& view, unsigned tag);

// ---- text and shapes records
long long WriteFont(NuvraFileStruct& file, const QFont& font);
QFont ReadFont(BlockFileStruct& view);
long long WriteGradientData(NuvraFileStruct& file, const DataStorage::GradientData& gradient);
DataStorage::GradientData ReadGradientData(BlockFileStruct& view);
long long WriteGradientOverlay(NuvraFileStruct& file, const DataStorage::GradientOverlayPolar& overlay);
DataStorage::GradientOverlayPolar ReadGradientOverlay(BlockFileStruct& view);
long long WriteShape(NuvraFileStruct& file, const SharedPtr<Shape_Elements>& path);
SharedPtr<Shape_Elements> ReadShape(BlockFileStruct& view);
long long WriteShapes(NuvraFileStruct& file, const SharedPtr<Shapes>& shapes);
// Reads the transform and appends the paths to the (made exclusive) target.
void ReadShapes(BlockFileStruct& view, SharedPtr<Shapes>& shapes);

// Font weights are stored on the old 0..99 scale; these convert to and from QFont's.
int FontWeightToFile(int qtWeight);
int FontWeightFromFile(int fileWeight);

// ---- typed layer headers (the common header, then the kind's fields); their bytes
long long WriteTextLayerHeader(NuvraFileStruct& file, const PNuvraLayerStruct& record);
long long WriteShapesLayerHeader(NuvraFileStruct& file, const PNuvraLayerStruct& record);
long long WriteArtisticLayerHeader(NuvraFileStruct& file, const PNuvraLayerStruct& record);
long long WriteAdjustLayerHeader(NuvraFileStruct& file, const PNuvraLayerStruct& record);
PNuvraLayerStruct ReadTextLayerHeader(BlockFileStruct& view);
PNuvraLayerStruct ReadShapesLayerHeader(BlockFileStruct& view);
PNuvraLayerStruct ReadArtisticLayerHeader(BlockFileStruct& view);
PNuvraLayerStruct ReadAdjustLayerHeader(BlockFileStruct& view);

// ---- adjustment parameters (entry 34)
long long WriteAdjustmentParams(NuvraFileStruct& file, const shared_ptr<Adjustment>& adjustment);
long long WriteLevelsParams(NuvraFileStruct& file, const Adjustment_Levels& levels);
long long WriteCurvesParams(NuvraFileStruct& file, const Adjustment_Curves& curves);
long long WriteHueSaturationParams(NuvraFileStruct& file, const Adjustment_HueSaturation& hueSaturation);
void ReadAdjustmentParams(BlockFileStruct& view, shared_ptr<Adjustment>& adjustment);
void ReadLevelsParams(BlockFileStruct& view, Adjustment_Levels& levels);
void ReadCurvesParams(BlockFileStruct& view, Adjustment_Curves& curves);
// The adjustment of a stored kind code, null for a code of no kind.
shared_ptr<Adjustment> MakeAdjustment(unsigned code);

// ---- typed layer sub-blocks: each writer writes what the record holds and appends an entry per
// sub-block it wrote (the adjustment's entry and the artistic marker even when empty); its bytes.
long long WriteTextLayerBlocks(NuvraFileStruct& file, const PNuvraLayerStruct& record, TagEntries& entries);
long long WriteShapesLayerBlocks(NuvraFileStruct& file, const PNuvraLayerStruct& record, TagEntries& entries);
long long WriteArtisticLayerBlocks(NuvraFileStruct& file, const PNuvraLayerStruct& record, TagEntries& entries);
long long WriteAdjustLayerBlocks(NuvraFileStruct& file, const PNuvraLayerStruct& record, TagEntries& entries);

// ---- whole typed layer blocks (on a view over the block): the layer is made, inserted at the
// front of the group parentId with a fresh id, and made active when its header says so.
void ReadTextLayer(BlockFileStruct& view, TilesDump& dump, DocumentData& document, ActiveLayers& active,
    unsigned parentId, DataStorage::ProgressData* progress);
void ReadShapesLayer(BlockFileStruct& view, TilesDump& dump, DocumentData& document, ActiveLayers& active,
    unsigned parentId, DataStorage::ProgressData* progress);
void ReadArtisticLayer(BlockFileStruct& view, TilesDump& dump, DocumentData& document, ActiveLayers& active,
    unsigned parentId, DataStorage::ProgressData* progress);
void ReadAdjustLayer(BlockFileStruct& view, TilesDump& dump, DocumentData& document, ActiveLayers& active,
    unsigned parentId, DataStorage::ProgressData* progress);

// The choice by tag (WriteTypedLayerHeader, WriteTypedLayerBlocks, ReadTypedLayer) and the
// effects block of every layer kind are in nuvratypedlayers.h, for the layer tree.

// ---- checks of the readers
[[noreturn]] void ThrowDamagedFile();
// Throws "Read beyond of file!" unless the rest of the view holds `count` items of `bytes` each.
void NeedItems(BlockFileStruct& view, unsigned long long count, unsigned long long bytes);

// ---- steps every layer reader shares; `base` is where the block's entries begin
// A layer block is its header, its entries and its table, nothing more: a block whose parts do not
// add up to its size (one cut short inside a consistent file) throws "Damaged file!".
void CheckLayerBlockSize(BlockFileStruct& view, const BlockFileStruct::Table& table, long long base);
// The mask from entry 26 (or entry 5 in the old record when acceptOld), with its thumbnail; false
// when the block holds none.
bool ReadLayerMask(BlockFileStruct& view, const BlockFileStruct::Table& table, long long base, TilesDump& dump,
    Layer& layer, bool acceptOld, DataStorage::ProgressData* progress);
// The effects of the first effects entry, appended to the layer in order.
void ReadLayerEffectsEntry(BlockFileStruct& view, const BlockFileStruct::Table& table, long long base, Layer& layer);
// The start of a typed reader: the block's table, the header (by the kind's reader) applied to the
// new layer, and where the entries begin; a block whose parts miss its size is refused.
struct TypedLayerStart
{
    BlockFileStruct::Table table;
    PNuvraLayerStruct record;
    long long base = 0;
};
TypedLayerStart StartTypedLayer(BlockFileStruct& view, PNuvraLayerStruct (*readHeader)(BlockFileStruct&), Layer& layer);
// A plane of the document's channels, type and profile without pixels, for a generated raster.
DataStorage::PixelPlane EmptyRasterOf(const DocumentData& document);
// Inserts at the front of the parent with a fresh id; the id joins the active list when asked.
unsigned InsertReadLayer(
    DocumentData& document, ActiveLayers& active, shared_ptr<Layer> layer, unsigned parentId, bool makeActive);

} // namespace Nuvra::Document::FileFormat
