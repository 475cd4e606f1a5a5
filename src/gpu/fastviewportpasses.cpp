// The fixed-function passes of the view: two texture units combined by the texture-environment-
// combine extension, blending, the alpha test, line stipple and the depth buffer as a clip mask.

#include "cmm/xform/managercmm.h"
#include "gpu/fastviewport.h"
#include "gpu/gpucaps.h"
#include "gpu/ogl/context.h"
#include "gpu/ogl/extensions.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QtDebug>
#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <algorithm>
#include <cmath>

namespace Nuvra::GPU {

using namespace Nuvra::DataView;

namespace {

constexpr unsigned ViewRequest = 0x2018681;
// DoTestDrawCaps rejects sizes up to and including this value, so 128 is the smallest texture size
// that passes.
constexpr int MinTextureSize = 127;
// Passes weaker than this are not drawn. Draw_Overlay_Beg also uses it as the distance from 1
// within which an opacity counts as full.
constexpr float MinOpacity = 1e-5f;
// Level shown for texels whose alpha is neither 0 nor 1; 128 / 255 is about 0.502.
constexpr int ThreeLevelGrey = 128;

// BeginTilePass records the kind, and DrawTile and EndTilePass choose their work by it. A new kind
// needs its texture unit choice in DrawTile and its own clean-up in EndTilePass, or its state
// leaks into the next pass.
enum ePassKind {
    PassMainPlane,
    PassOverlay,
    PassProtected,
    PassDirect,
    PassThreeLevel,
    PassMask,
    PassContrast,
    PassOpaquePlane
};

struct sArg
{
    GLenum source;
    GLenum operand;
};

// One combine group on the active unit; unused arguments stay (previous, colour), scale 1.
void combine(QOpenGLFunctions_2_1* gl, bool alpha, GLenum op, sArg a0, sArg a1 = { GL_PREVIOUS, GL_SRC_COLOR },
    sArg a2 = { GL_PREVIOUS, GL_SRC_COLOR })
{
    // Callers name operands in colour terms for both groups. The alpha group accepts alpha
    // operands only, so the colour ones are mapped here: GL_ONE_MINUS_SRC_COLOR becomes
    // GL_ONE_MINUS_SRC_ALPHA, and the rest pass unchanged.
    auto alphaOperand = [alpha](GLenum o) {
        if (!alpha)
            return o;
        return o == GL_SRC_COLOR          ? GLenum(GL_SRC_ALPHA)
            : o == GL_ONE_MINUS_SRC_COLOR ? GLenum(GL_ONE_MINUS_SRC_ALPHA)
                                          : o;
    };
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    gl->glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, GLint(op));
    const sArg args[3] = { a0, a1, a2 };
    // The source and operand enums of arguments 0 to 2 are consecutive in both groups, so adding i
    // reaches each of them.
    for (int i = 0; i < 3; ++i) {
        gl->glTexEnvi(GL_TEXTURE_ENV, GLenum((alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB) + i), GLint(args[i].source));
        gl->glTexEnvi(GL_TEXTURE_ENV, GLenum((alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB) + i),
            GLint(alphaOperand(args[i].operand)));
    }
    gl->glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, 1.0f);
}

// The environment colour belongs to the active unit, so activeUnit must have chosen the unit
// first. Each unit holds just one such colour, shared by its colour and alpha groups.
void setConstant(QOpenGLFunctions_2_1* gl, float r, float g, float b, float a)
{
    const GLfloat c[4] = { r, g, b, a };
    gl->glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
}

// Without the multitexture entry point the current unit stays as it is.
void activeUnit(int unit)
{
    if (OGL::glActiveTextureARB)
        OGL::glActiveTextureARB(GLenum(GL_TEXTURE0 + unit));
}

// The unit stays active after the reset. Passes with two units therefore reset unit 1 first and
// unit 0 last, so that later single-texture and untextured drawing starts on unit 0.
void resetUnit(QOpenGLFunctions_2_1* gl, int unit)
{
    activeUnit(unit);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisable(GL_TEXTURE_2D);
}

// The alpha test uses the GL_GREATER 0 reference set in OnInitializeGPU, so wholly transparent
// fragments are dropped before blending. A source alpha of 0.25 gives a quarter of the source plus
// three quarters of what is on screen.
void blendOver(QOpenGLFunctions_2_1* gl)
{
    gl->glEnable(GL_ALPHA_TEST);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The blend function goes back to plain replacement too, so no pass inherits the factors of the
// one before it.
void blendOff(QOpenGLFunctions_2_1* gl)
{
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_ALPHA_TEST);
    gl->glBlendFunc(GL_ONE, GL_ZERO);
}

