#pragma once

// What the image-window tests share: the OpenGL test application (private HOME and XDG folders),
// small photo-like pyramids made in code, and a wait for a view to settle.

#include "cmm/profile/cprofile.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "gpu/fastviewport.h"
#include "gpu/texturesource.h"

#include "gpu/gpufixture.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <cmath>
#include <memory>
#include <vector>

namespace Nuvra::Test {

inline const DataStorage::PixelFormat& rgba8Format()
{
    static const DataStorage::PixelFormat f(
        DataStorage::ChannelSet { DataStorage::ChRed, DataStorage::ChGreen, DataStorage::ChBlue, DataStorage::ChAlpha },
        DataStorage::TypeU8);
    return f;
}

// An opaque pyramid of smooth ramps: red along x, green along y, blue falling along y.
inline std::unique_ptr<DataStorage::DataPyramid> rampPyramid(int w, int h, const SmartPtr<CMM::cProfile>& profile)
{
    auto pyramid = std::make_unique<DataStorage::DataPyramid>(rgba8Format(), Nuvra::Detail::SizeT<int>(w, h), profile);
    std::vector<unsigned char> row(std::size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &row[std::size_t(x) * 4];
            p[0] = static_cast<unsigned char>(std::lround(255.0 * x / std::max(1, w - 1)));
            p[1] = static_cast<unsigned char>(std::lround(255.0 * y / std::max(1, h - 1)));
            p[2] = static_cast<unsigned char>(255 - p[1]);
            p[3] = 255;
        }
        DataStorage::setData(
            *pyramid, Nuvra::Detail::RectT<int>(0, y, w, y + 1), row.data(), unsigned(w * 4), rgba8Format());
    }
    pyramid->NotifyChanges();
    return pyramid;
}

// Pyramids a test made and the views they are connected to; disconnects and frees them in order.
class PyramidKeeper
{
public:
    ~PyramidKeeper() { clear(); }
    DataStorage::DataPyramid* add(GPU::FastViewport* view, std::unique_ptr<DataStorage::DataPyramid> pyramid)
    {
        m_owned.push_back(std::move(pyramid));
        DataStorage::DataPyramid* p = m_owned.back().get();
        view->Connect(p, Nuvra::Detail::PointT<double>(0, 0), DataView::EffectMainPlane, 1.0f);
        m_links.push_back({ QPointer<GPU::FastViewport>(view), p });
        return p;
    }
    bool empty(const GPU::FastViewport* view) const
    {
        for (const auto& link : m_links)
            if (link.view == view)
                return false;
        return true;
    }
    void clear()
    {
        for (auto& link : m_links)
            if (link.view)
                link.view->Disconnect(link.pyramid);
        m_links.clear();
        m_owned.clear();
        GPU::TextureCacheRegistry().clear();
    }

private:
    struct Link
    {
        QPointer<GPU::FastViewport> view;
        DataStorage::DataPyramid* pyramid;
    };
    std::vector<Link> m_links;
    std::vector<std::unique_ptr<DataStorage::DataPyramid>> m_owned;
};

} // namespace Nuvra::Test
