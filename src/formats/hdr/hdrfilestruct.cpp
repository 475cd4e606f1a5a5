/*
 * Reads and writes the body of a Radiance file: text header, resolution line and RGBE scanlines,
 * which become float RGB and are then stretched into 0..1 by a range taken from the picture
 * itself. The calls build on the device position, so reading goes ReadFileHeader,
 * ReadResolutionString, SetCodec, then ReadImage or ReadScaledImage. Decoding fills a histogram
 * along the way, which mapRange turns into the three levels that Correction applies.
 */
#include "formats/hdr/hdrfilestruct.h"

#include "cmm/math/gammatable.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/datachannel.h"
#include "formats/codecs/hdrrlecodecs.h"
#include "formats/fileformaterror.h"
#include "formats/hdr/hdrcorrection.h"
#include "formats/progresshelper.h"
#include "formats/raw/camerasensor.h"

#include <QtCore/QIODevice>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr int RgbeBytes = 4;
// 128 for the bias of the stored exponent plus 8 because the mantissa bytes count 256ths: an
// exponent byte of 129 gives a scale of 2^-7, so a mantissa byte of 127 decodes to 127.5 / 128,
// about 0.996.
constexpr int ExponentBias = 136;
// The fewest bytes a run-length scanline of w pixels takes: its header and, per component, two
// bytes for every run of up to 127 pixels.
unsigned long long smallestScanline(unsigned long long w)
{
    // Adding 126 rounds the division up: 1000 pixels need 8 runs, so 4 + 4 * 2 * 8 = 68 bytes,
    // against 4000 for flat pixels.
    return 4 + 4 * 2 * ((w + 126) / 127);
}

// The orientation code of a resolution line's first and third tokens.
int orientationOf(const QByteArray& major, const QByteArray& minor)
{
    struct Pair
    {
        const char* major;
        const char* minor;
        int code;
    };
    // Codes 1 to 4 have Y first and 5 to 8 have X first; ReadResolutionString relies on that split
    // to tell height from width. Two tokens of one axis match nothing and give 0.
    static constexpr Pair pairs[] = { { "-Y", "+X", 1 }, { "-Y", "-X", 2 }, { "+Y", "-X", 3 }, { "+Y", "+X", 4 },
        { "+X", "-Y", 5 }, { "-X", "-Y", 6 }, { "-X", "+Y", 7 }, { "+X", "+Y", 8 } };
    for (const Pair& p : pairs)
        if (major == p.major && minor == p.minor)
            return p.code;
    return 0;
}

RectT<int> rowRect(int y, int width)
{
    return RectT<int>(0, y, width, y + 1);
}

void fillAlpha(PixelPlane& plane)
{
    const float one = 1.0f;
    plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), &one);
}

} // namespace

// Counts the colour samples that decodeRow keeps, all three channels together. The key is the
// float's bit pattern, so each distinct value has an exact count, and the map grows with the
// distinct values, not with the pixels.
struct HdrFileStruct::Histogram
{
    std::unordered_map<std::uint32_t, unsigned long long> counts;
    double sum = 0.0;
    unsigned long long samples = 0;

    void add(float v)
    {
        std::uint32_t key;
        std::memcpy(&key, &v, sizeof key);
        ++counts[key];
        sum += v;
        ++samples;
    }
};

HdrFileStruct::HdrFileStruct(QIODevice* device, int screenResolution)
    : BaseReadWrite(device, BigEndian)
    , xResolution(screenResolution)
    , yResolution(screenResolution)
{
}

QByteArray HdrFileStruct::ReadLine()
{
    QByteArray line;
    for (;;) {
        const char c = char(GetChar());
        if (c == '\n')
            return line;
        line.append(c);
    }
}

