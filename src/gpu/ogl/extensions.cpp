/*
 * Checks the driver's extension string and fetches the entry points of the extensions that bring
 * functions. Each init function first looks for its name with HasExtention and then, where there
 * are functions, fills the global pointers one by one through load, which asks the current
 * context's driver. A context must therefore be current while loaders with entry points run. The
 * pointers are shared by the whole process, so a later successful load replaces the addresses of
 * an earlier one.
 */
#include "gpu/ogl/extensions.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtGui/QOpenGLContext>

#include <cstring>

namespace Nuvra::GPU::OGL {

// Each pointer carries the exact name of its OpenGL function, because the loaders make the lookup
// string from the variable's name. The parameter lists must match the extension's functions: the
// address is cast to the declared type and the compiler cannot check it.
void (*glBlendColorEXT)(GLclampf, GLclampf, GLclampf, GLclampf) = nullptr;
void (*glBlendEquationEXT)(GLenum) = nullptr;
void (*glSecondaryColorPointerEXT)(GLint, GLenum, GLsizei, const void*) = nullptr;
void (*glSecondaryColor3fEXT)(GLfloat, GLfloat, GLfloat) = nullptr;
void (*glSecondaryColor3fvEXT)(const GLfloat*) = nullptr;
void (*glActiveTextureARB)(GLenum) = nullptr;
void (*glClientActiveTextureARB)(GLenum) = nullptr;
void (*glMultiTexCoord1fARB)(GLenum, GLfloat) = nullptr;
void (*glMultiTexCoord1fvARB)(GLenum, const GLfloat*) = nullptr;
void (*glMultiTexCoord2fARB)(GLenum, GLfloat, GLfloat) = nullptr;
void (*glMultiTexCoord2fvARB)(GLenum, const GLfloat*) = nullptr;
void (*glMultiTexCoord3fARB)(GLenum, GLfloat, GLfloat, GLfloat) = nullptr;
void (*glMultiTexCoord3fvARB)(GLenum, const GLfloat*) = nullptr;
void (*glMultiTexCoord4fARB)(GLenum, GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
void (*glMultiTexCoord4fvARB)(GLenum, const GLfloat*) = nullptr;
// Compressed uploads take the byte count of the data as an extra size argument just before the
// data pointer, since it does not follow from width and height alone.
void (*glCompressedTexImage3DARB)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLsizei, const void*)
    = nullptr;
void (*glCompressedTexImage2DARB)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*) = nullptr;
void (*glCompressedTexImage1DARB)(GLenum, GLint, GLenum, GLsizei, GLint, GLsizei, const void*) = nullptr;
void (*glCompressedTexSubImage3DARB)(
    GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum, GLsizei, const void*)
    = nullptr;
void (*glCompressedTexSubImage2DARB)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei, const void*)
    = nullptr;
void (*glCompressedTexSubImage1DARB)(GLenum, GLint, GLint, GLsizei, GLenum, GLsizei, const void*) = nullptr;
void (*glGetCompressedTexImageARB)(GLenum, GLint, void*) = nullptr;
void (*glCombinerParameterfvNV)(GLenum, const GLfloat*) = nullptr;
void (*glCombinerParameterivNV)(GLenum, const GLint*) = nullptr;
void (*glCombinerParameterfNV)(GLenum, GLfloat) = nullptr;
void (*glCombinerParameteriNV)(GLenum, GLint) = nullptr;
void (*glCombinerInputNV)(GLenum, GLenum, GLenum, GLenum, GLenum, GLenum) = nullptr;
void (*glCombinerOutputNV)(GLenum, GLenum, GLenum, GLenum, GLenum, GLenum, GLenum, GLboolean, GLboolean, GLboolean)
    = nullptr;
