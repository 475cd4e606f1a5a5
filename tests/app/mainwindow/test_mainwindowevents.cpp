// The main window's smaller duties as a user meets them: dropping files on it, the recent-files
// list and its menus, the stroke history buttons, the hints of the hint panels, the help page,
// double-clicks on the tool buttons and the empty view, the desktop's open request and the zoom
// commands.

#include "mainwindowfixture.h"

#include "app/actions/lentikoactionset.h"
#include "app/mainwindow/recentfiles.h"
#include "dataview/imagewindow.h"
#include "dataview/splittypes.h"
#include "gpu/fastviewport.h"
#include "gpu/imagescale.h"
#include "platform/applicationsettings.h"
#include "platform/appvars.h"
#include "workspace/workspace.h"

#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QSettings>
#include <QtCore/QUrl>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QDropEvent>
#include <QtGui/QFileOpenEvent>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtGui/QStatusTipEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

namespace test_mainwindowevents {

using namespace Nuvra;

constexpr int LoadTimeoutMs = 120000;
// Long enough for a queued open request to have started its load, had it been made.
constexpr int SettleMs = 100;

Nuvra::Platform::SettingsStore& store()
{
    return Platform::ApplicationSettings::store();
}

class MainWindowEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::mainWindowApplication();
        ASSERT_TRUE(dir.isValid());
        store().remove(QLatin1String(RecentFiles::ListKey));
        store().remove(QLatin1String(RecentFiles::CountKey));
        store().setValue(QStringLiteral("currentUserMode"), mode());
        dialogs = std::make_shared<Nuvra::Test::ScriptedDialogs>();
        window = std::make_unique<PluginUI>();
        window->formatManager()->SetDialogFactory(dialogs);
        window->formatManager()->SetSilentMode(true);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        store().remove(QStringLiteral("currentUserMode"));
    }
    virtual int mode() const { return PluginUI::FirstMode; }

    const Ui::PluginUIClass& ui() const { return window->form(); }

    QString writeImage(const QString& name, const QImage& image, const char* format = "PNG") const
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QString writeFile(const QString& name, const QByteArray& bytes = QByteArray()) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Waits for the load that `act` starts; false when none finished or it failed.
    bool loadBy(const std::function<void()>& act)
    {
        QSignalSpy finished(window.get(), &PluginUI::loadFinished);
        act();
        if (finished.isEmpty() && !finished.wait(LoadTimeoutMs))
            return false;
        if (!finished.first().first().toBool())
            return false;
        // The picture comes from the scene graph's thread once the load has ended, and the current
        // mode is attached to it after the zero-delay chain of the load.
        return QTest::qWaitFor(
            [&] {
                return window->form().mainView->BaseImageExist()
                    && window->workSpace().Filter().get() == window->modeFilter(window->currentMode()).get();
            },
            LoadTimeoutMs);
    }
    bool load(const QString& path)
    {
        return loadBy([&] { window->loadImage(path); });
    }
    // True when `act` started no load within the settling time.
    bool startsNoLoad(const std::function<void()>& act)
    {
        QSignalSpy finished(window.get(), &PluginUI::loadFinished);
        act();
        QTest::qWait(SettleMs);
        return finished.isEmpty() && !PluginUI::fileOperationBusy();
    }
    QString documentName() const { return window->workSpace().DocumentName(); }

    QTemporaryDir dir;
    std::shared_ptr<Nuvra::Test::ScriptedDialogs> dialogs;
    std::unique_ptr<PluginUI> window;
};

// ---- Drops ----

struct DropCase
{
    const char* name;
    // The URLs of the drop, made from the test's folder.
    std::function<QList<QUrl>(const QTemporaryDir&)> urls;
    bool accepted;
};

class Drops : public MainWindowEvents, public ::testing::WithParamInterface<DropCase>
{
};

// A drop is taken while it hovers exactly when it will open: one local regular file of a format
// the registry reads, whatever the case of its extension.
TEST_P(Drops, AcceptOnlyOneReadableLocalFile)
{
    writeImage(QStringLiteral("PHOTO.PNG"), Nuvra::Test::gradientImage(40, 30));
    writeImage(QStringLiteral("second.png"), Nuvra::Test::gradientImage(20, 10));
    writeFile(QStringLiteral("notes.txt"), "not an image");
    QDir(dir.path()).mkdir(QStringLiteral("folder.png"));
    const DropCase& c = GetParam();

    QMimeData data;
    data.setUrls(c.urls(dir));
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the drag carries URLs";
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QApplication::sendEvent(window.get(), &move);
    EXPECT_EQ(move.isAccepted(), c.accepted) << "hovering";
    EXPECT_EQ(window->shouldAcceptDrop(&data), c.accepted);

    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    if (c.accepted) {
        ASSERT_TRUE(loadBy([&] { QApplication::sendEvent(window.get(), &drop); }));
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(documentName(), QStringLiteral("PHOTO.PNG"));
    } else {
        EXPECT_TRUE(startsNoLoad([&] { QApplication::sendEvent(window.get(), &drop); }));
        EXPECT_FALSE(drop.isAccepted());
        EXPECT_FALSE(window->hasDocument());
    }
}

