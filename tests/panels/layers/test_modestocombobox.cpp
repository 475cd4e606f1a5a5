/*
 * Checks how LayerCombiner::ModesToComboBox fills and refills a QComboBox with modes. The tests
 * reduce a box to its item codes and compare them with a list built from the same two flags, so
 * order, separators and optional items are checked together. Further tests cover refilling in
 * place, the index signal, modes the list leaves out and translated names. A GUI application must
 * exist before a box is made, which the fixture ensures.
 */
#include "document/layercombiner.h"

#include "support/guiapplication.h"

#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

#include <vector>

namespace test_modestocombobox {

using Nuvra::Document::LayerCombiner;

// The item codes of a box, 0 for a separator.
std::vector<int> codes(const QComboBox& box)
{
    std::vector<int> out;
    // An item without user data gives an invalid QVariant, whose toInt() is 0.
    for (int i = 0; i < box.count(); ++i)
        out.push_back(box.itemData(i, Qt::UserRole).toInt());
    return out;
}

// Starts with 0 because a separator follows Normal or Dissolve, whichever comes last before the
// blocks.
const std::vector<int> Blocks { 0, 10, 11, 12, 0, 20, 21, 22, 23, 0, 30, 31, 32, 0, 40, 41, 42, 43 };

// With both flags true the result is 1, 0, 2 and then Blocks, 21 entries in all; with both false
// it is 2, 3 and then Blocks.
std::vector<int> expectedCodes(bool withPassThrough, bool withoutDissolve)
{
    std::vector<int> out;
    if (withPassThrough)
        out = { 1, 0 };
    out.push_back(2);
    if (!withoutDissolve)
        out.push_back(3);
    out.insert(out.end(), Blocks.begin(), Blocks.end());
    return out;
}

class ModesToComboBox : public ::testing::Test
{
protected:
    void SetUp() override { Nuvra::Test::ensureGuiApplication(); }
};

TEST_F(ModesToComboBox, FillsTheBlocksInOrder)
{
    for (bool passThrough : { false, true }) {
        for (bool noDissolve : { false, true }) {
            QComboBox box;
            LayerCombiner::ModesToComboBox(&box, passThrough, noDissolve, LayerCombiner::Screen);
            EXPECT_EQ(codes(box), expectedCodes(passThrough, noDissolve)) << passThrough << noDissolve;
            EXPECT_EQ(box.currentData().toInt(), int(LayerCombiner::Screen));
            EXPECT_EQ(box.maxVisibleItems(), box.count());
        }
    }
    QComboBox box;
    LayerCombiner::ModesToComboBox(&box, true, LayerCombiner::Normal);
    EXPECT_EQ(box.itemText(0), "Pass Through");
    // Index 1 is the separator after Pass Through.
    EXPECT_EQ(box.itemText(2), "Normal");
    EXPECT_EQ(box.itemText(box.count() - 1), "Divide");
    EXPECT_TRUE(box.itemIcon(2).isNull());
}

// Refilling for other lists changes the list in place and ends as a fresh filling would.
TEST_F(ModesToComboBox, RefillsInPlace)
{
    // Bit 0 stands for Pass Through, bit 1 for leaving out Dissolve: from 3 to 0 must drop the
    // first two items and insert Dissolve.
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            QComboBox box;
            LayerCombiner::ModesToComboBox(&box, from & 1, from & 2, LayerCombiner::Normal);
            LayerCombiner::ModesToComboBox(&box, to & 1, to & 2, LayerCombiner::Normal);
            EXPECT_EQ(codes(box), expectedCodes(to & 1, to & 2)) << "from " << from << " to " << to;
        }
    }
    // Leaving Pass Through out removes exactly the first two items: the others are the same objects.
    QComboBox box;
    LayerCombiner::ModesToComboBox(&box, true, LayerCombiner::Normal);
    // The changed text survives only if the refill keeps this item instead of adding it again.
    box.setItemText(2, "marked");
    LayerCombiner::ModesToComboBox(&box, false, LayerCombiner::Normal);
    EXPECT_EQ(box.itemText(0), "marked");
}

TEST_F(ModesToComboBox, RepeatedCallEmitsNothing)
{
    QComboBox box;
    LayerCombiner::ModesToComboBox(&box, true, LayerCombiner::Multiply);
    // Connected after the first filling, so that its signals are not counted.
    QSignalSpy spy(&box, &QComboBox::currentIndexChanged);
    LayerCombiner::ModesToComboBox(&box, true, LayerCombiner::Multiply);
    EXPECT_EQ(spy.count(), 0);

    // Another mode on the same lists is selected and announced.
    LayerCombiner::ModesToComboBox(&box, true, LayerCombiner::Overlay);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(box.currentData().toInt(), int(LayerCombiner::Overlay));
}

TEST_F(ModesToComboBox, UnlistedModeSelectsTheFirstItem)
{
    QComboBox box;
    LayerCombiner::ModesToComboBox(&box, false, true, LayerCombiner::Dissolve);
    EXPECT_EQ(box.currentIndex(), 0);
    LayerCombiner::ModesToComboBox(&box, false, true, LayerCombiner::eMode(99));
    EXPECT_EQ(box.currentIndex(), 0);
}

// The names are translated in the context "Combiners".
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string lets Qt go on to the source text for other contexts.
        return QByteArray(context) == "Combiners" ? QString("<%1>").arg(QString::fromLatin1(source)) : QString();
    }
    // A QTranslator with no loaded file counts as empty, and installTranslator() returns false for
    // such a one.
    bool isEmpty() const override { return false; }
};

TEST_F(ModesToComboBox, NamesAreTranslated)
{
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QComboBox box;
    LayerCombiner::ModesToComboBox(&box, true, LayerCombiner::Normal);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(box.itemText(0), "<Pass Through>");
    EXPECT_EQ(box.itemText(box.findData(int(LayerCombiner::LinearDodge))), "<Linear Dodge>");
}

} // namespace test_modestocombobox