void (*glFinalCombinerInputNV)(GLenum, GLenum, GLenum, GLenum) = nullptr;
void (*glGetCombinerInputParameterfvNV)(GLenum, GLenum, GLenum, GLenum, GLfloat*) = nullptr;
void (*glGetCombinerInputParameterivNV)(GLenum, GLenum, GLenum, GLenum, GLint*) = nullptr;
void (*glGetCombinerOutputParameterfvNV)(GLenum, GLenum, GLenum, GLfloat*) = nullptr;
void (*glGetCombinerOutputParameterivNV)(GLenum, GLenum, GLenum, GLint*) = nullptr;
void (*glGetFinalCombinerInputParameterfvNV)(GLenum, GLenum, GLfloat*) = nullptr;
void (*glGetFinalCombinerInputParameterivNV)(GLenum, GLenum, GLint*) = nullptr;

// Some platforms return an address even for a function the driver does not support. A result that
// is not null is no proof of support, which is why the loaders test the extension string first.
void* oglGetProcAddress(const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || !name)
        return nullptr;
    return reinterpret_cast<void*>(context->getProcAddress(name));
}

bool HasExtention(const char* name, const char* extensions, bool quiet)
{
    // A null string, a null name and an empty name skip the search and count as a miss.
    if (extensions && name && *name) {
        const std::size_t length = std::strlen(name);
        const char* p = extensions;
        while (*p) {
            const char* end = std::strchr(p, ' ');
            // The last word has no space after it, so its length runs to the end of the string.
            const std::size_t word = end ? std::size_t(end - p) : std::strlen(p);
            // Comparing lengths first stops a name from matching the start of a longer one:
            // GL_EXT_texture has 14 characters and does not match GL_EXT_texture3D with 16. Two
            // spaces in a row give a word of length 0, which never equals the length of a name.
            if (word == length && std::strncmp(p, name, length) == 0)
                return true;
            if (!end)
                break;
            // Steps over the space. When the string ends with one, p now stands on the terminator
            // and the loop ends.
            p = end + 1;
        }
    }
    if (!quiet)
        qCritical("%s",
            QStringLiteral("OGL extention '%1' not found\n").arg(QString::fromLatin1(name)).toLocal8Bit().constData());
    return false;
}

namespace {

// F is deduced as the pointer's own function type, so one template serves all signatures. On
// failure the pointer keeps its former value, and nothing is logged.
template <class F> bool load(F& pointer, const char* name)
{
    void* address = oglGetProcAddress(name);
    if (!address)
        return false;
    pointer = reinterpret_cast<F>(address);
    return true;
}

} // namespace

// Defines a complete init function from the extension's name, used both in the function name and,
// as a string, in the search. It needs no current context because it reads nothing but the passed
// string.
#define NUVRA_EXTENSION_WITHOUT_ENTRIES(ext)                                                                           \
    bool init_##ext(const char* extensions, bool quiet)                                                                \
    {                                                                                                                  \
        return HasExtention(#ext, extensions, quiet);                                                                  \
    }

// These extensions add constants or behaviour to existing calls, so finding the name is enough.
// GL_EXT_blend_subtract belongs here as well: its modes are set through glBlendEquationEXT, which
// the loader of GL_EXT_blend_minmax fetches. An extension with functions of its own needs a
// written loader like those further down.
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_NV_blend_square)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_EXT_blend_subtract)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_EXT_bgra)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_EXT_abgr)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_ARB_texture_border_clamp)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_SGIS_generate_mipmap)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_EXT_texture_filter_anisotropic)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_EXT_texture_env_add)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_EXT_texture_env_dot3)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_ARB_texture_env_dot3)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_ARB_texture_env_combine)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_EXT_texture_env_combine)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_ATI_texture_env_combine3)
NUVRA_EXTENSION_WITHOUT_ENTRIES(GL_NV_texture_env_combine4)

#undef NUVRA_EXTENSION_WITHOUT_ENTRIES

#define NUVRA_LOAD(fn) load(fn, #fn)

