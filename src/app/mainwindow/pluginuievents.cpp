// The main window's smaller duties: the application-wide event filter, desktop open requests,
// right-click menus, the crop page's keys, drops, zoom commands, the stroke history buttons and
// stroke visibility, and the recent-files list.

#include "app/mainwindow/pluginui.h"

#include "app/hotkeys.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "dataview/splittypes.h"
#include "dataview/tools/pentool.h"
#include "formats/fileformatmanager.h"
#include "gpu/fastviewport.h"
#include "gpu/imagescale.h"

#include "ui_pluginui.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QFileOpenEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QStatusTipEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace Nuvra {

namespace {

// What the hand and zoom tools of a mode's own palette carry as their action's data.
constexpr int HandToolData = 2;
constexpr int ZoomToolData = 3;

// The hints are written for a light panel; the hint panels are dark.
constexpr const char* DarkHintColour = "<FONT COLOR=\"#18115A\">";
constexpr const char* LightHintColour = "<FONT COLOR=\"white\">";

// Applying or leaving the crop belongs to the crop page's own slot, which comes with cropping.
constexpr const char* CropDownSlot = "downCropTool(bool)";

bool usesStrokes(int mode)
{
    return mode == 1 || mode == 4 || mode == 5;
}

bool inside(const QWidget* widget, const QWidget* area)
{
    return widget && area && (widget == area || area->isAncestorOf(widget));
}

// The local file of a drop that carries exactly one file URL.
QString singleLocalFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || urls.first().scheme() != QLatin1String("file"))
        return QString();
    return urls.first().toLocalFile();
}

} // namespace

void PluginUI::setupEvents()
{
    ui->btnShowStroke->setChecked(m_dataUtils.m_StrokeVisible);
    connect(ui->btnShowStroke, &QToolButton::clicked, this, qOverload<bool>(&PluginUI::showStroke));
    checkUndoRedo();
    connect(&m_dataUtils, &DataUtils::UndoRedoChanged, this, &PluginUI::checkUndoRedo);
    connect(&m_dataUtils, &DataUtils::strokeVisibleChanged, this, qOverload<>(&PluginUI::showStroke));
    connect(ui->btnUndo, &QToolButton::clicked, this, &PluginUI::doUndo);
    connect(ui->btnRedo, &QToolButton::clicked, this, &PluginUI::doRedo);
    connect(this, &PluginUI::SetStatusTip, ui->PLtextInfo, &QTextEdit::setHtml, Qt::QueuedConnection);
    connect(this, &PluginUI::SetStatusTip, ui->PLtextInfo_2, &QTextEdit::setHtml, Qt::QueuedConnection);
    qApp->installEventFilter(this);
}

// ---- Events ----

bool PluginUI::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (auto* button = qobject_cast<QToolButton*>(watched))
            return toolButtonDoubleClicked(button);
    } else if (e->type() == QEvent::StatusTip) {
        showStatusTip(*static_cast<QStatusTipEvent*>(e));
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

// A double-click on the hand tool fits the image, one on the zoom tool shows it at 1:1. The
// zoom waits for the event loop, so the button finishes its own click first.
bool PluginUI::toolButtonDoubleClicked(QToolButton* button)
{
    bool fit = false;
    if (m_currentMode <= LastPaletteMode) {
        const QList<QAction*> actions = button->actions();
        const int data = actions.isEmpty() ? 0 : actions.first()->data().toInt();
        if (data != HandToolData && data != ZoomToolData)
            return false;
        fit = data == HandToolData;
    } else {
        const QString name = button->objectName();
        if (name != QLatin1String("btnHandTool") && name != QLatin1String("btnZoomTool"))
            return false;
        fit = name == QLatin1String("btnHandTool");
    }
    if (fit)
        QTimer::singleShot(0, this, &PluginUI::zoomFitToView);
    else
        QTimer::singleShot(0, this, &PluginUI::zoomScaleToOne);
    return true;
}

void PluginUI::showStatusTip(const QStatusTipEvent& e)
{
    QString tip = e.tip();
    if (tip.isEmpty())
        return;
    tip.replace(QLatin1String(DarkHintColour), QLatin1String(LightHintColour), Qt::CaseSensitive);
    emit SetStatusTip(tip);
}

bool PluginUI::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen) {
        const QString file = static_cast<QFileOpenEvent*>(e)->file();
        if (!file.isEmpty()) {
            // Opened from the event loop: the load may ask the save-changes question.
            QMetaObject::invokeMethod(
                this, [this, file] { loadImage(file); }, Qt::QueuedConnection);
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonDblClick && openDialogOnDoubleClick(*static_cast<QMouseEvent*>(e))) {
        return true;
    }
    return QMainWindow::event(e);
}

