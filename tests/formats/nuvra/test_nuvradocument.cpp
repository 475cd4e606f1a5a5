// Whole native documents through the format object: every snapshot with its layer tree,
// selections, metadata, resolution and profile comes back as it was saved, composites included;
// the loads' choices of the current snapshot, the thumbnail, the one-layer form of a flat image;
// group nesting bounded; every truncation of a saved file refused with a text.

#include "nuvradocuments.h"
#include "nuvratestfile.h"

#include "formats/codecs/nuvrazipcodec.h"
#include "formats/fileformatmanager.h"
#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvralayervisitor.h"
#include "support/isolatedhome.h"
#include "support/layeredseeds.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace test_nuvradocument {

using namespace Nuvra::Test;
using namespace Nuvra::Test::NuvraDocuments;
using namespace Nuvra::Document::FileFormat::NuvraFormat;

// Larger than one 64 x 64 tile both ways, and not a multiple of it: 150 = 2 * 64 + 22 and 90 = 64
// + 26. Tests below repeat 150 and 90 as literals, so a change here must be carried there too.
const SizeT<int> DocSize(150, 90);
// Red, green, blue and alpha, the same four channels that RgbaMask spells out as bits for the
// hand-written files. The image info test counts them as 4 samples per pixel.
const ChannelSet RGBA = ChannelSet::standardChannels(CsRGB, true);

// Nested groups, masked raster layers with Blend If, point and box text, gradient-filled and dashed
// shapes, an artistic layer, every adjustment and effect, hidden and locked layers, two selections,
// metadata and a resolution; `variant` changes the tree so that two snapshots differ.
shared_ptr<DocumentData> richDocument(int variant, ChannelType type = TypeU16)
{
    shared_ptr<DocumentData> version = emptyDocument(DocSize, type, RGBA);
    DocumentData& doc = *version.ExclusiveData();
    // The last argument of add is the id of the parent group, 0 for the root, and the result is
    // the new layer's id. Each group's id is therefore kept to place later layers in it.
    add(doc, raster(doc, { "Background", { 0, 0 }, DocSize, 1 }), 0);
    const unsigned outer = add(doc, group(doc, "Outer", LayerCombiner::PassThrough, 1.0f), 0);
    // Layers deliberately overlap the canvas edge: this one starts at x = -7, and "Deep" ends at
    // 40 + 130 = 170 and 30 + 64 = 94 on a canvas of 150 x 90. Offsets with a sign and pixels
    // outside the canvas have to survive the save.
    add(doc, raster(doc, { "Masked", { -7, 12 }, { 90, 70 }, 2, LayerCombiner::Multiply, 0.75f, true, true }), outer);
    const unsigned inner = add(doc, group(doc, "Inner", LayerCombiner::Normal, 0.5f), outer);
    add(doc, raster(doc, { "Deep", { 40, 30 }, { 130, 64 }, 3, LayerCombiner::Screen, 1.0f, false, true, 0x04 }),
        inner);
    add(doc, raster(doc, { "Hidden", { 5, 5 }, { 20, 20 }, 4, LayerCombiner::Normal, 1.0f, true, false, 0, false }),
        inner);
    {
        // The masked layer was added straight after the group, so its id is outer + 1; adding
        // another layer between the two would put the effects on the wrong one. The lookup starts
        // at the root although the layer sits inside a group. Taking a reference to the pointer,
        // not a copy, makes ExclusiveData work on the pointer the tree itself holds.
        shared_ptr<Layer>& masked = doc.rwRoot().ExclusiveData()->rwGetChild(outer + 1);
        for (const shared_ptr<LayerEffect>& effect : everyEffect())
            masked.ExclusiveData()->AddEffect(effect, -1);
        // A group gets an effect as well, so effects are checked on a layer that has children and
        // not just on a raster layer.
        shared_ptr<Layer>& innerGroup = doc.rwRoot().ExclusiveData()->rwGetChild(inner);
        innerGroup.ExclusiveData()->AddEffect(everyEffect()[1], -1);
    }
    // The kinds without plain raster content get a group of their own inside the outer one. The
    // two text layers differ in the size argument: the first is point text, the second has a box
    // of 70 x 40.
    const unsigned typed = add(doc, group(doc, "Typed", LayerCombiner::Normal, 1.0f), outer);
    add(doc, artisticLayer(doc), typed);
    add(doc, shapesLayer(doc), typed);
    add(doc, textLayer(doc), typed);
    add(doc, textLayer(doc, SizeT<int>(70, 40)), typed);
    const unsigned adjustments = add(doc, group(doc, "Adjustments", LayerCombiner::PassThrough, 1.0f), 0);
    for (const shared_ptr<Layer>& layer : everyAdjustment(doc))
        add(doc, layer, adjustments);
    // The second snapshot has one more raster layer at the root, reaching above the canvas (y =
    // -10) and past its right edge (100 + 64 = 164), and a group without children. A loader that
    // mixed up the snapshots, or dropped empty groups, would show here.
    if (variant == 1) {
        add(doc, raster(doc, { "Second only", { 100, -10 }, { 64, 64 }, 5, LayerCombiner::Overlay, 0.3f }), 0);
        add(doc, group(doc, "Empty group", LayerCombiner::PassThrough, 1.0f), outer);
    }
    ActiveLayers active;
    // Two layers are active at once, a raster layer and a group nested beside it, so the saved
    // state cannot be reduced to a single id or to raster layers.
    active.ids = { outer + 1, inner };
    doc.SetActiveLayers(active);

    shared_ptr<Selection> first = selection("Sel A", { 4, 6 }, 60, 40, 1, false);
    shared_ptr<Selection> second = selection("Sel B", { -3, 20 }, 80, 30, 2, true);
    // The second selection is placed relative to the id of the first, which fixes the order as a,
    // then b. Variant 0 makes b active and variant 1 makes a active, so the snapshots differ in
    // this too.
    const unsigned a = doc.AddSelection(first, 0, eInsertBefore);
    const unsigned b = doc.AddSelection(second, a, eInsertAfter);
    doc.SetActiveSelection(variant == 0 ? b : a);

    MetaData& meta = *doc.rwMetaData().ExclusiveData();
    // The note carries the variant number. Tests read it back as "kept 0" or "kept 1" to tell
    // which snapshot a load took its metadata from.
    meta.rwGetSection("/NUVRA").ExclusiveData()->SetValue("Note", QStringLiteral("kept %1").arg(variant));
    meta.rwGetSection("/EXIF").ExclusiveData()->SetValue("Artist", QStringLiteral("someone"));
    MetaDataSection& std = *meta.rwGetSection("/STD").ExclusiveData();
    // The two resolutions differ so that swapped axes are noticed. With this unit the test expects
    // MetaData_GetDPI to give the same numbers back, (300, 150).
    std.SetValue("XResolution", 300.0);
    std.SetValue("YResolution", 150.0);
    std.SetValue("ResolutionUnit", 2);
    return version;
}

