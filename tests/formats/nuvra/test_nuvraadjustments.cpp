// Artistic and adjustment layers in the native format: header fields, paint entries, adjustment
// parameters, fallbacks and refusals.

#include "formats/nuvra/nuvralayerrecords.h"

#include "formats/nuvra/nuvralayerfile.h"
#include "formats/nuvra/nuvratestfile.h"

#include "datastorage/color/colorexchange.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "document/adjustments/adjustmentblackandwhite.h"
#include "document/adjustments/adjustmentbrightnesscontrast.h"
#include "document/adjustments/adjustmentcurves.h"
#include "document/adjustments/adjustmenthuesaturation.h"
#include "document/adjustments/adjustmentinvert.h"
#include "document/adjustments/adjustmentlevels.h"
#include "document/adjustments/adjustmentposterize.h"
#include "document/adjustments/adjustmentthreshold.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/artisticlayer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_nuvraadjustments {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::errorOf;
using Nuvra::Test::MemoryReader;
using Nuvra::Test::MemoryWriter;

std::vector<unsigned> tagsOf(const TagEntries& entries)
{
    std::vector<unsigned> tags;
    for (const auto& e : entries)
        tags.push_back(e.first);
    return tags;
}

// A layer file of the record, with the tags its block's table lists.
QByteArray fileOf(const PNuvraLayerStruct& record, std::vector<unsigned>* tags = nullptr,
    const std::function<void(TagEntries&)>& patch = {})
{
    return Nuvra::Test::writeLayerFile(record, [&](TagEntries& entries) {
        if (patch)
            patch(entries);
        if (tags)
            *tags = tagsOf(entries);
    });
}

PNuvraLayerStruct artisticRecord(bool damp, bool texture)
{
    PNuvraLayerStruct record;
    record->tag = NuvraLayerTags::ArtisticLayer;
    record->name = QStringLiteral("Paint");
    auto* d = new ArtisticLayerData;
    record->artisticData = SmartPtr<ArtisticLayerData>(d);
    const SizeT<int> size(20, 14);
    d->paintColor = SmartPtr<PixelPlane>(new PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeU8, size));
    d->paintBump = SmartPtr<DataChannel>(new DataChannel(size, TypeFloat));
    if (damp)
        d->paintDamp = SmartPtr<DataChannel>(new DataChannel(size, TypeU8));
    if (texture) {
        d->textureBump = SmartPtr<DataChannel>(new DataChannel(SizeT<int>(8, 8), TypeU8));
        d->backType = ArtisticLayerData::BackTexture | ArtisticLayerData::BackColor;
    }
    d->textureScale = 2.5f;
    d->textureRough = 0.25f;
    d->colorOpacity = 0.75f;
    d->colorTrans = -0.5f;
    d->backColor1 = ColorExchange(QColor(200, 180, 160));
    return record;
}

const ArtisticLayerData& artisticOf(const Layer* layer)
{
    return *static_cast<const ArtisticLayer*>(layer)->DataHolder();
}

TEST(NuvraArtisticLayers, HeaderOfANewLayer)
{
    PNuvraLayerStruct record;
    record->tag = NuvraLayerTags::ArtisticLayer;
    record->artisticData = SmartPtr<ArtisticLayerData>(new ArtisticLayerData);
    MemoryWriter out;
    EXPECT_EQ(WriteArtisticLayerHeader(*out.file, record), LayerHeaderSize(0) + 48);
    MemoryReader in(out.bytes);
    BlockFileStruct view = in.view();
    const PNuvraLayerStruct back = ReadArtisticLayerHeader(view);
    EXPECT_EQ(back->tag, unsigned(NuvraLayerTags::ArtisticLayer));
    EXPECT_EQ(back->artisticData->colorTrans, 0.5f);
    EXPECT_TRUE(back->artisticData->backColor2.IsEqual(ColorExchange(QColor(Qt::lightGray)), true));
}

