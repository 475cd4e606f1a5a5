/*
 * Builds the shared menu and tool button actions, holds and releases them around busy periods, and
 * carries out the help, about, web-site, preferences and quit commands. initActions() must run
 * once on a finished object, because it calls the virtual createMenu(); it creates the actions,
 * then the empty menu bar, then lets the subclass fill it. setMenuState() saves each action's
 * state, overrides it while held, and later restores it. Help looks up a page on disk, passes it
 * to an external opener, and ends in a notice with the path if either step fails. A language
 * change sets the texts again on the same action objects.
 */
#include "app/actions/actionset.h"

#include "app/actions/macmenustrings.h"
#include "app/nuvraapplication.h"
#include "gui/common/commontext.h"
#include "gui/common/screenfit.h"
#include "platform/appvars.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace Nuvra {

namespace {

QString& helpOpener()
{
    // Built on first use and shared by the whole process, so setHelpOpener() changes the program
    // for every ActionSet and takes effect at the next showHelp().
    static QString program = QString::fromLatin1(ActionSet::DefaultHelpOpener);
    return program;
}

// The menu texts translated through menuText(), listed for the translation tools.
[[maybe_unused]] constexpr const char* MenuTexts[] = {
    QT_TRANSLATE_NOOP("MacMenu", "Apply"),
    QT_TRANSLATE_NOOP("MacMenu", "&Open..."),
    QT_TRANSLATE_NOOP("MacMenu", "&Save..."),
    QT_TRANSLATE_NOOP("MacMenu", "&Print..."),
    QT_TRANSLATE_NOOP("MacMenu", "&Run"),
    QT_TRANSLATE_NOOP("MacMenu", "NUVRA web-site"),
    QT_TRANSLATE_NOOP("MacMenu", "Preferences..."),
    QT_TRANSLATE_NOOP("MacMenu", "Cancel"),
    QT_TRANSLATE_NOOP("MacMenu", "&Help"),
};

// The page's path in the help notice wraps at this many average characters, or at two thirds of
// the screen's width when that is less, so that the notice and its buttons fit any screen; beyond
// this many lines it scrolls.
constexpr int PathColumns = 72;
constexpr int PathLines = 6;

// The page's path, read-only and selectable, broken anywhere to fit: a path has no blanks to break at.
QTextEdit* pagePathField(const QString& text, const QWidget* parent)
{
    // The field is sized by hand. The width is the text's own plus some spare room, capped by the
    // column limit and the screen: with 7-pixel characters the cap is 72 * 7 = 504, but on a
    // 600-pixel screen it is 600 * 2 / 3 = 400.
    auto* path = new QTextEdit;
    path->setObjectName(QStringLiteral("pagePath"));
    path->setReadOnly(true);
    path->setAcceptRichText(false);
    path->setTabChangesFocus(true);
    path->setWordWrapMode(QTextOption::WrapAnywhere);
    path->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    path->setPlainText(text);
    const QFontMetrics metrics = path->fontMetrics();
    const int frame = 2 * path->frameWidth();
    const int margins = 2 * int(std::ceil(path->document()->documentMargin()));
    int widest = PathColumns * metrics.averageCharWidth();
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        widest = std::min(widest, screen->availableGeometry().width() * 2 / 3);
    const int width
        = std::min(metrics.horizontalAdvance(text) + metrics.averageCharWidth() * 2 + margins + frame, widest);
    path->setFixedWidth(width);
    // As tall as the lines the path takes at that width, first as estimated here, then as the
    // field lays them out once shown.
    const int tallest = PathLines * metrics.lineSpacing() + margins;
    // Caps the text height before adding the frame: with a line spacing of 17 and margins of 8 in
    // total, the cap is 6 * 17 + 8 = 110, and a longer path scrolls vertically.
    const auto fit = [path, tallest, frame](const QSizeF& size) {
        path->setFixedHeight(std::min(int(std::ceil(size.height())), tallest) + frame);
    };
    path->document()->setTextWidth(width - frame);
    fit(path->document()->size());
    // With the field as context object, the connection ends when the field is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(path->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, path, fit);
    return path;
}

// The context string must match the one in MenuTexts. A text without a translation comes back
// unchanged, in English.
QString menuText(const char* text)
{
    return QCoreApplication::translate("MacMenu", text);
}

ActionWrapper* newAction(const char* text, QObject* parent)
{
    auto* action = new ActionWrapper(menuText(text), parent);
    // An action bound to a tool button takes over the button's icon, which would otherwise appear
    // beside the menu text too.
    action->setIconVisibleInMenu(false);
    return action;
}

} // namespace

