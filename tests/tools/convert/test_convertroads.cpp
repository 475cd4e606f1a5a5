// The converter program saving into folders of every road of support/saveroads.h: the local disk,
// the stand-ins of the file systems that refuse unnamed temporaries, the rename flags and hard
// links (preloaded into the program), and a real FUSE mount. New files and replaced ones in JPEG,
// PNG and TIFF, a pipe at the target's name, and twenty programs saving at once, three rounds:
// every result is saved and whole (ImageMagick decodes all of it, warnings counting as errors) and
// nothing is left beside the results.

#include "convertprocess.h"
#include "support/buildscale.h"
#include "support/saveroads.h"
#include "support/specialfiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace test_convertroads {

using Nuvra::Test::RoadFolder;

// A converter run ends within this in the product's build; the bound only ends a hung test.
constexpr int ConvertMs = 20000;
// Programs saving into one folder at once.
constexpr int AtOnce = 20;

class ConvertOn : public ::testing::TestWithParam<Nuvra::Test::SaveRoad>
{
protected:
    void SetUp() override
    {
        m_road = std::make_unique<RoadFolder>(GetParam());
        NUVRA_TAKE_ROAD(*m_road);
        ASSERT_TRUE(m_home.isValid() && m_sources.isValid());
        for (int seed = 0; seed < 2; ++seed) {
            QImage image(64, 48, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, qRgb((x * 4 + seed * 90) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255));
            ASSERT_TRUE(image.save(source(seed)));
        }
    }
    void TearDown() override { m_road.reset(); }

    // A stand-in that refused nothing would have let the program take the local disk's road.
    void expectTheRoadTaken() const
    {
        if (m_road->refuses()) {
            EXPECT_GT(m_road->refused(), 0) << "the stand-in took no part";
        }
    }

    QString source(int seed) const { return m_sources.filePath(QStringLiteral("photo%1.png").arg(seed)); }
    QString target(const QString& name) const { return m_road->path() + QLatin1Char('/') + name; }

    // The converter, started on the road: the stand-in preloaded where the road has one.
    std::unique_ptr<QProcess> start(const QString& in, const QString& out) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = m_road->environment(QProcessEnvironment::systemEnvironment());
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.path() + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->start(Nuvra::Test::testPath("lentiko-convert"), { in, out });
        return process;
    }
    // How a started run ended: its status and what it said.
    static std::string outcome(QProcess& process)
    {
        if (!process.waitForFinished(int(Nuvra::Test::scaledMs(ConvertMs)))) {
            process.kill();
            process.waitForFinished();
            return "did not finish";
        }
        const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return "status " + std::to_string(status) + " " + process.readAllStandardError().toStdString();
    }
    std::string convert(const QString& in, const QString& out) const { return outcome(*start(in, out)); }

    QStringList entries() const
    {
        return QDir(m_road->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    std::unique_ptr<RoadFolder> m_road;
    QTemporaryDir m_home;
    QTemporaryDir m_sources;
};

INSTANTIATE_TEST_SUITE_P(Roads, ConvertOn, ::testing::ValuesIn(Nuvra::Test::SaveRoads), Nuvra::Test::saveRoadName);

// ImageMagick's word on a file: empty when it decodes the whole of it without a warning.
std::string notWhole(const QString& path)
{
    QProcess decode;
    decode.setProcessChannelMode(QProcess::MergedChannels);
    decode.start(QStringLiteral("convert"), { QStringLiteral("-regard-warnings"), path, QStringLiteral("null:") });
    if (!decode.waitForFinished(int(Nuvra::Test::scaledMs(ConvertMs))) || decode.exitStatus() != QProcess::NormalExit)
        return "ImageMagick did not run";
    return decode.exitCode() == 0 ? std::string() : decode.readAll().toStdString();
}

const std::string Saved = "status 0 ";

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_P(ConvertOn, NewAndReplacedFilesInEachFormatAreSavedWhole)
{
    QStringList made;
    for (const char* extension : { "png", "jpg", "tif" }) {
        SCOPED_TRACE(extension);
        const QString name = QStringLiteral("new.") + QLatin1String(extension);
        EXPECT_EQ(convert(source(0), target(name)), Saved) << "new";
        EXPECT_EQ(notWhole(target(name)), "");
        const QByteArray first = bytesOf(target(name));
        EXPECT_EQ(convert(source(1), target(name)), Saved) << "replaced";
        EXPECT_EQ(notWhole(target(name)), "");
        EXPECT_NE(bytesOf(target(name)), first) << "the second picture replaced the first";
        made.append(name);
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(entries().join(' ').toStdString(), made.join(' ').toStdString()) << "nothing is left beside them";
    expectTheRoadTaken();
}

// A pipe at the target's name is no file to replace: refused, left as it was, nothing beside it.
TEST_P(ConvertOn, APipeAtTheTargetIsLeftAsItWas)
{
    const QString pipe = target(QStringLiteral("pipe.png"));
    ASSERT_TRUE(Nuvra::Test::makeFifo(pipe));
    const Nuvra::Test::NodeKind planted = Nuvra::Test::nodeOf(pipe);
    const std::string said = convert(source(0), pipe);
    EXPECT_EQ(said.rfind("status 1 ", 0), 0u) << said;
    EXPECT_EQ(Nuvra::Test::nodeOf(pipe), planted);
    EXPECT_EQ(entries(), QStringList { QStringLiteral("pipe.png") });
}

// Twenty programs at once, three rounds: each to a new name, the same names again, and all to one
// new name; each program saves, and its result is whole.
TEST_P(ConvertOn, TwentyProgramsSavingAtOnceEachSaveWhole)
{
    const struct
    {
        const char* name;
        bool oneName;
    } rounds[] = { { "new names", false }, { "the same names again", false }, { "one new name for all", true } };
    QStringList expected;
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.name);
        std::vector<std::unique_ptr<QProcess>> runs;
        QStringList names;
        for (int i = 0; i < AtOnce; ++i) {
            const QString name = round.oneName ? QStringLiteral("all.tif") : QStringLiteral("at-once-%1.tif").arg(i);
            names.append(name);
            runs.push_back(start(source(i % 2), target(name)));
        }
        for (int i = 0; i < AtOnce; ++i)
            EXPECT_EQ(outcome(*runs[size_t(i)]), Saved) << "program " << i;
        names.removeDuplicates();
        for (const QString& name : std::as_const(names)) {
            EXPECT_EQ(notWhole(target(name)), "") << name.toStdString();
            if (!expected.contains(name))
                expected.append(name);
        }
        QStringList sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(entries().join(' ').toStdString(), sorted.join(' ').toStdString()) << "nothing is left beside them";
    }
    expectTheRoadTaken();
}

} // namespace test_convertroads
