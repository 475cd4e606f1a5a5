/*
 * Keeps a small list of thumbnails whose first image is the source for the other sizes.
 * StoreThumbnail restarts the list, and PickThumbnail appends each size it has to make, so a later
 * request for it finds it.
 */
#include "document/layers/documentlayout.h"

#include "datastorage/qimage/qimagebridge.h"

#include <algorithm>

namespace Nuvra::Document {

QString FormatThumbnailTag(const void* version, const void* object, unsigned id)
{
    return QString::asprintf("%p:%p:%x", version, object, id);
}

bool PickThumbnail(std::vector<QImage>& list, int size, QImage& out)
{
    if (list.empty()) {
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
    // The scaled image carries the stored image's tag, so it can be matched to the same version
    // and object.
    out.setText(ThumbnailKey, list.front().text(ThumbnailKey));
    list.push_back(out);
    return true;
}

void StoreThumbnail(std::vector<QImage>& list, const QImage& image, const QString& tag, int maxSide)
{
    // The other sizes were made from the old first image, so they are dropped together with it.
    list.clear();
    if (image.isNull() && tag.isEmpty())
        return;
    QImage stored = std::max(image.width(), image.height()) > maxSide
        ? DataStorage::CheatScaled_FitToSize(image, maxSide)
        : image;
    stored.setText(ThumbnailKey, tag);
    list.push_back(stored);
}

} // namespace Nuvra::Document
