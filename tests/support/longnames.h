#pragma once

// File names as long as a Linux file system takes (255 bytes), in ASCII and in CJK characters of
// three bytes each, for the tests of saving under any name.

#include <QtCore/QString>

#include <vector>

namespace Nuvra::Test {

inline constexpr qsizetype LongestFileName = 255;

struct LongFileName
{
    const char* name;
    QString file;
    qsizetype bytes; // in the file system's encoding, UTF-8
};

// PNG names of 200 to 255 bytes, the longest the file system takes.
inline std::vector<LongFileName> longFileNames()
{
    const auto ascii = [](qsizetype bytes) { return QString(bytes - 4, QLatin1Char('p')) + QStringLiteral(".png"); };
    return {
        { "200 bytes", ascii(200), 200 },
        { "247 bytes", ascii(247), 247 },
        { "250 bytes", ascii(250), 250 },
        { "255 bytes", ascii(255), 255 },
        { "82 CJK characters, 250 bytes", QString(82, QChar(0x5199)) + QStringLiteral(".png"), 250 },
    };
}

} // namespace Nuvra::Test
