#pragma once

// An effect mode for the filter framework's tests and benchmark: inverts every channel of 8-bit
// data but Alpha (the colour channels, or a mask or selection edited alone). Counts the area it computed, and can be
// told to run out of memory or to wait, before it computes or once it has written its result.

#include "datastorage/tiles/datachannel.h"
#include "document/documentdata.h"
#include "document/metadata.h"
#include "filters/framework/simplefilter.h"

#include <QtCore/QThread>

#include <atomic>
#include <vector>

namespace Nuvra::Document::Test {

class InvertFilter : public Filters::SimpleFilter
{
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Invert")
    Q_CLASSINFO("FilterIcon", "filters/invert")

public:
    static constexpr const char* MetaPath = "/Filters/Invert";

    int strength = 1; // the interface's parameter
    std::atomic<long long> computedArea { 0 };
    std::atomic<int> evaluations { 0 };
    std::atomic<bool> runOutOfMemory { false };
    std::atomic<bool> holdUntilCanceled { false };
    std::atomic<bool> evaluating { false };
    std::atomic<bool> holdAfterWriting { false };
    std::atomic<bool> written { false };

    using SimpleFilter::hasFlag;
    using SimpleFilter::InitSlavePyramid;
    using SimpleFilter::OnExitCanceled;

    // The view: the visible image rectangle and the image size it belongs to; none by default.
    // In an image window the window's view is used unless `fakeView` is set.
    RectT<int> visible;
    SizeT<int> viewImage;
    bool fakeView = true;
    bool needSplit = false; // shows the unprocessed image in the second view
    bool IsNeedSplit() const override { return needSplit; }

protected:
    void SaveParamsToMeta(shared_ptr<DocumentData>& document) const override
    {
        DocumentData* data = document.ExclusiveData();
        if (!data->GetMetaData())
            data->SetMetaData(shared_ptr<MetaData>(new MetaData));
        data->MetaData_rwGetSection(MetaPath).ExclusiveData()->SetValue("Strength", strength);
    }
    bool RestoreParamsFromMeta(const shared_ptr<DocumentData>&) override { return false; }
    bool IsEqualParams() const override { return strength == m_workerStrength; }
    void ParamsToMT() override { m_workerStrength = strength; }
    void ParamsToUI() const override { }

    RectT<int> VisibleImageRect() const override { return fakeView ? visible : SimpleFilter::VisibleImageRect(); }
    SizeT<int> ViewImageSize() const override { return fakeView ? viewImage : SimpleFilter::ViewImageSize(); }

    void Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
        const DataStorage::tRegion<int>& region, int) override
    {
        ++evaluations;
        evaluating = true;
        while (holdUntilCanceled && !progress().isCanceled())
            QThread::msleep(1);
        evaluating = false;
        if (runOutOfMemory)
            throw std::bad_alloc();
        for (const RectT<int>& r : region) {
            computedArea += (long long)r.width() * r.height();
            std::vector<std::uint8_t> row(size_t(r.width()));
            for (DataStorage::Channel code : src.channelSet(DataStorage::FilterAll)) {
                if (code == DataStorage::ChAlpha)
                    continue;
                const DataStorage::DataChannel* in = src.channelReadOnly(code);
                DataStorage::DataChannel* out = dst.channelReadWrite(code);
                if (!in || !out)
                    continue;
                for (int y = r.top; y < r.bottom; ++y) {
                    if (progress().isCanceled())
                        return;
                    const RectT<int> line(r.left, y, r.right, y + 1);
                    DataStorage::getData(*in, line, row.data(), unsigned(row.size()));
                    for (std::uint8_t& v : row)
                        v = std::uint8_t(255 - v);
                    DataStorage::setData(*out, line, row.data(), unsigned(row.size()));
                }
            }
        }
        written = true;
        while (holdAfterWriting && !progress().isCanceled())
            QThread::msleep(1);
    }

private:
    int m_workerStrength = -1; // job lock
};

} // namespace Nuvra::Document::Test