ActionSet::ActionSet(QWidget* window, bool pluginMode)
    : m_pluginMode(pluginMode)
    , m_window(window)
{
    // Without a NuvraApplication instance nothing is connected, and the texts stay as created
    // until translateMenu() is called.
    if (NuvraApplication* app = NuvraApplication::instance())
        QObject::connect(app, &NuvraApplication::languageChanged, this, &ActionSet::OnLanguageChanged);
}

ActionSet::~ActionSet()
{
    // The bar has no parent at first, but a window may adopt it and delete it earlier. The
    // QPointer is then null, and deleting null does nothing.
    delete m_menuBar;
}

void ActionSet::initActions()
{
    // Plugin mode has Apply and leaves Open, Save and Print null; otherwise it is the reverse.
    // Code that touches these four must allow for null. Apply and Save can share one shortcut
    // because they never exist together.
    if (m_pluginMode) {
        m_applyAction = newAction("Apply", this);
        m_applyAction->setShortcut(QKeySequence::Save);
    } else {
        m_openAction = newAction("&Open...", this);
        m_openAction->setShortcut(QKeySequence::Open);
        m_saveAction = newAction("&Save...", this);
        m_saveAction->setShortcut(QKeySequence::Save);
        m_printAction = newAction("&Print...", this);
        m_printAction->setShortcut(QKeySequence::Print);
    }
    m_secondRunAction = newAction("&Run", this);
    m_runAction = newAction("&Run", this);
    m_helpAction = new ActionWrapper(MacMenuStrings::Help_item(), this);
    m_helpAction->setIconVisibleInMenu(false);
    m_siteAction = newAction("NUVRA web-site", this);
    m_aboutAction = new ActionWrapper(MacMenuStrings::About(), this);
    m_aboutAction->setIconVisibleInMenu(false);
    m_preferencesAction = newAction("Preferences...", this);
    m_cancelAction = newAction("Cancel", this);

    m_helpAction->setShortcut(QKeySequence::HelpContents);
    m_runAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_runAction->setCheckable(true);
    m_secondRunAction->setEnabled(false);
    m_cancelAction->setEnabled(false);
    m_cancelAction->setVisible(false);

    QObject::connect(m_helpAction, &QAction::triggered, this, &ActionSet::showHelp);
    QObject::connect(m_aboutAction, &QAction::triggered, this, &ActionSet::showAbout);
    QObject::connect(m_siteAction, &QAction::triggered, this, &ActionSet::visitSite);
    QObject::connect(m_cancelAction, &QAction::triggered, this, &ActionSet::cancelRequested);

    // The bar must exist before createMenu(), and so must the actions above, since
    // createBaseMenu() adds them to it.
    m_menuBar = new QMenuBar(nullptr);
    createMenu();
}

void ActionSet::createBaseMenu()
{
    m_helpMenu = m_menuBar->addMenu(menuText("&Help"));
    m_quitAction = new QAction(MacMenuStrings::Quit(), qApp);
    QObject::connect(m_quitAction, &QAction::triggered, this, &ActionSet::quitTriggered);
    m_quitAction->setMenuRole(QAction::QuitRole);
    m_quitAction->setIconVisibleInMenu(false);

    // This is a separate action that only copies the text of m_preferencesAction. It is not
    // disabled by a hold, so optionsTriggered() checks the real action before forwarding, and
    // translateMenu() has to set both texts.
    m_preferencesItem = m_helpMenu->addAction(m_preferencesAction->text());
    QObject::connect(m_preferencesItem, &QAction::triggered, this, &ActionSet::optionsTriggered);
    // The roles let Qt move Preferences, About and Quit into the application menu on macOS;
    // elsewhere the items stay where they were added.
    m_preferencesItem->setMenuRole(QAction::PreferencesRole);
    m_preferencesItem->setIconVisibleInMenu(false);

    m_helpMenu->addAction(m_helpAction);
    m_helpMenu->addAction(m_siteAction);
    m_helpMenu->addAction(m_aboutAction);
    m_aboutAction->setMenuRole(QAction::AboutRole);
}

