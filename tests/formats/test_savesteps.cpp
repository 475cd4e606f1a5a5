/*
 * Exercises the steps that fit an image to a format that may not store all of it. CollectFeatures
 * sets two groups of flags, what the image has and what the format would lose; the save record is
 * created from them and finalized with the plane, and ConvertDataToCaps then changes the record's
 * data to match. recordFor runs the steps up to the conversion in that order. UniteWithWhite,
 * which blends the colour over white and removes alpha, is also called directly, on several
 * element types and against reference files. Data that needs no change must stay shared with the
 * caller's plane.
 */
#include "formats/fileformatbase.h"
#include "formats/filesaveoptionsbase.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/datachannel.h"
#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layers/artisticlayer.h"
#include "document/layers/rasterlayer.h"
#include "document/metadatasection.h"
#include "support/testformats.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace test_savesteps {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::TestFormat;

// Test A stores alpha, profile and metadata; B pixels only. "Eight" stores 8-bit data only.
class EightBitFormat : public TestFormat
{
public:
    EightBitFormat()
        : TestFormat(Nuvra::Test::testFormatA())
    {
    }
    // Ignores the requested type, so a 16-bit plane is reported as changing depth and is converted
    // to 8 bits.
    ChannelType TrueChannelType(ChannelType) const override { return TypeU8; }
};

ProfilePtr registryProfile(ColorSpace space)
{
    // Returns the object the registry itself holds. That matters below: the registry's sRGB object
    // counts as no profile at all, while an equal profile in another object does count.
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    return registry->Get(registry->ProfileName(space));
}

// An RGBA plane of one colour with the given alpha over its first 64 x 64 tile and full alpha
// over the second.
PixelPlane rgba8(
    unsigned char r, unsigned char g, unsigned char b, unsigned char alpha, const ProfilePtr& profile = ProfilePtr())
{
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeU8, SizeT<int>(128, 64), profile);
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, true), TypeU8);
    const unsigned char left[4] = { r, g, b, alpha };
    const unsigned char right[4] = { r, g, b, 255 };
    // The right and bottom edges are exclusive, so the two rectangles meet at x = 64 without
    // overlapping. With alpha 255 the whole plane is opaque; with 128 only the left half is
    // transparent.
    fill(plane, RectT<int>(0, 0, 64, 64), left, format);
    fill(plane, RectT<int>(64, 0, 128, 64), right, format);
    return plane;
}

shared_ptr<MetaData> metadataWith(std::initializer_list<const char*> sections, const char* stdValue = nullptr)
{
    shared_ptr<MetaData> metadata(new MetaData);
    // Each named section gets a dummy value x, so that it exists and is not empty.
    for (const char* name : sections)
        metadata.ExclusiveData()->rwGetSection(QByteArray("/") + name).ExclusiveData()->SetValue("x", 1);
    // Adds one value under the given key to STD, for the rows where the key itself decides whether
    // the metadata counts.
    if (stdValue)
        metadata.ExclusiveData()->rwGetSection("/STD").ExclusiveData()->SetValue(stdValue, QStringLiteral("me"));
    return metadata;
}