// A double-click on the empty image window or navigator asks for a photo to open.
bool PluginUI::openDialogOnDoubleClick(const QMouseEvent& e)
{
    if (hasDocument() || ui->stackedParams->currentWidget() == ui->pageCrop)
        return false;
    const QWidget* under = childAt(e.position().toPoint());
    if (!inside(under, ui->mainView) && !inside(under, ui->mainNavigator))
        return false;
    QMetaObject::invokeMethod(
        this, [this] { loadImage(QString()); }, Qt::QueuedConnection);
    return true;
}

void PluginUI::contextMenuEvent(QContextMenuEvent* e)
{
    if (popupRecentMenu(*e) || popupPenContextMenu(*e))
        e->accept();
}

// A right-click on the Open button offers the recent files.
bool PluginUI::popupRecentMenu(const QContextMenuEvent& e)
{
    const QPoint at = ui->serviceTopPanel->mapFrom(this, e.pos());
    if (ui->serviceTopPanel->childAt(at) != ui->btnFileLoad || !ui->btnFileLoad->isEnabled())
        return false;
    QMenu* menu = recentFilesMenu();
    if (!menu || menu->isEmpty())
        return false;
    menu->popup(e.globalPos());
    return true;
}

// A right-click on the image with a pen offers the checked pen's options.
bool PluginUI::popupPenContextMenu(const QContextMenuEvent& e)
{
    if (!usesStrokes(m_currentMode) || !m_dataUtils.m_PenTool || ui->mainView->Tool() != m_dataUtils.m_PenTool)
        return false;
    const GPU::FastViewport* slave = ui->mainView->SlaveViewport();
    if (!slave)
        return false;
    const QRect area(slave->mapTo(ui->mainView, QPoint()), slave->size());
    if (!area.contains(ui->mainView->mapFrom(this, e.pos())))
        return false;
    const StrokeTools::s_toolDef* def = checkedToolDef();
    if (!def || def->params.empty() || !def->action || !def->action->isEnabled())
        return false;
    QTimer::singleShot(0, this, &PluginUI::ExecContextUI);
    return true;
}

void PluginUI::keyReleaseEvent(QKeyEvent* e)
{
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool cropKey = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape;
    const QWidget* focus = QApplication::focusWidget();
    const bool editing = qobject_cast<const QAbstractSpinBox*>(focus) || qobject_cast<const QComboBox*>(focus)
        || qobject_cast<const QLineEdit*>(focus);
    if (ui->stackedParams->currentWidget() != ui->pageCrop || e->isAutoRepeat() || !plain || !cropKey || editing) {
        QMainWindow::keyReleaseEvent(e);
        return;
    }
    const bool apply = e->key() != Qt::Key_Escape;
    if (metaObject()->indexOfSlot(CropDownSlot) >= 0)
        QMetaObject::invokeMethod(this, "downCropTool", Q_ARG(bool, apply));
    e->accept();
}

// ---- Drag and drop ----

bool PluginUI::shouldAcceptDrop(const QMimeData* data) const
{
    const QString file = singleLocalFile(data);
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    return info.isFile()
        && m_formatManager->IsSupportedExtension(info.suffix(), Document::FileFormat::FileFormatManager::ActionLoad);
}

