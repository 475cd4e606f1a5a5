/*
 * Checks that the option panels shown while saving BMP, PNG and JPEG files agree with the save
 * records behind them. A test first resets and seeds the shared settings store, then builds a
 * record, takes its panel through SavePanelOf and finds the widgets by object name. Table tests
 * compare the record's fields with what the widgets show; others click boxes or move sliders and
 * watch the record change. CommitSettings carries the choices back to the store, from which a
 * later record starts. Seeding has to come before construction, because the record takes up its
 * stored values then.
 */
#include "filedialogs/saveoptions/savepanels.h"
#include "formats/bmp/fileformatbmp.h"
#include "formats/bmp/filesaveoptionsbmp.h"
#include "formats/jpeg/fileformatjpeg.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "formats/png/fileformatpng.h"
#include "formats/png/filesaveoptionspng.h"
#include "platform/applicationsettings.h"

#include "savepaneltests.h"
#include "support/testpaths.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <thread>

namespace test_saveoptionspanels {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Test;

// A record made for the dialog carries a panel without a parent widget, so the record itself has
// to delete it. The native variant and a record made on another thread must come without one,
// since Qt allows widgets only on the application thread.
TEST(SaveOptionsPanels, PanelOnlyForTheDialogOnTheApplicationThread)
{
    freshPanelSettings();
    const FileFormatBMP bmp;
    const FileFormatPNG png;
    const FileFormatJpeg jpeg;
    const FileFormatBase* formats[] = { &bmp, &png, &jpeg };
    for (const FileFormatBase* format : formats) {
        SaveOptionsPtr dialog = format->CreateSaveOptions(CsRGB, TypeU8, { 10, 10 }, CapAlpha, {});
        ASSERT_TRUE(dialog) << format->DefaultExtension();
        ASSERT_TRUE(SavePanelOf(*dialog)) << format->DefaultExtension();
        EXPECT_EQ(SavePanelOf(*dialog)->parentWidget(), nullptr);
        // indexOfSignal gives -1 for an unknown signature. The spies in other tests look the
        // signal up by this same text, so its name and argument type must stay as they are.
        EXPECT_GE(SavePanelOf(*dialog)->metaObject()->indexOfSignal("Attention(int)"), 0);
        // QPointer turns null when its widget is destroyed, so it can be tested after the reset,
        // where a raw pointer would dangle.
        QPointer<QWidget> panel = SavePanelOf(*dialog);
        dialog.reset();
        EXPECT_TRUE(panel.isNull()) << "a loose panel goes with its record";

        EXPECT_FALSE(format->CreateNativeSaveOptions(CsRGB, TypeU8, { 10, 10 }, CapAlpha, {})->optionsPanel);
        // Joining at once keeps the captured loop variable valid and finishes the thread's check
        // before the next format starts.
        std::thread([&] {
            EXPECT_FALSE(format->CreateSaveOptions(CsRGB, TypeU8, { 10, 10 }, CapAlpha, {})->optionsPanel)
                << "no widgets off the application thread";
        }).join();
    }
}

// Runs stored choices against the features the image really has and checks record, boxes, label
// and the settings written back.
TEST(SaveOptionsPanels, BmpShowsTheRecord)
{
    // The stored fields are seeded into the settings and present holds the capability bits of the
    // image; the remaining fields are expected results.
    struct Case
    {
        const char* name;
        ColorSpace space;
        unsigned present;
        bool storedAlpha;
        bool storedCompress;
        bool storedFlipped;
        int bitDepth;
        bool alphaEnabled, alphaChecked, alphaWarning;
        bool compressEnabled, compressChecked;
        const char* label;
    };
    // Alpha counts only if the image has it: in the first row the stored true still gives a
    // disabled, unchecked box without a warning. With CapAlpha present, a stored true gives 32
    // bits, while a stored false gives 24 bits and the warning icon. Compression is offered for
    // grey only, so the third row's stored true shows as unchecked.
    const Case cases[] = {
        { "grey keeps its compression", CsGray, 0, true, true, false, 8, false, false, false, true, true, "Gray 8" },
        { "grey without compression", CsGray, 0, true, false, true, 8, false, false, false, true, false, "Gray 8" },
        { "rgb never compresses", CsRGB, 0, true, true, false, 24, false, false, false, false, false, "RGB 8" },
        { "rgb with kept alpha", CsRGB, CapAlpha, true, false, false, 32, true, true, false, false, false,
            "RGB 8 (Alpha)" },
        { "rgb with dropped alpha", CsRGB, CapAlpha, false, false, false, 24, true, false, true, false, false,
            "RGB 8 (Alpha)" },
    };
    for (const Case& c : cases) {
        freshPanelSettings({ { "FileOptions/BMP/UsedAlpha", c.storedAlpha },
            { "FileOptions/BMP/Compress", c.storedCompress }, { "FileOptions/BMP/Flipped", c.storedFlipped } });
        SaveOptionsPtr record(new FileSaveOptionsBMP(nullptr, c.space, TypeU8, BaseCaps(c.present), {}, true));
        auto& bmp = static_cast<FileSaveOptionsBMP&>(*record);
        QWidget* panel = SavePanelOf(*record);
        ASSERT_TRUE(panel) << c.name;
        EXPECT_EQ(bmp.bitDepth, c.bitDepth) << c.name;
        auto* alpha = panelChild<QCheckBox>(panel, "chAlpha");
        auto* compress = panelChild<QCheckBox>(panel, "chCompress");
        EXPECT_EQ(alpha->isEnabled(), c.alphaEnabled) << c.name;
        EXPECT_EQ(alpha->isChecked(), c.alphaChecked) << c.name;
        EXPECT_EQ(hasWarningIcon(alpha), c.alphaWarning) << c.name;
        EXPECT_EQ(compress->isEnabled(), c.compressEnabled) << c.name;
        EXPECT_EQ(compress->isChecked(), c.compressChecked) << c.name;
        EXPECT_EQ(panelChild<QCheckBox>(panel, "chFlip")->isChecked(), c.storedFlipped) << c.name;
        // No row passes CapProfile, so there is no profile to keep or drop.
        EXPECT_FALSE(panelChild<QCheckBox>(panel, "chProfile")->isEnabled()) << c.name;
        EXPECT_EQ(panelChild<QLabel>(panel, "label")->text(), QLatin1String(c.label)) << c.name;

        // Committing without a click treats the two choices differently. Compression is stored as
        // it took effect, so the third row's true becomes false; alpha keeps the user's earlier
        // choice, so the first row's true stays although its box is unchecked.
        record->CommitSettings();
        Nuvra::Platform::SettingsStore& settings = Nuvra::Platform::ApplicationSettings::store();
        EXPECT_EQ(settings.value("FileOptions/BMP/Compress").toBool(), c.compressChecked) << c.name;
        EXPECT_EQ(settings.value("FileOptions/BMP/UsedAlpha").toBool(), c.storedAlpha)
            << c.name << ": the choice survives data without transparency";
    }
}

// Switching on either option must switch off the other, both in the record and in its box. The
// clicks build on each other, so their order matters.
TEST(SaveOptionsPanels, BmpCompressionAndTopDownRowsExcludeEachOther)
{
    freshPanelSettings();
    SaveOptionsPtr record(new FileSaveOptionsBMP(nullptr, CsGray, TypeU8, {}, {}, true));
    auto& bmp = static_cast<FileSaveOptionsBMP&>(*record);
    QWidget* panel = SavePanelOf(*record);
    ASSERT_TRUE(panel);
    auto* compress = panelChild<QCheckBox>(panel, "chCompress");
    auto* flip = panelChild<QCheckBox>(panel, "chFlip");

    // click() toggles, so this relies on compression being off when the settings hold nothing.
    compress->click();
    EXPECT_TRUE(bmp.compress);
    flip->click();
    EXPECT_TRUE(bmp.flipped);
    EXPECT_FALSE(bmp.compress);
    EXPECT_FALSE(compress->isChecked());

    // The same exclusion in the other direction: flipping is on at this point and has to give way.
    compress->click();
    EXPECT_TRUE(bmp.compress);
    EXPECT_FALSE(bmp.flipped);
    EXPECT_FALSE(flip->isChecked());

    // Both options may be off together; only switching one on affects the other.
    compress->click();
    EXPECT_FALSE(bmp.compress);
    EXPECT_FALSE(bmp.flipped) << "unchecking leaves the other box alone";
    Nuvra::Test::savePanelScreenshot(
        panel, Nuvra::Test::testPath("screenshots"), QStringLiteral("saveoptions-bmp.png"));
}

// A feature box keeps the record's bits and the warning icon in step and reports every lost bit,
// also those the panels never change.
TEST(SaveOptionsPanels, FeatureBoxesReportLostFeatures)
{
    struct Case
    {
        const char* name;
        // A factory rather than a finished record, so that construction happens inside the loop,
        // after the settings have been reset for that row.
        std::function<SaveOptionsPtr()> make;
        const char* box;
        unsigned feature;
        // Reads a file field that follows from the feature, such as the bit depth. It is null
        // where the row has no such field to check, and the loop then skips the comparison.
        std::function<unsigned(const FileSaveOptionsBase&)> derived;
        unsigned derivedKept, derivedDropped;
    };
    // A loss that is already present before any click and that no box controls. It must still
    // appear in the reported mask, which shows that the panel sends all lost bits and not just the
    // one that changed.
    const LostFeatures spaceChanged = LostColorSpace;
    const Case cases[] = {
        { "bmp transparency",
            [&] {
                return SaveOptionsPtr(new FileSaveOptionsBMP(nullptr, CsRGB, TypeU8, CapAlpha, spaceChanged, true));
            },
            "chAlpha", LostAlpha,
            [](const FileSaveOptionsBase& r) { return unsigned(static_cast<const FileSaveOptionsBMP&>(r).bitDepth); },
            32, 24 },
        { "bmp grey transparency",
            [&] {
                // Grey stays at 8 bits with or without alpha, so in this row the loss shows in the
                // lost bits and the icon, not in the depth.
                return SaveOptionsPtr(new FileSaveOptionsBMP(nullptr, CsGray, TypeU8, CapAlpha, spaceChanged, true));
            },
            "chAlpha", LostAlpha,
            [](const FileSaveOptionsBase& r) { return unsigned(static_cast<const FileSaveOptionsBMP&>(r).bitDepth); },
            8, 8 },
        { "png grey transparency",
            [&] {
                // PNG colour type 4 is grey with alpha and 0 is plain grey; for RGB the pair is 6
                // and 2.
                return SaveOptionsPtr(new FileSaveOptionsPNG(nullptr, CsGray, TypeU16, CapAlpha, spaceChanged, true));
            },
            "chAlpha", LostAlpha,
            [](const FileSaveOptionsBase& r) { return unsigned(static_cast<const FileSaveOptionsPNG&>(r).colorType); },
            4, 0 },
        { "png rgb transparency",
            [&] {
                return SaveOptionsPtr(new FileSaveOptionsPNG(nullptr, CsRGB, TypeU8, CapAlpha, spaceChanged, true));
            },
            "chAlpha", LostAlpha,
            [](const FileSaveOptionsBase& r) { return unsigned(static_cast<const FileSaveOptionsPNG&>(r).colorType); },
            6, 2 },
        { "png profile",
            [&] {
                return SaveOptionsPtr(new FileSaveOptionsPNG(nullptr, CsRGB, TypeU8, CapProfile, spaceChanged, true));
            },
            "chProfile", LostProfile, nullptr, 0, 0 },
        { "jpeg profile",
            [&] {
                // Profile and Exif are both present, so the two JPEG rows start from equal records
                // and differ only in the box they click.
                return SaveOptionsPtr(
                    new FileSaveOptionsJpeg(nullptr, CsRGB, TypeU8, CapProfile | CapExif, spaceChanged, true));
            },
            "chProfile", LostProfile, nullptr, 0, 0 },
        { "jpeg exif",
            [&] {
                return SaveOptionsPtr(
                    new FileSaveOptionsJpeg(nullptr, CsRGB, TypeU8, CapProfile | CapExif, spaceChanged, true));
            },
            "chExif", LostExif, nullptr, 0, 0 },
    };
    for (const Case& c : cases) {
        freshPanelSettings();
        SaveOptionsPtr record = c.make();
        QWidget* panel = SavePanelOf(*record);
        ASSERT_TRUE(panel) << c.name;
        auto* box = panelChild<QCheckBox>(panel, c.box);
        // The first click is meant to drop the feature, so the box has to start checked; with
        // empty settings that is the default.
        ASSERT_TRUE(box->isEnabled() && box->isChecked()) << c.name;
        EXPECT_FALSE(hasWarningIcon(box)) << c.name;
        // The spy is attached after construction and therefore counts only reports caused by the
        // clicks below.
        QSignalSpy attention(panel, SIGNAL(Attention(int)));

        box->click();
        EXPECT_TRUE(record->lostFeatures & c.feature) << c.name;
        EXPECT_TRUE(hasWarningIcon(box)) << c.name;
        // Stops the test if no report came, because the next lines read the first one.
        ASSERT_EQ(attention.count(), 1) << c.name;
        EXPECT_EQ(unsigned(attention.at(0).at(0).toInt()), unsigned(record->lostFeatures)) << c.name;
        EXPECT_TRUE(attention.at(0).at(0).toInt() & LostColorSpace) << c.name;
        if (c.derived) {
            EXPECT_EQ(c.derived(*record), c.derivedDropped) << c.name;
        }

        // Restoring the feature must clear its bit and icon and is reported as well, which makes
        // two reports for two clicks.
        box->click();
        EXPECT_FALSE(record->lostFeatures & c.feature) << c.name;
        EXPECT_FALSE(hasWarningIcon(box)) << c.name;
        EXPECT_EQ(attention.count(), 2) << c.name;
        if (c.derived) {
            EXPECT_EQ(c.derived(*record), c.derivedKept) << c.name;
        }
    }
}

// Checks how image format and stored compression level turn into the PNG fields and the widgets
// showing them.
TEST(SaveOptionsPanels, PngShowsTheRecord)
{
    struct Case
    {
        const char* name;
        ColorSpace space;
        ChannelType type;
        unsigned present;
        QVariant storedCompression;
        int colorType;
        int compression;
        const char* label;
    };
    // Levels are limited to 9, so a stored 12 becomes 9, while a stored 0 is a valid level and
    // stays 0. Float samples are written as 8 bits, hence the label RGB 8 with colour type 2.
    const Case cases[] = {
        { "indexed", CsIndexed, TypeU8, 0, 6, 3, 6, "Palette 8" },
        { "grey 16 with alpha", CsGray, TypeU16, CapAlpha, 3, 4, 3, "Gray 16 (Alpha)" },
        { "float rgb is written in 8 bits", CsRGB, TypeFloat, 0, 9, 2, 9, "RGB 8" },
        { "level above nine", CsRGB, TypeU8, CapAlpha, 12, 6, 9, "RGB 8 (Alpha)" },
        { "level zero", CsGray, TypeU8, 0, 0, 0, 0, "Gray 8" },
    };
    for (const Case& c : cases) {
        freshPanelSettings({ { "FileOptions/PNG/Compression", c.storedCompression } });
        SaveOptionsPtr record(new FileSaveOptionsPNG(nullptr, c.space, c.type, BaseCaps(c.present), {}, true));
        const auto& png = static_cast<const FileSaveOptionsPNG&>(*record);
        QWidget* panel = SavePanelOf(*record);
        ASSERT_TRUE(panel) << c.name;
        EXPECT_EQ(png.colorType, c.colorType) << c.name;
        EXPECT_EQ(png.compression, c.compression) << c.name;
        EXPECT_EQ(panelChild<QSpinBox>(panel, "spinBoxCompr")->value(), c.compression) << c.name;
        EXPECT_EQ(panelChild<QSlider>(panel, "SliderCompr")->value(), c.compression) << c.name;
        EXPECT_EQ(panelChild<QLabel>(panel, "label")->text(), QLatin1String(c.label)) << c.name;
        // Whether the box can be used depends on the image alone; the indexed row has no alpha
        // bit, so its box is disabled.
        EXPECT_EQ(panelChild<QCheckBox>(panel, "chAlpha")->isEnabled(), bool(c.present & CapAlpha)) << c.name;
    }
}

// Follows edits from the widgets into the record and from there into the settings.
TEST(SaveOptionsPanels, PngEditsTheRecordAndItsSettings)
{
    // Interlacing starts off and resolution on, so one click on each tests both directions. Alpha
    // is stored as dropped although this image has none.
    freshPanelSettings({ { "FileOptions/PNG/UsedAlpha", false }, { "FileOptions/PNG/Interlaced", false },
        { "FileOptions/PNG/Resolution", true } });
    SaveOptionsPtr record(new FileSaveOptionsPNG(nullptr, CsGray, TypeU8, CapProfile, {}, true));
    const auto& png = static_cast<const FileSaveOptionsPNG&>(*record);
    QWidget* panel = SavePanelOf(*record);
    ASSERT_TRUE(panel);
    auto* alpha = panelChild<QCheckBox>(panel, "chAlpha");
    EXPECT_FALSE(alpha->isEnabled());
    EXPECT_FALSE(alpha->isChecked());
    EXPECT_FALSE(hasWarningIcon(alpha)) << "nothing is lost where there is no transparency";

    QSignalSpy attention(panel, SIGNAL(Attention(int)));
    panelChild<QCheckBox>(panel, "chInterlaced")->click();
    panelChild<QCheckBox>(panel, "chResolution")->click();
    // Only the slider is moved; the record and the spin box both have to follow it to 2.
    panelChild<QSlider>(panel, "SliderCompr")->setValue(2);
    EXPECT_TRUE(png.interlaced);
    EXPECT_FALSE(png.resolution);
    EXPECT_EQ(png.compression, 2);
    EXPECT_EQ(panelChild<QSpinBox>(panel, "spinBoxCompr")->value(), 2);
    EXPECT_EQ(attention.count(), 0) << "only the feature boxes report";
    Nuvra::Test::savePanelScreenshot(
        panel, Nuvra::Test::testPath("screenshots"), QStringLiteral("saveoptions-png.png"));

    ASSERT_TRUE(record->CommitSettings());
    Nuvra::Platform::SettingsStore& settings = Nuvra::Platform::ApplicationSettings::store();
    EXPECT_TRUE(settings.value("FileOptions/PNG/Interlaced").toBool());
    EXPECT_FALSE(settings.value("FileOptions/PNG/Resolution").toBool());
    EXPECT_EQ(settings.value("FileOptions/PNG/Compression").toInt(), 2);
    // The fallback is true, so a false result must come from a stored value. The disabled alpha
    // box has to leave the seeded choice as it was.
    EXPECT_FALSE(settings.value("FileOptions/PNG/UsedAlpha", true).toBool());
}

// Checks the colour code, quality and label that a JPEG record derives from the image and the
// stored quality.
TEST(SaveOptionsPanels, JpegShowsTheRecord)
{
    struct Case
    {
        const char* name;
        ColorSpace space;
        unsigned present;
        QVariant storedQuality;
        int colorCode;
        unsigned quality;
        const char* label;
    };
    // Quality is limited to 100, so 150 becomes 100, and a stored 0 is kept. Lab gets the same
    // colour code and label as RGB.
    const Case cases[] = {
        { "cmyk", CsCMYK, 0, 80, 4, 80, "CMYK 8" },
        { "lab is written as rgb", CsLab, 0, 90, 2, 90, "RGB 8" },
        { "grey", CsGray, 0, 50, 1, 50, "Gray 8" },
        { "quality above the top", CsRGB, CapAlpha, 150, 2, 100, "RGB 8 (Alpha)" },
        { "quality zero", CsRGB, 0, 0, 2, 0, "RGB 8" },
    };
    for (const Case& c : cases) {
        freshPanelSettings({ { "FileOptions/Jpeg/Quality", c.storedQuality } });
        SaveOptionsPtr record(new FileSaveOptionsJpeg(nullptr, c.space, TypeU8, BaseCaps(c.present), {}, true));
        const auto& jpeg = static_cast<const FileSaveOptionsJpeg&>(*record);
        QWidget* panel = SavePanelOf(*record);
        ASSERT_TRUE(panel) << c.name;
        EXPECT_EQ(jpeg.colorCode, c.colorCode) << c.name;
        EXPECT_EQ(jpeg.quality, c.quality) << c.name;
        EXPECT_EQ(panelChild<QSpinBox>(panel, "spinBoxQ")->value(), int(c.quality)) << c.name;
        EXPECT_EQ(panelChild<QSlider>(panel, "SliderQ")->value(), int(c.quality)) << c.name;
        EXPECT_EQ(panelChild<QLabel>(panel, "lbColorSpace")->text(), QLatin1String(c.label)) << c.name;
        // The row with CapAlpha still names alpha in its label, which describes the image, while
        // the used features must not contain it.
        EXPECT_FALSE(record->usedFeatures & CapAlpha) << c.name << ": a JPEG never keeps transparency";
    }
}

// Covers a full round: edit, commit, then a second record that picks up the committed choices.
TEST(SaveOptionsPanels, JpegChoicesReachTheSettings)
{
    freshPanelSettings();
    SaveOptionsPtr record(new FileSaveOptionsJpeg(nullptr, CsRGB, TypeU8, CapExif | CapProfile, {}, true));
    const auto& jpeg = static_cast<const FileSaveOptionsJpeg&>(*record);
    QWidget* panel = SavePanelOf(*record);
    ASSERT_TRUE(panel);
    // Exif starts on with empty settings, so this click drops it; the profile box is left alone
    // and must be stored as true.
    panelChild<QCheckBox>(panel, "chExif")->click();
    panelChild<QSlider>(panel, "SliderQ")->setValue(42);
    EXPECT_EQ(jpeg.quality, 42u);
    Nuvra::Test::savePanelScreenshot(
        panel, Nuvra::Test::testPath("screenshots"), QStringLiteral("saveoptions-jpeg.png"));

    ASSERT_TRUE(record->CommitSettings());
    Nuvra::Platform::SettingsStore& settings = Nuvra::Platform::ApplicationSettings::store();
    EXPECT_FALSE(settings.value("FileOptions/Jpeg/UsedExif", true).toBool());
    EXPECT_TRUE(settings.value("FileOptions/Jpeg/UsedProfile").toBool());
    EXPECT_EQ(settings.value("FileOptions/Jpeg/Quality").toInt(), 42);

    // The settings are deliberately not reset here, as this record has to read what the first one
    // committed.
    SaveOptionsPtr next(new FileSaveOptionsJpeg(nullptr, CsRGB, TypeU8, CapExif, {}, true));
    EXPECT_FALSE(panelChild<QCheckBox>(SavePanelOf(*next), "chExif")->isChecked()) << "the next save starts from it";
    EXPECT_EQ(panelChild<QSpinBox>(SavePanelOf(*next), "spinBoxQ")->value(), 42);
}

// Pins the visible texts of the three forms, so a changed caption or a reordered box is noticed.
TEST(SaveOptionsPanels, FormTextsAndTitles)
{
    freshPanelSettings();
    // The records own their panels and must outlive the table below, which holds plain pointers.
    SaveOptionsPtr bmp(new FileSaveOptionsBMP(nullptr, CsGray, TypeU8, {}, {}, true));
    SaveOptionsPtr png(new FileSaveOptionsPNG(nullptr, CsRGB, TypeU8, {}, {}, true));
    SaveOptionsPtr jpeg(new FileSaveOptionsJpeg(nullptr, CsRGB, TypeU8, {}, {}, true));
    // The order of the texts counts, because the lists are compared entry by entry with the boxes
    // as findChildren returns them. JPEG has no transparency box.
    const std::pair<QWidget*, QStringList> panels[] = {
        { SavePanelOf(*bmp), { "Transparency", "Profile", "Compress (RLE)", "Flip row order" } },
        { SavePanelOf(*png), { "Transparency", "Interlaced", "Profile", "Resolution" } },
        { SavePanelOf(*jpeg), { "Profile", "Exif / IPTC" } },
    };
    for (const auto& [panel, boxes] : panels) {
        ASSERT_TRUE(panel);
        EXPECT_EQ(panelChild<QGroupBox>(panel, "groupBox")->title(), QStringLiteral("Options"));
        EXPECT_TRUE(panel->windowTitle().isEmpty());
        QStringList texts;
        // findChildren searches all levels, so boxes nested inside the group box are found too.
        for (QCheckBox* box : panel->findChildren<QCheckBox*>())
            texts << box->text();
        EXPECT_EQ(texts, boxes) << panel->objectName().toStdString();
    }
}

} // namespace test_saveoptionspanels
