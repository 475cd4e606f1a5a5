#pragma once

// The "Lens Blur" effect: the active layer blurred as by a lens out of focus, each point of light
// spreading into a bokeh shape. Owns the lens parameters twice: the panel's copy, changed only on
// the GUI thread, and the job's copy, which ParamsToMT fills under the job lock and Evaluate reads
// on the worker. Keeps them in the settings and in the document's metadata; every value read from
// there is limited to its range before the core sees it.
//
// A computation that the core cannot complete is reported to the user and nothing is kept: a
// partly blurred layer is never committed as the effect's result.
//
// The Iris Blur and Tilt Shift modes derive from it and supply a weight map per run.

#include "document/variantdataholder.h"
#include "filtercores/lensblur/lensparams.h"
#include "filtercores/lensblur/lenspresets.h"
#include "filtercores/lensblur/markupvalhelper.h"
#include "filtercores/presets/basepreset.h"
#include "filters/framework/simplefilter.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <vector>

class KernelPreview;
namespace Ui {
class LensBlur;
}

namespace Nuvra::Document::Filters {

class LensBlur : public SimpleFilter
{
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Lens Blur")
    Q_CLASSINFO("FilterIcon", "filters/blur")
    Q_CLASSINFO("FilterDescription", "HINT_BlurLens")

public:
    using sParams = LensBlurParams;

    // The document-metadata form of the lens parameters.
    class ParamsDataHolder : public VariantDataHolder
    {
    public:
        sParams params;
        ParamsDataHolder* Clone() const override { return new ParamsDataHolder(*this); }
    };

    // Where the blur modes keep their parameters in a document.
    static constexpr const char* MetaSection = "/TMP/FILTER_Blur";
    static constexpr const char* MetaValueName = "Lens";
    // The preset options, four-character codes.
    static constexpr unsigned long PresetRadius = LensPresetKey::Radius;
    static constexpr unsigned long PresetFlags = LensPresetKey::Flags;
    static constexpr unsigned long PresetCreamy = LensPresetKey::Creamy;
    static constexpr unsigned long PresetVertices = LensPresetKey::Vertices;
    static constexpr unsigned long PresetCurvature = LensPresetKey::Curvature;
    static constexpr unsigned long PresetAngle = LensPresetKey::Angle;
    // One built-in preset: its name and the six options.
    struct PresetValues
    {
        const char* name;
        int radius, flags, creamy, vertices, curvature, angle;
    };
    // Stored user presets read at most: the count comes from the settings.
    static constexpr int MaxUserPresets = 10000;

    // Ids of the panel's preview buttons.
    static constexpr int FullSizePreviewId = 0;
    static constexpr int FastPreviewId = 1;

    LensBlur(bool dialogButtons, bool needSplit);
    ~LensBlur() override;

    void SaveParameters(ISettings& settings, bool keepPresets) const override;
    void RestoreParameters(ISettings& settings, bool keepPresets) override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    bool IsNeedSplit() const override { return m_needSplit; }
    // The panel, built once (Designer form "LensBlur").
    QWidget* MakePropertyUI() const override;
    Ui::LensBlur* Form() const noexcept { return m_ui.get(); }
    // The kernel picker's previews, of the newest picker.
    const std::vector<KernelPreview*>& PickerPreviews() const noexcept { return m_previews; }
    QWidget* Picker() const noexcept { return m_picker; }

    const sParams& UiParams() const noexcept { return m_uiParams; }

    // The combo box follows the preset list one to one (the separator is a combo separator).
    void makeComboPresets() const;
    void comboPresetsChanged(int index);
    // After a parameter change: the preset controls go to their edited state.
    void my_optionValueChanged();
    // The shape button's picture from the panel's parameters.
    void KernelPreviewReset() const;

    // The six preset options into `params` (missing ones take the record's defaults; ToolMode
    // stays), limited to their ranges; and the other way.
    static void fromPresetToParams(const BasePreset& preset, sParams& params);
    static void toPresetFromParams(BasePreset& preset, const sParams& params);
    static BasePreset makePreset(const PresetValues& values);

    // Built-in presets, an empty-named separator, then the user's presets.
    const QList<BasePreset>& Presets() const noexcept { return m_presets; }
    QList<BasePreset>& rwPresets() noexcept { return m_presets; }
    int BuiltInPresetCount() const noexcept { return m_builtInCount; }
    int CurrentPresetIndex() const noexcept { return m_currentPreset; }
    int LastBuiltInPresetIndex() const noexcept { return m_lastBuiltIn; }
    // The user presets into the subgroup "Presets" of the group open in `settings`, and back.
    void savePresets(ISettings& settings) const;
    void loadPresets(ISettings& settings);
    bool HasDialogButtons() const noexcept { return m_dialogButtons; }

    // The document rectangle in the coordinates of a plane at `offset` in the document, at
    // pyramid level `shift`: (-offset, size - offset) / 2^shift.
    static Nuvra::Detail::RectT<double> ImageRectAtLevel(
        const Nuvra::Detail::SizeT<int>& documentSize, const PointT<int>& offset, int shift);

public Q_SLOTS:
    virtual void OnRadiusChanged(int radius);
    void OnCreamyChanged(int creamy);
    void OnCurvatureChanged(int curvature);
    void OnAngleChanged(int angle);
    void OnPreviewClicked(int id);
    virtual void UpdateResult();
    void my_comboPresets_changed(int index);
    void my_savePreset_clicked();
    void my_deletePreset_clicked();
    void my_resetParam_clicked();
    void OnKernelClicked(int);
    void OnKernelSelected(int vertices);

protected Q_SLOTS:
    void Retranslate() override;

protected:
    void SaveParamsToMeta(shared_ptr<DocumentData>& document) const override;
    bool RestoreParamsFromMeta(const shared_ptr<DocumentData>& document) override;
    bool IsEqualParams() const override;
    void ParamsToMT() override;
    void ParamsToUI() const override;
    void PrepareOpacityBounds(RectT<int>& rect) override;
    void Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
        const DataStorage::tRegion<int>& region, int shift) override;

    virtual void OnParamsChanged();
    virtual void FillDefaultPresets();
    virtual void FilterParamsFromPreset(const BasePreset& preset);
    virtual void FilterParamsToPreset(BasePreset& preset);

    // Runs one core call inside a progress sub-range (closed also when it throws); a false result
    // that is not a cancellation is reported through ReportEvalFailure.
    void RunCore(const std::function<bool()>& core);

    sParams& uiParams() noexcept { return m_uiParams; }
    const sParams& jobParams() const noexcept { return m_jobParams; }

private:
    QWidget* BuildPanel();
    void RetranslatePanel();
    void ConnectPanel();
    void SelectPresetAfterBuild();
    void StoreIntoPreset(int index);
    // Radius, creamy, angle and curvature of the pictures drawn for the panel.
    struct KernelLook
    {
        float radius, creamy, angle, curvature;
    };
    KernelLook kernelLook() const;
    int currentShape() const noexcept;

    const bool m_dialogButtons;
    sParams m_uiParams;
    sParams m_jobParams;
    const bool m_needSplit;
    QList<BasePreset> m_presets;
    int m_builtInCount = 0;
    int m_lastBuiltIn = 0;
    int m_currentPreset = 0;
    std::unique_ptr<Ui::LensBlur> m_ui;
    std::vector<KernelPreview*> m_previews;
    QPointer<QWidget> m_picker;
};

} // namespace Nuvra::Document::Filters
