#include "document/layers/layer.h"

#include "datastorage/qimage/qimagebridge.h"

namespace Nuvra::Document {

namespace {

const char* const ThumbnailKey = "Thumbnail";

QImage fitted(const QImage& image, int side)
{
    return std::max(image.width(), image.height()) > side ? DataStorage::CheatScaled_FitToSize(image, side) : image;
}

} // namespace

std::vector<QImage> Layer::Thumbnails(bool mask) const
{
    std::lock_guard lock(m_cacheLock);
    return ThumbnailList(mask);
}

QString Layer::GetThumbnailTag(bool mask) const
{
    std::lock_guard lock(m_cacheLock);
    const std::vector<QImage>& list = ThumbnailList(mask);
    return list.empty() ? QString() : list.front().text(ThumbnailKey);
}

bool Layer::GetThumbnail(QImage& out, bool mask, int size) const
{
    std::lock_guard lock(m_cacheLock);
    std::vector<QImage>& list = ThumbnailList(mask);
    if (list.empty() || (mask && !m_mask)) {
        out = QImage();
        return false;
    }
    if (size < 0) {
        out = list.front();
        return true;
    }
    for (const QImage& image : list) {
        if (std::max(image.width(), image.height()) == size) {
            out = image;
            return true;
        }
    }
    if (list.front().isNull()) {
        out = QImage();
        return false;
    }
    out = DataStorage::CheatScaled_FitToSize(list.front(), size);
    out.setText(ThumbnailKey, list.front().text(ThumbnailKey));
    list.push_back(out);
    return true;
}

void Layer::UpdateThumbnail(const QImage& image, bool mask, const QString& tag) const
{
    std::lock_guard lock(m_cacheLock);
    std::vector<QImage>& list = ThumbnailList(mask);
    list.clear();
    if ((mask && !m_mask) || (image.isNull() && tag.isEmpty()))
        return;
    QImage stored = fitted(image, MaxThumbnailSide);
    stored.setText(ThumbnailKey, tag);
    list.push_back(stored);
}

} // namespace Nuvra::Document
