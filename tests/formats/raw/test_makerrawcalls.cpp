// What every maker raw reader owes its callers, as one table over the formats: a cancel that comes
// at any step of a load, the read or the development, fails it with "Canceled by user" and leaves
// the caller's arguments as they were; a refused file sets its own error text, whatever the call
// before it failed with; threads loading good, damaged, short and cancelled files through one
// format object at once each read back their own call's error.

#include "base/progressdata.h"
#include "formats/raw/makerraw.h"
#include "formats/raw/nef/fileformatnef.h"
#include "formats/raw/orf/fileformatorf.h"
#include "formats/raw/pef/fileformatpef.h"
#include "formats/raw/raf/fileformatraf.h"
#include "formats/raw/rw2/fileformatrw2.h"
#include "formats/raw/srw/fileformatsrw.h"
#include "support/cancelatstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace test_makerrawcalls {

using namespace makerraw;
using Nuvra::Detail::SizeT;
using Nuvra::Test::CancelAtStep;

struct FormatCase
{
    const char* kind; // the generator's writer and the files' extension
    std::function<std::unique_ptr<FileFormatBase>()> make;
    QJsonObject good;
    QJsonObject damaged; // refused before anything is allocated
    QJsonObject cut; // sensor data that ends early; empty when the generator cannot cut it
};

QJsonArray twoNumbers(int a, int b)
{
    return QJsonArray { a, b };
}

const std::vector<FormatCase>& formats()
{
    static const std::vector<FormatCase> cases = {
        { "rw2", [] { return std::make_unique<FileFormatRw2>(); }, {}, { { "bits_tag", 0 } },
            { { "truncate", 1200 } } },
        { "pef", [] { return std::make_unique<FileFormatPef>(); }, {}, { { "bits_tag", 0 } }, {} },
        { "srw", [] { return std::make_unique<FileFormatSRW>(); }, {}, { { "bits_tag", 17 } }, {} },
        { "raf", [] { return std::make_unique<FileFormatRaf>(); }, { { "image_size", twoNumbers(32, 40) } },
            { { "bits_tag", 0 } }, { { "image_size", twoNumbers(32, 40) }, { "truncate", -500 } } },
        { "orf", [] { return std::make_unique<FileFormatOrf>(); }, { { "bits", 16 } }, { { "bits_tag", 0 } },
            { { "bits", 16 }, { "truncate", 1200 } } },
        { "nef", [] { return std::make_unique<FileFormatNef>(); }, {}, { { "bits_tag", 0 } }, { { "truncate", 900 } } },
    };
    return cases;
}

QJsonObject spec(const FormatCase& format, const QString& name, QJsonObject options)
{
    options.insert("kind", format.kind);
    options.insert("name", name + "." + format.kind);
    return options;
}

// The good, damaged and (where there is one) cut file of a format.
struct Files
{
    explicit Files(const FormatCase& format)
        : fixtures([&] {
            QJsonArray specs { spec(format, "good", format.good), spec(format, "damaged", format.damaged) };
            if (!format.cut.isEmpty())
                specs.append(spec(format, "cut", format.cut));
            return specs;
        }())
        , kind(format.kind)
    {
    }
    QString path(const char* name) const { return fixtures.path(QString(name) + "." + kind); }
    const Fixtures fixtures;
    const QString kind;
};

// Arguments a caller passes in, filled with what a failed call must leave there.
struct CallerArguments
{
    PixelPlane plane { ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(3, 2) };
    ProfilePtr profile;
    shared_ptr<MetaData> metadata { new MetaData };
    QImage thumbnail { 5, 4, QImage::Format_RGB32 };

    bool untouched() const
    {
        return plane.width() == 3 && plane.height() == 2 && !profile && !metadata->IsExistSection("/STD")
            && thumbnail.size() == QSize(5, 4);
    }
};

