#pragma once

// Layered files for the converter's tests, made here byte by byte as other programs write them:
// PSD and PSB files of layer records at the file's depth (raw or RLE channel data, masks, section
// dividers and folders, names in both forms, tagged blocks) over a raw or RLE merged image, the
// descriptor blocks that nest, and trees laid out as GIMP 2.10 writes them. Native documents come
// from the format object itself.

#include "formats/psd/psdfixtures.h"
#include "support/jpegtools.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Nuvra::Test::LayeredFixtures {

// A tagged block of a layer record.
inline QByteArray taggedBlock(const char* key, const QByteArray& data)
{
    QByteArray padded = data;
    while (padded.size() % 4 != 0)
        padded.append('\0');
    return QByteArray("8BIM") + key + be32(unsigned(padded.size())) + padded;
}

// A tagged block with an 8-byte length, as PSB gives the keys of large data ('FMsk', 'Lr16', ...).
inline QByteArray longTaggedBlock(const char* key, const QByteArray& data)
{
    QByteArray padded = data;
    while (padded.size() % 4 != 0)
        padded.append('\0');
    return QByteArray("8BIM") + key + be64(unsigned(padded.size())) + padded;
}

// The 'lsct' block: 1 or 2 a folder (with its blend key, and with `subType` in the 16-byte form
// that some writers use), 3 a divider (in the 4-byte form, unless a key other than Pass Through is
// given). `key` 'lsdk' is the same block as GIMP writes it for the dividers of deep groups.
inline QByteArray sectionBlock(
    unsigned kind, const char* blend = "pass", std::optional<unsigned> subType = {}, const char* key = "lsct")
{
    if (kind == 3 && (!blend || std::strcmp(blend, "pass") == 0))
        return taggedBlock(key, be32(3));
    return taggedBlock(key, be32(kind) + QByteArray("8BIM") + blend + (subType ? be32(*subType) : QByteArray()));
}

// A descriptor of `depth` objects nested one in the other, as the solid-colour block holds it.
inline QByteArray nestedDescriptor(int depth)
{
    const QByteArray emptyName = be32(1) + QByteArray(2, '\0');
    const QByteArray classId = be32(0) + "null";
    QByteArray inner = emptyName + classId + be32(0);
    for (int i = 0; i < depth; ++i)
        inner = emptyName + classId + be32(1) + be32(0) + "Clr " + "Objc" + inner;
    return be32(16) + inner;
}

// Descriptor items, as the blocks of layer records hold them: a key (four characters stored with
// a length of 0) and its type and value.
inline QByteArray descriptorKey(const QByteArray& key)
{
    return (key.size() == 4 ? be32(0) : be32(unsigned(key.size()))) + key;
}

inline QByteArray descriptorDouble(double v)
{
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return QByteArray("doub") + be64(bits);
}

inline QByteArray descriptorUnit(const char* unit, double v)
{
    return QByteArray("UntF") + unit + descriptorDouble(v).mid(4);
}

inline QByteArray descriptorBool(bool v)
{
    return QByteArray("bool") + QByteArray(1, char(v ? 1 : 0));
}

inline QByteArray descriptorEnum(const QByteArray& type, const QByteArray& value)
{
    return QByteArray("enum") + descriptorKey(type) + descriptorKey(value);
}

// A descriptor of class `classId` (an empty name) and its items, in order.
inline QByteArray descriptor(const QByteArray& classId, const std::vector<std::pair<QByteArray, QByteArray>>& items)
{
    QByteArray out = be32(1) + QByteArray(2, '\0') + descriptorKey(classId) + be32(unsigned(items.size()));
    for (const auto& [key, value] : items)
        out += descriptorKey(key) + value;
    return out;
}

inline QByteArray descriptorObject(
    const QByteArray& classId, const std::vector<std::pair<QByteArray, QByteArray>>& items)
{
    return QByteArray("Objc") + descriptor(classId, items);
}