// NaN is the one value that differs from itself. It becomes 0 here, because std::clamp would hand
// it back unchanged.
float clamp01(float v)
{
    return (v == v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

} // namespace

// A nonzero initState is an earlier verdict, positive for usable, and is returned without testing
// again. Otherwise the capabilities are checked one by one and the shortfalls are gathered, so one
// message names them together. The translated text goes to the caps object and the untranslated
// one to the log.
bool FastViewport::DoTestDrawCaps()
{
    tGPUCaps* caps = getGPUCaps();
    if (!caps)
        return false;
    if (caps->initState() != 0)
        return caps->initState() > 0;
    // A platform that composes no OpenGL view has no accelerator for the views, whatever contexts
    // it can make.
    const bool ok = OpenGLAvailable() && caps->Init(OGL::Extensions::fromInt(int(ViewRequest)));
    const QString card = caps->version().isEmpty()
        ? QString()
        : QStringLiteral(" %1 ( %2 : %3 ) ").arg(caps->vendor(), caps->renderer(), caps->version());
    QString text;
    QString translated;
    if (ok) {
        QStringList lines;
        QStringList translatedLines;
        // Builds a message twice from one source string. A single argument fills each %1, so a
        // size of 64 reads "64x64".
        auto add = [&](const char* source, const QString& arg) {
            lines << QString::fromLatin1(source).arg(arg);
            translatedLines << QCoreApplication::translate("Nuvra::GPU::FastViewport", source).arg(arg);
        };
        if (caps->maxTextureSize() <= MinTextureSize)
            add(" Too small texture size: %1x%1\n", QString::number(caps->maxTextureSize()));
        if (caps->textureUnits() <= 1)
            add(" Not enough blend stages: %1\n", QString::number(caps->textureUnits()));
        if (!caps->format(TexBGRA8))
            add(" Not supported texture format: %1\n", QStringLiteral("32BGRA"));
        const OGL::Extensions ext = caps->extensions();
        if (!ext.testFlag(OGL::ExtARBMultitexture)) {
            lines << QStringLiteral(" ARB_multitexture\n");
            translatedLines << lines.back();
        }
        // Either variant of the extension is enough, hence the neutral XXX prefix in the message.
        if (!ext.testFlag(OGL::ExtARBTextureEnvCombine) && !ext.testFlag(OGL::ExtEXTTextureEnvCombine)) {
            lines << QStringLiteral(" XXX_texture_env_combine\n");
            translatedLines << lines.back();
        }
        // No collected shortfall means the card is fit; the error text below is built only for a
        // failure.
        if (lines.isEmpty())
            return true;
        const char* header = "Videocard <%1> not supported required caps:\n";
        text = QString::fromLatin1(header).arg(card) + lines.join(QString());
        translated = QCoreApplication::translate("Nuvra::GPU::FastViewport", header).arg(card)
            + translatedLines.join(QString());
    } else {
        const char* header = "Can't initialize hardware accelerator:\n";
        const char* none = "No graphic 3d accelerator has been found.\n";
        text = QString::fromLatin1(header) + (card.isEmpty() ? QString::fromLatin1(none) : card);
        translated = QCoreApplication::translate("Nuvra::GPU::FastViewport", header)
            + (card.isEmpty() ? QCoreApplication::translate("Nuvra::GPU::FastViewport", none) : card);
    }
    caps->SetInitsErrorText(translated, -1);
    qCritical().noquote() << text;
    return false;
}

// The alpha reference is context state, so it is set at each initialisation. blendOver and
// Draw_Contrast_Beg enable the alpha test without choosing a function and depend on this one.
void FastViewport::OnInitializeGPU(bool reinit)
{
    GPUWidget::OnInitializeGPU(reinit);
    m_fullRepaint = true;
    if (QOpenGLFunctions_2_1* gl = gpuContext() ? gpuContext()->gl() : nullptr)
        gl->glAlphaFunc(GL_GREATER, 0.0f);
}

void FastViewport::OnResizeGPU(int w, int h)
{
    m_fullRepaint = true;
    GPUWidget::OnResizeGPU(w, h);
    if (QOpenGLFunctions_2_1* gl = gpuContext() ? gpuContext()->gl() : nullptr) {
        const qreal dpr = devicePixelRatioF();
        // The viewport is in device pixels while the projection below stays in logical ones. At a
        // ratio of 1.5, a width of 800 fills 1200 device pixels with coordinates still running
        // from 0 to 800.
        gl->glViewport(0, 0, int(w * dpr), int(h * dpr));
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadIdentity();
        // Passing h as the bottom makes y grow downwards, as in the widget. With near 0 and far 1,
        // a vertex at z = 0 gets depth 0 and one at z = -1 gets depth 1; the clip mask relies on
        // these two values.
        gl->glOrtho(0, w, h, 0, 0, 1);
        gl->glMatrixMode(GL_MODELVIEW);
    }
    DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile();
    // If no profile is found for the screen, the present one stays in use.
    if (CMM::cProfile::ptr_t monitor = registry->Get(registry->ProfileName(screen())))
        MonitorProfileChanged(monitor, m_displayProfile);
    AlignTitleDecoration();
    // The transform is refreshed before the signal, so that its receivers meet the view in its new
    // geometry.
    if (m_baseImageState == 1) {
        RefreshImageTransform();
        Q_EMIT ViewportSized(SizeT<int>(w, h));
    }
}

// Unit 0 yields the chessboard and unit 1 lays the tile over it by the tile's own alpha, all in
// the combiners and without framebuffer blending. A tile value of 1.0 at alpha 0.25 over a
// chessboard value of 0.5 gives 0.25 + 0.375 = 0.625. The tile texture itself is bound later, by
// DrawTile.
bool FastViewport::Draw_MainPlane_Beg()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    activeUnit(0);
    gl->glEnable(GL_TEXTURE_2D);
    m_transparency.texture.Bind(0);
    combine(gl, false, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
    combine(gl, true, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
    activeUnit(1);
    gl->glEnable(GL_TEXTURE_2D);
    combine(gl, false, GL_INTERPOLATE, { GL_TEXTURE, GL_SRC_COLOR }, { GL_PREVIOUS, GL_SRC_COLOR },
        { GL_TEXTURE, GL_SRC_ALPHA });
    // The resulting alpha is the chessboard's; the tile's alpha has already done its work as the
    // interpolation weight.
    combine(gl, true, GL_REPLACE, { GL_PREVIOUS, GL_SRC_COLOR });
    return true;
}

void FastViewport::Draw_MainPlane_End()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    resetUnit(gl, 1);
    resetUnit(gl, 0);
}

bool FastViewport::Draw_Overlay_Beg(float opacity, eTexFormat format)
{
    // Written as a negated comparison so that NaN is refused as well. Refusal comes before any
    // state is touched, which is why EndTilePass can skip an inactive pass.
    if (!(opacity >= MinOpacity))
        return false;
    opacity = std::min(opacity, 1.0f);
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    activeUnit(0);
    gl->glEnable(GL_TEXTURE_2D);
    combine(gl, false, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
    if (opacity > 1.0f - MinOpacity) {
        combine(gl, true, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
    } else {
        setConstant(gl, 1, 1, 1, opacity);
        // A format with alpha multiplies it by the opacity: 0.5 times 0.5 gives 0.25. For a format
        // without alpha the opacity alone is the result, and the texture's alpha is not consulted.
        if (HasTextureAlpha(format))
            combine(gl, true, GL_MODULATE, { GL_TEXTURE, GL_SRC_COLOR }, { GL_CONSTANT, GL_SRC_COLOR });
        else
            combine(gl, true, GL_REPLACE, { GL_CONSTANT, GL_SRC_COLOR });
    }
    blendOver(gl);
    return true;
}

void FastViewport::Draw_Overlay_End()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    resetUnit(gl, 0);
    blendOff(gl);
}

// The colour comes from the protection pattern on unit 0 and the coverage from the tile's alpha on
// unit 1, so the pattern appears only where the tile is set.
bool FastViewport::Draw_Protected_Beg(float opacity)
{
    if (!(opacity >= MinOpacity))
        return false;
    opacity = std::min(opacity, 1.0f);
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    activeUnit(0);
    gl->glEnable(GL_TEXTURE_2D);
    m_protected.texture.Bind(0);
    combine(gl, false, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
    combine(gl, true, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
    activeUnit(1);
    gl->glEnable(GL_TEXTURE_2D);
    // Passes the pattern's colour through; unit 1 contributes alpha alone.
    combine(gl, false, GL_REPLACE, { GL_PREVIOUS, GL_SRC_COLOR });
    if (opacity == 1.0f) {
        combine(gl, true, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
    } else {
        setConstant(gl, 1, 1, 1, opacity);
        combine(gl, true, GL_MODULATE, { GL_TEXTURE, GL_SRC_COLOR }, { GL_CONSTANT, GL_SRC_COLOR });
    }
    blendOver(gl);
    return true;
}

void FastViewport::Draw_Protected_End()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    resetUnit(gl, 1);
    resetUnit(gl, 0);
    blendOff(gl);
}

// Shows the tile's alpha as an opaque grey: an alpha of 0.3 becomes the colour (0.3, 0.3, 0.3)
// with alpha 1. No blending is needed, so blend state is left alone.
bool FastViewport::Draw_Direct_Beg()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    activeUnit(0);
    gl->glEnable(GL_TEXTURE_2D);
    setConstant(gl, 1, 1, 1, 1);
    combine(gl, false, GL_REPLACE, { GL_TEXTURE, GL_SRC_ALPHA });
    combine(gl, true, GL_REPLACE, { GL_CONSTANT, GL_SRC_COLOR });
    return true;
}

void FastViewport::Draw_Direct_End()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    // Works on the active unit, which is still 0 because this pass uses one texture and DrawTile
    // selects unit 0 for it.
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisable(GL_TEXTURE_2D);
}

// The tile's alpha only feeds the alpha test, while the colour is the unit's constant. DrawTile
// sets both the constant and the test before each of its three draws.
bool FastViewport::Draw_Direct3Map_Beg()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    activeUnit(0);
    gl->glEnable(GL_TEXTURE_2D);
    combine(gl, false, GL_REPLACE, { GL_CONSTANT, GL_SRC_COLOR });
    combine(gl, true, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
    gl->glEnable(GL_ALPHA_TEST);
    return true;
}

void FastViewport::Draw_Direct3Map_End()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisable(GL_TEXTURE_2D);
    blendOff(gl);
    // The last draw of the pass leaves the test at GL_EQUAL 1. Without this line, later overlays
    // would lose their partly transparent pixels.
    gl->glAlphaFunc(GL_GREATER, 0.0f);
}

bool FastViewport::Draw_Mask_Beg(bool whereSet)
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    const float a = clamp01(float(m_maskColor.alphaF()));
    activeUnit(0);
    gl->glEnable(GL_TEXTURE_2D);
    // Selects the mask's alpha or its complement. With whereSet false, a texel of alpha 1 gives 0
    // and is dropped by the alpha test, while one of alpha 0 gets the full mask colour.
    const GLenum operand = whereSet ? GL_SRC_COLOR : GL_ONE_MINUS_SRC_COLOR;
    if (a >= MinOpacity) {
        setConstant(gl, float(m_maskColor.redF()), float(m_maskColor.greenF()), float(m_maskColor.blueF()), a);
        combine(gl, false, GL_REPLACE, { GL_CONSTANT, GL_SRC_COLOR });
        combine(gl, true, GL_MODULATE, { GL_TEXTURE, operand }, { GL_CONSTANT, GL_SRC_COLOR });
    } else {
        // A clear mask colour shows the transparency chessboard where the mask applies.
        m_transparency.texture.Bind(0);
        combine(gl, false, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
        combine(gl, true, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
        // The chessboard occupies unit 0, so the mask tile moves to unit 1 and supplies only the
        // alpha. DrawTile repeats the same opacity test to bind the tile to the matching unit.
        activeUnit(1);
        gl->glEnable(GL_TEXTURE_2D);
        combine(gl, false, GL_REPLACE, { GL_PREVIOUS, GL_SRC_COLOR });
        combine(gl, true, GL_REPLACE, { GL_TEXTURE, operand });
    }
    blendOver(gl);
    return true;
}

void FastViewport::Draw_Mask_End()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    // Must reach the same decision as Draw_Mask_Beg, so m_maskColor has to stay the same from the
    // start of the pass to its end.
    if (clamp01(float(m_maskColor.alphaF())) < MinOpacity)
        resetUnit(gl, 1);
    resetUnit(gl, 0);
    blendOff(gl);
}

// The tile's alpha becomes both colour and alpha, so pixels outside the shape fail the alpha test.
// The blend functions are left to DrawTile, since they change between its draws.
bool FastViewport::Draw_Contrast_Beg()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    activeUnit(0);
    gl->glEnable(GL_TEXTURE_2D);
    combine(gl, false, GL_REPLACE, { GL_TEXTURE, GL_SRC_ALPHA });
    combine(gl, true, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
    gl->glEnable(GL_ALPHA_TEST);
    gl->glEnable(GL_BLEND);
    return true;
}

void FastViewport::Draw_Contrast_End()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    resetUnit(gl, 0);
    blendOff(gl);
}