// Snapshot i is built with variant i, a link the metadata checks depend on. The second name has
// characters outside ASCII, and the first snapshot is the current one.
snapshots_t twoSnapshots()
{
    snapshots_t snapshots;
    snapshots.snapshots.push_back({ richDocument(0), QStringLiteral("First") });
    snapshots.snapshots.push_back({ richDocument(1), QStringLiteral("Zweite – ü") });
    snapshots.active = 0;
    return snapshots;
}

// With NUVRA_FORMAT_SEED_DIR set, every whole file a test loads is also written there, as seeds of
// the format object's fuzzer.
void keepFormatSeed(const QByteArray& data)
{
    const QByteArray dir = qgetenv("NUVRA_FORMAT_SEED_DIR");
    if (dir.isEmpty())
        return;
    // The file is named by the SHA-1 of its content, so the same bytes loaded by several tests end
    // up in one file and different bytes do not overwrite each other.
    QFile file(QString::fromLocal8Bit(dir) + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex()));
    // A file that cannot be opened costs only the seed; the test that called goes on unaffected.
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

// Loads bytes from a memory device and returns what LoadData returned. The format object lives
// only inside this function, so its error text has to be copied out here for the caller to see it.
bool loadData(const QByteArray& bytes, snapshots_t& out, QString* error = nullptr)
{
    // Runs before the load, so bytes that are then refused, such as the truncated ones, are kept
    // as well when the directory is set.
    keepFormatSeed(bytes);
    // QBuffer takes a pointer to a non-const array, hence the copy. It is declared before the
    // device so that it outlives it.
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    const FileFormatNuvra format;
    const bool ok = format.LoadData(&device, out, nullptr);
    if (error)
        *error = format.LastError();
    return ok;
}

class NuvraDocument : public ::testing::Test
{
protected:
    // GoogleTest calls this static hook once, before the first test of the fixture. Every test
    // here uses TEST_F with this class, so the application object exists before any document is
    // built or composited.
    static void SetUpTestSuite() { Nuvra::Test::ensureIsolatedGuiApplication(); }
};

TEST_F(NuvraDocument, TwoSnapshotsComeBackFieldByFieldAndPixelForPixel)
{
    const snapshots_t saved = twoSnapshots();
    // The flat plane handed to save is the composite of the current snapshot. The same plane is
    // compared further down with what LoadPlane returns.
    const PixelPlane flat = composite(saved.snapshots[0].document);
    const QByteArray bytes = save(saved, flat);
    snapshots_t loaded;
    QString error;
    ASSERT_TRUE(loadData(bytes, loaded, &error)) << error.toStdString();
    // An ASSERT, not an EXPECT: the loop below indexes both snapshots and must not run on a
    // shorter list.
    ASSERT_EQ(loaded.snapshots.size(), 2u);
    EXPECT_EQ(loaded.active, 0);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        expectSameDocument(saved.snapshots[i], loaded.snapshots[i]);
        // Compositing both sides checks what the field comparison could miss: if a mask, effect or
        // adjustment came back changed in a way that matters, the pixels would differ.
        const PixelPlane before = composite(saved.snapshots[i].document);
        const PixelPlane after = composite(loaded.snapshots[i].document);
        EXPECT_TRUE(planeValues(before) == planeValues(after)) << "composite";
        const MetaData& meta = *loaded.snapshots[i].document->GetMetaData();
        EXPECT_EQ(meta.GetSection("/NUVRA")->GetValue("Note").toString(), QStringLiteral("kept %1").arg(i));
        EXPECT_EQ(meta.GetSection("/EXIF")->GetValue("Artist").toString(), QStringLiteral("someone"));
        // The resolution is stored with the document, not reset to the screen's.
        EXPECT_EQ(meta.GetSection("/STD")->GetValue("XResolution").toDouble(), 300.0);
        EXPECT_EQ(meta.GetSection("/STD")->GetValue("YResolution").toDouble(), 150.0);
        EXPECT_EQ(meta.GetSection("/STD")->GetValue("ResolutionUnit").toInt(), 2);
        EXPECT_EQ(loaded.snapshots[i].document->MetaData_GetDPI(), (PointT<double>(300.0, 150.0)));
    }
    // The flat plane and the thumbnail.
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    const FileFormatNuvra format;
    PixelPlane plane;
    ProfilePtr profile;
    shared_ptr<MetaData> metadata(new MetaData);
    QImage thumbnail;
    // LoadPlane reads the same file by another path: it returns the flat plane, thumbnail and
    // metadata instead of layers. It also fills in entries the document was never given, such as
    // the file hints and the width.
    ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metadata, &thumbnail, nullptr))
        << format.LastError().toStdString();
    EXPECT_TRUE(planeValues(plane) == planeValues(flat));
    EXPECT_FALSE(thumbnail.isNull());
    EXPECT_EQ(metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("Nuvra"));
    EXPECT_EQ(metadata->GetSection("/STD")->GetValue("Width").toUInt(), 150u);
    EXPECT_EQ(metadata->GetSection("/STD")->GetValue("XResolution").toDouble(), 300.0);
    // An independent reader walks every table of the file and decodes its planes.
    const QByteArray walked = referenceRead(bytes);
    EXPECT_TRUE(walked.contains("channel 800001")) << walked.toStdString();
    // The trailing newline makes the search match only where a line ends, so longer words or codes
    // starting the same way are not counted.
    EXPECT_EQ(walked.count("snapshot\n"), 2);
    EXPECT_EQ(walked.count("block 80000e\n"), 4);
    EXPECT_GE(walked.count("block 800006\n"), 4);
    // A lower bound, not an exact count. The raster helper alone makes four layers in the first
    // snapshot and five in the second, and the check asks for four channels of eight of them.
    EXPECT_GE(walked.count("channel layer"), 4 * 8);
    EXPECT_GE(walked.count("channel mask"), 4);
    // Exact: two snapshots with two selections each.
    EXPECT_EQ(walked.count("channel selection"), 4);
}

