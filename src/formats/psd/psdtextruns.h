#pragma once

// A text document cut into the runs that the type data of a PSD text layer describes: the plain
// text with carriage returns between blocks, one paragraph run per block, style runs of
// neighbouring fragments of equal character format, and the fonts that the style runs name.

#include <QtCore/QString>
#include <QtGui/QTextFormat>

#include <vector>

class QFont;
class QTextDocument;

namespace Nuvra::Document::FileFormat {

struct PSDFont
{
    int index = 0;
    QString name; // PostScript name
    int synthetic = 0; // bit 0 faux italic, bit 1 faux bold: the face lacks the style
};

struct sTextRuns
{
    QString text;
    std::vector<int> paragraphLengths; // each block's length with its separator
    std::vector<QTextBlockFormat> paragraphFormats;
    std::vector<int> styleLengths;
    std::vector<QTextCharFormat> styleFormats;
    std::vector<int> styleFonts; // indices into fonts
    std::vector<PSDFont> fonts;
};

// Reads the document only. The lengths of both kinds of run add up to the text length plus one.
sTextRuns CollectTextRuns(const QTextDocument& document);

// The font entry of a run's font: its face's PostScript name, and the styles that the text
// engine must add because the face that the font selects lacks them.
PSDFont FontEntryOf(const QFont& font);

} // namespace Nuvra::Document::FileFormat
