#pragma once

// The type-tool data of a PSD text layer (its 'TySh' block): the placement of the text, the text
// descriptor "TxLr" with the engine data, and the warp descriptor "warp". Writing fills a
// record's text container from a text layer's data holder; the record writer turns a non-empty
// container into the block. Reading turns a block's container back into a data holder.

#include "base/geometry.h"
#include "base/sharedptr.h"
#include "formats/metadatatree.h"

#include <QtCore/QByteArray>

namespace Nuvra::Document {
struct TextLayerData;
}

namespace Nuvra::Document::FileFormat {

class PSDLayerStruct;

// Fills record.textDescriptor from the holder: "Transform", "Rectangle", "TxLr" and "warp". The
// record's offset (or, without one, its rectangle's top left) is the layer's document position.
void BuildTextLayerDescriptor(PSDLayerStruct& record, const TextLayerData& holder);

// The block's payload (without the block's key and length) for a filled text container.
QByteArray TypeToolPayload(const PContainerNode& textDescriptor);
// The payload of a text layer placed at `position` in the document.
QByteArray TypeToolPayload(const TextLayerData& holder, const Nuvra::Detail::PointT<int>& position);

// A text layer's data holder and document position made from a read text container (the
// record's textData); null when the type is none that a text layer can hold (vertical or
// warped text, scaled or shifted runs, no font, no text, missing runs). `recordOffset` is the
// record's position; `resolution` the file's in dots per inch.
struct TextFromType
{
    SharedPtr<TextLayerData> holder;
    Nuvra::Detail::PointT<int> offset;
};
TextFromType TextLayerDataFromType(const PContainerNode& textData, const Nuvra::Detail::PointT<double>& resolution,
    const Nuvra::Detail::PointT<int>& recordOffset);

// Reads a payload as ReadLayerTextData does into a container; throws FileFormatError.
PContainerNode ReadTypeToolPayload(const QByteArray& payload);

} // namespace Nuvra::Document::FileFormat
