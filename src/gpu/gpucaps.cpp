/*
 * Asks the OpenGL driver what it can do, through a temporary context, and keeps the answers in a
 * record filed under the primary screen's index. Get creates that record unprobed, and Init fills
 * it. Init reads the driver strings, then lets loadExtensions strike out the requested extensions
 * whose loaders fail, because the queries for texture units and anisotropy depend on the flags
 * that remain. Texture formats are tested last and then corrected for one known renderer. The
 * state is -1 from the start of Init and becomes 1 at its very end, so an early return leaves it
 * failed.
 */
#include "gpu/gpucaps.h"

#include "base/smartptr.h"
#include "gpu/ogl/context.h"
#include "gpu/ogl/extensions.h"
#include "gpu/texturetools.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <map>

namespace Nuvra::GPU {

namespace {

constexpr GLenum MaxTextureUnits = 0x84E2;
constexpr GLenum MaxTextureMaxAnisotropy = 0x84FF;
// A small power of two, so that a refused proxy texture points to the format and not to the size.
constexpr int ProxySide = 16;

// Built on first use. Records are added but not removed here, so the plain pointers handed out by
// Get stay valid.
std::map<int, SmartPtr<tGPUCaps>>& registry()
{
    static std::map<int, SmartPtr<tGPUCaps>> records;
    return records;
}

// Falls back to 0 when there is no primary screen, so the result can serve as a key in any case.
int primaryScreenIndex()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int index = int(screens.indexOf(QGuiApplication::primaryScreen()));
    return index < 0 ? 0 : index;
}

// Only logs: the callers go on with the primary screen whatever the index. -1 passes silently as
// the usual way to ask for it.
void checkScreen(int screen)
{
    if (screen != -1 && (screen < 0 || screen >= int(QGuiApplication::screens().size())))
        qWarning("Invalid screen index: %d, switch to parimary screen\n", screen);
}

// Ties an extension's flag to the loader that looks it up in the extension string. The loader's
// second argument asks it to be quiet about a missing extension.
struct sLoader
{
    unsigned bit;
    bool (*load)(const char*, bool);
};

// Steps of the probe in their order; multitexture, anisotropy and the combine pair have their own.
constexpr sLoader BlendLoaders[] = {
    { OGL::ExtNVBlendSquare, OGL::init_GL_NV_blend_square },
    { OGL::ExtEXTBlendColor, OGL::init_GL_EXT_blend_color },
    { OGL::ExtEXTBlendMinMax, OGL::init_GL_EXT_blend_minmax },
    { OGL::ExtEXTBlendSubtract, OGL::init_GL_EXT_blend_subtract },
    { OGL::ExtEXTSecondaryColor, OGL::init_GL_EXT_secondary_color },
    { OGL::ExtEXTBgra, OGL::init_GL_EXT_bgra },
    { OGL::ExtEXTAbgr, OGL::init_GL_EXT_abgr },
};
constexpr sLoader TextureLoaders[] = {
    { OGL::ExtARBTextureCompression, OGL::init_GL_ARB_texture_compression },
    { OGL::ExtARBTextureBorderClamp, OGL::init_GL_ARB_texture_border_clamp },
    { OGL::ExtSGISGenerateMipmap, OGL::init_GL_SGIS_generate_mipmap },
};
constexpr sLoader EnvLoaders[] = {
    { OGL::ExtEXTTextureEnvAdd, OGL::init_GL_EXT_texture_env_add },
    { OGL::ExtEXTTextureEnvDot3, OGL::init_GL_EXT_texture_env_dot3 },
    { OGL::ExtARBTextureEnvDot3, OGL::init_GL_ARB_texture_env_dot3 },
    { OGL::ExtATITextureEnvCombine3, OGL::init_GL_ATI_texture_env_combine3 },
    { OGL::ExtNVTextureEnvCombine4, OGL::init_GL_NV_texture_env_combine4 },
    { OGL::ExtNVRegisterCombiners, OGL::init_GL_NV_register_combiners },
};

// Taking the table as an array reference lets the compiler supply its length. Extensions that were
// not requested are not loaded, and a failed loader clears its own bit without stopping the rest.
template <std::size_t N>
void runLoaders(const sLoader (&loaders)[N], OGL::Extensions& flags, const char* extensions, bool quiet)
{
    for (const sLoader& l : loaders) {
        const auto bit = OGL::eExtensions(l.bit);
        if (flags.testFlag(bit) && !l.load(extensions, quiet))
            flags &= ~OGL::Extensions(bit);
    }
}

} // namespace

