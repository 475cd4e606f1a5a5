#pragma once

// The two fixed tables of preset files: the option table, naming every option code a file may
// carry with its type and option set, and the option-set table, naming the element of each set;
// and the modes with their names in the file and their option sets.

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>

namespace Nuvra::ns_XmlTools {

// The number of an option set, 1 to 4.
enum OptionSet : int { SetLentiko = 1, SetLens = 2, SetMotion = 3, SetRadial = 4 };

enum OptionType : int { TypeInteger = 1, TypeBoolean = 2, TypeReal = 3 };

struct s_optionDef
{
    const char* label; // names the parameter; no file holds it
    unsigned long key;
    int type;
    OptionSet optionSet;
};

struct s_optionSetDef
{
    const char* elementName;
    OptionSet optionSet;
};

extern const std::array<s_optionDef, 18> OptionDefs;
extern const std::array<s_optionSetDef, 4> OptionSetDefs;

// Modes are numbered as in the main window's mode combo, 1 to 5.
constexpr int FirstMode = 1;
constexpr int LastMode = 5;

// The mode's name in the file ("useStyle") and its option set; null and 0 outside 1 to 5.
const char* modeStyleName(int mode);
OptionSet modeOptionSet(int mode);
// The mode of a name in the file, compared exactly; -1 for any other text.
int modeOfStyleName(QStringView name);
// The set whose element has this name; 0 for any other.
int optionSetOfElement(QStringView name);

// The code's four characters, the most significant first.
QString codeText(unsigned long key);
// The code of a four-character text (each character's Latin-1 code, 0 outside Latin-1); 0 for
// any other length.
unsigned long codeOfText(QStringView text);

} // namespace Nuvra::ns_XmlTools
