// The print job into a file that may be there already: a job that does not end well (cancelled,
// its panel closed or destroyed, a disk that fills, a file-size limit) leaves the earlier file
// byte for byte and nothing beside it, and a write that fails is a failed job that the panel
// names; a job that ends well replaces the file with a whole PDF. A target that is no regular file
// is never replaced, and a job in grey prints grey.

#include "printpanelfixture.h"
#include "support/filesizelimit.h"
#include "support/smalltmpfs.h"
#include "support/specialfiles.h"

#include <cerrno>
#include <optional>

namespace test_printpanel {

namespace {

constexpr std::size_t SmallDiskBytes = 256 * 1024;

// The user's earlier print: large enough that a new one fills what the small disk has left.
QByteArray earlierPrint()
{
    QByteArray bytes("%PDF-1.4\n% the user's earlier print\n");
    for (int i = 0; bytes.size() < 100 * 1024; ++i)
        bytes += QByteArray::number(i * 2654435761u, 16) + ' ';
    return bytes;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST_F(PrintPanelTest, AJobThatDoesNotEndWellLeavesTheEarlierFileAsItWas)
{
    enum class Disk { Room, Small, SizeLimit };
    enum class End { Runs, Cancelled, Closed, Destroyed };
    struct Case
    {
        const char* name;
        Disk disk;
        bool earlier;
        bool small; // a small smooth picture, else a large noisy one
        End end;
        bool printed;
    };
    const Case cases[] = {
        { "cancelled", Disk::Room, true, false, End::Cancelled, false },
        { "panel closed", Disk::Room, true, false, End::Closed, false },
        { "panel destroyed", Disk::Room, true, false, End::Destroyed, false },
        { "the disk fills", Disk::Small, true, false, End::Runs, false },
        { "the disk fills, no earlier file", Disk::Small, false, false, End::Runs, false },
        { "a file-size limit", Disk::SizeLimit, true, false, End::Runs, false },
        // The same disk takes a small print: the disk's size, not the set-up, made the failures.
        { "room enough on the small disk", Disk::Small, true, true, End::Runs, true },
        { "room enough", Disk::Room, true, false, End::Runs, true },
    };
    const QByteArray earlier = earlierPrint();
    const QString kept = QCoreApplication::translate("PrintFilter", "The file that was there is kept as it was.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        filter.reset();
        Nuvra::Test::SmallTmpfs tmpfs(SmallDiskBytes);
        QTemporaryDir room;
        // Where no tmpfs can be mounted, a file-size limit stands in for the disk that fills.
        const bool onTmpfs = c.disk == Disk::Small && tmpfs.mounted();
        const bool limited = c.disk == Disk::SizeLimit || (c.disk == Disk::Small && !onTmpfs);
        printers->folder = onTmpfs ? tmpfs.path() : room.path();
        const QString target = printers->fileOf("Plotter");
        if (c.earlier) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(earlier), earlier.size());
        }
        const QStringList before = entries(printers->folder);

        open(c.small ? smoothPicture(300, 200) : noisyPicture(3000, 2000), 100);
        form().tabPrintMode->setCurrentIndex(1);
        form().spinBoxScale->setValue(100);
        // As the main window holds it: at its natural height.
        QWidget* panel = filter->Panel();
        panel->setFixedHeight(panel->sizeHint().height());
        const int panelHeight = panel->height();
        std::optional<Nuvra::Test::FileSizeLimit> limit;
        if (limited) {
            limit.emplace(SmallDiskBytes);
            ASSERT_TRUE(limit->active());
        }
        QSignalSpy finished(filter.get(), &PrintFilterCore::JobFinished);
        filter->OnPrintClicked();
        if (c.end == End::Runs) {
            EXPECT_TRUE(finished.wait(120000) || finished.count() > 0);
        } else {
            // The job has begun writing: into a file of its own, never into the earlier one.
            ASSERT_TRUE(QTest::qWaitFor([&] { return filter->JobRunning(); }, 20000));
            EXPECT_EQ(contents(target), earlier);
            if (c.end == End::Cancelled) {
                filter->progress().setCanceled(true);
                EXPECT_TRUE(finished.wait(20000) || finished.count() > 0);
            } else if (c.end == End::Closed) {
                filter->OnDisconnect();
            } else {
                filter.reset();
            }
        }
        limit.reset();

        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.front().front().toBool(), c.printed);
        if (c.printed) {
            EXPECT_GT(pdfPages(target), 0);
            EXPECT_NE(contents(target), earlier);
        } else if (c.earlier) {
            EXPECT_EQ(contents(target), earlier);
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        QStringList after = before;
        if (c.printed && !c.earlier)
            after.append(QFileInfo(target).fileName());
        EXPECT_EQ(entries(printers->folder), after) << "nothing is left beside the file";

        // The panel names a write that failed, and why, on a line it grows for; every other end
        // leaves the panel as it was.
        if (!filter)
            continue;
        QLabel* line = form().lbJobMessage;
        if (c.disk == Disk::Room || c.printed) {
            EXPECT_FALSE(line->isVisibleTo(panel));
            EXPECT_EQ(panel->height(), panelHeight);
            continue;
        }
        const QString text = line->text();
        EXPECT_TRUE(text.contains(QFileInfo(target).fileName())) << text.toStdString();
        EXPECT_TRUE(text.contains(qt_error_string(limited ? EFBIG : ENOSPC))) << text.toStdString();
        EXPECT_EQ(text.contains(kept), c.earlier) << text.toStdString();
        QString shot = onTmpfs ? QStringLiteral("print_panel_disk_full") : QStringLiteral("print_panel_file_limit");
        screenshot(panel, c.earlier ? shot : shot + QStringLiteral("_no_file"));
        EXPECT_TRUE(line->isVisibleTo(panel));
        EXPECT_LE(line->geometry().bottom(), panel->height());
        EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "the line is cut";
        // The next job that ends well takes the line away again.
        filter->Printer()->setOutputFileName(room.filePath(QStringLiteral("again.pdf")));
        EXPECT_TRUE(print());
        EXPECT_FALSE(line->isVisibleTo(panel));
        EXPECT_EQ(panel->height(), panelHeight);
    }
}

TEST_F(PrintPanelTest, ATargetThatIsNoRegularFileIsLeftAsItIs)
{
    const Nuvra::Test::SpecialTargets special = Nuvra::Test::makeSpecialTargets(output.path(), QStringLiteral(".pdf"));
    ASSERT_FALSE(special.pipe.isEmpty());
    QStringList targets { special.pipe, special.pipeLink, special.device, special.deviceLink };
    targets.removeAll(QString());
    open(300, 200, 100);
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        const Nuvra::Test::NodeKind node = Nuvra::Test::nodeOf(target);
        const QStringList before = entries(output.path());
        printers->notes.clear();
        filter->Printer()->setOutputFileName(target);
        Nuvra::Test::FifoWatchdog watchdog({ special.pipe });
        const bool printed = print();
        EXPECT_FALSE(watchdog.released()) << "the job opened the pipe";
        EXPECT_FALSE(printed);
        EXPECT_EQ(Nuvra::Test::nodeOf(target), node);
        EXPECT_EQ(entries(output.path()), before);
        ASSERT_EQ(printers->notes.size(), 1);
        EXPECT_TRUE(printers->notes.front().contains("Plotter"));
        // The panel says why.
        EXPECT_TRUE(form().lbJobMessage->text().contains(QFileInfo(target).fileName()));
        EXPECT_TRUE(form().lbJobMessage->text().contains(
            QCoreApplication::translate("PrintFilter", "This is not a regular file.")));
    }
}

TEST_F(PrintPanelTest, AJobInGreyPrintsGreyIntoAFile)
{
    open(300, 200, 100);
    form().checkFrame->setChecked(true);
    filter->OnFrameColorChanged(DataStorage::ColorExchange(QColor(200, 30, 30)));
    for (const QPrinter::ColorMode mode : { QPrinter::Color, QPrinter::GrayScale }) {
        SCOPED_TRACE(mode == QPrinter::Color ? "colour" : "grey");
        filter->Printer()->setColorMode(mode);
        ASSERT_TRUE(print());
        const QImage page = renderPage(printers->fileOf("Plotter"), 1, 100, output.path());
        const QRect ink = inkBox(page);
        ASSERT_FALSE(ink.isNull());
        // The largest difference between a pixel's channels, over the printed picture and frame.
        int spread = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x) {
                const QRgb p = page.pixel(x, y);
                spread = std::max(
                    spread, std::max({ qRed(p), qGreen(p), qBlue(p) }) - std::min({ qRed(p), qGreen(p), qBlue(p) }));
            }
        if (mode == QPrinter::Color)
            EXPECT_GT(spread, 100);
        else
            EXPECT_LE(spread, 2);
    }
}

} // namespace test_printpanel
