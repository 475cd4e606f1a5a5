#pragma once

// The settings lines of INI text as Qt's INI reader splits them and their values as it unescapes
// them, so that a value can be looked at before the reader decodes it.

#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace Nuvra::Platform {

// One setting's line: where it lies in the text (a byte order mark at the start counts; the first
// line takes in that mark and the spaces after it, as Qt's reader keeps them in its key), the key
// as the reader names it (its section's name and '/' before it) and the value's items as the
// reader unescapes them, before it decodes any typed value (one item unless it is a list).
struct IniLine
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString key;
    QStringList items;
};

// Calls visit with each setting's line of text in turn; sections, comments and lines that are no
// setting are passed over, and with typedOnly the lines whose value cannot hold typed data too.
void ForEachIniLine(QByteArrayView text, const std::function<void(const IniLine&)>& visit, bool typedOnly = false);

// A section's header or a setting's line, where it lies in the text (as an IniLine lies) and, for a
// setting, the length of its key's text before the '='. Its value is not looked at.
struct IniSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype keyLength = -1; // -1 for a section's header
};

// Calls visit with each section header and setting line in turn, as ForEachIniLine splits them.
void ForEachIniSpan(QByteArrayView text, const std::function<void(const IniSpan&)>& visit);

// Each logical line of text in turn, as ForEachIniSpan splits them, taken one at a time so that a
// reader of many lines pays for no call through a function object; lines that are no setting and no
// header are given too (Qt's reader calls them a format error).
class IniLineScanner
{
public:
    enum class Kind { Header, Setting, NoSetting };
    struct Line
    {
        Kind kind = Kind::NoSetting;
        qsizetype start = 0; // in the text, as an IniLine lies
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

// A value's items as the reader unescapes them (one unless it is a list), as ForEachIniLine gives
// them.
QStringList IniValueItems(QByteArrayView valueText);
// Whether the last line of text from a line's start at `from` on runs to the end inside quotes or
// an escape, so that whatever followed the text would be part of it.
bool IniTextEndsOpen(QByteArrayView text, qsizetype from = 0);
// The prefix that a section's header line gives its keys ("a/" for "[a]", none for "[General]").
QString IniSectionPrefix(QByteArrayView header);
// The key that a setting's key text names below its section, as the reader unescapes it.
QString IniKeyName(QByteArrayView keyText);

} // namespace Nuvra::Platform
