#pragma once

// A plane's colour and Alpha as a QImage, and composites of such images over a light grid, for the
// pictures that the layer tests write under build/test/screenshots.

#include "datastorage/plane/planeops.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace Nuvra::Test {

// 8-bit RGB planes with or without Alpha; other element types are converted by getData.
inline QImage planeImage(const DataStorage::PixelPlane& plane)
{
    QImage image(plane.width(), plane.height(), QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    image.fill(0);
    DataStorage::getData(
        plane, plane.rect(), image.bits(), unsigned(image.bytesPerLine()), DataStorage::PixelFormat::qrgbaFormat());
    return image;
}

// Each image at its position over a white page with a grey 16-pixel grid, written as name.png.
inline void writeComposite(const char* name, const QSize& page, const std::vector<std::pair<QPoint, QImage>>& parts)
{
    QImage out(page, QImage::Format_ARGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setPen(QColor(225, 225, 225));
    for (int x = 0; x < page.width(); x += 16)
        p.drawLine(x, 0, x, page.height());
    for (int y = 0; y < page.height(); y += 16)
        p.drawLine(0, y, page.width(), y);
    for (const auto& [at, image] : parts)
        p.drawImage(at, image);
    p.end();
    const QString dir = Nuvra::Test::testPath("screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    EXPECT_TRUE(out.save(path)) << path.toStdString();
}

} // namespace Nuvra::Test
