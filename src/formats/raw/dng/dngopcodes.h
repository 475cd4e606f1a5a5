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
// A list of many opcodes over a large image is long work that the file controls. The work of a
// file's lists is counted before any of them runs, and lists asking for more than
// MaxOpcodeWorkPerPixel passes over the picture are refused; within that, applying an opcode costs
// a pass over the tiles it touches (a uniform tile is mapped by its value) and looks at the job's
// cancel flag before every opcode and every tile. An opcode that maps every sample of the whole
// plane by its value alone can instead be folded into a table of the samples' values
// (valueMap), which a step before it looks the samples up in.

#include "datastorage/plane/pixelplane.h"

#include <QtCore/QByteArray>

#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <vector>

namespace Nuvra::DataStorage {
class ProgressData;
}

namespace Nuvra::Document::FileFormat {

// Most work the opcode lists of one file may ask for, in elements per pixel of the picture: a
// thousand passes over every plane of a real file's few opcodes is far beyond what cameras write,
// and the bound keeps a hostile list to seconds instead of days.
inline constexpr unsigned long long MaxOpcodeWorkPerPixel = 1024;

class OpcodeData
{
public:
    virtual ~OpcodeData();
    // Maps the plane in place; whiteLevel is the scale of 16-bit samples. Throws "Canceled by
    // user" once the job of `progress` is cancelled. Counts the tiles of each band it maps on
    // `progress`, every channel's: Work / TileElements in all.
    virtual void Apply(DataStorage::PixelPlane& plane, unsigned short whiteLevel,
        DataStorage::ProgressData* progress = nullptr) const = 0;
    // The elements Apply would visit on this plane: every element of each tile it touches, in
    // every channel it maps.
    virtual unsigned long long Work(const DataStorage::PixelPlane& plane) const = 0;

    // A map of float values that Apply, on a plane of this one's channels and size in float,
    // gives every element of the channels it visits: the element's result depends on its value
    // alone, the same in every tile.
    struct ValueMap
    {
        std::vector<DataStorage::Channel> channels;
        std::function<void(float* values, size_t count)> map;
    };
    // That map when Apply is one; else none (the default).
    virtual ValueMap valueMap(const DataStorage::PixelPlane& plane) const;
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
    unsigned long long Work(const DataStorage::PixelPlane& plane) const override;
    // A polynomial whose grid is every element of the whole plane.
    ValueMap valueMap(const DataStorage::PixelPlane& plane) const override;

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
// The progress moves through the caller's current step: its estimate becomes the list's tiles,
// counted as the opcodes map them.
void ApplyOpcodeList(const OpcodeList& list, DataStorage::PixelPlane& plane, unsigned short whiteLevel,
    DataStorage::ProgressData* progress = nullptr);
// The value maps on the plane (valueMap) of the opcodes at the head of the list that have one, in
// order: those can be folded into a table of `entries` values per channel instead of passing over
// the samples. None when the table is larger than the plane, whose pass would cost less.
std::vector<OpcodeData::ValueMap> LeadingValueMaps(
    const OpcodeList& list, const DataStorage::PixelPlane& plane, size_t entries);

// Throws "Damaged file!" when the lists together would do more work on the plane than
// MaxOpcodeWorkPerPixel elements per pixel of it; null lists count nothing.
void CheckOpcodeWork(std::initializer_list<const OpcodeList*> lists, const DataStorage::PixelPlane& plane);

// The per-sample polynomial of MapPolynomial: x = v / scale, y = c0 + c1 x + ... + cD x^D
// (ascending powers with a running power), stored as y x scale. 16-bit samples are truncated and
// limited to 0..scale (a scale of 0 maps to 0); float samples are limited above to 1.0 and keep
// negative results. A tabulated 16-bit map holds the result of every sample up to the scale, worked
// out once, for an opcode that maps more samples than the table has entries.
template <int Type> class ProcessingMapPolynomial
{
public:
    ProcessingMapPolynomial(const std::vector<double>* coefficients, double scale, bool tabulated = false);
    template <class T> T Map(T v) const noexcept;
    // Map of each of count elements, with Map's arithmetic element by element; float runs sum the
    // terms of eight or sixteen elements side by side, which the processor does in parallel.
    template <class T> void MapRun(T* values, int count) const noexcept;

private:
    template <class T> T evaluate(T v) const noexcept;

    const std::vector<double>* m_coefficients;
    double m_scale;
    std::vector<unsigned short> m_table; // 16-bit samples 0..scale, when tabulated
};

} // namespace Nuvra::Document::FileFormat