tGPUCaps::tGPUCaps(int screen)
    : m_screen(screen)
{
}

tGPUCaps* tGPUCaps::Get(int screen)
{
    checkScreen(screen);
    // The key is looked up anew on each call. If the primary screen's index changes, a different
    // record is returned, and that one starts unprobed.
    const int primary = primaryScreenIndex();
    auto& records = registry();
    auto it = records.find(primary);
    if (it == records.end())
        it = records.emplace(primary, SmartPtr<tGPUCaps>(new tGPUCaps(primary))).first;
    return it->second.get();
}

void tGPUCaps::ComponentBitsForDepth(int depth, OGL::sDisplayMode& mode)
{
    mode.redBits = mode.greenBits = mode.blueBits = mode.alphaBits = 0;
    if (depth == 32 || depth == 24) {
        mode.redBits = mode.greenBits = mode.blueBits = 8;
        mode.alphaBits = depth == 32 ? 8 : 0;
    } else if (depth == 16) {
        mode.redBits = 5;
        mode.greenBits = 6;
        mode.blueBits = 5;
    }
}

OGL::sDisplayMode tGPUCaps::VideoMode(int screen)
{
    checkScreen(screen);
    OGL::sDisplayMode mode;
    // Without a primary screen the size and depth keep the defaults of the structure.
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        mode.width = primary->geometry().width();
        mode.height = primary->geometry().height();
        mode.colorBits = primary->depth();
    }
    ComponentBitsForDepth(mode.colorBits, mode);
    return mode;
}

// Also sets the state, so that a caller can mark the record with its own verdict. Init clears the
// text when it starts, so a text has to be set after the probe.
void tGPUCaps::SetInitsErrorText(const QString& text, int state)
{
    m_initsErrorText = text;
    m_initState = state;
}

// The result is a subset of the request: bits are cleared and none is added. A bit without a
// loader comes through unchanged.
OGL::Extensions tGPUCaps::loadExtensions(const OGL::Extensions& requested, const char* extensions)
{
    OGL::Extensions flags = requested;
    runLoaders(BlendLoaders, flags, extensions, false);
    if (flags.testFlag(OGL::ExtARBMultitexture) && !OGL::init_GL_ARB_multitexture(extensions, false))
        flags &= ~OGL::Extensions(OGL::ExtARBMultitexture);
    runLoaders(TextureLoaders, flags, extensions, false);
    if (flags.testFlag(OGL::ExtEXTTextureFilterAnisotropic)
        && !OGL::init_GL_EXT_texture_filter_anisotropic(extensions, false))
        flags &= ~OGL::Extensions(OGL::ExtEXTTextureFilterAnisotropic);

    // Either combine extension will do; only when both are asked for and both missing is it worth a line.
    const bool arb = flags.testFlag(OGL::ExtARBTextureEnvCombine);
    const bool ext = flags.testFlag(OGL::ExtEXTTextureEnvCombine);
    if (arb && ext) {
        // Both loaders run, quietly, before either result is judged, so that a driver with just
        // one of the two gives no message.
        const bool extFound = OGL::init_GL_EXT_texture_env_combine(extensions, true);
        const bool arbFound = OGL::init_GL_ARB_texture_env_combine(extensions, true);
        if (!extFound)
            flags &= ~OGL::Extensions(OGL::ExtEXTTextureEnvCombine);
        if (!arbFound)
            flags &= ~OGL::Extensions(OGL::ExtARBTextureEnvCombine);
        if (!extFound && !arbFound)
            qCritical("OGL extention XXX_texture_env_combine not found\n");
    } else if (arb) {
        // With a single variant requested there is no substitute, so its loader is not asked to be
        // quiet.
        if (!OGL::init_GL_ARB_texture_env_combine(extensions, false))
            flags &= ~OGL::Extensions(OGL::ExtARBTextureEnvCombine);
    } else if (ext) {
        if (!OGL::init_GL_EXT_texture_env_combine(extensions, false))
            flags &= ~OGL::Extensions(OGL::ExtEXTTextureEnvCombine);
    }
    runLoaders(EnvLoaders, flags, extensions, false);
    return flags;
}

