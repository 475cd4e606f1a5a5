// Throughput of the common colour-conversion paths beside lcms2. One 24-megapixel photo-like
// image (smooth gradients, texture and grain, with a trailing alpha) in 8-bit and in 16-bit
// samples goes through our static converter and through cmsDoTransform (cmsFLAGS_COPY_ALPHA,
// one thread), both built from the same profile bytes, at perceptual and at relative
// colorimetric intent.
//
// Every iteration runs both engines, alternating which goes first. Counters: ours_ms and
// lcms2_ms (time of one image), ratio (lcms2 over ours; above 1 ours is faster), err_ours_* and
// err_lcms2_* (mean and largest distance of the colour samples from lcms2's unoptimised
// pipeline, in 8-bit steps, over every 97th pixel: the speed a precalculated grid buys is paid
// in these) and alpha_bad (sampled pixels whose alpha we did not carry).
//
// Profiles come from Debian's argyll and icc-profiles-free packages and from our built-in CMYK
// and Lab profiles; a benchmark whose profile file is missing is skipped with the file's name.
// Medians: --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; for scripts add
// --benchmark_format=csv; a subset: --benchmark_filter=/8bit/ (or /16bit/, CMYK, ...).

#include "cmm/converters/cmmformat.h"
#include "cmm/converters/xformprocessing.h"
#include "cmm/math/cie.h"
#include "cmm/profile/builtinprofiles.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"

#include <QBuffer>
#include <QFile>

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Nuvra::CMM;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr size_t Pixels = size_t(Width) * size_t(Height);
constexpr size_t CheckStride = 97;

enum class Space { RGB, Gray, CMYK, Lab };

// Memory layout of one space and depth, always with one trailing alpha.
struct Layout
{
    unsigned ours;
    cmsUInt32Number lcms;
    int channels;
};

Layout LayoutOf(Space s, bool sixteen)
{
    const unsigned bytes = sixteen ? 2 : 1;
    switch (s) {
    case Space::RGB:
        return { MakeFormat(CMMCS_RGB, 3, 1, bytes),
            COLORSPACE_SH(PT_RGB) | CHANNELS_SH(3) | EXTRA_SH(1) | BYTES_SH(bytes), 3 };
    case Space::Gray:
        return { MakeFormat(CMMCS_Gray, 1, 1, bytes),
            COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | EXTRA_SH(1) | BYTES_SH(bytes), 1 };
    case Space::CMYK:
        return { MakeFormat(CMMCS_CMYK, 4, 1, bytes),
            COLORSPACE_SH(PT_CMYK) | CHANNELS_SH(4) | EXTRA_SH(1) | BYTES_SH(bytes), 4 };
    case Space::Lab:
        // Both engines read 8-bit Lab as L* 0..255, a*/b* +128, and 16-bit Lab over the full
        // range (L* 100 = 65535, a*/b* 0 = 0x8080).
        return { MakeFormat(CMMCS_Lab, 3, 1, bytes),
            COLORSPACE_SH(PT_Lab) | CHANNELS_SH(3) | EXTRA_SH(1) | BYTES_SH(bytes), 3 };
    }
    std::abort();
}

size_t PixelBytes(Space s, bool sixteen)
{
    return size_t(LayoutOf(s, sixteen).channels + 1) * (sixteen ? 2 : 1);
}

// Profile sources: files of Debian packages, or the two built-ins below.
constexpr const char* BuiltinCMYK = ":/profile/cmyk.icc";
constexpr const char* BuiltinLab = "built-in Lab (D50)";
constexpr const char* SRGB = "/usr/share/color/icc/sRGB.icc";
constexpr const char* ProPhoto = "/usr/share/color/argyll/ref/ProPhoto.icm";
constexpr const char* ClayRGB = "/usr/share/color/argyll/ref/ClayRGB1998.icm";
constexpr const char* Rec2020 = "/usr/share/color/argyll/ref/Rec2020.icm";
constexpr const char* Gray = "/usr/share/color/icc/Gray.icc";