// Each layer kind and shape of tree on its own, layers without pixels among them, comes back as it
// was saved, at both depths.
TEST_F(NuvraDocument, EveryLayerKindComesBackAlone)
{
    for (const ChannelType type : { TypeU8, TypeU16 }) {
        for (const KindDocument& kind : everyLayerKind(type)) {
            SCOPED_TRACE(std::string(kind.name) + (type == TypeU8 ? ", 8-bit" : ", 16-bit"));
            snapshots_t saved;
            saved.snapshots.push_back({ kind.document, QStringLiteral("Only") });
            // This composite has two uses: it is stored as the file's flat plane, and it is the
            // expected composite of the loaded document.
            const PixelPlane flat = composite(kind.document);
            snapshots_t loaded;
            QString error;
            const QByteArray bytes = save(saved, flat);
            // Only the 8-bit files become layered seeds, although both depths are tested.
            if (type == TypeU8)
                Nuvra::Test::keepLayeredSeed(bytes, true);
            ASSERT_TRUE(loadData(bytes, loaded, &error)) << error.toStdString();
            ASSERT_EQ(loaded.snapshots.size(), 1u);
            expectSameDocument(saved.snapshots[0], loaded.snapshots[0]);
            EXPECT_TRUE(planeValues(composite(loaded.snapshots[0].document)) == planeValues(flat)) << "composite";
        }
    }
}

TEST_F(NuvraDocument, ReadersRestoreOrderActiveLayersAndFreshIds)
{
    shared_ptr<DocumentData> version = emptyDocument({ 64, 64 }, TypeU8, RGBA);
    DocumentData& doc = *version.ExclusiveData();
    // The helper puts a new layer at the front of its parent's list, so adding B and then A gives
    // the order A, B. The visitor walks that list backwards and records B first; the loader must
    // turn the order round again, or each save would flip the stack.
    const unsigned b = add(doc, raster(doc, { "B", { 0, 0 }, { 64, 64 }, 1 }), 0);
    add(doc, raster(doc, { "A", { 0, 0 }, { 64, 64 }, 2 }), 0);
    ActiveLayers active;
    active.ids = { b };
    doc.SetActiveLayers(active);
    // The tree as recorded: children from the last of the list to the first.
    NuvraLayerVisitor visitor(doc.GetActiveLayers());
    // Accept fills visitor.root. The active flags come from the active layers given to the
    // visitor's constructor, so those had to be set on the document beforehand.
    doc.GetRoot()->Accept(&visitor);
    ASSERT_EQ(visitor.root->children.size(), 2u);
    EXPECT_EQ(visitor.root->children[0]->name, QStringLiteral("B"));
    EXPECT_TRUE(visitor.root->children[0]->active);
    EXPECT_FALSE(visitor.root->children[1]->active);

    snapshots_t saved;
    saved.snapshots.push_back({ version, QString() });
    snapshots_t loaded;
    ASSERT_TRUE(loadData(save(saved, composite(version)), loaded));
    const DocumentData& back = *loaded.snapshots[0].document;
    ASSERT_EQ(back.GetRoot()->Children().size(), 2u);
    EXPECT_EQ(back.GetRoot()->Children()[0]->Name(), QStringLiteral("A"));
    EXPECT_EQ(back.GetRoot()->Children()[1]->Name(), QStringLiteral("B"));
    ASSERT_EQ(loaded.snapshots[0].ActiveLayers().ids.size(), 1u);
    // The expected id is read from the loaded tree instead of reusing the saved `b`, because
    // loading may number the layers anew. What has to survive is which layer is active: B, now
    // second in the list.
    EXPECT_EQ(loaded.snapshots[0].ActiveLayers().ids[0], back.GetRoot()->Children()[1]->Id());
    EXPECT_EQ(loaded.active, 0);
}

