/*
 * Prepares inputs for PSD benchmarks by running a Python script that writes the image and by
 * writing a policy file into a folder the caller supplies.
 */
#include "support/psdbenchfiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

namespace Nuvra::Bench {

bool writeLayeredPsd(const QString& path, int width, int height)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(NUVRA_SOURCE_DIR "/tests/formats/psd/psd_reference.py"), QStringLiteral("layered-bench"), path,
            QString::number(width), QString::number(height) });
    // The wait has no time limit and also returns false when python3 cannot be started; a crash or
    // a non-zero exit code counts as failure too.
    return python.waitForFinished(-1) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

QString writeMagickPolicy(const QString& folder)
{
    QFile policy(QDir(folder).filePath(QStringLiteral("policy.xml")));
    // QFile buffers writes, so a full disk may only show at the flush.
    if (!policy.open(QIODevice::WriteOnly)
        || policy.write("<policymap>\n"
                        "  <policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>\n"
                        "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
                        "  <policy domain=\"resource\" name=\"area\" value=\"1GP\"/>\n"
                        "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
                        "</policymap>\n")
            < 0
        || !policy.flush())
        return {};
    return folder;
}

} // namespace Nuvra::Bench
