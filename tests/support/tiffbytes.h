#pragma once

// Hand-made TIFF-structured streams for the tag engine's tests: directories placed where the test
// says, entries with their values in the file's byte order, and helpers for the common value
// encodings. Out-of-line values go right after their directory.

#include <QtCore/QByteArray>

#include <initializer_list>
#include <vector>

namespace Nuvra::Test {

struct TiffField
{
    unsigned tag;
    unsigned type;
    unsigned count;
    QByteArray value; // in file order; more than 4 bytes go after the directory
};

class TiffBytes
{
public:
    // The 8-byte header pointing at `firstIfd`.
    explicit TiffBytes(bool bigEndian, unsigned firstIfd = 8)
        : big(bigEndian)
    {
        bytes = big ? QByteArray("MM") : QByteArray("II");
        bytes += word(42);
        bytes += dword(firstIfd);
    }

    QByteArray word(unsigned v) const
    {
        const char low = char(v & 0xFF), high = char((v >> 8) & 0xFF);
        const char pair[2] = { big ? high : low, big ? low : high };
        return QByteArray(pair, 2);
    }
    QByteArray dword(unsigned v) const { return big ? word(v >> 16) + word(v) : word(v) + word(v >> 16); }
    QByteArray words(std::initializer_list<unsigned> vs) const
    {
        QByteArray out;
        for (unsigned v : vs)
            out += word(v);
        return out;
    }
    QByteArray dwords(std::initializer_list<unsigned> vs) const
    {
        QByteArray out;
        for (unsigned v : vs)
            out += dword(v);
        return out;
    }
    static QByteArray ascii(const char* text) { return QByteArray(text) + '\0'; }

    // Pads the stream with zero bytes up to `offset`.
    void padTo(unsigned offset)
    {
        if (unsigned(bytes.size()) < offset)
            bytes.append(QByteArray(offset - unsigned(bytes.size()), '\0'));
    }

    // Writes a directory at `offset` (padding up to it) with `next` as the next-directory offset;
    // returns the offset just past it and its data.
    unsigned directory(unsigned offset, const std::vector<TiffField>& fields, unsigned next = 0)
    {
        padTo(offset);
        bytes.truncate(offset);
        unsigned data = offset + 2 + 12 * unsigned(fields.size()) + 4;
        QByteArray area;
        bytes += word(unsigned(fields.size()));
        for (const TiffField& f : fields) {
            bytes += word(f.tag) + word(f.type) + dword(f.count);
            if (f.value.size() <= 4) {
                bytes += f.value + QByteArray(4 - f.value.size(), '\0');
            } else {
                bytes += dword(data + unsigned(area.size()));
                area += f.value;
            }
        }
        bytes += dword(next);
        bytes += area;
        return unsigned(bytes.size());
    }

    bool big;
    QByteArray bytes;
};

} // namespace Nuvra::Test