// Collects the lines up to the first empty one into the IFD0 node and leaves the device at the
// resolution line. A line without "=" becomes a comment; names without a branch of their own are
// stored as text.
void HdrFileStruct::ReadFileHeader(PContainerNode root)
{
    // This must land past the signature's newline: an empty first line would end the header at
    // once.
    if (!Seek(SignatureLength))
        throw FileFormatError::translated(SeekErrorText);
    PContainerNode ifd0 = root.GetSubContainer("IFD0");
    if (ifd0.isNew()) {
        ifd0 = PContainerNode("IFD0");
        root.AddNode(ifd0);
    }
    for (;;) {
        const QByteArray line = ReadLine();
        if (line.isEmpty())
            return;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) {
            ifd0.AddNode(PDataNode("Comment", line));
            continue;
        }
        const QByteArray name = line.left(equals);
        QByteArray value = line.mid(equals + 1);
        const qsizetype zero = value.indexOf('\0');
        if (zero >= 0)
            value.truncate(zero);
        if (name == "FORMAT") {
            ifd0.AddNode(PDataNode("FORMAT", QString::fromLatin1(value)));
        } else if (name == "EXPOSURE") {
            ifd0.AddNode(PDataNode("Exposure", QString::fromLatin1(value).toDouble()));
        } else if (name == "PRIMARIES") {
            const QList<QByteArray> parts = value.split(' ');
            std::vector<float> numbers;
            bool ok = true;
            for (const QByteArray& part : parts) {
                if (part.isEmpty())
                    continue;
                if (numbers.size() == 8)
                    break;
                bool converted = false;
                const float number = QString::fromLatin1(part).toFloat(&converted);
                numbers.push_back(number);
                // A chromaticity lies within the unit square.
                ok = ok && converted && std::isfinite(number) && number >= 0.0f && number <= 1.0f;
            }
            // A y of 0 describes no colour.
            if (!ok || numbers.size() < 8
                || !(numbers[1] > 0.0f && numbers[3] > 0.0f && numbers[5] > 0.0f && numbers[7] > 0.0f))
                continue;
            // Assigned only after all eight numbers passed, so a bad line leaves the earlier
            // values whole instead of mixing two sets.
            primaries.red = { numbers[0], numbers[1], 1.0f };
            primaries.green = { numbers[2], numbers[3], 1.0f };
            primaries.blue = { numbers[4], numbers[5], 1.0f };
            whitePoint = { numbers[6], numbers[7], 1.0f };
            PDataNode node("Primaries", numbers[0]);
            for (int i = 1; i < 8; ++i)
                node.AddValue(numbers[std::size_t(i)]);
            ifd0.AddNode(node);
        } else {
            ifd0.AddNode(PDataNode(name, QString::fromLatin1(value)));
        }
    }
}

// Leaves the caller's profile alone when the primaries and white point are the standard ones or
// when no profile can be built. ReadFileHeader must have run first for the file's own values to
// count.
void HdrFileStruct::SetProfile(ProfilePtr& profile) const
{
    // Within 0.003 of the standard value (a whole number of thousandths up to 2).
    const auto standard = [](float v, float s) { return std::fabs((v - s) * 1000.0f) < 3.0f; };
    if (standard(primaries.red.x, 0.64f) && standard(primaries.red.y, 0.33f) && standard(primaries.green.x, 0.29f)
        && standard(primaries.green.y, 0.60f) && standard(primaries.blue.x, 0.15f) && standard(primaries.blue.y, 0.06f)
        && standard(whitePoint.x, 0.333f) && standard(whitePoint.y, 0.333f))
        return;
    const float params[5] = { 2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f };
    CMM::cGammaTable curve;
    curve.Build(1024, 4, params);
    const CMM::cGammaTable curves[3] = { curve, curve, curve };
    if (ProfilePtr made = CMM::cProfile::CreateRGB(&whitePoint, &primaries, curves))
        profile = made;
}

// Splits the line at single spaces into axis, count, axis, count: "-Y 600 +X 800" gives
// orientation 1, height 600 and width 800. A doubled space makes an empty token, which fails the
// line. After false the members may already hold rejected values.
bool HdrFileStruct::ReadResolutionString()
{
    QByteArray tokens[4];
    for (int t = 0; t < 4; ++t) {
        for (;;) {
            const char c = char(GetChar());
            if (c == ' ')
                break;
            if (c == '\n') {
                if (t < 3)
                    return false;
                break;
            }
            tokens[t].append(c);
        }
    }
    const int code = orientationOf(tokens[0], tokens[2]);
    if (code == 0)
        return false;
    orientation = static_cast<unsigned short>(code);
    bool ok = false;
    const int first = QString::fromLatin1(tokens[1]).toInt(&ok);
    if (!ok)
        return false;
    const int second = QString::fromLatin1(tokens[3]).toInt(&ok);
    if (!ok)
        return false;
    height = code <= 4 ? first : second;
    width = code <= 4 ? second : first;
    // Counts that cannot describe an image, or one larger than the format holds.
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide
        || static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) > MaxPixels)
        return false;
    return true;
}

