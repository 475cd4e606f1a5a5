#pragma once

// One layer record of a PSD or PSB file in memory, with its channel entries and blending ranges,
// and the translations between the file's channel ids and blend keys and our channel and blend
// codes. Records are filled by the layer reader or from a document, and turned into layers or
// written by the builders and writers. All file integers are big-endian; four-character codes are
// held as 32-bit integers, first character most significant.

#include "base/sharedptr.h"
#include "base/types.h"
#include "datastorage/tiles/datachannel.h"
#include "document/layers/shapeslayer.h"
#include "formats/metadatatree.h"

#include <QtCore/QPoint>
#include <QtCore/QString>

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace Nuvra::Document::FileFormat {

// A four-character code as the file stores it.
constexpr unsigned FourCC(const char (&code)[5]) noexcept
{
    return (unsigned(static_cast<unsigned char>(code[0])) << 24) | (unsigned(static_cast<unsigned char>(code[1])) << 16)
        | (unsigned(static_cast<unsigned char>(code[2])) << 8) | unsigned(static_cast<unsigned char>(code[3]));
}

// Source black low, black high, white low, white high, then the same for the destination.
struct BlendingRanges
{
    std::array<unsigned char, 4> source { 0, 0, 255, 255 };
    std::array<unsigned char, 4> destination { 0, 0, 255, 255 };

    friend bool operator==(const BlendingRanges&, const BlendingRanges&) = default;
};

struct ChannelStruct
{
    short id = 0; // -3 real user mask, -2 user mask, -1 transparency, 0 and up colour
    DataStorage::Channel channel = DataStorage::ChNone;
    unsigned long long length = 0; // bytes of the channel's data in the file
    SharedPtr<DataStorage::DataChannel> data; // null until read; when writing, null is "no data"
};

// Left, top, right, bottom in document pixels.
struct PsdRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool isEmpty() const noexcept { return right <= left || bottom <= top; }
    friend bool operator==(const PsdRect&, const PsdRect&) = default;
};

// Copies share the four descriptor containers (they are handles), and the channel data.
class PSDLayerStruct
{
public:
    PSDLayerStruct();

    unsigned layerId = 0; // record ordinal, bottom layer 0; 'lyid' when the file selects layers by id
    QString name;
    int locks = 0; // eLayerLocks flags, 1 for position protection
    int state = 0; // bit 0 visible, bit 1 when mask flag bit 0 is clear
    PsdRect rect;
    std::optional<QPoint> offset; // (left, top) of rect as read
    // The corner of the vector mask's paths, where a shapes layer made of the record is placed.
    std::optional<QPoint> pathsOrigin;
    int blendMode = 2; // LayerCombiner::eMode
    bool blendKnown = true; // false when the key read names no mode here, and Normal stands in
    float opacity = 1.0F;
    float fillOpacity = 1.0F; // 'iOpa': the opacity of the layer's own pixels, under its effects
    std::array<unsigned char, 8> grayRanges { 0, 0, 255, 255, 0, 0, 255, 255 };
    unsigned char clipping = 0; // 0 base, 1 clipped
    unsigned char flags = 0; // the file's layer flags byte
    std::vector<ChannelStruct> channels;
    std::vector<BlendingRanges> blendingRanges;
    std::set<unsigned> restrictedChannels; // 'brst'
    PsdRect maskRect;
    unsigned char maskColor = 0;
    unsigned char maskFlags = 0;
    unsigned nameSource = 0; // 'lnsr'
    unsigned sectionType = 0; // 'lsct': 0 other, 1 open folder, 2 closed folder, 3 divider
    unsigned adjustmentKey = 0;
    unsigned fillKey = 0; // 'SoCo' or 'GdFl' of a fill layer
    bool effects = false; // 'lrFX', 'lfx2' or 'lmfx'
    bool knockout = false; // 'knko' set
    // A vector mask without paths whose initial fill rule, after its invert flag, hides everything;
    // cleared when it is disabled. Documents hold it as a mask that hides the whole layer.
    bool vectorMaskHidesAll = false;
    PContainerNode textData;
    // Written as the record's type-tool block when not empty.
    PContainerNode textDescriptor;
    PContainerNode solidColor;
    PContainerNode gradient;
    PContainerNode vectorStroke;
    unsigned char strokeEnabled = 1;
    unsigned char fillEnabled = 1;
    // The paths, fill and pen of a shape or fill layer; set by the reader only for those.
    SharedPtr<ShapesLayerData> shapes;

    static constexpr int DefaultBlendingRangeCount = 4;
};

// The channel code of a file channel id in a file of that colour space; ChNone outside the table.
DataStorage::Channel PsdChannelCode(int id, DataStorage::ColorSpace space) noexcept;

// The blend code of a record's key. A key that names no mode here blends as Normal, and `known`
// tells the caller so that it can say which key was dropped.
int BlendModeOfKey(unsigned key, bool& known) noexcept;
// The same, reporting a dropped key through qWarning.
int ReadBlendKey(unsigned key);
// The key written for a blend code: Pass Through is 'pass' only in a section block (inSection),
// 'norm' in the record; every code without a key of its own is 'norm'.
unsigned BlendKeyOfMode(int mode, bool inSection) noexcept;

// The code as four characters, for messages.
QString FourCCText(unsigned code);

} // namespace Nuvra::Document::FileFormat