QUrl localUrl(const QTemporaryDir& dir, const char* name)
{
    return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name)));
}

INSTANTIATE_TEST_SUITE_P(Urls, Drops,
    ::testing::Values(DropCase { "OneUpperCasePng",
                          [](const QTemporaryDir& d) { return QList<QUrl> { localUrl(d, "PHOTO.PNG") }; }, true },
        DropCase { "TwoImages",
            [](const QTemporaryDir& d) {
                return QList<QUrl> { localUrl(d, "PHOTO.PNG"), localUrl(d, "second.png") };
            },
            false },
        DropCase {
            "NotAnImage", [](const QTemporaryDir& d) { return QList<QUrl> { localUrl(d, "notes.txt") }; }, false },
        DropCase { "FolderNamedLikeAnImage",
            [](const QTemporaryDir& d) { return QList<QUrl> { localUrl(d, "folder.png") }; }, false },
        DropCase {
            "MissingFile", [](const QTemporaryDir& d) { return QList<QUrl> { localUrl(d, "gone.png") }; }, false },
        DropCase { "RemoteUrl",
            [](const QTemporaryDir&) { return QList<QUrl> { QUrl(QStringLiteral("https://example.org/a.png")) }; },
            false }),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowEvents, DragWithoutUrlsIsIgnored)
{
    QMimeData data;
    data.setText(QStringLiteral("/tmp/photo.png"));
    QDragEnterEvent enter(window->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// ---- Recent files ----

TEST_F(MainWindowEvents, RecentFilesKeepTheMostRecentFirstWithoutDuplicates)
{
    QStringList paths;
    for (int i = 0; i < RecentFiles::Limit + 1; ++i)
        paths.append(writeFile(QStringLiteral("file%1.png").arg(i)));
    for (int i = 0; i < 3; ++i)
        window->addRecentFile(paths[i]);
    EXPECT_EQ(window->recentFiles(), (QStringList { paths[2], paths[1], paths[0] }));

    // Opening a listed file again moves it to the top.
    window->addRecentFile(paths[0]);
    EXPECT_EQ(window->recentFiles(), (QStringList { paths[0], paths[2], paths[1] }));
    EXPECT_EQ(store().value(QLatin1String(RecentFiles::ListKey)).toStringList(), window->recentFiles());

    // The 61st distinct path drops the oldest.
    for (int i = 3; i < RecentFiles::Limit + 1; ++i)
        window->addRecentFile(paths[i]);
    ASSERT_EQ(window->recentFiles().size(), RecentFiles::Limit);
    EXPECT_EQ(window->recentFiles().first(), paths.last());
    EXPECT_EQ(window->recentFiles().last(), paths[2]);
    EXPECT_FALSE(window->recentFiles().contains(paths[1]));
    EXPECT_EQ(store().value(QLatin1String(RecentFiles::ListKey)).toStringList().size(), RecentFiles::Limit);
}

// A file that has gone is left out of the list and the menu, but the store keeps it: it comes
// back when the file does (a drive mounted again).
TEST_F(MainWindowEvents, RecentEntryWhoseFileIsGoneIsLeftOut)
{
    const QString kept = writeFile(QStringLiteral("kept.png"));
    const QString gone = writeFile(QStringLiteral("gone.png"));
    window->addRecentFile(kept);
    window->addRecentFile(gone);
    ASSERT_TRUE(QFile::remove(gone));

    window->addRecentFile(QString());
    EXPECT_EQ(window->recentFiles(), QStringList { kept });
    const QList<QAction*> actions = window->recentFilesMenu()->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first()->data().toString(), kept);
    EXPECT_EQ(store().value(QLatin1String(RecentFiles::ListKey)).toStringList(), (QStringList { gone, kept }));

    writeFile(QStringLiteral("gone.png"));
    window->addRecentFile(QString());
    EXPECT_EQ(window->recentFiles(), (QStringList { gone, kept }));
    EXPECT_EQ(window->recentFilesMenu()->actions().size(), 2);
}

// The store is outside input: its list is cut to the limit, and only absolute paths of regular
// files are offered.
TEST_F(MainWindowEvents, StoredListIsCheckedWhenReadBack)
{
    const QString file = writeFile(QStringLiteral("photo.png"));
    QStringList stored { QStringLiteral("photo.png"), dir.path(), QString(), file };
    for (int i = 0; i < 2 * RecentFiles::Limit; ++i)
        stored.append(file);
    store().setValue(QLatin1String(RecentFiles::ListKey), stored);
    window->addRecentFile(QString());
    EXPECT_EQ(window->recentFiles().first(), file);
    EXPECT_EQ(window->recentFiles().size(), RecentFiles::Limit - 3);

    // Adding keeps one entry of the path, first; the store keeps what it had otherwise.
    window->addRecentFile(file);
    EXPECT_EQ(window->recentFiles(), QStringList { file });
    EXPECT_EQ(store().value(QLatin1String(RecentFiles::ListKey)).toStringList(),
        (QStringList { file, QStringLiteral("photo.png"), dir.path(), QString() }));
}

TEST_F(MainWindowEvents, RecentMenuShowsTheStoresCountAndRebuildsWhenItChanges)
{
    QStringList paths;
    for (int i = 0; i < 10; ++i) {
        paths.prepend(writeFile(QStringLiteral("photo & %1.png").arg(i)));
        window->addRecentFile(paths.first());
    }
    const auto shown = [&] {
        QStringList files;
        for (const QAction* action : window->recentFilesMenu()->actions())
            files.append(action->data().toString());
        return files;
    };
    EXPECT_EQ(shown(), paths.mid(0, RecentFiles::DefaultMenuCount));
    QMenu* menu = window->recentFilesMenu();
    EXPECT_TRUE(menu->isEnabled());
    // The text is the path as it is: an ampersand marks no shortcut.
    EXPECT_EQ(menu->actions().first()->text().replace(QLatin1String("&&"), QLatin1String("&")), paths.first());

    store().setValue(QLatin1String(RecentFiles::CountKey), 3);
    EXPECT_EQ(shown(), paths.mid(0, 3));
    EXPECT_EQ(window->recentFilesMenu(), menu) << "the File menu keeps the same submenu";
    store().setValue(QLatin1String(RecentFiles::CountKey), -5);
    EXPECT_TRUE(shown().isEmpty());
    store().setValue(QLatin1String(RecentFiles::CountKey), 1000);
    EXPECT_EQ(shown(), paths);

    store().remove(QLatin1String(RecentFiles::ListKey));
    window->addRecentFile(QString());
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(window->recentFilesMenu()->isEnabled());
}

// Every open puts the file first; choosing an entry of the menu opens it and moves it up.
TEST_F(MainWindowEvents, OpeningFromTheRecentMenuMovesTheFileToTheTop)
{
    const QString first = writeImage(QStringLiteral("first.png"), Nuvra::Test::gradientImage(40, 30));
    const QString second = writeImage(QStringLiteral("second.png"), Nuvra::Test::gradientImage(30, 20));
    ASSERT_TRUE(load(first));
    ASSERT_TRUE(load(second));
    EXPECT_EQ(window->recentFiles(), (QStringList { second, first }));

    QAction* older = window->recentFilesMenu()->actions().at(1);
    ASSERT_TRUE(loadBy([&] { older->trigger(); }));
    EXPECT_EQ(documentName(), QStringLiteral("first.png"));
    EXPECT_EQ(window->recentFiles(), (QStringList { first, second }));
    EXPECT_EQ(window->recentFilesMenu()->actions().first()->data().toString(), first);

    // The File menu offers the same submenu.
    QMenu* fileMenu = nullptr;
    for (QAction* action : window->menuBar()->actions())
        if (action->menu() && action->menu()->actions().contains(window->recentFilesMenu()->menuAction()))
            fileMenu = action->menu();
    ASSERT_NE(fileMenu, nullptr);
    QMenu* recent = window->recentFilesMenu();
    recent->popup(window->mapToGlobal(QPoint(40, 40)));
    QTest::qWait(SettleMs);
    recent->grab().save(Nuvra::Test::testPath("screenshots", u"/mainwindow-recentmenu.png"));
    recent->hide();
}

// A right-click on the Open button offers the recent files, but only when there are some and the
// button can be used.
TEST_F(MainWindowEvents, RightClickOnOpenShowsTheRecentMenu)
{
    QToolButton* open = ui().btnFileLoad;
    const QPoint at = open->mapTo(window.get(), open->rect().center());
    const auto rightClick = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
        event.ignore();
        QApplication::sendEvent(window.get(), &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(rightClick()) << "empty list";
    EXPECT_FALSE(window->recentFilesMenu()->isVisible());

    window->addRecentFile(writeFile(QStringLiteral("one.png")));
    window->addRecentFile(writeFile(QStringLiteral("two.png")));
    open->setEnabled(false);
    EXPECT_FALSE(rightClick()) << "disabled Open button";
    EXPECT_FALSE(window->recentFilesMenu()->isVisible());

    open->setEnabled(true);
    EXPECT_TRUE(rightClick());
    QMenu* menu = window->recentFilesMenu();
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QTest::qWait(SettleMs);
    menu->grab().save(Nuvra::Test::testPath("screenshots", u"/mainwindow-rightclick-open.png"));
    // The menu is a window of its own: the screen shows it over the top bar.
    window->screen()->grabWindow(0).save(Nuvra::Test::testPath("screenshots", u"/mainwindow-rightclick-screen.png"));
    menu->hide();

    // Elsewhere on the top bar the right-click does nothing.
    const QPoint run = ui().btnRun->mapTo(window.get(), ui().btnRun->rect().center());
    QContextMenuEvent elsewhere(QContextMenuEvent::Mouse, run, window->mapToGlobal(run));
    elsewhere.ignore();
    QApplication::sendEvent(window.get(), &elsewhere);
    EXPECT_FALSE(menu->isVisible());
}

// ---- Stroke history and visibility (a stroke mode) ----

class StrokeMode : public MainWindowEvents
{
protected:
    int mode() const override { return 4; }
};

// The history starts with each photo; every stroke painted with a pen is a state the buttons
// step through.
TEST_F(StrokeMode, UndoAndRedoButtonsFollowTheHistory)
{
    ASSERT_TRUE(load(writeImage(QStringLiteral("photo.png"), Nuvra::Test::gradientImage(320, 240))));
    DataUtils& strokes = window->dataUtils();
    QToolButton* undo = ui().btnUndo;
    QToolButton* redo = ui().btnRedo;
    // The photo's first frames and the mode's attachment run from the event loop.
    QTest::qWait(SettleMs);

    // A finished stroke is recorded as a new state of the map.
    const auto paint = [&](int) { strokes.commitState(); };
    const struct
    {
        const char* name;
        std::function<void()> act;
        int position;
        bool undoEnabled;
        bool redoEnabled;
    } steps[] = {
        { "a new photo", [] {}, 0, false, false },
        { "a stroke", [&] { paint(60); }, 1, true, false },
        { "another stroke", [&] { paint(120); }, 2, true, false },
        { "undo", [&] { undo->click(); }, 1, true, true },
        { "undo to the first", [&] { undo->click(); }, 0, false, true },
        { "undo at the first does nothing", [&] { strokes.undo(); }, 0, false, true },
        { "redo", [&] { redo->click(); }, 1, true, true },
        { "a new stroke drops the redo branch", [&] { paint(180); }, 2, true, false },
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(strokes.m_UndoStack.current, step.position) << step.name;
        EXPECT_EQ(undo->isEnabled(), step.undoEnabled) << step.name;
        EXPECT_EQ(redo->isEnabled(), step.redoEnabled) << step.name;
    }
    EXPECT_EQ(strokes.m_Strokes.size(), (DataStorage::SizeT<int>(320, 240))) << "the map has the photo's size";
}

// Hidden strokes come back after an undo, in the view that shows them.
TEST_F(StrokeMode, UndoShowsHiddenStrokesInTheResultTab)
{
    ASSERT_TRUE(load(writeImage(QStringLiteral("photo.png"), Nuvra::Test::gradientImage(64, 48))));
    DataUtils& strokes = window->dataUtils();
    strokes.initUndo(DataStorage::SizeT<int>(64, 48));
    strokes.commitState();
    DataView::ImageWindow* view = ui().mainView;
    view->SetSplitMode(DataView::SplitModeTabbed, 0);
    view->SetSplitTabbedIndex(DataView::SplitMaster, true);
    ASSERT_EQ(view->SplitTabbedIndex(), DataView::SplitMaster);

    ui().btnShowStroke->click();
    EXPECT_FALSE(ui().btnShowStroke->isChecked());
    EXPECT_FALSE(strokes.m_StrokeVisible);
    window->showStroke(true);
    EXPECT_TRUE(ui().btnShowStroke->isChecked()) << "the button follows the flag";
    window->showStroke(false);

    ui().btnUndo->click();
    EXPECT_TRUE(strokes.m_StrokeVisible);
    EXPECT_TRUE(ui().btnShowStroke->isChecked());
    EXPECT_EQ(view->SplitTabbedIndex(), DataView::SplitSlave);
}

// With both views in sight, the pen paints on the Before view, which shows the strokes; over the
// After view the pointer is the forbidden cursor and a drag there paints nothing.
TEST_F(StrokeMode, PenPaintsOnTheBeforeViewAndForbidsTheAfterView)
{
    ASSERT_TRUE(load(writeImage(QStringLiteral("photo.png"), Nuvra::Test::gradientImage(320, 240))));
    QTest::qWait(SettleMs);
    DataView::ImageWindow* view = ui().mainView;
    StrokeTools& strokes = window->dataUtils();
    // A drag across the middle of a view, as the mouse brings it.
    const auto drag = [&](QWidget* target) {
        const QPoint centre = target->rect().center();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(target, &enter);
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        send(QEvent::MouseButtonPress, centre - QPoint(40, 0), Qt::LeftButton);
        for (int step = 1; step <= 8; ++step)
            send(QEvent::MouseMove, centre + QPoint(-40 + 10 * step, 0), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, centre + QPoint(40, 0), Qt::NoButton);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(target, &leave);
    };
    for (const DataView::eSplitMode split : { DataView::SplitModeDivided, DataView::SplitModeTwin }) {
        SCOPED_TRACE(int(split));
        view->SetSplitMode(split, DataView::SplitLeftRight);
        QTest::qWait(SettleMs);
        window->localToolPanel()->findChild<QToolButton*>(QStringLiteral("btnPenRed"))->click();
        ASSERT_EQ(view->Tool(), strokes.m_PenTool);
        QWidget* before = view->SlaveViewport();
        QWidget* after = view->MasterViewport();
        ASSERT_TRUE(before && after && before->isVisible() && after->isVisible());

        const int serial = strokes.stateSerial();
        drag(after);
        QTest::qWait(SettleMs);
        EXPECT_EQ(after->cursor().shape(), Qt::ForbiddenCursor) << "the After view says it takes no strokes";
        EXPECT_EQ(strokes.stateSerial(), serial) << "and the drag painted nothing";

        drag(before);
        EXPECT_TRUE(QTest::qWaitFor([&] { return strokes.stateSerial() != serial; })) << "the Before view paints";
        EXPECT_NE(before->cursor().shape(), Qt::ForbiddenCursor);

        // Another tool gives the After view its own cursor back.
        window->localToolPanel()->findChild<QToolButton*>(QStringLiteral("btnHandTool"))->click();
        EXPECT_NE(after->cursor().shape(), Qt::ForbiddenCursor);
    }
    window->grab().save(Nuvra::Test::testPath("screenshots", u"/mainwindow-pen-split.png"));
}

// A right-click on the image with a pen opens the pen's options; elsewhere, or with another tool,
// nothing opens.
TEST_F(StrokeMode, RightClickOnTheImageWithAPenOpensItsOptions)
{
    ASSERT_TRUE(load(writeImage(QStringLiteral("photo.png"), Nuvra::Test::gradientImage(64, 48))));
    const auto button = [&](const char* name) {
        return window->localToolPanel()->findChild<QToolButton*>(QString::fromLatin1(name));
    };
    const auto rightClickOn = [&](QWidget* widget) {
        const QPoint at = widget->mapTo(window.get(), widget->rect().center());
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
        event.ignore();
        QApplication::sendEvent(window.get(), &event);
        QTest::qWait(SettleMs);
        return event.isAccepted();
    };
    QWidget* image = ui().mainView->SlaveViewport();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(button("btnHandTool"), nullptr);
    button("btnHandTool")->click();
    EXPECT_FALSE(rightClickOn(image)) << "the hand tool has no options";
    EXPECT_EQ(window->contextUI(), nullptr);

    button("btnPenRed")->click();
    ASSERT_EQ(ui().mainView->Tool(), window->dataUtils().m_PenTool);
    EXPECT_FALSE(rightClickOn(ui().mainNavigator)) << "outside the image";
    EXPECT_EQ(window->contextUI(), nullptr);
    EXPECT_TRUE(rightClickOn(image));
    ASSERT_NE(window->contextUI(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window->contextUI()));
    QTest::qWait(SettleMs);
    window->screen()->grabWindow(0).save(Nuvra::Test::testPath("screenshots", u"/mainwindow-rightclick-pen.png"));
    QTest::keyClick(window->contextUI(), Qt::Key_Escape);
}

// ---- The crop page's keys ----

// Records what the crop page's keys ask of the crop command.
class CropWindow : public PluginUI
{
    Q_OBJECT

public:
    // 1 apply, 0 leave.
    std::vector<int> downs;

public slots:
    void downCropTool(bool apply) { downs.push_back(apply ? 1 : 0); }
};

struct CropKeyCase
{
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    bool onCropPage;
    bool spinBoxFocused;
    // Nothing, apply (1) or leave (0).
    std::vector<int> downs;
};

// Return or Enter applies the crop, Escape leaves it; not while an edit field has the focus, not
// for a held key, not with a modifier, and never outside the crop page.
TEST(MainWindowCropKeys, ApplyOrLeaveOnlyWhereTheKeysBelongToTheCrop)
{
    Nuvra::Test::mainWindowApplication();
    const CropKeyCase cases[] = {
        { "Return applies", Qt::Key_Return, Qt::NoModifier, false, true, false, { 1 } },
        { "keypad Enter applies", Qt::Key_Enter, Qt::KeypadModifier, false, true, false, { 1 } },
        { "Escape leaves", Qt::Key_Escape, Qt::NoModifier, false, true, false, { 0 } },
        { "Shift+Return", Qt::Key_Return, Qt::ShiftModifier, false, true, false, {} },
        { "held Return", Qt::Key_Return, Qt::NoModifier, true, true, false, {} },
        { "Return in a spin box", Qt::Key_Return, Qt::NoModifier, false, true, true, {} },
        { "another key", Qt::Key_Space, Qt::NoModifier, false, true, false, {} },
        { "Return on the settings page", Qt::Key_Return, Qt::NoModifier, false, false, false, {} },
    };
    CropWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const Ui::PluginUIClass& ui = window.form();
    auto* spin = new QSpinBox(ui.pageCrop);
    for (const auto& c : cases) {
        window.downs.clear();
        ui.stackedParams->setCurrentWidget(c.onCropPage ? ui.pageCrop : ui.pageParams);
        if (c.spinBoxFocused) {
            spin->show();
            spin->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == spin; })) << c.name;
        } else if (QApplication::focusWidget()) {
            QApplication::focusWidget()->clearFocus();
        }
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, QString(), c.autoRepeat);
        QApplication::sendEvent(&window, &release);
        EXPECT_EQ(window.downs, c.downs) << c.name;
    }
}