// The colour of a fill or an effect.
inline QByteArray rgbColour(double red, double green, double blue)
{
    return descriptorObject("RGBC",
        { { "Rd  ", descriptorDouble(red) }, { "Grn ", descriptorDouble(green) }, { "Bl  ", descriptorDouble(blue) } });
}

// A vector mask block ('vmsk') of one closed rectangle from left, top to right, bottom in pixels of
// a `width` x `height` file, with the mask's flags (0x02 unlinked, 0x04 disabled).
inline QByteArray vectorMaskBlock(int left, int top, int right, int bottom, int width, int height, unsigned flags = 0)
{
    const auto fixed = [](double v) { return be32(unsigned(static_cast<int>(std::lround(v * (1 << 24))))); };
    const auto record = [](unsigned selector, const QByteArray& body) {
        QByteArray r = be16(selector) + body;
        r.append(QByteArray(26 - r.size(), '\0'));
        return r;
    };
    QByteArray data = be32(3) + be32(flags);
    data += record(6, {});
    data += record(8, {});
    data += record(0, be16(4));
    const double xs[] = { double(left), double(right), double(right), double(left) };
    const double ys[] = { double(top), double(top), double(bottom), double(bottom) };
    for (int k = 0; k < 4; ++k) {
        const QByteArray point = fixed(ys[k] / height) + fixed(xs[k] / width);
        data += record(1, point + point + point);
    }
    return taggedBlock("vmsk", data);
}

// A vector mask block ('vmsk') without paths: its path fill rule and initial fill rule records,
// the latter 0 (hide all) or 1 (reveal all), with the mask's flags.
inline QByteArray emptyVectorMaskBlock(unsigned initialFill, unsigned flags = 0)
{
    QByteArray data
        = be32(3) + be32(flags) + be16(6) + QByteArray(24, '\0') + be16(8) + be16(initialFill) + QByteArray(22, '\0');
    return taggedBlock("vmsk", data);
}

// A layer mask: its rectangle in document pixels, default, flags, the parameters that follow the
// flags (written with flag 0x10 when not empty) and its 8-bit sample at x, y of the rectangle.
struct PsdMask
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    unsigned char color = 0;
    unsigned char flags = 0;
    QByteArray parameters;
    std::function<unsigned char(int, int)> sample = [](int, int) { return static_cast<unsigned char>(0); };
};

// One layer record, bottom first in PsdFile::layers.
struct PsdLayer
{
    QString name;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool transparency = true; // a channel -1
    unsigned char opacity = 255;
    const char* blend = "norm";
    bool hidden = false;
    unsigned char clipping = 0;
    // The Pascal name's bytes when set, else the name in Latin-1 cut at 255 bytes; the Unicode
    // name block when unicodeName.
    std::optional<QByteArray> pascalName;
    bool unicodeName = true;
    std::optional<PsdMask> mask;
    QByteArray blocks;
    // The blending ranges after their length: none when empty.
    QByteArray ranges;
    // What the record carries where its blend signature belongs ("8BIM").
    QByteArray signature = "8BIM";
    // The flags byte in place of 0x08 and the hidden bit.
    std::optional<unsigned char> flags;
    // The 8-bit sample of channel id (-1 transparency, 0 and up colour) at x, y of the layer.
    std::function<unsigned char(int, int, int)> sample = [](int id, int x, int y) {
        return static_cast<unsigned char>(id < 0 ? 255 : (x * 40 + y * 17 + id * 70) % 256);
    };
    // When set, the sample in place of `sample`, scaled to the depth's full value: 32-bit files
    // store what no 8-bit sample is.
    std::function<double(int, int, int)> value;
};

inline PsdLayer divider()
{
    PsdLayer layer;
    layer.name = QStringLiteral("</Layer group>");
    layer.blocks = sectionBlock(3);
    return layer;
}

inline PsdLayer folder(const QString& name)
{
    PsdLayer layer;
    layer.name = name;
    layer.blocks = sectionBlock(1);
    return layer;
}

