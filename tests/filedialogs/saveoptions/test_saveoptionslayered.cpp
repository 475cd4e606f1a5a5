// The save records of PSD/PSB, the native layered format and Radiance HDR, with the panels of the
// first two.

#include "filedialogs/saveoptions/savepanels.h"
#include "formats/hdr/fileformathdr.h"
#include "formats/nuvra/filesaveoptionsnuvra.h"
#include "formats/psd/filesaveoptionspsd.h"

#include "savepaneltests.h"
#include "support/guiapplication.h"
#include "support/testpaths.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace test_saveoptionslayered {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;
using Nuvra::Test::freshPanelSettings;
using Nuvra::Test::hasWarningIcon;
using Nuvra::Test::panelChild;

using Stored = std::vector<std::pair<const char*, QVariant>>;

// Empties the store and fills it for one case. The table holds its values in a vector, which
// cannot be passed as the initializer list that freshPanelSettings takes, hence the loop here.
void store(const Stored& values)
{
    Nuvra::Platform::SettingsStore& settings = freshPanelSettings();
    for (const auto& [key, value] : values)
        settings.setValue(QLatin1String(key), value);
}

// Makes a PSD record for version 1 and a PSB record for version 2. `present` holds the features
// the document has and `lost` the losses already known before any choice in the panel; the record
// adds its own to them.
SaveOptionsPtr psd(ColorSpace space, ChannelType type, unsigned present, unsigned short version = 1, bool panel = true,
    unsigned lost = 0)
{
    return SaveOptionsPtr(
        new FileSaveOptionsPSD(nullptr, space, type, BaseCaps(present), LostFeatures(lost), version, panel));
}

// The native counterpart of psd, without a version. Callers that want the format's own data
// counted as present add CapNuvraSpecific themselves, as AllFeatures does not contain it.
SaveOptionsPtr native(ColorSpace space, ChannelType type, unsigned present, bool panel = true, unsigned lost = 0)
{
    return SaveOptionsPtr(new FileSaveOptionsNuvra(nullptr, space, type, BaseCaps(present), LostFeatures(lost), panel));
}

constexpr unsigned AllFeatures = CapAlpha | CapProfile | CapExif | CapLayers;

// Follows stored choices through a new record into its fields and its panel: the used and lost
// bits, the caption and the state of the feature boxes.
TEST(SaveOptionsLayered, RecordsAndPanelsShowTheData)
{
    struct Box
    {
        const char* name;
        bool enabled, checked, warning;
    };
    // One document with its stored choices and the expected result. `make` is a function rather
    // than a record because a record reads the settings while it is built, so it must run after
    // store() has filled them.
    struct Case
    {
        const char* name;
        Stored stored;
        std::function<SaveOptionsPtr()> make;
        const char* label;
        // Boxes left out of a row are not looked at; the Lab row, for instance, checks just two of
        // them.
        std::vector<Box> boxes;
        unsigned used, lost;
    };
    // In the used bits alpha is 0x02, profile 0x04, exif 0x08 and layers 0x20, together 0x2E.
    // Dropping profile and layers leaves 0x0A and loses 0x04 | 0x40 = 0x44. Used bits follow the
    // stored choice even for a feature the document lacks, whose box is merely disabled and
    // unchecked; lost bits need the feature to be present, so the Lab row loses nothing. The
    // native format adds 0x40 to the used bits for its own data and ignores stored drops of alpha
    // and layers.
    const Case cases[] = {
        { "psd keeps everything by default", {}, [] { return psd(CsRGB, TypeU8, AllFeatures); }, "RGB 8 (Alpha)",
            { { "chAlpha", true, true, false }, { "chProfile", true, true, false }, { "chExif", true, true, false },
                { "chLayers", true, true, false } },
            0x2E, 0 },
        { "psb with stored drops",
            { { "FileOptions/PSD/UsedProfile", false }, { "FileOptions/PSD/UsedLayers", false } },
            [] { return psd(CsGray, TypeU16, AllFeatures, 2); }, "Gray 16 (Alpha)",
            { { "chAlpha", true, true, false }, { "chProfile", true, false, true }, { "chExif", true, true, false },
                { "chLayers", true, false, true } },
            0x0A, 0x44 },
        { "psd without layers or alpha", {}, [] { return psd(CsCMYK, TypeFloat, CapProfile); }, "CMYK 32",
            { { "chAlpha", false, false, false }, { "chProfile", true, true, false }, { "chExif", false, false, false },
                { "chLayers", false, false, false } },
            0x2E, 0 },
        { "psd keeps a stored drop of layers it does not have", { { "FileOptions/PSD/UsedLayers", false } },
            [] { return psd(CsLab, TypeU8, CapExif); }, "CIE Lab 8",
            { { "chLayers", false, false, false }, { "chExif", true, true, false } }, 0x0E, 0 },
        { "native keeps everything by default", {},
            [] { return native(CsRGB, TypeU16, AllFeatures | CapNuvraSpecific); }, "RGB 16 (Alpha)",
            { { "chProfile", true, true, false }, { "chExif", true, true, false } }, 0x6E, 0 },
        { "native always keeps alpha, layers and its own data",
            { { "FileOptions/Nuvra/UsedProfile", false }, { "FileOptions/Nuvra/UsedExif", false },
                { "FileOptions/Nuvra/UsedAlpha", false }, { "FileOptions/Nuvra/UsedLayers", false } },
            [] { return native(CsGray, TypeFloat, AllFeatures | CapNuvraSpecific); }, "Gray 32 (Alpha)",
            { { "chProfile", true, false, true }, { "chExif", true, false, true } }, 0x62, 0x0C },
    };
    for (const Case& c : cases) {
        // Reseeding for each row keeps the drops stored for one case from reaching the next.
        store(c.stored);
        SaveOptionsPtr record = c.make();
        QWidget* panel = SavePanelOf(*record);
        ASSERT_TRUE(panel) << c.name;
        EXPECT_EQ(unsigned(record->usedFeatures), c.used) << c.name;
        EXPECT_EQ(unsigned(record->lostFeatures), c.lost) << c.name;
        EXPECT_EQ(panelChild<QLabel>(panel, "label")->text(), QLatin1String(c.label)) << c.name;
        for (const Box& b : c.boxes) {
            auto* box = panelChild<QCheckBox>(panel, b.name);
            EXPECT_EQ(box->isEnabled(), b.enabled) << c.name << " " << b.name;
            EXPECT_EQ(box->isChecked(), b.checked) << c.name << " " << b.name;
            EXPECT_EQ(hasWarningIcon(box), b.warning) << c.name << " " << b.name;
        }
    }
}