TEST(NuvraArtisticLayers, PaintEntriesAndReadBack)
{
    const struct
    {
        const char* name;
        bool damp;
        bool texture;
        std::vector<unsigned> tags;
        bool paintBack;
    } cases[] = {
        { "whole paint", true, false, { 9, 27, 28 }, true },
        { "whole paint and a texture", true, true, { 9, 27, 28, 29 }, true },
        { "no damp channel", false, false, { 9, 27, 35 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PNuvraLayerStruct record = artisticRecord(c.damp, c.texture);
        std::vector<unsigned> tags;
        const QByteArray file = fileOf(record, &tags);
        EXPECT_EQ(tags, c.tags);
        const Nuvra::Test::ReadLayer read = Nuvra::Test::readLayerFile(file);
        ASSERT_EQ(read.error, QString());
        ASSERT_TRUE(read.layer());
        EXPECT_EQ(read.layer()->LayerType(), eArtisticLayer);
        const ArtisticLayerData& back = artisticOf(read.layer());
        const ArtisticLayerData& want = *record->artisticData;
        EXPECT_EQ(back.backType, want.backType);
        EXPECT_EQ(back.textureScale, 2.5f);
        EXPECT_EQ(back.textureRough, 0.25f);
        EXPECT_EQ(back.colorOpacity, 0.75f);
        EXPECT_EQ(back.colorTrans, -0.5f);
        EXPECT_TRUE(back.backColor1.IsEqual(want.backColor1, true));
        EXPECT_EQ(bool(back.paintColor), c.paintBack);
        if (c.paintBack) {
            EXPECT_EQ(back.paintColor->size(), want.paintColor->size());
            EXPECT_EQ(back.paintBump->channelType(), TypeFloat);
            EXPECT_EQ(back.paintDamp->size(), want.paintColor->size());
            EXPECT_EQ(back.raster.size(), want.paintColor->size());
        } else {
            EXPECT_FALSE(back.paintBump);
            EXPECT_FALSE(back.paintDamp);
        }
        EXPECT_EQ(bool(back.textureBump), c.texture);
    }
}

TEST(NuvraArtisticLayers, DamagedBlocksAreRefused)
{
    const PNuvraLayerStruct whole = artisticRecord(true, false);
    const auto renamed = [](unsigned from, unsigned to) {
        return [from, to](TagEntries& entries) {
            for (auto& e : entries)
                if (e.first == from)
                    e.first = to;
        };
    };
    PNuvraLayerStruct wrongBump = artisticRecord(true, false);
    wrongBump->artisticData.get()->paintBump = SmartPtr<DataChannel>(new DataChannel(SizeT<int>(20, 14), TypeU8));
    const struct
    {
        const char* name;
        QByteArray file;
        const char* error;
    } cases[] = {
        { "empty table", Nuvra::Test::writeFile([&](NuvraFileStruct& f, TagEntries& top) {
             top.emplace_back(whole->tag, WriteArtisticLayerHeader(f, whole) + f.WriteTagsTable({}));
         }),
            "Damaged file!" },
        { "entries cleared from the table", fileOf(whole, nullptr, [](TagEntries& e) { e.clear(); }), "Damaged file!" },
        { "no paint plane", fileOf(whole, nullptr, renamed(9, 1000)), "Damaged file!" },
        { "no bump channel", fileOf(whole, nullptr, renamed(27, 1000)), "Damaged file!" },
        { "no damp channel", fileOf(whole, nullptr, renamed(28, 1000)), "Damaged file!" },
        { "a bump the renderer cannot take", fileOf(wrongBump), "Damaged file!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Nuvra::Test::ReadLayer read = Nuvra::Test::readLayerFile(c.file);
        EXPECT_EQ(read.error, QString::fromLatin1(c.error));
        EXPECT_FALSE(read.layer());
    }
}

template <class Kind> Kind* rw(shared_ptr<Adjustment>& a)
{
    return static_cast<Kind*>(a.ExclusiveData());
}

// One adjustment of each kind, parameters away from the defaults.
std::vector<shared_ptr<Adjustment>> allEight()
{
    std::vector<shared_ptr<Adjustment>> all;
    shared_ptr<Adjustment> levels(new Adjustment_Levels);
    rw<Adjustment_Levels>(levels)->params[ChBlue] = LevelsParam { 0.1f, 0.9f, 1.2f, 0.05f, 0.95f };
    rw<Adjustment_Levels>(levels)->params[ChNone] = LevelsParam { 0.0f, 0.8f, 0.9f, 0.0f, 1.0f };
    all.push_back(levels);
    shared_ptr<Adjustment> curves(new Adjustment_Curves);
    CurvesParam spline;
    spline.points = { { 0.0f, 0.1f }, { 0.5f, 0.6f }, { 1.0f, 0.9f } };
    CurvesParam drawn;
    drawn.splineMode = false;
    drawn.curve = { 0.0f, 0.3f, 0.7f, 1.0f };
    rw<Adjustment_Curves>(curves)->params[ChRed] = spline;
    rw<Adjustment_Curves>(curves)->params[ChNone] = drawn;
    all.push_back(curves);
    shared_ptr<Adjustment> bc(new Adjustment_BrightnessContrast);
    rw<Adjustment_BrightnessContrast>(bc)->brightness = 35.5;
    rw<Adjustment_BrightnessContrast>(bc)->contrast = -12.25;
    all.push_back(bc);
    shared_ptr<Adjustment> hs(new Adjustment_HueSaturation);
    auto& ranges = rw<Adjustment_HueSaturation>(hs)->params.ranges;
    ranges[0].hue = 0.5f;
    ranges[3].saturation = -0.25f;
    ranges[6].positions[2] = 1.75f;
    all.push_back(hs);
    all.push_back(shared_ptr<Adjustment>(new Adjustment_Invert));
    shared_ptr<Adjustment> threshold(new Adjustment_Threshold);
    rw<Adjustment_Threshold>(threshold)->threshold = 73;
    all.push_back(threshold);
    shared_ptr<Adjustment> posterize(new Adjustment_Posterize);
    rw<Adjustment_Posterize>(posterize)->step = 17;
    rw<Adjustment_Posterize>(posterize)->passes = 5;
    all.push_back(posterize);
    shared_ptr<Adjustment> bw(new Adjustment_BlackAndWhite);
    auto& p = rw<Adjustment_BlackAndWhite>(bw)->params;
    p.weights = { 0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.8f };
    p.tintHue = 0.3f;
    p.tintSaturation = 0.4f;
    p.coloration = 0.9f;
    all.push_back(bw);
    return all;
}

PNuvraLayerStruct adjustRecord(const shared_ptr<Adjustment>& adjustment)
{
    PNuvraLayerStruct record;
    record->tag = NuvraLayerTags::AdjustLayer;
    record->name = QStringLiteral("Adjust");
    record->adjustment = adjustment;
    return record;
}

QByteArray paramsOf(const shared_ptr<Adjustment>& adjustment)
{
    MemoryWriter out;
    const long long n = WriteAdjustmentParams(*out.file, adjustment);
    EXPECT_EQ(n, out.bytes.size());
    return out.bytes;
}

TEST(NuvraAdjustLayers, EveryKindReadsBackEqual)
{
    const unsigned codes[] = { 1, 2, 4, 5, 6, 7, 8, 9 };
    const int sizes[] = { 4 + 2 * 24, 4 + 2 * 13 + 3 * 8 + 4 * 4, 16, 196, 0, 4, 8, 36 };
    const std::vector<shared_ptr<Adjustment>> all = allEight();
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paramsOf(all[i]).size(), sizes[i]);
        PNuvraLayerStruct record = adjustRecord(all[i]);
        MemoryWriter header;
        WriteAdjustLayerHeader(*header.file, record);
        unsigned code = 0;
        std::memcpy(&code, header.bytes.constData() + header.bytes.size() - 4, 4);
        EXPECT_EQ(code, codes[i]);
        std::vector<unsigned> tags;
        const Nuvra::Test::ReadLayer read = Nuvra::Test::readLayerFile(fileOf(record, &tags));
        EXPECT_EQ(tags, std::vector<unsigned> { 34 });
        ASSERT_EQ(read.error, QString());
        ASSERT_TRUE(read.layer());
        const shared_ptr<Adjustment>& back = static_cast<const AdjustLayer*>(read.layer())->GetAdjustment();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->AdjustmentType(), all[i]->AdjustmentType());
        EXPECT_TRUE(back->IsEqualParameters(all[i].get()));
    }
}

