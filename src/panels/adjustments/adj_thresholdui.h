#pragma once

#include "datastorage/histogram/histogramdata.h"
#include "document/adjustments/adjustmentthreshold.h"
#include "document/documentdata.h"
#include "panels/adjustments/adjustmentpanel.h"

#include <QtCore/QThread>
#include <QtGui/QImage>

#include <memory>
#include <vector>

class Ui_Adj_ThresholdUIClass;

namespace Nuvra::Document {

// The threshold over a histogram of what lies below the layer. The histogram is counted on a
// worker thread from the composite of the layers below the adjustment layer in stacking order
// (ids say nothing about the order) and shown when ready; it is not counted again while the
// panel is open.
class Adj_ThresholdUI : public AdjustmentPanel
{
    Q_OBJECT

public:
    explicit Adj_ThresholdUI(const AdjustLayer* layer);
    ~Adj_ThresholdUI() override;

    // The statistics counted for the picture; empty until the count has finished.
    const std::vector<DataStorage::HistogramData::Statistic>& Statistics() const noexcept { return m_statistics; }
    // Whether the count is still running.
    // From the start of the count until its result is taken over on this thread, which comes
    // after the counting thread has finished.
    bool HistogramPending() const { return m_counting; }

    // The document without the adjustment layer and everything above it in stacking order.
    static shared_ptr<DocumentData> DocumentBelow(const shared_ptr<DocumentData>& document, unsigned id);

signals:
    void HistogramReady();

private slots:
    void OnThresholdChanged(int value);
    void OnHistogramCounted();

private:
    struct Counted
    {
        std::vector<DataStorage::HistogramData::Statistic> statistics;
        QImage picture;
    };
    static Counted Count(const shared_ptr<DocumentData>& below);

    void SetupUI(bool withGroup) override;
    void ParamsToUI() override;
    void retranslateForm() override;
    void CopyParams(const Adjustment& from, Adjustment& to) const override;
    void StartExtra() override;
    Adjustment_Threshold& params() { return static_cast<Adjustment_Threshold&>(local()); }

    Ui_Adj_ThresholdUIClass* m_ui;
    std::vector<DataStorage::HistogramData::Statistic> m_statistics;
    std::unique_ptr<QThread> m_counter;
    bool m_counting = false;
    Counted m_counted;
};

} // namespace Nuvra::Document
