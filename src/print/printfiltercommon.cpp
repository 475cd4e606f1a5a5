/*
 * Joins the print panel to the image window and the navigator, and opens or closes it on a
 * workspace. OpenPrintPanel checks that there is something to show, then OnConnect hands the
 * pyramid and the views to the core and subscribes to their viewports; the slots pass zoom, scroll
 * and size changes on to the core's handlers. OnDisconnect takes this apart in reverse order.
 * MakePrintFilter builds the filter and its widget, whose height a small event filter keeps fitted
 * to its layout.
 */
#include "print/printfiltercommon.h"

#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "gpu/fastviewport.h"
#include "gui/base/stylelink.h"
#include "workspace/workspace.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace Nuvra {

namespace {

// Holds the panel at its natural height, measured again whenever its layout asks for another size:
// a language, a font or a change of the interface scale. The height is measured at the running
// scale, so the interface scaling leaves the panel's own sizes alone (it would take the height of
// one scale for a design value and multiply it, or keep it at another scale).
class NaturalHeight final : public QObject
{
public:
    // The filter is a child of the panel, so it lives as long as the panel and nobody else has to
    // delete it.
    explicit NaturalHeight(QWidget* panel)
        : QObject(panel)
    {
        GUI::StyleLink::setIgnoreScaling(panel, true, false);
        panel->installEventFilter(this);
        fit(panel);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event is only observed: the base class result lets the panel handle it as usual.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            fit(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    static void fit(QWidget* panel)
    {
        const QLayout* layout = panel->layout();
        if (!layout)
            return;
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(panel->width())
                                                       : layout->totalSizeHint().height();
        // Setting the height only when it differs keeps a layout request caused by this call from
        // starting another round.
        if (panel->minimumHeight() != height || panel->maximumHeight() != height)
            panel->setFixedHeight(height);
    }
};

} // namespace

PrintFilterCommon::~PrintFilterCommon()
{
    // The core's destructor ends the job as well, but by then this class's own members are already
    // gone.
    EndJobContext();
}

void PrintFilterCommon::OnConnect(
    const DataStorage::DataPyramid& pyramid, DataView::ImageWindow* window, DataView::Navigator* nav)
{
    OnConnectWorkSpace(pyramid);
    OnConnectImageWindow(window);
    // A null window gives a null viewport, so no signals are connected for it.
    if (GPU::FastViewport* view = ImageWindowViewport()) {
        // The viewport is remembered because the window may show another one by the time of
        // OnDisconnect.
        connectedView = view;
        connect(view, &GPU::FastViewport::ImageZoomed, this, &PrintFilterCommon::OnImageZoomed_Slot);
        connect(view, &GPU::FastViewport::ViewportMoved, this, &PrintFilterCommon::OnViewportMoved_Slot);
        connect(view, &GPU::FastViewport::ViewportSized, this, &PrintFilterCommon::OnViewportSized_Slot);
    }
    OnConnectNavigator(nav);
    if (GPU::FastViewport* view = NavigatorViewport()) {
        connectedNavigator = view;
        connect(view, &GPU::FastViewport::ViewportSized, this, &PrintFilterCommon::OnNavigatorSized_Slot);
    }
}

void PrintFilterCommon::OnDisconnect()
{
    // Drops every connection from this viewport to the filter; the guarded pointer is null if the
    // viewport was destroyed meanwhile.
    if (connectedNavigator)
        disconnect(connectedNavigator, nullptr, this, nullptr);
    OnDisconnectNavigator();
    if (connectedView)
        disconnect(connectedView, nullptr, this, nullptr);
    OnDisconnectImageWindow();
    OnDisconnectWorkSpace();
}

void PrintFilterCommon::OnImageZoomed_Slot(double zoom)
{
    OnImageZoomed(zoom);
}

void PrintFilterCommon::OnViewportMoved_Slot(Detail::DPoint pivot)
{
    OnViewportMoved(pivot);
}

void PrintFilterCommon::OnViewportSized_Slot(Detail::ISize size)
{
    OnViewportSized(size);
}

void PrintFilterCommon::OnNavigatorSized_Slot(Detail::ISize size)
{
    OnNavigatorSized(size);
}

PrintFilterCommon* MakePrintFilter(QObject* mainWindow, std::shared_ptr<PrinterBackend> printers)
{
    auto* filter = new PrintFilterCommon(mainWindow, std::move(printers));
    new NaturalHeight(filter->MakePropertyUI(true, true));
    return filter;
}

bool OpenPrintPanel(PrintFilterCommon& filter, Document::WorkSpace& workspace, const DataStorage::DataPyramid* pyramid)
{
    DataView::ImageWindow* window = workspace.ImageWindow();
    const DataStorage::DataPyramid* source = pyramid ? pyramid : workspace.SG_DataPyramid(0);
    // Checked before anything is changed, so a false result leaves the window and the panel as
    // they were.
    if (!window || !source || source->levelCount() == 0)
        return false;
    if (const auto& document = workspace.Document()) {
        const Detail::DPoint dpi = document->MetaData_GetDPI();
        // An image without a positive resolution on both axes leaves the rulers as they are.
        if (dpi.x > 0 && dpi.y > 0)
            window->GetAssistantRW()->SetRulersDPI(dpi);
    }
    filter.OnConnect(*source, window, workspace.Navigator());
    filter.ParamsToUI();
    // The fit waits for the next pass of the event loop; with the window as context, the call is
    // dropped if the window is destroyed first.
    QTimer::singleShot(0, window, [window] { window->Fit2Viewport(false); });
    return true;
}

void ClosePrintPanel(PrintFilterCommon& filter)
{
    filter.OnDisconnect();
}

} // namespace Nuvra
