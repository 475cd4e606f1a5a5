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
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <map>
#include <optional>

namespace Nuvra::Platform {

struct IniQuickRead
{
    // Every setting by its key: the plain ones with their values, the others with none yet.
    std::map<QString, QVariant> settings;
    // The keys of the other settings, whose lines went into rest.
    QStringList restKeys;
    // The other settings' lines, each after its section's header, in the text's order; none when
    // there are none.
    QByteArray rest;
};

std::optional<IniQuickRead> QuickReadIniText(QByteArrayView text);

} // namespace Nuvra::Platform
