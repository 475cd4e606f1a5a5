/*
 * Checks the save-options record apart from real formats: its feature bits, the life of its
 * options panel, the choice of a panel factory and the rule on writing settings. Records are built
 * with a null format and held by SaveOptionsPtr. The panel and settings tests first ensure a GUI
 * application, since the outcome depends on the calling thread. Factories outlive a record, so the
 * test that sets them takes them back at its end.
 */
#include "formats/fileformatbase.h"
#include "formats/filesaveoptionsbase.h"

#include "support/criticalcapture.h"
#include "support/guiapplication.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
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
    // A bit is lost when its data is present but not used. The two sets number their bits
    // differently: layers are 0x20 as present but 0x40 as lost, own data 0x40 but 0x10. With
    // nothing present, 0x5E falls to 0, so earlier lost bits are cleared as well.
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

    // Alpha 0x02 and layers 0x20 give 0x22; taking alpha away leaves 0x20. It is not marked as
    // lost, because OptionsToLostFeatures is not called here.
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

    // QPointer turns null when its object is deleted, so it shows the panel's fate. This one has
    // no parent, and goes together with the record.
    QPointer<QWidget> loose = new QWidget;
    SaveOptionsPtr own(new FileSaveOptionsBase(nullptr, {}, {}));
    own->optionsPanel = loose;
    own.reset();
    EXPECT_TRUE(loose.isNull());

    QWidget dialog;
    // The parent owns this panel and deletes it at the end of the test.
    QPointer<QWidget> placed = new QWidget(&dialog);
    SaveOptionsPtr inDialog(new FileSaveOptionsBase(nullptr, {}, {}));
    inDialog->optionsPanel = placed;
    inDialog.reset();
    EXPECT_FALSE(placed.isNull());

    QPointer<QWidget> fromWorker = new QWidget;
    SaveOptionsPtr saved(new FileSaveOptionsBase(nullptr, {}, {}));
    saved->optionsPanel = fromWorker;
    // Moved into the thread, so the record is released there and not here; mutable lets reset
    // change the captured pointer.
    std::thread([record = std::move(saved)]() mutable { record.reset(); }).join();
    EXPECT_FALSE(fromWorker.isNull()) << "not deleted off its thread";
    // The deletion waits until the panel's own thread handles events, which processUntil lets it
    // do.
    EXPECT_TRUE(Nuvra::Test::processUntil([&] { return fromWorker.isNull(); }));
}

// Two record kinds, the second derived from the first; each settles its value before it asks for
// its panel, as the formats' records do.
struct FirstKind : FileSaveOptionsBase
{
    explicit FirstKind(bool panel)
        : FileSaveOptionsBase(nullptr, {}, {})
    {
        value = 1;
        if (panel)
            AttachPanel();
    }
    int value = 0;
};

struct SecondKind : FirstKind
{
    // FirstKind gets false because the object is not yet a SecondKind while that constructor runs,
    // and value is still 1.
    explicit SecondKind(bool panel)
        : FirstKind(false)
    {
        value = 2;
        if (panel)
            AttachPanel();
    }
};

// A panel named after the value the record held when the panel was made.
QObject* namedPanel(FileSaveOptionsBase& options)
{
    auto* panel = new QObject;
    // The cast holds because this function is registered for FirstKind and SecondKind alone.
    panel->setObjectName(QString::number(static_cast<FirstKind&>(options).value));
    return panel;
}

QObject* noPanel(FileSaveOptionsBase&)
{
    return nullptr;
}

// The panel comes from the factory of the record's own kind, from the settled values; a kind
// without a factory, a taken-back factory or one that declines leaves the record without one.
TEST(FileSaveOptions, PanelComesFromTheFactoryOfTheRecordsKind)
{
    struct Case
    {
        const char* name;
        FileSaveOptionsBase::PanelFactory first, second;
        std::function<SaveOptionsPtr()> make;
        const char* panel; // its name, or null for none
    };
    const auto first = [](bool panel) { return SaveOptionsPtr(new FirstKind(panel)); };
    const auto second = [](bool panel) { return SaveOptionsPtr(new SecondKind(panel)); };
    const Case cases[] = {
        { "its kind's factory", &namedPanel, nullptr, [&] { return first(true); }, "1" },
        { "not asked for one", &namedPanel, &namedPanel, [&] { return first(false); }, nullptr },
        { "no factory for its kind", nullptr, &namedPanel, [&] { return first(true); }, nullptr },
        { "a derived kind is not its base's", &namedPanel, nullptr, [&] { return second(true); }, nullptr },
        { "the derived kind's own factory", nullptr, &namedPanel, [&] { return second(true); }, "2" },
        { "a factory that declines", &noPanel, nullptr, [&] { return first(true); }, nullptr },
    };
    Nuvra::Test::ensureGuiApplication();
    for (const Case& c : cases) {
        // Both kinds are set in each pass, null included, so no factory stays from the case
        // before. This precedes make, as the constructor already asks for the panel.
        FileSaveOptionsBase::SetPanelFactory<FirstKind>(c.first);
        FileSaveOptionsBase::SetPanelFactory<SecondKind>(c.second);
        const SaveOptionsPtr record = c.make();
        if (c.panel) {
            ASSERT_TRUE(record->optionsPanel) << c.name;
            EXPECT_EQ(record->optionsPanel->objectName(), QLatin1String(c.panel)) << c.name;
        } else {
            EXPECT_FALSE(record->optionsPanel) << c.name;
        }
    }
    FileSaveOptionsBase::SetPanelFactory<FirstKind>(nullptr);
    FileSaveOptionsBase::SetPanelFactory<SecondKind>(nullptr);
}

TEST(FileSaveOptions, SettingsAreNeverWrittenFromAWorker)
{
    Nuvra::Test::ensureGuiApplication();
    SaveOptionsPtr options(new FileSaveOptionsBase(nullptr, {}, {}));
    // Starts as true, so false must come from CommitSettings. The capture is in place before the
    // worker starts and has to see one critical message.
    bool committed = true;
    Nuvra::Test::CriticalCapture capture;
    std::thread([&] { committed = options->CommitSettings(); }).join();
    EXPECT_FALSE(committed);
    EXPECT_EQ(capture.count(), 1);
}

} // namespace test_filesaveoptions