TEST(CollectFeatures, PlaneProfileAndMetadata)
{
    const TestFormat keeps(Nuvra::Test::testFormatA());
    const TestFormat pixelsOnly(Nuvra::Test::testFormatB());
    const EightBitFormat eightBit;
    const PixelPlane opaque = rgba8(1, 2, 3, 255);
    const PixelPlane transparent = rgba8(1, 2, 3, 128);
    PixelPlane cmyk(ChannelSet::standardChannels(CsCMYK, false), TypeU8, SizeT<int>(8, 8));
    PixelPlane deep(ChannelSet::standardChannels(CsRGB, false), TypeU16, SizeT<int>(8, 8));
    struct Case
    {
        const char* name;
        // Formats and planes are held by reference, so they are declared before the table and live
        // as long as it does.
        const FileFormatBase& format;
        const PixelPlane& plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata;
        // The flags are compared as whole numbers, so one flag too many fails a row as surely as
        // one missing.
        unsigned present;
        unsigned lost;
    };
    // The same bit can stand for different features in the two columns. In the own section row,
    // present 0x48 is metadata 0x08 plus own data 0x40, while lost 0x18 is metadata 0x08 plus own
    // data 0x10.
    const Case cases[] = {
        { "uniformly opaque alpha", pixelsOnly, opaque, {}, {}, 0, 0 },
        { "transparency kept", keeps, transparent, {}, {}, 0x02, 0 },
        { "transparency lost", pixelsOnly, transparent, {}, {}, 0x02, 0x02 },
        { "the registry's own sRGB object", pixelsOnly, opaque, registryProfile(CsRGB), {}, 0, 0 },
        { "same content in another object", pixelsOnly, opaque, Nuvra::CMM::cProfile::Create_sRGB(), {}, 0x04, 0x04 },
        { "any CMYK profile", keeps, cmyk, registryProfile(CsCMYK), {}, 0x04, 0 },
        { "EXIF, STD and TMP", keeps, opaque, {}, metadataWith({ "EXIF", "STD", "TMP" }), 0x08, 0 },
        { "own section", pixelsOnly, opaque, {}, metadataWith({ "EXIF", "NUVRA" }), 0x48, 0x18 },
        { "GPS and TEXT only", pixelsOnly, opaque, {}, metadataWith({ "GPS", "TEXT" }), 0, 0 },
        { "author in STD", pixelsOnly, opaque, {}, metadataWith({}, "Author"), 0x08, 0x08 },
        { "copyright in STD", pixelsOnly, opaque, {}, metadataWith({}, "Copyright"), 0x08, 0x08 },
        { "bit depth changes", eightBit, deep, {}, {}, 0, 0x100 },
        { "empty metadata", keeps, opaque, {}, metadataWith({}), 0, 0 },
    };
    for (const Case& c : cases) {
        // Both start with a flag that no row expects, so the call must overwrite what it is given;
        // merely adding flags would fail every row.
        BaseCaps present = CapSnapshots;
        LostFeatures lost = LostSnapshots;
        c.format.CollectFeatures(c.plane, c.profile, c.metadata, present, lost);
        EXPECT_EQ(unsigned(present), c.present) << c.name;
        EXPECT_EQ(unsigned(lost), c.lost) << c.name;
    }
}

// An artistic layer of no particular art: counts as data of the system's own.
class PlainArtisticLayer : public ArtisticLayer
{
public:
    PlainArtisticLayer* Clone() const override { return new PlainArtisticLayer(*this); }
    unsigned LayerTypeFlags() const override { return 0; }
    void DoOpacityBounds(const RectT<int>*) const override { }
};

// A document of `rasters` raster layers and `artistic` artistic layers.
snapshots_t documentWith(int rasters, int artistic, int active)
{
    shared_ptr<DocumentData> document(new DocumentData);
    // All edits go through this pointer before document is copied into the snapshot list, while
    // document is still the only owner.
    DocumentData* version = document.ExclusiveData();
    version->SetChannelSet(ChannelSet::standardChannels(CsRGB, true));
    version->SetSize(SizeT<int>(8, 8));
    for (int i = 0; i < rasters + artistic; ++i) {
        // The cast gives both branches the common type Layer*. The first rasters rounds make
        // raster layers, the rest artistic ones.
        shared_ptr<Layer> layer(i < rasters ? static_cast<Layer*>(new RasterLayer) : new PlainArtisticLayer);
        version->internalAddLayer(layer, 0, 0, eInsertBefore);
    }
    snapshots_t snapshots;
    snapshots.snapshots.push_back(SnapshotInfo { document, QString() });
    // An index picks a snapshot of the list; -1 picks none, and the table below treats that as the
    // last one.
    snapshots.active = active;
    return snapshots;
}