// A whole file: header, empty colour-mode data, resources, the layer section and a raw merged
// image of `mergedChannels` channels of `depth` bits.
struct PsdFile
{
    unsigned short version = 1;
    unsigned width = 4;
    unsigned height = 4;
    unsigned depth = 8;
    unsigned mode = 3; // RGB
    unsigned mergedChannels = 3;
    // The colour-mode data (an indexed file's palette, a duotone file's inks) and image resources
    // beyond the alpha identifiers.
    QByteArray colorModeData;
    QByteArray resources;
    // The merged image's first channel beyond the colours is its transparency: a negative layer
    // count and, with `alphaResource`, the alpha identifier 0 (resource 1053) say so.
    bool mergedAlpha = false;
    bool alphaResource = true;
    std::vector<PsdLayer> layers;
    // The layer count written in place of the records' number, and the global layer mask length
    // written in place of 0 (the bytes after it unchanged), as damaged files hold them.
    std::optional<int> declaredCount;
    unsigned globalMaskLength = 0;
    // An 8-bit file's layer section may end with its layer info, without the global mask length.
    bool globalMaskInfo = true;
    // The layer channels and the merged image in RLE rows (PackBits), as GIMP writes them, else raw.
    bool rle = false;
    // The merged sample of channel c at x, y, scaled to the depth's full value.
    std::function<double(int, int, int)> merged = [](int c, int x, int y) { return ((x + y + c) % 4) / 3.0; };
    // Bytes after the merged image, as copy tools and other writers leave them.
    QByteArray trailing;
    // A whole file made elsewhere (by a peer program), in place of what the fields make; the
    // fields then only describe it (size and mode).
    QByteArray made;
};

// A sample of `depth` bits from an 8-bit one: 16-bit scaled by 257, 32-bit a float of v / 255.
inline QByteArray sampleBytes(unsigned depth, double v)
{
    if (depth == 16)
        return be16(unsigned(v * 65535.0 + 0.5));
    if (depth == 32) {
        const float value = float(v);
        unsigned bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return be32(bits);
    }
    return QByteArray(1, char(unsigned(v * 255.0 + 0.5)));
}

// The channel data of `rows` rows of `rowBytes` bytes after the compression word: raw, or PackBits
// rows of literal runs after their byte counts (2 bytes each, 4 in PSB).
inline QByteArray channelBytes(const QByteArray& samples, long long rows, long long rowBytes, bool rle, bool psb)
{
    if (!rle || rows == 0 || rowBytes == 0)
        return be16(0) + samples;
    QByteArray counts;
    QByteArray coded;
    for (long long y = 0; y < rows; ++y) {
        const QByteArray row = samples.mid(qsizetype(y * rowBytes), qsizetype(rowBytes));
        QByteArray packed;
        for (qsizetype at = 0; at < row.size(); at += 128) {
            const QByteArray run = row.mid(at, 128);
            packed += char(run.size() - 1) + run;
        }
        counts += psb ? be32(unsigned(packed.size())) : be16(unsigned(packed.size()));
        coded += packed;
    }
    return be16(1) + counts + coded;
}

