/*
 * Runs the life of an adjustment panel as one workspace transaction. start() opens it, builds the
 * controls and loads the layer's parameters into m_local; each DefferedUpdate then lets
 * OnLayerInvalidate copy m_local into a writable adjustment in the document. accept() commits or
 * rolls back, and destroying a panel that is still editing rolls back too. Derived panels supply
 * the controls and the copying of their own parameters.
 */
#include "panels/adjustments/adjustmentpanel.h"

#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Nuvra::Document {

QWidget* AdjustmentPanel::WrapWithGroup(QWidget* panel, eLayerAdjustmentType type, const char* restoreSlot)
{
    auto* group = new QGroupBox;
    group->setTitle(QCoreApplication::translate("Adjustments", Adjustment::KindName(type)));
    QLayout* layout = panel->layout();
    if (layout) {
        // A layout moves to another widget only through a parentless holder.
        QWidget holder;
        holder.setLayout(layout);
        group->setLayout(layout);
    }
    if (restoreSlot && layout) {
        auto* button = new QPushButton;
        button->setText(QCoreApplication::translate("Brushes", "Defaults"));
        layout->setSpacing(4);
        layout->addWidget(button);
        layout->setAlignment(button, Qt::AlignRight);
        // The slot is given as text with the prefix the SLOT macro adds, so a wrong name shows up
        // only at run time, as a false result.
        if (!QObject::connect(button, SIGNAL(clicked(bool)), panel, restoreSlot))
            qCritical("QObject::connect: the Defaults button of the adjustment panel is not connected");
    }
    // The panel has no layout at this point, as its own has moved into the group, so it can take
    // this one.
    auto* outer = new QVBoxLayout(panel);
    outer->addWidget(group);
    outer->setContentsMargins(4, 4, 4, 4);
    return panel;
}

AdjustmentPanel::AdjustmentPanel(const AdjustLayer* layer, std::unique_ptr<Adjustment> defaults)
    : m_local(static_cast<Adjustment*>(defaults->Clone()))
    , m_defaults(std::move(defaults))
    , m_layer(layer)
{
}

AdjustmentPanel::~AdjustmentPanel()
{
    if (IsEditing())
        m_workspace->Rollback();
}

// Derived destructors call this first: the child controls outlive the derived part and could
// otherwise still signal into its slots.
void AdjustmentPanel::DisconnectControls()
{
    for (QObject* control : findChildren<QObject*>())
        control->disconnect(this);
}

bool AdjustmentPanel::IsEditing() const
{
    return m_transactionOpen && m_workspace;
}

void AdjustmentPanel::retranslate()
{
    retranslateForm();
}

void AdjustmentPanel::start(WorkSpace* workspace)
{
    if (IsEditing() || !workspace)
        return;
    m_workspace = workspace;
    m_transactionOpen
        = workspace->BeginTransaction(QStringLiteral("Adjustment Property"), QString(), TransactionBusyMode);
    if (!m_transactionOpen) {
        qCritical("The adjustment panel cannot open its edit: another one is open");
        return;
    }
    // The controls must exist before ParamsToUI fills them, and m_local must hold the layer's
    // values by then; without an adjustment on the layer it keeps the defaults.
    SetupUI(true);
    if (m_layer && m_layer->GetAdjustment())
        CopyParams(*m_layer->GetAdjustment(), *m_local);
    connect(this, &AdjustmentPanel::DefferedUpdate, this, &AdjustmentPanel::OnLayerInvalidate, Qt::AutoConnection);
    ParamsToUI();
    StartExtra();
}

void AdjustmentPanel::OnLayerInvalidate()
{
    if (!IsEditing() || !m_layer)
        return;
    if (m_writable) {
        // After the first write the comparison is with the writable copy, not the unedited layer.
        // Going from 50 to 60 and back to 50 therefore writes 50 again instead of leaving 60 in
        // the document.
        if (m_writable->IsEqualParameters(m_local.get()))
            return;
    } else {
        const Adjustment* shown = m_layer->GetAdjustment().get();
        if (!shown || shown->IsEqualParameters(m_local.get()))
            return;
        AdjustLayer* rwLayer = m_workspace->rwGet<AdjustLayer>(m_workspace->rwDocument(), m_layer->Id(), 0);
        if (!rwLayer || !rwLayer->GetAdjustment()) {
            qCritical("The adjusted layer is not in the document any more");
            return;
        }
        // The layer's holder is shared with the unedited version, so this gives a private copy.
        shared_ptr<Adjustment> holder = rwLayer->GetAdjustment();
        m_writable = holder.ExclusiveData();
        rwLayer->SetAdjustment(holder);
    }
    CopyParams(*m_local, *m_writable);
    const DataStorage::ChannelSet& channels
        = m_workspace->Document() ? m_workspace->Document()->GetChannelSet() : m_workspace->WorkingChannels();
    m_workspace->InvalidateLayer(m_layer->Id(), channels.filter(DataStorage::FilterColor), true);
}

void AdjustmentPanel::accept(bool ok)
{
    if (!IsEditing())
        return;
    const Adjustment* unedited = m_layer ? m_layer->GetAdjustment().get() : nullptr;
    // Cleared before the transaction ends, so IsEditing() is already false for calls arriving
    // during Commit or Rollback, and the destructor does not roll back again.
    m_transactionOpen = false;
    // An edit that ends on its starting values is rolled back even when accepted, so it leaves no
    // change behind.
    if (ok && m_writable && unedited && !unedited->IsEqualParameters(m_writable))
        m_workspace->Commit();
    else
        m_workspace->Rollback();
    m_writable = nullptr;
}

DataStorage::PixelPlane AdjustmentPanel::HistogramPlane(const DataStorage::DataPyramid& composite)
{
    // Never finer than the base level: base level 1 with a fitting level of 0 gives level 1. Index
    // 0 or one past the last level uses the composite itself.
    const int index = std::max(composite.baseLevel(), composite.GetLevelForSize(HistogramSize));
    return index > 0 && index < composite.levelCount() ? DataStorage::PixelPlane(composite.level(index))
                                                       : DataStorage::PixelPlane(composite);
}

void AdjustmentPanel::OnRestoreDefaults()
{
    if (m_local->IsEqualParameters(m_defaults.get()))
        return;
    // m_local changes first because ParamsToUI reads it; the update is emitted explicitly, since a
    // panel may fill its controls with their signals blocked.
    CopyParams(*m_defaults, *m_local);
    ParamsToUI();
    emit DefferedUpdate();
}

} // namespace Nuvra::Document
