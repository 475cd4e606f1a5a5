#pragma once

#include "document/layercombiner.h"
#include "document/layercombinerfilter.h"
#include "document/layers/layer.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLabel;
class Ui_CombinerUIClass;

namespace Nuvra::Document {

class WorkSpace;

// The property panel of a layer's blending: mode, opacity, blend channels and the two "Blend If"
// ranges. Every edit goes into the layer at once, inside the transaction that start opens, so the
// composite follows the panel; accept(true) keeps the edits as one undo step when they changed
// something, anything else rolls them back. A panel destroyed while its transaction is still open
// rolls it back too, so an abandoned panel never leaves a transaction behind.
//
// The first edit of each kind makes the layer, its combiner and its condition exclusive copies in
// the transaction's version; later edits change those copies. GUI thread only.
class CombinerUI : public QWidget
{
    Q_OBJECT

public:
    // Shows the layer's values; the layer must outlive the panel's transaction (the panel keeps a
    // reference to it).
    CombinerUI(const Layer* layer, QWidget* parent = nullptr);
    ~CombinerUI() override;

    // The check-box text of a channel code; "?" for a code that has none.
    static QString ChannelText(int channel);

public slots:
    void start(Nuvra::Document::WorkSpace* workspace);
    void accept(bool ok);

protected slots:
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnChannelsChanged();
    void OnCombinerFilterChanged();

protected:
    // False, with a critical message, when the layer is not in the current document any more.
    bool AllocCombinerRW();
    bool AllocCombinerFilterRW();
    static void OutputCombinerFilterValues(
        QLabel* minLabel, QLabel* maxLabel, const LayerCombinerFilter::sParam& range);

private:
    // The transaction this panel opened is still open.
    bool IsEditing() const;
    // The mode in force without a combiner.
    LayerCombiner::eMode DefaultMode() const;

    Ui_CombinerUIClass* m_ui = nullptr;
    QPointer<WorkSpace> m_workspace;
    shared_ptr<Layer> m_layer;
    const Layer* m_currentLayer = nullptr;
    Layer* m_rwLayer = nullptr;
    const LayerCombiner* m_currentCombiner = nullptr;
    LayerCombiner* m_rwCombiner = nullptr;
    const LayerCombinerFilter* m_currentFilter = nullptr;
    LayerCombinerFilter* m_rwFilter = nullptr;
    bool m_transactionOpen = false;
};

} // namespace Nuvra::Document