// ---- Hints, double-clicks, open requests, zoom ----

TEST_F(MainWindowEvents, StatusTipsReachTheHintPanelsInTheirColour)
{
    QSignalSpy tips(window.get(), &PluginUI::SetStatusTip);
    const struct
    {
        const char* name;
        QString tip;
        QString shown;
    } cases[] = {
        { "dark-blue tags become white",
            QStringLiteral("<FONT COLOR=\"#18115A\">Run</FONT> the <b>mode</b> <FONT COLOR=\"#18115A\">now</FONT>"),
            QStringLiteral("<FONT COLOR=\"white\">Run</FONT> the <b>mode</b> <FONT COLOR=\"white\">now</FONT>") },
        { "other case kept", QStringLiteral("<font color=\"#18115a\">x</font>"),
            QStringLiteral("<font color=\"#18115a\">x</font>") },
        { "plain text", QStringLiteral("Opens an image"), QStringLiteral("Opens an image") },
    };
    for (const auto& c : cases) {
        tips.clear();
        QStatusTipEvent event(c.tip);
        EXPECT_TRUE(QApplication::sendEvent(ui().btnRun, &event)) << c.name << ": consumed";
        ASSERT_EQ(tips.size(), 1) << c.name;
        EXPECT_EQ(tips.first().first().toString(), c.shown) << c.name;
    }
    QTest::qWait(SettleMs);
    EXPECT_EQ(ui().PLtextInfo->toPlainText(), QStringLiteral("Opens an image"));
    EXPECT_EQ(ui().PLtextInfo_2->toPlainText(), QStringLiteral("Opens an image"));

    tips.clear();
    QStatusTipEvent empty { QString() };
    EXPECT_TRUE(QApplication::sendEvent(ui().btnRun, &empty));
    QTest::qWait(SettleMs);
    EXPECT_TRUE(tips.isEmpty());
    EXPECT_EQ(ui().PLtextInfo->toPlainText(), QStringLiteral("Opens an image")) << "an empty tip changes nothing";
}

