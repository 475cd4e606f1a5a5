#pragma once

// What the Motion Blur and Radial Blur filters share: a SimpleFilter with a panel of the mode's
// own form over the filter footer, a working copy without a profile (the blur mixes the stored
// values as they are), and the limit by the user's strokes: while they are in use the blur runs
// through their mixing, and a change of them counts as a change of the parameters.
//
// BlurModeFilterOf<P> adds the two copies of the mode's record P::sParams: the panel copy (GUI
// thread: panel, settings, metadata, presets) and the job copy (written by ParamsToMT under the
// job lock, read by Evaluate on the job thread). Every record read from settings, metadata or a
// preset is brought into the panel's ranges first, so the engine only ever sees what the panel
// could produce.

#include "datastorage/blur/scratchblock.h"
#include "filtercores/motion/blurmodes/blurparamsholder.h"
#include "filtercores/motion/blurmodes/strokemixing.h"
#include "filters/framework/simplefilter.h"

#include <QtCore/QPointer>

#include <memory>
#include <mutex>

// The modes' Designer forms.
class Ui_BlurMotion;
class Ui_BlurRadial;

namespace Nuvra::Document::Filters {

class FilterFooter;

class BlurModeFilter : public SimpleFilter
{
    Q_OBJECT

public:
    ~BlurModeFilter() override;

    bool IsNeedSplit() const override { return m_splitView; }
    // The panel, built once: the mode's form, its texts, the footer's connections.
    QWidget* MakePropertyUI() const override;

    // The strokes that limit the effect (none: the whole picture). GUI thread.
    void SetStrokeMixing(std::shared_ptr<StrokeMixing> mixing);
    // The strokes changed: what was computed is dropped and the preview runs again. GUI thread.
    void OnStrokesChanged();

    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnWorkSpaceChanges(int changes) override;

public Q_SLOTS:
    void Retranslate() override;
    virtual void OnRestoreDefaults() = 0;
    void OnPreviewFixedBox(bool on);

protected:
    BlurModeFilter(bool fullPanel, bool splitView);

    bool MakeOriginDataFormat(DataStorage::ChannelSet& channels, DataStorage::ChannelType& type,
        DataStorage::PixelPlane::ProfilePtr& profile) const override;

    // The mode's form set up in `panel` with its controls connected, before the panel is the
    // filter's; the form's footer, which the base translates and connects.
    virtual FilterFooter* SetUpForm(QWidget* panel) = 0;
    // The form's own texts; only while the panel exists.
    virtual void RetranslateForm() const = 0;
    // The footer's fixed-box state, in the full panel only; the panel must exist.
    void ShowFixedBoxState() const;

    // Whether the job copy was taken at the present strokes, and taking it; under the job lock.
    bool StrokesAsInJob() const noexcept { return m_strokeSerial == m_jobStrokeSerial; }
    void StrokesToMT() noexcept { m_jobStrokeSerial = m_strokeSerial; }
    // Job thread: `blur` of src into dst inside region, through the strokes' mixing while they
    // are in use.
    void BlurWithinStrokes(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
        const DataStorage::tRegion<int>& region, const StrokeMixing::BlurFn& blur);

    const bool m_fullPanel;

private:
    void RetranslatePanel() const;

    const bool m_splitView;
    QPointer<FilterFooter> m_footer;
    // Stroke changes counted on the GUI thread, and the count the job copy was made at.
    unsigned m_strokeSerial = 0;
    unsigned m_jobStrokeSerial = 0; // job lock
    mutable std::mutex m_mixingLock;
    std::shared_ptr<StrokeMixing> m_mixing; // m_mixingLock
    // While the mode is attached, its engines' scratch blocks are kept from one preview to the
    // next (bounded by ScratchKeep::KeptBytes) and freed when it leaves.
    std::unique_ptr<DataStorage::ScratchKeep> m_keepScratch;
};

// No meta-object of its own (a template cannot have one): the modes declare theirs.
template <class P> class BlurModeFilterOf : public BlurModeFilter, public P
{
public:
    using sParams = typename P::sParams;
    using ParamsDataHolder = BlurParamsHolder<sParams>;

    const sParams& Params() const noexcept { return m_params; }
    // Sets the panel copy (brought into range), shows it and requests a preview.
    void SetParams(const sParams& params)
    {
        m_params = params.clampedToPanel();
        ParamsToUI();
        DefferedUpdate();
    }
    void OnRestoreDefaults() override
    {
        m_params = sParams();
        ParamsToUI();
        DefferedUpdate();
    }

protected:
    // The record lives in the document's metadata under `metaValueName`.
    BlurModeFilterOf(const char* metaValueName, bool fullPanel, bool splitView)
        : BlurModeFilter(fullPanel, splitView)
        , m_metaValueName(metaValueName)
    {
    }

    void SaveParamsToMeta(shared_ptr<DocumentData>& document) const override
    {
        DocumentData* data = document.ExclusiveData();
        if (ParamsDataHolder* holder = data ? rwBlurParamsHolder<ParamsDataHolder>(*data, m_metaValueName) : nullptr)
            holder->params = m_params;
    }
    bool RestoreParamsFromMeta(const shared_ptr<DocumentData>& document) override
    {
        const ParamsDataHolder* holder
            = document ? blurParamsHolder<ParamsDataHolder>(*document, m_metaValueName) : nullptr;
        if (!holder)
            return false;
        m_params = holder->params.clampedToPanel();
        ParamsToUI();
        return true;
    }
    bool IsEqualParams() const override { return m_params == m_jobParams && StrokesAsInJob(); }
    void ParamsToMT() override
    {
        m_jobParams = m_params;
        StrokesToMT();
    }
    // The panel copy, for a mode wrapper that applies its presets itself (and then shows them and
    // requests the preview).
    sParams& rwParams() noexcept { return m_params; }

    sParams m_params;
    sParams m_jobParams; // job lock

private:
    const char* const m_metaValueName;
};

} // namespace Nuvra::Document::Filters
