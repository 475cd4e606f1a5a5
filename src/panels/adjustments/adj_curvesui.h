#pragma once

#include "datastorage/histogram/histogramdata.h"
#include "datastorage/plane/pixelplane.h"
#include "dataview/tools/eyedroppertool.h"
#include "document/adjustments/adjustmentcurves.h"
#include "document/adjustments/autolevelsparam.h"
#include "document/adjustments/curvespresets.h"
#include "panels/adjustments/adj_levelsui.h"
#include "panels/adjustments/adjustmentpanel.h"
#include "panels/adjustments/dropperbuttons.h"
#include "panels/adjustments/presetslist.h"

#include <QtCore/QThread>
#include <QtGui/QImage>

#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class Ui_Adj_CurvesUIClass;

namespace Nuvra::DataView {
class AbstractTool;
}

namespace Nuvra::Document {

// One tone curve per channel (and the composite of RGB and CMYK) in the curve editor, by control
// points or drawn, over the histogram of what lies below the layer; eye droppers for the black,
// grey and white points and for a point of the current curve, the automatic correction, and the
// user's named presets. The histogram and the eye droppers read the composite of the layers below
// the adjustment layer, counted once on a worker thread.
class Adj_CurvesUI : public AdjustmentPanel
{
    Q_OBJECT

public:
    using Channel = DataStorage::Channel;
    using CurvesParamMap = DataStorage::CurvesParamMap;
    enum eCustomPresetMode : int { CPM_NONE = 0, CPM_DELETE = 1, CPM_SAVE = 2, CPM_EDIT = 3 };
    enum Dropper : int { BlackPoint, GreyPoint, WhitePoint };
    static constexpr Channel NoChannel = 25;

    explicit Adj_CurvesUI(const AdjustLayer* layer);
    ~Adj_CurvesUI() override;

    eCustomPresetMode CustomPresetMode() const noexcept
    {
        return m_list ? eCustomPresetMode(m_list->mode()) : CPM_NONE;
    }
    Channel CurrentChannel() const noexcept { return m_channel; }
    const CurvesParamMap& Params() const { return curves().params; }
    // The editor's curve of a channel (0 the composite), -1 for one the editor does not hold.
    int CurveIndexOf(Channel c) const;
    const std::vector<DataStorage::HistogramData::Statistic>& Statistics() const noexcept { return m_statistics; }
    // From the start of the count until its result is taken over on this thread, which comes
    // after the counting thread has finished.
    bool HistogramPending() const { return m_counting; }
    const SmartPtr<CurvesPresets>& Presets() const noexcept { return m_presets; }
    DataView::EyeDropperTool& EyeDropper() noexcept { return m_dropper; }

    // The key of the first curve that is not identity; the first key when all are; NoChannel for
    // an empty map.
    static Channel FirstEditedChannel(const CurvesParamMap& curves);
    static QColor ChannelCurveColor(Channel c, float alpha);
    // Keeps the curves as the adjustment applies them: an effective composite gives every channel
    // of the set an entry; without one only effective curves stay.
    static void NormalizeCurveMap(const DataStorage::ChannelSet& channels, CurvesParamMap& curves);
    // Sets the curves that a colour picked with the black, grey or white point dropper gives.
    static void PickPoint(Dropper dropper, const DataStorage::ColorExchange& colour,
        const DataStorage::ChannelSet& colourChannels, Channel current, CurvesParamMap& curves);

signals:
    void DefferedUpdateIfClipped();
    void ParamsToUICalled();
    void HistogramReady();

private slots:
    void OnPresets_changed(QString name, int action);
    void OnCbPresets_activated(int index);
    void OnCustomEditingFinished();
    void OnChannelsChanged(int index);
    void OnCurvesBoxMode();
    void OnCurveBoxChanged(int index);
    void OnCurveBoxUpdateBackground();
    void OnCurvesSliderChanged(int handle, float x);
    void OnEyeDropperBtns();
    void OnClickColor(Nuvra::DataStorage::ColorExchange colour, Nuvra::Detail::IPoint point);
    void OnSelectColor(Nuvra::DataStorage::ColorExchange colour, Nuvra::Detail::IPoint point);
    void OnReleaseColor();
    void OnAutoBtns();
    void OnGetAutoLevelsParams();
    void OnCurvesRestoreDefaults();
    void OnHistogramCounted();

private:
    void SetupUI(bool withGroup) override;
    void ParamsToUI() override;
    void retranslateForm() override;
    void CopyParams(const Adjustment& from, Adjustment& to) const override;
    void StartExtra() override;

    void ParamsToUI_ByMode();
    void UpdateHistogram();
    void SetCustomPreset(eCustomPresetMode mode, bool selectCustom)
    {
        m_list->SetMode(PresetsList::Mode(mode), selectCustom);
    }
    void EndDropper();
    void SyncSlider(const DataStorage::CurvesParam& p);
    DataStorage::ChannelSet ColorChannels() const;
    bool HasComposite() const;

    Adjustment_Curves& curves() { return static_cast<Adjustment_Curves&>(local()); }
    const Adjustment_Curves& curves() const { return static_cast<const Adjustment_Curves&>(local()); }
    CurvesParamMap& params() { return curves().params; }

    Ui_Adj_CurvesUIClass* m_ui;
    Channel m_channel = NoChannel;
    PresetsList* m_list = nullptr;
    SmartPtr<CurvesPresets> m_presets;
    AutoLevelsParam m_auto;
    DropperButtons m_droppers;
    DataView::EyeDropperTool m_dropper;
    int m_dragStartY = 0;
    float m_dragPointX = 0, m_dragPointY = 0;
    std::vector<DataStorage::HistogramData::Statistic> m_statistics;
    std::map<Channel, QImage> m_images;
    std::map<Channel, int> m_curveIndex;
    DataStorage::PixelPlane m_source;
    std::unique_ptr<QThread> m_counter;
    bool m_counting = false;
    Adj_LevelsUI::Counted m_counted;
    bool m_setUp = false;
};

} // namespace Nuvra::Document
