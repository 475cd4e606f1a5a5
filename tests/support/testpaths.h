#pragma once

// The folders and programs of the checkout and of its build that tests read, run or write into:
// fixtures and reference scripts, the screenshot folder, the built translations and tools. They are
// read at run time from test-paths.txt beside the test programs (tests/CMakeLists.txt writes it),
// so that no compiled file names the checkout's folder and a compiler cache serves every test
// object to another clone of the tree.

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace Nuvra::Test {

// The path listed under name, with tail appended as it stands. A missing list or name ends the
// program: a test must never run against a folder it did not mean.
inline QString testPath(const char* name, QStringView tail = {})
{
    static const QHash<QString, QString> paths = [] {
        const QString list = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath()
            + QStringLiteral("/test-paths.txt");
        QFile file(list);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("Cannot read %s: %s", qPrintable(list), qPrintable(file.errorString()));
        QHash<QString, QString> read;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                read.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }
        return read;
    }();
    const auto found = paths.constFind(QString::fromLatin1(name));
    if (found == paths.constEnd())
        qFatal("test-paths.txt lists no %s", name);
    QString path = *found;
    path += tail;
    return path;
}

} // namespace Nuvra::Test
