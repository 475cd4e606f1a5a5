#pragma once

// The print panel as the main window keeps it: the panel's logic that also follows the image
// window's zoom, scrolling and size and the navigator's size while it is connected, and the
// steps with which the main window opens and closes it on a workspace. GUI thread only.

#include "print/printfiltercore.h"

namespace Nuvra::Document {
class WorkSpace;
}

namespace Nuvra {

class PrintFilterCommon : public PrintFilterCore
{
    Q_OBJECT

public:
    using PrintFilterCore::PrintFilterCore;
    // Ends a running job first: it must not run on while this part is destroyed.
    ~PrintFilterCommon() override;

    // Shows the print preview of `pyramid` in the window and the navigator (either may be null).
    void OnConnect(
        const DataStorage::DataPyramid& pyramid, DataView::ImageWindow* window, DataView::Navigator* navigator);
    // Gives the window back its tool, guides, rulers' resolution, pivot and zoom.
    void OnDisconnect();

public Q_SLOTS:
    void OnImageZoomed_Slot(double zoom);
    void OnViewportMoved_Slot(Nuvra::Detail::DPoint pivot);
    void OnViewportSized_Slot(Nuvra::Detail::ISize size);
    void OnNavigatorSized_Slot(Nuvra::Detail::ISize size);

private:
    QPointer<GPU::FastViewport> connectedView;
    QPointer<GPU::FastViewport> connectedNavigator;
};

// The print panel of a main window, made on the first print command and kept: its panel widget
// is built with a cancel button and a header and fixed to its natural height.
PrintFilterCommon* MakePrintFilter(QObject* mainWindow, std::shared_ptr<PrinterBackend> printers = nullptr);

// Opening on the workspace's document: the rulers take the image's resolution, the preview shows
// `pyramid` (the workspace's composite when null) and the panel shows the defaults. False when the
// workspace has no image window or nothing to print.
bool OpenPrintPanel(
    PrintFilterCommon& filter, Document::WorkSpace& workspace, const DataStorage::DataPyramid* pyramid = nullptr);
void ClosePrintPanel(PrintFilterCommon& filter);

} // namespace Nuvra
