#include "style/skinstyles.h"

#include "platform/applicationsettings.h"
#include "style/skinarchive.h"
#include "style/skinresources.h"
#include "style/stylehost.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QSettings>

namespace Nuvra::Style {

namespace {

constexpr const char* ArchiveExtension = ".zip";

} // namespace

QString LoadableStyle::ResourcePath()
{
    QString root = Platform::ApplicationSettings::store().value(QLatin1String(ResourcePathSettingKey)).toString();
    if (root.isEmpty())
        root = QCoreApplication::applicationDirPath();
    if (root.endsWith(QLatin1Char('\\')) || root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString LoadableStyle::skinsFolder()
{
    return ResourcePath() + QStringLiteral("/Styles");
}

QStringList LoadableStyle::styleNames()
{
    const QDir dir(skinsFolder());
    if (!dir.exists())
        return {};
    return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
}

LoadableStyle::LoadableStyle(const QString& name)
{
    setObjectName(name);
    setProperty("ResourcePath", skinsFolder() + QLatin1Char('/') + name + QLatin1Char('/'));
}

LoadableStyle* LoadableStyle::create(const QString& name)
{
    if (!styleNames().contains(name))
        return nullptr;
    return new LoadableStyle(name);
}

QStringList ZipStyle::styleNames()
{
    const QDir dir(LoadableStyle::skinsFolder());
    if (!dir.exists())
        return {};
    QStringList names;
    const QStringList files = dir.entryList(QStringList() << QStringLiteral("*.zip"), QDir::Files, QDir::Unsorted);
    for (QString file : files) {
        if (file.endsWith(QLatin1String(ArchiveExtension), Qt::CaseInsensitive))
            file.chop(int(qstrlen(ArchiveExtension)));
        names.append(file);
    }
    return names;
}

ZipStyle::ZipStyle(const QString& name, std::unique_ptr<SkinArchive> archive)
    : m_archive(std::move(archive))
{
    setObjectName(name);
    setProperty("ResourcePath", QStringLiteral("$/"));
    registerSkinArchive(m_archive.get());
}

ZipStyle::~ZipStyle()
{
    unregisterSkinArchive(m_archive.get());
}

ZipStyle* ZipStyle::create(const QString& name)
{
    if (!styleNames().contains(name))
        return nullptr;
    // The text after a '|' in the archive's path is the password of its members.
    QString path = LoadableStyle::skinsFolder() + QLatin1Char('/') + name + QLatin1String(ArchiveExtension);
    QByteArray password;
    const qsizetype bar = path.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        password = QFile::encodeName(path.mid(bar + 1));
        path.truncate(bar);
    }
    auto archive = std::make_unique<SkinArchive>();
    if (!archive->readFile(path, password)) {
        qCritical("The skin archive %s is refused: %s", qUtf8Printable(path), qUtf8Printable(archive->errorString()));
        return nullptr;
    }
    if (!archive->contains(QLatin1String(RequiredMember))) {
        qCritical("The skin archive %s is refused: it holds no %s", qUtf8Printable(path), RequiredMember);
        return nullptr;
    }
    return new ZipStyle(name, std::move(archive));
}

} // namespace Nuvra::Style
