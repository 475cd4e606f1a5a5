#pragma once

// PostScript names of installed font faces, through fontconfig: the name of the face that a
// family, weight and style select, and the family, weight and style of the face that carries a
// name. Files that keep text editable name their fonts this way. Safe on any thread.

#include <QtCore/QString>

#include <optional>

class QFont;

namespace Nuvra::Platform {

struct FontFace
{
    QString family;
    int weight = 400; // QFont::Weight scale (400 normal, 700 bold)
    bool italic = false;
};

// The PostScript name of the face fontconfig picks for the family at that weight (QFont::Weight
// scale) and slant. When the family is not installed (fontconfig would answer with a stand-in of
// another family) or the face has no PostScript name: the family without its spaces.
QString PostScriptFontName(const QString& family, int weight, bool italic);
// The same for a font's family, weight and style (any style but normal counts as slanted).
QString PostScriptFontName(const QFont& font);

// The installed face that carries exactly that PostScript name; none when no face does.
std::optional<FontFace> FontFaceOfPostScriptName(const QString& name);

} // namespace Nuvra::Platform