// Texts end at a zero unit: one inside a name is left out when writing, so the layers after it
// and the rest of the name come back instead of a read past the block.
TEST_F(NuvraDocument, ANameWithAZeroUnitInsideComesBackWithoutIt)
{
    shared_ptr<DocumentData> version = emptyDocument({ 8, 8 }, TypeU8, RGBA);
    DocumentData& doc = *version.ExclusiveData();
    add(doc, raster(doc, { "Below", { 0, 0 }, { 8, 8 }, 1 }), 0);
    const unsigned zero = add(doc, raster(doc, { "Zero", { 0, 0 }, { 8, 8 }, 2 }), 0);
    // Six units go in, with one zero inside and one at the end, so both positions are covered. The
    // four of "abcd" are expected back.
    doc.rwRoot().ExclusiveData()->rwGetChild(zero).ExclusiveData()->SetName(
        QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") + QChar(0));
    snapshots_t saved;
    saved.snapshots.push_back({ version, QString() });
    snapshots_t loaded;
    QString error;
    ASSERT_TRUE(loadData(save(saved, composite(version)), loaded, &error)) << error.toStdString();
    const DocumentData& back = *loaded.snapshots[0].document;
    ASSERT_EQ(back.GetRoot()->Children().size(), 2u);
    EXPECT_EQ(back.GetRoot()->Children()[0]->Name(), QStringLiteral("abcd"));
    // The layer below is recorded before this one, and both must be found under their own names.
    EXPECT_EQ(back.GetRoot()->Children()[1]->Name(), QStringLiteral("Below"));
}

// The uint16 after the signature names the current snapshot.
QByteArray withIndex(QByteArray bytes, unsigned short index)
{
    // Overwrites bytes 8 and 9, low byte first: index 5 becomes 05 00. The array is taken by
    // value, so the caller's bytes stay as they were; it must hold at least 10 bytes.
    bytes[8] = char(index & 0xFF);
    bytes[9] = char(index >> 8);
    return bytes;
}

// With index 5 and two snapshots, the entry points differ on purpose. LoadData succeeds and
// reports -1, LoadPlane and LoadMetaInfo use the first snapshot's metadata, and GetImageInfo
// refuses the file.
TEST_F(NuvraDocument, AnIndexOutOfRangeIsTakenByEachEntryPointAsItsOwn)
{
    const snapshots_t saved = twoSnapshots();
    const QByteArray bytes = withIndex(save(saved, composite(saved.snapshots[0].document)), 5);
    const FileFormatNuvra format;
    snapshots_t loaded;
    ASSERT_TRUE(loadData(bytes, loaded));
    EXPECT_EQ(loaded.active, -1);
    // The last snapshot then counts as current and gets the file hints.
    EXPECT_TRUE(loaded.snapshots.back().document->GetMetaData()->IsExistSection("/TMP/FileHints"));
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    PixelPlane plane;
    ProfilePtr profile;
    shared_ptr<MetaData> metadata(new MetaData);
    // This and the calls after it share one device with no seek between them, so each entry point
    // has to find its own starting position, wherever the one before stopped.
    ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr));
    EXPECT_EQ(metadata->GetSection("/NUVRA")->GetValue("Note").toString(), QStringLiteral("kept 0"));
    ImageInfoStruct info;
    EXPECT_FALSE(format.GetImageInfo(&device, info));
    shared_ptr<MetaData> meta(new MetaData);
    EXPECT_TRUE(format.LoadMetaInfo(&device, meta));
    EXPECT_EQ(meta->GetSection("/NUVRA")->GetValue("Note").toString(), QStringLiteral("kept 0"));

    // Asked again after LoadMetaInfo has succeeded on the same device: the refusal must not depend
    // on the call that came before.
    ASSERT_TRUE(format.GetImageInfo(&device, info) == false);
    // Both index bytes are replaced, so 5 becomes 1, which is in range. The same call now succeeds
    // and describes the second snapshot: 16 bits from the default TypeU16, and 4 samples because
    // alpha counts.
    const QByteArray second = withIndex(bytes, 1);
    QByteArray d2 = second;
    QBuffer device2(&d2);
    device2.open(QIODevice::ReadOnly);
    ASSERT_TRUE(format.GetImageInfo(&device2, info));
    EXPECT_EQ(info.width, 150);
    EXPECT_EQ(info.height, 90);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_EQ(info.samplesPerPixel, 4);
    EXPECT_EQ(info.colorSpace, int(CsRGB));
}

TEST_F(NuvraDocument, TheThumbnailIsMadeFromTheFlatPlaneOrLeftOut)
{
    // The longer side of 300 is above the 256 of a stored thumbnail, which leaves room for a
    // request of 280 between the two sizes.
    shared_ptr<DocumentData> version = emptyDocument({ 300, 200 }, TypeU8, RGBA);
    DocumentData& doc = *version.ExclusiveData();
    add(doc, raster(doc, { "L", { 0, 0 }, { 300, 200 }, 1 }), 0);
    snapshots_t saved;
    saved.snapshots.push_back({ version, QString() });
    const PixelPlane flat = composite(version);
    const FileFormatNuvra format;
    for (const bool wanted : { true, false }) {
        SCOPED_TRACE(wanted);
        // The callback changes the save options before the file is written. Clearing the image
        // while the thumbnail is still wanted makes the format derive it from the flat plane.
        QByteArray bytes = save(saved, flat, [&](FileSaveOptionsNuvra& o) {
            o.thumbnailWanted = wanted;
            o.thumbnail = QImage();
        });
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        const QList<QSize> sizes = format.GetThumbnailSizes(&device);
        // The first size is that of the image itself, and a second follows only if a thumbnail was
        // stored. For 300 x 200 its longer side is 256; the shorter one, about 171, is left
        // unchecked because of rounding.
        ASSERT_EQ(sizes.size(), wanted ? 2 : 1);
        EXPECT_EQ(sizes[0], QSize(300, 200));
        if (wanted) {
            EXPECT_EQ(std::max(sizes[1].width(), sizes[1].height()), 256);
        }
        PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        QImage thumbnail;
        ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metadata, &thumbnail, nullptr));
        // A file without a thumbnail is no error: LoadPlane succeeds and leaves the image null.
        EXPECT_EQ(thumbnail.isNull(), !wanted);
        QImage small;
        // Has to work in both rounds. Without a stored thumbnail, the 64-pixel image can come only
        // from the flat plane.
        ASSERT_TRUE(format.LoadThumbnail(&device, small, 64, nullptr)) << format.LastError().toStdString();
        EXPECT_EQ(std::max(small.width(), small.height()), 64);
        // A request beyond the stored thumbnail is made from the flat plane.
        QImage large;
        // 280 lies above the stored 256 and below the image's 300. An answer of 256 would show
        // that the stored thumbnail had been returned as it is.
        ASSERT_TRUE(format.LoadThumbnail(&device, large, 280, nullptr));
        EXPECT_EQ(std::max(large.width(), large.height()), 280);
    }
}

