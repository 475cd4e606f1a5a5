// The built command on camera raw files of every format it opens: a small generated file converts
// to a TIFF of the size the reader develops, with exit status 0; a damaged one ends with status 1,
// the reader's message on the error stream and no output file.

#include "formats/fileformatmanager.h"
#include "formats/raw/dng/dngfixtures.h"
#include "formats/raw/makerraw.h"
#include "formats/tiff/fileformattiff.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "convertprocess.h"

#include <gtest/gtest.h>

namespace test_convertraw {

using namespace makerraw;

// Time for one conversion of a tiny file by a sanitizer build on a loaded machine.
constexpr int ConvertMilliseconds = 120000;

using Outcome = Nuvra::Test::ConvertOutcome;

Outcome runConvert(const QString& in, const QString& out, const QString& home)
{
    return Nuvra::Test::runConvertProgram(in, out, home, ConvertMilliseconds);
}

QJsonObject makerFile(const char* kind, const QString& name, QJsonObject options)
{
    options.insert("kind", kind);
    options.insert("name", name);
    return options;
}

TEST(ConvertRaw, EveryRawFormatConvertsToTiffAndADamagedOneFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));

    struct Case
    {
        QString name;
        QString path;
        const char* error; // null: converts
    };
    std::vector<Case> cases;
    const struct
    {
        const char* kind;
        QJsonObject good;
        QJsonObject damaged;
    } makers[] = {
        { "rw2", {}, { { "bits_tag", 0 } } },
        { "pef", {}, { { "bits_tag", 0 } } },
        { "srw", {}, { { "bits_tag", 17 } } },
        { "raf", { { "image_size", QJsonArray { 32, 40 } } }, { { "bits_tag", 0 } } },
        { "orf", { { "bits", 16 } }, { { "bits_tag", 0 } } },
        { "nef", {}, { { "bits_tag", 0 } } },
    };
    QJsonArray specs;
    for (const auto& m : makers) {
        specs.append(makerFile(m.kind, QString("good.") + m.kind, m.good));
        specs.append(makerFile(m.kind, QString("damaged.") + m.kind, m.damaged));
    }
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    for (const auto& m : makers) {
        cases.push_back({ QString("good ") + m.kind, fixtures.path(QString("good.") + m.kind), nullptr });
        cases.push_back({ QString("damaged ") + m.kind, fixtures.path(QString("damaged.") + m.kind), "Damaged file!" });
    }
    cases.push_back({ "good dng", Nuvra::Test::Dng::makeDng("good", {}), nullptr });
    cases.push_back(
        { "damaged dng", Nuvra::Test::Dng::makeDng("damaged", { "--set", "WhiteLevel=0" }), "Damaged file!" });

    FileFormatManager registry;
    registry.SetSilentMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_FALSE(c.path.isEmpty());
        const QString out = dir.filePath(c.name + QStringLiteral(".tif"));
        const Outcome outcome = runConvert(c.path, out, home);
        ASSERT_TRUE(outcome.finished);
        if (c.error) {
            EXPECT_EQ(outcome.status, 1);
            EXPECT_TRUE(outcome.errors.contains(c.path) && outcome.errors.contains(QLatin1String(c.error)))
                << outcome.errors.toStdString();
            EXPECT_FALSE(QFile::exists(out));
            continue;
        }
        EXPECT_EQ(outcome.status, 0) << outcome.errors.toStdString();
        // The size the reader develops in this process is the size the command wrote.
        PixelPlane developed;
        shared_ptr<MetaData> developedMetadata(new MetaData);
        ASSERT_TRUE(registry.LoadPlane(c.path, developed, developedMetadata, nullptr, nullptr));
        ASSERT_GT(developed.width(), 0);
        QFile result(out);
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        const FileFormatTiff tiff;
        PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata;
        ASSERT_TRUE(tiff.LoadPlane(&result, plane, profile, metadata, nullptr, nullptr))
            << tiff.LastError().toStdString();
        EXPECT_EQ(plane.width(), developed.width());
        EXPECT_EQ(plane.height(), developed.height());
    }
}

} // namespace test_convertraw
