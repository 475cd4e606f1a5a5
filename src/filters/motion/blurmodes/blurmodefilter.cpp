/*
 * Builds the panel common to the blur modes, keeps scratch memory while a document is there to
 * preview, and routes each blur through the stroke mixing when strokes are in use. The mixing
 * object is set on the GUI thread and fetched on the job thread, with a mutex guarding the
 * pointer. Each stroke change also advances a serial, which makes the job's parameters count as
 * outdated.
 */
#include "filters/motion/blurmodes/blurmodefilter.h"

#include "filters/framework/filterfooter.h"
#include "workspace/workspace.h"

namespace Nuvra::Document::Filters {

BlurModeFilter::BlurModeFilter(bool fullPanel, bool splitView)
    : m_fullPanel(fullPanel)
    , m_splitView(splitView)
{
    SetPreviewFixedBox(fullPanel);
}

BlurModeFilter::~BlurModeFilter() = default;

QWidget* BlurModeFilter::MakePropertyUI() const
{
    if (m_propertyPanel)
        return m_propertyPanel;
    auto* panel = new QWidget;
    // The panel belongs to the filter's GUI-thread side; the filter outlives its panel.
    auto* self = const_cast<BlurModeFilter*>(this);
    self->m_footer = self->SetUpForm(panel);
    // The footer and the panel must both be stored before RetranslatePanel, which returns at once
    // without a panel and uses the footer.
    self->m_propertyPanel = panel;
    RetranslatePanel();
    m_footer->SetSimpleMode(!m_fullPanel);
    m_footer->Connect(self, SLOT(CalcResultAndExit()), SLOT(OnExitCanceled()), SLOT(OnRestoreDefaults()),
        SLOT(OnPreviewFixedBox(bool)));
    ParamsToUI();
    return panel;
}

void BlurModeFilter::RetranslatePanel() const
{
    if (!m_propertyPanel)
        return;
    RetranslateForm();
    m_footer->Retranslate();
}

void BlurModeFilter::Retranslate()
{
    SimpleFilter::Retranslate();
    RetranslatePanel();
}

void BlurModeFilter::ShowFixedBoxState() const
{
    if (m_fullPanel)
        m_footer->SetFixedBoxState(hasFlag(FixedBox) ? Qt::Checked : Qt::Unchecked);
}

void BlurModeFilter::OnConnectWorkSpace()
{
    SimpleFilter::OnConnectWorkSpace();
    if (!m_keepScratch)
        m_keepScratch = std::make_unique<DataStorage::ScratchKeep>();
}

void BlurModeFilter::OnDisconnectWorkSpace()
{
    SimpleFilter::OnDisconnectWorkSpace();
    m_keepScratch.reset();
}

void BlurModeFilter::OnWorkSpaceChanges(int changes)
{
    SimpleFilter::OnWorkSpaceChanges(changes);
    // Without a document there is nothing to preview: the kept blocks go back to the system.
    const WorkSpace* ws = workSpace();
    if (!ws || !ws->Document())
        m_keepScratch.reset();
    else if (!m_keepScratch)
        m_keepScratch = std::make_unique<DataStorage::ScratchKeep>();
}

void BlurModeFilter::OnPreviewFixedBox(bool on)
{
    SetPreviewFixedBox(on);
}

void BlurModeFilter::SetStrokeMixing(std::shared_ptr<StrokeMixing> mixing)
{
    {
        // The lock covers only the swap. It is released before the update request, so nothing that
        // request leads to can meet a mutex this thread still holds.
        std::lock_guard lock(m_mixingLock);
        m_mixing = std::move(mixing);
    }
    OnStrokesChanged();
}

void BlurModeFilter::OnStrokesChanged()
{
    // The count must move before the request: going from 4 to 5 while the job copy holds 4 makes
    // StrokesAsInJob() false until StrokesToMT() runs. Only equality is tested, so wrapping round
    // to zero does no harm.
    ++m_strokeSerial;
    DefferedUpdate();
}

bool BlurModeFilter::MakeOriginDataFormat(
    DataStorage::ChannelSet&, DataStorage::ChannelType&, DataStorage::PixelPlane::ProfilePtr& profile) const
{
    // The profile's presence is noted before it is cleared; true therefore means that a profile
    // was dropped. Channels and type stay as they came.
    const bool tagged = bool(profile);
    profile = DataStorage::PixelPlane::ProfilePtr();
    return tagged;
}

void BlurModeFilter::BlurWithinStrokes(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::tRegion<int>& region, const StrokeMixing::BlurFn& blur)
{
    std::shared_ptr<StrokeMixing> mixing;
    {
        // The job takes its own shared pointer, so the mixing object lives until the blur ends
        // even if the GUI thread replaces it meanwhile. The lock is not held during the blur, so
        // SetStrokeMixing need not wait for it.
        std::lock_guard lock(m_mixingLock);
        mixing = m_mixing;
    }
    if (mixing && mixing->Used())
        mixing->Mix(region, src, dst, &progress(), blur);
    else
        blur(src, dst, region);
}

} // namespace Nuvra::Document::Filters
