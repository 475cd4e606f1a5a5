/*
 * Shows the background settings of one artistic layer and writes edits straight into it while a
 * workspace transaction is open. The constructor copies the layer's values into members, which
 * serve as the baseline for accept. start opens the transaction and fetches the writable data
 * holder, parameterChanged copies the controls into that holder and redraws, and accept commits or
 * rolls back. Without a successful start the controls still move, but parameterChanged ignores
 * them.
 */
#include "panels/layers/artisticlayerui.h"

#include "ui_artisticlayerui.h"

#include "gui/base/stylelink.h"
#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>

namespace Nuvra::Document {

namespace {

const QString ArtisticTransactionName = QStringLiteral("Artistic Layer Property");
constexpr int ArtisticTransactionBusyMode = 18;

// A null layer and a layer of another type both fail the cast and give no panel.
QWidget* makeArtisticPanel(const Layer* layer)
{
    const auto* artistic = dynamic_cast<const ArtisticLayer*>(layer);
    return artistic ? new ArtisticLayerUI(artistic) : nullptr;
}

// The comma expression registers the factory while statics are initialised and then yields true;
// the variable exists just to run it.
[[maybe_unused]] const bool artisticPanelInstalled = (ArtisticLayer::SetPropertyUIFactory(&makeArtisticPanel), true);

} // namespace

ArtisticLayerUI::ArtisticLayerUI(const ArtisticLayer* layer, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_ArtisticLayerUIClass)
{
    // qFatal ends the program, so the code below reads the layer's data without further checks.
    if (!layer || !layer->DataHolder())
        qFatal("ArtisticLayerUI: a panel needs an artistic layer with data\n");
    ui->setupUi(this);
    ui->colorOpacity->setRange(1, 100, 0.01, 1.0);
    ui->colorTrans->setRange(0, 100, -1.0, 1.0);
    Retranslate();

    // The id is kept, not the layer: start looks the writable layer up by it.
    layerId = layer->Id();
    const ArtisticLayer::sDataHolder& data = *layer->DataHolder();
    backType = data.backType;
    textureScale = data.textureScale;
    textureRough = data.textureRough;
    colorOpacity = data.colorOpacity;
    backColor1 = data.backColor1;
    backColor2 = data.backColor2;
    colorTrans = data.colorTrans;

    // The controls are filled before they are connected, so showing the layer's values is not
    // taken for an edit.
    ui->grpBackground->setChecked((backType & ArtisticLayerData::BackColor) != 0);
    ui->colorOpacity->setDoubleValue(double(colorOpacity));
    ui->btnColor1->SetButtonColor(backColor1.GetQColor(nullptr));
    ui->btnColor2->SetButtonColor(backColor2.GetQColor(nullptr));
    ui->colorTrans->setDoubleValue(double(colorTrans));

    connect(ui->grpBackground, &QGroupBox::toggled, this, &ArtisticLayerUI::parameterChanged);
    connect(ui->colorOpacity, qOverload<int>(&NuvraParam::valueChanged), this, &ArtisticLayerUI::parameterChanged);
    connect(ui->btnColor1, &colorButton::valueChanged, this, &ArtisticLayerUI::parameterChanged);
    connect(ui->btnColor2, &colorButton::valueChanged, this, &ArtisticLayerUI::parameterChanged);
    connect(ui->colorTrans, qOverload<int>(&NuvraParam::valueChanged), this, &ArtisticLayerUI::parameterChanged);
    // SLOT names the method as text, resolved at run time: renaming Retranslate would still
    // compile but lose the language updates.
    GUI::StyleLink::connectLanguageChanged(this, SLOT(Retranslate()));
}

// A panel abandoned while editing would leave the workspace inside its transaction for good.
ArtisticLayerUI::~ArtisticLayerUI()
{
    if (IsEditing())
        workSpace->Rollback();
}

void ArtisticLayerUI::Retranslate()
{
    ui->retranslateUi(this);
    ui->colorOpacity->setText(QCoreApplication::translate("ArtisticLayerUIClass", "Opacity"));
    ui->colorTrans->setText(QCoreApplication::translate("ArtisticLayerUIClass", "Transition"));
}

bool ArtisticLayerUI::IsEditing() const
{
    return transactionOpen && workSpace && workSpace->IsTransactionOpen();
}

void ArtisticLayerUI::start(WorkSpace* ws)
{
    // A second start would lose track of the transaction already open.
    if (IsEditing() || !ws)
        return;
    workSpace = ws;
    transactionOpen = ws->BeginTransaction(ArtisticTransactionName, QString(), ArtisticTransactionBusyMode);
    if (!transactionOpen)
        return;
    holder = ws->rwArtisticLayerDataHolder(layerId, 0);
    if (!holder)
        qCritical("ArtisticLayerUI: layer %u is not an artistic layer of the current document\n", layerId);
}

void ArtisticLayerUI::parameterChanged()
{
    // One slot serves the five controls and rewrites all five values, whichever of them sent the
    // signal.
    auto* from = qobject_cast<QWidget*>(sender());
    if (!from
        || (from != ui->grpBackground && from != ui->colorOpacity && from != ui->btnColor1 && from != ui->btnColor2
            && from != ui->colorTrans))
        return;
    if (!IsEditing() || !holder)
        return;
    // One bit changes here; the other bits of backType stay as the layer had them.
    if (ui->grpBackground->isChecked())
        holder->backType |= ArtisticLayerData::BackColor;
    else
        holder->backType &= ~int(ArtisticLayerData::BackColor);
    holder->colorOpacity = float(ui->colorOpacity->doubleValue());
    holder->colorTrans = float(ui->colorTrans->doubleValue());
    holder->backColor1 = DataStorage::ColorExchange(ui->btnColor1->GetButtonColor());
    holder->backColor2 = DataStorage::ColorExchange(ui->btnColor2->GetButtonColor());
    changed = true;
    const SizeT<int> size = holder->raster.size();
    holder->UpdateRasterPlane(RectT<int>(0, 0, size.width, size.height), buffers);
    workSpace->InvalidateLayer(layerId, true);
}

void ArtisticLayerUI::accept(bool apply)
{
    if (!IsEditing())
        return;
    // An edit taken back is no change: opacity moved from 0.5 to 0.75 and back to 0.5 equals the
    // baseline again and, if the other values match too, the transaction is rolled back and leaves
    // no undo step.
    if (changed && holder) {
        // A NaN never equals anything, so it always counts as a change.
        changed = holder->backType != backType || holder->textureScale != textureScale
            || holder->textureRough != textureRough || holder->colorOpacity != colorOpacity
            || !holder->backColor1.IsEqual(backColor1, true) || !holder->backColor2.IsEqual(backColor2, true)
            || holder->colorTrans != colorTrans;
    }
    // Cleared before the transaction closes, so a signal raised by Commit or Rollback finds no
    // edit under way.
    transactionOpen = false;
    holder = nullptr;
    if (changed && apply)
        workSpace->Commit();
    else
        workSpace->Rollback();
}

} // namespace Nuvra::Document
