/*
 * Drives the TIFF save options record and its Qt panel as a pair: stored settings are seeded, a
 * record is built, its panel is fetched with SavePanelOf, and buttons are clicked as a user would.
 * The checks then compare the record's fields with the state of the widgets, because a click must
 * change both. The settings store is shared by the tests, so each one calls freshPanelSettings
 * before it builds a record. Where CommitSettings is called, the test also reads the store back to
 * see what the next dialog would start from.
 */
#include "filedialogs/saveoptions/saveoptionstiff.h"
#include "filedialogs/saveoptions/savepanels.h"
#include "formats/tiff/fileformattiff.h"
#include "formats/tiff/filesaveoptionstiff.h"
#include "platform/applicationsettings.h"

#include "savepaneltests.h"
#include "support/testpaths.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace test_saveoptionstiffpanel {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;
using Nuvra::Test::freshPanelSettings;
using Nuvra::Test::panelChild;
using Tiff = FileSaveOptionsTiff;

// The cast is unchecked, so the record must be non-null and really hold a Tiff, as the ones built
// in these tests do.
Tiff& tiff(const SaveOptionsPtr& record)
{
    return static_cast<Tiff&>(*record);
}

// The present argument is a bit mask of what the image carries, such as CapAlpha, and 0 means none
// of it. The final true gives the record a panel at construction, so callers can go straight to
// SavePanelOf.
SaveOptionsPtr makeRecord(
    ChannelType type, unsigned present, Nuvra::Detail::SizeT<int> size = { 100, 100 }, ColorSpace space = CsRGB)
{
    return SaveOptionsPtr(new Tiff(nullptr, space, type, size, BaseCaps(present), {}, true));
}

TEST(SaveOptionsTiffPanel, CompressionChoices)
{
    // The stored fields are seeded as settings; the last three are what the record and the panel
    // must show before anything is clicked.
    struct Case
    {
        const char* name;
        ChannelType type;
        unsigned present;
        // Matters just where present has CapAlpha: the plain 8-bit rows store true and JPEG is
        // offered all the same.
        bool storedAlpha;
        unsigned storedCompression;
        unsigned short compression;
        const char* checked;
        bool jpegEnabled;
    };
    // JPEG needs 8-bit samples and no written alpha channel, so a stored 7 stays 7 in the first
    // two rows and becomes 1 in the next two. Codes are also normalised on loading: 32946 turns
    // into 8 with the Deflate button checked, and the unknown 6 falls back to 1.
    const Case cases[] = {
        { "8-bit rgb keeps jpeg", TypeU8, 0, true, 7, 7, "radioButtonJPEG", true },
        { "8-bit with dropped alpha keeps jpeg", TypeU8, CapAlpha, false, 7, 7, "radioButtonJPEG", true },
        { "8-bit with written alpha", TypeU8, CapAlpha, true, 7, 1, "radioButtonNone", false },
        { "16-bit", TypeU16, 0, true, 7, 1, "radioButtonNone", false },
        { "float", TypeFloat, 0, true, 5, 5, "radioButtonLZW", false },
        { "old deflate code", TypeU8, 0, true, 32946, 8, "radioButtonDeflate", true },
        { "pack bits", TypeU16, 0, true, 32773, 32773, "radioButtonPB", false },
        { "unknown code", TypeU8, 0, true, 6, 1, "radioButtonNone", true },
    };
    for (const Case& c : cases) {
        // Seeded inside the loop because CommitSettings at the end of a pass writes the
        // compression back, which would otherwise leak into the next case.
        freshPanelSettings({ { "FileOptions/Tiff/Compression", c.storedCompression },
            { "FileOptions/Tiff/UsedAlpha", c.storedAlpha } });
        SaveOptionsPtr record = makeRecord(c.type, c.present);
        QWidget* panel = SavePanelOf(*record);
        // A fatal check, since the lines below look up children of the panel.
        ASSERT_TRUE(panel) << c.name;
        EXPECT_EQ(tiff(record).compression, c.compression) << c.name;
        EXPECT_TRUE(panelChild<QRadioButton>(panel, c.checked)->isChecked()) << c.name;
        EXPECT_EQ(panelChild<QRadioButton>(panel, "radioButtonJPEG")->isEnabled(), c.jpegEnabled) << c.name;
        EXPECT_EQ(panelChild<QGroupBox>(panel, "groupBox_5")->isEnabled(), c.compression == Tiff::CompressionJpeg)
            << c.name << ": the quality belongs to JPEG";
        // The other four schemes stay available whatever the sample type or alpha, so a refused
        // JPEG leaves the user a choice.
        for (const char* name : { "radioButtonNone", "radioButtonLZW", "radioButtonPB", "radioButtonDeflate" })
            EXPECT_TRUE(panelChild<QRadioButton>(panel, name)->isEnabled()) << c.name << " " << name;

        // Committing stores the corrected code and not the one that was read: a seeded 32946 comes
        // back from the store as 8.
        record->CommitSettings();
        EXPECT_EQ(
            Nuvra::Platform::ApplicationSettings::store().value("FileOptions/Tiff/Compression").toUInt(), c.compression)
            << c.name;
    }
}