// Sets up the state for one effect; DrawTile may then be called for many tiles before EndTilePass
// takes the state down. The returned pass carries what both need, and its active flag is false
// when the effect has nothing to draw.
sTilePass FastViewport::BeginTilePass(DrawEffect effect, float opacity, eTexFormat format)
{
    sTilePass pass;
    pass.opacity = opacity;
    pass.format = format;
    switch (effect) {
    case EffectMainPlane:
        // Tiles without alpha cover the chessboard wholly and the chessboard's alpha is theirs:
        // the tile alone gives the same pixels with one texture read instead of two.
        if ((format == TexBGRX8 || format == TexLuminance8) && m_transparency.first.alpha() == 255
            && m_transparency.second.alpha() == 255) {
            pass.kind = PassOpaquePlane;
            pass.active = true;
            QOpenGLFunctions_2_1* gl = gpuContext()->gl();
            activeUnit(0);
            gl->glEnable(GL_TEXTURE_2D);
            combine(gl, false, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
            combine(gl, true, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
            break;
        }
        pass.kind = PassMainPlane;
        pass.active = Draw_MainPlane_Beg();
        break;
    case EffectProtected:
        pass.kind = PassProtected;
        pass.active = Draw_Protected_Beg(opacity);
        break;
    case EffectOverlay:
    case EffectOverlayAboveMasks:
        pass.kind = PassOverlay;
        pass.active = Draw_Overlay_Beg(opacity, format);
        break;
    case EffectDirect:
        pass.kind = PassDirect;
        pass.active = Draw_Direct_Beg();
        break;
    case EffectThreeLevelMap:
        pass.kind = PassThreeLevel;
        pass.active = Draw_Direct3Map_Beg();
        break;
    case EffectMaskWhereClear:
    case EffectMaskWhereSet:
    case EffectSelectionOutline:
        pass.kind = PassMask;
        // The selection outline shares the mask pass and, like EffectMaskWhereSet, colours the set
        // texels.
        pass.whereSet = effect != EffectMaskWhereClear;
        pass.active = Draw_Mask_Beg(pass.whereSet);
        break;
    case EffectContrast:
        pass.kind = PassContrast;
        pass.active = Draw_Contrast_Beg();
        break;
    default:
        break;
    }
    return pass;
}

// Needs the very pass that BeginTilePass returned. An inactive one changed no state, so there is
// nothing to undo.
void FastViewport::EndTilePass(const sTilePass& pass)
{
    if (!pass.active)
        return;
    switch (pass.kind) {
    case PassMainPlane:
        Draw_MainPlane_End();
        break;
    case PassOpaquePlane:
        resetUnit(gpuContext()->gl(), 0);
        break;
    case PassOverlay:
        Draw_Overlay_End();
        break;
    case PassProtected:
        Draw_Protected_End();
        break;
    case PassDirect:
        Draw_Direct_End();
        break;
    case PassThreeLevel:
        Draw_Direct3Map_End();
        break;
    case PassMask:
        Draw_Mask_End();
        break;
    case PassContrast:
        Draw_Contrast_End();
        break;
    default:
        break;
    }
}

// Draws one tile within an open pass. The corners run round the quad, beginning at the texture's
// origin and going along its width first. used is the filled part of the texture, and origin
// anchors the background pattern.
void FastViewport::DrawTile(const sTilePass& pass, const PointT<float>* corners, const PointT<float>& origin,
    const SizeT<int>& used, const cTexture2D& texture)
{
    if (!pass.active || !texture.hasHandle())
        return;
    // In these three passes a negative uniformCode means the tile is left out; the other kinds
    // draw it regardless.
    if ((pass.kind == PassOverlay || pass.kind == PassProtected || pass.kind == PassContrast)
        && texture.uniformCode() < 0)
        return;
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    // Must agree with the units that the pass set up: with two, unit 0 already holds a pattern and
    // the tile belongs on unit 1.
    const bool twoUnits = pass.kind == PassMainPlane || pass.kind == PassProtected
        || (pass.kind == PassMask && clamp01(float(m_maskColor.alphaF())) < MinOpacity);
    const int tileUnit = twoUnits ? 1 : 0;
    activeUnit(tileUnit);
    texture.Bind(tileUnit);
    const float tw = float(texture.width());
    const float th = float(texture.height());
    const float s0 = -TexCoordBias / tw;
    const float t0 = -TexCoordBias / th;
    // Only the used part is mapped: 200 used texels of a 256 wide texture end at 0.78125, before
    // the bias. Both ends move by the same bias, so the scale is unaffected.
    const float s1 = used.width / tw - TexCoordBias / tw;
    const float t1 = used.height / th - TexCoordBias / th;
    const float tile[4][2] = { { s0, t0 }, { s1, t0 }, { s1, t1 }, { s0, t1 } };
    // Pattern coordinates count in units of PatternSize from origin and not from the tile's
    // corner, so the pattern's phase does not depend on how the image is cut into tiles.
    const float pw = float(PatternSize);
    const float ps0 = std::fmod((corners[0].x - origin.x) / pw, pw) - TexCoordBias / pw;
    const float ps1 = std::fmod((corners[2].x - origin.x) / pw, pw) - TexCoordBias / pw;
    const float pt0 = std::fmod((corners[0].y - origin.y) / pw, pw) - TexCoordBias / pw;
    const float pt1 = std::fmod((corners[2].y - origin.y) / pw, pw) - TexCoordBias / pw;
    const float pattern[4][2] = { { ps0, pt0 }, { ps1, pt0 }, { ps1, pt1 }, { ps0, pt1 } };
    // The corners run round the quad but a triangle strip needs a zigzag; this order gives the
    // triangles 0-1-3 and 1-3-2.
    static constexpr int Order[4] = { 0, 1, 3, 2 };

    auto strip = [&] {
        gl->glBegin(GL_TRIANGLE_STRIP);
        for (int i : Order) {
            if (twoUnits && OGL::glMultiTexCoord2fARB) {
                OGL::glMultiTexCoord2fARB(GL_TEXTURE0, pattern[i][0], pattern[i][1]);
                OGL::glMultiTexCoord2fARB(GL_TEXTURE1, tile[i][0], tile[i][1]);
            } else {
                gl->glTexCoord2f(tile[i][0], tile[i][1]);
            }
            gl->glVertex3f(corners[i].x, corners[i].y, 0.0f);
        }
        gl->glEnd();
    };

    if (pass.kind == PassThreeLevel) {
        const float grey = ThreeLevelGrey / 255.0f;
        const struct
        {
            GLenum func;
            float ref;
            float value;
        } draws[3] = { { GL_ALWAYS, 0.0f, grey }, { GL_EQUAL, 0.0f, 0.0f }, { GL_EQUAL, 1.0f, 1.0f } };
        // The order matters: grey goes everywhere first, then black where alpha is exactly 0 and
        // white where it is exactly 1. An alpha of 0.4 fails both equal tests and stays grey.
        for (const auto& d : draws) {
            setConstant(gl, d.value, d.value, d.value, 1.0f);
            gl->glAlphaFunc(d.func, d.ref);
            strip();
        }
    } else if (pass.kind == PassContrast) {
        // For a tile value of 1 this turns the screen into black or white around 0.5. The first
        // draw doubles the screen value, capped at 1, and each of the eight squarings drives
        // anything below 1 towards 0. So 0.4 becomes 0.8 and then practically 0, while 0.6 becomes
        // 1 and stays there.
        if (getGPUCaps() && getGPUCaps()->extensions().testFlag(OGL::ExtNVBlendSquare)) {
            gl->glBlendFunc(GL_DST_COLOR, GL_ONE);
            strip();
            gl->glBlendFunc(GL_ZERO, GL_DST_COLOR);
            for (int i = 0; i < 8; ++i)
                strip();
        }
        // The final draw inverts: after the threshold 0.4 ends white and 0.6 ends black. Without
        // the extension it is the only draw, and 0.4 simply becomes 0.6.
        gl->glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
        strip();
    } else {
        strip();
    }
    if (twoUnits)
        activeUnit(1);
}

namespace {

// Stipple from a line style: pattern in the low 16 bits, repeat factor in bits 16 to 23.
bool applyStipple(QOpenGLFunctions_2_1* gl, unsigned lineStyle)
{
    const unsigned pattern = lineStyle & 0xFFFFu;
    if (pattern == 0)
        return false;
    // A pattern with all bits set is a solid line and needs no stipple. As an example of the rest,
    // 0x000300FF has pattern 0x00FF and factor 3, which makes 24 pixels on and 24 off.
    if (pattern != 0xFFFFu) {
        const unsigned factor = (lineStyle >> 16) & 0xFFu;
        gl->glEnable(GL_LINE_STIPPLE);
        gl->glLineStipple(GLint(factor ? factor : 1), GLushort(pattern));
    }
    return true;
}

// Eight squarings raise a value to the 256th power.
constexpr int BlendSquarePasses = 8;

} // namespace

// Draws with the plain vertex colour, so texturing must already be off, as the tile passes leave
// it. With strip the points form one joined line; otherwise each pair is a separate segment.
void FastViewport::Draw_LineOverlay(
    const PointT<float>* points, unsigned long count, bool strip, QColor color, unsigned lineStyle, float width)
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    const float a = clamp01(float(color.alphaF()));
    if (a < MinOpacity || (lineStyle & 0xFFFFu) == 0)
        return;
    gl->glColor4f(float(color.redF()), float(color.greenF()), float(color.blueF()), a);
    // An opaque colour simply replaces the pixels, so blending is switched on, and later off, only
    // for a translucent one.
    if (a < 1.0f)
        blendOver(gl);
    applyStipple(gl, lineStyle);
    gl->glLineWidth(width);
    gl->glBegin(strip ? GL_LINE_STRIP : GL_LINES);
    for (unsigned long i = 0; i < count; ++i)
        gl->glVertex2f(points[i].x + LineBias, points[i].y + LineBias);
    gl->glEnd();
    gl->glLineWidth(1.0f);
    gl->glDisable(GL_LINE_STIPPLE);
    if (a < 1.0f)
        blendOff(gl);
}

void FastViewport::Draw_LineAnts(const PointT<float>* points, unsigned long count, bool strip, QColor color)
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    activeUnit(0);
    gl->glEnable(GL_TEXTURE_2D);
    m_ants.texture.Bind(0);
    const QRgb rgb = color.rgb() & 0xFFFFFFu;
    // White and black keep the pattern's own colours. Modulating by white would change nothing,
    // and by black would turn the whole line black and hide the ants.
    if (rgb == 0xFFFFFFu || rgb == 0) {
        combine(gl, false, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
    } else {
        setConstant(gl, float(color.redF()), float(color.greenF()), float(color.blueF()), 1.0f);
        combine(gl, false, GL_MODULATE, { GL_TEXTURE, GL_SRC_COLOR }, { GL_CONSTANT, GL_SRC_COLOR });
    }
    combine(gl, true, GL_REPLACE, { GL_TEXTURE, GL_SRC_COLOR });
    gl->glMatrixMode(GL_TEXTURE);
    gl->glLoadIdentity();
    // Whole texels: with the pattern's nearest sampling the ants' pixels then depend on the phase
    // alone, which lets a phase's pixels be kept.
    gl->glTranslatef(-float(AntsShift()) / float(PatternSize), 0.0f, 0.0f);
    gl->glMatrixMode(GL_MODELVIEW);
    const float pw = float(PatternSize);
    gl->glBegin(strip ? GL_LINE_STRIP : GL_LINES);
    for (unsigned long i = 0; i < count; ++i) {
        // The coordinates follow the position in the view and not the length along the line, so
        // only the texture matrix makes the ants move.
        gl->glTexCoord2f(points[i].x / pw, points[i].y / pw);
        gl->glVertex2f(points[i].x + LineBias, points[i].y + LineBias);
    }
    gl->glEnd();
    resetUnit(gl, 0);
    // Each unit has its own texture matrix. resetUnit has just made unit 0 active, so this clears
    // the shift made above; left in place it would displace every tile later drawn through unit 0.
    gl->glMatrixMode(GL_TEXTURE);
    gl->glLoadIdentity();
    gl->glMatrixMode(GL_MODELVIEW);
}

// Inverts what lies under the line by the same blending steps as the contrast tiles in DrawTile.
// The white vertex colour is the source value of 1 those steps need.
void FastViewport::Draw_LineContrast(
    const PointT<float>* points, unsigned long count, bool strip, unsigned lineStyle, float width)
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    gl->glColor4f(1, 1, 1, 1);
    // An empty pattern returns here, before width or blending has been changed.
    if (!applyStipple(gl, lineStyle))
        return;
    gl->glLineWidth(width);
    gl->glEnable(GL_BLEND);
    auto lines = [&] {
        gl->glBegin(strip ? GL_LINE_STRIP : GL_LINES);
        for (unsigned long i = 0; i < count; ++i)
            gl->glVertex2f(points[i].x + LineBias, points[i].y + LineBias);
        gl->glEnd();
    };
    if (getGPUCaps() && getGPUCaps()->extensions().testFlag(OGL::ExtNVBlendSquare)) {
        gl->glBlendFunc(GL_DST_COLOR, GL_ONE);
        lines();
        gl->glBlendFunc(GL_ZERO, GL_DST_COLOR);
        for (int i = 0; i < BlendSquarePasses; ++i)
            lines();
    }
    // With a white source the result is one minus the screen value.
    gl->glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    lines();
    gl->glDisable(GL_BLEND);
    gl->glBlendFunc(GL_ONE, GL_ZERO);
    gl->glLineWidth(1.0f);
    gl->glDisable(GL_LINE_STIPPLE);
}

