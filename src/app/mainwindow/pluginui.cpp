/*
 * Builds the application's main window, brings it up in stages and takes it down again. The
 * constructor applies the stored style, creates the form, restores geometry and settings, then
 * wires modes, buttons, threads and workspace, later steps relying on what earlier ones made. The
 * first show queues further start-up work on the event loop. Loading, saving and cropping are
 * cancelled through one shared progress record, which the progress panel, a close and the
 * destructor all reach. Closing can take several close events, because running threads must
 * finish, the user may be asked, and the settings must be written before one is accepted.
 */
#include "app/mainwindow/pluginui.h"

#include "app/actions/actionwrapper.h"
#include "app/actions/lentikoactionset.h"
#include "app/hotkeys.h"
#include "app/mainwindow/exitsettings.h"
#include "app/mainwindow/fileloadthread.h"
#include "app/mainwindow/filesavethread.h"
#include "app/mainwindow/screenplacement.h"
#include "app/mainwindow/settingsnotice.h"
#include "app/mainwindow/systemfiledialogs.h"
#include "app/nuvraapplication.h"
#include "dataview/imagewindow.h"
#include "dataview/multiviewport.h"
#include "dataview/navigator.h"
#include "formats/fileformatmanager.h"
#include "gui/base/stylelink.h"
#include "gui/common/commontext.h"
#include "gui/progress/evalprogressbar.h"
#include "gui/rollup/rollupbar.h"
#include "gui/rollup/rollupbox.h"
#include "gui/share/publishmenu.h"
#include "gui/splitview/splitpanel.h"
#include "platform/applicationsettings.h"
#include "print/printfiltercommon.h"
#include "style/stylemanager.h"
#include "workspace/workspace.h"
#include "workspace/workspacefilter.h"

#include "ui_pluginui.h"

#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <cmath>