// Pins what a new record holds before a save fills it in. The sample depth follows the channel
// type, 8, 16 or 64 bits here, and the document data such as layer records, snapshots and
// thumbnail starts empty.
TEST(SaveOptionsLayered, InitialFields)
{
    // Starting from an emptied store keeps choices left by another test out of the records.
    freshPanelSettings();
    SaveOptionsPtr psdRecord = psd(CsRGB, TypeU16, AllFeatures, 1, false);
    SaveOptionsPtr psbRecord = psd(CsRGB, TypeDouble, AllFeatures, 2, false);
    const auto& p = static_cast<const FileSaveOptionsPSD&>(*psdRecord);
    EXPECT_EQ(p.version, FileSaveOptionsPSD::VersionPSD);
    EXPECT_EQ(static_cast<const FileSaveOptionsPSD&>(*psbRecord).version, FileSaveOptionsPSD::VersionPSB);
    EXPECT_EQ(static_cast<const FileSaveOptionsPSD&>(*psbRecord).bitsPerSample, 64);
    EXPECT_EQ(p.bitsPerSample, 16);
    EXPECT_EQ(p.colorSpace, CsRGB);
    EXPECT_TRUE(p.layerRecords.empty());
    EXPECT_TRUE(p.activeLayers.empty());

    SaveOptionsPtr nativeRecord = native(CsCMYK, TypeU8, 0, false);
    const auto& n = static_cast<const FileSaveOptionsNuvra&>(*nativeRecord);
    EXPECT_EQ(n.tileCodec, unsigned(CodecZipPredictor));
    EXPECT_TRUE(n.thumbnailWanted);
    EXPECT_TRUE(n.thumbnail.isNull());
    EXPECT_TRUE(n.snapshots.empty());
    EXPECT_EQ(n.activeSnapshot, 0);
    EXPECT_FALSE(n.documentMetadata);
    EXPECT_EQ(n.bitsPerSample, 8);
    EXPECT_EQ(n.colorSpace, CsCMYK);
}