// The points follow the rim from the centre of the fan. The fan does not close itself, so a full
// disc needs its first point repeated at the end. Depth comes from m_clipDepth, which lets the
// same call add a pie to the clip mask.
void FastViewport::Draw_PieOverlay(
    const PointT<float>& centre, const PointT<float>* points, unsigned long count, QColor color)
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    const float a = clamp01(float(color.alphaF()));
    if (a < MinOpacity)
        return;
    gl->glColor4f(float(color.redF()), float(color.greenF()), float(color.blueF()), a);
    blendOver(gl);
    gl->glBegin(GL_TRIANGLE_FAN);
    gl->glVertex3f(centre.x, centre.y, m_clipDepth);
    for (unsigned long i = 0; i < count; ++i)
        gl->glVertex3f(points[i].x, points[i].y, m_clipDepth);
    gl->glEnd();
    blendOff(gl);
}

void FastViewport::Draw_RectOverlay(const PointT<float>* corners, QColor color)
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    const float a = clamp01(float(color.alphaF()));
    // A colour this clear draws nothing at all, which also means no depth is written while a clip
    // mask is being built.
    if (a < MinOpacity)
        return;
    gl->glColor4f(float(color.redF()), float(color.greenF()), float(color.blueF()), a);
    if (a < 1.0f)
        blendOver(gl);
    gl->glBegin(GL_TRIANGLE_STRIP);
    for (int i : { 0, 1, 3, 2 })
        gl->glVertex3f(corners[i].x, corners[i].y, m_clipDepth);
    gl->glEnd();
    if (a < 1.0f)
        blendOff(gl);
}

