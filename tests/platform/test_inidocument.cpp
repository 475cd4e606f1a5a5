/*
 * Checks that settings text can be edited in place: a set of changed and removed keys goes into an
 * edit, and the text that comes out is compared byte for byte and then read again through Qt's
 * reader. The table test states the exact result for single edits, each on a document made from
 * its own text. The random test feeds one document with edit after edit through adopt() and holds
 * it, before each adoption, against a document parsed from the same text. Both build the expected
 * settings the same way: the old settings, less the removed keys, with the set ones put over them.
 */
#include "platform/inidocument.h"
#include "platform/initext.h"

#include <QtCore/QSettings>

#include <gtest/gtest.h>

#include <random>

namespace test_inidocument {

using Nuvra::Platform::IniDocument;
using Nuvra::Platform::ReadIniTextByQt;
using namespace Qt::StringLiterals;

// An edit changes the lines of the keys that changed and keeps every other byte: spelling,
// comments, blank lines, line ends and the order of the text.
TEST(IniDocument, AnEditChangesOnlyTheLinesOfTheKeysThatChanged)
{
    const struct
    {
        const char* name;
        QByteArray text;
        // Keys are written in full, group and name joined by a slash, so "A/z" is the line z in
        // section [A]. A key with no slash belongs to the general section or to the lines before
        // any header.
        QMap<QString, QVariant> set;
        QSet<QString> removed;
        QByteArray expected;
    } cases[] = {
        { "a value replaced, the key's spelling and the comments kept", "; top\n[A]\n  Key = old ; why\n\n[B]\nx=1\n",
            { { "A/Key", "new" } }, {}, "; top\n[A]\n  Key =new ; why\n\n[B]\nx=1\n" },
        { "a key removed with its line end", "[A]\na=1\nb=2\nc=3\n", {}, { "A/b" }, "[A]\na=1\nc=3\n" },
        { "a key added after the last line of its section", "[A]\na=1\n\n[B]\nb=2\n", { { "A/z", 3 } }, {},
            "[A]\na=1\nz=3\n\n[B]\nb=2\n" },
        { "a key added to a section that has none", "[A]\n[B]\nb=2\n", { { "A/z", 3 } }, {}, "[A]\nz=3\n[B]\nb=2\n" },
        { "a new section at the end of text without a last line end", "[A]\na=1", { { "New/k", "v" } }, {},
            "[A]\na=1\n[New]\nk=v\n" },
        { "new sections in the order of their names", "", { { "b/k", 1 }, { "a/k", 2 } }, {}, "[a]\nk=2\n[b]\nk=1\n" },
        { "a general key at the top when there is no general section", "\xef\xbb\xbf[A]\na=1\n", { { "top", 1 } }, {},
            "\xef\xbb\xbftop=1\n[A]\na=1\n" },
        { "a general key after the keys before any header", "x=1\n[A]\na=1\n", { { "y", 2 } }, {},
            "x=1\ny=2\n[A]\na=1\n" },
        { "the line ends of the text", "[A]\r\na=1\r\nb=2\r\n", { { "A/a", 5 }, { "A/c", 6 } }, { "A/b" },
            "[A]\r\na=5\r\nc=6\r\n" },
        { "a key written twice: the last line takes the value, the first goes", "[A]\nk=1\n[B]\nx=1\n[A]\nk=2\n",
            { { "A/k", 3 } }, {}, "[A]\n[B]\nx=1\n[A]\nk=3\n" },
        { "a key with an empty part, which Qt's store never finds, is not the key without it",
            "[%General]\n=1\n[A]\n\\b=2\n", { { "General", 3 }, { "A/b", 4 } }, {},
            "General=3\n[%General]\n=1\n[A]\nb=4\n\\b=2\n" },
        { "a key spelt in the general section's form", "[General]\nA\\k=1\n", { { "A/k", 2 } }, {},
            "[General]\nA\\k=2\n" },
        { "a removed key's line and a new one in its section", "[A]\nk=1\n", { { "A/n", 2 } }, { "A/k" },
            "[A]\nn=2\n" },
        { "a last line that runs to the end in quotes: new sections before the first", "[A]\na=1\n[B]\nk=\"open\nx=2",
            { { "A/b", 2 }, { "B/new", 1 } }, {}, "[B]\nnew=1\n[A]\na=1\nb=2\n[B]\nk=\"open\nx=2" },
        { "a general key after a general line that runs to the end in quotes", "a=\"open\n[A]\nb=1\n", { { "top", 1 } },
            {}, "[General]\ntop=1\n[General]\na=\"open\n[A]\nb=1\n" },
        { "a replaced last line whose line end is escaped gives it back", "[A]\na=1\\\n",
            { { "A/a", 2 }, { "B/b", 3 } }, {}, "[B]\nb=3\n[A]\na=2\n" },
        { "a section added after a last line whose line end is escaped", "[A]\na=1\\\n", { { "B/b", 3 } }, {},
            "[B]\nb=3\n[A]\na=1\\\n" },
        { "a last line that ends in an escape", "[A]\na=1\\", { { "B/b", 2 } }, {}, "[B]\nb=2\n[A]\na=1\\" },
        { "a general key that runs to the end in quotes, and no header", "top=\"open\nx=1\n", { { "C/c", 3 } }, {},
            "[C]\nc=3\n[General]\ntop=\"open\nx=1\n" },
        { "a first key whose text holds the text's byte order mark keeps it when it changes",
            "\xef\xbb\xbf\xef\xbb\xbf k=1\nj=2\n", { { u"\uFEFF k"_s, 2 }, { "k", 3 } }, {},
            "\xef\xbb\xbf\xef\xbb\xbf k=2\nj=2\nk=3\n" },
        { "a first key whose text holds the text's byte order mark takes it away with its line",
            "\xef\xbb\xbf \x1e"
            "7f\\xst=)\nwhe=)\n",
            { { "whe", "changed" } },
            { " \x1e"
              "7f/xst" },
            "whe=changed\n" },
        { "new sections before a first key that holds the byte order mark and runs to the end in quotes",
            "\xef\xbb\xbf k=\"open", { { "B/b", 1 } }, {}, "[B]\nb=1\n[General]\n\xef\xbb\xbf k=\"open" },
        { "lists and quoted texts that need escapes", "[A]\nk=1\n",
            { { "A/k", QStringList { "a", "b,c" } }, { "A/q", " lead" } }, {}, "[A]\nk=a, \"b,c\"\nq=\" lead\"\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument document(c.text);
        auto edit = document.edit({ c.set, c.removed }, nullptr);
        // The comparison is of whole texts, so a changed line end or a lost blank line fails a
        // case even when the settings read the same.
        EXPECT_EQ(edit.text().toStdString(), c.expected.toStdString());
        // Qt's reader reads what the edit meant.
        QMap<QString, QVariant> before, after;
        // The answer for the old text is not checked here; only the edited text is required to be
        // well formed.
        ReadIniTextByQt(c.text, before);
        ASSERT_TRUE(ReadIniTextByQt(edit.text(), after));
        for (const QString& key : c.removed)
            before.remove(key);
        // Set keys go in after the removals. Cases hold numbers such as 3 while the reader gives
        // back the text "3"; QVariant's comparison matches the two by their numeric value.
        for (auto it = c.set.cbegin(); it != c.set.cend(); ++it)
            before.insert(it.key(), *it);
        EXPECT_EQ(after, before);
    }
}

// A document that took on a run of edits edits as one made anew from its text: the table follows
// every line that moved.
TEST(IniDocument, EditsTakenOnOneAfterAnotherMatchATableMadeAnew)
{
    // The seed is fixed, so each run makes the same sequence of edits and a failing round can be
    // repeated.
    std::mt19937 random(7);
    // Only A/a, A/b and B/x are in the starting text. The other keys make rounds add lines and
    // whole sections, and General/g is a group named General, apart from the general keys top and
    // other.
    const QStringList keys { "top", "other", "A/a", "A/b", "A/c", "B/x", "B/y", "C/deep/k", "General/g", "D/d" };
    // The starting text mixes CRLF and LF, gives section [A] twice and has no line end after its
    // last line, so these cases meet the edits from the first round on.
    IniDocument kept("; comment\r\n[A]\r\na=1\r\n\r\n[B]\nx=2 ; note\n[A]\nb=3");
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        QMap<QString, QVariant> set;
        QSet<QString> removed;
        // One to four draws a round: a remainder of 3 runs n through 3, 2, 1, 0. A draw that
        // clashes with an earlier one of the same round is dropped.
        for (int n = int(random() % 4); n >= 0; --n) {
            const QString key = keys[int(random() % keys.size())];
            if (random() % 3 == 0) {
                // A key is kept out of both collections at once; with a key in both, the expected
                // settings would hang on the order of removal and insertion.
                if (!set.contains(key))
                    removed.insert(key);
            } else if (!removed.contains(key)) {
                // The number is repeated zero, one or two times, so 42 gives an empty value, "42"
                // or "4242". Lines thus grow and shrink, which moves the lines after them.
                set.insert(key, QString::number(int(random() % 1000)).repeated(int(random() % 3)));
            }
        }
        // Taken from the text before this round's edit, so both documents start from equal bytes
        // and differ only in how their tables came about.
        const IniDocument fresh(kept.text());
        auto edit = kept.edit({ set, removed }, nullptr);
        // An assertion that ends the test, as the later rounds build on this text and would only
        // repeat the same difference.
        ASSERT_EQ(edit.text().toStdString(), fresh.edit({ set, removed }, nullptr).text().toStdString());
        QMap<QString, QVariant> expected, read;
        // The old settings must be read before adopt() below, which puts the edited text in place
        // of the one they come from.
        ReadIniTextByQt(kept.text(), expected);
        for (const QString& key : removed)
            expected.remove(key);
        for (auto it = set.cbegin(); it != set.cend(); ++it)
            expected.insert(it.key(), *it);
        ASSERT_TRUE(ReadIniTextByQt(edit.text(), read));
        ASSERT_EQ(read, expected) << edit.text().toStdString();
        // The edit is moved away here, so its text is compared and read before this line. The next
        // round starts from the adopted text.
        kept.adopt(std::move(edit));
    }
}

} // namespace test_inidocument