// The layer records are written at the file's depth: in the layer info for 8 bits, in an 'Lr16'
// or 'Lr32' block after it (an empty layer info before) for 16 and 32, as other writers store
// them.
inline QByteArray psdBytes(const PsdFile& f)
{
    if (!f.made.isEmpty())
        return f.made;
    const bool psb = f.version == 2;
    const auto length = [psb](unsigned long long v) { return psb ? be64(v) : be32(unsigned(v)); };
    QByteArray out = QByteArray("8BPS") + be16(f.version) + QByteArray(6, '\0') + be16(f.mergedChannels)
        + be32(f.height) + be32(f.width) + be16(f.depth) + be16(f.mode) + be32(unsigned(f.colorModeData.size()))
        + f.colorModeData;
    // Gray, indexed and duotone layers have one colour channel.
    const int colours = f.mode == 1 || f.mode == 2 || f.mode == 8 ? 1 : 3;
    QByteArray resources = f.resources;
    if (f.mergedAlpha && f.alphaResource)
        resources += WholeFile::resourceBlock(1053, be32(0));
    out += be32(unsigned(resources.size())) + resources;

    QByteArray info;
    if (!f.layers.empty()) {
        const short count = short(f.declaredCount.value_or(int(f.layers.size())));
        info += be16(unsigned(f.mergedAlpha ? -count : count) & 0xFFFF);
        QByteArray data;
        for (const PsdLayer& layer : f.layers) {
            const long long w = static_cast<long long>(layer.right) - layer.left;
            const long long h = static_cast<long long>(layer.bottom) - layer.top;
            // A claimed size beyond what a test can hold keeps channels of the compression word.
            const bool small = w * h <= 1 << 20;
            std::vector<int> ids;
            if (layer.transparency)
                ids.push_back(-1);
            for (int c = 0; c < colours; ++c)
                ids.push_back(c);
            if (layer.mask)
                ids.push_back(-2);
            info += be32(unsigned(layer.top)) + be32(unsigned(layer.left)) + be32(unsigned(layer.bottom))
                + be32(unsigned(layer.right)) + be16(unsigned(ids.size()));
            const long long sampleBytesEach = f.depth / 8;
            for (const int id : ids) {
                QByteArray samples;
                long long rows = h;
                long long rowBytes = w * sampleBytesEach;
                if (id == -2) {
                    const PsdMask& m = *layer.mask;
                    for (int y = 0; y < m.bottom - m.top; ++y)
                        for (int x = 0; x < m.right - m.left; ++x)
                            samples += sampleBytes(f.depth, m.sample(x, y) / 255.0);
                    rows = m.bottom - m.top;
                    rowBytes = (m.right - m.left) * sampleBytesEach;
                }
                for (long long y = 0; id != -2 && small && y < h; ++y)
                    for (long long x = 0; x < w; ++x)
                        samples += sampleBytes(f.depth,
                            layer.value ? layer.value(id, int(x), int(y)) : layer.sample(id, int(x), int(y)) / 255.0);
                const QByteArray channel = channelBytes(samples, small ? rows : 0, rowBytes, f.rle, psb);
                info += be16(unsigned(id) & 0xFFFF) + length(unsigned(channel.size()));
                data += channel;
            }
            info += layer.signature + layer.blend;
            info.append(char(layer.opacity));
            info.append(char(layer.clipping));
            info.append(char(layer.flags.value_or(0x08 | (layer.hidden ? 0x02 : 0))));
            info.append('\0');
            const QByteArray latin = layer.pascalName.value_or(layer.name.toLatin1().left(255));
            QByteArray name(1, char(latin.size()));
            name += latin;
            while (name.size() % 4 != 0)
                name.append('\0');
            QByteArray maskData;
            if (layer.mask) {
                const PsdMask& m = *layer.mask;
                maskData = be32(unsigned(m.top)) + be32(unsigned(m.left)) + be32(unsigned(m.bottom))
                    + be32(unsigned(m.right));
                maskData.append(char(m.color));
                maskData.append(char(m.flags | (m.parameters.isEmpty() ? 0 : 0x10)));
                maskData += m.parameters;
                while (maskData.size() < 20)
                    maskData.append('\0');
            }
            QByteArray units = be32(unsigned(layer.name.size()));
            for (const QChar c : layer.name)
                units += be16(c.unicode());
            const QByteArray extra = be32(unsigned(maskData.size())) + maskData + be32(unsigned(layer.ranges.size()))
                + layer.ranges + name + (layer.unicodeName ? taggedBlock("luni", units) : QByteArray()) + layer.blocks;
            info += be32(unsigned(extra.size())) + extra;
        }
        info += data;
        if (info.size() % 2 != 0)
            info.append('\0');
    }
    QByteArray section;
    if (!info.isEmpty() && f.depth == 8) {
        section = length(unsigned(info.size())) + info + (f.globalMaskInfo ? be32(f.globalMaskLength) : QByteArray());
    } else if (!info.isEmpty()) {
        while (info.size() % 4 != 0)
            info.append('\0');
        section = length(0) + be32(f.globalMaskLength) + QByteArray("8BIM") + (f.depth == 32 ? "Lr32" : "Lr16")
            + length(unsigned(info.size())) + info;
    }
    out += length(unsigned(section.size())) + section;

    QByteArray merged;
    for (unsigned c = 0; c < f.mergedChannels; ++c)
        for (unsigned y = 0; y < f.height; ++y)
            for (unsigned x = 0; x < f.width; ++x)
                merged += sampleBytes(f.depth, f.merged(int(c), int(x), int(y)));
    out += channelBytes(merged, static_cast<long long>(f.mergedChannels) * f.height,
        static_cast<long long>(f.width) * (f.depth / 8), f.rle, psb);
    return out + f.trailing;
}

