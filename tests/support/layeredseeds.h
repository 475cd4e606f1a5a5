#pragma once

// With NUVRA_LAYERED_SEED_DIR set, the layered files that a test makes are also written there, each
// into the folder of every fuzz harness that reads such files whole (a native file for the native
// harness behind its choice byte 0), named by their SHA-1: seeds for fuzz/corpus/<harness>.

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Nuvra::Test {

inline void keepLayeredSeed(const QByteArray& data, bool native)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("NUVRA_LAYERED_SEED_DIR"));
    if (dir.isEmpty())
        return;
    const QString name = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
    const QStringList harnesses = native
        ? QStringList { QStringLiteral("nuvraformat"), QStringLiteral("nuvra") }
        : QStringList { QStringLiteral("psdlayers"), QStringLiteral("psdheader"), QStringLiteral("psdmerged") };
    for (const QString& harness : harnesses) {
        QDir().mkpath(dir + QLatin1Char('/') + harness);
        QFile file(dir + QLatin1Char('/') + harness + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(harness == QLatin1String("nuvra") ? QByteArray(1, '\0') + data : data);
    }
}

} // namespace Nuvra::Test