void HdrFileStruct::SetCodec()
{
    const long long size = Size(), position = Position();
    const unsigned long long left = size > position ? static_cast<unsigned long long>(size - position) : 0;
    const unsigned long long w = unsigned(RasterWidth()), h = unsigned(RasterHeight());
    // Refuses a file too short for even the tightest packing before planes of the stated size are
    // allocated: 1000 by 500 pixels need at least 500 * 68 = 34000 bytes.
    if (left < h * std::min(w * RgbeBytes, smallestScanline(w)))
        throw FileFormatError::translated(ReadErrorText);
    // Exactly four bytes per pixel means flat data, whatever the first bytes look like, so this
    // test comes before the one for the run-length mark.
    if (left == w * h * RgbeBytes) {
        BaseReadWrite::SetCodec(std::make_shared<Codecs::BaseCodec>(this));
        return;
    }
    // peek leaves the two bytes in the device, so the codec starts at the first byte of the
    // scanline.
    const QByteArray head = device()->peek(2);
    if (head.size() == 2 && head[0] == 2 && head[1] == 2)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::NewRleCodec>(this));
    else
        BaseReadWrite::SetCodec(std::make_shared<Codecs::OldRleCodec>(this));
}

// Gives the largest reduction that keeps at least one side at size or more: for 2000 by 1500 and
// size 256, 8 leaves 250 and 187, 4 leaves 500, so the answer is 4.
unsigned HdrFileStruct::PreviewFactor(unsigned w, unsigned h, unsigned size) noexcept
{
    for (unsigned d : { 8u, 4u, 2u })
        if (w / d >= size || h / d >= size)
            return d;
    return 1;
}

// Decodes one whole scanline and keeps count pixels, step columns apart. Column (count - 1) * step
// must lie inside the row; the callers round count up from width / step, so 10 columns at step 4
// give columns 0, 4 and 8.
void HdrFileStruct::decodeRow(
    std::vector<unsigned char>& rgbe, std::vector<float>& rgb, unsigned step, unsigned count, Histogram& histogram)
{
    if (ReadDecoded(rgbe.data(), unsigned(rgbe.size())) != int(rgbe.size()))
        throw FileFormatError::translated(ReadErrorText);
    for (unsigned k = 0; k < count; ++k) {
        const unsigned char* p = &rgbe[std::size_t(k) * step * RgbeBytes];
        float* out = &rgb[std::size_t(k) * 3];
        // An exponent byte of 0 marks black; without this case the half added below would leave a
        // tiny positive value.
        if (p[3] == 0) {
            out[0] = out[1] = out[2] = 0.0f;
        } else {
            const float scale = std::ldexp(1.0f, int(p[3]) - ExponentBias);
            for (int c = 0; c < 3; ++c)
                out[c] = (float(p[c]) + 0.5f) * scale;
        }
        for (int c = 0; c < 3; ++c)
            histogram.add(out[c]);
    }
}

