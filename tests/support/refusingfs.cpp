#include "support/refusingfs.h"

#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

extern "C" void nuvra_test_refuse(
    const char* folder, int unnamedFiles, int noReplace, int exchange, int hardLinks, int locks);
extern "C" int nuvra_test_refused();
extern "C" void nuvra_test_plant_at_placing(const char* node);
extern "C" int nuvra_test_planted();

namespace Nuvra::Test {

RefusingFolder::RefusingFolder(const QString& folder, const Refusals& refusals)
    : m_folder(QFileInfo(folder).canonicalFilePath())
    , m_refusals(refusals)
    , m_tally(m_tallyDir.filePath(QStringLiteral("tally")))
{
    if (m_folder.isEmpty())
        qFatal("RefusingFolder: %s is no folder", qPrintable(folder));
    nuvra_test_refuse(QFile::encodeName(m_folder).constData(), refusals.unnamedFiles, refusals.noReplace,
        refusals.exchange, refusals.hardLinks, refusals.locks);
}

RefusingFolder::~RefusingFolder()
{
    nuvra_test_refuse(nullptr, 0, 0, 0, 0, 0);
}

QProcessEnvironment RefusingFolder::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("NUVRA_TEST_REFUSING_FOLDER"), m_folder);
    base.insert(QStringLiteral("NUVRA_TEST_REFUSALS"),
        QStringLiteral("%1,%2,%3,%4,%5")
            .arg(m_refusals.unnamedFiles)
            .arg(m_refusals.noReplace)
            .arg(m_refusals.exchange)
            .arg(m_refusals.hardLinks)
            .arg(m_refusals.locks));
    base.insert(QStringLiteral("NUVRA_TEST_REFUSALS_TALLY"), m_tally);
    // A program of the build has the sanitizers' runtime first among its libraries unless told
    // that the preloaded one may come before it.
    QString preload = testPath("refusing-fs");
    if (const QString more = base.value(QStringLiteral("LD_PRELOAD")); !more.isEmpty())
        preload += QLatin1Char(':') + more;
    base.insert(QStringLiteral("LD_PRELOAD"), preload);
    QString asan = base.value(QStringLiteral("ASAN_OPTIONS"));
    if (!asan.isEmpty())
        asan += QLatin1Char(':');
    base.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral("verify_asan_link_order=0"));
    return base;
}

int RefusingFolder::refused() const
{
    // The tally grows by one byte for each refusal in a child and counts 0 while it does not
    // exist: 2 refusals here and 3 bytes there give 5.
    return nuvra_test_refused() + int(QFileInfo(m_tally).size());
}

void RefusingFolder::plantAtPlacing(const QString& node)
{
    nuvra_test_plant_at_placing(node.isEmpty() ? nullptr : QFile::encodeName(node).constData());
}

int RefusingFolder::planted()
{
    // Counted over the whole process; a new RefusingFolder does not reset it.
    return nuvra_test_planted();
}

} // namespace Nuvra::Test
