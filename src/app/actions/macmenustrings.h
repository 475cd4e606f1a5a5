#pragma once

#include <QtCore/QString>

namespace Nuvra {

// The composed menu texts: translated words with the maker's and the product's names.
class MacMenuStrings
{
public:
    static QString File();
    static QString Run();
    static QString Help_item();
    static QString About();
    static QString Quit();
    static QString OpenRecent();
    static QString BatchProcessing();
};

} // namespace Nuvra