// Finds the levels for Correction from the sorted values, so that a few extreme samples do not set
// the range. Both planes get the same levels, which keeps the preview in step with the image. A
// single distinct value has no range and stays unmapped.
void HdrFileStruct::mapRange(const Histogram& histogram, PixelPlane& plane, PixelPlane* preview)
{
    if (histogram.counts.size() < 2 || histogram.samples == 0)
        return;
    const double n = double(histogram.samples);
    const double mean = histogram.sum / n;
    std::vector<std::pair<float, unsigned long long>> values;
    values.reserve(histogram.counts.size());
    for (const auto& [key, count] : histogram.counts) {
        float v;
        std::memcpy(&v, &key, sizeof v);
        values.emplace_back(v, count);
    }
    std::sort(values.begin(), values.end());
    float low = values.front().first, high = values.back().first;
    // Low climbs until 1/128 of the samples lie at or below it, 100 of 12800, but stops at the
    // first value that reaches the mean.
    unsigned long long running = 0;
    for (const auto& [v, count] : values) {
        low = v;
        if (!(v < mean))
            break;
        running += count;
        if (double(running) * 128.0 / n >= 1.0)
            break;
    }
    // High comes down from the top in the same way. With 1000 samples of 1 and one of 2 it passes
    // the 2 and stops at 1, where low stands too; the test below then takes it back to 2.
    running = 0;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        high = it->first;
        if (!(it->first > mean))
            break;
        running += it->second;
        if (double(running) * 128.0 / n >= 1.0)
            break;
    }
    // Low and high may meet (an image of one value but for a few samples): the range then runs
    // up to the largest value instead, so that the image is not mapped to white.
    if (!(high > low))
        high = values.back().first;
    if (!(high > low))
        return;
    double weighted = 0.0;
    unsigned long long total = 0;
    for (const auto& [v, count] : values)
        if (v >= low && v <= high) {
            weighted += double(v) * double(count);
            total += count;
        }
    const float mid = total ? float(weighted / double(total)) : float(mean);
    Correction(plane, low, mid, high);
    if (preview)
        Correction(*preview, low, mid, high);
}

// Chooses the exponent that sends mid to 0.5 and maps the colour channels in place. With low 0,
// mid 0.25 and high 1 it is log 2 / log 4 = 0.5, and 0.25 to the power 0.5 is 0.5.
void HdrFileStruct::Correction(PixelPlane& plane, float low, float mid, float high)
{
    const float range = high - low;
    if (!(range > 0.0f))
        return;
    float exponent = 1.0f;
    if (mid - low > 0.0f) {
        // A mid equal to high makes the divisor log 1 = 0; the quotient is then not finite and the
        // exponent stays 1.
        const double e = std::log(2.0) / std::log(double(range) / double(mid - low));
        if (std::isfinite(e) && e > 0.0)
            exponent = float(e);
    }
    const HdrCorrection<TypeFloat> operation(low, range, exponent);
    for (Channel code : { ChRed, ChGreen, ChBlue }) {
        if (!plane.hasChannel(code))
            continue;
        DataChannel* channel = plane.channelReadWrite(code);
        DataProcessingResult result;
        result.channel = channel;
        result.region = tRegion<int>(channel->rect());
        DataProcessingArgument argument;
        argument.channel = channel;
        DataProcessing(operation, result, argument, nullptr);
    }
}

// Builds the full plane and the reduced preview in one pass over the rows. The range is known only
// after the last row, so both planes hold unmapped values until mapRange runs.
void HdrFileStruct::ReadImage(PixelPlane& plane, PixelPlane& preview, unsigned maxPreview, ProgressData* progress)
{
    const int W = RasterWidth(), H = RasterHeight();
    const unsigned factor = PreviewFactor(unsigned(W), unsigned(H), maxPreview);
    const ChannelSet channels = ChannelSet::standardChannels(CsRGB, true);
    PixelPlane(channels, TypeFloat, SizeT<int>(W, H)).swap(plane);
    // Rounded up so that a partial block at the edge still gets a pixel: 1001 columns at factor 2
    // give 501, the last from column 1000.
    const int pw = int((unsigned(W) + factor - 1) / factor), ph = int((unsigned(H) + factor - 1) / factor);
    PixelPlane(channels, TypeFloat, SizeT<int>(pw, ph)).swap(preview);
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, false), TypeFloat);
    std::vector<unsigned char> rgbe(std::size_t(W) * RgbeBytes);
    std::vector<float> rgb(std::size_t(W) * 3), small(std::size_t(pw) * 3);
    Histogram histogram;
    ProgressHelper steps(progress);
    steps.setEstimate(H);
    for (int r = 0; r < H; ++r) {
        decodeRow(rgbe, rgb, 1, unsigned(W), histogram);
        setData(plane, rowRect(r, W), rgb.data(), unsigned(W * 3 * sizeof(float)), format);
        if (unsigned(r) % factor == 0) {
            for (int k = 0; k < pw; ++k)
                std::copy_n(&rgb[std::size_t(k) * factor * 3], 3, &small[std::size_t(k) * 3]);
            setData(preview, rowRect(int(unsigned(r) / factor), pw), small.data(), unsigned(pw * 3 * sizeof(float)),
                format);
        }
        steps.NextStep();
    }
    mapRange(histogram, plane, &preview);
    CameraSensor::Rotate(plane, orientation);
    CameraSensor::Rotate(preview, orientation);
    fillAlpha(plane);
    fillAlpha(preview);
}