// JPEG strips hold whole block rows: the rows per strip round to a multiple of 16 within the bounds.
TEST(SaveOptionsTiffPanel, ChoosingJpegRoundsTheRowsPerStrip)
{
    struct Case
    {
        const char* name;
        unsigned rows;
        unsigned maxRows;
        unsigned expected;
    };
    // Rounding goes to the nearest multiple of 16 with halves going up: 20 gives 16, while 24 lies
    // midway and gives 32. The bounds are stronger than the rounding: 4 is lifted to 16, and 40
    // with a maximum of 20 ends at 20, which is no multiple of 16.
    const Case cases[] = {
        { "twenty", 20, 320, 16 },
        { "twenty-four", 24, 320, 32 },
        { "below the minimum", 4, 320, 16 },
        { "above the maximum", 40, 20, 20 },
    };
    for (const Case& c : cases) {
        freshPanelSettings();
        // Built with false as the last argument, because this test attaches its own panel once the
        // strip fields are set.
        SaveOptionsPtr record(new Tiff(nullptr, CsRGB, TypeU8, { 100, 100 }, {}, {}, false));
        tiff(record).rowsPerStrip = c.rows;
        tiff(record).maxRowsPerStrip = c.maxRows;
        // The panel comes after the two assignments so that it starts from the case's strip height
        // and limit.
        record->optionsPanel = new SaveOptionsTiff(&tiff(record));
        QWidget* panel = SavePanelOf(*record);
        panelChild<QRadioButton>(panel, "radioButtonJPEG")->click();
        // Shows that the click reached the record; without that the strip height below would prove
        // nothing.
        EXPECT_EQ(tiff(record).compression, Tiff::CompressionJpeg) << c.name;
        EXPECT_EQ(tiff(record).rowsPerStrip, c.expected) << c.name;
        // The minimum rises to a whole block row even in the case whose maximum is just 20.
        EXPECT_EQ(tiff(record).minRowsPerStrip, 16u) << c.name;
        EXPECT_EQ(panelChild<QSpinBox>(panel, "spinBoxRPS")->singleStep(), 16) << c.name;
    }
}

TEST(SaveOptionsTiffPanel, JpegFixesThePixelOrderUntilAnotherSchemeIsChosen)
{
    // Starts from separate planes, so that the switch to interleaved order below can be put down
    // to the JPEG click.
    freshPanelSettings({ { "FileOptions/Tiff/Planar", 2 } });
    SaveOptionsPtr record = makeRecord(TypeU8, 0);
    QWidget* panel = SavePanelOf(*record);
    ASSERT_TRUE(panel);
    auto* planar = panelChild<QRadioButton>(panel, "radioButtonPlanar");
    EXPECT_TRUE(planar->isChecked());
    EXPECT_EQ(tiff(record).planarConfig, 2);

    panelChild<QRadioButton>(panel, "radioButtonJPEG")->click();
    // Choosing JPEG changes the record as well as the buttons; a disabled planar button with
    // planarConfig still at 2 would save a layout the panel no longer shows.
    EXPECT_EQ(tiff(record).planarConfig, 1);
    EXPECT_TRUE(panelChild<QRadioButton>(panel, "radioButtonContig")->isChecked());
    EXPECT_FALSE(planar->isEnabled());
    EXPECT_TRUE(panelChild<QGroupBox>(panel, "groupBox_5")->isEnabled());

    // Leaving JPEG lifts the restrictions but does not restore the earlier values: the lower strip
    // bound returns to 1, while the order and the strip height keep what JPEG gave them.
    panelChild<QRadioButton>(panel, "radioButtonLZW")->click();
    EXPECT_EQ(tiff(record).compression, Tiff::CompressionLZW);
    EXPECT_TRUE(planar->isEnabled());
    EXPECT_EQ(tiff(record).planarConfig, 1) << "interleaved order stays until the user changes it";
    EXPECT_EQ(tiff(record).rowsPerStrip, 16u) << "the rounded strip height stays";
    EXPECT_EQ(tiff(record).minRowsPerStrip, 1u);
    EXPECT_FALSE(panelChild<QGroupBox>(panel, "groupBox_5")->isEnabled());

    // A real click proves that the button works again and still writes to the record, beyond
    // merely looking enabled.
    planar->click();
    EXPECT_EQ(tiff(record).planarConfig, 2);
}

