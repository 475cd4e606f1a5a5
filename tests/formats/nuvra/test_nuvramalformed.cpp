// Malformed native files, written by nuvra_reference.py: each is refused with the container's
// text, and nothing is read outside a buffer (the sanitizers watch the reads).

#include "formats/nuvra/nuvratestfile.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_nuvramalformed {

TEST(NuvraMalformed, EveryCaseIsRefusedWithItsText)
{
    QTemporaryDir dir;
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(QStringLiteral("/usr/bin/python3"),
        { Nuvra::Test::testPath("data", u"/../formats/nuvra/nuvra_reference.py"), QStringLiteral("write"),
            dir.path() });
    ASSERT_TRUE(run.ok) << "nuvra_reference.py write (python3): " << run.err.toStdString();
    int cases = 0;
    for (const QByteArray& line : run.out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        ASSERT_EQ(fields.size(), 2) << line.toStdString();
        SCOPED_TRACE(fields[0].toStdString());
        QFile file(dir.filePath(QString::fromLatin1(fields[0])));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const Nuvra::Test::FileContents contents = Nuvra::Test::readFile(data);
        EXPECT_EQ(contents.error.toStdString(), fields[1].toStdString());
        // A cut file fails too, wherever it is cut.
        for (qsizetype keep : { data.size() - 1, data.size() / 2, qsizetype(12) }) {
            if (fields[1].isEmpty() && keep > 8) {
                EXPECT_FALSE(Nuvra::Test::readFile(data.left(keep)).error.isEmpty()) << keep;
            }
        }
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

} // namespace test_nuvramalformed
