#include "formats/fileformatbase.h"
#include "formats/filesaveoptionsbase.h"

#include "support/criticalcapture.h"
#include "support/guiapplication.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

namespace test_filesaveoptions {

using namespace Nuvra::Document::FileFormat;

TEST(FileSaveOptions, LostBitsFollowPresentAndUsed)
{
    struct Case
    {
        const char* name;
        unsigned present;
        unsigned used;
        unsigned lostBefore;
        unsigned lostAfter;
    };
    const Case cases[] = {
        { "transparency dropped", 0x02, 0x00, 0x00, 0x02 },
        { "transparency kept", 0x02, 0x02, 0x02, 0x00 },
        { "profile dropped", 0x04, 0x02, 0x00, 0x04 },
        { "layers dropped", 0x20, 0x00, 0x00, 0x40 },
        { "own data dropped", 0x40, 0x00, 0x00, 0x10 },
        { "used without data", 0x00, 0x6E, 0x5E, 0x00 },
        { "snapshots, space and depth stay", 0x10, 0x10, 0x1A0, 0x1A0 },
    };
    for (const Case& c : cases) {
        SaveOptionsPtr options(new FileSaveOptionsBase(nullptr, BaseCaps(c.present), LostFeatures(c.lostBefore)));
        options->usedFeatures = BaseCaps(c.used);
        options->OptionsToLostFeatures();
        EXPECT_EQ(unsigned(options->lostFeatures), c.lostAfter) << c.name;
    }

    SaveOptionsPtr options(new FileSaveOptionsBase(nullptr, BaseCaps(0x6E), {}));
    options->SetUsedAlpha(true);
    options->SetUsedLayers(true);
    options->SetUsedAlpha(false);
    EXPECT_EQ(unsigned(options->usedFeatures), 0x20u);
    EXPECT_EQ(unsigned(options->lostFeatures), 0u) << "setters leave the lost bits alone";
}

// The panel is deleted with the record only on its own thread, and never when a dialog holds it.
TEST(FileSaveOptions, PanelIsDeletedOnItsOwnThreadOnly)
{
    Nuvra::Test::ensureGuiApplication();

    QPointer<QWidget> loose = new QWidget;
    SaveOptionsPtr own(new FileSaveOptionsBase(nullptr, {}, {}));
    own->optionsWidget = loose;
    own.reset();
    EXPECT_TRUE(loose.isNull());

    QWidget dialog;
    QPointer<QWidget> placed = new QWidget(&dialog);
    SaveOptionsPtr inDialog(new FileSaveOptionsBase(nullptr, {}, {}));
    inDialog->optionsWidget = placed;
    inDialog.reset();
    EXPECT_FALSE(placed.isNull());

    QPointer<QWidget> fromWorker = new QWidget;
    SaveOptionsPtr saved(new FileSaveOptionsBase(nullptr, {}, {}));
    saved->optionsWidget = fromWorker;
    std::thread([record = std::move(saved)]() mutable { record.reset(); }).join();
    EXPECT_FALSE(fromWorker.isNull()) << "not deleted off its thread";
    EXPECT_TRUE(Nuvra::Test::processUntil([&] { return fromWorker.isNull(); }));
}

TEST(FileSaveOptions, SettingsAreNeverWrittenFromAWorker)
{
    Nuvra::Test::ensureGuiApplication();
    SaveOptionsPtr options(new FileSaveOptionsBase(nullptr, {}, {}));
    bool committed = true;
    Nuvra::Test::CriticalCapture capture;
    std::thread([&] { committed = options->CommitSettings(); }).join();
    EXPECT_FALSE(committed);
    EXPECT_EQ(capture.count(), 1);
}

} // namespace test_filesaveoptions