struct Path
{
    const char* name;
    const char* input;
    Space inputSpace;
    const char* output;
    Space outputSpace;
};

constexpr Path Paths[] = {
    { "ProPhoto_to_sRGB", ProPhoto, Space::RGB, SRGB, Space::RGB },
    { "ClayRGB_to_sRGB", ClayRGB, Space::RGB, SRGB, Space::RGB },
    { "Rec2020_to_sRGB", Rec2020, Space::RGB, SRGB, Space::RGB },
    { "sRGB_to_ProPhoto", SRGB, Space::RGB, ProPhoto, Space::RGB },
    { "sRGB_to_ClayRGB", SRGB, Space::RGB, ClayRGB, Space::RGB },
    { "sRGB_to_Rec2020", SRGB, Space::RGB, Rec2020, Space::RGB },
    { "sRGB_to_Gray", SRGB, Space::RGB, Gray, Space::Gray },
    { "Gray_to_sRGB", Gray, Space::Gray, SRGB, Space::RGB },
    { "sRGB_to_CMYK", SRGB, Space::RGB, BuiltinCMYK, Space::CMYK },
    { "CMYK_to_sRGB", BuiltinCMYK, Space::CMYK, SRGB, Space::RGB },
    { "Lab_to_sRGB", BuiltinLab, Space::Lab, SRGB, Space::RGB },
    { "sRGB_to_Lab", SRGB, Space::RGB, BuiltinLab, Space::Lab },
};

struct Profile
{
    QByteArray bytes;
    cProfile::ptr_t ours;
    cmsHPROFILE lcms = nullptr;
    std::string error; // empty when both engines hold the profile

    Profile() = default;
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    ~Profile()
    {
        if (lcms)
            cmsCloseProfile(lcms);
    }
};

