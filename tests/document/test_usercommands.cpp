/*
 * Checks what UserCommands::CreateDocument builds from a pixel plane: a one-layer document with a
 * full Alpha where the plane brings none, standard metadata, and optional thumbnails. The tests
 * make a plane of uniform channels, pass it with a snapshots_t to be filled, and read the result
 * back from the first snapshot. Settings travel as an argument, which lets the last test read them
 * on one thread and create the document on another. The fixture has a GUI application in place
 * before a test body runs.
 */
#include "document/usercommands.h"

#include "document/documentdata.h"
#include "document/documenttestutil.h"
#include "document/layercombiner.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/metadatasection.h"
#include "platform/locations.h"
#include "support/guiapplication.h"

#include <QtCore/QDateTime>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace test_usercommands {

using namespace Nuvra::Document;
using Nuvra::Document::Test::makePlane;
using Nuvra::Document::Test::readElement;
using Nuvra::Platform::NewDocumentSettings;
using namespace Nuvra::DataStorage;

using PlaneHolder = UserCommands::PlaneHolder;

// Crosses a tile border, so that the Alpha is checked in more than one tile.
const SizeT<int> PlaneSize(70, 50);

// Channels get 100, or 0.5 for TypeFloat. An Alpha passed in the list gets that same value, which
// differs from a full Alpha of 255, 65535 or 1.0, so a kept Alpha can be told from a generated
// one.
PlaneHolder rgbPlane(int type, std::vector<Channel> channels = { ChRed, ChGreen, ChBlue })
{
    std::vector<double> values(channels.size(), type == TypeFloat ? 0.5 : 100);
    return PlaneHolder(new PixelPlane(makePlane(channels, type, values, true, PlaneSize)));
}

// The cast is unchecked, so this suits only documents whose layer 1 is a raster layer. The pointer
// is borrowed from the document in out and must not outlive it.
const RasterLayer* onlyLayer(const snapshots_t& out)
{
    return static_cast<const RasterLayer*>(out.snapshots.at(0).document->GetLayer(1).get());
}

// The value found everywhere in the channel, or -1 when it is not uniform.
double uniformValue(const DataChannel& channel)
{
    // Needs at least one element. The planes used here hold no negative values, so -1 cannot be
    // mistaken for a real one.
    const double first = readElement(channel, 0, 0);
    for (int y = 0; y < channel.height(); ++y)
        for (int x = 0; x < channel.width(); ++x)
            if (readElement(channel, x, y) != first)
                return -1;
    return first;
}

class CreateDocument : public ::testing::Test
{
protected:
    void SetUp() override { Nuvra::Test::ensureGuiApplication(); }
};

TEST_F(CreateDocument, ARgbPlaneBecomesAOneLayerDocumentWithAnOpaqueAlpha)
{
    PlaneHolder plane = rgbPlane(TypeU16);
    // A second handle to the same plane. Adding an Alpha in place would show up here, so the call
    // has to give its own handle a separate plane first.
    const PlaneHolder callersOther = plane;
    snapshots_t out;
    // Stale content on purpose: the checks for one snapshot and for active -1 then show that the
    // call replaces what was there instead of appending to it.
    out.active = 3;
    out.snapshots.resize(2);

    Layer* made = UserCommands::CreateDocument(out, eRasterLayer, plane, QImage(), -1, NewDocumentSettings());

    ASSERT_EQ(out.snapshots.size(), 1u);
    EXPECT_EQ(out.active, -1);
    EXPECT_TRUE(out.snapshots[0].name.isEmpty());
    const DocumentData& version = *out.snapshots[0].document;
    ChannelSet rgba;
    for (Channel c : { ChRed, ChGreen, ChBlue, ChAlpha })
        rgba.addChannel(c);
    EXPECT_EQ(version.GetChannelSet(), rgba);
    EXPECT_EQ(version.GetChannelType(), TypeU16);
    EXPECT_EQ(version.GetSize(), PlaneSize);
    EXPECT_EQ(version.GetActiveLayers().ids, std::vector<unsigned> { 1 });
    ASSERT_EQ(version.GetRoot()->Children().size(), 1u);

    const RasterLayer* layer = onlyLayer(out);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(made, layer);
    EXPECT_EQ(version.GetRoot()->Children()[0].get(), layer);
    EXPECT_EQ(layer->Name(), QStringLiteral("Layer 1"));
    EXPECT_EQ(layer->LayerType(), eRasterLayer);
    EXPECT_EQ(layer->BlendChannels(), rgba);
    ASSERT_TRUE(layer->Combiner());
    EXPECT_EQ(layer->Combiner()->Mode(), LayerCombiner::Normal);
    EXPECT_EQ(layer->Combiner()->Opacity(), 1.0f);

    // The call takes the handle by reference: once the Alpha is added, plane points to the same
    // object as the layer, while callersOther still points to the plane without Alpha.
    EXPECT_EQ(layer->Plane().data(), plane.data()) << "the layer shares the caller's plane";
    ASSERT_TRUE(layer->Plane()->hasChannel(ChAlpha));
    EXPECT_EQ(uniformValue(*layer->Plane()->channelReadOnly(ChAlpha)), 65535);
    EXPECT_FALSE(callersOther->hasChannel(ChAlpha)) << "another holder of the plane keeps it as it was";
    EXPECT_TRUE(layer->Thumbnails(false).empty());
    EXPECT_TRUE(version.GetRoot()->Thumbnails(false).empty());
}

