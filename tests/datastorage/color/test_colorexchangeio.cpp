#include "datastorage/color/transfertestutil.h"

#include "datastorage/color/colorexchangeio.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>

namespace test_colorexchangeio {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Test;

namespace {

ColorExchange value(
    ColorSpace space, std::initializer_list<float> components, const SmartPtr<CMM::cProfile>& profile = nullptr)
{
    const PixelFormat format(ChannelSet::standardChannels(space, true), TypeFloat);
    std::vector<float> pixel(components);
    pixel.resize(5, 0.0f);
    return ColorExchange(format, profile, pixel.data());
}

ColorExchange single(Channel channel, float v)
{
    return ColorExchange(PixelFormat(ChannelSet { channel }, TypeFloat), nullptr, &v);
}

class ColorExchangeSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_store = std::make_unique<QSettings>(m_dir.filePath("colours.ini"), QSettings::IniFormat);
        m_settings = std::make_unique<TSettings<QSettings>>(m_store.get());
    }

    QStringList keys(const char* group)
    {
        m_store->beginGroup(QString::fromLatin1(group));
        QStringList list = m_store->childKeys();
        m_store->endGroup();
        list.sort();
        return list;
    }
    QVariant stored(const char* group, const char* key)
    {
        return m_store->value(QString::fromLatin1(group) + '/' + QString::fromLatin1(key));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<TSettings<QSettings>> m_settings;
};

TEST_F(ColorExchangeSettings, StoredKeysBySpace)
{
    SaveColorExchange(*m_settings, "opaque", value(CsRGB, { 0.25f, 0.5f, 0.75f, 1.0f }));
    EXPECT_EQ(keys("opaque"), (QStringList { "B", "G", "R", "colorSpace" }));
    EXPECT_EQ(stored("opaque", "colorSpace").toInt(), 2);
    EXPECT_EQ(stored("opaque", "G").toDouble(), 0.5);

    SaveColorExchange(*m_settings, "half", value(CsRGB, { 0.25f, 0.5f, 0.75f, 0.5f }));
    EXPECT_EQ(keys("half"), (QStringList { "B", "G", "R", "T", "colorSpace" }));
    EXPECT_EQ(stored("half", "T").toDouble(), 0.5);

    SaveColorExchange(*m_settings, "gray", value(CsGray, { 0.3f, 0.9f }));
    EXPECT_EQ(keys("gray"), (QStringList { "L", "T", "colorSpace" }));
    SaveColorExchange(*m_settings, "cmyk", value(CsCMYK, { 0.1f, 0.2f, 0.3f, 0.4f, 1.0f }));
    EXPECT_EQ(keys("cmyk"), (QStringList { "C", "K", "M", "Y", "colorSpace" }));
    SaveColorExchange(*m_settings, "lab", ColorExchange(CMM::sCIELab(50, 10, -10)));
    EXPECT_EQ(keys("lab"), (QStringList { "L", "a", "b", "colorSpace" }));

    SaveColorExchange(*m_settings, "mask", single(ChMask, 0.4f));
    EXPECT_EQ(keys("mask"), (QStringList { "Extra", "L", "colorSpace" }));
    EXPECT_EQ(stored("mask", "colorSpace").toInt(), 0);
    EXPECT_EQ(stored("mask", "Extra").toInt(), 14);
    EXPECT_EQ(stored("mask", "L").toDouble(), double(0.4f));
}

TEST_F(ColorExchangeSettings, RoundTrips)
{
    const ColorExchange fallback(QColor(Qt::green));
    const ColorExchange colours[] = {
        value(CsRGB, { 0.25f, 0.5f, 0.75f, 0.125f }), value(CsGray, { 0.3f, 1.0f }),
        value(CsCMYK, { 0.1f, 0.2f, 0.3f, 0.4f, 0.6f }), ColorExchange(CMM::sCIELab(50, 10, -10)),
        value(CsRGB, { 0.1f, 0.2f, 0.3f, 1.0f }, registryProfile("*sRGB")), // the standard profile: plain RGB
    };
    for (const ColorExchange& c : colours) {
        SaveColorExchange(*m_settings, "c", c);
        const ColorExchange back = LoadColorExchange(*m_settings, "c", fallback);
        EXPECT_TRUE(back.IsEqual(c, false)) << c.colorSpace();
        EXPECT_FALSE(back.profile());
    }
    SaveColorExchange(*m_settings, "m", single(ChMask, 0.4f));
    const ColorExchange mask = LoadColorExchange(*m_settings, "m", fallback);
    EXPECT_EQ(mask.colorSpace(), CsNone);
    EXPECT_EQ(mask.channel(), ChMask);
    EXPECT_EQ(mask.component(0), 0.4f);
    EXPECT_EQ(mask.component(1), 1.0f);
    // The navigation state is back where it was.
    EXPECT_EQ(m_settings->group(), QString());
}

TEST_F(ColorExchangeSettings, ForeignProfileIsStoredAsLab)
{
    const auto lab = registryProfile("*Lab");
    SmartPtr<CMM::cProfile> own = CMM::cProfile::Create_sRGB(); // same content, another object
    ASSERT_TRUE(own);
    const ColorExchange colour = value(CsRGB, { 0.8f, 0.2f, 0.1f, 0.5f }, own);
    SaveColorExchange(*m_settings, "own", colour);
    EXPECT_EQ(stored("own", "colorSpace").toInt(), 4);
    const ColorExchange back = LoadColorExchange(*m_settings, "own", ColorExchange());
    EXPECT_EQ(back.colorSpace(), CsLab);
    EXPECT_FALSE(back.profile());
    EXPECT_NEAR(back.component(3), 0.5f, 1e-4f);
    // Equal in appearance.
    const QColor shown = back.GetQColor(nullptr);
    EXPECT_NEAR(shown.red(), 204, 2);
    EXPECT_NEAR(shown.green(), 51, 2);
    EXPECT_NEAR(shown.blue(), 26, 2);
    (void)lab;
}

TEST_F(ColorExchangeSettings, FallbackAndMissingKeys)
{
    const ColorExchange fallback = value(CsCMYK, { 0.5f, 0.5f, 0.5f, 0.5f, 1.0f });
    struct Stored
    {
        const char* group;
        int colorSpace;
        int extra;
    };
    for (const Stored& s :
        { Stored { "a", 0, 3 }, Stored { "b", 5, 0 }, Stored { "c", 7, 0 }, Stored { "d", 0, 17 } }) {
        m_store->setValue(QString::fromLatin1(s.group) + "/colorSpace", s.colorSpace);
        m_store->setValue(QString::fromLatin1(s.group) + "/Extra", s.extra);
        m_store->setValue(QString::fromLatin1(s.group) + "/L", 0.5);
        EXPECT_TRUE(LoadColorExchange(*m_settings, s.group, fallback).IsEqual(fallback, false)) << s.group;
    }
    // An Indexed value is written but reads back as the fallback.
    const unsigned char index = 7;
    SaveColorExchange(
        *m_settings, "indexed", ColorExchange(PixelFormat(ChannelSet { ChIndexed }, TypeU8), nullptr, &index));
    EXPECT_EQ(stored("indexed", "colorSpace").toInt(), 5);
    EXPECT_EQ(stored("indexed", "Extra").toInt(), 0);
    EXPECT_TRUE(LoadColorExchange(*m_settings, "indexed", fallback).IsEqual(fallback, false));
    // Nothing stored at all.
    EXPECT_TRUE(LoadColorExchange(*m_settings, "nothing", fallback).IsEqual(fallback, false));

    // Gray without "T" is opaque; missing components read as 0.
    m_store->setValue("gray/colorSpace", 1);
    m_store->setValue("gray/L", 0.25);
    const ColorExchange gray = LoadColorExchange(*m_settings, "gray", fallback);
    EXPECT_EQ(gray.colorSpace(), CsGray);
    EXPECT_EQ(gray.component(0), 0.25f);
    EXPECT_EQ(gray.component(1), 1.0f);
    m_store->setValue("partial/colorSpace", 2);
    m_store->setValue("partial/G", 1.0);
    const ColorExchange partial = LoadColorExchange(*m_settings, "partial", fallback);
    EXPECT_EQ(partial.component(0), 0.0f);
    EXPECT_EQ(partial.component(1), 1.0f);
    EXPECT_EQ(partial.component(3), 1.0f);
}

TEST_F(ColorExchangeSettings, SavingReplacesTheGroup)
{
    m_store->setValue("g/colorSpace", 3);
    m_store->setValue("g/C", 0.5);
    m_store->setValue("g/unrelated", "x");
    m_store->setValue("g/sub/deeper", 1);
    SaveColorExchange(*m_settings, "g", value(CsGray, { 0.5f, 1.0f }));
    EXPECT_EQ(keys("g"), (QStringList { "L", "colorSpace" }));

    // A NaN alpha is written too.
    SaveColorExchange(*m_settings, "n", value(CsRGB, { 0, 0, 0, std::numeric_limits<float>::quiet_NaN() }));
    EXPECT_TRUE(std::isnan(stored("n", "T").toDouble()));
}

TEST(ColorDragAndDrop, CastOnlyOurCarrier)
{
    const ColorExchange colour(QColor(10, 20, 30));
    DragAndDropColorExchange carrier(colour);
    EXPECT_TRUE(carrier.hasFormat("application/nuvra-color-drag&drop"));
    EXPECT_TRUE(carrier.formats().contains("application/nuvra-color-drag&drop"));
    EXPECT_FALSE(carrier.hasFormat("text/plain"));
    const QMimeData* data = &carrier;
    const ColorExchange* carried = cast_to_ColorExchange(data);
    ASSERT_NE(carried, nullptr);
    EXPECT_TRUE(carried->IsEqual(colour, false));

    QMimeData plain;
    plain.setData("application/nuvra-color-drag&drop", QByteArray("x"));
    EXPECT_TRUE(plain.hasFormat("application/nuvra-color-drag&drop"));
    EXPECT_EQ(cast_to_ColorExchange(&plain), nullptr);
    EXPECT_EQ(cast_to_ColorExchange(nullptr), nullptr);
}

} // namespace

} // namespace test_colorexchangeio
