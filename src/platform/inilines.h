#pragma once

// The settings lines of INI text as Qt's INI reader splits them and their values as it unescapes
// them, so that a value can be looked at before the reader decodes it.

#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Nuvra::Platform {

// Each logical line of text in turn, as Qt's INI reader splits them: leading space passed over,
// comment lines left out, line ends inside quotes and escaped ones kept. A line lies in the text
// as Qt's reader takes it: a byte order mark at the start counts, and the first line takes in that
// mark and the spaces after it, as Qt's reader keeps them in its key. Lines that are no setting
// and no header are given too (Qt's reader calls them a format error).
class IniLineScanner
{
public:
    enum class Kind { Header, Setting, NoSetting };
    struct Line
    {
        Kind kind = Kind::NoSetting;
        qsizetype start = 0; // in the text
        qsizetype length = 0;
        qsizetype keyLength = -1; // a setting's key text before its '='
        bool open = false; // it runs to the text's end inside quotes or an escape
    };

    explicit IniLineScanner(QByteArrayView text);
    // The next line; false after the last.
    bool next(Line& line);

private:
    QByteArrayView m_data; // the text after a byte order mark
    qsizetype m_offset = 0;
    qsizetype m_at = 0;
    bool m_first = true;
};

// A value's items as the reader unescapes them (one unless it is a list), before it decodes any
// typed value.
QStringList IniValueItems(QByteArrayView valueText);
// Whether the last line of text from a line's start at `from` on runs to the end inside quotes or
// an escape, so that whatever followed the text would be part of it.
bool IniTextEndsOpen(QByteArrayView text, qsizetype from = 0);
// The prefix that a section's header line gives its keys ("a/" for "[a]", none for "[General]").
QString IniSectionPrefix(QByteArrayView header);
// The key that a setting's key text names below its section, as the reader unescapes it.
QString IniKeyName(QByteArrayView keyText);

} // namespace Nuvra::Platform