// Saves through options that hold just a plane and a profile, with no snapshots and a null
// metadata pointer. The writer has to build a document around the plane: one unnamed snapshot, one
// raster layer and no selections.
TEST_F(NuvraDocument, AFlatPlaneIsSavedAsOneRasterLayer)
{
    // 77 x 41 leaves partial tiles: 77 = 64 + 13, and 41 is less than one tile's height.
    const PixelPlane flat = *pattern(RGBA, TypeU8, 77, 41, 9);
    const FileFormatNuvra format;
    SaveOptionsPtr options = format.CreateNativeSaveOptions(CsRGB, TypeU8, flat.size(), BaseCaps(), {});
    format.FinalizeSaveOptions(options, flat, FileFormatBase::StandardProfile(CsRGB), shared_ptr<MetaData>());
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // The options hold only a pointer to the device, so it must be open and stay alive until Save
    // returns. The written bytes land in `bytes`.
    options->targetDevice = &out;
    ASSERT_TRUE(format.Save(options, nullptr)) << format.LastError().toStdString();
    snapshots_t loaded;
    ASSERT_TRUE(loadData(bytes, loaded));
    ASSERT_EQ(loaded.snapshots.size(), 1u);
    EXPECT_EQ(loaded.snapshots[0].name, QString());
    const DocumentData& doc = *loaded.snapshots[0].document;
    EXPECT_TRUE(doc.GetSelections().empty());
    ASSERT_EQ(doc.GetRoot()->Children().size(), 1u);
    const Layer& layer = *doc.GetRoot()->Children()[0];
    EXPECT_EQ(layer.LayerType(), eRasterLayer);
    EXPECT_TRUE(planeValues(layer.RasterPlane()) == planeValues(flat));
}

TEST_F(NuvraDocument, WithoutTheProfileFeatureSnapshotsLoadWithTheWorkingProfile)
{
    for (const ColorSpace space : { CsRGB, CsGray, CsCMYK, CsLab }) {
        SCOPED_TRACE(int(space));
        const ChannelSet set = ChannelSet::standardChannels(space, true);
        shared_ptr<DocumentData> version = emptyDocument({ 40, 30 }, TypeU8, set);
        DocumentData& doc = *version.ExclusiveData();
        add(doc, raster(doc, { "L", { 0, 0 }, { 40, 30 }, 1 }), 0);
        snapshots_t saved;
        saved.snapshots.push_back({ version, QString() });
        // The flat plane is a plain pattern, not the layer's composite, since only the profile is
        // checked here. The callback turns off storing the profile.
        const QByteArray bytes
            = save(saved, *pattern(set, TypeU8, 40, 30, 1), [](FileSaveOptionsNuvra& o) { o.SetUsedProfile(false); });
        snapshots_t loaded;
        ASSERT_TRUE(loadData(bytes, loaded));
        const ProfilePtr& profile = loaded.snapshots[0].document->GetProfile();
        ASSERT_TRUE(profile);
        // Serialized profiles are compared, not pointers, because the loaded document may hold a
        // different object with equal content.
        EXPECT_EQ(profileBytes(profile), profileBytes(FileFormatBase::StandardProfile(space)));
    }
}

TEST_F(NuvraDocument, SnapshotDescriptionsReportTheirSampleDepth)
{
    struct Case
    {
        ChannelType type;
        int bits;
    };
    // This is the one test here that loads a TypeFloat document, so the full comparison at the end
    // matters as much as the reported depth.
    for (const Case c : { Case { TypeU8, 8 }, Case { TypeU16, 16 }, Case { TypeFloat, 32 } }) {
        SCOPED_TRACE(c.bits);
        shared_ptr<DocumentData> version = emptyDocument({ 20, 10 }, c.type, RGBA);
        DocumentData& doc = *version.ExclusiveData();
        add(doc, raster(doc, { "L", { 0, 0 }, { 20, 10 }, 1 }), 0);
        snapshots_t saved;
        saved.snapshots.push_back({ version, QString() });
        QByteArray bytes = save(saved, *pattern(RGBA, c.type, 20, 10, 1));
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        ImageInfoStruct info;
        const FileFormatNuvra format;
        ASSERT_TRUE(format.GetImageInfo(&device, info));
        EXPECT_EQ(info.bitsPerSample, c.bits);
        snapshots_t loaded;
        ASSERT_TRUE(loadData(bytes, loaded));
        expectSameDocument(saved.snapshots[0], loaded.snapshots[0]);
    }
}

