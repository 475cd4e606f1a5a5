#pragma once

// The processing opcodes a DNG file carries for its reader (OpcodeList1 to OpcodeList3). Of the
// DNG opcodes the reader keeps MapPolynomial (id 8), which maps the samples of selected planes in
// a rectangle through a polynomial; every other opcode, and every opcode that needs a DNG version
// newer than 1.4.0.0, is skipped when the list is parsed.
//
// The list bytes are untrusted: the parser takes no more opcodes than the bytes can hold (each
// needs at least its 16-byte header), stops at the first read past the end, keeps the opcodes
// completed before it, drops an opcode whose pitch is 0 (its grid means nothing) and refuses a
// degree whose coefficients would not fit in the bytes left, before it allocates them.
//
// A list of many opcodes over a large image is long work that the file controls: applying one
// looks at the job's cancel flag before every opcode and every mapped row.

#include "datastorage/plane/pixelplane.h"

#include <QtCore/QByteArray>

#include <list>
#include <memory>
#include <vector>

namespace Nuvra::DataStorage {
class ProgressData;
}

namespace Nuvra::Document::FileFormat {

class OpcodeData
{
public:
    virtual ~OpcodeData();
    // Maps the plane in place; whiteLevel is the scale of 16-bit samples. Throws "Canceled by
    // user" once the job of `progress` is cancelled.
    virtual void Apply(DataStorage::PixelPlane& plane, unsigned short whiteLevel,
        DataStorage::ProgressData* progress = nullptr) const = 0;
};

class MapPolynomial : public OpcodeData
{
public:
    // Opcode id and the newest DNG version whose opcodes the reader knows.
    static constexpr unsigned Id = 8;
    static constexpr unsigned NewestVersion = 0x01040000;
    // Degree limit of the format (DNG allows at most 8); a larger one is refused.
    static constexpr unsigned MaxDegree = 8;

    void Apply(DataStorage::PixelPlane& plane, unsigned short whiteLevel,
        DataStorage::ProgressData* progress = nullptr) const override;

    Nuvra::Detail::RectT<int> area; // left, top, right, bottom
    unsigned plane = 0;
    unsigned planes = 0;
    unsigned rowPitch = 1;
    unsigned colPitch = 1;
    std::vector<double> coefficients;
    // Sample k of a four-colour file lies in channel position (0, 2, 1, 3)[k].
    bool fourColorOrder = false;
};

// One entry of an opcode list; copies share the parameters.
struct Opcode
{
    std::shared_ptr<const OpcodeData> data;
};
using OpcodeList = std::list<Opcode>;

// Fewest bytes an opcode of a list takes: its id, version, flags and parameter byte count.
inline constexpr unsigned OpcodeHeaderBytes = 16;

// The MapPolynomial opcodes of one list's bytes, in file order. Never throws.
OpcodeList CreateOpcodeList(const QByteArray& bytes, bool fourColor);
// Applies each opcode of the list in order; throws "Canceled by user" once the job is cancelled.
void ApplyOpcodeList(const OpcodeList& list, DataStorage::PixelPlane& plane, unsigned short whiteLevel,
    DataStorage::ProgressData* progress = nullptr);

// The per-sample polynomial of MapPolynomial over one row of samples: x = v / scale,
// y = c0 + c1 x + ... + cD x^D (ascending powers with a running power), stored as y x scale.
// 16-bit samples are truncated and limited to 0..scale (a scale of 0 maps to 0); float samples are
// limited above to 1.0 and keep negative results.
template <int Type> class ProcessingMapPolynomial
{
public:
    ProcessingMapPolynomial(const std::vector<double>* coefficients, double scale) noexcept
        : m_coefficients(coefficients)
        , m_scale(scale)
    {
    }
    template <class T> T Map(T v) const noexcept;

private:
    const std::vector<double>* m_coefficients;
    double m_scale;
};

} // namespace Nuvra::Document::FileFormat
