#pragma once

// The five mode wrappers over one stroke map, and a one-layer photo in a real workspace to attach
// them to. The program runs on the X server (the image-window cases) with HOME and the XDG folders
// in a temporary folder, so the presets the tests store never reach a user's settings.

#include "base/settings.h"
#include "document/layers/rasterlayer.h"
#include "filters/modes/parvexblurmotion.h"
#include "filters/modes/parvexblurradial.h"
#include "filters/modes/parvexlensmodes.h"
#include "filters/modes/parvexlentiko.h"
#include "filters/sharpen/lentiko/lentikofixture.h"
#include "filters/strokes/stroketools.h"
#include "gpu/gpufixture.h"
#include "platform/applicationsettings.h"
#include "support/testpaths.h"
#include "workspace/workspace.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Nuvra::Document::Test {

// A blur wrapper's inner operations, for the tests.
template <class Wrapper> class OpenedBlur : public Wrapper
{
public:
    using Filters::SimpleFilter::hasFlag;
    using Wrapper::IsEqualParams;
    using Wrapper::ParamsToMT;
    using Wrapper::Wrapper;
};

class OpenedLentiko : public Filters::ParvexLentiko
{
public:
    using Lentiko::QueueJob;
    using ParvexLentiko::ParvexLentiko;
};

inline Nuvra::Platform::SettingsStore& appStore()
{
    Nuvra::Test::gpuApplication();
    return Platform::ApplicationSettings::store();
}

// Restores a filter's parameters and presets from `group` of the application's store, as the main
// window does before it builds the panel.
inline void restoreFrom(WorkSpaceFilter& filter, const QString& group)
{
    Nuvra::Platform::SettingsStore& store = appStore();
    store.beginGroup(group);
    ISettings& settings = store;
    filter.RestoreParameters(settings, false);
    store.endGroup();
}

class ModeWorkspace : public ::testing::Test
{
public:
    static constexpr unsigned LayerId = 1;

    void SetUp() override { Nuvra::Test::gpuApplication(); }

    void load(const DataStorage::SizeT<int>& size)
    {
        ws = std::make_unique<WorkSpace>();
        source = photoPlane(size);
        shared_ptr<DocumentData> version = sceneDocument(size, { sceneRaster(LayerId, source) });
        ActiveLayers active;
        active.SetSingleActiveLayer(LayerId);
        version.ExclusiveData()->SetActiveLayers(active);
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
        ws->SetDocuments(snapshots, QStringLiteral("doc"), true);
        utils.initUndo(size);
    }

    void attach(WorkSpaceFilter* filter)
    {
        attached = SmartPtr<WorkSpaceFilter>(filter);
        ASSERT_EQ(filter->IncompatibilityText(ws.get()), QString());
        ws->SetFilter(attached);
    }

    const DataStorage::PixelPlane& layerPlane() const
    {
        return static_cast<const RasterLayer&>(*ws->Document()->GetLayer(LayerId)).RasterPlane();
    }

    void TearDown() override
    {
        if (ws)
            ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        attached = SmartPtr<WorkSpaceFilter>();
        ws.reset();
    }

    // Declared first, so that it outlives the filters and the workspace.
    StrokeTools utils;
    std::unique_ptr<WorkSpace> ws;
    SmartPtr<DataStorage::PixelPlane> source;
    SmartPtr<WorkSpaceFilter> attached;
};

inline void expectSamePixels(
    const DataStorage::PixelPlane& actual, const DataStorage::PixelPlane& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    const DataStorage::RectT<int> all(actual.size());
    for (DataStorage::Channel c : SceneRGBA)
        EXPECT_EQ(channelBytes(actual, c, all), channelBytes(expected, c, all)) << what << ", channel " << c;
}

// Writes a widget's picture under the build folder for review.
inline void writeScreenshot(QWidget& widget, const char* name)
{
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(widget.grab().save(Nuvra::Test::testPath("screenshots", u"/%1.png").arg(QLatin1String(name))));
}

} // namespace Nuvra::Document::Test
