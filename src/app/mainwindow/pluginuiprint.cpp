// Printing and publishing the current result. Printing puts the print panel in the place of the
// mode's panel and the window into the print state until the panel's close; publishing runs the
// service's dialog on a copy of the result that shares its data. Both first wait, with a local
// event loop that takes no user input, until the current mode's full-size result is complete.

#include "app/mainwindow/pluginui.h"

#include "app/hotkeys.h"
#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "filters/sharpen/lentiko.h"
#include "gpu/fastviewport.h"
#include "gui/share/publishmenu.h"
#include "print/printfiltercommon.h"
#include "publish/makepublishdialog.h"
#include "publish/publishdialog.h"
#include "workspace/workspace.h"
#include "workspace/workspacefilter.h"

#include "ui_pluginui.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

namespace Nuvra {

namespace {

// What the print state leaves working.
const QStringList PrintModeHotkeys
    = { QStringLiteral("Help"), QStringLiteral("About"), QStringLiteral("Zoom In"), QStringLiteral("Zoom Out") };

} // namespace

void PluginUI::setupPrintCommands()
{
    m_makePublishDialog = &Publish::MakePublishDialog;
    connect(m_publishMenu, &GUI::PublishMenu::ServiceClicked, this, &PluginUI::OnPublishClicked, Qt::QueuedConnection);
    connect(ui->btnLoadPresets, &QToolButton::clicked, this, &PluginUI::my_btnLoadPresets_clicked);
    connect(ui->btnSavePresets, &QToolButton::clicked, this, &PluginUI::my_btnSavePresets_clicked);
}

const DataStorage::DataPyramid* PluginUI::modeResultPyramid() const
{
    const DataStorage::DataPyramid* pyramid = nullptr;
    if (m_currentMode == FirstMode) {
        if (const auto* lentiko = dynamic_cast<const Document::Filters::Lentiko*>(modeFilter(FirstMode).get()))
            pyramid = &lentiko->resultPyramid();
    } else {
        pyramid = m_workSpace->SG_DataPyramid(1);
    }
    return pyramid && pyramid->levelCount() > 0 ? pyramid : nullptr;
}

void PluginUI::my_btnPrint_clicked()
{
    if (fileOperationBusy())
        return;
    setFileOperationBusy(true);
    if (hasDocument() && checkReadyAndWait()) {
        QTimer::singleShot(0, this, &PluginUI::my_PrintDlg_called);
        return;
    }
    setFileOperationBusy(false);
}

void PluginUI::my_PrintDlg_called()
{
    const DataStorage::DataPyramid* pyramid = modeResultPyramid();
    // The document may have gone between the command and this turn of the event loop.
    if (!pyramid || m_savedPrintView.active) {
        if (!m_savedPrintView.active)
            setFileOperationBusy(false);
        return;
    }
    setAcceptDrops(false);
    DataView::ImageWindow* view = ui->mainView;
    m_savedPrintView = { view->SplitMode(), view->SplitTabbedIndex(), view->Tool(), true };
    view->SetTool(nullptr);
    view->SetSplitMode(0, view->SplitDirection());

    ui->serviceTopPanel->setEnabled(false);
    ui->toolsPanel->hide();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    setEnableHotkeys(false, PrintModeHotkeys);

    if (!m_printFilter) {
        m_printFilter = MakePrintFilter(this, m_printers);
        connect(m_printFilter, &PrintFilterCore::CloseClicked, this, &PluginUI::my_PrintDlg_closed);
    }
    QWidget* panel = m_printFilter->Panel();
    OpenPrintPanel(*m_printFilter, *m_workSpace, pyramid);
    const auto [dpiX, dpiY] = getImageDpi(m_workSpace->Document()->GetMetaData());
    if (DataView::Assistant* assistant = view->GetAssistantRW()) {
        assistant->SetRulersDPI(Detail::DPoint(dpiX, dpiY));
        assistant->SetRulersEnabled(true);
    }
    ui->stackedParams->addWidget(panel);
    ui->stackedParams->setCurrentWidget(panel);
    resizeParamPanel();
    QTimer::singleShot(0, this, &PluginUI::zoomFitToView);
}

void PluginUI::my_PrintDlg_closed()
{
    if (!m_savedPrintView.active)
        return;
    DataView::ImageWindow* view = ui->mainView;
    if (m_printFilter)
        ClosePrintPanel(*m_printFilter);
    if (DataView::Assistant* assistant = view->GetAssistantRW())
        assistant->SetRulersEnabled(false);
    ui->stackedParams->setCurrentWidget(ui->pageParams);
    if (m_printFilter && m_printFilter->Panel())
        ui->stackedParams->removeWidget(m_printFilter->Panel());
    resizeParamPanel();
    setEnableHotkeys(true, QStringList());
    ui->serviceTopPanel->setEnabled(true);
    ui->toolsPanel->show();
    view->SetSplitMode(m_savedPrintView.splitMode, view->SplitDirection());
    view->SetSplitTabbedIndex(m_savedPrintView.tabbedIndex, true);
    if (m_currentMode == FirstMode)
        if (const auto* lentiko = dynamic_cast<const Document::Filters::Lentiko*>(modeFilter(FirstMode).get()))
            if (GPU::FastViewport* master = view->MasterViewport())
                master->SetVisible(&lentiko->resultPyramid(), true, true);
    if (m_savedPrintView.tool)
        view->SetTool(m_savedPrintView.tool);
    m_savedPrintView = SavedCropView();
    setAcceptDrops(true);
    setFileOperationBusy(false);
}

void PluginUI::OnPublishClicked(const QString& service)
{
    if (!hasDocument() || !checkReadyAndWait())
        return;
    const DataStorage::DataPyramid* result = modeResultPyramid();
    if (!result)
        return;
    Publish::PublishDialog* dialog = m_makePublishDialog ? m_makePublishDialog(service, this) : nullptr;
    if (!dialog)
        return;
    // The dialog reads the image until it is deleted, which comes after this call has returned:
    // the copy lives as long as the dialog.
    auto pyramid = std::make_shared<const DataStorage::DataPyramid>(*result);
    connect(dialog, &QObject::destroyed, this, [pyramid] {});
    dialog->SetDataSource(m_workSpace->Document()->GetMetaData(), *pyramid);
    dialog->exec();
    dialog->deleteLater();
}

} // namespace Nuvra