// Takes the addresses the desktop would have opened.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// The link button opens the product's page, in the interface language, in the desktop's browser.
TEST_F(MainWindowEvents, LinkButtonOpensTheProductPage)
{
    const QUrl page(Nuvra::AppVars::productUrl());
    ASSERT_TRUE(page.isValid() && !page.scheme().isEmpty()) << page.toString().toStdString();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(page.scheme(), &catcher, "open");
    ui().btnLink->click();
    QDesktopServices::unsetUrlHandler(page.scheme());
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), page);
}

// The message handler of the test's run, for the time of a step: takes the critical messages.
class CriticalLog
{
public:
    CriticalLog()
    {
        s_taken.clear();
        m_previous = qInstallMessageHandler(&CriticalLog::take);
    }
    ~CriticalLog() { qInstallMessageHandler(m_previous); }
    const QStringList& taken() const { return s_taken; }

private:
    static void take(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtCriticalMsg)
            s_taken << text;
    }
    static inline QStringList s_taken;
    QtMessageHandler m_previous = nullptr;
};

// Help, from the key, the Help menu and the button, hands the opener the shipped help page: an
// existing file. An opener that cannot be started is named in the log, and the user is told.
TEST_F(MainWindowEvents, HelpOpensTheShippedPage)
{
    // A stand-in opener that notes the page it is handed.
    const QString noted = dir.filePath(QStringLiteral("opened"));
    const QString opener = dir.filePath(QStringLiteral("opener.sh"));
    {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(noted).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ActionSet::setHelpOpener(opener);
    const struct
    {
        const char* name;
        std::function<void()> ask;
    } cases[] = {
        { "F1", [&] { QTest::keyClick(window.get(), Qt::Key_F1); } },
        { "Help menu", [&] { window->actionSet().m_helpAction->trigger(); } },
        { "Help button", [&] { ui().btnHelp->click(); } },
    };
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(window->actionSet().m_helpMenu->actions().contains(window->actionSet().m_helpAction));
    Nuvra::Test::LoopGapMeter meter;
    for (const auto& c : cases) {
        QFile::remove(noted);
        CriticalLog log;
        c.ask();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(noted).size() > 0; }, 10000)) << c.name;
        QFile handed(noted);
        ASSERT_TRUE(handed.open(QIODevice::ReadOnly)) << c.name;
        const QUrl page(QString::fromUtf8(handed.readAll()));
        EXPECT_TRUE(page.isLocalFile()) << c.name << ": " << page.toString().toStdString();
        const QFileInfo file(page.toLocalFile());
        EXPECT_TRUE(file.isFile()) << c.name << ": " << file.filePath().toStdString();
        EXPECT_EQ(file.fileName(), QStringLiteral("index.html"));
        EXPECT_EQ(file.dir().dirName(), QStringLiteral("help")) << file.filePath().toStdString();
        QFile html(file.filePath());
        ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_TRUE(html.readAll().contains("<title>NUVRA Lentiko Help</title>")) << c.name;
        // The opener's end is awaited by the window's loop, not in the step.
        QTest::qWait(100);
        EXPECT_EQ(log.taken(), QStringList()) << c.name;
    }
    if (Nuvra::Test::LoopGapMeter::Comparable) {
        EXPECT_LT(meter.longestMs(), Nuvra::Test::LoopGapMeter::limitMs(100));
    }

    // An opener that cannot be started stands for a desktop without a way to open the page.
    ActionSet::setHelpOpener(dir.filePath(QStringLiteral("no-such-opener")));
    CriticalLog log;
    window->actionSet().m_helpAction->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.taken().isEmpty(); }, 10000));
    ActionSet::setHelpOpener(QString::fromLatin1(ActionSet::DefaultHelpOpener));
    ASSERT_EQ(log.taken().size(), 1) << log.taken().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.taken().first().startsWith(QStringLiteral("Help: "))) << log.taken().first().toStdString();
    EXPECT_TRUE(log.taken().first().endsWith(QStringLiteral("help/index.html")));
    auto* notice = window->findChild<QDialog*>(QLatin1String(ActionSet::HelpFailureName));
    ASSERT_NE(notice, nullptr) << "the user is not told";
    notice->close();
}