TEST_F(CreateDocument, AlphaIsFullInThePlanesTypeOrKeptWhenPresent)
{
    struct Case
    {
        const char* name;
        int type;
        bool withAlpha;
        double alpha;
    };
    // The first three rows have no Alpha and expect the full value of the channel type. The last
    // two bring their own and expect the fill value of rgbPlane, so replacing it with 255 or 1.0
    // would fail.
    const Case cases[] = {
        { "8-bit", TypeU8, false, 255 },
        { "16-bit", TypeU16, false, 65535 },
        { "float", TypeFloat, false, 1.0 },
        { "8-bit with its own Alpha", TypeU8, true, 100 },
        { "float with its own Alpha", TypeFloat, true, 0.5 },
    };
    for (const Case& c : cases) {
        std::vector<Channel> channels { ChRed, ChGreen, ChBlue };
        if (c.withAlpha)
            channels.push_back(ChAlpha);
        PlaneHolder plane = rgbPlane(c.type, channels);
        snapshots_t out;
        UserCommands::CreateDocument(out, eRasterLayer, plane, QImage(), 72, NewDocumentSettings());
        const DataChannel* alpha = onlyLayer(out)->Plane()->channelReadOnly(ChAlpha);
        // A missing channel must end the test here, since the next lines dereference the pointer.
        ASSERT_NE(alpha, nullptr) << c.name;
        EXPECT_EQ(alpha->channelType(), c.type) << c.name;
        EXPECT_EQ(uniformValue(*alpha), c.alpha) << c.name;
    }
}

TEST_F(CreateDocument, StandardMetadataTakesOnlyTheUsersOwnTexts)
{
    struct Case
    {
        const char* name;
        QString author;
        QString copyright;
        int settingsResolution;
        int dpi;
        int expectedDpi;
    };
    // A positive dpi wins over the settings, so 300 beats 96. With -1 or 0 the settings decide:
    // 150 stays 150, and DefaultScreenResolution ends up as 72.
    const Case cases[] = {
        { "texts set, resolution given", "A. Example", "CC BY 4.0", 96, 300, 300 },
        { "nothing set, default resolution", "", "", NewDocumentSettings::DefaultScreenResolution, -1, 72 },
        { "resolution from the settings", "", "All rights reserved", 150, 0, 150 },
    };
    for (const Case& c : cases) {
        NewDocumentSettings settings;
        settings.author = c.author;
        settings.copyright = c.copyright;
        settings.screenResolution = c.settingsResolution;
        PlaneHolder plane = rgbPlane(TypeU8);
        snapshots_t out;
        // The creation time cannot be known exactly, so it is bracketed by two clock readings
        // taken around the call.
        const QDateTime before = QDateTime::currentDateTime();
        UserCommands::CreateDocument(out, eRasterLayer, plane, QImage(), c.dpi, settings);
        const QDateTime after = QDateTime::currentDateTime();

        const shared_ptr<MetaDataSection>& section = out.snapshots.at(0).document->MetaData_GetSection("/STD");
        ASSERT_TRUE(section) << c.name;
        // An empty text must leave the entry out altogether. The comparison of the text alone
        // would not show that, because a missing entry also reads as an empty string.
        EXPECT_EQ(section->IsExistValue("Author"), !c.author.isEmpty()) << c.name;
        EXPECT_EQ(section->GetValue("Author").toString(), c.author) << c.name;
        EXPECT_EQ(section->IsExistValue("Copyright"), !c.copyright.isEmpty()) << c.name;
        EXPECT_EQ(section->GetValue("Copyright").toString(), c.copyright) << c.name;
        const QDateTime created = section->GetValue("CreationDate").toDateTime();
        EXPECT_TRUE(created >= before && created <= after) << c.name;
        EXPECT_EQ(section->GetValue("XResolution"), QVariant(c.expectedDpi)) << c.name;
        EXPECT_EQ(section->GetValue("YResolution"), QVariant(c.expectedDpi)) << c.name;
        EXPECT_EQ(section->GetValue("ResolutionUnit"), QVariant(2)) << c.name;
    }
}

