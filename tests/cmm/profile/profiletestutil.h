/*
 * Builds ICC profile bytes in memory for tests. The integer writers append or patch big-endian
 * values, the tag builders stack them into single elements that start with an 8-byte type header,
 * and makeProfile joins a header, a table and those elements into one array that loadBytes hands
 * to a cProfile. Builders keep no state and check no arguments, so a test can also describe a
 * malformed element. Offsets inside an element count from its own first byte, while those in the
 * tag table count from the start of the profile.
 */
#pragma once

// Small builders of ICC bytes for the profile tests: a header, a tag table and tag elements,
// written by hand so that the reader is tested against bytes it did not produce itself.

#include "cmm/profile/cprofile.h"
#include "cmm/profile/icctypes.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace ProfileTest {

using Nuvra::CMM::icMakeSignature;

// The array reference of five chars accepts just four-letter literals, so short names need their
// trailing blank, as in "RGB ".
inline uint32_t sig(const char (&s)[5])
{
    return icMakeSignature(s[0], s[1], s[2], s[3]);
}

inline void put32(QByteArray& b, uint32_t v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

inline void put16(QByteArray& b, uint16_t v)
{
    b.append(char(v >> 8)).append(char(v));
}

// Writes signed 16.16 fixed point, rounded to nearest: 1.0 becomes 0x00010000 and -0.5 becomes
// 0xFFFF8000. The value must lie from -32768 to just under 32768 to fit.
inline void putS15(QByteArray& b, double v)
{
    put32(b, uint32_t(int32_t(std::lround(v * 65536.0))));
}

// Overwrites four bytes that must already be there; the builders use it to fill in sizes and
// offsets once they are known.
inline void set32(QByteArray& b, qsizetype at, uint32_t v)
{
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

inline uint32_t get32(const QByteArray& b, qsizetype at)
{
    // The step through uint8_t stops a byte of 0x80 or more from being sign-extended into the
    // higher bytes.
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) | (uint32_t(uint8_t(b[at + 2])) << 8)
        | uint32_t(uint8_t(b[at + 3]));
}

// Pads to a multiple of 4 counted from the start of b, so alignment inside a tag holds in the file
// only because makeProfile places each tag at such a multiple.
inline void pad4(QByteArray& b)
{
    while (b.size() % 4)
        b.append('\0');
}

// Type signature and reserved bytes.
inline QByteArray typeBase(const char (&type)[5])
{
    QByteArray b;
    put32(b, sig(type));
    put32(b, 0);
    return b;
}

inline QByteArray xyzTag(double x, double y, double z)
{
    QByteArray b = typeBase("XYZ ");
    putS15(b, x);
    putS15(b, y);
    putS15(b, z);
    return b;
}

inline QByteArray textTag(const QByteArray& text)
{
    QByteArray b = typeBase("text");
    b.append(text).append('\0');
    return b;
}

inline QByteArray descTag(const QByteArray& text)
{
    QByteArray b = typeBase("desc");
    // The count includes the terminating zero, so "abc" gives 4. The 78 zero bytes after the text
    // are the empty Unicode and ScriptCode parts.
    put32(b, uint32_t(text.size() + 1));
    b.append(text).append('\0');
    b.append(QByteArray(78, '\0'));
    return b;
}

struct MlucRecord
{
    const char* language;
    const char* country;
    QString text;
};

// recordSize only changes the field in the header; the records themselves stay 12 bytes long, so
// another value gives a table whose stated and real layouts differ.
inline QByteArray mlucTag(const std::vector<MlucRecord>& records, uint32_t recordSize = 12)
{
    QByteArray b = typeBase("mluc");
    put32(b, uint32_t(records.size()));
    put32(b, recordSize);
    // Strings follow the 16-byte head and the records. Two records with "Hi" and "Yo" give offsets
    // 40 and 44, each with a length of 4 bytes, since UTF-16 takes two bytes per unit.
    uint32_t offset = 16 + 12 * uint32_t(records.size());
    QByteArray strings;
    for (const MlucRecord& r : records) {
        // Exactly two bytes are read from each code, so neither pointer may be null or lead to a
        // shorter string.
        b.append(r.language, 2).append(r.country, 2);
        put32(b, uint32_t(r.text.size() * 2));
        put32(b, offset + uint32_t(strings.size()));
        for (QChar c : r.text)
            put16(strings, c.unicode());
    }
    return b + strings;
}

// An empty list writes a count of 0, which ICC defines as the identity curve.
inline QByteArray curvTag(const std::vector<uint16_t>& entries)
{
    QByteArray b = typeBase("curv");
    put32(b, uint32_t(entries.size()));
    for (uint16_t v : entries)
        put16(b, v);
    return b;
}

// With a count of 1 the single entry is a gamma in 8.8 fixed point, not a table value: 0x0200
// means 2.0.
inline QByteArray curvGamma(uint16_t u8Fixed8)
{
    QByteArray b = typeBase("curv");
    put32(b, 1);
    put16(b, u8Fixed8);
    return b;
}

// The number of parameters isn't checked against the function type; function 0 takes one, the
// exponent.
inline QByteArray paraTag(uint16_t function, std::initializer_list<double> params)
{
    QByteArray b = typeBase("para");
    put16(b, function);
    put16(b, 0);
    for (double p : params)
        putS15(b, p);
    return b;
}

inline QByteArray identityMatrix()
{
    QByteArray b;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            putS15(b, r == c ? 1.0 : 0.0);
    return b;
}

// mft1 with ramps for all tables and a grid whose value k is k % 256.
inline QByteArray mft1Tag(int inputs, int outputs, int points, int offRampEntry = -1)
{
    QByteArray b = typeBase("mft1");
    b.append(char(inputs)).append(char(outputs)).append(char(points)).append('\0');
    b.append(identityMatrix());
    // offRampEntry raises one entry of the first input table by 4, wrapping at 256: entry 10
    // becomes 14. The default of -1 matches no entry and leaves a pure ramp.
    for (int i = 0; i < inputs; ++i)
        for (int j = 0; j < 256; ++j)
            b.append(char(i == 0 && j == offRampEntry ? (j + 4) % 256 : j));
    // One sample per output at each grid node: 3 inputs, 3 outputs and 2 points give 3 * 2 * 2 * 2
    // = 24. The product is 64-bit because it grows with the power of the inputs.
    int64_t samples = outputs;
    for (int i = 0; i < inputs; ++i)
        samples *= points;
    for (int64_t k = 0; k < samples; ++k)
        b.append(char(k % 256));
    for (int i = 0; i < outputs; ++i)
        for (int j = 0; j < 256; ++j)
            b.append(char(j));
    return b;
}

// mft2 with n-entry ramps and a zero grid.
inline QByteArray mft2Tag(int inputs, int outputs, int points, int n, int m)
{
    QByteArray b = typeBase("mft2");
    b.append(char(inputs)).append(char(outputs)).append(char(points)).append('\0');
    b.append(identityMatrix());
    put16(b, uint16_t(n));
    put16(b, uint16_t(m));
    auto ramp = [&](int count) {
        // Adding half the divisor rounds to nearest: with 3 entries the middle one is (65535 + 1)
        // / 2 = 32768. A single entry is written as 0, which avoids dividing by zero.
        for (int j = 0; j < count; ++j)
            put16(b, count > 1 ? uint16_t((int64_t(j) * 65535 + (count - 1) / 2) / (count - 1)) : 0);
    };
    for (int i = 0; i < inputs; ++i)
        ramp(n);
    int64_t samples = outputs;
    for (int i = 0; i < inputs; ++i)
        samples *= points;
    b.append(QByteArray(qsizetype(samples * 2), '\0'));
    for (int i = 0; i < outputs; ++i)
        ramp(m);
    return b;
}

// mAB/mBA with A curves (identity curv) and a grid element; gridPoints gives the points per
// input (all the same for a valid table).
inline QByteArray mABTag(
    const char (&type)[5], int inputs, int outputs, const std::vector<int>& gridPoints, int precision = 2)
{
    QByteArray b = typeBase(type);
    b.append(char(inputs)).append(char(outputs));
    put16(b, 0);
    // Five offset slots start here, for B curves, matrix, M curves, grid and A curves. They are
    // filled as the parts are appended; the matrix and M slots stay 0, which marks those parts as
    // absent.
    const qsizetype offsets = b.size();
    for (int i = 0; i < 5; ++i)
        put32(b, 0);
    // B curves (on the outputs of mAB / inputs of mBA).
    const int bChannels = type[1] == 'A' ? outputs : inputs;
    set32(b, offsets, uint32_t(b.size()));
    for (int i = 0; i < bChannels; ++i) {
        b.append(curvTag({}));
        pad4(b);
    }
    set32(b, offsets + 12, uint32_t(b.size()));
    QByteArray grid(16, '\0');
    int64_t samples = outputs;
    for (int i = 0; i < inputs; ++i) {
        // gridPoints needs an entry for each input, and the grid field has room for 16 inputs.
        grid[i] = char(gridPoints[size_t(i)]);
        samples *= gridPoints[size_t(i)];
    }
    b.append(grid).append(char(precision)).append(QByteArray(3, '\0'));
    for (int64_t k = 0; k < samples; ++k) {
        // Samples step by 7 and wrap at the sample width; at two bytes, k = 10000 gives 70000 -
        // 65536 = 4464.
        if (precision == 2)
            put16(b, uint16_t(k * 7));
        else
            b.append(char(k * 7));
    }
    pad4(b);
    // The A curves sit on the opposite side from the B curves: an mAB with 4 inputs and 3 outputs
    // gets 3 B curves and 4 A curves.
    const int aChannels = type[1] == 'A' ? inputs : outputs;
    set32(b, offsets + 16, uint32_t(b.size()));
    for (int i = 0; i < aChannels; ++i) {
        b.append(paraTag(0, { 2.0 }));
        pad4(b);
    }
    return b;
}

// data is the whole element with its type header, as the tag builders return it.
struct Tag
{
    uint32_t signature;
    QByteArray data;
};

// A complete profile: header, tag table and the elements, each at a multiple of 4.
inline QByteArray makeProfile(const std::vector<Tag>& tags, uint32_t version = 0x02300000,
    uint32_t deviceClass = sig("mntr"), uint32_t colorSpace = sig("RGB "), uint32_t pcs = sig("XYZ "))
{
    QByteArray b(128, '\0');
    set32(b, 4, sig("test"));
    set32(b, 8, version);
    set32(b, 12, deviceClass);
    set32(b, 16, colorSpace);
    set32(b, 20, pcs);
    // 2021-03-04 05:06:07
    const uint16_t date[6] = { 2021, 3, 4, 5, 6, 7 };
    for (int i = 0; i < 6; ++i) {
        b[24 + 2 * i] = char(date[i] >> 8);
        b[25 + 2 * i] = char(date[i]);
    }
    set32(b, 36, sig("acsp"));
    set32(b, 40, sig("APPL"));
    set32(b, 68, 0x0000F6D6); // D50
    set32(b, 72, 0x00010000);
    set32(b, 76, 0x0000D32D);
    put32(b, uint32_t(tags.size()));
    const qsizetype table = b.size();
    b.append(QByteArray(qsizetype(tags.size()) * 12, '\0'));
    // With two tags the table ends at 132 + 24 = 156, where the first element starts. If that one
    // is 14 bytes long, the table records 14 and the second element starts at 172, after two bytes
    // of padding.
    for (size_t i = 0; i < tags.size(); ++i) {
        pad4(b);
        set32(b, table + qsizetype(i) * 12, tags[i].signature);
        set32(b, table + qsizetype(i) * 12 + 4, uint32_t(b.size()));
        set32(b, table + qsizetype(i) * 12 + 8, uint32_t(tags[i].data.size()));
        b.append(tags[i].data);
    }
    pad4(b);
    // Written last, because the size field covers the whole profile with its final padding.
    set32(b, 0, uint32_t(b.size()));
    return b;
}

inline bool loadBytes(Nuvra::CMM::cProfile& p, const QByteArray& bytes)
{
    return p.Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
}

// The real profiles that Debian installs (icc-profiles-free and colord-data).
inline QStringList systemProfiles()
{
    // entryList doesn't descend into subdirectories, hence the second listing. Missing directories
    // add nothing, so the result may be empty.
    QStringList out;
    const QDir icc(QStringLiteral("/usr/share/color/icc"));
    for (const QString& f : icc.entryList({ "*.icc", "*.icm", "*.ICC", "*.ICM" }, QDir::Files, QDir::Name))
        out << icc.filePath(f);
    const QDir colord(QStringLiteral("/usr/share/color/icc/colord"));
    for (const QString& f : colord.entryList({ "*.icc", "*.icm" }, QDir::Files, QDir::Name))
        out << colord.filePath(f);
    return out;
}

} // namespace ProfileTest
