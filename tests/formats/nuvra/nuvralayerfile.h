#pragma once

// One typed layer in a native file in memory: a file whose top level holds the layer's block, and
// the read of that block into a new document.

#include "formats/nuvra/nuvralayerrecords.h"
#include "formats/nuvra/nuvratestfile.h"
#include "formats/nuvra/nuvratypedlayers.h"

#include "datastorage/plane/channelset.h"
#include "document/activelayers.h"
#include "document/documentdata.h"
#include "document/layers/layergroup.h"

#include <functional>

namespace Nuvra::Test {

using Document::FileFormat::PNuvraLayerStruct;

// The layer block of the record as the layer tree writes it (header, mask, effects, the kind's
// sub-blocks, the table); `patch` may change the entries before the table is written.
inline long long writeLayerBlock(
    NuvraFileStruct& f, const PNuvraLayerStruct& record, const std::function<void(TagEntries&)>& patch = {})
{
    using namespace Document::FileFormat;
    long long bytes = WriteTypedLayerHeader(f, record);
    TagEntries entries;
    if (record->mask) {
        const long long n = f.WriteDataChannel(*record->mask);
        entries.emplace_back(NuvraLayerTags::Mask, n);
        bytes += n;
    }
    if (!record->effects.empty()) {
        const long long n = WriteLayerEffects(f, record->effects);
        if (n)
            entries.emplace_back(NuvraLayerTags::LayerEffects, n);
        bytes += n;
    }
    WriteTypedLayerBlocks(f, record, [&](unsigned tag, long long length, bool always) {
        if (length != 0 || always)
            entries.emplace_back(tag, length);
        bytes += length;
    });
    if (patch)
        patch(entries);
    return bytes + f.WriteTagsTable(entries);
}

inline QByteArray writeLayerFile(const PNuvraLayerStruct& record, const std::function<void(TagEntries&)>& patch = {})
{
    return writeFile(
        [&](NuvraFileStruct& f, TagEntries& top) { top.emplace_back(record->tag, writeLayerBlock(f, record, patch)); });
}

struct ReadLayer
{
    QString error; // empty when the block was read
    Document::shared_ptr<Document::DocumentData> document;
    Document::ActiveLayers active;

    // The first layer of the root group, null when none was inserted.
    const Document::Layer* layer() const
    {
        const auto& children = document->GetRoot()->Children();
        return children.empty() ? nullptr : children.front().get();
    }
};

// Reads every typed layer block of the file's top level into a new RGB document of that size.
inline ReadLayer readLayerFile(
    const QByteArray& data, Nuvra::Detail::SizeT<int> size = Nuvra::Detail::SizeT<int>(64, 48))
{
    using namespace Document::FileFormat;
    keepSeed(7, data);
    ReadLayer result;
    result.document = Document::shared_ptr<Document::DocumentData>(new Document::DocumentData);
    Document::DocumentData* document = result.document.ExclusiveData();
    document->SetChannelSet(DataStorage::ChannelSet::standardChannels(DataStorage::CsRGB, true));
    document->SetSize(size);
    MemoryReader in(data);
    try {
        if (!in.file->ReadSignature())
            throw FileFormatError(QStringLiteral("signature"));
        BlockFileStruct tiles(in.file.get(), 8, static_cast<unsigned long long>(data.size()) - 8);
        const BlockFileStruct::Table table = tiles.ReadTable();
        TilesDump dump(tiles);
        dump.IndexTiles(table);
        for (const BlockFileStruct::TableElement& e : table) {
            if (e.tag == NuvraFormat::TagTiles)
                continue;
            BlockFileStruct view(tiles, 2, e);
            ReadTypedLayer(view, e.tag, dump, *document, result.active, 0, nullptr);
        }
    } catch (const FileFormatError& error) {
        result.error = error.message();
    }
    return result;
}

} // namespace Nuvra::Test
