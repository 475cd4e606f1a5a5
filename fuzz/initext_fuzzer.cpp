// The INI settings text over arbitrary bytes: what is read writes as text that reads back to the
// same values, so that the writer's text is the text of what it was given; and an edit of the
// text's lines reads back as what was read with the edit's changes, as the store's writer relies on.

#include "platform/inidocument.h"
#include "platform/initext.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray streamedForm(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

// Values of one type and one streamed form: typed data has no == of every type, and == takes a
// null text for an empty one.
bool sameValues(const QMap<QString, QVariant>& a, const QMap<QString, QVariant>& b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(), other = b.cbegin(); it != a.cend(); ++it, ++other)
        if (it->metaType() != other->metaType() || streamedForm(*it) != streamedForm(*other))
            return false;
    return true;
}

// The quick read gives what Qt's reader gives, over values that are there before.
void checkQuickRead(const QByteArray& bytes)
{
    const QMap<QString, QVariant> before { { "General", 1 }, { "a/b", "x" }, { "zz", "y" } };
    for (const bool merged : { false, true }) {
        QMap<QString, QVariant> quick = merged ? before : QMap<QString, QVariant>();
        QMap<QString, QVariant> byQt = quick;
        QStringList quickRefused;
        QStringList byQtRefused;
        if (Nuvra::Platform::ReadIniText(bytes, quick, &quickRefused)
            != Nuvra::Platform::ReadIniTextByQt(bytes, byQt, &byQtRefused))
            std::abort(); // the quick read calls other text INI text
        if (quickRefused != byQtRefused)
            std::abort(); // it refuses other keys
        if (!sameValues(quick, byQt))
            std::abort(); // it reads other values
    }
}

// Changes of the first and last keys read and two new ones, one in a section that may be there.
// A key that Qt's reader lists but cannot look up (a part of it empty, as "a\\" in a section's
// name makes) reads as no value whatever its line holds: it is not changed.
void checkEdit(const QByteArray& bytes, const QMap<QString, QVariant>& values)
{
    QMap<QString, QVariant> set { { "Fuzz/added", "a, b" }, { "General", 7 } };
    QSet<QString> removed;
    QStringList reachable;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it->isValid())
            reachable << it.key();
    if (!reachable.isEmpty()) {
        set.insert(reachable.first(), "changed");
        if (reachable.size() > 1)
            removed.insert(reachable.last());
    }
    const Nuvra::Platform::IniDocument document(bytes);
    const QByteArray edited = document.edit({ set, removed }, nullptr).text();
    QMap<QString, QVariant> expected = values;
    for (const QString& key : removed)
        expected.remove(key);
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        expected.insert(it.key(), *it);
    QMap<QString, QVariant> reread;
    Nuvra::Platform::ReadIniText(edited, reread);
    // Keys listed without a value that can be looked up are no one's: they stay whatever is set.
    const auto reachableOnly
        = [](QMap<QString, QVariant>& map) { map.removeIf([](const auto& item) { return !item.value().isValid(); }); };
    reachableOnly(expected);
    reachableOnly(reread);
    if (reread != expected)
        std::abort(); // the edit's text reads as other values
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkQuickRead(bytes);
    QMap<QString, QVariant> values;
    const bool ini = Nuvra::Platform::ReadIniText(bytes, values);
    const QByteArray written = Nuvra::Platform::WriteIniText(values);
    QMap<QString, QVariant> reread;
    if (!Nuvra::Platform::ReadIniText(written, reread))
        std::abort(); // the writer produced text the reader refuses
    if (Nuvra::Platform::WriteIniText(reread) != written)
        std::abort(); // what was written reads back as other values
    // The store edits the lines of INI text only; other text is written anew.
    if (ini)
        checkEdit(bytes, values);
    return 0;
}