TEST(SaveOptionsTiffPanel, TransparencyDecidesWhetherJpegIsOffered)
{
    freshPanelSettings({ { "FileOptions/Tiff/UsedAlpha", true } });
    SaveOptionsPtr record = makeRecord(TypeU8, CapAlpha);
    QWidget* panel = SavePanelOf(*record);
    ASSERT_TRUE(panel);
    auto* alpha = panelChild<QCheckBox>(panel, "chAlpha");
    auto* jpeg = panelChild<QRadioButton>(panel, "radioButtonJPEG");
    // Bit 0x10 stands for JPEG in this mask: it is absent in 0x0F and present in 0x1F, in step
    // with the JPEG button.
    EXPECT_EQ(tiff(record).enabledCompressions, 0x0F);
    EXPECT_FALSE(jpeg->isEnabled());
    // Attached after the panel is built, so the counts below cover just the clicks. The string
    // form of the signal is needed because the panel is held as a plain QWidget, which declares no
    // Attention.
    QSignalSpy attention(panel, SIGNAL(Attention(int)));

    // The box starts ticked from the seeded setting, so this click drops the alpha channel, which
    // frees JPEG but marks the transparency as lost.
    alpha->click();
    EXPECT_EQ(tiff(record).enabledCompressions, 0x1F);
    EXPECT_TRUE(jpeg->isEnabled());
    EXPECT_TRUE(record->lostFeatures & LostAlpha);
    EXPECT_FALSE(alpha->icon().isNull());
    // Fatal, because the next line reads the first recorded signal.
    ASSERT_EQ(attention.count(), 1);
    EXPECT_EQ(attention.at(0).at(0).toInt(), int(LostAlpha));

    jpeg->click();
    ASSERT_EQ(tiff(record).compression, Tiff::CompressionJpeg);
    // Ticking alpha again while JPEG is chosen moves the record to Deflate. That differs from
    // loading a stored JPEG code with alpha, which falls back to no compression in
    // CompressionChoices.
    alpha->click();
    EXPECT_EQ(tiff(record).compression, Tiff::CompressionDeflate) << "a written alpha channel rules out JPEG";
    EXPECT_TRUE(panelChild<QRadioButton>(panel, "radioButtonDeflate")->isChecked());
    EXPECT_FALSE(jpeg->isEnabled());
    EXPECT_TRUE(panelChild<QRadioButton>(panel, "radioButtonPlanar")->isEnabled());
    EXPECT_FALSE(panelChild<QGroupBox>(panel, "groupBox_5")->isEnabled());
    EXPECT_EQ(attention.count(), 2);
    // The signal carries the current loss flags, so 0 tells listeners that nothing is lost any
    // more.
    EXPECT_EQ(attention.at(1).at(0).toInt(), 0);

    // Seeded afresh so that the alpha box of the second record starts ticked and one click clears
    // it.
    freshPanelSettings({ { "FileOptions/Tiff/UsedAlpha", true } });
    SaveOptionsPtr deep = makeRecord(TypeU16, CapAlpha);
    panelChild<QCheckBox>(SavePanelOf(*deep), "chAlpha")->click();
    EXPECT_EQ(tiff(deep).enabledCompressions, 0x0F) << "16-bit samples never take JPEG";
    EXPECT_FALSE(panelChild<QRadioButton>(SavePanelOf(*deep), "radioButtonJPEG")->isEnabled());
}