TEST(CollectFeatures, SnapshotsAndLayers)
{
    const TestFormat pixelsOnly(Nuvra::Test::testFormatB());
    // Opaque and without a profile, so the plane adds no flags and each bit in the table comes
    // from the snapshot list.
    const PixelPlane plane = rgba8(1, 2, 3, 255);
    struct Case
    {
        const char* name;
        snapshots_t snapshots;
        unsigned present;
        unsigned lost;
    };
    // A chosen snapshot counts as a feature even in a list of one: the first two rows differ only
    // in active.
    const Case cases[] = {
        { "last snapshot, one layer", documentWith(1, 0, -1), 0, 0 },
        { "active snapshot", documentWith(1, 0, 0), 0x10, 0x20 },
        { "two layers", documentWith(2, 0, -1), 0x20, 0x40 },
        { "an artistic layer", documentWith(0, 1, -1), 0x40, 0x10 },
        { "empty list", snapshots_t(), 0, 0 },
    };
    for (const Case& c : cases) {
        BaseCaps present;
        LostFeatures lost;
        pixelsOnly.CollectFeatures(c.snapshots, plane, present, lost);
        EXPECT_EQ(unsigned(present), c.present) << c.name;
        EXPECT_EQ(unsigned(lost), c.lost) << c.name;
    }
}

// The record a format makes for the plane, finalized with it.
SaveOptionsPtr recordFor(const FileFormatBase& format, const PixelPlane& plane)
{
    // The flags have to be collected first, because the record is created from them. The colour
    // space is fixed, so this serves RGB planes only, and the null metadata keeps metadata flags
    // out of these tests.
    BaseCaps present;
    LostFeatures lost;
    format.CollectFeatures(plane, plane.profile(), shared_ptr<MetaData>(), present, lost);
    SaveOptionsPtr options
        = format.CreateNativeSaveOptions(CsRGB, plane.colorChannelType(), plane.size(), present, lost);
    format.FinalizeSaveOptions(options, plane, plane.profile(), shared_ptr<MetaData>());
    return options;
}

template <class T> std::vector<T> pixelAt(const PixelPlane& plane, int x, int y, bool alpha)
{
    // T has to match the plane's element type: the buffer is sized by T, but the pixel is
    // requested in the plane's own type. Three unsigned shorts make the 6 bytes of a 16-bit RGB
    // pixel; unsigned char would give only 3.
    std::vector<T> out(alpha ? 4 : 3);
    getData(plane, RectT<int>(x, y, x + 1, y + 1), out.data(), unsigned(out.size() * sizeof(T)),
        PixelFormat(ChannelSet::standardChannels(CsRGB, alpha), plane.colorChannelType()));
    return out;
}

TEST(ConvertDataToCaps, LostTransparencyIsCompositedOverWhite)
{
    const TestFormat pixelsOnly(Nuvra::Test::testFormatB());
    const PixelPlane plane = rgba8(200, 100, 0, 128);
    // Tile 1 is the opaque right half. Its address is taken before the record exists, to show
    // later that the record still shares it.
    const void* untouchedTile = plane.channelReadOnly(ChRed)->pointer_by_number(1);
    const SaveOptionsPtr options = recordFor(pixelsOnly, plane);
    pixelsOnly.ConvertDataToCaps(options);
    const PixelPlane& saved = options->data;
    EXPECT_FALSE(saved.hasChannel(ChAlpha));
    // Alpha 128 leaves 127 parts of white: 200 * 128 / 255 + 127 is 227.39 and is stored as 227.
    // In the same way 100 gives 177 and 0 gives 127.
    EXPECT_EQ(pixelAt<unsigned char>(saved, 0, 0, false), (std::vector<unsigned char> { 227, 177, 127 }));
    // x = 100 lies in the opaque tile, where the colour comes through as it was.
    EXPECT_EQ(pixelAt<unsigned char>(saved, 100, 0, false), (std::vector<unsigned char> { 200, 100, 0 }));
    // The opaque tile's colour was never touched, not even un-shared.
    EXPECT_EQ(saved.channelReadOnly(ChRed)->pointer_by_number(1), untouchedTile);
    // The caller's plane keeps its transparency.
    EXPECT_TRUE(plane.hasChannel(ChAlpha));
}