TEST(NuvraAdjustLayers, RecordsAndFallbacks)
{
    // Levels entries in channel order, the composite (code 0) first.
    const shared_ptr<Adjustment> levels = allEight()[0];
    const QByteArray levelsBytes = paramsOf(levels);
    EXPECT_EQ(levelsBytes.mid(4, 4).toHex(), QByteArray("00000000"));
    EXPECT_EQ(levelsBytes.mid(28, 4).toHex(), QByteArray("04000000"));

    // Curves without entries: 4 bytes, an empty map.
    shared_ptr<Adjustment> none(new Adjustment_Curves);
    const QByteArray empty = paramsOf(none);
    EXPECT_EQ(empty.toHex(), QByteArray("00000000"));

    // A mask first, then the parameters: read from the parameters' own entry.
    PNuvraLayerStruct masked = adjustRecord(levels);
    masked->mask = SmartPtr<DataChannel>(new DataChannel(SizeT<int>(16, 16), TypeU8));
    std::vector<unsigned> tags;
    const Nuvra::Test::ReadLayer read = Nuvra::Test::readLayerFile(fileOf(masked, &tags));
    EXPECT_EQ(tags, (std::vector<unsigned> { 26, 34 }));
    ASSERT_EQ(read.error, QString());
    ASSERT_TRUE(read.layer());
    EXPECT_TRUE(read.layer()->Mask());
    EXPECT_TRUE(static_cast<const AdjustLayer*>(read.layer())->GetAdjustment()->IsEqualParameters(levels.get()));

    // Kind codes of no kind give a layer without adjustment; a missing entry leaves the defaults.
    for (unsigned code : { 3u, 10u, 0u }) {
        SCOPED_TRACE(code);
        const PNuvraLayerStruct record = adjustRecord(shared_ptr<Adjustment>());
        const QByteArray file = Nuvra::Test::writeFile([&](NuvraFileStruct& f, TagEntries& top) {
            long long bytes = f.WriteLayerHeader(record) + f.WriteLong(code);
            bytes += f.WriteTagsTable({});
            top.emplace_back(record->tag, bytes);
        });
        const Nuvra::Test::ReadLayer r = Nuvra::Test::readLayerFile(file);
        ASSERT_EQ(r.error, QString());
        ASSERT_TRUE(r.layer());
        EXPECT_FALSE(static_cast<const AdjustLayer*>(r.layer())->GetAdjustment());
    }
    const QByteArray noEntry
        = fileOf(adjustRecord(allEight()[6]), nullptr, [](TagEntries& e) { e.front().first = 1000; });
    const Nuvra::Test::ReadLayer r = Nuvra::Test::readLayerFile(noEntry);
    ASSERT_EQ(r.error, QString());
    const auto* posterize
        = static_cast<const Adjustment_Posterize*>(static_cast<const AdjustLayer*>(r.layer())->GetAdjustment().get());
    EXPECT_EQ(posterize->step, Adjustment_Posterize::DefaultStep);

    // An Invert layer has an empty parameters entry.
    std::vector<unsigned> invertTags;
    TagEntries invertEntries;
    fileOf(adjustRecord(allEight()[4]), nullptr, [&](TagEntries& e) { invertEntries = e; });
    ASSERT_EQ(invertEntries.size(), 1u);
    EXPECT_EQ(invertEntries[0].first, 34u);
    EXPECT_EQ(invertEntries[0].second, 0);
}

