#pragma once

#include "datastorage/histogram/histogramdata.h"
#include "datastorage/plane/pixelplane.h"
#include "dataview/tools/eyedroppertool.h"
#include "document/adjustments/adjustmentlevels.h"
#include "document/adjustments/autolevelsparam.h"
#include "document/adjustments/levelspresets.h"
#include "document/documentdata.h"
#include "panels/adjustments/adjustmentpanel.h"
#include "panels/adjustments/dropperbuttons.h"
#include "panels/adjustments/presetslist.h"

#include <QtCore/QThread>
#include <QtGui/QImage>

#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class Ui_Adj_LevelsUIClass;

namespace Nuvra::DataView {
class AbstractTool;
}

namespace Nuvra::Document {

// Input and output levels per channel over the histogram of what lies below the layer, eye
// droppers for the black, grey and white points, the automatic correction and the user's named
// presets. The histogram and the eye droppers read the composite of the layers below the
// adjustment layer, counted once on a worker thread.
class Adj_LevelsUI : public AdjustmentPanel
{
    Q_OBJECT

public:
    using Channel = DataStorage::Channel;
    // The state of the custom-preset button.
    enum eCustomPresetMode : int {
        NothingToSave = PresetsList::NothingToSave,
        PresetSelected = PresetsList::PresetSelected, // the button deletes the selected preset
        UnsavedValues = PresetsList::UnsavedValues, // the button starts naming a new preset
        NamingPreset = PresetsList::NamingPreset, // the preset combo edits a name; the button cancels
    };
    // Handles of the input slider closer than this are pushed apart.
    static constexpr float MinHandleGap = 0.01f;

    explicit Adj_LevelsUI(const AdjustLayer* layer);
    ~Adj_LevelsUI() override;

    eCustomPresetMode CustomPresetMode() const noexcept
    {
        return m_list ? eCustomPresetMode(m_list->mode()) : NothingToSave;
    }
    Channel CurrentChannel() const noexcept { return m_current; }
    const DataStorage::LevelsParamMap& Params() const { return levels().params; }
    const std::vector<DataStorage::HistogramData::Statistic>& Statistics() const noexcept { return m_statistics; }
    // From the start of the count until its result is taken over on this thread, which comes
    // after the counting thread has finished.
    bool HistogramPending() const { return m_counting; }
    const SmartPtr<LevelsPresets>& Presets() const noexcept { return m_presets; }
    DataView::EyeDropperTool& EyeDropper() noexcept { return m_dropper; }

    enum Dropper : int { BlackPoint, GreyPoint, WhitePoint };
    // Sets the points that a colour picked with the eye dropper gives: the black or white input
    // point of the colour channels (both clamped 16/255 apart), or the gammas that map the picked
    // colour to its grey.
    static void PickPoint(Dropper dropper, const DataStorage::ColorExchange& colour,
        const DataStorage::ChannelSet& colourChannels, Channel current, DataStorage::LevelsParamMap& params);
    // Keeps the channel's records as a Levels adjustment applies them: an effective composite
    // gives every channel of the set an entry; without one only effective records stay.
    static void NormalizeLevelsParams(const DataStorage::ChannelSet& channels, DataStorage::LevelsParamMap& params);

signals:
    void HistogramReady();

public slots:
    void OnGetColor(Nuvra::DataStorage::ColorExchange colour);

private slots:
    void OnPresets_changed(QString name, int action);
    void OnCbPresets_activated(int index);
    void OnCustomEditingFinished();
    void OnParameterChanged();
    void OnChannelsChanged(int index);
    void OnSliderChanged(int index, float value);
    void OnEyeDropperBtns();
    void OnAutoBtns();
    void OnGetAutoLevelsParams();
    void OnLevelsRestoreDefaults();
    void OnHistogramCounted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // The composite of the layers below an adjustment layer at full size, for the eye droppers,
    // and its histograms (the combined one of RGB or CMYK under the composite's key 0).
    struct Counted
    {
        DataStorage::PixelPlane plane;
        std::vector<DataStorage::HistogramData::Statistic> statistics;
    };
    static Counted Count(const shared_ptr<DocumentData>& below);

private:
    void SetupUI(bool withGroup) override;
    void ParamsToUI() override;
    void retranslateForm() override;
    void CopyParams(const Adjustment& from, Adjustment& to) const override;
    void StartExtra() override;

    void RefreshSpinboxes();
    void UpdateHistogram();
    void SetCustomPreset(eCustomPresetMode mode, bool selectCustom)
    {
        m_list->SetMode(PresetsList::Mode(mode), selectCustom);
    }
    void SelectFirstEffectiveChannel();
    DataStorage::ChannelSet ColorChannels() const;
    DataStorage::LevelsParam CurrentRecord() const;
    void MoveGreyHandle(float gamma);

    Adjustment_Levels& levels() { return static_cast<Adjustment_Levels&>(local()); }
    const Adjustment_Levels& levels() const { return static_cast<const Adjustment_Levels&>(local()); }
    DataStorage::LevelsParamMap& params() { return levels().params; }

    Ui_Adj_LevelsUIClass* m_ui;
    Channel m_current = 25;
    PresetsList* m_list = nullptr;
    SmartPtr<LevelsPresets> m_presets;
    AutoLevelsParam m_auto;
    DropperButtons m_droppers;
    DataView::EyeDropperTool m_dropper;
    std::vector<DataStorage::HistogramData::Statistic> m_statistics;
    std::map<Channel, QImage> m_images;
    DataStorage::PixelPlane m_source;
    std::unique_ptr<QThread> m_counter;
    bool m_counting = false;
    Counted m_counted;
    bool m_setUp = false;
};

} // namespace Nuvra::Document