namespace Nuvra {

namespace {

// Settings of the window.
constexpr const char* StyleKey = "Style";
// The keys below are read at start, and the geometry, top bar, navigator and mode keys are written
// back by writeWindowSettings. The hints, lock and zoom keys are only read here; the Preferences
// dialog declares the same names, so both sides must keep them equal.
constexpr const char* GeometryKey = "geometry";
constexpr const char* ShowHintsKey = "showHints";
constexpr const char* LockPanelKey = "Topbar/LockPanel";
constexpr const char* ExpandedKey = "Topbar/isExpanded";
constexpr const char* NavigatorExpandedKey = "boxNavgExpanded";
constexpr const char* CurrentModeKey = "currentUserMode";
constexpr const char* InitZoomKey = "InitZoom";

// Where the hints go: under the settings panel, under the image, or nowhere.
constexpr int HintsRight = 0;
constexpr int HintsLeft = 1;
constexpr int HintsHidden = 2;

// In the order setContentsMargins takes them: left, top, right, bottom. The navigator gets 6 above
// and 3 below, nothing at the sides.
constexpr int NavigatorMargins[4] = { 0, 6, 0, 3 };

// The modes' names as the combo shows them before the language switch translates them.
constexpr const char* ModeNames[PluginUI::ModeCount]
    = { "Lentiko", "Tilt Shift", "Iris Blur", "Motion Blur", "Radial Blur" };

// True for modes 1, 4 and 5, which are Lentiko, Motion Blur and Radial Blur in ModeNames. Modes 2
// and 3, and a number outside the range, answer false.
bool hasStrokes(int mode)
{
    return mode == 1 || mode == 4 || mode == 5;
}

ISettings& settings()
{
    return Platform::ApplicationSettings::store();
}

} // namespace

// The order of the calls matters. The form must exist before anything touches its widgets, the
// stored mode is read before the setups that show or hide widgets by it, and the mode filters are
// made before the preview size is handed to the sharpening filter.
PluginUI::PluginUI(QWidget* parent, void*, short*)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::PluginUIClass>())
    , m_workSpace(std::make_unique<Document::WorkSpace>())
    , m_actionSet(std::make_unique<LentikoActionSet>(this, false))
{
    // Applied before the form is built, so that its widgets are created under the final style
    // instead of being restyled. An empty setting, or one naming the running style, leaves the
    // style as it is.
    const QString style = settings().value(QLatin1String(StyleKey)).toString();
    if (!style.isEmpty() && QApplication::style() && style != QApplication::style()->objectName())
        Style::StyleManager::applyStyle(Style::StyleManager::createStyle(style));

    ui->setupUi(this);
    setAcceptDrops(true);
    GUI::fixWindowIcon(this);
    GUI::fixWindowFlags(this);
    // The interface scale fits this window's minimum to the screen before any geometry is set.
    m_placement = new ScreenPlacement(this);
    if (settings().contains(QLatin1String(GeometryKey)))
        restoreGeometry(settings().value(QLatin1String(GeometryKey)).toByteArray());
    else
        m_fitFirstSize = true;
    // A geometry stored on another screen comes back only as far as it fits this one.
    m_placement->fit();

    readWindowSettings();
    setupTopBar();
    m_workSpace->SetGenerateThumbnail(false);
    setupRightColumn();
    setupTools();
    setupModes();
    createModeFilters();
    applyPreviewSizeSetting();
    keepPanelPreviewSize();
    setupButtons();
    setupProgressAndThreads();
    setupCrop();
    setupPrintCommands();

    // The views join the workspace only after the filters, threads and crop panel are set up.
    m_workSpace->SetImageWindow(ui->mainView);
    m_workSpace->SetNavigator(ui->mainNavigator);
    // Both pending flags wait for the same event, a base image being present. Each is cleared
    // before its work starts, so one load triggers one zoom and one attach however often the
    // signal comes. The zoom runs at once; the attach is put off to the next turn of the event
    // loop.
    connect(ui->mainView->multiViewport(), &DataView::MultiViewport::SetBaseImage, this, [this] {
        if (m_zoomInitPending && ui->mainView->BaseImageExist()) {
            m_zoomInitPending = false;
            zoomInit();
        }
        // Outside the scene graph's report that brought the composite.
        if (m_attachPending && ui->mainView->BaseImageExist()) {
            m_attachPending = false;
            holdViewsForAttach();
            QTimer::singleShot(0, this, &PluginUI::loadSetFilter2);
        }
    });
    connect(m_workSpace.get(), &Document::WorkSpace::WorkSpaceBusyChanged, this, &PluginUI::OnWorkSpaceBusyChanged);

    // The window also works without the application object; it then keeps the form's own texts and
    // follows no language or scale changes.
    if (auto* app = NuvraApplication::instance()) {
        setLang(app->currentLanguage());
        connect(app, &NuvraApplication::languageChanged, this, &PluginUI::setLang);
        // Whatever changes the scale - Preferences, the bound fitted again once the window is
        // framed on its screen - the column is fitted to its panels once the style has rescaled them.
        connect(app, &NuvraApplication::styleScaleChanged, this,
            [this] { QTimer::singleShot(0, this, &PluginUI::resizeParamPanel); });
    }
    OnStyleChanged();
    setupEvents();
}

// A missing key counts as "right". Text other than "right" or "left" hides both panels, each of
// which is shown or hidden together with its separator line.
void PluginUI::applyHintsSetting()
{
    const QString hints = settings().value(QLatin1String(ShowHintsKey), QStringLiteral("right")).toString();
    m_hintsPosition = hints == QLatin1String("right") ? HintsRight
        : hints == QLatin1String("left")              ? HintsLeft
                                                      : HintsHidden;
    ui->PLtextInfo->setVisible(m_hintsPosition == HintsRight);
    ui->line_3->setVisible(m_hintsPosition == HintsRight);
    ui->PLtextInfo_2->setVisible(m_hintsPosition == HintsLeft);
    ui->line_4->setVisible(m_hintsPosition == HintsLeft);
}