void doubleClick(QWidget* widget)
{
    const QPointF at = widget->rect().center();
    QMouseEvent event(
        QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

struct ToolButtonCase
{
    const char* name;
    int mode;
    // The button as its panel makes it: a name (local tool panel) or its action's data (palettes).
    const char* objectName;
    int actionData;
    // The zoom afterwards: 0 fitted, 1 at 1:1, -1 unchanged.
    int zoom;
};

class ToolButtonDoubleClick : public MainWindowEvents, public ::testing::WithParamInterface<ToolButtonCase>
{
protected:
    int mode() const override { return GetParam().mode; }
};

TEST_P(ToolButtonDoubleClick, ZoomsTheImage)
{
    const ToolButtonCase& c = GetParam();
    ASSERT_TRUE(load(writeImage(QStringLiteral("large.png"), Nuvra::Test::gradientImage(2400, 1600))));
    DataView::ImageWindow* view = ui().mainView;
    auto* button = new QToolButton(ui().toolsPanel);
    button->setObjectName(QString::fromLatin1(c.objectName));
    auto* action = new QAction(button);
    action->setData(c.actionData);
    button->setDefaultAction(action);
    button->show();
    // The fit after the open runs from the event loop first.
    QTest::qWait(SettleMs);
    constexpr double start = 2.0;
    view->SetImageZoom(start);
    QTest::qWait(SettleMs);

    doubleClick(button);
    // A double-click passed on reaches the button as a press.
    EXPECT_EQ(button->isDown(), c.zoom < 0) << "passed on";
    QTest::qWait(SettleMs);
    if (c.zoom < 0)
        EXPECT_DOUBLE_EQ(view->ImageZoom(), start);
    else if (c.zoom == 1)
        EXPECT_DOUBLE_EQ(view->ImageZoom(), 1.0);
    else
        EXPECT_LT(view->ImageZoom(), 0.5) << "fitted";
}

INSTANTIATE_TEST_SUITE_P(Panels, ToolButtonDoubleClick,
    ::testing::Values(ToolButtonCase { "LocalPanelHand", 4, "btnHandTool", 0, 0 },
        ToolButtonCase { "LocalPanelZoom", 5, "btnZoomTool", 0, 1 },
        ToolButtonCase { "LocalPanelOtherButton", 4, "btnPenTool", 2, -1 },
        ToolButtonCase { "TiltShiftPaletteHand", 2, "", 2, 0 }, ToolButtonCase { "SharpeningPaletteZoom", 1, "", 3, 1 },
        ToolButtonCase { "PaletteOtherTool", 3, "btnHandTool", 7, -1 }),
    [](const ::testing::TestParamInfo<ToolButtonCase>& info) { return std::string(info.param.name); });

// Without an open photo a double-click on the image window or the navigator asks for one.
TEST_F(MainWindowEvents, DoubleClickOnTheEmptyViewAsksForAPhoto)
{
    const QString photo = writeImage(QStringLiteral("asked.png"), Nuvra::Test::gradientImage(40, 30));
    dialogs->openPath = photo;
    const auto doubleClickOn = [&](QWidget* widget) {
        const QPointF at = widget->mapTo(window.get(), widget->rect().center());
        QMouseEvent event(
            QEvent::MouseButtonDblClick, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    };
    EXPECT_TRUE(startsNoLoad([&] { doubleClickOn(ui().btnRun); })) << "outside the view";
    // A real double-click on the view's picture area reaches the window.
    QWidget* picture = ui().mainView->MasterViewport()->isVisible()
        ? static_cast<QWidget*>(ui().mainView->MasterViewport())
        : ui().mainView->SlaveViewport();
    ASSERT_TRUE(loadBy([&] { QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, picture->rect().center()); }));
    EXPECT_EQ(documentName(), QStringLiteral("asked.png"));

    dialogs->openPath = writeImage(QStringLiteral("other.png"), Nuvra::Test::gradientImage(20, 20));
    EXPECT_TRUE(startsNoLoad([&] { doubleClickOn(ui().mainNavigator); })) << "a photo is open";
    EXPECT_EQ(documentName(), QStringLiteral("asked.png"));
}

TEST_F(MainWindowEvents, DesktopOpenRequestOpensTheFile)
{
    const QString photo = writeImage(QStringLiteral("desktop.png"), Nuvra::Test::gradientImage(40, 30));
    QFileOpenEvent empty { QString() };
    EXPECT_TRUE(startsNoLoad([&] { QApplication::sendEvent(window.get(), &empty); }));
    QFileOpenEvent request(photo);
    ASSERT_TRUE(loadBy([&] { QApplication::sendEvent(window.get(), &request); }));
    EXPECT_EQ(documentName(), QStringLiteral("desktop.png"));
    EXPECT_EQ(window->recentFiles().first(), photo);
}

// Zoom commands step along the zoom steps and stop at their ends.
TEST_F(MainWindowEvents, ZoomCommandsFollowTheZoomSteps)
{
    ASSERT_TRUE(load(writeImage(QStringLiteral("photo.png"), Nuvra::Test::gradientImage(300, 200))));
    DataView::ImageWindow* view = ui().mainView;
    window->zoomScaleToOne();
    EXPECT_DOUBLE_EQ(view->ImageZoom(), 1.0);
    window->zoomIn();
    const double stepUp = view->ImageZoom();
    EXPECT_GT(stepUp, 1.0);
    EXPECT_LT(stepUp, 2.0) << "one step, not a doubling";
    window->zoomOut();
    EXPECT_DOUBLE_EQ(view->ImageZoom(), 1.0);

    view->SetImageZoom(ImageScale::MinFactor);
    window->zoomOut();
    EXPECT_DOUBLE_EQ(view->ImageZoom(), ImageScale::MinFactor);
    view->SetImageZoom(ImageScale::MaxFactor);
    window->zoomIn();
    EXPECT_DOUBLE_EQ(view->ImageZoom(), ImageScale::MaxFactor);

    // A photo smaller than the view is shown at 1:1 by the fit command.
    view->SetImageZoom(4.0);
    window->zoomFitToView();
    EXPECT_DOUBLE_EQ(view->ImageZoom(), 1.0);
}

} // namespace test_mainwindowevents

#include "test_mainwindowevents.moc"
