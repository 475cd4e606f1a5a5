/*
 * Checks that a TSettings adapter over a QSettings, used directly or through ISettings, handles
 * groups, arrays, removal and clearing as QSettings does. The fixture gives each test its own
 * temporary directory, so no test sees another's keys. The round trip writes through one store and
 * reads through a second one on the same path, so no state of the first adapter or store object
 * can help the reads.
 */
#include "base/settings.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace test_settings {

using Nuvra::ISettings;
using Nuvra::TSettings;

class TSettingsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath("settings.ini"); }
    // Each call makes a new store on the same path. The caller owns it and has to keep it alive
    // while an adapter uses its raw pointer.
    std::unique_ptr<QSettings> open() const { return std::make_unique<QSettings>(path(), QSettings::IniFormat); }

    QTemporaryDir m_dir;
};

TEST_F(TSettingsTest, RoundTripOfGroupsArraysAndValues)
{
    {
        auto store = open();
        TSettings<QSettings> adapter(store.get());
        ISettings& s = adapter;
        EXPECT_TRUE(s.isWritable());
        s.setValue("top", 1);
        s.beginGroup("Colors");
        s.setValue("name", QString("deep"));
        s.beginGroup("Inner");
        s.setValue("weight", 2.5);
        EXPECT_EQ(s.group(), "Colors/Inner");
        s.endGroup();
        EXPECT_EQ(s.group(), "Colors");
        s.endGroup();
        // No size is given, so QSettings derives it from the indices set: 0 to 2 give the 3 that
        // beginReadArray returns below.
        s.beginWriteArray("List");
        for (int i = 0; i < 3; ++i) {
            s.setArrayIndex(i);
            s.setValue("v", i * 10);
        }
        s.endArray();
        s.sync();
        EXPECT_EQ(s.status(), QSettings::NoError);
        // Navigation state lives in the QSettings, not in the adapter.
        s.beginGroup("Colors");
        EXPECT_EQ(store->group(), "Colors");
        s.endGroup();
    }

    auto store = open();
    const TSettings<QSettings> adapter(store.get());
    const ISettings& s = adapter;
    EXPECT_EQ(s.status(), QSettings::NoError);
    EXPECT_EQ(s.childKeys(), QStringList { "top" });
    // The array is listed too, because QSettings keeps its entries under a group of that name.
    EXPECT_EQ(s.childGroups(), (QStringList { "Colors", "List" }));
    EXPECT_TRUE(s.allKeys().contains("Colors/Inner/weight"));
    EXPECT_TRUE(s.contains("top"));
    // From the root this key is only reachable as "Colors/name".
    EXPECT_FALSE(s.contains("name"));

    s.beginGroup("Colors");
    EXPECT_EQ(s.value("name").toString(), "deep");
    EXPECT_EQ(s.value("Inner/weight").toDouble(), 2.5);
    EXPECT_EQ(s.value("missing", 7).toInt(), 7);
    EXPECT_FALSE(s.value("missing").isValid());
    s.endGroup();
    EXPECT_TRUE(s.group().isEmpty());

    ASSERT_EQ(s.beginReadArray("List"), 3);
    for (int i = 0; i < 3; ++i) {
        s.setArrayIndex(i);
        EXPECT_EQ(s.value("v").toInt(), i * 10);
    }
    s.endArray();
}

TEST_F(TSettingsTest, RemoveWithEmptyKeyClearsCurrentGroupOnly)
{
    auto store = open();
    TSettings<QSettings> s(store.get());
    s.setValue("A/x", 1);
    s.setValue("A/y", 2);
    s.setValue("A/Sub/z", 3);
    s.setValue("B/x", 4);
    s.setValue("top", 5);

    s.beginGroup("B");
    s.remove("x");
    EXPECT_TRUE(s.childKeys().isEmpty());
    s.endGroup();
    // Restores the key just removed, so that clearing A has a sibling group to leave intact.
    s.setValue("B/x", 4);

    s.beginGroup("A");
    s.remove("");
    EXPECT_TRUE(s.allKeys().isEmpty());
    s.endGroup();
    EXPECT_EQ(s.allKeys(), (QStringList { "B/x", "top" }));

    s.clear();
    EXPECT_TRUE(s.allKeys().isEmpty());
}

TEST_F(TSettingsTest, AdapterDoesNotOwnTheStore)
{
    auto store = open();
    {
        TSettings<QSettings> s(store.get());
        EXPECT_EQ(s.settings(), store.get());
        s.setValue("kept", true);
    }
    // The adapter is already destroyed here, so this read relies on its destructor leaving the
    // store alive.
    EXPECT_TRUE(store->value("kept").toBool());
}

} // namespace test_settings
