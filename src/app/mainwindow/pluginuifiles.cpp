// Opening and saving images in the main window.

#include "app/mainwindow/pluginui.h"

#include "app/actions/actionwrapper.h"
#include "app/actions/lentikoactionset.h"
#include "app/mainwindow/fileloadthread.h"
#include "app/mainwindow/filesavethread.h"
#include "dataview/imagewindow.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "gui/dialogs/warningdlg.h"
#include "gui/progress/evalprogressbar.h"
#include "gui/rollup/rollupbar.h"
#include "platform/applicationsettings.h"
#include "platform/appvars.h"
#include "platform/tsanannotate.h"
#include "workspace/workspace.h"
#include "workspace/workspacefilter.h"

#include "ui_pluginui.h"

#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMessageBox>

namespace Nuvra {

namespace {

// Both finish paths share this key. A load stores the path it opens and a save stores the path it
// wrote, so the next open dialog and the next proposed save name start from whichever came last.
constexpr const char* CurrentLoadPathKey = "currentLoadPath";
constexpr const char* SaveFallbackSuffix = ".tif";
// How often a save asks for a full-size result that something else replaced meanwhile.
constexpr int ResultAttempts = 3;

// Resolution units of the "/STD" metadata and the least resolution taken from a file.
constexpr int UnitInch = 2;
constexpr int UnitCentimetre = 3;
// The two minimums describe nearly the same density: 28 dots per centimetre is 71.12 per inch.
constexpr int MinimumDpi = 72;
constexpr int MinimumDpcm = 28;
constexpr double CentimetresPerInch = 2.54;

// One file operation at a time in the whole process (GUI thread only).
bool g_fileOperationBusy = false;

ISettings& settings()
{
    return Platform::ApplicationSettings::store();
}

// User input stays queued while other events run, so a click or key press can't start another
// command halfway through the caller's work.
void processPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString colourSpaceName(DataStorage::ColorSpace space)
{
    switch (space) {
    case DataStorage::CsGray:
        return QStringLiteral("Gray");
    case DataStorage::CsRGB:
        return QStringLiteral("RGB");
    case DataStorage::CsCMYK:
        return QStringLiteral("CMYK");
    case DataStorage::CsLab:
        return QStringLiteral("Lab");
    default:
        return QStringLiteral("Unknown");
    }
}

QString bitsName(DataStorage::ChannelType type)
{
    switch (type) {
    case DataStorage::TypeU8:
        return QStringLiteral("8");
    case DataStorage::TypeU16:
        return QStringLiteral("16");
    case DataStorage::TypeFloat:
        return QStringLiteral("32");
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace

bool PluginUI::fileOperationBusy()
{
    return g_fileOperationBusy;
}

// The flag is a plain bool with no nesting count, so whoever sets it must clear it on each way
// out. While it stays set, loadImage returns at once and saveImage only records a failure.
void PluginUI::setFileOperationBusy(bool busy)
{
    g_fileOperationBusy = busy;
}

void PluginUI::my_btnFileLoad_clicked()
{
    loadImage(QString());
}

void PluginUI::my_btnFileSave_clicked()
{
    saveImage();
}

void PluginUI::startProgress()
{
    m_progressData.reset();
    ui->mainView->SetProgressWidget(m_progressBar, ProgressDelayMs);
}

// Runs on the GUI thread up to the start of the load thread; loadFinishEvent does the rest. An
// empty path, or one that is not an existing file, brings up the open dialog instead of an error.
void PluginUI::loadImage(const QString& requested)
{
    if (g_fileOperationBusy)
        return;
    if (!ui->topRollup->isExpanded() && ui->topRollup->popupContainer()->isVisible()) {
        ui->topRollup->popupContainer()->hide();
        processPendingEvents();
    }
    // Asked before the busy flag is taken: answering Save runs saveImage, which refuses to work
    // while the flag is set.
    if (hasDocument() && !checkReadyAndQuest())
        return;
    g_fileOperationBusy = true;

    QString path = requested;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        const QString start = settings().value(QLatin1String(CurrentLoadPathKey)).toString();
        const QStringList chosen = m_formatManager->GetOpenFileNames(this, start, true);
        // Only a choice of exactly one file counts. None or several leave the path empty, and the
        // load ends below with the flag released.
        path = chosen.size() == 1 ? chosen.first() : QString();
        activateWindow();
    }
    if (path.isEmpty()) {
        g_fileOperationBusy = false;
        return;
    }
    addRecentFile(path);
    settings().setValue(QLatin1String(CurrentLoadPathKey), path);

    setEnableGui(false, true);
    startProgress();
    // The thread's fields are filled before start(), and the GUI side reads the results back in
    // loadFinishEvent. The settings are read here, on the GUI thread, and handed over as a value.
    m_loadThread->path = path;
    m_loadThread->registry = m_formatManager;
    m_loadThread->progress = &m_progressData;
    m_loadThread->documentSettings = Platform::NewDocumentSettings::read();
    // Cleared beforehand, so a result left by an earlier load can't pass for success.
    m_loadThread->result = false;
    m_loadThread->start(QThread::currentThread()->priority());
}

// Second half of loadImage. The document is installed only if the thread succeeded and the user
// did not cancel; a cancelled load shows no message, a failed one shows the thread's error text.
void PluginUI::loadFinishEvent()
{
    NUVRA_TSAN_ACQUIRE(m_loadThread); // the load's results, handed over by its end
    ui->mainView->SetProgressWidget(nullptr, 0);
    const bool canceled = m_progressData.isCanceled();
    const bool ok = m_loadThread->result && !canceled;
    const QString text = ok || canceled ? QString() : m_loadThread->errorText;
    m_loadThread->progress = nullptr;
    setEnableGui(true, true);
    if (ok)
        installDocument();
    // The message box runs its own event loop. The busy flag is still set here, so a file opened
    // meanwhile is ignored.
    if (!text.isEmpty())
        showInformation(text);
    // installDocument has taken what it needs, so the thread drops its references to the image
    // rather than holding them until the next load.
    m_loadThread->snapshots.clear();
    m_loadThread->plane.reset();
    g_fileOperationBusy = false;
    refreshRunButton();
    emit loadFinished(ok);
    closeIfAsked();
}

// Replaces the current image with the one in the load thread. It reads the first snapshot without
// testing for an empty list, so it may be called only after a successful load. The busy flag must
// still be set, because events are processed in here.
void PluginUI::installDocument()
{
    const QString name = QFileInfo(m_loadThread->path).fileName();
    const auto& first = m_loadThread->snapshots.snapshots.front().document;
    m_loadedMetaData = first ? first->GetMetaData() : Document::shared_ptr<Document::MetaData>();
    // The previous picture without its mode is never shown: the window paints once the new one is
    // in, instead of painting and uploading the old one first while the new one waits.
    {
        // Updates are switched back on only if they were on at entry, so a caller that had already
        // disabled them keeps its state. The scope guard does this however the block is left.
        const bool hold = updatesEnabled();
        if (hold)
            setUpdatesEnabled(false);
        const auto release = qScopeGuard([this, hold] {
            if (hold)
                setUpdatesEnabled(true);
        });
        // The old mode's filter is detached, and pending events are handled, before the documents
        // change, so that filter is not attached to the new image.
        if (m_workSpace->Filter()) {
            m_workSpace->SetFilter(SmartPtr<Document::WorkSpaceFilter>());
            processPendingEvents();
        }
        m_workSpace->SetDocuments(m_loadThread->snapshots, name, true);
    }
    m_sourcePlane = m_loadThread->plane;
    setCropSource();
    // The strokes belong to the image: a new one starts a new stroke history.
    m_dataUtils.initUndo(m_workSpace->Document()->GetSize());
    // The new history changes which of the undo and redo buttons apply, so both are set again from
    // it.
    checkUndoRedo();
    processPendingEvents();
    refreshFocusModes();
    // The mode is attached again from the event loop. A save can arrive before that, which is why
    // checkReadyAndWait attaches the filter itself when it is absent.
    QTimer::singleShot(0, this, &PluginUI::loadSetFilter1);
    ui->btnShare->setEnabled(true);
    m_actionSet->m_saveAction->setEnabled(true);
    m_actionSet->m_printAction->setEnabled(true);
    m_actionSet->m_runAction->setEnabled(true);
    ui->btnLoadStrokes->setEnabled(true);
    ui->btnSaveStrokes->setEnabled(true);
    makeWindowTitle();
}

void PluginUI::showInformation(const QString& text)
{
    QMessageBox box(QMessageBox::Information, titlePrefix(), text, QMessageBox::Ok, this);
    box.exec();
}

// Gets a full-size result, asks for the options and starts the save thread; saveFinishEvent
// completes the job. The early exits emit no saveFinished and leave m_savePending false, so
// saveImageAndWait must judge them by the failure and cancel flags.
void PluginUI::saveImage()
{
    if (g_fileOperationBusy) {
        m_lastSaveFailed = true;
        return;
    }
    g_fileOperationBusy = true;
    if (!hasDocument() || !checkReadyAndWait()) {
        m_lastSaveFailed = true;
        g_fileOperationBusy = false;
        return;
    }
    // The result shares the channels of the full-size image.
    const DataStorage::PixelPlane plane = modeResultPlane();
    if (plane.size().width <= 0 || plane.size().height <= 0) {
        m_lastSaveFailed = true;
        g_fileOperationBusy = false;
        return;
    }

    QString proposed = settings().value(QLatin1String(CurrentLoadPathKey)).toString();
    const QFileInfo info(proposed);
    if (!proposed.isEmpty()
        && !m_formatManager->IsSupportedExtension(info.suffix(), Document::FileFormat::FileFormatManager::ActionSave)) {
        // The last dot counts as a suffix only when it follows the last slash. "/a.b/photo.xyz"
        // becomes "/a.b/photo.tif", while "/a.b/photo" keeps its folder name whole and also
        // becomes "/a.b/photo.tif".
        const qsizetype dot = proposed.lastIndexOf(QLatin1Char('.'));
        const qsizetype slash = proposed.lastIndexOf(QLatin1Char('/'));
        proposed = (dot > slash ? proposed.left(dot) : proposed) + QLatin1String(SaveFallbackSuffix);
    }
    Document::snapshots_t snapshots;
    m_workSpace->GetSnapshots(snapshots);
    Document::FileFormat::SaveOptionsPtr options = m_formatManager->GetSaveOptions(this, proposed, snapshots, plane);
    activateWindow();
    // No options means that no save takes place. Marking the progress as cancelled makes
    // saveImageAndWait return false, so the open or close that asked for the save stops too.
    if (!options) {
        m_progressData.setCanceled();
        g_fileOperationBusy = false;
        return;
    }
    setEnableGui(false, true);
    startProgress();
    m_saveThread->registry = m_formatManager;
    m_saveThread->options = options;
    m_saveThread->progress = &m_progressData;
    m_saveThread->result = false;
    // From here on a saveFinished signal will come. saveImageAndWait enters its event loop only
    // when this is set; otherwise it would wait for a signal that is never sent.
    m_savePending = true;
    m_saveThread->start(QThread::currentThread()->priority());
}

void PluginUI::saveFinishEvent()
{
    NUVRA_TSAN_ACQUIRE(m_saveThread); // the save's result, handed over by its end
    ui->mainView->SetProgressWidget(nullptr, 0);
    m_savePending = false;
    const bool canceled = m_progressData.isCanceled();
    const bool ok = m_saveThread->result && !canceled;
    // Only a completed save moves the remembered path and marks the result as saved; after a
    // failure or a cancel the result still counts as unsaved.
    if (ok) {
        settings().setValue(QLatin1String(CurrentLoadPathKey), m_formatManager->lastSavedPath);
        markModeResultSaved();
    }
    m_lastSaveFailed = !ok;
    m_saveThread->options = Document::FileFormat::SaveOptionsPtr();
    m_saveThread->progress = nullptr;
    setEnableGui(true, true);
    g_fileOperationBusy = false;
    refreshRunButton();
    if (!ok && !canceled)
        showInformation(m_formatManager->lastError);
    // Emitted after the pending, failure and busy flags are settled, because it ends the loop in
    // saveImageAndWait, whose caller may start a load straight away.
    emit saveFinished(ok);
    closeIfAsked();
}

// Returns true when the current image may be replaced. The question appears only for a result that
// is computed and not yet saved; any answer other than Save or Discard keeps the image.
bool PluginUI::checkReadyAndQuest()
{
    const bool computed = modeResultComputed();
    const bool saved = modeResultSaved();
    if (saved || !computed)
        return true;
    switch (GUI::askSaveChanges(this, m_workSpace->DocumentName())) {
    case QDialogButtonBox::Save:
        return saveImageAndWait();
    case QDialogButtonBox::Discard:
        return true;
    default:
        return false;
    }
}

// Turns the threaded save into a blocking call. Both flags are reset first, since a cancel or
// failure left from an earlier operation would otherwise decide the return value.
bool PluginUI::saveImageAndWait()
{
    QEventLoop loop;
    connect(this, &PluginUI::saveFinished, &loop, &QEventLoop::quit);
    m_lastSaveFailed = false;
    m_progressData.setCanceled(false);
    saveImage();
    // The loop takes no user input, so nothing can start a second operation meanwhile.
    if (m_savePending)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A failed save must not let the open or close that waited for it drop the unsaved result.
    return !m_progressData.isCanceled() && !m_lastSaveFailed;
}

// Makes sure that the current mode has a full-size result, computing it if necessary. Outside the
// range FirstMode to ModeCount there is no mode filter to run, so it only waits for running work
// and reports success.
bool PluginUI::checkReadyAndWait()
{
    if (m_currentMode < FirstMode || m_currentMode > ModeCount) {
        checkAndWaitTransaction(false);
        return true;
    }
    const SmartPtr<Document::WorkSpaceFilter>& filter = modeFilter(m_currentMode);
    if (!filter)
        return false;
    // A save straight after a load comes before the zero-delay re-attachment of the mode.
    if (m_workSpace->Filter().get() != filter.get() && !attachModeFilter(filter).isEmpty())
        return false;
    // A view change that the wait lets through (the zoom after a load) may replace the full-size
    // job by a preview; the result is then asked for again.
    for (int attempt = 0; attempt < ResultAttempts && !modeHasFullResult(); ++attempt) {
        // Each pass starts the job, lets queued events through and then waits. If a preview took
        // the job's place, the loop condition fails to find a full result and the next pass starts
        // again, up to three times.
        run();
        processPendingEvents();
        checkAndWaitTransaction(false);
    }
    return modeHasFullResult();
}

QString PluginUI::titlePrefix() const
{
    return QStringLiteral("%1 %2 v.%3")
        .arg(AppVars::companyName(), AppVars::applicationName(), AppVars::applicationVersion());
}

void PluginUI::makeWindowTitle()
{
    QString title = titlePrefix();
    if (const auto& document = m_workSpace->Document()) {
        // All five values go into one arg() call, which substitutes in a single pass, so a
        // document name that contains "%2" is left as it is. The sizes are turned into strings
        // because this form takes only strings.
        title += QStringLiteral(" - %1 (%2/%3, %4x%5)")
                     .arg(m_workSpace->DocumentName(), colourSpaceName(document->GetChannelSet().colorSpace()),
                         bitsName(document->GetChannelType()), QString::number(document->GetSize().width),
                         QString::number(document->GetSize().height));
    }
    setWindowTitle(title);
}

// Both axes must reach the minimum for their unit, or the fallback is used for both. With unit 2,
// 300 x 300 is returned unchanged; with unit 3, 118 x 118 gives 299.72 x 299.72; with unit 2, 300
// x 50 gives the fallback. Text that is not a number converts to 0 and so falls back too.
std::pair<double, double> PluginUI::imageDpi(
    const Document::shared_ptr<Document::MetaData>& metadata, std::pair<double, double> fallback)
{
    if (!metadata || !metadata->IsExistSection("/STD"))
        return fallback;
    const auto& section = metadata->GetSection("/STD");
    const QVariant unit = section->GetValue("ResolutionUnit");
    const QVariant x = section->GetValue("XResolution");
    const QVariant y = section->GetValue("YResolution");
    if (!unit.isValid() || !x.isValid() || !y.isValid())
        return fallback;
    const int u = unit.toInt();
    const int dx = x.toInt();
    const int dy = y.toInt();
    if (u == UnitInch && dx >= MinimumDpi && dy >= MinimumDpi)
        return { double(dx), double(dy) };
    if (u == UnitCentimetre && dx >= MinimumDpcm && dy >= MinimumDpcm)
        return { dx * CentimetresPerInch, dy * CentimetresPerInch };
    return fallback;
}

// A file without a usable resolution is taken to have that of the screen the window is on.
std::pair<double, double> PluginUI::getImageDpi(const Document::shared_ptr<Document::MetaData>& metadata) const
{
    return imageDpi(metadata, { double(physicalDpiX()), double(physicalDpiY()) });
}

} // namespace Nuvra