TEST_F(CreateDocument, AThumbnailGoesToTheRootAndTheLayerWithTheirTags)
{
    // Width and height differ, so swapped sides would fail the size check.
    QImage thumbnail(40, 20, QImage::Format_ARGB32);
    thumbnail.fill(Qt::red);
    PlaneHolder plane = rgbPlane(TypeU8);
    snapshots_t out;
    UserCommands::CreateDocument(out, eRasterLayer, plane, thumbnail, -1, NewDocumentSettings());

    const DocumentData& version = *out.snapshots.at(0).document;
    const Layer* layer = onlyLayer(out);
    const Layer* root = version.GetRoot().get();
    for (const Layer* shown : { root, layer }) {
        const char* name = shown == root ? "root" : "layer";
        ASSERT_EQ(shown->Thumbnails(false).size(), 1u) << name;
        EXPECT_EQ(shown->Thumbnails(false)[0].size(), thumbnail.size()) << name;
        // The stored tag has to match the one the finished document generates for that same layer,
        // so root and layer are each compared with their own.
        EXPECT_EQ(shown->GetThumbnailTag(false), version.genThumbnailTag(shown)) << name;
    }
}

// The load thread gets the settings read on the GUI thread. Off the GUI thread, the settings
// store and the account's name stop the program, so this run also shows that the document
// reads neither: the author stays empty whatever the account is called.
TEST_F(CreateDocument, TheLoadThreadUsesSettingsReadOnTheGuiThread)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Declared after the folder and therefore destroyed before it, so the settings file is
    // finished with while its directory still exists.
    QSettings file(folder.filePath("settings.ini"), QSettings::IniFormat);
    file.setValue(NewDocumentSettings::ScreenResolutionKey, 240);
    file.setValue(NewDocumentSettings::AuthorKey, QString());
    file.setValue(NewDocumentSettings::CopyrightKey, QStringLiteral("Example Studio"));
    const NewDocumentSettings settings = NewDocumentSettings::read(Nuvra::TSettings<QSettings>(&file));
    // Read here because the name may not be asked for off the GUI thread. It only serves the
    // failure message.
    const QString accountName = Nuvra::Locations::getRealUserName();

    snapshots_t out;
    // The lambda captures out and settings by reference, so both must stay alive and untouched
    // until the join.
    std::thread load([&] {
        PlaneHolder plane = rgbPlane(TypeU16);
        UserCommands::CreateDocument(out, eRasterLayer, plane, QImage(), -1, settings);
    });
    // Joining makes the thread's writes to out visible to the checks below. Destroying a thread
    // that is still joinable would terminate the program.
    load.join();

    const shared_ptr<MetaDataSection>& section = out.snapshots.at(0).document->MetaData_GetSection("/STD");
    ASSERT_TRUE(section);
    EXPECT_FALSE(section->IsExistValue("Author"))
        << "the account's name \"" << accountName.toStdString() << "\" is never the author";
    EXPECT_EQ(section->GetValue("Copyright").toString(), QStringLiteral("Example Studio"));
    // The call passed -1, so the 240 can only have come through the settings read before the
    // thread started.
    EXPECT_EQ(section->GetValue("XResolution"), QVariant(240));
}

} // namespace test_usercommands