QByteArray ProfileBytes(const char* source)
{
    if (std::strcmp(source, BuiltinLab) == 0) {
        sCIExyY d50;
        d50.Set(D50_XYZ);
        const cProfile::ptr_t lab = cProfile::CreateLab(&d50);
        QBuffer b;
        return lab && lab->Save(b) ? b.data() : QByteArray();
    }
    QFile f(QString::fromUtf8(source));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::unique_ptr<Profile> LoadProfile(const char* source)
{
    auto p = std::make_unique<Profile>();
    p->bytes = ProfileBytes(source);
    if (p->bytes.isEmpty()) {
        p->error = std::string("missing profile file ") + source;
        return p;
    }
    p->ours = new cProfile;
    if (!p->ours->Load(reinterpret_cast<const unsigned char*>(p->bytes.constData()),
            static_cast<unsigned long>(p->bytes.size()))) {
        p->ours = nullptr;
        p->error = std::string("our engine cannot load ") + source;
    }
    p->lcms = cmsOpenProfileFromMem(p->bytes.constData(), cmsUInt32Number(p->bytes.size()));
    if (!p->lcms && p->error.empty())
        p->error = std::string("lcms2 cannot load ") + source;
    return p;
}

// Integer hash of a pixel position and a salt: the grain and texture of the image.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t salt)
{
    std::uint32_t h = x * 0x9E3779B1u ^ (y + salt * 0x632BE5ABu) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float Unit(std::uint32_t h)
{
    return float(h >> 8) * (1.0f / 16777216.0f);
}

// The photo in 16-bit RGBA, taken as sRGB: per channel a smooth field (products and sums of
// slow waves, as sky and skin are), a shared mid-frequency texture (value noise on a 24-pixel
// grid, as foliage and fabric are) and per-pixel grain. Alpha is a slow ramp.
std::vector<std::uint16_t> MakePhoto16()
{
    constexpr float Pi2 = 6.2831853f;
    constexpr int Cell = 24;
    std::vector<float> sx[3], sy[3], ux[3], uy[3];
    for (int c = 0; c < 3; ++c) {
        sx[c].resize(Width);
        ux[c].resize(Width);
        sy[c].resize(Height);
        uy[c].resize(Height);
        for (int x = 0; x < Width; ++x) {
            const float t = float(x) / Width;
            sx[c][x] = std::sin(Pi2 * (t * (1.3f + 0.4f * c) + 0.17f * c));
            ux[c][x] = 0.18f * std::cos(Pi2 * (t * (0.6f + 0.25f * c) + 0.3f));
        }
        for (int y = 0; y < Height; ++y) {
            const float t = float(y) / Height;
            sy[c][y] = std::cos(Pi2 * (t * (0.9f + 0.3f * c) + 0.11f * c));
            uy[c][y] = 0.15f * std::sin(Pi2 * (t * (0.7f + 0.2f * c) + 0.5f)) - 0.1f * t;
        }
    }
    std::vector<std::uint16_t> img(Pixels * 4);
    for (int y = 0; y < Height; ++y) {
        const int gy = y / Cell;
        const float fy = float(y % Cell) / Cell;
        for (int x = 0; x < Width; ++x) {
            const int gx = x / Cell;
            const float fx = float(x % Cell) / Cell;
            const float n00 = Unit(Hash(gx, gy, 1)), n10 = Unit(Hash(gx + 1, gy, 1));
            const float n01 = Unit(Hash(gx, gy + 1, 1)), n11 = Unit(Hash(gx + 1, gy + 1, 1));
            const float texture
                = (n00 + (n10 - n00) * fx) + ((n01 + (n11 - n01) * fx) - (n00 + (n10 - n00) * fx)) * fy - 0.5f;
            const std::uint32_t grain = Hash(x, y, 2);
            std::uint16_t* p = &img[(size_t(y) * Width + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) {
                const float g = float((grain >> (8 * c)) & 0xFF) * (1.0f / 255.0f) - 0.5f;
                const float v = 0.5f + 0.28f * sx[c][x] * sy[c][y] + ux[c][x] + uy[c][y] + 0.12f * texture + 0.03f * g;
                p[c] = std::uint16_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
            }
            p[3] = std::uint16_t(65535 - (x + y) * 32767 / (Width + Height));
        }
    }
    return img;
}

struct Fixture
{
    std::map<std::string, std::unique_ptr<Profile>> profiles;
    std::map<std::pair<Space, bool>, std::vector<std::uint8_t>> images;
    std::vector<std::uint8_t> ours, lcms; // results, room for the widest layout
    std::string imageError;

    Fixture()
    {
        InitBuiltinProfileResources();
        ours.assign(Pixels * PixelBytes(Space::CMYK, true), 0);
        lcms.assign(ours.size(), 0);
    }

    const Profile& ProfileOf(const char* source)
    {
        std::unique_ptr<Profile>& p = profiles[source];
        if (!p)
            p = LoadProfile(source);
        return *p;
    }

    // The photo in a space and depth; null (and imageError set) when it cannot be made. Gray is
    // the photo's luma; CMYK and Lab are the photo converted by lcms2 from sRGB.
    const std::vector<std::uint8_t>* Image(Space s, bool sixteen)
    {
        auto it = images.find({ s, sixteen });
        if (it != images.end())
            return &it->second;
        std::vector<std::uint8_t> img(Pixels * PixelBytes(s, sixteen));
        if (s == Space::RGB) {
            const std::vector<std::uint16_t> photo = MakePhoto16();
            if (sixteen)
                std::memcpy(img.data(), photo.data(), img.size());
            else
                for (size_t i = 0; i < photo.size(); ++i)
                    img[i] = std::uint8_t((photo[i] + 128u) / 257u);
        } else if (s == Space::Gray) {
            const std::vector<std::uint8_t>* rgb = Image(Space::RGB, sixteen);
            for (size_t i = 0; i < Pixels; ++i) {
                std::uint32_t v[4];
                for (int c = 0; c < 4; ++c)
                    v[c] = sixteen ? reinterpret_cast<const std::uint16_t*>(rgb->data())[i * 4 + c] : (*rgb)[i * 4 + c];
                // Rec. 709 luma weights in 16-bit fixed point (they sum to 65536).
                const std::uint32_t y = (13933u * v[0] + 46871u * v[1] + 4732u * v[2] + 32768u) >> 16;
                if (sixteen) {
                    reinterpret_cast<std::uint16_t*>(img.data())[i * 2] = std::uint16_t(y);
                    reinterpret_cast<std::uint16_t*>(img.data())[i * 2 + 1] = std::uint16_t(v[3]);
                } else {
                    img[i * 2] = std::uint8_t(y);
                    img[i * 2 + 1] = std::uint8_t(v[3]);
                }
            }
        } else {
            const Profile& from = ProfileOf(SRGB);
            const Profile& to = ProfileOf(s == Space::CMYK ? BuiltinCMYK : BuiltinLab);
            if (!from.error.empty() || !to.error.empty()) {
                imageError = "no source image: " + (from.error.empty() ? to.error : from.error);
                return nullptr;
            }
            const std::vector<std::uint8_t>* rgb = Image(Space::RGB, sixteen);
            cmsHTRANSFORM t = cmsCreateTransform(from.lcms, LayoutOf(Space::RGB, sixteen).lcms, to.lcms,
                LayoutOf(s, sixteen).lcms, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
            if (!t) {
                imageError = "no source image: lcms2 cannot convert sRGB to it";
                return nullptr;
            }
            cmsDoTransform(t, rgb->data(), img.data(), cmsUInt32Number(Pixels));
            cmsDeleteTransform(t);
        }
        return &(images[{ s, sixteen }] = std::move(img));
    }
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

// The 16-bit layout of a code's colour channels, without extras.
cmsUInt32Number Plain16(cmsUInt32Number lcmsFormat)
{
    return COLORSPACE_SH(T_COLORSPACE(lcmsFormat)) | CHANNELS_SH(T_CHANNELS(lcmsFormat)) | BYTES_SH(2);
}

unsigned Sample(const std::uint8_t* data, size_t index, bool sixteen)
{
    if (sixteen) {
        std::uint16_t v;
        std::memcpy(&v, data + index * 2, 2);
        return v;
    }
    return data[index];
}

void ConvertPath(benchmark::State& state, const Path& path, bool sixteen, icRenderingIntent intent)
{
    using Clock = std::chrono::steady_clock;
    Fixture& f = Shared();
    const Profile& input = f.ProfileOf(path.input);
    const Profile& output = f.ProfileOf(path.output);
    if (!input.error.empty() || !output.error.empty()) {
        state.SkipWithError((input.error.empty() ? output.error : input.error).c_str());
        return;
    }
    const std::vector<std::uint8_t>* image = f.Image(path.inputSpace, sixteen);
    if (!image) {
        state.SkipWithError(f.imageError.c_str());
        return;
    }
    const Layout in = LayoutOf(path.inputSpace, sixteen);
    const Layout out = LayoutOf(path.outputSpace, sixteen);

    const cXForm::ptr_t xf(
        new cXForm(input.ours.get(), in.ours, output.ours.get(), out.ours, intent, {}, nullptr, intent));
    const cProcessing::ptr_t proc
        = xf->IsUsable() ? Nuvra::DataStorage::GetXFormProcessing(xf.get()) : cProcessing::ptr_t();
    if (!proc) {
        state.SkipWithError("our engine refuses the transform");
        return;
    }
    const cmsHTRANSFORM t
        = cmsCreateTransform(input.lcms, in.lcms, output.lcms, out.lcms, cmsUInt32Number(intent), cmsFLAGS_COPY_ALPHA);
    if (!t) {
        state.SkipWithError("lcms2 refuses the transform");
        return;
    }

    double oursTime = 0.0, lcmsTime = 0.0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool runOurs = oursFirst == (k == 0);
            const auto t0 = Clock::now();
            if (runOurs)
                proc->Do(image->data(), f.ours.data(), int(Pixels));
            else
                cmsDoTransform(t, image->data(), f.lcms.data(), cmsUInt32Number(Pixels));
            benchmark::ClobberMemory();
            (runOurs ? oursTime : lcmsTime) += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        oursFirst = !oursFirst;
    }
    cmsDeleteTransform(t);

    // Accuracy of both results against lcms2's unoptimised pipeline (profiles evaluated as they
    // stand, no precalculated grid) on 16-bit samples of every CheckStride-th pixel.
    const size_t inSamples = size_t(in.channels + 1), outSamples = size_t(out.channels + 1);
    const size_t checked = (Pixels + CheckStride - 1) / CheckStride;
    const unsigned widen = sixteen ? 1 : 257;
    std::vector<std::uint16_t> refIn(checked * size_t(in.channels)), refOut(checked * size_t(out.channels));
    for (size_t k = 0; k < checked; ++k)
        for (int c = 0; c < in.channels; ++c)
            refIn[k * size_t(in.channels) + size_t(c)]
                = std::uint16_t(widen * Sample(image->data(), k * CheckStride * inSamples + size_t(c), sixteen));
    const cmsHTRANSFORM ref = cmsCreateTransform(input.lcms, Plain16(in.lcms), output.lcms, Plain16(out.lcms),
        cmsUInt32Number(intent), cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    if (ref) {
        cmsDoTransform(ref, refIn.data(), refOut.data(), cmsUInt32Number(checked));
        cmsDeleteTransform(ref);
    }
    double errSum[2] = { 0.0, 0.0 }, errMax[2] = { 0.0, 0.0 };
    size_t alphaBad = 0;
    for (size_t k = 0; k < checked; ++k) {
        const size_t i = k * CheckStride;
        for (int c = 0; c < out.channels; ++c) {
            const double r = refOut[k * size_t(out.channels) + size_t(c)];
            const size_t at = i * outSamples + size_t(c);
            const double e[2] = { std::abs(double(widen * Sample(f.ours.data(), at, sixteen)) - r) / 257.0,
                std::abs(double(widen * Sample(f.lcms.data(), at, sixteen)) - r) / 257.0 };
            for (int j = 0; j < 2; ++j) {
                errSum[j] += e[j];
                errMax[j] = std::max(errMax[j], e[j]);
            }
        }
        const unsigned alphaIn = Sample(image->data(), i * inSamples + size_t(in.channels), sixteen);
        if (Sample(f.ours.data(), i * outSamples + size_t(out.channels), sixteen) != alphaIn)
            ++alphaBad;
    }
    const double compared = double(checked) * out.channels;

    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000.0 * oursTime / n;
    state.counters["lcms2_ms"] = 1000.0 * lcmsTime / n;
    state.counters["ratio"] = oursTime > 0.0 ? lcmsTime / oursTime : 0.0;
    if (ref) {
        state.counters["err_ours_mean"] = errSum[0] / compared;
        state.counters["err_ours_max"] = errMax[0];
        state.counters["err_lcms2_mean"] = errSum[1] / compared;
        state.counters["err_lcms2_max"] = errMax[1];
    }
    state.counters["alpha_bad"] = double(alphaBad);
    state.SetItemsProcessed(state.iterations() * int64_t(Pixels) * 2);
}

[[maybe_unused]] const bool Registered = [] {
    for (const Path& path : Paths)
        for (const bool sixteen : { false, true })
            for (const icRenderingIntent intent : { icPerceptual, icRelativeColorimetric }) {
                const std::string name = std::string(path.name) + (sixteen ? "/16bit" : "/8bit")
                    + (intent == icPerceptual ? "/perceptual" : "/relative");
                benchmark::RegisterBenchmark(name.c_str(),
                    [&path, sixteen, intent](benchmark::State& state) { ConvertPath(state, path, sixteen, intent); })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(2)
                    ->UseRealTime();
            }
    return true;
}();

} // namespace