// Each feature box keeps the record's bits and its icon in step and reports all lost bits; the
// layers box pairs used bit 0x20 with lost bit 0x40.
TEST(SaveOptionsLayered, FeatureBoxesReportLostFeatures)
{
    struct Case
    {
        const char* name;
        std::function<SaveOptionsPtr()> make;
        const char* box;
        unsigned used, lost;
    };
    // A loss that no box controls. It is put into each record beforehand to show that clicking a
    // box changes its own bit alone and that the signal carries the whole set.
    const unsigned spaceChanged = LostColorSpace;
    const Case cases[] = {
        { "psd layers", [&] { return psd(CsRGB, TypeU8, AllFeatures, 1, true, spaceChanged); }, "chLayers", CapLayers,
            LostLayers },
        { "psb layers", [&] { return psd(CsRGB, TypeU8, AllFeatures, 2, true, spaceChanged); }, "chLayers", CapLayers,
            LostLayers },
        { "psd transparency", [&] { return psd(CsRGB, TypeU8, AllFeatures, 1, true, spaceChanged); }, "chAlpha",
            CapAlpha, LostAlpha },
        { "psd profile", [&] { return psd(CsRGB, TypeU8, AllFeatures, 1, true, spaceChanged); }, "chProfile",
            CapProfile, LostProfile },
        { "psd exif", [&] { return psd(CsRGB, TypeU8, AllFeatures, 1, true, spaceChanged); }, "chExif", CapExif,
            LostExif },
        { "native profile", [&] { return native(CsRGB, TypeU8, AllFeatures, true, spaceChanged); }, "chProfile",
            CapProfile, LostProfile },
        { "native exif", [&] { return native(CsRGB, TypeU8, AllFeatures, true, spaceChanged); }, "chExif", CapExif,
            LostExif },
    };
    for (const Case& c : cases) {
        // With nothing stored the boxes start checked, so the first click below is a drop and the
        // second a return.
        freshPanelSettings();
        SaveOptionsPtr record = c.make();
        QWidget* panel = SavePanelOf(*record);
        ASSERT_TRUE(panel) << c.name;
        auto* box = panelChild<QCheckBox>(panel, c.box);
        // The spy is attached once the panel exists, so it counts the clicks and nothing from the
        // panel's construction.
        QSignalSpy attention(panel, SIGNAL(Attention(int)));

        box->click();
        EXPECT_FALSE(record->usedFeatures & c.used) << c.name;
        EXPECT_EQ(unsigned(record->lostFeatures), c.lost | spaceChanged) << c.name << ": that lost bit alone";
        EXPECT_TRUE(hasWarningIcon(box)) << c.name;
        // This has to be an ASSERT, because the next line indexes the first recorded signal.
        ASSERT_EQ(attention.count(), 1) << c.name;
        EXPECT_EQ(unsigned(attention.at(0).at(0).toInt()), c.lost | spaceChanged) << c.name;

        // Taking the feature back clears its lost bit and the icon but keeps the loss set
        // beforehand. The signal is sent again, so a listener can also withdraw its warning.
        box->click();
        EXPECT_TRUE(record->usedFeatures & c.used) << c.name;
        EXPECT_EQ(unsigned(record->lostFeatures), spaceChanged) << c.name;
        EXPECT_FALSE(hasWarningIcon(box)) << c.name;
        EXPECT_EQ(attention.count(), 2) << c.name;
    }
}