// One item of a tree as GIMP writes it: a layer, or a group of `children` (top first, as GIMP
// lists them) when `group`; a group in Pass Through when `passThrough`.
struct GimpItem
{
    QString name;
    bool group = false;
    std::vector<GimpItem> children;
    bool passThrough = false;
    bool hidden = false;
    std::function<unsigned char(int, int, int)> sample = [](int id, int x, int y) {
        return static_cast<unsigned char>(id < 0 ? 255 : (x * 40 + y * 17 + id * 70) % 256);
    };
};

inline GimpItem gimpLayer(const QString& name)
{
    GimpItem item;
    item.name = name;
    return item;
}

inline GimpItem gimpGroup(const QString& name, std::vector<GimpItem> children)
{
    GimpItem item;
    item.name = name;
    item.group = true;
    item.children = std::move(children);
    return item;
}

// The records of `items` (top first) bottom first, as GIMP 2.10 writes them: layers with 'luni' and
// 'lclr' and the flags byte 0; a group as its divider below its children and its folder above
// them, both 0 x 0 with four channels of the compression word alone, flags 0x18, and a 12-byte
// section block whose key is 'lsdk' for the dividers of groups nested five deep or more.
inline void gimpRecords(const std::vector<GimpItem>& items, int depth, std::vector<PsdLayer>& records)
{
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        PsdLayer record;
        record.flags = static_cast<unsigned char>(item->hidden ? 0x02 : 0);
        const QByteArray colourTag = taggedBlock("lclr", QByteArray(8, '\0'));
        if (!item->group) {
            record.name = item->name;
            record.right = 4;
            record.bottom = 4;
            record.sample = item->sample;
            record.blocks = colourTag;
            records.push_back(record);
            continue;
        }
        PsdLayer bottom = record;
        bottom.name = QStringLiteral("</Layer group>");
        bottom.flags = 0x18;
        bottom.blocks = colourTag + sectionBlock(3, "norm", {}, depth >= 5 ? "lsdk" : "lsct");
        records.push_back(bottom);
        gimpRecords(item->children, depth + 1, records);
        record.name = item->name;
        record.flags = static_cast<unsigned char>(0x18 | (item->hidden ? 0x02 : 0));
        record.blocks = colourTag + sectionBlock(1, item->passThrough ? "pass" : "norm");
        records.push_back(record);
    }
}

// A 4 x 4 RGB file of the tree as GIMP 2.10 writes it: the records above, RLE channels, a layer
// section that ends with its layer info (no global mask information) and an RLE merged image.
inline PsdFile gimpFile(const std::vector<GimpItem>& items)
{
    PsdFile f;
    gimpRecords(items, 0, f.layers);
    f.globalMaskInfo = false;
    f.rle = true;
    return f;
}

// GIMP's groups nested `depth` deep around one layer, over a base layer.
inline PsdFile gimpNested(int depth)
{
    GimpItem inner = gimpLayer(QStringLiteral("Deep"));
    for (int i = depth; i-- > 0;)
        inner = gimpGroup(QStringLiteral("Group %1").arg(i), { inner });
    return gimpFile({ inner, gimpLayer(QStringLiteral("Base")) });
}

} // namespace Nuvra::Test::LayeredFixtures
