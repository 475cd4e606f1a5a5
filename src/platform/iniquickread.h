#pragma once

// The settings of INI text read without Qt's reader where their lines are plain, for files of very
// many keys: a value of one text item is decoded here; every other line (a list, a typed value) is
// gathered under its section's header into a small text that Qt's reader reads. Where it cannot be
// sure that the text reads as Qt's reader reads it, it gives nothing and the whole text goes to Qt's
// reader: a byte order mark, a line that is no setting, an unclosed header, a line open at the
// text's end, a key given twice (Qt's reader picks one by the order of its sections' names), a key
// that Qt's store names otherwise than its reader does (an empty part).

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>
#include <utility>

namespace Nuvra::Platform {

struct IniQuickRead
{
    // The plain settings, in the order of their keys.
    QList<std::pair<QString, QVariant>> plain;
    // The other settings' lines, each after its section's header, in the text's order; none when
    // there are none.
    QByteArray rest;
};

std::optional<IniQuickRead> QuickReadIniText(QByteArrayView text);

} // namespace Nuvra::Platform