// Clicks in a panel change the record alone; CommitSettings is what writes the choices to the
// store, where the next record finds them.
TEST(SaveOptionsLayered, ChoicesReachTheSettingsOnlyWhenCommitted)
{
    Nuvra::Platform::SettingsStore& settings = freshPanelSettings();
    // The documents below have no layers, so this stored drop must survive a commit although the
    // layers box is disabled.
    settings.setValue("FileOptions/PSD/UsedLayers", false);
    {
        SaveOptionsPtr record = psd(CsRGB, TypeU8, CapAlpha | CapExif);
        panelChild<QCheckBox>(SavePanelOf(*record), "chExif")->click();
        panelChild<QCheckBox>(SavePanelOf(*record), "chAlpha")->click();
        // A cancelled dialog drops the record without committing.
    }
    EXPECT_FALSE(settings.contains("FileOptions/PSD/UsedExif")) << "a cancelled dialog stores nothing";
    {
        // The cancelled record is gone, so this one reads the store afresh and its exif box is
        // checked again; one click therefore drops exif.
        SaveOptionsPtr record = psd(CsRGB, TypeU8, CapAlpha | CapExif);
        panelChild<QCheckBox>(SavePanelOf(*record), "chExif")->click();
        ASSERT_TRUE(record->CommitSettings());
    }
    // In these four reads the fallback is the opposite of the expected value, so a key that was
    // never written fails the check. Profile is stored as kept although the document has none.
    EXPECT_FALSE(settings.value("FileOptions/PSD/UsedExif", true).toBool());
    EXPECT_TRUE(settings.value("FileOptions/PSD/UsedAlpha", false).toBool());
    EXPECT_TRUE(settings.value("FileOptions/PSD/UsedProfile", false).toBool());
    EXPECT_FALSE(settings.value("FileOptions/PSD/UsedLayers", true).toBool())
        << "a document without layers leaves the choice as it was";
    SaveOptionsPtr next = psd(CsRGB, TypeU8, CapExif);
    EXPECT_FALSE(panelChild<QCheckBox>(SavePanelOf(*next), "chExif")->isChecked()) << "the next save starts from it";

    // The native half needs an empty store, because it compares the complete list of keys.
    settings.clear();
    {
        SaveOptionsPtr record = native(CsRGB, TypeU8, AllFeatures);
        panelChild<QCheckBox>(SavePanelOf(*record), "chProfile")->click();
        ASSERT_TRUE(record->CommitSettings());
    }
    settings.sync();
    // The list is compared in order as well as content. It also proves that UsedProfile exists,
    // which the last check needs: it has no fallback, and a missing value would read as false too.
    EXPECT_EQ(settings.allKeys(), QStringList({ "FileOptions/Nuvra/UsedExif", "FileOptions/Nuvra/UsedProfile" }))
        << "only the two choices are remembered";
    EXPECT_FALSE(settings.value("FileOptions/Nuvra/UsedProfile").toBool());
}

// HDR records accept the same calls as the others, so callers need no special case: asking for the
// panel gives null, and committing succeeds without writing.
TEST(SaveOptionsLayered, HdrHasNoPanelAndTouchesNoKey)
{
    Nuvra::Platform::SettingsStore& settings = freshPanelSettings();
    // A key under the format's own prefix would expose a commit that clears or rewrites that
    // group; comparing the keys before and after would expose an added one.
    settings.setValue("FileOptions/HDR/Unrelated", 3);
    const QStringList before = settings.allKeys();
    const FileFormatHDR format;
    for (SaveOptionsPtr record : { format.CreateSaveOptions(CsRGB, TypeFloat, { 8, 8 }, CapProfile | CapExif, {}),
             format.CreateNativeSaveOptions(CsRGB, TypeFloat, { 8, 8 }, CapProfile, {}) }) {
        ASSERT_TRUE(record);
        EXPECT_FALSE(SavePanelOf(*record)) << "asked for a panel, it has none";
        EXPECT_TRUE(record->CommitSettings());
    }
    EXPECT_EQ(settings.allKeys(), before);
    EXPECT_EQ(settings.value("FileOptions/HDR/Unrelated").toInt(), 3);
}

// The settings store belongs to the application's thread: a record made on a worker starts from
// the defaults and makes no panel; one made on the application's thread carries what it read
// there to a save on a worker; its panel goes on the application's thread.
TEST(SaveOptionsLayered, SettingsAndPanelsStayOnTheApplicationThread)
{
    // Both stored values differ from the default of keeping the feature, so the bits of a record
    // tell whether it read the store or used defaults.
    freshPanelSettings({ { "FileOptions/PSD/UsedAlpha", false }, { "FileOptions/Nuvra/UsedExif", false } });
    std::vector<SaveOptionsPtr> fromWorker;
    // Joining at once means the vector is touched by one thread at a time, so it needs no lock.
    std::thread([&] {
        fromWorker.push_back(psd(CsRGB, TypeU8, AllFeatures, 1, true));
        fromWorker.push_back(native(CsRGB, TypeU8, AllFeatures, true));
    }).join();
    for (const SaveOptionsPtr& record : fromWorker) {
        EXPECT_FALSE(SavePanelOf(*record)) << "no panel off the application's thread";
        EXPECT_TRUE(record->usedFeatures & CapAlpha);
        EXPECT_TRUE(record->usedFeatures & CapExif);
    }

    SaveOptionsPtr psdRecord = psd(CsRGB, TypeU8, AllFeatures);
    SaveOptionsPtr nativeRecord = native(CsRGB, TypeU8, AllFeatures);
    // A QPointer turns null when its widget is deleted, which lets the test see the moment of
    // deletion after the record has gone.
    QPointer<QWidget> panel = SavePanelOf(*psdRecord);
    ASSERT_TRUE(panel);
    // Each flag starts as the opposite of what is expected, so a worker that never assigned it
    // would fail the checks.
    bool alpha = true, exif = true, committed = true;
    // The records are moved into the thread so that the worker holds them and the resets destroy
    // them there. The lambda must be mutable, or its captured pointers could not be reset.
    std::thread([&, a = std::move(psdRecord), n = std::move(nativeRecord)]() mutable {
        alpha = a->usedFeatures & CapAlpha;
        exif = n->usedFeatures & CapExif;
        // A commit off the application's thread reports failure, so a caller there cannot take the
        // choices for stored.
        committed = a->CommitSettings();
        a.reset();
        n.reset();
    }).join();
    EXPECT_FALSE(alpha) << "the worker saves with what was read on the application's thread";
    EXPECT_FALSE(exif);
    EXPECT_FALSE(committed);
    EXPECT_FALSE(panel.isNull()) << "not deleted off its thread";
    // The deletion has been handed to the application's thread, so it happens only once events are
    // processed there.
    EXPECT_TRUE(Nuvra::Test::processUntil([&] { return panel.isNull(); }));
}