TEST(UniteWithWhite, EveryElementType)
{
    struct Case
    {
        const char* name;
        ChannelType type;
        double colour;
        double alpha;
        double expected;
    };
    // Colour, alpha and result are given in the units of the type. The 16-bit row works out to
    // 51400 * 32896 / 65535 + 32639 = 58439.78 and expects 58439, so the fraction is dropped, not
    // rounded.
    const Case cases[] = {
        { "8-bit half alpha", TypeU8, 200, 128, 227 },
        { "8-bit transparent", TypeU8, 200, 0, 255 },
        { "8-bit opaque", TypeU8, 200, 255, 200 },
        { "16-bit", TypeU16, 200 * 257, 128 * 257, 58439 },
        { "16-bit transparent", TypeU16, 1, 0, 65535 },
        { "float", TypeFloat, 0.8, 0.5, double(0.8f * 0.5f + 0.5f) },
        { "double", TypeDouble, 0.8, 0.25, 0.8 * 0.25 + 0.75 },
    };
    for (const Case& c : cases) {
        // 70 pixels reach past the first tile, which is 64 wide, so the pixel read back at (69, 2)
        // is in the partly filled second one.
        PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), c.type, SizeT<int>(70, 3));
        // The pixel is passed in as doubles from 0 to 1 and converted by fill, so the integer
        // types are scaled down by their maximum here and up again for the comparison.
        const double scale = c.type == TypeU8 ? 255.0 : c.type == TypeU16 ? 65535.0 : 1.0;
        const double colour = c.colour / scale;
        const double pixel[4] = { colour, colour, colour, c.alpha / scale };
        fill(plane, plane.rect(), pixel, PixelFormat(ChannelSet::standardChannels(CsRGB, true), TypeDouble));
        FileFormatBase::UniteWithWhite(plane);
        EXPECT_FALSE(plane.hasChannel(ChAlpha)) << c.name;
        double out[3] = {};
        getData(plane, RectT<int>(69, 2, 70, 3), out, sizeof out,
            PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeDouble));
        // For integer types neighbouring results are 1 apart after scaling, so a tolerance of 1e-3
        // accepts only the exact value.
        EXPECT_NEAR(out[0] * scale, c.expected, c.type == TypeFloat ? 1e-6 : 1e-3) << c.name;
    }
}

// Compares with reference files that scripts/check-unitewithwhite.sh makes with an independent
// tool; skipped without them. NUVRA_UNITE_REFERENCE names "<width>x<height>:<rgba file>:<rgb file>".
TEST(UniteWithWhite, MatchesReferenceFiles)
{
    const QString reference = qEnvironmentVariable("NUVRA_UNITE_REFERENCE");
    if (reference.isEmpty())
        GTEST_SKIP() << "no reference files";
    // The colon separates the fields, so neither path may contain one.
    const QStringList parts = reference.split(QLatin1Char(':'));
    ASSERT_EQ(parts.size(), 3);
    const QStringList size = parts[0].split(QLatin1Char('x'));
    // A missing or unreadable number becomes 0, and the size checks below then reject any file
    // that is not empty.
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();
    QFile in(parts[1]);
    QFile expected(parts[2]);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
    const QByteArray rgba = in.readAll();
    const QByteArray rgb = expected.readAll();
    // Widened before multiplying, so that a large image does not overflow int.
    ASSERT_EQ(rgba.size(), qsizetype(width) * height * 4);
    ASSERT_EQ(rgb.size(), qsizetype(width) * height * 3);

    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeU8, SizeT<int>(width, height));
    // The rows of the file follow each other without padding: the stride is four bytes per pixel
    // here and three when reading back.
    setData(plane, plane.rect(), rgba.constData(), unsigned(width * 4),
        PixelFormat(ChannelSet::standardChannels(CsRGB, true), TypeU8));
    FileFormatBase::UniteWithWhite(plane);
    QByteArray ours(rgb.size(), '\0');
    getData(plane, plane.rect(), ours.data(), unsigned(width * 3),
        PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU8));
    int worst = 0;
    qsizetype differing = 0;
    for (qsizetype i = 0; i < rgb.size(); ++i) {
        // Through uchar first, because char may be signed and 255 would then read as -1.
        const int difference = std::abs(int(uchar(ours[i])) - int(uchar(rgb[i])));
        worst = std::max(worst, difference);
        differing += difference != 0;
    }
    std::printf("UniteWithWhite against the reference: %lld of %lld elements differ, by at most %d\n",
        (long long)differing, (long long)rgb.size(), worst);
    // A difference of one step is accepted, as two tools may turn the same fraction into
    // neighbouring integers. The number of differing elements is only printed.
    EXPECT_LE(worst, 1);
}