void ActionSet::saveActionState(ActionWrapper* action)
{
    if (!action)
        return;
    // The stored value is inverted: 0 means shown or enabled, 1 means hidden or disabled. An
    // enabled but hidden action is saved as m_savedEnabled 0 and m_savedVisible 1.
    action->m_savedVisible = action->isVisible() ? 0 : 1;
    action->m_savedEnabled = action->isEnabled() ? 0 : 1;
}

void ActionSet::restoreActionState(ActionWrapper* action)
{
    if (!action)
        return;
    // NothingSaved here means that nothing was held, or that the owner called the wrapper's own
    // setEnabled() during the hold; that newer choice then stands. Enabled state and visibility
    // are tested separately, so one can be restored while the other keeps its new value.
    if (action->m_savedEnabled != ActionWrapper::NothingSaved) {
        const bool enable = action->m_savedEnabled == 0;
        action->m_savedEnabled = ActionWrapper::NothingSaved;
        action->QAction::setEnabled(enable);
    }
    if (action->m_savedVisible != ActionWrapper::NothingSaved) {
        const bool show = action->m_savedVisible == 0;
        action->m_savedVisible = ActionWrapper::NothingSaved;
        if (action->isVisible() != show)
            action->QAction::setVisible(show);
    }
}

// The unnamed flag has no effect here. setRunMode() passes false and setMenuEnabled() passes true,
// so an override can tell the two apart.
void ActionSet::setMenuState(bool hold, bool)
{
    ActionWrapper* const ordered[] = { m_helpAction, m_siteAction, m_aboutAction, m_preferencesAction, m_cancelAction,
        m_applyAction, m_openAction, m_saveAction, m_printAction, m_runAction, m_secondRunAction };
    // Saving has to come before the changes below, or the held state itself would be recorded.
    // Null entries, which depend on the plugin mode, are skipped by both functions.
    for (ActionWrapper* action : ordered)
        hold ? saveActionState(action) : restoreActionState(action);
    if (hold) {
        // The calls name QAction:: on purpose. ActionWrapper's own setters discard the saved
        // state, so using them here would leave every action disabled after the release.
        for (ActionWrapper* action : { m_helpAction, m_siteAction, m_aboutAction, m_preferencesAction, m_applyAction,
                 m_openAction, m_saveAction, m_printAction, m_runAction })
            if (action)
                action->QAction::setEnabled(false);
        m_cancelAction->QAction::setEnabled(true);
    }
    m_runAction->QAction::setVisible(!hold);
    m_secondRunAction->QAction::setVisible(hold);
    m_cancelAction->QAction::setVisible(hold);
}

void ActionSet::translateMenu()
{
    if (m_helpMenu)
        m_helpMenu->setTitle(menuText("&Help"));
    if (m_applyAction)
        m_applyAction->setText(menuText("Apply"));
    // Open, Save and Print are created together, so one test covers all three.
    if (m_openAction) {
        m_openAction->setText(menuText("&Open..."));
        m_saveAction->setText(menuText("&Save..."));
        m_printAction->setText(menuText("&Print..."));
    }
    // A null Run action means that initActions() has not run yet, so none of the actions below
    // exist.
    if (!m_runAction)
        return;
    m_runAction->setText(menuText("&Run"));
    m_secondRunAction->setText(menuText("&Run"));
    m_helpAction->setText(MacMenuStrings::Help_item());
    m_siteAction->setText(menuText("NUVRA web-site"));
    m_aboutAction->setText(MacMenuStrings::About());
    m_preferencesAction->setText(menuText("Preferences..."));
    if (m_preferencesItem)
        m_preferencesItem->setText(menuText("Preferences..."));
    m_cancelAction->setText(menuText("Cancel"));
    // Quit lives in the File menu here, in sight with the others.
    if (m_quitAction)
        m_quitAction->setText(MacMenuStrings::Quit());
}