// Compares the names, sizes and texts of the two panels with fixed values, then saves pictures of
// them as laid out, including the PSD panel with a warning showing.
TEST(SaveOptionsLayered, Forms)
{
    freshPanelSettings();
    SaveOptionsPtr psdRecord = psd(CsRGB, TypeU16, AllFeatures);
    SaveOptionsPtr nativeRecord = native(CsRGB, TypeU8, AllFeatures);
    // The panels belong to the two records above, which must stay alive until the end of the test;
    // the PSD one is used again after the loop.
    const struct
    {
        QWidget* panel;
        const char* objectName;
        QSize size;
        const char* title;
        QStringList boxes;
        const char* screenshot;
    } forms[] = {
        { SavePanelOf(*psdRecord), "SaveOptionsPSDClass", { 304, 64 }, "",
            { "Transparency", "Profile", "Exif/IPTC", "Layers" }, "saveoptions-psd.png" },
        { SavePanelOf(*nativeRecord), "SaveOptionsNuvraClass", { 149, 64 }, "SaveOptionsNuvra",
            { "Profile", "Exif/IPTC" }, "saveoptions-nuvra.png" },
    };
    for (const auto& f : forms) {
        ASSERT_TRUE(f.panel);
        EXPECT_EQ(f.panel->objectName(), QLatin1String(f.objectName));
        // The size has to be compared before adjustSize further down replaces it with the laid-out
        // one.
        EXPECT_EQ(f.panel->size(), f.size) << f.objectName;
        EXPECT_EQ(f.panel->windowTitle(), QLatin1String(f.title)) << f.objectName;
        EXPECT_EQ(panelChild<QGroupBox>(f.panel, "groupBox")->title(), QStringLiteral("Options"));
        auto* row = panelChild<QHBoxLayout>(f.panel, "horizontalLayout");
        EXPECT_EQ(row->spacing(), 4);
        // The row may also hold items that are not check boxes, such as spacers whose widget is
        // null; the cast skips them, so the texts compare as the visible order of the boxes.
        QStringList texts;
        for (int i = 0; i < row->count(); ++i)
            if (auto* box = qobject_cast<QCheckBox*>(row->itemAt(i)->widget()))
                texts << box->text();
        EXPECT_EQ(texts, f.boxes) << f.objectName;
        EXPECT_TRUE(panelChild<QLabel>(f.panel, "label")->font().bold());
        // The save dialog shows the panel at its own width; the picture shows it laid out.
        f.panel->adjustSize();
        Nuvra::Test::savePanelScreenshot(f.panel, Nuvra::Test::testPath("screenshots"), QLatin1String(f.screenshot));
    }
    // Shown, as in the save dialog: only a shown panel lays itself out again when the warning icon
    // widens the box.
    SavePanelOf(*psdRecord)->show();
    // The box starts checked, so this click drops the layers and brings up the warning icon that
    // the picture is meant to show.
    panelChild<QCheckBox>(SavePanelOf(*psdRecord), "chLayers")->click();
    // The relayout is only posted as an event. Delivering it here, without running an event loop,
    // gives adjustSize and the picture the widened box instead of the old layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    SavePanelOf(*psdRecord)->adjustSize();
    Nuvra::Test::savePanelScreenshot(
        SavePanelOf(*psdRecord), Nuvra::Test::testPath("screenshots"), QStringLiteral("saveoptions-psd-flattened.png"));
    SavePanelOf(*psdRecord)->hide();
}

} // namespace test_saveoptionslayered