void PluginUI::readWindowSettings()
{
    applyHintsSetting();
    // Text that is no number reads as 0, so it falls back to mode 1 just as a stored 0 or 6 does.
    // Later code relies on the range, since the mode selects the entry in the combo.
    m_currentMode = settings().value(QLatin1String(CurrentModeKey), FirstMode).toInt();
    if (m_currentMode < FirstMode || m_currentMode > ModeCount)
        m_currentMode = FirstMode;
}

void PluginUI::setupTopBar()
{
    GUI::StyleLink::setNuvraShape(ui->serviceTopPanel, "TopBar");
    // The shape was set on an existing widget, so the style is asked to polish it again and take
    // the shape into account.
    if (QStyle* style = ui->serviceTopPanel->style())
        style->polish(ui->serviceTopPanel);
    // A locked bar is expanded whatever was stored and cannot be rolled up; the stored state
    // counts only when the lock is off. With no settings at all the bar is locked and expanded.
    const bool locked = settings().value(QLatin1String(LockPanelKey), true).toBool();
    const bool expanded = locked || settings().value(QLatin1String(ExpandedKey), true).toBool();
    ui->topRollup->setArea(Qt::TopToolBarArea);
    ui->topRollup->setOuterControl(ui->btnTopbarMini, ui->btnTopbarMaxi);
    ui->topRollup->setContentsWidget(ui->serviceTopPanel);
    ui->topRollup->setEnableRollup(!locked);
    ui->topRollup->setExpanded(expanded);

    for (QFrame* line :
        { ui->line_2, ui->line_3, ui->line_4, ui->line_5, ui->lineMiddle, ui->lineMiddle_2, ui->lineSplit }) {
        line->setLineWidth(1);
        line->setMidLineWidth(0);
    }
    GUI::StyleLink::setIgnoreScaling(ui->topLine, true, false);
}

void PluginUI::setupRightColumn()
{
    ui->mainNavigator->setVisibleCaption(false);
    ui->boxNavigator->setContent(ui->mainNavigator, false);
    ui->boxNavigator->setContentsMargins(
        NavigatorMargins[0], NavigatorMargins[1], NavigatorMargins[2], NavigatorMargins[3]);
    // The caption is looked up in the navigator's own translation context, so it shares that
    // class's translated text.
    ui->boxNavigator->setText(QCoreApplication::translate("Nuvra::DataView::Navigator", "Navigator"));
    ui->boxNavigator->setExpanded(settings().value(QLatin1String(NavigatorExpandedKey), true).toBool(), false);
    for (QAbstractScrollArea* area :
        std::initializer_list<QAbstractScrollArea*> { ui->scrollArea, ui->PLtextInfo, ui->PLtextInfo_2 })
        GUI::StyleLink::setNuvraShape(area->verticalScrollBar(), "ScrollMidi");

    m_publishMenu = new GUI::PublishMenu(this);
    m_publishMenu->MakeMenu(ui->btnShare);
}

void PluginUI::setupModes()
{
    // Stroke buttons and the stroke frame follow hasStrokes, while the defocus group belongs to
    // mode 1 alone.
    const bool strokes = hasStrokes(m_currentMode);
    for (QWidget* button : { ui->btnLoadStrokes, ui->btnSaveStrokes, ui->btnShowStroke, ui->btnUndo, ui->btnRedo })
        button->setVisible(strokes);
    ui->frameParvexUI->setVisible(strokes);
    ui->grpDefocus->setVisible(m_currentMode == 1);
    ui->grpToolsOption->setVisible(false);
    ui->modeCombo->clear();
    // Each item carries its mode number as data, because modes count from 1 and both the names and
    // the rows from 0: mode 3 takes ModeNames[2], "Iris Blur", and sits in row 2.
    for (int mode = FirstMode; mode <= ModeCount; ++mode)
        ui->modeCombo->addItem(QIcon(), QString::fromLatin1(ModeNames[mode - FirstMode]), mode);
    // Found by data, not by row. Selecting it in code switches no mode, since the combo's
    // activated signal comes only from the user's choice.
    ui->modeCombo->setCurrentIndex(ui->modeCombo->findData(m_currentMode));
    connect(ui->modeCombo, &QComboBox::activated, this, &PluginUI::my_modeCombo_activated);
    ui->stackedParams->setCurrentIndex(0);

    m_splitPanel = new GUI::SplitPanel(this);
    m_splitPanel->MakePanel(ui->toolsPanel, ui->mainView, QString());
}