// A chain of `depth` groups below the root, a raster layer in the deepest.
shared_ptr<DocumentData> nested(int depth)
{
    shared_ptr<DocumentData> version = emptyDocument({ 8, 8 }, TypeU8, RGBA);
    DocumentData& doc = *version.ExclusiveData();
    // Each group becomes the parent of the next. With depth 0 the loop does not run and the leaf
    // sits directly in the root.
    unsigned parent = 0;
    for (int i = 0; i < depth; ++i)
        parent = add(doc, group(doc, QString::number(i), LayerCombiner::PassThrough, 1.0f), parent);
    add(doc, raster(doc, { "leaf", { 0, 0 }, { 8, 8 }, 1 }), parent);
    return version;
}

TEST_F(NuvraDocument, GroupsNestBelowADepthLimit)
{
    struct Case
    {
        int depth;
        bool loads;
    };
    // 63 and 64 lie on either side of the limit, so a shift by one in the loader's depth check
    // fails here. 300 shows that far deeper chains are refused with the same text. Saving has no
    // such limit in this test: the refusal is expected from the load.
    for (const Case c : { Case { 1, true }, Case { 63, true }, Case { 64, false }, Case { 300, false } }) {
        SCOPED_TRACE(c.depth);
        snapshots_t saved;
        saved.snapshots.push_back({ nested(c.depth), QString() });
        snapshots_t loaded;
        QString error;
        EXPECT_EQ(loadData(save(saved, *pattern(RGBA, TypeU8, 8, 8, 1)), loaded, &error), c.loads);
        if (!c.loads) {
            EXPECT_EQ(error, QStringLiteral("Damaged file!"));
        }
    }
}

TEST_F(NuvraDocument, EveryTruncationFailsWithAText)
{
    // Kept small, because the file is loaded several times for each of its lengths. It still has a
    // raster layer wider than one tile, a nested layer, a selection and metadata, so that cuts
    // fall in different kinds of record.
    shared_ptr<DocumentData> version = emptyDocument({ 70, 20 }, TypeU8, RGBA);
    DocumentData& doc = *version.ExclusiveData();
    add(doc, raster(doc, { "A", { 0, 0 }, { 70, 20 }, 1, LayerCombiner::Normal, 1.0f, true, true }), 0);
    const unsigned g = add(doc, group(doc, "G", LayerCombiner::Normal, 0.5f), 0);
    add(doc, raster(doc, { "B", { 3, 2 }, { 20, 10 }, 2 }), g);
    shared_ptr<Selection> s = selection("S", { 1, 1 }, 30, 10, 1, true);
    doc.AddSelection(s, 0, eInsertBefore);
    doc.rwMetaData().ExclusiveData()->rwGetSection("/NUVRA").ExclusiveData()->SetValue("k", 1);
    snapshots_t saved;
    saved.snapshots.push_back({ version, QStringLiteral("S") });
    const QByteArray bytes = save(saved, composite(version));
    const FileFormatNuvra format;
    // n runs from 0, the empty file, to one byte short of the whole. The first length that loads
    // stops the test, and the streamed n names it.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        QByteArray cut = bytes.left(n);
        {
            snapshots_t loaded;
            QString error;
            ASSERT_FALSE(loadData(cut, loaded, &error)) << n;
            ASSERT_FALSE(error.isEmpty()) << n;
        }
        QBuffer device(&cut);
        device.open(QIODevice::ReadOnly);
        PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        QImage thumbnail;
        ASSERT_FALSE(format.LoadPlane(&device, plane, profile, metadata, &thumbnail, nullptr)) << n;
        ASSERT_FALSE(format.LastError().isEmpty()) << n;
        QImage image;
        // For the thumbnail and the image info only the refusal is checked; the error text is
        // required from the two loads above.
        ASSERT_FALSE(format.LoadThumbnail(&device, image, 64, nullptr)) << n;
        ImageInfoStruct info;
        ASSERT_FALSE(format.GetImageInfo(&device, info)) << n;
    }
}

} // namespace test_nuvradocument