void tGPUCaps::applyRendererQuirks()
{
    // The whole name has to match, ignoring case.
    if (m_renderer.compare(QLatin1String("Generic"), Qt::CaseInsensitive) == 0)
        m_formats[TexAlpha8] = m_formats[TexLuminance8] = m_formats[TexLuminanceAlpha8] = false;
}

// Needs a current context. A proxy texture makes the driver check size and format without storing
// an image, and it reports width 0 for a combination it cannot take.
void tGPUCaps::probeFormats()
{
    QOpenGLFunctions_2_1* gl = OGL::CurrentGL();
    for (int f = 0; f < TexFormatCount; ++f) {
        m_formats[f] = false;
        // Format 6 is always sent as 7.
        if (f == TexBGRX8)
            continue;
        unsigned internalFormat = 0, pixelFormat = 0, pixelType = 0, bytes = 0;
        OGL::glGetColorFormat(eTexFormat(f), internalFormat, pixelFormat, pixelType, bytes);
        gl->glTexImage2D(
            GL_PROXY_TEXTURE_2D, 0, GLint(internalFormat), ProxySide, ProxySide, 0, pixelFormat, pixelType, nullptr);
        // Starts at 0 so that a query that fails and writes nothing counts as unsupported.
        GLint width = 0;
        gl->glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        m_formats[f] = width != 0;
    }
    // Rejected formats can leave errors behind. They are drained here so that a later glGetError
    // does not blame them on another call.
    while (gl->glGetError() != GL_NO_ERROR) { }
}

bool tGPUCaps::Init(const OGL::Extensions& requested)
{
    // Stays at -1 on every early return below. The strings and formats are cleared as well, so a
    // failed probe does not show those of an earlier one.
    m_initState = -1;
    m_version.clear();
    m_vendor.clear();
    m_renderer.clear();
    m_initsErrorText.clear();
    std::fill(std::begin(m_formats), std::end(m_formats), false);

    // Has to live to the end of the function, since all the queries below run in this context.
    OGL::cTempContext temp(m_screen);
    if (!temp.isValid())
        return false;
    QOpenGLFunctions_2_1* gl = temp.gl();
    const char* extensions = reinterpret_cast<const char*>(gl->glGetString(GL_EXTENSIONS));
    // glGetString answers null on an error, and the loaders need a string to search.
    if (!extensions) {
        qCritical("Problems getting GL extension string using glGetString\n");
        return false;
    }
    m_version = QString::fromLatin1(reinterpret_cast<const char*>(gl->glGetString(GL_VERSION)));
    m_vendor = QString::fromLatin1(reinterpret_cast<const char*>(gl->glGetString(GL_VENDOR)));
    m_renderer = QString::fromLatin1(reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER)));

    const OGL::Extensions flags = loadExtensions(requested, extensions);
    GLint value = 0;
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    m_maxTextureSize = value;
    // Without multitexture the limit must not be queried, and a single unit is assumed.
    m_textureUnits = 1;
    if (flags.testFlag(OGL::ExtARBMultitexture)) {
        gl->glGetIntegerv(MaxTextureUnits, &value);
        m_textureUnits = value;
    }
    m_maxAnisotropy = 1;
    if (flags.testFlag(OGL::ExtEXTTextureFilterAnisotropic)) {
        // Preset to 1, meaning no anisotropic filtering, in case the query writes nothing.
        GLfloat anisotropy = 1;
        gl->glGetFloatv(MaxTextureMaxAnisotropy, &anisotropy);
        m_maxAnisotropy = int(anisotropy);
    }
    GLfloat range[2] = { 0, 0 };
    gl->glGetFloatv(GL_LINE_WIDTH_RANGE, range);
    m_lineWidthMin = range[0];
    m_lineWidthMax = range[1];
    GLfloat step = 0;
    gl->glGetFloatv(GL_LINE_WIDTH_GRANULARITY, &step);
    m_lineWidthStep = step;

    probeFormats();
    // Has to follow probeFormats, which overwrites each entry of the format table.
    applyRendererQuirks();
    m_extensions = flags;
    m_initState = 1;
    return true;
}

} // namespace Nuvra::GPU
