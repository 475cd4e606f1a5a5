/*
 * Keeps two ordered lists for the view, pyramid items and overlays, and turns each change to them
 * into a frame request. The public calls and the slots follow one path: find the entry, change or
 * mark it, set m_fullRepaint when the change reaches beyond what the entries report themselves,
 * then call Repaint. Items are sorted by draw-effect class and overlays by priority, and the
 * insert searches depend on that order. At most one main plane is visible at a time, and it serves
 * as the base image. GPU resources are released only with the view's context current, before their
 * item is deleted.
 */
#include "gpu/fastviewport.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/pyramid/datapyramid.h"
#include "gpu/decoration.h"
#include "gpu/ogl/context.h"
#include "gpu/vectorselection.h"
#include "gpu/virtualimage.h"

#include <QtCore/QtDebug>
#include <QtGui/QGuiApplication>

#include <algorithm>

namespace Nuvra::GPU {

using namespace Nuvra::DataView;
using DataStorage::DataPyramid;

FastViewport::FastViewport(QWidget* parent, Qt::WindowFlags flags)
    : GPUWidget(parent, flags)
{
    // The current mode is copied, changed in one field and set back, so its other settings stay as
    // they were.
    OGL::sDisplayMode mode = displayMode();
    mode.depthBits = 24;
    setDisplayMode(mode);
    setObjectName(QStringLiteral("FastViewport"));
    m_clock.start();
    InitTitle();
    DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile();
    // This is the profile MonitorProfileChanged later compares with, so it has to be that of the
    // view's own screen.
    m_displayProfile = registry->Get(registry->ProfileName(screen()));
    connect(registry, &DataStorage::cManagerCMM_Profile::ProfileChanged, this, &FastViewport::MonitorProfileChanged);
    // The animation timer sleeps while the application is inactive instead of the GUI thread.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &FastViewport::ApplicationStateChanged);
}

FastViewport::~FastViewport()
{
    // The order matters: GPU resources go first, while the items and overlays that hold them still
    // exist, then the signal connections, then the items. Without a usable context the GPU step is
    // skipped and the lists are emptied all the same. The view deletes its items, but pyramids and
    // overlays in these lists belong to others and are only let go.
    KillTimer();
    if (gpuContext() && MakeCurrentGPU()) {
        OnCleanupGPU(false);
        DoneCurrentGPU();
    }
    if (IsConnected(m_titleOverlay.get()))
        Disconnect(m_titleOverlay.get());
    for (Decoration* overlay : m_overlays) {
        disconnect(overlay, nullptr, this, nullptr);
        overlay->SetConnected(false);
    }
    m_overlays.clear();
    for (DrawItemWO* item : m_items) {
        if (auto* pyramid = qobject_cast<const DataPyramid*>(item->Object()))
            disconnect(pyramid, nullptr, this, nullptr);
        delete item;
    }
    m_items.clear();
}

DrawItemWO* FastViewport::FindItem(const QObject* object) const
{
    // A null object matches nothing, not even an item whose Object() is null.
    if (!object)
        return nullptr;
    for (DrawItemWO* item : m_items)
        if (item->Object() == object)
            return item;
    return nullptr;
}

bool FastViewport::IsConnected(const DataPyramid* pyramid) const
{
    return FindItem(pyramid) != nullptr;
}

DrawItemWO* FastViewport::FirstVisibleMainPlane() const
{
    for (DrawItemWO* item : m_items)
        if (item->DrawEffect() == EffectMainPlane && item->IsVisible())
            return item;
    return nullptr;
}

// Returns the place just after the last item of the class, or where such an item would stand if
// there is none. With classes 0, 2, 3, 3 and cls 2 this is index 2. It relies on m_items being in
// ascending class order.
FastViewport::ItemList::iterator FastViewport::ClassEnd(int cls)
{
    return std::find_if(m_items.begin(), m_items.end(),
        [cls](const DrawItemWO* item) { return DrawEffectClass(item->DrawEffect()) > cls; });
}

// An anchor of the same class fixes the place exactly. An anchor of another class only picks the
// end of the item's own class that lies nearer to it, whatever mode was passed: class 2 with an
// anchor of class 3 goes last among the 2s, class 7 with that anchor goes first among the 7s. An
// unknown or null anchor leaves mode to choose the end.
FastViewport::ItemList::iterator FastViewport::InsertPosition(int cls, eInsertMode mode, const DataPyramid* anchor)
{
    DrawItemWO* anchorItem = FindItem(anchor);
    if (anchorItem) {
        const int anchorClass = DrawEffectClass(anchorItem->DrawEffect());
        auto it = std::find(m_items.begin(), m_items.end(), anchorItem);
        if (anchorClass == cls)
            return mode == InsertBefore ? it : it + 1;
        mode = cls < anchorClass ? InsertAfter : InsertBefore;
    }
    if (mode == InsertAfter)
        return ClassEnd(cls);
    return std::find_if(m_items.begin(), m_items.end(),
        [cls](const DrawItemWO* item) { return DrawEffectClass(item->DrawEffect()) >= cls; });
}

// The outline item takes neither effect nor opacity, so a change to or from EffectSelectionOutline
// needs a new object, as SetDrawEffect does. The caller owns the result until it is put in
// m_items.
DrawItemWO* FastViewport::MakeItem(DataPyramid* pyramid, const PointT<double>& offset, DrawEffect effect, float opacity)
{
    if (effect == EffectSelectionOutline)
        return new SelectionDI(this, pyramid, offset);
    return new VirtualImage(this, pyramid, offset, effect, opacity);
}

void FastViewport::Connect(const DataPyramid* source, const PointT<double>& offset, DrawEffect effect, float opacity,
    eInsertMode mode, const DataPyramid* anchor)
{
    if (!source || IsConnected(source))
        return;
    auto* pyramid = const_cast<DataPyramid*>(source);
    // A second main plane joins hidden, so the base image stays the one already shown until
    // SetVisible switches over.
    const bool hidden = effect == EffectMainPlane && FirstVisibleMainPlane();
    // The position is an iterator into m_items, so the list must not change between here and the
    // insert.
    auto position = InsertPosition(DrawEffectClass(effect), mode, anchor);
    DrawItemWO* item = MakeItem(pyramid, offset, effect, opacity);
    if (hidden)
        item->SetVisible(false);
    m_items.insert(position, item);
    connect(pyramid, &DataPyramid::Updated, this, &FastViewport::SourceUpdated);
    connect(pyramid, &DataPyramid::Recreated, this, &FastViewport::SourceRecreated);
    connect(pyramid, &DataPyramid::PaletteChanged, this, &FastViewport::SourceFullRepaint);
    connect(pyramid, &DataPyramid::ProfileChanged, this, &FastViewport::SourceFullRepaint);
    connect(pyramid, &QObject::destroyed, this, &FastViewport::SourceDestroyed);
    // Announced only after the insert, since the base image is looked up among the items in the
    // list.
    if (effect == EffectMainPlane && item->IsVisible())
        EmitBaseImage();
    if (item->IsVisible()) {
        m_fullRepaint = true;
        Repaint(1);
    }
}

// Must run before the item is deleted. If the context is missing or can't be made current, the
// item's GPU cleanup is skipped.
void FastViewport::CleanupItem(DrawItemWO* item)
{
    if (item->IsResourcesGPU() && gpuContext() && MakeCurrentGPU()) {
        item->CleanupGPU(this);
        DoneCurrentGPU();
    }
}

void FastViewport::Disconnect(const DataPyramid* pyramid)
{
    DrawItemWO* item = FindItem(pyramid);
    if (!item)
        return;
    if (item->IsVisible() && item->DrawEffect() == EffectMainPlane)
        SetVisible(pyramid, false, false);
    disconnect(pyramid, nullptr, this, nullptr);
    DisconnectSource(pyramid);
}

void FastViewport::DisconnectSource(const QObject* pyramid)
{
    DrawItemWO* item = FindItem(pyramid);
    if (!item)
        return;
    m_items.erase(std::find(m_items.begin(), m_items.end(), item));
    CleanupItem(item);
    // Read before the delete; a hidden item leaves no pixels behind, so its removal asks for no
    // frame.
    const bool visible = item->IsVisible();
    delete item;
    if (visible) {
        m_fullRepaint = true;
        Repaint(1);
    }
}

// Showing a main plane hides the one shown before. Hiding the shown one brings up the first other
// main plane in draw order: with A, B and C, showing B hides A, and hiding B shows A again. If
// there is no other, no main plane is visible.
void FastViewport::SetVisible(const DataPyramid* pyramid, bool visible, bool repaint)
{
    DrawItemWO* item = FindItem(pyramid);
    if (!item) {
        // An unknown pyramid changes nothing, but a repaint that was asked for is still requested.
        if (repaint)
            Repaint(1);
        return;
    }
    const bool main = item->DrawEffect() == EffectMainPlane;
    if (visible) {
        if (!item->IsVisible()) {
            if (main)
                if (DrawItemWO* shown = FirstVisibleMainPlane())
                    shown->SetVisible(false);
            m_fullRepaint = true;
            item->SetVisible(true);
        }
    } else {
        if (!item->IsVisible())
            return;
        m_fullRepaint = true;
        item->SetVisible(false);
        if (main)
            for (DrawItemWO* other : m_items)
                if (other != item && other->DrawEffect() == EffectMainPlane) {
                    other->SetVisible(true);
                    break;
                }
    }
    // With repaint false the new state and m_fullRepaint are kept, but neither the base image
    // signal nor a frame request goes out from here.
    if (repaint) {
        if (main)
            EmitBaseImage();
        Repaint(1);
    }
}

void FastViewport::SetOpacity(const DataPyramid* pyramid, float opacity, bool repaint)
{
    DrawItemWO* item = FindItem(pyramid);
    if (!item)
        return;
    const DrawEffect e = item->DrawEffect();
    // Only the protected and the two overlay effects take an opacity; for the others the call is
    // ignored and the stored value stays.
    if ((e != EffectProtected && e != EffectOverlay && e != EffectOverlayAboveMasks) || item->Opacity() == opacity)
        return;
    item->SetOpacity(opacity);
    if (item->IsVisible()) {
        m_fullRepaint = true;
        if (repaint)
            Repaint(1);
    }
}

void FastViewport::SetChannelsFilter(const DataPyramid* pyramid, const DataStorage::ChannelSet& set, bool repaint)
{
    DrawItemWO* item = FindItem(pyramid);
    // The item test comes first because FindItem returns null for a null pyramid, which must not
    // reach levelCount(). A pyramid without levels keeps its old filter.
    if (!item || pyramid->levelCount() == 0 || item->ChannelsFilter() == set)
        return;
    item->SetChannelsFilter(set);
    item->MarkFullDirty(0);
    if (item->IsVisible()) {
        m_fullRepaint = true;
        if (repaint)
            Repaint(1);
    }
}

void FastViewport::SetBaseOffset(const DataPyramid* pyramid, const PointT<double>& offset, bool repaint)
{
    DrawItemWO* item = FindItem(pyramid);
    if (!item || (item->BaseOffset().x == offset.x && item->BaseOffset().y == offset.y))
        return;
    item->SetBaseOffset(offset);
    // Moving an item changes its old and new place alike, hence the full repaint. A hidden item
    // only stores the offset.
    if (item->IsVisible()) {
        m_fullRepaint = true;
        if (repaint)
            Repaint(1);
    }
}

void FastViewport::SetDrawEffect(const DataPyramid* pyramid, DrawEffect effect, bool repaint)
{
    DrawItemWO* item = FindItem(pyramid);
    if (!item || item->DrawEffect() == effect)
        return;
    const DrawEffect old = item->DrawEffect();
    // Within one class the place in the list still holds, so the effect is changed where the item
    // stands. Codes 5 and 6, for example, are both class 3.
    if (DrawEffectClass(old) == DrawEffectClass(effect)) {
        item->SetDrawEffect(effect);
    } else {
        // Taken out first, so that the searches below for other main planes don't find this item
        // and the insert position isn't made invalid by a later erase.
        m_items.erase(std::find(m_items.begin(), m_items.end(), item));
        const bool mainLeft = old == EffectMainPlane && item->IsVisible();
        if (mainLeft)
            for (DrawItemWO* other : m_items)
                if (other->DrawEffect() == EffectMainPlane) {
                    other->SetVisible(true);
                    break;
                }
        const bool otherMain = FirstVisibleMainPlane() != nullptr;
        const bool hide = effect == EffectMainPlane && otherMain;
        auto position = ClassEnd(DrawEffectClass(effect));
        if (old == EffectSelectionOutline || effect == EffectSelectionOutline) {
            // Rebuilt in place: the outline and the image item keep different GPU resources.
            auto* source = const_cast<DataPyramid*>(pyramid);
            const bool wasHidden = !item->IsVisible();
            // Built while the old item still exists, because its offset and opacity are read from
            // it. The signal connections run from the pyramid to the view, not to the item, so
            // they outlast the exchange.
            DrawItemWO* rebuilt = MakeItem(source, item->BaseOffset(), effect, item->Opacity());
            CleanupItem(item);
            delete item;
            item = rebuilt;
            if (wasHidden || hide)
                item->SetVisible(false);
        } else {
            item->SetDrawEffect(effect);
            if (hide)
                item->SetVisible(false);
        }
        m_items.insert(position, item);
        // The base image changes in two cases: the visible main plane left its class and another
        // may have taken over, or this item became a main plane while none was visible.
        if (mainLeft || (effect == EffectMainPlane && !otherMain))
            EmitBaseImage();
    }
    if (item->IsVisible()) {
        m_fullRepaint = true;
        if (repaint)
            Repaint(1);
    }
}

// Works only inside a slot that a signal is running, as sender() is null otherwise. Signals from
// pyramids without an item here give null too, and the slots then do nothing.
DataPyramid* FastViewport::SenderPyramid() const
{
    auto* pyramid = qobject_cast<DataPyramid*>(sender());
    return (pyramid && FindItem(pyramid)) ? pyramid : nullptr;
}

void FastViewport::SourceUpdated(int changeNumber)
{
    DataPyramid* pyramid = SenderPyramid();
    if (!pyramid)
        return;
    DrawItemWO* item = FindItem(pyramid);
    // Only the item is marked and m_fullRepaint is left alone, so the next frame can be limited to
    // the pixels the item reports as changed.
    item->MarkPartialDirty(changeNumber);
    if (item->IsVisible())
        Repaint(objectName() == QLatin1String(NavigatorName) ? NavigatorRepaintDelay : 1);
}

void FastViewport::SourceRecreated(int changeNumber)
{
    DataPyramid* pyramid = SenderPyramid();
    if (!pyramid)
        return;
    DrawItemWO* item = FindItem(pyramid);
    item->MarkFullDirty(changeNumber);
    if (item->IsVisible()) {
        m_fullRepaint = true;
        // Unlike SourceFullRepaint, a recreated main plane is also announced as base image again,
        // before the frame is requested.
        if (item->DrawEffect() == EffectMainPlane)
            EmitBaseImage();
        Repaint(1);
    }
}

void FastViewport::SourceFullRepaint(int changeNumber)
{
    DataPyramid* pyramid = SenderPyramid();
    if (!pyramid)
        return;
    DrawItemWO* item = FindItem(pyramid);
    item->MarkFullDirty(changeNumber);
    if (item->IsVisible()) {
        m_fullRepaint = true;
        Repaint(1);
    }
}

void FastViewport::SourceDestroyed(QObject* object)
{
    // The owner forgot to disconnect: ending the program here would lose the user's work, so the
    // item is dropped without touching the (already destroyed) source.
    DrawItemWO* item = FindItem(object);
    if (!item)
        return;
    qCritical("Data source destroyed before disconnect from viewport\n");
    // Read before the item is detached and deleted, since the steps below need to know whether the
    // base image was lost.
    const bool main = item->IsVisible() && item->DrawEffect() == EffectMainPlane;
    m_items.erase(std::find(m_items.begin(), m_items.end(), item));
    // The item must let go of its source before CleanupItem and the delete, whose code could
    // otherwise still reach for it.
    if (auto* image = dynamic_cast<VirtualImage*>(item))
        image->DetachSource();
    if (auto* outline = dynamic_cast<SelectionDI*>(item))
        outline->DetachSource();
    CleanupItem(item);
    const bool visible = item->IsVisible();
    delete item;
    if (main) {
        for (DrawItemWO* other : m_items)
            if (other->DrawEffect() == EffectMainPlane) {
                other->SetVisible(true);
                break;
            }
        EmitBaseImage();
    }
    if (visible) {
        m_fullRepaint = true;
        Repaint(1);
    }
}

bool FastViewport::IsConnected(const Decoration* decoration) const
{
    return decoration && decoration->IsConnected()
        && std::find(m_overlays.begin(), m_overlays.end(), decoration) != m_overlays.end();
}

void FastViewport::Connect(const Decoration* source, eInsertMode mode, const Decoration* anchor)
{
    if (!source || IsConnected(source))
        return;
    auto* decoration = const_cast<Decoration*>(source);
    // IsConnected also needs the overlay's own flag, so an overlay can be in the list and still
    // count as not connected. This test keeps it from being listed twice.
    if (std::find(m_overlays.begin(), m_overlays.end(), decoration) != m_overlays.end())
        return;
    const int p = decoration->Priority();
    auto position = m_overlays.end();
    auto anchorIt = std::find(m_overlays.begin(), m_overlays.end(), anchor);
    bool placed = false;
    if (anchor && anchorIt != m_overlays.end()) {
        if (anchor->Priority() == p) {
            position = mode == InsertBefore ? anchorIt : anchorIt + 1;
            placed = true;
        } else {
            // As for the items, an anchor of another priority only decides between the first and
            // the last place among equals. With priorities 1, 3, 3, 5 and a new 3, an anchor of 5
            // gives index 3 and an anchor of 1 gives index 1.
            mode = p < anchor->Priority() ? InsertAfter : InsertBefore;
        }
    }
    if (!placed)
        position = std::find_if(m_overlays.begin(), m_overlays.end(),
            [p, mode](const Decoration* d) { return mode == InsertAfter ? d->Priority() > p : d->Priority() >= p; });
    m_overlays.insert(position, decoration);
    connect(decoration, &QObject::destroyed, this, &FastViewport::DecorationDestroyed);
    connect(decoration, &Decoration::Repaint, this, &FastViewport::DecorationUpdated);
    decoration->SetConnected(true);
    if (decoration->IsDrawable()) {
        m_fullRepaint = true;
        Repaint(1);
    }
}

void FastViewport::Disconnect(const Decoration* source)
{
    auto* decoration = const_cast<Decoration*>(source);
    auto it = std::find(m_overlays.begin(), m_overlays.end(), decoration);
    if (it == m_overlays.end())
        return;
    m_overlays.erase(it);
    disconnect(decoration, nullptr, this, nullptr);
    // Read before the cleanup, which forgets it.
    const RectT<int> shown = decoration->lastScreenRect();
    if (decoration->IsResourcesGPU() && gpuContext() && MakeCurrentGPU()) {
        decoration->CleanupGPU(this);
        DoneCurrentGPU();
    }
    decoration->SetConnected(false);
    if (decoration->IsDrawable()) {
        // Without a known rectangle there is nothing to limit the repaint to, so the whole view is
        // redrawn.
        if (shown.isEmpty())
            m_fullRepaint = true;
        else
            m_vacated.Include(shown);
        Repaint(1);
    }
}

void FastViewport::DecorationDestroyed(QObject* object)
{
    // The owner forgot to disconnect: the overlay is dropped (it is no longer a Decoration here,
    // so nothing of it is touched) instead of ending the program.
    auto it = std::find_if(
        m_overlays.begin(), m_overlays.end(), [object](Decoration* d) { return static_cast<QObject*>(d) == object; });
    if (it == m_overlays.end())
        return;
    qCritical("Decoration destroyed before disconnect from viewport\n");
    m_overlays.erase(it);
    // The overlay can no longer be asked where it was last drawn, so the whole view is redrawn.
    m_fullRepaint = true;
    Repaint(1);
}

void FastViewport::DecorationUpdated(bool full)
{
    if (full)
        m_fullRepaint = true;
    Repaint(1);
}

void FastViewport::MonitorProfileChanged(CMM::cProfile::ptr_t newProfile, CMM::cProfile::ptr_t oldProfile)
{
    // The pointers are compared, not the contents: the change matters only if the profile replaced
    // is the one this view uses and the new one is a different object.
    if (m_displayProfile.get() != oldProfile.get() || newProfile.get() == oldProfile.get())
        return;
    m_displayProfile = newProfile;
    bool repaint = false;
    for (DrawItemWO* item : m_items)
        if (!item->DirectCopy()) {
            // Hidden items are marked too, so that they don't come back later with the old
            // profile's colours; only visible ones ask for a frame.
            item->MarkFullDirty(0);
            repaint = repaint || item->IsVisible();
        }
    for (Decoration* overlay : m_overlays)
        if (overlay->MarkFullDirty())
            repaint = repaint || overlay->IsDrawable();
    if (repaint) {
        m_fullRepaint = true;
        Repaint(1);
    }
}

// Needs the view's context current. With keep true the items, overlays and patterns hold on to
// their resources and only the base class is called.
void FastViewport::OnCleanupGPU(bool keep)
{
    if (!keep) {
        for (DrawItemWO* item : m_items)
            item->CleanupGPU(this);
        for (Decoration* overlay : m_overlays)
            overlay->CleanupGPU(this);
        for (sPatternScheme* scheme : { &m_ants, &m_protected, &m_transparency }) {
            scheme->texture.Release();
            // Cleared together with the texture, so that the flag never stands for a texture
            // already released.
            scheme->ready = false;
        }
    }
    GPUWidget::OnCleanupGPU(keep);
}

} // namespace Nuvra::GPU
