#pragma once

#include "datastorage/pyramid/datapyramid.h"
#include "document/adjustments/adjustment.h"
#include "document/layers/adjustlayer.h"
#include "workspace/workspace.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

namespace Nuvra::Document {

class WorkSpace;

// The frame every adjustment property panel shares. start() opens the transaction "Adjustment
// Property" and builds the controls; every effective change is written at once into a private copy
// of the layer's adjustment in the edited version and the layer is rendered again. accept(true)
// commits only when the values differ from the unedited adjustment; anything else rolls back,
// also a panel destroyed with its transaction open. GUI thread only.
//
// The local record is an adjustment object of the panel's kind holding the values being edited.
class AdjustmentPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TransactionBusyMode = 18;

    // The layer must outlive the panel (the document version it belongs to is kept alive by the
    // workspace's history while the panel is open).
    AdjustmentPanel(const AdjustLayer* layer, std::unique_ptr<Adjustment> defaults);
    ~AdjustmentPanel() override;

public slots:
    void retranslate();
    void start(Nuvra::Document::WorkSpace* workspace);
    void accept(bool ok);

signals:
    void DefferedUpdate();

protected slots:
    void OnLayerInvalidate();
    void OnRestoreDefaults();

protected:
    // Sets up the kind's form; with the group the form is framed by WrapWithGroup.
    virtual void SetupUI(bool withGroup) = 0;
    // Frames the panel's layout in a group box titled with the kind's name, with a "Defaults"
    // button wired to restoreSlot when one is given; returns the panel.
    static QWidget* WrapWithGroup(QWidget* panel, eLayerAdjustmentType type, const char* restoreSlot);
    // Writes the local record into the controls without their change signals.
    virtual void ParamsToUI() = 0;
    virtual void retranslateForm() = 0;
    // Copies the kind's parameters from one adjustment into another of the same kind.
    virtual void CopyParams(const Adjustment& from, Adjustment& to) const = 0;
    // The kind's own preparation after the controls show the values.
    virtual void StartExtra() { }
    // For the kinds' destructors: a control that loses its focus while the panel goes would
    // otherwise report a last value into the half-destroyed panel.
    void DisconnectControls();

    // The pyramid level that the histograms are counted on: the coarsest whose larger side is at
    // least HistogramSize, enough for the picture and the automatic points.
    static constexpr int HistogramSize = 2048;
    static DataStorage::PixelPlane HistogramPlane(const DataStorage::DataPyramid& composite);

    Adjustment& local() noexcept { return *m_local; }
    const Adjustment& local() const noexcept { return *m_local; }
    const AdjustLayer* layer() const noexcept { return m_layer; }
    WorkSpace* workspace() const noexcept { return m_workspace; }

private:
    bool IsEditing() const;

    QPointer<WorkSpace> m_workspace;
    std::unique_ptr<Adjustment> m_local;
    std::unique_ptr<Adjustment> m_defaults;
    const AdjustLayer* m_layer;
    Adjustment* m_writable = nullptr;
    bool m_transactionOpen = false;
};

} // namespace Nuvra::Document