namespace test_nuvradocument {

// An older data-channel record of one 8-bit value: width, height, type and the value.
long long oldUniformChannel(NuvraFileStruct& f, unsigned width, unsigned height, unsigned char value)
{
    // Returns the number of bytes written, 4 + 4 + 1 + 1 = 10, because the callers enter that
    // length in a tag table. PutChar reports success as a bool, so it is turned into a count of
    // one byte. The single value stands for all width * height samples.
    long long n = f.WriteLong(width);
    n += f.WriteLong(height);
    n += f.PutChar(static_cast<unsigned char>(TypeU8)) ? 1 : 0;
    n += f.PutChar(value) ? 1 : 0;
    return n;
}

// The channel codes of 8-bit RGBA as a record's mask.
constexpr unsigned RgbaMask = (1u << ChRed) | (1u << ChGreen) | (1u << ChBlue) | (1u << ChAlpha);

// The start of a snapshot record of an 8-bit RGBA document: name, size, channels, type and no
// active selection.
long long writeSnapshotStart(NuvraFileStruct& f, const QString& name, unsigned width, unsigned height)
{
    // Writes only the beginning of the record and returns its length so far. The caller adds the
    // layer group, any selections and the closing table to the same sum.
    long long n = f.WriteText(name);
    n += f.WriteLong(width) + f.WriteLong(height) + f.WriteLong(RgbaMask);
    return n + (f.PutChar(static_cast<unsigned char>(TypeU8)) ? 1 : 0) + f.WriteLong(0);
}

long long writeRootHeader(NuvraFileStruct& f)
{
    // The struct is used through the holder straight away, without being created first. Fields
    // that are not set keep their defaults, here and in the raster header.
    PNuvraLayerStruct root;
    root->mode = 1;
    return f.WriteLayerHeader(root);
}

long long writeRasterHeader(NuvraFileStruct& f, unsigned id, const QString& name)
{
    PNuvraLayerStruct layer;
    layer->id = id;
    layer->name = name;
    layer->blendChannels = RGBA;
    return f.WriteLayerHeader(layer);
}

TEST_F(NuvraDocument, OldFilesKeepMasksAndSelectionsInTheOlderChannelRecords)
{
    const PixelPlane plane = *pattern(RGBA, TypeU8, 16, 8, 3);
    const QByteArray bytes = writeFile([&](NuvraFileStruct& f, TagEntries& top) {
        // A table entry holds only a tag and a length, and the reader sums the lengths to get
        // offsets. So entries must be added in the order the blocks were written, and every byte
        // written must be counted in some length.
        top.emplace_back(TagFlatImage, f.WritePixelPlane(plane));
        long long snapshot = writeSnapshotStart(f, QStringLiteral("old"), 16, 8);
        long long group = writeRootHeader(f);
        long long block = writeRasterHeader(f, 9, QStringLiteral("masked"));
        const long long mask = oldUniformChannel(f, 12, 6, 200);
        const long long pixels = f.WritePixelPlane(plane);
        // The block's length includes its own table. For two short entries that is 2 * 8 bytes
        // plus 8 for the CRC and the size word, 24 in all. The entries stand in writing order:
        // mask, then pixels.
        block += mask + pixels + f.WriteTagsTable({ { TagLayerMaskOld, mask }, { TagRasterPlane, pixels } });
        group += block + f.WriteTagsTable({ { TagRasterLayer, block } });
        long long selection = f.WriteText(QStringLiteral("kept"));
        // The checks below read the 1 back as the lock and 2, 3 as the offset. The last two words
        // repeat the 10 x 5 size of the raster that follows.
        for (unsigned v : { 1u, 2u, 3u, 0u, 0u, 10u, 5u })
            selection += f.WriteLong(v);
        const long long raster = oldUniformChannel(f, 10, 5, 77);
        selection += raster + f.WriteTagsTable({ { TagChannelOld, raster } });
        snapshot += group + selection + f.WriteTagsTable({ { TagLayerGroup, group }, { TagSelection, selection } });
        top.emplace_back(TagSnapshot, snapshot);
    });
    snapshots_t loaded;
    QString error;
    ASSERT_TRUE(loadData(bytes, loaded, &error)) << error.toStdString();
    const DocumentData& doc = *loaded.snapshots[0].document;
    ASSERT_EQ(doc.GetRoot()->Children().size(), 1u);
    const Layer& layer = *doc.GetRoot()->Children()[0];
    EXPECT_EQ(layer.Name(), QStringLiteral("masked"));
    ASSERT_TRUE(layer.Mask());
    EXPECT_EQ(layer.Mask()->size(), (SizeT<int>(12, 6)));
    // One stored byte has to fill the whole mask: 12 * 6 = 72 samples of 200. The selection below
    // works the same way, with 10 * 5 = 50 samples of 77.
    EXPECT_EQ(channelValues(PixelPlane(*layer.Mask(), ChGray), ChGray), std::vector<double>(72, 200.0));
    ASSERT_EQ(doc.GetSelections().size(), 1u);
    const Selection& selection = *doc.GetSelections()[0];
    EXPECT_EQ(selection.Name(), QStringLiteral("kept"));
    EXPECT_TRUE(selection.IsLocked());
    EXPECT_EQ(selection.Offset(), (PointT<int>(2, 3)));
    ASSERT_TRUE(selection.Raster());
    EXPECT_EQ(channelValues(PixelPlane(*selection.Raster(), ChGray), ChGray), std::vector<double>(50, 77.0));
    // The stored active-selection id 0 names none.
    EXPECT_EQ(doc.GetActiveSelectionId(), 0u);
}

// A 64 x 64 tile of 8-bit samples for channel c, tile t.
unsigned char oldTileSample(int c, int t, int x, int y)
{
    // Position, channel and tile all enter the sum, so a tile in the wrong place or channel gives
    // other values. For c = 1, t = 2, x = 10, y = 4 it is 30 + 20 + 40 + 14 = 104; larger sums
    // wrap at 256.
    return static_cast<unsigned char>((x * 3 + y * 5 + c * 40 + t * 7) & 0xFF);
}

// A file in the older form of tiled channels: tile records in a block without codec byte (all
// zip with predictor), channel records without marker. Red, green and blue have tiles of their
// own, green's last one a uniform record; alpha shares red's tiles.
QByteArray oldTiledFile()
{
    return writeFile([&](NuvraFileStruct& f, TagEntries& top) {
        Codecs::NuvraZipUnits zip;
        long long tiles = 0;
        // A plane of 100 x 70 needs 2 x 2 tiles per channel, so three channels give 12 records.
        // They are not numbered in the file: the channel records refer to them by position, with
        // tile t of channel c at 4 * c + t.
        for (int c = 0; c < 3; ++c) {
            for (int t = 0; t < 4; ++t) {
                // Green's last tile, number 4 + 3 = 7, is written as length 1 followed by the one
                // value. Since the record still takes its place in the sequence, blue's numbers
                // start at 8.
                if (c == 1 && t == 3) {
                    tiles += f.WriteWord(1);
                    tiles += f.PutChar(0x55) ? 1 : 0;
                    continue;
                }
                QByteArray samples(64 * 64, '\0');
                // Tiles at the right and bottom edge are stored in full, 64 * 64 = 4096 samples,
                // though the plane uses only 36 columns and 6 rows of the outermost ones.
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x)
                        samples[y * 64 + x] = char(oldTileSample(c, t, x, y));
                QByteArray unit;
                EXPECT_TRUE(zip.Encode(true, reinterpret_cast<const unsigned char*>(samples.constData()), 4096, unit));
                // The length goes into a 16-bit word ahead of the data, so an encoded tile must
                // stay below 65536 bytes.
                tiles += f.WriteWord(static_cast<unsigned short>(unit.size()));
                tiles += f.WriteBuffer(reinterpret_cast<const unsigned char*>(unit.constData()), unit.size());
            }
        }
        // The tile block comes before the snapshot that refers to it. The file has no flat image
        // entry, and loading its snapshots is still expected to work.
        top.emplace_back(TagTilesOld, tiles);
        long long snapshot = writeSnapshotStart(f, QStringLiteral("old tiles"), 100, 70);
        long long group = writeRootHeader(f);
        long long block = writeRasterHeader(f, 4, QStringLiteral("tiled"));
        long long pixels = f.WriteLong(RgbaMask);
        TagEntries channels;
        // The first tile number of each channel, in the order red, green, blue, alpha. Alpha
        // starts at 0 again and so names red's tiles.
        for (const unsigned first : { 0u, 4u, 8u, 0u }) {
            long long channel = f.WriteLong(100) + f.WriteLong(70);
            channel += f.PutChar(static_cast<unsigned char>(TypeU8)) ? 1 : 0;
            for (unsigned t = 0; t < 4; ++t)
                channel += f.WriteVarint(first + t);
            // All four entries have the same tag, so a channel is known only by its place in the
            // table, matched against the mask written ahead of it.
            channels.emplace_back(TagChannelOld, channel);
            pixels += channel;
        }
        pixels += f.WriteTagsTable(channels);
        block += pixels + f.WriteTagsTable({ { TagRasterPlane, pixels } });
        group += block + f.WriteTagsTable({ { TagRasterLayer, block } });
        snapshot += group + f.WriteTagsTable({ { TagLayerGroup, group } });
        top.emplace_back(TagSnapshot, snapshot);
    });
}

