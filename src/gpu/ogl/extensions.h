#pragma once

// Optional OpenGL extensions: whether the driver names one, and the entry points of those that
// bring functions. The pointers are process-wide and stay null until their loader succeeded;
// callers test the capability record (gpucaps.h) before they use one.

#include <QtGui/qopengl.h>

namespace Nuvra::GPU::OGL {

// The entry point of an OpenGL function in the current context's driver; null without a current
// context or when the driver has none of that name.
void* oglGetProcAddress(const char* name);

// Whether `name` is a whole word of the space-separated extension string (case-sensitive). A null
// string holds nothing. A miss is logged unless quiet.
bool HasExtention(const char* name, const char* extensions, bool quiet);

// GL_EXT_blend_color, GL_EXT_blend_minmax
extern void (*glBlendColorEXT)(GLclampf, GLclampf, GLclampf, GLclampf);
extern void (*glBlendEquationEXT)(GLenum);
// GL_EXT_secondary_color
extern void (*glSecondaryColorPointerEXT)(GLint, GLenum, GLsizei, const void*);
extern void (*glSecondaryColor3fEXT)(GLfloat, GLfloat, GLfloat);
extern void (*glSecondaryColor3fvEXT)(const GLfloat*);
// GL_ARB_multitexture
extern void (*glActiveTextureARB)(GLenum);
extern void (*glClientActiveTextureARB)(GLenum);
extern void (*glMultiTexCoord1fARB)(GLenum, GLfloat);
extern void (*glMultiTexCoord1fvARB)(GLenum, const GLfloat*);
extern void (*glMultiTexCoord2fARB)(GLenum, GLfloat, GLfloat);
extern void (*glMultiTexCoord2fvARB)(GLenum, const GLfloat*);
extern void (*glMultiTexCoord3fARB)(GLenum, GLfloat, GLfloat, GLfloat);
extern void (*glMultiTexCoord3fvARB)(GLenum, const GLfloat*);
extern void (*glMultiTexCoord4fARB)(GLenum, GLfloat, GLfloat, GLfloat, GLfloat);
extern void (*glMultiTexCoord4fvARB)(GLenum, const GLfloat*);
// GL_ARB_texture_compression
extern void (*glCompressedTexImage3DARB)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLsizei, const void*);
extern void (*glCompressedTexImage2DARB)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*);
extern void (*glCompressedTexImage1DARB)(GLenum, GLint, GLenum, GLsizei, GLint, GLsizei, const void*);
extern void (*glCompressedTexSubImage3DARB)(
    GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum, GLsizei, const void*);
extern void (*glCompressedTexSubImage2DARB)(
    GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei, const void*);
extern void (*glCompressedTexSubImage1DARB)(GLenum, GLint, GLint, GLsizei, GLenum, GLsizei, const void*);
extern void (*glGetCompressedTexImageARB)(GLenum, GLint, void*);
// GL_NV_register_combiners
extern void (*glCombinerParameterfvNV)(GLenum, const GLfloat*);
extern void (*glCombinerParameterivNV)(GLenum, const GLint*);
extern void (*glCombinerParameterfNV)(GLenum, GLfloat);
extern void (*glCombinerParameteriNV)(GLenum, GLint);
extern void (*glCombinerInputNV)(GLenum, GLenum, GLenum, GLenum, GLenum, GLenum);
extern void (*glCombinerOutputNV)(
    GLenum, GLenum, GLenum, GLenum, GLenum, GLenum, GLenum, GLboolean, GLboolean, GLboolean);
extern void (*glFinalCombinerInputNV)(GLenum, GLenum, GLenum, GLenum);
extern void (*glGetCombinerInputParameterfvNV)(GLenum, GLenum, GLenum, GLenum, GLfloat*);
extern void (*glGetCombinerInputParameterivNV)(GLenum, GLenum, GLenum, GLenum, GLint*);
extern void (*glGetCombinerOutputParameterfvNV)(GLenum, GLenum, GLenum, GLfloat*);
extern void (*glGetCombinerOutputParameterivNV)(GLenum, GLenum, GLenum, GLint*);
extern void (*glGetFinalCombinerInputParameterfvNV)(GLenum, GLenum, GLfloat*);
extern void (*glGetFinalCombinerInputParameterivNV)(GLenum, GLenum, GLint*);

// One loader per extension: true when the string names it and every entry point was found, in
// the listed order (the first missing one ends the loader, later pointers untouched).
bool init_GL_NV_blend_square(const char* extensions, bool quiet);
bool init_GL_EXT_blend_color(const char* extensions, bool quiet);
bool init_GL_EXT_blend_minmax(const char* extensions, bool quiet);
bool init_GL_EXT_blend_subtract(const char* extensions, bool quiet);
bool init_GL_EXT_secondary_color(const char* extensions, bool quiet);
bool init_GL_EXT_bgra(const char* extensions, bool quiet);
bool init_GL_EXT_abgr(const char* extensions, bool quiet);
bool init_GL_ARB_multitexture(const char* extensions, bool quiet);
bool init_GL_ARB_texture_compression(const char* extensions, bool quiet);
bool init_GL_ARB_texture_border_clamp(const char* extensions, bool quiet);
bool init_GL_SGIS_generate_mipmap(const char* extensions, bool quiet);
bool init_GL_EXT_texture_filter_anisotropic(const char* extensions, bool quiet);
bool init_GL_EXT_texture_env_add(const char* extensions, bool quiet);
bool init_GL_EXT_texture_env_dot3(const char* extensions, bool quiet);
bool init_GL_ARB_texture_env_dot3(const char* extensions, bool quiet);
bool init_GL_ARB_texture_env_combine(const char* extensions, bool quiet);
bool init_GL_EXT_texture_env_combine(const char* extensions, bool quiet);
bool init_GL_ATI_texture_env_combine3(const char* extensions, bool quiet);
bool init_GL_NV_texture_env_combine4(const char* extensions, bool quiet);
bool init_GL_NV_register_combiners(const char* extensions, bool quiet);

} // namespace Nuvra::GPU::OGL