TEST(MakerRawCalls, CancelAtAnyStepOfTheLoadFails)
{
    for (const FormatCase& format : formats()) {
        SCOPED_TRACE(format.kind);
        const Files files(format);
        ASSERT_TRUE(files.fixtures.ok()) << files.fixtures.log().constData();
        const std::unique_ptr<FileFormatBase> reader = format.make();
        // The steps of the read alone (the undeveloped data), then of the whole load.
        CancelAtStep readCounter(0);
        CallerArguments raw;
        QFile rawFile(files.path("good"));
        ASSERT_TRUE(reader->LoadRawData(&rawFile, raw.plane, raw.profile, raw.metadata, &readCounter))
            << reader->LastError().toStdString();
        const int read = readCounter.steps();
        CancelAtStep counter(0);
        ASSERT_TRUE(loadFile(*reader, files.path("good"), &counter).ok) << reader->LastError().toStdString();
        const int total = counter.steps();
        ASSERT_GT(read, 2);
        ASSERT_GT(total, read + 2) << "the development counts steps of its own";
        // The first row, within the read, the first step of the development, within it, the last.
        for (int step : { 1, read / 2, read + 1, (read + total) / 2, total - 1, total }) {
            SCOPED_TRACE(step);
            CancelAtStep progress(step);
            CallerArguments arguments;
            QFile file(files.path("good"));
            EXPECT_FALSE(reader->LoadPlane(
                &file, arguments.plane, arguments.profile, arguments.metadata, &arguments.thumbnail, &progress));
            EXPECT_EQ(reader->LastError(), "Canceled by user");
            EXPECT_TRUE(arguments.untouched());
            EXPECT_EQ(progress.isolationDepth(), 0) << "the progress range is closed on the way out";
        }
    }
}

// Each light call that reads the metadata of a refused file reports the refusal, not the text of
// the failure before it.
TEST(MakerRawCalls, RefusedFileSetsItsOwnErrorAfterAnotherFailure)
{
    using Call = std::function<bool(const FileFormatBase&, QIODevice*)>;
    const struct
    {
        const char* name;
        Call call;
    } calls[] = {
        { "LoadMetaInfo",
            [](const FileFormatBase& f, QIODevice* d) {
                shared_ptr<MetaData> metadata(new MetaData);
                return f.LoadMetaInfo(d, metadata);
            } },
        { "GetImageInfo",
            [](const FileFormatBase& f, QIODevice* d) {
                ImageInfoStruct info;
                return f.GetImageInfo(d, info);
            } },
        { "GetThumbnailSizes",
            [](const FileFormatBase& f, QIODevice* d) { return !f.GetThumbnailSizes(d).isEmpty(); } },
        { "LoadThumbnail",
            [](const FileFormatBase& f, QIODevice* d) {
                QImage image;
                return f.LoadThumbnail(d, image, 64, nullptr);
            } },
        { "LoadRawData",
            [](const FileFormatBase& f, QIODevice* d) {
                CallerArguments a;
                return f.LoadRawData(d, a.plane, a.profile, a.metadata, nullptr);
            } },
        { "LoadPlane",
            [](const FileFormatBase& f, QIODevice* d) {
                CallerArguments a;
                return f.LoadPlane(d, a.plane, a.profile, a.metadata, &a.thumbnail, nullptr);
            } },
    };
    for (const FormatCase& format : formats()) {
        SCOPED_TRACE(format.kind);
        const Files files(format);
        ASSERT_TRUE(files.fixtures.ok()) << files.fixtures.log().constData();
        const std::unique_ptr<FileFormatBase> reader = format.make();
        for (const auto& c : calls) {
            SCOPED_TRACE(c.name);
            ProgressData canceled;
            canceled.setCanceled();
            ASSERT_FALSE(loadFile(*reader, files.path("good"), &canceled).ok);
            ASSERT_EQ(reader->LastError(), "Canceled by user");
            QFile file(files.path("damaged"));
            EXPECT_FALSE(c.call(*reader, &file));
            EXPECT_EQ(reader->LastError(), "Damaged file!");
        }
    }
}

