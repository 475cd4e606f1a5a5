#include "formats/psd/psdtextruns.h"

#include "platform/fontnames.h"

#include <QtGui/QFont>
#include <QtGui/QRawFont>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>

namespace Nuvra::Document::FileFormat {

namespace {

// Bit 0 bold, bit 1 italic of the 'head' table's macStyle of the face the font selects; -1 when
// the face or its table cannot be read.
int macStyleOf(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return -1;
    const QByteArray head = raw.fontTable("head");
    // macStyle is the big-endian word at 44; its low byte holds the two bits.
    if (head.size() < 46)
        return -1;
    return static_cast<unsigned char>(head.at(45));
}

int fontIndex(sTextRuns& runs, const QFont& font)
{
    PSDFont entry = FontEntryOf(font);
    for (const PSDFont& f : runs.fonts)
        if (f.name == entry.name && f.synthetic == entry.synthetic)
            return f.index;
    entry.index = int(runs.fonts.size());
    runs.fonts.push_back(entry);
    return entry.index;
}

void openRun(sTextRuns& runs, int length, const QTextCharFormat& format)
{
    runs.styleLengths.push_back(length);
    runs.styleFormats.push_back(format);
    runs.styleFonts.push_back(fontIndex(runs, format.font()));
}

} // namespace

PSDFont FontEntryOf(const QFont& font)
{
    PSDFont entry;
    entry.name = Platform::PostScriptFontName(font);
    // Weights are on Qt 6's scale: any weight above normal asks for bold.
    bool bold = font.weight() > QFont::Normal;
    bool italic = font.style() != QFont::StyleNormal;
    const int style = macStyleOf(font);
    if (style >= 0) {
        if (style & 1)
            bold = false;
        if (style & 2)
            italic = false;
    }
    entry.synthetic = (bold ? 2 : 0) | (italic ? 1 : 0);
    return entry;
}

sTextRuns CollectTextRuns(const QTextDocument& document)
{
    sTextRuns runs;
    runs.text = document.toPlainText();
    runs.text.replace(QChar(u'\n'), QChar(u'\r'));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        runs.paragraphLengths.push_back(block.length());
        runs.paragraphFormats.push_back(block.blockFormat());
        int remaining = block.length();
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int n = fragment.length();
            remaining -= n;
            const QTextCharFormat format = fragment.charFormat();
            if (!runs.styleFormats.empty() && runs.styleFormats.back() == format)
                runs.styleLengths.back() += n;
            else
                openRun(runs, n, format);
        }
        if (remaining != 0) {
            // A leading empty block has no run yet: its separator opens one in the block's format.
            if (runs.styleLengths.empty())
                openRun(runs, 1, block.charFormat());
            else
                runs.styleLengths.back() += 1;
        }
    }
    return runs;
}

} // namespace Nuvra::Document::FileFormat