// Opens the building of a clip mask in the depth buffer. Shapes drawn until Draw_Clipper_End
// change depth only; afterwards drawing at z = 0 passes where the stored depth equals 0. Cleared
// to 1, the shapes write 0 and drawing is kept inside them. Cleared to 0, they write 1 and drawing
// is kept outside them.
void FastViewport::Draw_Clipper_Beg(bool clear, float depth)
{
    if (displayMode().depthBits <= 0)
        return;
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    // Clearing obeys the depth write mask, which Draw_Clipper_End switches off, so it has to be on
    // before glClear.
    gl->glDepthMask(GL_TRUE);
    if (clear) {
        gl->glClearDepth(depth);
        gl->glClear(GL_DEPTH_BUFFER_BIT | (displayMode().stencilBits > 0 ? GL_STENCIL_BUFFER_BIT : 0));
    }
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_NOTEQUAL);
    gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Pies and rectangles now go to z = -1, which is depth 1, so that they differ from the cleared
    // 0 and cut holes.
    if (depth == 0.0f)
        m_clipDepth = -1.0f;
}

// Turns from building the mask to using it: colour is written again, depth is only compared, and
// the shapes return to z = 0 so that they can pass the equality test.
void FastViewport::Draw_Clipper_End()
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    gl->glDepthFunc(GL_EQUAL);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glDepthMask(GL_FALSE);
    m_clipDepth = 0.0f;
}

// Lifts the restriction. The GL_EQUAL function stays set but has no effect while the depth test is
// off.
void FastViewport::Clipper_Stop()
{
    gpuContext()->gl()->glDisable(GL_DEPTH_TEST);
}

// Adds rectangles to the mask at z = 0 regardless of m_clipDepth, so they mark area where drawing
// is allowed. An empty region adds nothing.
void FastViewport::Draw_Clipper(const tRegion<int>& region)
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    gl->glColor4f(0, 0, 0, 0);
    for (const RectT<int>& r : region) {
        gl->glBegin(GL_TRIANGLE_STRIP);
        gl->glVertex3f(float(r.left), float(r.top), 0.0f);
        gl->glVertex3f(float(r.right), float(r.top), 0.0f);
        gl->glVertex3f(float(r.left), float(r.bottom), 0.0f);
        gl->glVertex3f(float(r.right), float(r.bottom), 0.0f);
        gl->glEnd();
    }
}

} // namespace Nuvra::GPU
