#pragma once

// What the graphics card can do, probed once for the process: driver names, the largest texture,
// texture units, which texture formats the driver accepts and which optional extensions are
// present. Every view shares the primary screen's record; a view decides from it whether it can
// draw and which error text the user sees instead.
//
// GUI thread only; the registry is made once and lives until the process ends.

#include "base/refcounted.h"
#include "gpu/ogl/displaymode.h"
#include "gpu/texture2d.h"

#include <QtCore/QFlags>
#include <QtCore/QString>

namespace Nuvra::GPU {

namespace OGL {
enum eExtensions : unsigned {
    ExtNVBlendSquare = 0x1,
    ExtEXTBlendColor = 0x2,
    ExtEXTBlendMinMax = 0x4,
    ExtEXTBlendSubtract = 0x8,
    ExtEXTSecondaryColor = 0x10,
    ExtEXTBgra = 0x20,
    ExtEXTAbgr = 0x40,
    ExtARBMultitexture = 0x80,
    ExtARBTextureCompression = 0x100,
    ExtARBTextureBorderClamp = 0x200,
    ExtSGISGenerateMipmap = 0x400,
    ExtEXTTextureFilterAnisotropic = 0x800,
    ExtEXTTextureEnvAdd = 0x1000,
    ExtEXTTextureEnvDot3 = 0x2000,
    ExtARBTextureEnvDot3 = 0x4000,
    ExtARBTextureEnvCombine = 0x8000,
    ExtEXTTextureEnvCombine = 0x10000,
    ExtATITextureEnvCombine3 = 0x20000,
    ExtNVTextureEnvCombine4 = 0x40000,
    ExtNVRegisterCombiners = 0x80000,
    // No extension: uploads ask for shared texture storage. Passed through by the probe.
    ExtSharedTextureStorage = 0x02000000,
};
Q_DECLARE_FLAGS(Extensions, eExtensions)
} // namespace OGL

class tGPUCaps : public RefCounted<MultiThreadedLocks>
{
public:
    explicit tGPUCaps(int screen);

    // The primary screen's record, whatever the index (-1 is the primary screen; an index that
    // names no screen is logged). Never null.
    static tGPUCaps* Get(int screen);
    // The primary screen's size and colour depth as a display mode (size, colour and component
    // bits only).
    static OGL::sDisplayMode VideoMode(int screen);
    // Component bits of a desktop colour depth (32, 24, 16; anything else gives zeros).
    static void ComponentBitsForDepth(int depth, OGL::sDisplayMode& mode);

    // The probe: a temporary context, the driver's strings and limits, the requested extensions'
    // loaders, the texture formats. True on success; initState 1.
    bool Init(const OGL::Extensions& requested);

    QString InitsErrorText() const { return m_initsErrorText; }
    void SetInitsErrorText(const QString& text, int state);

    int initState() const noexcept { return m_initState; }
    int screen() const noexcept { return m_screen; }
    const QString& version() const noexcept { return m_version; }
    const QString& vendor() const noexcept { return m_vendor; }
    const QString& renderer() const noexcept { return m_renderer; }
    int maxTextureSize() const noexcept { return m_maxTextureSize; }
    int textureUnits() const noexcept { return m_textureUnits; }
    int maxAnisotropy() const noexcept { return m_maxAnisotropy; }
    bool format(eTexFormat f) const noexcept { return f >= 0 && f < TexFormatCount && m_formats[f]; }
    float lineWidthMin() const noexcept { return m_lineWidthMin; }
    float lineWidthMax() const noexcept { return m_lineWidthMax; }
    float lineWidthStep() const noexcept { return m_lineWidthStep; }
    OGL::Extensions extensions() const noexcept { return m_extensions; }

    // For tests and for drivers found to misreport a format.
    void setFormatSupported(eTexFormat f, bool on) noexcept
    {
        if (f >= 0 && f < TexFormatCount)
            m_formats[f] = on;
    }
    // Applies the quirk of the software renderer named "Generic": formats 0, 1 and 2 unsupported.
    void applyRendererQuirks();
    // Runs the loaders of the request against an extension string (the probe's steps for them).
    OGL::Extensions loadExtensions(const OGL::Extensions& requested, const char* extensions);

private:
    void probeFormats();

    int m_initState = 0;
    int m_screen = 0;
    QString m_version;
    QString m_vendor;
    QString m_renderer;
    int m_maxTextureSize = -1;
    int m_textureUnits = -1;
    int m_maxAnisotropy = -1;
    bool m_formats[TexFormatCount] = {};
    float m_lineWidthMin = 0;
    float m_lineWidthMax = 0;
    float m_lineWidthStep = 0;
    OGL::Extensions m_extensions;
    QString m_initsErrorText;
};

} // namespace Nuvra::GPU

Q_DECLARE_OPERATORS_FOR_FLAGS(Nuvra::GPU::OGL::Extensions)
