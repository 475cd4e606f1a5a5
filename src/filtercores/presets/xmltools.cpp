/*
 * Holds the constant tables that tie option codes, option sets, modes and their file names
 * together, with the lookups over them. Modes are found by index and names by a linear,
 * case-sensitive search, and unknown input gives a value outside the valid numbers rather than an
 * error. The last two functions convert an option code to its four characters and back.
 */
#include "filtercores/presets/xmltools.h"

#include "filtercores/presets/basepreset.h"

namespace Nuvra::ns_XmlTools {

// Labels are not unique: "Angle" stands for sKAn in the lens set and sMAn in the motion set, so an
// option is identified by its code.
const std::array<s_optionDef, 18> OptionDefs { {
    { "Smoothing", presetCode("sKRa"), TypeInteger, SetLentiko },
    { "Color Blur", presetCode("sKSB"), TypeInteger, SetLentiko },
    { "Level of Detail", presetCode("sKDF"), TypeInteger, SetLentiko },
    { "Sharpness", presetCode("sKDC"), TypeInteger, SetLentiko },
    // An on/off parameter kept as an integer: its "1" or "0" is copied unchanged.
    { "Remove Noise", presetCode("sKDN"), TypeInteger, SetLentiko },
    { "Radius", presetCode("sKRd"), TypeInteger, SetLens },
    { "Flags", presetCode("sKFg"), TypeInteger, SetLens },
    { "Creamy", presetCode("sKCr"), TypeInteger, SetLens },
    { "Vertices", presetCode("sKVr"), TypeInteger, SetLens },
    { "Curvature", presetCode("sKCv"), TypeInteger, SetLens },
    { "Angle", presetCode("sKAn"), TypeInteger, SetLens },
    { "Angle", presetCode("sMAn"), TypeInteger, SetMotion },
    { "Distance", presetCode("sMDi"), TypeInteger, SetMotion },
    { "Center X Coord", presetCode("sRCx"), TypeReal, SetRadial },
    { "Center Y Coord", presetCode("sRCy"), TypeReal, SetRadial },
    { "Zoom Mode", presetCode("sRZm"), TypeBoolean, SetRadial },
    { "Dark Amount", presetCode("sRAd"), TypeInteger, SetRadial },
    { "Light Amount", presetCode("sRAl"), TypeInteger, SetRadial },
} };

const std::array<s_optionSetDef, 4> OptionSetDefs { {
    { "lentiko_option", SetLentiko },
    { "blurlens_option", SetLens },
    { "blurmotion_option", SetMotion },
    { "blurradial_option", SetRadial },
} };

namespace {

struct ModeDef
{
    const char* styleName;
    OptionSet optionSet;
};

// Indexed by mode - FirstMode, so the order of the rows is the mode numbering. Modes 2 and 3 share
// SetLens, hence a set alone does not determine the mode.
constexpr std::array<ModeDef, LastMode> ModeDefs { {
    { "Lentiko", SetLentiko },
    { "TiltShift", SetLens },
    { "BlurIris", SetLens },
    { "BlurMotion", SetMotion },
    { "BlurRadial", SetRadial },
} };

constexpr int CodeChars = 4;

} // namespace

const char* modeStyleName(int mode)
{
    return mode >= FirstMode && mode <= LastMode ? ModeDefs[std::size_t(mode - FirstMode)].styleName : nullptr;
}

OptionSet modeOptionSet(int mode)
{
    return mode >= FirstMode && mode <= LastMode ? ModeDefs[std::size_t(mode - FirstMode)].optionSet : OptionSet(0);
}

int modeOfStyleName(QStringView name)
{
    for (std::size_t i = 0; i < ModeDefs.size(); ++i)
        if (name == QLatin1String(ModeDefs[i].styleName))
            return FirstMode + int(i);
    return -1;
}

int optionSetOfElement(QStringView name)
{
    for (const s_optionSetDef& def : OptionSetDefs)
        if (name == QLatin1String(def.elementName))
            return def.optionSet;
    return 0;
}

QString codeText(unsigned long key)
{
    QString text(CodeChars, Qt::Uninitialized);
    // Shifts by 24, 16, 8 and 0 bits, so 0x734D416E gives "sMAn". Bits above the low 32 are
    // dropped.
    for (int i = 0; i < CodeChars; ++i)
        text[i] = QChar(char16_t((key >> (8 * (CodeChars - 1 - i))) & 0xffu));
    return text;
}

unsigned long codeOfText(QStringView text)
{
    if (text.size() != CodeChars)
        return 0;
    unsigned long key = 0;
    // Each character moves the earlier ones up by a byte: "sM" gives 0x734D, and "sMAn" ends as
    // 0x734D416E, the value presetCode yields. A character outside Latin-1 still takes up its
    // byte, as zero.
    for (QChar c : text)
        key = (key << 8) | (c.unicode() <= 0xffu ? c.unicode() : 0u);
    return key;
}

} // namespace Nuvra::ns_XmlTools