void PluginUI::processURLS(const QMimeData* data)
{
    if (!shouldAcceptDrop(data))
        return;
    const QString file = singleLocalFile(data);
    // Opened after the drop returns: the load may ask the save-changes question, which must not
    // run inside the drag's own event loop.
    QMetaObject::invokeMethod(
        this, [this, file] { loadImage(file); }, Qt::QueuedConnection);
}

void PluginUI::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        e->ignore();
}

void PluginUI::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->mimeData()->hasUrls() && shouldAcceptDrop(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void PluginUI::dragLeaveEvent(QDragLeaveEvent* e)
{
    e->accept();
}

void PluginUI::dropEvent(QDropEvent* e)
{
    if (e->mimeData()->hasUrls() && shouldAcceptDrop(e->mimeData())) {
        processURLS(e->mimeData());
        e->acceptProposedAction();
    } else {
        e->ignore();
    }
}

// ---- Zoom ----

void PluginUI::zoomIn()
{
    if (ui->mainView->BaseImageExist())
        ui->mainView->SetImageZoom(ImageScale(ui->mainView->ImageZoom()).ZoomIn().factor());
}

void PluginUI::zoomOut()
{
    if (ui->mainView->BaseImageExist())
        ui->mainView->SetImageZoom(ImageScale(ui->mainView->ImageZoom()).ZoomOut().factor());
}

void PluginUI::zoomFitToView()
{
    if (ui->mainView->BaseImageExist() && ui->mainView->ImageLargerViewport())
        ui->mainView->Fit2Viewport(false);
    else
        ui->mainView->Reset();
}

void PluginUI::zoomScaleToOne()
{
    ui->mainView->Reset();
}

// ---- Stroke history and visibility ----

void PluginUI::doUndo()
{
    m_dataUtils.undo();
}

void PluginUI::doRedo()
{
    m_dataUtils.redo();
}

void PluginUI::checkUndoRedo()
{
    const auto& history = m_dataUtils.m_UndoStack;
    ui->btnUndo->setEnabled(history.current > 0);
    ui->btnRedo->setEnabled(history.current < history.size() - 1);
}

void PluginUI::showStroke(bool visible)
{
    m_dataUtils.m_StrokeVisible = visible;
    if (ui->btnShowStroke->isChecked() != visible) {
        const QSignalBlocker blocker(ui->btnShowStroke);
        ui->btnShowStroke->setChecked(visible);
    }
    if (!usesStrokes(m_currentMode) || m_dataUtils.m_Strokes.levelCount() == 0)
        return;
    GPU::FastViewport* view = ui->mainView->SlaveViewport();
    if (view && view->IsConnected(&m_dataUtils.m_Strokes))
        view->SetVisible(&m_dataUtils.m_Strokes, visible, true);
}

// After an undo or a redo the strokes are shown, in the view that shows them.
void PluginUI::showStroke()
{
    if (!usesStrokes(m_currentMode) || !hasDocument())
        return;
    if (!ui->btnShowStroke->isChecked())
        showStroke(true);
    if (ui->mainView->SplitMode() == DataView::SplitModeTabbed
        && ui->mainView->SplitTabbedIndex() != DataView::SplitSlave)
        ui->mainView->SetSplitTabbedIndex(DataView::SplitSlave, true);
}

// ---- Recent files and tool tips ----

void PluginUI::addRecentFile(const QString& path)
{
    m_recentFiles.add(path);
}

QMenu* PluginUI::recentFilesMenu()
{
    return m_recentFiles.menu(this,
        [this](QAction* action) { connect(action, &QAction::triggered, this, &PluginUI::OnOpenRecentTriggered); });
}

void PluginUI::OnOpenRecentTriggered()
{
    if (const auto* action = qobject_cast<const QAction*>(sender()))
        loadImage(action->data().toString());
}

void PluginUI::initTooltipTools()
{
    initTooltipHotkeys();
}

} // namespace Nuvra
