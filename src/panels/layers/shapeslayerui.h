#pragma once

#include "datastorage/color/colorexchange.h"
#include "document/layers/layerbuffers.h"
#include "document/layers/shapeslayer.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <memory>

class QAbstractButton;
class QToolButton;
class Ui_ShapesLayerUIClass;

namespace Nuvra::GUI {
class RecentColors;
}

namespace Nuvra::Document {

class ShapesRenderJob;
class WorkSpace;

// The property panel of a shapes layer: the fill (none, a colour or a gradient with its type,
// geometry, opacity and smoothness) and the pen (on or off, colour, width, style, cap and join).
// The controls change the panel's own copy of the parameters; every change that really differs
// is written into the layer and re-rendered at once, inside the transaction that start opens.
// accept(true) keeps the edits as one undo step when they changed the layer, anything else rolls
// them back, and so does a panel destroyed while still editing. The raster is rendered on a worker
// thread and shown when it is done, so that a large layer never holds up the event loop; accept(true)
// waits for the render under way, which it must keep. GUI thread only.
class ShapesLayerUI : public QWidget
{
    Q_OBJECT

public:
    // Keeps a reference to the layer: the version before the edits, read only.
    explicit ShapesLayerUI(const ShapesLayer* layer, QWidget* parent = nullptr);
    ~ShapesLayerUI() override;

    // The panel's copy of the parameters.
    const ShapesLayer::sDataHolder::sParamsFill& Params() const noexcept { return params; }
    // A render has been asked for and is not shown yet.
    bool IsRendering() const;

public slots:
    void start(Nuvra::Document::WorkSpace* workspace);
    void accept(bool ok);

signals:
    void DefferedUpdate();

private slots:
    void OnLayerInvalidate();
    void OnRenderReport(int code, const void* data);
    void OnTabChanged(int index);
    void OnFillModeClicked();
    void OnSCColorSelected(Nuvra::DataStorage::ColorExchange colour);
    void OnSCColorFinished(Nuvra::DataStorage::ColorExchange colour);
    void OnRColorFinished(Nuvra::DataStorage::ColorExchange colour);
    void OnGrEditChanged();
    void OnGrTypeChanged();
    void OnGrReverseChanged(bool on);
    void OnBgrDitherChanged(bool on);
    void OnBgrLayerAlignChanged(bool on);
    void OnBgrGradientScale(int value);
    void OnBgrGradientRotate(double value);
    void OnGrSmoothChanged(int value);
    void OnBgrDefaults();
    void OnOpacityChanged(int value);
    void OnPenStyle();
    void OnPenCapStyle();
    void OnPenJoinStyle();
    void OnPenWidthChanged(int value);
    void OnPenDefaults();
    void Retranslate();

private:
    void SetupUI();
    void ParamsToUI() const;
    void EnabledByFillMode() const;
    bool IsEditing() const;
    // A popup of icon entries for the button; each entry's click goes to the slot.
    void MakePopup(
        QToolButton* button, const char* const* icons, int count, bool square, void (ShapesLayerUI::*slot)());
    GUI::RecentColors* TabRecentColors(int tab) const;
    // Stores the value and asks for a re-render unless it equals the copy's.
    template <class T> void Edit(T& field, const T& value);
    template <size_t N>
    void PickFromTable(int& field, QAbstractButton* button, const char* const (&icons)[N], const int (&values)[N]);

    Ui_ShapesLayerUIClass* form = nullptr;
    QPointer<WorkSpace> workspace;
    shared_ptr<Layer> layer;
    ShapesLayer::sDataHolder* holder = nullptr;
    ShapesLayer* editedLayer = nullptr;
    ShapesLayer::sDataHolder::sParamsFill params;
    LayerBufferMgr buffers; // the GUI thread's
    std::unique_ptr<ShapesRenderJob> renderJob;
    ShapesLayer::sDataHolder::sParamsFill requested; // of the last render asked for
    RectT<int> shownArea; // the shown raster's opacity bounds in the document
    bool recentColorsUsed = false;
    bool transactionOpen = false;
    bool built = false;
    int currentTab = 0;
};

} // namespace Nuvra::Document
