/*
 * Checks how the next free name for a layer, group or selection is derived from the names already
 * in a document, and how layers are looked up by id and class. The fixture fills a DocumentData
 * through its own insert calls; the tests then compare the proposed name, which is one more than
 * the largest number found among names of the same kind.
 */
#include "document/layers/layernames.h"

#include "document/documentdata.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/selection/selection.h"

#include <gtest/gtest.h>

#include <climits>

namespace test_layernames {

using namespace Nuvra::Document;

// A version whose root holds the named layers (top first) and the named selections.
class Names : public ::testing::Test
{
protected:
    // Takes ownership of the raw layer and returns the id that the document gave it, which serves
    // as parent for nested layers or as key for lookups.
    unsigned addLayer(Layer* layer, const QString& name, unsigned parent = 0)
    {
        layer->SetName(name);
        shared_ptr<Layer> holder(layer);
        return document.internalAddLayer(holder, parent, 0, eInsertAfter);
    }
    void addSelection(const QString& name)
    {
        auto* selection = new Selection;
        selection->SetName(name);
        shared_ptr<Selection> holder(selection);
        document.AddSelection(holder, 0, eInsertAfter);
    }

    DocumentData document;
};

TEST_F(Names, TheNextNumberFollowsTheLargestThatANameEndsIn)
{
    struct Case
    {
        const char* name;
        qint64 largest;
    };
    // A number counts when it ends the name or stands before a copy suffix, so "Layer 3 copy 2"
    // yields 3, not 2. Zero stands for no usable number, which makes the first proposed name end
    // in 1.
    const Case cases[] = {
        { "Layer 12", 12 },
        { "Layer 3 copy", 3 },
        { "Layer 3 copy 2", 3 },
        { "  Layer 5  ", 5 },
        { "Background", 0 },
        { "Layer x", 0 },
        { "Layer -2", 0 },
        { "Layer 99999999999", 0 }, // no int
        { "Layer 2147483647", INT_MAX },
    };
    for (const Case& c : cases) {
        // A new object for each case keeps the maximum of an earlier row from hiding a smaller
        // one.
        sMaxNameProcessing names;
        names.CalcMaxNameId(QString::fromUtf8(c.name));
        EXPECT_EQ(names.maxId, c.largest) << c.name;
    }
}

TEST_F(Names, LayersAndGroupsAreCountedApart)
{
    addLayer(new RasterLayer, "Layer 1");
    addLayer(new RasterLayer, "Layer 3 copy");
    addLayer(new RasterLayer, "Background");
    EXPECT_EQ(NextLayerName(document, eRasterLayer), "Layer 4");
    EXPECT_EQ(NextLayerName(document, eLayerGroup), "Group 1");

    const unsigned group = addLayer(new LayerGroup, "Group 2");
    // The layer lies inside the group, so the 8 below shows that the count descends into groups.
    addLayer(new RasterLayer, "Layer 7", group);
    EXPECT_EQ(NextLayerName(document, eAdjustLayer), "Layer 8") << "every kind but groups counts the layers' names";
    EXPECT_EQ(NextLayerName(document, eLayerGroup), "Group 3");
}

TEST_F(Names, TheLargestNumberDoesNotWrap)
{
    addLayer(new RasterLayer, "Layer 2147483647");
    // INT_MAX + 1 does not fit an int, so the sum has to be made in a wider type.
    EXPECT_EQ(NextLayerName(document, eRasterLayer), "Layer 2147483648");
}

TEST_F(Names, SelectionsCountTheirOwnNames)
{
    EXPECT_EQ(NextSelectionName(document), "Selection 1");
    addSelection("Selection 2");
    addSelection("Mask");
    addLayer(new RasterLayer, "Selection 9");
    // The layer called "Selection 9" is not counted, otherwise the answer would be "Selection 10".
    EXPECT_EQ(NextSelectionName(document), "Selection 3");
}

TEST_F(Names, TypedLookupsFindOnlyLayersOfTheirClass)
{
    const unsigned raster = addLayer(new RasterLayer, "Layer 1");
    const unsigned group = addLayer(new LayerGroup, "Group 1");
    EXPECT_EQ(document.Get<RasterLayer>(raster).get(), document.GetLayer(raster).get());
    EXPECT_EQ(document.Get<Layer>(raster).get(), document.GetLayer(raster).get());
    EXPECT_EQ(document.Get<LayerGroup>(group).get(), document.GetLayer(group).get());
    // A layer of another class gives an empty holder, just as an unknown id does.
    EXPECT_FALSE(document.Get<AdjustLayer>(raster));
    EXPECT_FALSE(document.Get<LayerGroup>(raster));
    EXPECT_FALSE(document.Get<RasterLayer>(99));
}

} // namespace test_layernames