void ActionSet::OnLanguageChanged(const QString&)
{
    translateMenu();
}

QString ActionSet::helpPagePath(const QString& language)
{
    const QString program = QCoreApplication::applicationDirPath();
    // For a program in /opt/app/bin, cleanPath() resolves the ".." to give
    // /opt/app/share/lentiko/help/index.html, while the build path is
    // /opt/app/bin/share/lentiko/help/index.html.
    const QString installed = QDir::cleanPath(program + QLatin1String(InstalledHelpFolder) + QLatin1String(HelpPage));
    const QString built = QDir::cleanPath(program + QLatin1String(BuildHelpFolder) + QLatin1String(HelpPage));
    // When neither page exists the result still names the installed place, so callers must check
    // for existence themselves, as showHelp() does.
    const QString english = !QFileInfo::exists(installed) && QFileInfo::exists(built) ? built : installed;
    // Only a plain code names a file: nothing in it can lead out of the folder.
    static const QRegularExpression code(QStringLiteral("^[a-z]{2,3}$"));
    // "de" goes on to look for index_de.html, while "pt_BR" or an empty code does not match and
    // gets the English page.
    if (language == QLatin1String("en") || !code.match(language).hasMatch())
        return english;
    // Only the folder of the chosen English page is searched, so a translation present only in the
    // build folder is not used when an installed English page exists.
    const QFileInfo page(english);
    const QString translated = page.path() + QStringLiteral("/index_") + language + QStringLiteral(".html");
    return QFileInfo::exists(translated) ? translated : english;
}

QString ActionSet::helpPagePath()
{
    const NuvraApplication* app = NuvraApplication::instance();
    return helpPagePath(app ? app->currentLanguage() : QStringLiteral("en"));
}

void ActionSet::setHelpOpener(const QString& program)
{
    helpOpener() = program;
}

void ActionSet::showHelp()
{
    const QString page = helpPagePath();
    if (!QFileInfo::exists(page)) {
        qCritical("Help: the help page %s does not exist", qUtf8Printable(page));
        showHelpFailure(page);
        return;
    }
    // The opener runs on its own: the window goes on while it looks for a browser, and hears of
    // it only when it fails to start or ends in failure (no browser, none that opens the page).
    auto* opener = new QProcess(this);
    opener->setProgram(helpOpener());
    // The page is passed as one encoded argument without a shell, so a blank in the path arrives
    // as %20 and cannot split it.
    opener->setArguments({ QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded) });
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    // A process that fails to start never emits finished(), so cleanup and notice happen here.
    // Other errors, such as a crash, are left to the finished() handler; handling them in both
    // places would show the notice twice.
    QObject::connect(opener, &QProcess::errorOccurred, this, [this, opener, page](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qCritical("Help: %s could not be started to open %s", qUtf8Printable(opener->program()), qUtf8Printable(page));
        opener->deleteLater();
        showHelpFailure(page);
    });
    QObject::connect(opener, &QProcess::finished, this, [this, opener, page](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        // A crash counts as failure whatever the code says, because the exit code is only
        // meaningful after a normal exit.
        if (status == QProcess::NormalExit && code == 0)
            return;
        qCritical("Help: %s ended with %d and did not open %s", qUtf8Printable(opener->program()), code,
            qUtf8Printable(page));
        showHelpFailure(page);
    });
    opener->start();
}