// The curve of a Curves record of one entry with these points and values.
CurvesParam curveRead(const std::vector<std::pair<float, float>>& points, const std::vector<float>& values,
    unsigned pointCount, unsigned valueCount, QString* error = nullptr)
{
    MemoryWriter out;
    out.file->WriteLong(1);
    out.file->WriteLong(ChGreen);
    out.file->PutChar(1);
    out.file->WriteLong(pointCount);
    out.file->WriteLong(valueCount);
    for (const auto& [x, y] : points) {
        out.file->WriteFloat(x);
        out.file->WriteFloat(y);
    }
    for (float v : values)
        out.file->WriteFloat(v);
    Adjustment_Curves curves;
    MemoryReader in(out.bytes);
    const QString e = errorOf([&] {
        BlockFileStruct view = in.view();
        ReadCurvesParams(view, curves);
    });
    if (error)
        *error = e;
    const auto it = curves.params.find(ChGreen);
    return it == curves.params.end() ? CurvesParam() : it->second;
}

TEST(NuvraAdjustLayers, CurvePointsAsThePresetsReaderKeepsThem)
{
    using Points = std::vector<std::pair<float, float>>;
    const struct
    {
        const char* name;
        Points points;
        std::vector<float> values;
        std::size_t keptPoints;
        std::size_t keptValues;
    } cases[] = {
        { "all sound", { { 0, 0 }, { 0.5f, 0.7f }, { 1, 1 } }, { 0.0f, 1.0f }, 3, 2 },
        { "x beyond 1", { { 0, 0 }, { 1.5f, 0.7f }, { 1, 1 } }, {}, 1, 0 },
        { "y below 0", { { 0, -0.1f }, { 1, 1 } }, {}, 0, 0 },
        { "x not increasing", { { 0, 0 }, { 0.5f, 0.5f }, { 0.5f, 0.9f }, { 1, 1 } }, {}, 2, 0 },
        { "x falling", { { 0.6f, 0 }, { 0.2f, 0.5f } }, {}, 1, 0 },
        { "NaN", { { 0, 0 }, { std::nanf(""), 0.5f } }, {}, 1, 0 },
        { "value beyond 1", {}, { 0.2f, 1.2f, 0.5f }, 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const CurvesParam p
            = curveRead(c.points, c.values, unsigned(c.points.size()), unsigned(c.values.size()), &error);
        EXPECT_EQ(error, QString());
        EXPECT_EQ(p.points.size(), c.keptPoints);
        EXPECT_EQ(p.curve.size(), c.keptValues);
    }
    // Counts past the record are refused before anything is allocated.
    QString error;
    curveRead({ { 0, 0 } }, {}, 0x40000000u, 0, &error);
    EXPECT_EQ(error, QStringLiteral("Read beyond of file!"));
    curveRead({}, { 0.5f }, 0, 0x40000000u, &error);
    EXPECT_EQ(error, QStringLiteral("Read beyond of file!"));
}

TEST(NuvraAdjustLayers, DamagedParametersAreRefused)
{
    const auto levelsWith = [](unsigned count, unsigned channel) {
        MemoryWriter out;
        out.file->WriteLong(count);
        out.file->WriteLong(channel);
        for (int i = 0; i < 5; ++i)
            out.file->WriteFloat(0.5f);
        return out.bytes;
    };
    const struct
    {
        const char* name;
        shared_ptr<Adjustment> kind;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        { "levels count past the record", shared_ptr<Adjustment>(new Adjustment_Levels), levelsWith(2, 1),
            "Read beyond of file!" },
        { "levels channel code 99", shared_ptr<Adjustment>(new Adjustment_Levels), levelsWith(1, 99), "Damaged file!" },
        { "hue/saturation cut short", shared_ptr<Adjustment>(new Adjustment_HueSaturation), QByteArray(195, 0),
            "Read beyond of file!" },
        { "black and white cut short", shared_ptr<Adjustment>(new Adjustment_BlackAndWhite), QByteArray(35, 0),
            "Read beyond of file!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shared_ptr<Adjustment> a = c.kind;
        MemoryReader in(c.bytes);
        EXPECT_EQ(errorOf([&] {
            BlockFileStruct view = in.view();
            ReadAdjustmentParams(view, a);
        }),
            QString::fromLatin1(c.error));
    }
    // A pass count that would walk the plane for ever is held at the panel's largest.
    MemoryWriter out;
    out.file->WriteLong(40);
    out.file->WriteLong(1000000000u);
    shared_ptr<Adjustment> posterize(new Adjustment_Posterize);
    MemoryReader in(out.bytes);
    BlockFileStruct view = in.view();
    ReadAdjustmentParams(view, posterize);
    EXPECT_EQ(static_cast<const Adjustment_Posterize&>(*posterize).passes, 8);
    EXPECT_EQ(static_cast<const Adjustment_Posterize&>(*posterize).step, 40);

    // Every cut of an artistic or an adjustment block fails with a text and inserts nothing.
    PNuvraLayerStruct masked = adjustRecord(allEight()[1]);
    masked->mask = SmartPtr<DataChannel>(new DataChannel(SizeT<int>(16, 16), TypeU8));
    for (const PNuvraLayerStruct& record : { artisticRecord(true, true), masked }) {
        const QByteArray whole = fileOf(record);
        const Nuvra::Test::ReadLayer intact = Nuvra::Test::readLayerFile(whole);
        ASSERT_EQ(intact.error, QString());
        // The layer block is the first top-level block, from byte 10.
        MemoryReader reader(whole);
        BlockFileStruct top(reader.file.get(), 8, static_cast<unsigned long long>(whole.size()) - 8);
        const BlockFileStruct::Table table = top.ReadTable();
        ASSERT_EQ(table.front().tag, record->tag);
        const long long length = table.front().length;
        for (long long n = 1; n < length; ++n) {
            const QByteArray file = Nuvra::Test::writeFile([&](NuvraFileStruct& f, TagEntries& entries) {
                f.WriteBuffer(reinterpret_cast<const unsigned char*>(whole.constData()) + 10, n);
                entries.emplace_back(record->tag, n);
                // The tile blocks stay whole.
                long long offset = 10 + length;
                for (std::size_t i = 1; i < table.size(); ++i) {
                    f.WriteBuffer(reinterpret_cast<const unsigned char*>(whole.constData()) + offset, table[i].length);
                    entries.emplace_back(table[i].tag, table[i].length);
                    offset += table[i].length;
                }
            });
            const Nuvra::Test::ReadLayer read = Nuvra::Test::readLayerFile(file);
            EXPECT_FALSE(read.error.isEmpty()) << record->tag << " cut at " << n;
            EXPECT_FALSE(read.layer());
        }
    }
}

} // namespace test_nuvraadjustments