TEST(SaveOptionsTiffPanel, ByteOrderQualityAndFeatures)
{
    // The quality of 200 is out of range on purpose; the spin box must show 100.
    freshPanelSettings({ { "FileOptions/Tiff/Format", 0x4D4D }, { "FileOptions/Tiff/Quality", 200 },
        { "FileOptions/Tiff/UsedExif", false } });
    // The image has a profile and Exif data but no alpha, which is why the alpha box is disabled
    // further down while the other two can be used.
    SaveOptionsPtr record = makeRecord(TypeU8, CapProfile | CapExif, { 3000, 2000 }, CsLab);
    QWidget* panel = SavePanelOf(*record);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panelChild<QRadioButton>(panel, "radioButtonMM")->isChecked());
    EXPECT_EQ(panelChild<QSpinBox>(panel, "spinBoxQ")->value(), 100);
    EXPECT_EQ(panelChild<QLabel>(panel, "LabelCS")->text(), QStringLiteral("CIE Lab 8"));
    EXPECT_FALSE(panelChild<QCheckBox>(panel, "chAlpha")->isEnabled());
    EXPECT_TRUE(panelChild<QCheckBox>(panel, "chProfile")->isChecked());
    auto* exif = panelChild<QCheckBox>(panel, "chExif");
    EXPECT_FALSE(exif->isChecked());
    // The icon warns that Exif data the image does have will be left out, as the seeded setting
    // asks.
    EXPECT_FALSE(exif->icon().isNull());
    // Uses isHidden because the panel is not shown here: isVisible would be false for its children
    // whether or not they were hidden on purpose.
    EXPECT_TRUE(panelChild<QCheckBox>(panel, "chLayers")->isHidden());
    EXPECT_TRUE(panelChild<QGroupBox>(panel, "groupBox_7")->isHidden());
    EXPECT_EQ(tiff(record).division, unsigned(Tiff::Strips));

    panelChild<QRadioButton>(panel, "radioButtonII")->click();
    panelChild<QSpinBox>(panel, "spinBoxQ")->setValue(70);
    exif->click();
    EXPECT_EQ(tiff(record).byteOrder, 0x4949);
    EXPECT_EQ(tiff(record).jpegQuality, 70u);
    EXPECT_FALSE(record->lostFeatures & LostExif);

    // Saving an image does not create missing folders, so the target folder is made first.
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    // Gives the panel its preferred size, as no layout pass from showing it has done so.
    panel->adjustSize();
    EXPECT_TRUE(panel->grab().save(Nuvra::Test::testPath("screenshots", u"/saveoptions-tiff.png")));

    ASSERT_TRUE(record->CommitSettings());
    // Reading the store directly shows that the values changed by the clicks were written, and not
    // the seeded ones.
    Nuvra::Platform::SettingsStore& settings = Nuvra::Platform::ApplicationSettings::store();
    EXPECT_EQ(settings.value("FileOptions/Tiff/Format").toUInt(), 0x4949u);
    EXPECT_EQ(settings.value("FileOptions/Tiff/Quality").toUInt(), 70u);
    EXPECT_TRUE(settings.value("FileOptions/Tiff/UsedExif").toBool());
}

TEST(SaveOptionsTiffPanel, TheFormatMakesThePanelForTheDialogOnly)
{
    freshPanelSettings();
    const FileFormatTiff format;
    SaveOptionsPtr dialog = format.CreateSaveOptions(CsRGB, TypeU8, { 10, 10 }, {}, {});
    ASSERT_TRUE(dialog && SavePanelOf(*dialog));
    // Looked up by name at run time, where a missing signal gives -1; dialogs can then connect to
    // the panel without knowing its class.
    EXPECT_GE(SavePanelOf(*dialog)->metaObject()->indexOfSignal("Attention(int)"), 0);
    // The native variant must come without a panel, so code that takes these options has to cope
    // with a null one.
    EXPECT_FALSE(format.CreateNativeSaveOptions(CsRGB, TypeU8, { 10, 10 }, {}, {})->optionsPanel);
}

} // namespace test_saveoptionstiffpanel