// Makes only the reduced plane. Its range comes from the pixels kept, so it can differ slightly
// from that of a full load.
void HdrFileStruct::ReadScaledImage(PixelPlane& plane, unsigned scale, ProgressData* progress)
{
    scale = std::max(scale, 1u);
    const int W = RasterWidth(), H = RasterHeight();
    const int ow = int((unsigned(W) + scale - 1) / scale), oh = int((unsigned(H) + scale - 1) / scale);
    PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeFloat, SizeT<int>(ow, oh)).swap(plane);
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, false), TypeFloat);
    std::vector<unsigned char> rgbe(std::size_t(W) * RgbeBytes);
    std::vector<float> rgb(std::size_t(ow) * 3);
    Histogram histogram;
    ProgressHelper steps(progress);
    steps.setEstimate(oh);
    for (int r = 0; r < oh; ++r) {
        decodeRow(rgbe, rgb, scale, unsigned(ow), histogram);
        setData(plane, rowRect(r, ow), rgb.data(), unsigned(ow * 3 * sizeof(float)), format);
        // Rows between the kept ones are decoded and dropped to reach the next one. Nothing is
        // skipped after the last: 10 rows at scale 4 keep 0, 4 and 8, and three more reads would
        // run past row 9.
        if (r + 1 < oh)
            for (unsigned skip = 1; skip < scale; ++skip)
                ReadDecoded(rgbe.data(), unsigned(rgbe.size()));
        steps.NextStep();
    }
    mapRange(histogram, plane, nullptr);
    CameraSensor::Rotate(plane, orientation);
    fillAlpha(plane);
}

// Shares one exponent, taken from the largest component. For 1.0 frexp gives 0.5 and exponent 1,
// so s is 127.99995, the byte 127 and the exponent byte 129, which decodeRow turns back into about
// 0.996. Negative components become 0.
void HdrFileStruct::ToRGBE(float red, float green, float blue, unsigned char* out) noexcept
{
    const double m = std::max({ double(red), double(green), double(blue) });
    if (!(m > 1e-32)) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    int e = 0;
    const double f = std::frexp(m, &e);
    const double s = f * 255.9999 / m;
    const float rgb[3] = { red, green, blue };
    for (int c = 0; c < 3; ++c)
        out[c] = rgb[c] > 0.0f ? static_cast<unsigned char>(std::min(double(rgb[c]) * s, 255.0)) : 0;
    out[3] = static_cast<unsigned char>(std::clamp(e + 128, 0, 255));
}

void HdrFileStruct::WriteImage(const PixelPlane& plane, ProgressData* progress)
{
    const int w = plane.width(), h = plane.height();
    // Widths outside the run-length limits are written as flat pixels, which SetCodec recognises
    // again by the exact byte count.
    if (w >= MinRleWidth && w <= MaxSide)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::NewRleCodec>(this));
    else
        BaseReadWrite::SetCodec(std::make_shared<Codecs::BaseCodec>(this));
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, false), TypeFloat);
    std::vector<float> rgb(std::size_t(w) * 3);
    std::vector<unsigned char> rgbe(std::size_t(w) * RgbeBytes);
    ProgressHelper steps(progress);
    steps.setEstimate(h);
    for (int y = 0; y < h; ++y) {
        getData(plane, rowRect(y, w), rgb.data(), unsigned(w * 3 * sizeof(float)), format);
        for (int x = 0; x < w; ++x)
            ToRGBE(rgb[std::size_t(x) * 3], rgb[std::size_t(x) * 3 + 1], rgb[std::size_t(x) * 3 + 2],
                &rgbe[std::size_t(x) * RgbeBytes]);
        if (WriteEncoded(rgbe.data(), unsigned(rgbe.size())) <= 0)
            throw FileFormatError::translated(WriteErrorText);
        steps.NextStep();
    }
}

} // namespace Nuvra::Document::FileFormat