// An Alpha of another element type than the colour is read converted.
TEST(UniteWithWhite, AlphaOfAnotherTypeIsConverted)
{
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(4, 4));
    const unsigned char colour[3] = { 200, 100, 0 };
    fill(plane, plane.rect(), colour, PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU8));
    // Added separately, because a plane made with alpha in its channel set would give it the
    // colour's type.
    plane.addChannel(ChAlpha, TypeU16);
    // 65535 is 255 * 257, so 128 * 257 is exactly the same share as 128 of 255, and the result
    // must equal that of an 8-bit alpha.
    const unsigned short half = 128 * 257;
    plane.channelReadWrite(ChAlpha)->fillRect(plane.rect(), &half);
    FileFormatBase::UniteWithWhite(plane);
    EXPECT_EQ(pixelAt<unsigned char>(plane, 3, 3, false), (std::vector<unsigned char> { 227, 177, 127 }));
}

TEST(ConvertDataToCaps, DepthAndProfile)
{
    const EightBitFormat eightBit;
    const TestFormat pixelsOnly(Nuvra::Test::testFormatB());
    // A separate object with sRGB content, so it counts as a profile to be kept or lost, unlike
    // the registry's own.
    const ProfilePtr own = Nuvra::CMM::cProfile::Create_sRGB();
    PixelPlane deep(ChannelSet::standardChannels(CsRGB, false), TypeU16, SizeT<int>(8, 8), own);
    // The first two are 200 * 257 and 100 * 257, which become 200 and 100 in 8 bits. 1000 / 257 is
    // 3.89 and becomes 4, so the change of depth rounds to nearest.
    const unsigned short colour[3] = { 51400, 25700, 1000 };
    fill(deep, deep.rect(), colour, PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU16));

    // The profile goes into the file: only the depth changes, the profile stays.
    SaveOptionsPtr kept = recordFor(eightBit, deep);
    eightBit.ConvertDataToCaps(kept);
    EXPECT_EQ(kept->data.colorChannelType(), TypeU8);
    EXPECT_EQ(kept->data.profile(), own);
    EXPECT_EQ(pixelAt<unsigned char>(kept->data, 7, 7, false), (std::vector<unsigned char> { 200, 100, 4 }));

    // The profile is dropped: the colours go to the standard profile of the space.
    SaveOptionsPtr dropped = recordFor(pixelsOnly, deep);
    // Without this flag the conversion would have no profile to drop and the checks below would
    // mean nothing.
    ASSERT_TRUE(dropped->lostFeatures.testFlag(LostProfile));
    pixelsOnly.ConvertDataToCaps(dropped);
    EXPECT_FALSE(dropped->data.profile());
    EXPECT_EQ(dropped->data.colorChannelType(), TypeU16);
    // Both profiles describe sRGB, so the colours should hardly move. The tolerance of 64 is about
    // a quarter of one 8-bit step, which is 257 here.
    const std::vector<unsigned short> converted = pixelAt<unsigned short>(dropped->data, 0, 0, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(converted[i], colour[i], 64) << i;

    // Nothing to convert: the data stays shared with the caller's plane.
    SaveOptionsPtr same = recordFor(eightBit, rgba8(1, 2, 3, 255));
    // The plane is already 8-bit, opaque and without a profile. The same channel address after the
    // call shows that nothing was copied.
    const DataChannel* before = same->data.channelReadOnly(ChRed);
    eightBit.ConvertDataToCaps(same);
    EXPECT_EQ(same->data.channelReadOnly(ChRed), before);
}

} // namespace test_savesteps
