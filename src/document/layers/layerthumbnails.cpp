/*
 * Reads and writes a layer's two thumbnail lists, one for the content and one for the mask, with
 * the cache lock held for the whole of each call.
 */
#include "document/layers/layer.h"

namespace Nuvra::Document {

std::vector<QImage> Layer::Thumbnails(bool mask) const
{
    std::lock_guard lock(m_cacheLock);
    return ThumbnailList(mask);
}

QString Layer::GetThumbnailTag(bool mask) const
{
    std::lock_guard lock(m_cacheLock);
    // This refers into the cache, so it is used only under the lock; the first image's tag stands
    // for the whole list.
    const std::vector<QImage>& list = ThumbnailList(mask);
    return list.empty() ? QString() : list.front().text(ThumbnailKey);
}

bool Layer::GetThumbnail(QImage& out, bool mask, int size) const
{
    std::lock_guard lock(m_cacheLock);
    if (mask && !m_mask) {
        out = QImage();
        return false;
    }
    return PickThumbnail(ThumbnailList(mask), size, out);
}

void Layer::UpdateThumbnail(const QImage& image, bool mask, const QString& tag) const
{
    std::lock_guard lock(m_cacheLock);
    std::vector<QImage>& list = ThumbnailList(mask);
    // Without a mask the new image is dropped and old mask thumbnails go too.
    if (mask && !m_mask) {
        list.clear();
        return;
    }
    StoreThumbnail(list, image, tag, MaxThumbnailSide);
}

} // namespace Nuvra::Document
