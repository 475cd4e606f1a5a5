/*
 * Turns a family, weight and slant into a PostScript name and back, by handing fontconfig a
 * pattern and reading the face it answers with. One direction asks for the best match and accepts
 * it only if it bears the requested family; the other lists faces and takes the first usable one
 * whose name is identical.
 */
#include "platform/fontnames.h"

#include <QtGui/QFont>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace Nuvra::Platform {

namespace {

struct PatternDeleter
{
    void operator()(FcPattern* p) const noexcept { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The text fontconfig hands out still belongs to the pattern, so it is copied here. A missing
// property or an index past the last value gives an empty string.
QString stringOf(const FcPattern* pattern, const char* object, int index = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

bool hasFamily(const FcPattern* pattern, const QString& family)
{
    // A face can carry several family names; the first empty result ends the search.
    for (int i = 0;; ++i) {
        const QString name = stringOf(pattern, FC_FAMILY, i);
        if (name.isEmpty())
            return false;
        if (name.compare(family, Qt::CaseInsensitive) == 0)
            return true;
    }
}

QString withoutSpaces(QString family)
{
    return family.remove(QLatin1Char(' '));
}

} // namespace

QString PostScriptFontName(const QString& family, int weight, bool italic)
{
    // When fontconfig cannot start, "DejaVu Sans" comes back as "DejaVuSans".
    if (family.isEmpty() || !FcInit())
        return withoutSpaces(family);
    const QByteArray familyBytes = family.toUtf8();
    Pattern pattern(FcPatternCreate());
    if (!pattern)
        return withoutSpaces(family);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(familyBytes.constData()));
    // fontconfig has its own weight scale: 400 goes in as 80, 700 as 200.
    FcPatternAddDouble(pattern.get(), FC_WEIGHT, FcWeightFromOpenTypeDouble(double(weight)));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must precede the match. They can add other families to the request, so
    // the check below looks at the matched face, not at this pattern.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    // A stand-in of another family would rename the user's font on the way back.
    if (!match || !hasFamily(match.get(), family))
        return withoutSpaces(family);
    const QString name = stringOf(match.get(), FC_POSTSCRIPT_NAME);
    return name.isEmpty() ? withoutSpaces(family) : name;
}

QString PostScriptFontName(const QFont& font)
{
    return PostScriptFontName(font.family(), font.weight(), font.style() != QFont::StyleNormal);
}

std::optional<FontFace> FontFaceOfPostScriptName(const QString& name)
{
    if (name.isEmpty() || !FcInit())
        return std::nullopt;
    const QByteArray nameBytes = name.toUtf8();
    Pattern pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    FcPatternAddString(pattern.get(), FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(nameBytes.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_POSTSCRIPT_NAME, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern.get(), objects);
    FcObjectSetDestroy(objects);
    std::optional<FontFace> face;
    if (set) {
        for (int i = 0; i < set->nfont && !face; ++i) {
            const FcPattern* font = set->fonts[i];
            // fontconfig compares names without case; the name must be the face's own.
            if (stringOf(font, FC_POSTSCRIPT_NAME) != name)
                continue;
            FontFace found;
            found.family = stringOf(font, FC_FAMILY);
            if (found.family.isEmpty())
                continue;
            // A weight that reads neither as a double nor as an integer stays regular, 80, and
            // comes out as 400.
            double weight = FC_WEIGHT_REGULAR;
            if (FcPatternGetDouble(font, FC_WEIGHT, 0, &weight) != FcResultMatch) {
                int w = FC_WEIGHT_REGULAR;
                if (FcPatternGetInteger(font, FC_WEIGHT, 0, &w) == FcResultMatch)
                    weight = w;
            }
            // Adding 0.5 before the cast rounds to the nearest whole weight.
            found.weight = int(FcWeightToOpenTypeDouble(weight) + 0.5);
            int slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(font, FC_SLANT, 0, &slant);
            // Oblique counts as italic too; a face without a slant stays upright.
            found.italic = slant != FC_SLANT_ROMAN;
            face = found;
        }
        FcFontSetDestroy(set);
    }
    return face;
}

} // namespace Nuvra::Platform