void ActionSet::showHelpFailure(const QString& page)
{
    // Not modal, so that the window keeps its events; one at a time.
    QWidget* parent = m_window ? m_window->window() : nullptr;
    // An earlier notice is found by its object name among the direct children and closed, which
    // also deletes it. Without a parent window there is nothing to search, and notices are not
    // limited to one.
    if (parent)
        if (auto* shown = parent->findChild<QDialog*>(QLatin1String(HelpFailureName), Qt::FindDirectChildrenOnly))
            shown->close();
    auto* box = new QDialog(parent, GUI::DialogWindowFlags);
    box->setObjectName(QLatin1String(HelpFailureName));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(tr("Help"));
    auto* layout = new QVBoxLayout(box);
    auto* notice = new QLabel(tr("The help could not be opened in a browser."));
    notice->setObjectName(QStringLiteral("notice"));
    notice->setWordWrap(true);
    layout->addWidget(notice);
    layout->addWidget(new QLabel(tr("Open this page in a browser:")));
    auto* row = new QHBoxLayout;
    QTextEdit* path = pagePathField(QDir::toNativeSeparators(page), parent);
    // A field that grows once its lines are laid out raises the notice's minimum through the layout;
    // the notice is not resized again itself, which before the window manager has placed it would
    // pin it where the window system first put it.
    row->addWidget(path, 1);
    auto* copy = new QPushButton(tr("Copy"));
    copy->setObjectName(QStringLiteral("copyPath"));
    // Push buttons in a dialog are auto-default, so without this Enter could trigger Copy instead
    // of OK.
    copy->setAutoDefault(false);
    QObject::connect(
        copy, &QPushButton::clicked, path, [path] { QGuiApplication::clipboard()->setText(path->toPlainText()); });
    row->addWidget(copy);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    layout->addWidget(buttons);
    GUI::keepOnScreen(box);
    // open() returns at once, unlike exec(), so the selection and focus below are set while the
    // notice is up, and the path can be copied from the keyboard straight away.
    box->open();
    path->selectAll();
    path->setFocus();
}

bool ActionSet::activeWindowIsSheetLike()
{
    QWidget* active = QApplication::activeWindow();
    // Qt::Sheet includes the Qt::Window bit, so all its bits must be compared. A plain dialog has
    // flags 3, and 3 & 5 gives 1, which is non-zero but not a sheet.
    return active && (active->windowFlags() & Qt::Sheet) == Qt::Sheet;
}

void ActionSet::runAboutBox()
{
    qApp->removeEventFilter(m_window);
    // This call blocks until the box is closed, so the event filter stays off exactly that long.
    // The three-argument arg() fills all placeholders in one pass, so a "%2" inside a value is
    // left alone.
    QMessageBox::about(m_window, MacMenuStrings::About(),
        QStringLiteral("<b>NUVRA %1</b><br>%2<br>%3")
            .arg(AppVars::applicationName(), AppVars::applicationBuildRev(), AppVars::productUrl().toHtmlEscaped()));
    if (m_window)
        qApp->installEventFilter(m_window);
}

void ActionSet::showAbout()
{
    if (!activeWindowIsSheetLike())
        runAboutBox();
}

void ActionSet::quitTriggered()
{
    // Dialogs and other top-level widgets carry the Qt::Window bit too, so they are closed as
    // well. Clearing WA_DeleteOnClose keeps close() from deleting a widget while the list is being
    // walked. A window can still refuse its close event, and the loop goes on to the next.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->windowFlags() & Qt::Window) {
            widget->setAttribute(Qt::WA_DeleteOnClose, false);
            widget->close();
        }
    }
}

void ActionSet::visitSite()
{
    // The query is appended as plain text, so the site constant must not contain a query or
    // fragment of its own.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(AppVars::CompanySiteUrl) + QStringLiteral("?ref=8bf")));
}

void ActionSet::optionsTriggered()
{
    if (activeWindowIsSheetLike())
        return;
    // While the menus are held the real action is disabled, so choosing the still enabled menu
    // item does nothing.
    if (m_preferencesAction && m_preferencesAction->isEnabled())
        m_preferencesAction->activate(QAction::Trigger);
}

} // namespace Nuvra
