/*
 * Brings a layer's mask placement, blend channels and thumbnail tags into line with the size,
 * channels and version of its document. The methods are const, so they change the layer through
 * PrivateSelf or, for the thumbnails, its cache under the lock. InitValidation does nothing while
 * the layer has more than one reference, because a change would show to the other holders.
 */
#include "document/layers/layer.h"

#include "document/layers/placement.h"

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

void Layer::InitValidation(const DocumentLayout& document) const
{
    if (refCount() > 1)
        return;
    ValidateMaskPlacement(document.size);
    ValidateBlendChannels(document);
    ValidateThumbnailTags(document);
}

void Layer::ValidateMaskPlacement(const SizeT<int>& documentSize) const
{
    if (!m_mask)
        return;
    const RectT<int> bounds = MaskOpacityBounds();
    const RectT<int> content = bounds.isEmpty() ? m_mask->rect() : bounds;
    const Detail::sPlacement p = Detail::PlaceContent(bounds, m_mask->size(), m_maskOffset, false, documentSize);
    // Size, origin and content position already match, so the mask need not be copied.
    if (p == Detail::sPlacement { m_mask->size(), m_maskOffset, content.topLeft() })
        return;
    Layer* self = PrivateSelf();
    self->SetMask(MaskHolder(Detail::ReplacedChannel(*m_mask, content, p)));
    self->SetMaskOffset(p.origin);
    // A mask of zeros keeps its bounds unknown rather than calling the whole raster content.
    if (!bounds.isEmpty())
        SetMaskOpacityBounds(RectT<int>(p.inner, content.size()), true);
}

void Layer::ValidateBlendChannels(const DocumentLayout& document) const
{
    ChannelSet channels = m_blendChannels;
    // Noted before the set can be replaced by the document's, because the mask entry is settled
    // from the layer's own set.
    const bool hadMask = channels.hasChannel(ChMask);
    ChannelSet others = channels;
    others.removeChannel(ChAlpha);
    others.removeChannel(ChMask);
    // A set of only alpha and mask names no colour channel, so it is kept even when the colour
    // spaces differ.
    if (channels.incompleteColorSpace() != document.channels.incompleteColorSpace() && !others.isEmpty())
        channels = document.channels;
    if (hadMask) {
        if (m_mask)
            channels.addChannel(ChMask);
        else
            channels.removeChannel(ChMask);
    }
    channels.addChannel(ChAlpha);
    PrivateSelf()->m_blendChannels = channels;
}

void Layer::ValidateThumbnailTags(const DocumentLayout& document) const
{
    const QString tag = FormatThumbnailTag(document.version, this, m_id);
    std::lock_guard lock(m_cacheLock);
    for (std::vector<QImage>* list : { &m_thumbnails, &m_maskThumbnails }) {
        // The first image decides for the list: if it has a tag, all images keep theirs.
        if (list->empty() || !list->front().text(ThumbnailKey).isEmpty())
            continue;
        for (QImage& image : *list)
            image.setText(ThumbnailKey, tag);
    }
}

} // namespace Nuvra::Document