bool init_GL_EXT_blend_color(const char* extensions, bool quiet)
{
    // The && chain stops at the first failure, so the driver is not asked for an address when the
    // name is absent. A false result without a log line, although quiet is false, means that the
    // name was found but an entry point was not.
    return HasExtention("GL_EXT_blend_color", extensions, quiet) && NUVRA_LOAD(glBlendColorEXT);
}

bool init_GL_EXT_blend_minmax(const char* extensions, bool quiet)
{
    return HasExtention("GL_EXT_blend_minmax", extensions, quiet) && NUVRA_LOAD(glBlendEquationEXT);
}

bool init_GL_EXT_secondary_color(const char* extensions, bool quiet)
{
    // If the third function is missing, the first two pointers are already filled although the
    // result is false. Support has to be judged by the result, not by a single pointer.
    return HasExtention("GL_EXT_secondary_color", extensions, quiet) && NUVRA_LOAD(glSecondaryColorPointerEXT)
        && NUVRA_LOAD(glSecondaryColor3fEXT) && NUVRA_LOAD(glSecondaryColor3fvEXT);
}

bool init_GL_ARB_multitexture(const char* extensions, bool quiet)
{
    // Ten entry points: the two selectors of the active texture unit, then the coordinate calls
    // for one to four components, each as plain values and as an array.
    return HasExtention("GL_ARB_multitexture", extensions, quiet) && NUVRA_LOAD(glActiveTextureARB)
        && NUVRA_LOAD(glClientActiveTextureARB) && NUVRA_LOAD(glMultiTexCoord1fARB) && NUVRA_LOAD(glMultiTexCoord1fvARB)
        && NUVRA_LOAD(glMultiTexCoord2fARB) && NUVRA_LOAD(glMultiTexCoord2fvARB) && NUVRA_LOAD(glMultiTexCoord3fARB)
        && NUVRA_LOAD(glMultiTexCoord3fvARB) && NUVRA_LOAD(glMultiTexCoord4fARB) && NUVRA_LOAD(glMultiTexCoord4fvARB);
}

bool init_GL_ARB_texture_compression(const char* extensions, bool quiet)
{
    // Seven entry points have to be present, including the 1D and 3D forms, so a driver that lacks
    // just one of them counts as without texture compression.
    return HasExtention("GL_ARB_texture_compression", extensions, quiet) && NUVRA_LOAD(glCompressedTexImage3DARB)
        && NUVRA_LOAD(glCompressedTexImage2DARB) && NUVRA_LOAD(glCompressedTexImage1DARB)
        && NUVRA_LOAD(glCompressedTexSubImage3DARB) && NUVRA_LOAD(glCompressedTexSubImage2DARB)
        && NUVRA_LOAD(glCompressedTexSubImage1DARB) && NUVRA_LOAD(glGetCompressedTexImageARB);
}

bool init_GL_NV_register_combiners(const char* extensions, bool quiet)
{
    // All thirteen entry points are required, the query functions included. A pointer added to
    // this extension must join the chain too, or it would stay null while the loader reports
    // success.
    return HasExtention("GL_NV_register_combiners", extensions, quiet) && NUVRA_LOAD(glCombinerParameterfvNV)
        && NUVRA_LOAD(glCombinerParameterivNV) && NUVRA_LOAD(glCombinerParameterfNV)
        && NUVRA_LOAD(glCombinerParameteriNV) && NUVRA_LOAD(glCombinerInputNV) && NUVRA_LOAD(glCombinerOutputNV)
        && NUVRA_LOAD(glFinalCombinerInputNV) && NUVRA_LOAD(glGetCombinerInputParameterfvNV)
        && NUVRA_LOAD(glGetCombinerInputParameterivNV) && NUVRA_LOAD(glGetCombinerOutputParameterfvNV)
        && NUVRA_LOAD(glGetCombinerOutputParameterivNV) && NUVRA_LOAD(glGetFinalCombinerInputParameterfvNV)
        && NUVRA_LOAD(glGetFinalCombinerInputParameterivNV);
}

#undef NUVRA_LOAD

} // namespace Nuvra::GPU::OGL
