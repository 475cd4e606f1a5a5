/*
 * Has the tests' Python generator write a noise-filled DNG and waits for it without a time limit.
 */
#include "support/dngfiles.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>

namespace Nuvra::Bench {

bool writeGeneratedDng(const QString& path, int width, int height)
{
    // An existing file is kept whatever its dimensions, so each size needs a path of its own.
    if (QFile::exists(path))
        return true;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(NUVRA_SOURCE_DIR "/tests/formats/raw/dng/make_dng.py"), path, "--width",
            QString::number(width), "--height", QString::number(height), "--compression", "ljpeg", "--tile", "256x256",
            "--bits", "14", "--content", "noise" });
    return python.waitForFinished(-1) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0
        && QFile::exists(path);
}

} // namespace Nuvra::Bench