TEST_F(NuvraDocument, OldFilesKeepTilesInTheOlderTileAndChannelRecords)
{
    const QByteArray bytes = oldTiledFile();
    snapshots_t loaded;
    QString error;
    ASSERT_TRUE(loadData(bytes, loaded, &error)) << error.toStdString();
    const DocumentData& doc = *loaded.snapshots[0].document;
    ASSERT_EQ(doc.GetRoot()->Children().size(), 1u);
    const Layer& layer = *doc.GetRoot()->Children()[0];
    EXPECT_EQ(layer.Name(), QStringLiteral("tiled"));
    const PixelPlane& plane = layer.RasterPlane();
    ASSERT_EQ(plane.size(), (SizeT<int>(100, 70)));
    ASSERT_TRUE(plane.channelSet(FilterAll) == RGBA);
    // Pairs each channel with the one whose tiles it should show; alpha expects red's samples.
    const struct
    {
        Channel channel;
        int tiles;
    } cases[] = { { ChRed, 0 }, { ChGreen, 1 }, { ChBlue, 2 }, { ChAlpha, 0 } };
    for (const auto& c : cases) {
        std::vector<double> want;
        for (int y = 0; y < 70; ++y) {
            for (int x = 0; x < 100; ++x) {
                // Two tiles per row: the pixel (70, 65) lies in tile 1 * 2 + 1 = 3, at (6, 1)
                // inside it. For green that tile is the uniform one, so every sample in it must be
                // 0x55.
                const int t = (y / 64) * 2 + x / 64;
                want.push_back(c.tiles == 1 && t == 3 ? 0x55 : oldTileSample(c.tiles, t, x % 64, y % 64));
            }
        }
        EXPECT_EQ(channelValues(plane, c.channel), want) << "channel " << int(c.channel);
    }
    // Alpha holds red's tiles themselves, not copies of them.
    EXPECT_EQ(plane.channelReadOnly(ChAlpha)->pointer_by_number(0), plane.channelReadOnly(ChRed)->pointer_by_number(0));
    // The older records are read by code paths that the truncation test above does not reach, so
    // each cut of this file must be refused with a text too.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        snapshots_t cut;
        QString text;
        ASSERT_FALSE(loadData(bytes.left(n), cut, &text)) << n;
        ASSERT_FALSE(text.isEmpty()) << n;
    }
}

} // namespace test_nuvradocument

namespace test_nuvradocument {

TEST_F(NuvraDocument, OnlyTheToolsRegistryKnowsTheNativeFormat)
{
    // A default-constructed manager must neither load nor save the extension. Only the one built
    // with WithLayeredFormats below accepts it, for both actions, so registering the format in the
    // default set would fail this test.
    const Nuvra::Document::FileFormat::FileFormatManager application;
    EXPECT_FALSE(application.IsSupportedExtension(QStringLiteral("nuvra"), FileFormatManager::ActionLoad));
    EXPECT_FALSE(application.IsSupportedExtension(QStringLiteral("nuvra"), FileFormatManager::ActionSave));
    const FileFormatManager tools(FileFormatManager::WithLayeredFormats);
    EXPECT_TRUE(tools.IsSupportedExtension(QStringLiteral("nuvra"), FileFormatManager::ActionLoad));
    EXPECT_TRUE(tools.IsSupportedExtension(QStringLiteral("nuvra"), FileFormatManager::ActionSave));
}

} // namespace test_nuvradocument
