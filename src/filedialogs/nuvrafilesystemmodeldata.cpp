// What the file dialogs' model shows for each row: the column texts, icons, the extra roles and
// the item flags.

#include "filedialogs/nuvrafilesystemmodel.h"

#include "filedialogs/pathdisplay.h"
#include "platform/filenames.h"

#include <QtCore/QLocale>
#include <QtGui/QFont>

namespace Nuvra::Document::FileFormat {

namespace {

// Turns model indexes into what a view draws: data() finds the node behind an index and hands each
// column to the text method for it, while headerData() and flags() answer for the header and for
// what a row allows. An invalid index stands for the root node in data() and name(), and gives an
// empty text in the other column methods. The read-only switch m_readOnly acts twice, on the
// rights reported and on the edit and drop flags, and setData() relies on those flags before it
// renames.
constexpr qint64 KiB = 1024;
constexpr qint64 MiB = KiB * 1024;
constexpr qint64 GiB = MiB * 1024;
constexpr qint64 TiB = GiB * 1024;

// QFile reports the owner's right and the current user's right separately, so both must be cleared
// along with group and other.
constexpr QFile::Permissions WriteBits = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;

} // namespace

// Tests the largest unit first, so each later branch knows the count is below the unit before it.
// Units are powers of 1024, and decimals shrink with the unit: three for TB, none for KB.
QString NuvraFileSystemModel::SizeText(qint64 bytes)
{
    const QLocale locale;
    if (bytes >= TiB)
        return qt_translate("QFileSystemModel", "%1 TB").arg(locale.toString(double(bytes) / double(TiB), 'f', 3));
    if (bytes >= GiB)
        return qt_translate("QFileSystemModel", "%1 GB").arg(locale.toString(double(bytes) / double(GiB), 'f', 2));
    if (bytes >= MiB)
        return qt_translate("QFileSystemModel", "%1 MB").arg(locale.toString(double(bytes) / double(MiB), 'f', 1));
    // Integer division drops the remainder: 1536 bytes show as 1 KB, and 1048575 bytes as 1023 KB,
    // just short of the MB branch.
    if (bytes >= KiB)
        return qt_translate("QFileSystemModel", "%1 KB").arg(locale.toString(bytes / KiB));
    return qt_translate("QFileSystemModel", "%1 bytes").arg(locale.toString(bytes));
}

QString NuvraFileSystemModel::name(const QModelIndex& index) const
{
    if (!index.isValid())
        return m_root->info->displayName();
    return nodeOf(index)->info->displayName();
}

QString NuvraFileSystemModel::size(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const NuvraFileSystemNode* item = nodeOf(index);
    if (item->IsDir())
        return QStringLiteral("--");
    return SizeText(item->Size());
}

QString NuvraFileSystemModel::type(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->Type() : QString();
}

QString NuvraFileSystemModel::time(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    // Dates follow the system's locale, whereas SizeText() formats with the application's default
    // QLocale.
    return QLocale::system().toString(nodeOf(index)->LastModified(), QLocale::ShortFormat);
}

QString NuvraFileSystemModel::imageSize(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const ImageInfoStruct info = *nodeOf(index)->ImageInfo();
    // Bits per pixel cover all samples: 8 bits in 3 samples give 24, so a 640 by 480 image reads
    // "640 x 480 x 24". The cast comes before the multiplication so that the product is formed in
    // 64 bits.
    const long long bitsPerPixel = (long long)info.bitsPerSample * info.samplesPerPixel;
    return QStringLiteral("%1 x %2 x %3").arg(info.width).arg(info.height).arg(bitsPerPixel);
}

// The index must be valid, as it is not tested here; data() has already turned invalid ones away.
QFile::Permissions NuvraFileSystemModel::permissions(const QModelIndex& index) const
{
    QFile::Permissions rights = nodeOf(index)->info->permissions();
    if (m_readOnly)
        rights &= ~WriteBits;
    return rights;
}

QVariant NuvraFileSystemModel::RootNodeData(int role) const
{
    if (role == Qt::DisplayRole)
        return m_root->info->displayName();
    if (role == Qt::DecorationRole)
        return iconProvider()->icon(QFileIconProvider::Drive);
    return {};
}

QVariant NuvraFileSystemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return RootNodeData(role);
    // Must come before nodeOf(): an index of another model carries a pointer that is no node of
    // this tree.
    if (index.model() != this)
        return {};
    const NuvraFileSystemNode* item = nodeOf(index);
    // A name that did not survive decoding shows nothing the file system says for its decoded
    // name: that may be another file's.
    const bool uncarried = Platform::HoldsUncarriedBytes(name(index));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (uncarried && index.column() != NameColumn)
            return {};
        switch (index.column()) {
        case NameColumn:
            // Only the display text gets the marked form; the edit role and FileNameRole keep the
            // name as the node holds it.
            if (role == Qt::DisplayRole && uncarried)
                return UncarriedNameShown(name(index));
            return name(index);
        case SizeColumn:
            return size(index);
        case KindColumn:
            return type(index);
        case DateColumn:
            return time(index);
        case ImageColumn:
            return item->IsDir() ? QVariant() : QVariant(imageSize(index));
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (index.column() != NameColumn)
            return {};
        // The node's own icon wins; the provider's generic folder or file icon fills in while that
        // one is null.
        if (const QIcon icon = item->Icon(); !icon.isNull())
            return icon;
        return iconProvider()->icon(item->IsDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
    case Qt::TextAlignmentRole:
        if (index.column() == SizeColumn)
            return int(Qt::AlignRight);
        return {};
    // From here on the roles ignore the column, so any cell of a row answers for the whole entry.
    case FilePathRole:
        return filePath(index);
    case FileNameRole:
        return name(index);
    case FilePermissions:
        return int(permissions(index));
    case DisplayPathRole:
        return GetDisplayPath(filePath(index));
    case RelativePathRole:
        return GetRelativePath(rootPath(), filePath(index));
    default:
        return {};
    }
}

QVariant NuvraFileSystemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    switch (role) {
    case Qt::DecorationRole:
        return QIcon();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft);
    case Qt::FontRole:
        // The bold title marks the sorted column, so it depends on m_sortColumn at the time of
        // asking.
        if (section == m_sortColumn) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::DisplayRole:
        if (orientation != Qt::Horizontal)
            return {};
        switch (section) {
        case NameColumn:
            return qt_translate("NuvraFileSystemModel", "Name");
        case SizeColumn:
            return qt_translate("NuvraFileSystemModel", "Size");
        case KindColumn:
            return qt_translate("NuvraFileSystemModel", "Kind", "type of file column");
        case DateColumn:
            return qt_translate("NuvraFileSystemModel", "Date Modified");
        case ImageColumn:
            return qt_translate("NuvraFileSystemModel", "Image Properties");
        default:
            return {};
        }
    default:
        return {};
    }
}

Qt::ItemFlags NuvraFileSystemModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    if (!index.isValid())
        return result;
    const NuvraFileSystemNode* item = nodeOf(index);
    // A row failing the name filters stays listed but disabled. Returning here also withholds the
    // drag, edit and drop flags, so setData() refuses to rename it.
    if (m_nameFilterDisables && !passNameFilters(item))
        return result & ~Qt::ItemIsEnabled;
    if (index.column() != NameColumn)
        return result;
    result |= Qt::ItemIsDragEnabled;
    // Reads the entry's own rights instead of permissions(), hence the separate m_readOnly test.
    // Drops need a folder on top of that, while dragging stays possible in read-only mode.
    if (!m_readOnly && item->info->permissions().testFlag(QFile::WriteUser)) {
        result |= Qt::ItemIsEditable;
        if (item->IsDir())
            result |= Qt::ItemIsDropEnabled;
    }
    return result;
}

} // namespace Nuvra::Document::FileFormat