void PluginUI::setupButtons()
{
    const std::pair<QAbstractButton*, const char*> icons[] = {
        { ui->btnLink, ":/png/Resources/click_me" },
        { ui->btnFileLoad, "topbar/open" },
        { ui->btnFileSave, "topbar/save" },
        { ui->btnPrint, "topbar/print" },
        { ui->btnShare, "topbar/share" },
        { ui->btnLoadPresets, "topbar/load_preset" },
        { ui->btnSavePresets, "topbar/save_preset" },
        { ui->btnLoadStrokes, "topbar/load_outlines" },
        { ui->btnSaveStrokes, "topbar/save_outlines" },
        { ui->btnShowStroke, "topbar/strokes" },
        { ui->btnUndo, "topbar/undo" },
        { ui->btnRedo, "topbar/redo" },
        { ui->btnBatch, "topbar/batch" },
        { ui->btnRun, "topbar/run" },
        { ui->btnOK, "topbar/ok" },
        { ui->btnHelp, "topbar/help" },
        { ui->btnInfo, "topbar/info" },
        { ui->btnOption, "topbar/settings" },
    };
    for (const auto& [button, icon] : icons)
        GUI::StyleLink::setStyleIcon(button, icon, "None");

    // Must come before every use of the actions below, which it creates, and before the menu bar
    // is taken.
    m_actionSet->initActions();
    // The main window takes ownership of the menu bar here.
    setMenuBar(m_actionSet->menuBar());
    connect(ui->btnLink, &QToolButton::clicked, this, &PluginUI::launchLink);
    connect(ui->btnSaveStrokes, &QToolButton::clicked, this, &PluginUI::my_btnSaveStrokes_clicked);
    connect(ui->btnLoadStrokes, &QToolButton::clicked, this, &PluginUI::my_btnLoadStrokes_clicked);
    m_actionSet->m_openAction->connect(ui->btnFileLoad, this, SLOT(my_btnFileLoad_clicked()));
    m_actionSet->m_saveAction->connect(ui->btnFileSave, this, SLOT(my_btnFileSave_clicked()));
    m_actionSet->m_printAction->connect(ui->btnPrint, this, SLOT(my_btnPrint_clicked()));
    m_actionSet->m_runAction->connect(ui->btnRun, this, SLOT(run()));
    connect(m_actionSet.get(), &ActionSet::cancelRequested, this, &PluginUI::cancelRunning);
    // The batch action is the one that may be absent, so it is tested before it is wired.
    if (m_actionSet->m_batchAction)
        m_actionSet->m_batchAction->connect(ui->btnBatch, this, SLOT(showBatch()));
    m_actionSet->m_aboutAction->becomeDefaultFor(ui->btnInfo);
    m_actionSet->m_helpAction->becomeDefaultFor(ui->btnHelp);
    m_actionSet->m_preferencesAction->connect(ui->btnOption, this, SLOT(showOption()));

    // There is no image yet, so opening one is enabled while saving, printing, sharing, running
    // and the stroke commands wait for a document.
    ui->btnShare->setEnabled(false);
    m_actionSet->m_openAction->setEnabled(true);
    m_actionSet->m_saveAction->setEnabled(false);
    m_actionSet->m_printAction->setEnabled(false);
    m_actionSet->m_runAction->setEnabled(false);
    ui->btnOK->hide();
    ui->btnLoadStrokes->setEnabled(false);
    ui->btnSaveStrokes->setEnabled(false);
    ui->btnUndo->setEnabled(false);
    ui->btnRedo->setEnabled(false);

    // The list is shared by the whole process, so entries naming this window or its buttons must
    // be taken out again in the destructor.
    hotKeyList.append(s_actionDef(ui->btnHelp, "Help", m_actionSet->m_helpAction));
    hotKeyList.append(s_actionDef(ui->btnInfo, "About", m_actionSet->m_aboutAction));
    hotKeyList.append(s_actionDef(ui->btnRun, "Run", m_actionSet->m_runAction));
    hotKeyList.append(s_actionDef(ui->btnFileLoad, "Open Image", m_actionSet->m_openAction));
    hotKeyList.append(s_actionDef(ui->btnFileSave, "Save Image", m_actionSet->m_saveAction));
    hotKeyList.append(s_actionDef(ui->btnPrint, "Print Image", m_actionSet->m_printAction));
    // The equals key shares a key with plus on many keyboards, so zooming in works without Shift;
    // underscore, below, covers minus typed with Shift.
    hotKeyList.append(s_actionDef(nullptr, "Zoom In",
        { QKeySequence(Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::Key_Equal),
            QKeySequence(Qt::CTRL | Qt::Key_Equal) },
        this, SLOT(zoomIn())));
    hotKeyList.append(s_actionDef(nullptr, "Zoom Out",
        { QKeySequence(Qt::Key_Minus), QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(Qt::Key_Underscore),
            QKeySequence(Qt::CTRL | Qt::Key_Underscore) },
        this, SLOT(zoomOut())));
    hotKeyList.append(s_actionDef(ui->btnUndo, "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)));
    hotKeyList.append(s_actionDef(ui->btnRedo, "Redo", QKeySequence(Qt::CTRL | Qt::Key_Y)));
    // Called last, when the list holds all of this window's entries.
    initApplicationHotkeys(this);
}

void PluginUI::setupProgressAndThreads()
{
    m_progress = new QWidget(this);
    m_progress->hide();
    m_progressBar = new Document::EvalProgressBar(&m_progressData, ui->mainView);
    m_progressBar->hide();
    m_progressBar->setCursor(Qt::ArrowCursor);
    // Cancelling only marks the shared record; the work itself ends later, and its finish event
    // reports it.
    connect(m_progressBar, &Document::EvalProgressBar::Canceled, this, [this] { m_progressData.setCanceled(); });

    m_loadThread = new FileLoadThread(this);
    m_saveThread = new FileSaveThread(this);
    // The registry makes the formats of the build switches itself; a second Init would add them twice.
    m_formatManager = new Document::FileFormat::FileFormatManager(this);
    m_formatManager->SetDialogFactory(makeFileDialogFactory());
    // Queued, so the finish handlers run on the GUI thread from its event loop and never inside
    // the worker's own signal.
    connect(m_loadThread, &QThread::finished, this, &PluginUI::loadFinishEvent, Qt::QueuedConnection);
    connect(m_saveThread, &QThread::finished, this, &PluginUI::saveFinishEvent, Qt::QueuedConnection);
}

// The workers are stopped first, because they use the progress record and other members that are
// destroyed right after this body. Unlike a close, which lets a save run to its end, this cancels
// a save too, and it blocks until each thread has ended.
PluginUI::~PluginUI()
{
    // Done first, so that no event reaches eventFilter while the window is being taken apart.
    qApp->removeEventFilter(this);
    if (m_loadThread->isRunning()) {
        m_progressData.setCanceled();
        m_loadThread->wait();
    }
    if (m_saveThread->isRunning()) {
        m_progressData.setCanceled();
        m_saveThread->wait();
    }
    if (m_cropThread) {
        // Its end is reported to this window, which no longer takes it.
        m_progressData.setCanceled();
        m_cropThread->wait();
        delete m_cropThread;
        m_cropThread = nullptr;
    }
    dropContextUI();
    if (m_savedPrintView.active && m_printFilter)
        ClosePrintPanel(*m_printFilter);
    // Skipped once the application object is gone. After an ordinary close this writes the same
    // keys a second time.
    if (NuvraApplication::instance())
        writeWindowSettings();
    // The workspace is a member and is destroyed before the child widgets, which the base class
    // deletes later, so the filter and both views are released while everything still exists.
    m_workSpace->SetFilter(SmartPtr<Document::WorkSpaceFilter>());
    m_workSpace->SetNavigator(nullptr);
    m_workSpace->SetImageWindow(nullptr);
    // The move and zoom tools are members as well and die before the image window, which would
    // otherwise keep a pointer to a destroyed tool.
    ui->mainView->SetTool(nullptr);
    // Shortcuts of this window leave the global list with it.
    hotKeyList.erase(std::remove_if(hotKeyList.begin(), hotKeyList.end(),
                         [this](const s_actionDef& def) {
                             // Zoom entries have no button and are found by their receiver; undo
                             // and redo are given without a receiver and are found by their
                             // button. An object that is no widget casts to null, which
                             // isAncestorOf answers with false.
                             return def.receiver == this
                                 || (def.object && ui->centralWidget->isAncestorOf(qobject_cast<QWidget*>(def.object)));
                         }),
        hotKeyList.end());
}

// Puts the values into the store. On a close, ExitSettings::write follows and reports when they
// are written.
void PluginUI::writeWindowSettings() const
{
    settings().setValue(QLatin1String(GeometryKey), saveGeometry());
    settings().setValue(QLatin1String(ExpandedKey), ui->topRollup->isExpanded());
    settings().setValue(QLatin1String(CurrentModeKey), m_currentMode);
    settings().setValue(QLatin1String(NavigatorExpandedKey), ui->boxNavigator->isExpanded());
    saveModeParameters();
    if (m_splitPanel)
        m_splitPanel->saveSettings();
}

bool PluginUI::hasDocument() const
{
    return bool(m_workSpace->Document());
}

// Later shows, such as after a minimise or hide, pass straight through to the base class. The
// start work is queued so that this first show event returns before it begins.
void PluginUI::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    // The empty path adds nothing and just loads the list.
    addRecentFile(QString());
    QTimer::singleShot(0, this, &PluginUI::initSetFilter0);
    QTimer::singleShot(0, this, [this] { ShowSettingsNotices(this); });
}

// First of three chained steps, each queueing the next with a zero delay, so the event loop can
// paint and handle input between them.
void PluginUI::initSetFilter0()
{
    if (m_splitPanel)
        m_splitPanel->loadSettings();
    m_dataUtils.startToolProc();
    QTimer::singleShot(0, this, &PluginUI::initSetFilter1);
}

void PluginUI::initSetFilter1()
{
    zoomInit();
    QTimer::singleShot(0, this, &PluginUI::initSetFilter2);
}

void PluginUI::zoomInit()
{
    // An attached mode owns the tabs: the sharpening mode, told of its result tab, computes the
    // whole image. The start's zero-delay attach comes before the load's zoom when a load ends first.
    if (ui->mainView->SplitMode() == 1 && !m_workSpace->Filter())
        ui->mainView->SetSplitTabbedIndex(DataView::SplitMaster, true);
    // With the setting off, an image larger than the viewport is fitted: 4000 by 3000 in a view of
    // 800 by 600, for example. A smaller image, no image, or the setting switched on goes to
    // Reset.
    const bool initZoom = settings().value(QLatin1String(InitZoomKey), false).toBool();
    if (!initZoom && ui->mainView->BaseImageExist() && ui->mainView->ImageLargerViewport())
        ui->mainView->Fit2Viewport(false);
    else
        ui->mainView->Reset();
}

// Adds up the shortfall of the settings panel and of the visible hint panel; spare room in one
// does not offset the other. A panel wanting 620 in a viewport of 500 lacks 120, hints of 90.3 in
// 80 lack 11 after rounding up, and the result is 131.
int PluginUI::missingPanelHeight() const
{
    int missing = 0;
    // The layout is activated first, since a pending change would leave the size hint out of date.
    if (QWidget* content = ui->scrollArea->widget()) {
        if (QLayout* layout = content->layout())
            layout->activate();
        missing += std::max(0, content->sizeHint().height() - ui->scrollArea->viewport()->height());
    }
    for (const QTextEdit* hints : { ui->PLtextInfo, ui->PLtextInfo_2 }) {
        // Asks whether the panel would show with the window, so it also answers correctly before
        // the window itself is visible.
        if (hints->isVisibleTo(this))
            missing += std::max(0, int(std::ceil(hints->document()->size().height())) - hints->viewport()->height());
    }
    return missing;
}

// Each pass measures, grows and queues another with one pass fewer, so the default of 3 grows the
// window at most three times. It ends sooner when nothing is missing or the screen allows no more
// height.
void PluginUI::fitFirstSize(int passesLeft)
{
    if (passesLeft <= 0)
        return;
    // Without a frame its size is unknown, so the same pass is repeated once on the first expose,
    // and no pass is used up.
    if (!m_placement->framed()) {
        connect(
            m_placement, &ScreenPlacement::firstExposed, this, [this, passesLeft] { fitFirstSize(passesLeft); },
            Qt::SingleShotConnection);
        return;
    }
    const int missing = missingPanelHeight();
    if (missing <= 0)
        return;
    // Taller by what is missing, as far as the screen holds the window and its frame: moved up
    // where the frame would pass the bottom edge.
    const QRect before = geometry();
    // Only the bottom edge is moved: 500 high with 131 missing asks for 631, and place decides how
    // much of it fits.
    m_placement->place(before.adjusted(0, 0, 0, missing));
    if (geometry().height() <= before.height())
        return;
    // The column shares the new height among its parts: the next turn measures again, once the
    // window has its new size.
    QTimer::singleShot(0, this, [this, passesLeft] { fitFirstSize(passesLeft - 1); });
}

// An ordinary close passes here twice. The first event is refused, asks its questions and starts
// the write; when that is done the callback closes again, and the second event is accepted and
// ends the application.
void PluginUI::closeEvent(QCloseEvent* e)
{
    if (m_exitWrite == ExitWrite::Done) {
        e->accept();
        QCoreApplication::quit();
        return;
    }
    // Refused in advance, so every return below leaves the window open. While a write is running,
    // further close requests end here and start no second one.
    e->ignore();
    if (m_exitWrite == ExitWrite::Running || !closeQuest())
        return;
    // Written while the window is up, so that a settings file another program holds is waited
    // for, or said in the window, before it closes.
    m_exitWrite = ExitWrite::Running;
    // Must precede the write below, which would otherwise miss the window's current state.
    writeWindowSettings();
    ExitSettings::write(this, [this] {
        m_exitWrite = ExitWrite::Done;
        close();
    });
}

// False means not now: either the user kept the document, or a thread is running and the close has
// been noted for later. Without a document there is nothing to ask.
bool PluginUI::closeQuest()
{
    // A running load is cancelled and a running save goes on to its end; the window closes once
    // the thread has finished (its finish event closes it again), so the GUI thread never waits.
    if (m_loadThread->isRunning() || m_saveThread->isRunning()) {
        if (m_loadThread->isRunning())
            m_progressData.setCanceled();
        m_closeWhenIdle = true;
        return false;
    }
    return hasDocument() ? checkReadyAndQuest() : true;
}

void PluginUI::closeIfAsked()
{
    if (!m_closeWhenIdle)
        return;
    // Cleared before closing, so if the user declines in the save question, the next finished load
    // or save does not close the window. The close is queued to let the calling handler return
    // first.
    m_closeWhenIdle = false;
    QTimer::singleShot(0, this, &QWidget::close);
}

} // namespace Nuvra