// Eight threads load the good, damaged, cut and cancelled files of a format through one object,
// each on a different file at a time; every call reads back its own text.
TEST(MakerRawCalls, LastErrorStaysPerCallAcrossThreads)
{
    for (const FormatCase& format : formats()) {
        SCOPED_TRACE(format.kind);
        const Files files(format);
        ASSERT_TRUE(files.fixtures.ok()) << files.fixtures.log().constData();
        struct Job
        {
            const char* file;
            bool cancel;
            const char* error; // empty: the load succeeds
        };
        std::vector<Job> jobs
            = { { "good", false, "" }, { "damaged", false, "Damaged file!" }, { "good", true, "Canceled by user" } };
        if (!format.cut.isEmpty())
            jobs.push_back({ "cut", false, "Read error!" });
        const std::unique_ptr<FileFormatBase> reader = format.make();
        std::atomic<int> wrong { 0 };
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                for (std::size_t round = 0; round < jobs.size(); ++round) {
                    const Job& job = jobs[(std::size_t(t) + round) % jobs.size()];
                    ProgressData progress;
                    progress.setCanceled(job.cancel);
                    const Load load = loadFile(*reader, files.path(job.file), &progress);
                    const bool fails = *job.error != 0;
                    if (load.ok == fails || (fails && load.error != job.error))
                        ++wrong;
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(wrong.load(), 0);
    }
}

// Cameras write each strip of packed samples as a stream of its own: a strip of an odd number of
// samples ends inside a pair or a word, and the next strip's first sample is its own. Such a file
// reads as the same image stored in one strip (41 samples a row, 30 rows in strips of 3).
TEST(MakerRawCalls, PackedStripsEachStartAfresh)
{
    const struct
    {
        const char* kind;
        const char* name;
        QJsonObject options;
    } cases[] = {
        { "nef", "12-bit pairs", { { "bits", 12 }, { "coding", "raw12" } } },
        { "nef", "12-bit pairs with padding", { { "compression", 12 }, { "coding", "nikon12" } } },
        { "orf", "12-bit pairs", { { "magic", "SR" }, { "coding", "raw12" } } },
        { "orf", "12-bit words", { { "coding", "msb" } } },
        { "pef", "12-bit pairs", { { "compression", 32773 } } },
        { "srw", "12-bit pairs", { { "compression", 32770 } } },
        { "srw", "12-bit pairs, low bits first", { { "compression", 32771 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ": " + c.name);
        const auto format = std::find_if(
            formats().begin(), formats().end(), [&](const FormatCase& f) { return QLatin1String(f.kind) == c.kind; });
        ASSERT_NE(format, formats().end());
        QJsonObject whole = c.options;
        whole.insert("width", 41);
        whole.insert("height", 30);
        QJsonObject strips = whole;
        whole.insert("packed_strips", 30);
        strips.insert("packed_strips", 3);
        const Fixtures fixtures(QJsonArray { spec(*format, "whole", whole), spec(*format, "strips", strips) });
        ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
        const std::unique_ptr<FileFormatBase> reader = format->make();
        const Load one = loadFile(*reader, fixtures.path(QStringLiteral("whole.") + c.kind));
        const Load many = loadFile(*reader, fixtures.path(QStringLiteral("strips.") + c.kind));
        ASSERT_TRUE(one.ok) << one.error.toStdString();
        ASSERT_TRUE(many.ok) << many.error.toStdString();
        ASSERT_EQ(many.plane.size(), one.plane.size());
        for (Channel channel : { ChRed, ChGreen, ChBlue })
            EXPECT_TRUE(channel16(many.plane, channel) == channel16(one.plane, channel)) << "channel " << channel;
    }
}

} // namespace test_makerrawcalls
