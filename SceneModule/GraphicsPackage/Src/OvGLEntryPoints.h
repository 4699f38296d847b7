#pragma once

// The OpenGL, GLX and EGL entry points of the library, through libepoxy loaded on first use.
//
// A file of the library that calls OpenGL includes this header instead of <epoxy/gl.h> (a file
// that calls GLX or EGL includes <epoxy/glx.h> or <epoxy/egl.h> first, and no epoxy header after
// it). Each call then goes through a slot of the library's own: the address of the function
// pointer that libepoxy dispatches through once it is loaded, and before that the address of a
// pointer to a stand-in that loads libepoxy and makes the call. A program that never draws
// therefore maps neither libepoxy nor anything it loads, and a call costs what it costs through
// libepoxy's own pointers. An entry point missing from the lists leaves an undefined symbol in
// the library, which no program can then load: add it to its list and below.

#include <epoxy/gl.h>

#include <atomic>

// clang-format off
#define OV_GL_ENTRY_POINTS(X) \
  X(glActiveTexture) \
  X(glAlphaFunc) \
  X(glAttachShader) \
  X(glBindBuffer) \
  X(glBindFramebuffer) \
  X(glBindTexture) \
  X(glBlendColor) \
  X(glBlendEquation) \
  X(glBlendEquationSeparate) \
  X(glBlendFunc) \
  X(glBlendFuncSeparate) \
  X(glBufferData) \
  X(glBufferSubData) \
  X(glCallList) \
  X(glCheckFramebufferStatus) \
  X(glClear) \
  X(glClearColor) \
  X(glClearDepth) \
  X(glClearStencil) \
  X(glClientActiveTexture) \
  X(glClientWaitSync) \
  X(glClipPlane) \
  X(glColor4fv) \
  X(glColorMask) \
  X(glColorMaterial) \
  X(glColorPointer) \
  X(glCompileShader) \
  X(glCompressedTexImage1D) \
  X(glCompressedTexImage2D) \
  X(glCompressedTexImage3D) \
  X(glCompressedTexSubImage1D) \
  X(glCompressedTexSubImage3D) \
  X(glCopyTexImage1D) \
  X(glCopyTexImage2D) \
  X(glCopyTexSubImage1D) \
  X(glCopyTexSubImage2D) \
  X(glCreateProgram) \
  X(glCreateShader) \
  X(glCullFace) \
  X(glDeleteBuffers) \
  X(glDeleteFencesNV) \
  X(glDeleteFramebuffers) \
  X(glDeleteLists) \
  X(glDeleteProgram) \
  X(glDeleteShader) \
  X(glDeleteSync) \
  X(glDeleteTextures) \
  X(glDepthFunc) \
  X(glDepthMask) \
  X(glDepthRange) \
  X(glDisable) \
  X(glDisableClientState) \
  X(glDisableVertexAttribArray) \
  X(glDrawArrays) \
  X(glDrawArraysInstanced) \
  X(glDrawBuffer) \
  X(glDrawBuffers) \
  X(glDrawElements) \
  X(glDrawElementsBaseVertex) \
  X(glDrawElementsInstanced) \
  X(glDrawElementsInstancedBaseVertex) \
  X(glDrawPixels) \
  X(glDrawRangeElementsBaseVertex) \
  X(glEdgeFlagPointer) \
  X(glEnable) \
  X(glEnableClientState) \
  X(glEnableVertexAttribArray) \
  X(glEndList) \
  X(glFenceSync) \
  X(glFlush) \
  X(glFogf) \
  X(glFogfv) \
  X(glFogi) \
  X(glFramebufferTexture1D) \
  X(glFramebufferTexture2D) \
  X(glFramebufferTexture3D) \
  X(glFrontFace) \
  X(glGenBuffers) \
  X(glGenFencesNV) \
  X(glGenFramebuffers) \
  X(glGenLists) \
  X(glGenTextures) \
  X(glGenerateMipmap) \
  X(glGetActiveAttrib) \
  X(glGetActiveUniform) \
  X(glGetAttribLocation) \
  X(glGetBooleanv) \
  X(glGetBufferParameteriv) \
  X(glGetCompressedTexImage) \
  X(glGetError) \
  X(glGetFloatv) \
  X(glGetIntegerv) \
  X(glGetProgramInfoLog) \
  X(glGetProgramiv) \
  X(glGetProgramivARB) \
  X(glGetShaderInfoLog) \
  X(glGetShaderiv) \
  X(glGetString) \
  X(glGetStringi) \
  X(glGetTexImage) \
  X(glGetTexLevelParameteriv) \
  X(glGetUniformLocation) \
  X(glLightModelfv) \
  X(glLightModeli) \
  X(glLightf) \
  X(glLightfv) \
  X(glLineStipple) \
  X(glLineWidth) \
  X(glLinkProgram) \
  X(glLoadIdentity) \
  X(glLoadMatrixf) \
  X(glMapBuffer) \
  X(glMaterialf) \
  X(glMaterialfv) \
  X(glMatrixMode) \
  X(glNewList) \
  X(glNormalPointer) \
  X(glOrtho) \
  X(glPixelStorei) \
  X(glPixelTransferf) \
  X(glPointSize) \
  X(glPolygonMode) \
  X(glPolygonOffset) \
  X(glPopMatrix) \
  X(glPushMatrix) \
  X(glRasterPos2i) \
  X(glReadBuffer) \
  X(glReadPixels) \
  X(glScissor) \
  X(glSetFenceNV) \
  X(glShadeModel) \
  X(glShaderSource) \
  X(glStencilFunc) \
  X(glStencilMask) \
  X(glStencilOp) \
  X(glTestFenceNV) \
  X(glTexCoordPointer) \
  X(glTexEnvfv) \
  X(glTexEnvi) \
  X(glTexGenfv) \
  X(glTexGeni) \
  X(glTexImage1D) \
  X(glTexImage2D) \
  X(glTexImage3D) \
  X(glTexParameterf) \
  X(glTexParameterfv) \
  X(glTexParameteri) \
  X(glTexSubImage1D) \
  X(glTexSubImage2D) \
  X(glTexSubImage3D) \
  X(glUniform1fv) \
  X(glUniform1iv) \
  X(glUniform2fv) \
  X(glUniform2iv) \
  X(glUniform3fv) \
  X(glUniform3iv) \
  X(glUniform4fv) \
  X(glUniform4iv) \
  X(glUniformMatrix3fv) \
  X(glUniformMatrix4fv) \
  X(glUnmapBuffer) \
  X(glUseProgram) \
  X(glVertexAttribDivisor) \
  X(glVertexAttribPointer) \
  X(glVertexPointer) \
  X(glViewport) \
  X(glWindowPos2iARB)

// Calling these needs the types of <epoxy/glx.h>, but the list itself is nothing more than names.
// Turning them into enumerators needs no GLX type, so a file that includes <epoxy/gl.h> alone
// still gets the same slot indices as one that calls GLX.
#define OV_GLX_ENTRY_POINTS(X) \
  X(glXChooseFBConfig) \
  X(glXCreateContextAttribsARB) \
  X(glXCreateNewContext) \
  X(glXCreatePbuffer) \
  X(glXDestroyContext) \
  X(glXDestroyPbuffer) \
  X(glXGetCurrentContext) \
  X(glXGetCurrentDisplay) \
  X(glXGetCurrentDrawable) \
  X(glXGetFBConfigAttrib) \
  X(glXMakeContextCurrent) \
  X(glXQueryExtensionsString) \
  X(glXSwapBuffers) \
  X(glXSwapIntervalEXT) \
  X(glXSwapIntervalMESA)

// Being last, this list can grow at its end without moving the index of another entry point. A
// name added to an earlier list shifts those after it. The indices are compiled into each call, so
// a file built against the former order would call through the wrong slot.
#define OV_EGL_ENTRY_POINTS(X) \
  X(eglBindAPI) \
  X(eglChooseConfig) \
  X(eglCreateContext) \
  X(eglCreatePbufferSurface) \
  X(eglDestroyContext) \
  X(eglDestroySurface) \
  X(eglGetConfigAttrib) \
  X(eglGetCurrentContext) \
  X(eglGetCurrentDisplay) \
  X(eglGetCurrentSurface) \
  X(eglGetDisplay) \
  X(eglGetPlatformDisplayEXT) \
  X(eglInitialize) \
  X(eglMakeCurrent) \
  X(eglQueryString) \
  X(eglSwapInterval) \
  X(eglTerminate)
// clang-format on

namespace OvGraphics {
namespace OpenGLEntries {

// The lists hand over names such as glClear, which <epoxy/gl.h> defines as macros. A macro given
// to the lists must therefore use its argument next to # or ##, where the preprocessor leaves it
// unexpanded. Used bare, glClear would turn into epoxy_glClear and, with the aliases active, into
// a whole slot access.
#define OV_GL_ENTRY_POINT_INDEX(name) e_##name,
// Numbered from 0 without gaps: the 167 OpenGL names take 0 to 166, the 15 GLX names 167 to 181
// and the 17 EGL names 182 to 198. That leaves eNbEntryPoints at 199, the size of the arrays.
enum OvEntryPoint : unsigned
{
  // The sequence of the three lists has to match the one used for cNames and for the initialiser
  // of gSlots, which are filled by position. A different sequence there would still compile, but
  // would send calls to another function.
  OV_GL_ENTRY_POINTS(OV_GL_ENTRY_POINT_INDEX)
  OV_GLX_ENTRY_POINTS(OV_GL_ENTRY_POINT_INDEX) OV_EGL_ENTRY_POINTS(OV_GL_ENTRY_POINT_INDEX) eNbEntryPoints
};
#undef OV_GL_ENTRY_POINT_INDEX

// Where each entry point's function pointer lies (in libepoxy once loaded); the library's own.
extern std::atomic<void*> gSlots[eNbEntryPoints];

// Loads libepoxy and points every slot at its dispatch pointer; false, with a report through
// the error handlers the first time, when it cannot be loaded. Idempotent and thread-safe.
bool load();

// epoxy_has_gl_extension, loading libepoxy first.
bool hasGLExtension(const char* extension);

} // namespace OpenGLEntries
} // namespace OvGraphics

// Yields a function pointer ready to be called. A slot holds the address of a pointer variable,
// not of a function, so the void* is cast to the address of a variable of that type and
// dereferenced. Going through the variable lets a call see the new value when libepoxy replaces
// its pointer after resolving the function. decltype does not evaluate ::epoxy_##name, so no
// reference to libepoxy's symbol is left for the linker. The acquire load pairs with the release
// store in loadOnce().
#define OV_GL_ENTRY_POINT(name)                                                                                        \
  (*static_cast<decltype(::epoxy_##name)*>(                                                                            \
      ::OvGraphics::OpenGLEntries::gSlots[::OvGraphics::OpenGLEntries::e_##name].load(std::memory_order_acquire)))

#ifndef OV_GL_ENTRY_POINTS_DEFINITION
// In libepoxy this is a function, not a pointer variable, so it has no slot and goes to a wrapper
// with the same parameter and result. The wrapper answers false when the library cannot be loaded.
// As with libepoxy itself, a context must be current for the answer to mean anything.
#define epoxy_has_gl_extension ::OvGraphics::OpenGLEntries::hasGLExtension
// clang-format off
#define epoxy_glActiveTexture OV_GL_ENTRY_POINT(glActiveTexture)
// OV_GL_ENTRY_POINT pastes epoxy_glAlphaFunc together again. The preprocessor does not expand a
// macro inside its own expansion, so decltype still finds the variable that libepoxy declares. The
// argument must therefore be the alias's own name: with glBlendFunc here, the pasted
// epoxy_glBlendFunc would be expanded as an alias in its turn and break the expression.
#define epoxy_glAlphaFunc OV_GL_ENTRY_POINT(glAlphaFunc)
#define epoxy_glAttachShader OV_GL_ENTRY_POINT(glAttachShader)
// The aliases take no parameters, so the call's arguments stay outside the expansion, and an entry
// point can also be named without being called, for instance to copy its pointer.
#define epoxy_glBindBuffer OV_GL_ENTRY_POINT(glBindBuffer)
#define epoxy_glBindFramebuffer OV_GL_ENTRY_POINT(glBindFramebuffer)
#define epoxy_glBindTexture OV_GL_ENTRY_POINT(glBindTexture)
#define epoxy_glBlendColor OV_GL_ENTRY_POINT(glBlendColor)
#define epoxy_glBlendEquation OV_GL_ENTRY_POINT(glBlendEquation)
#define epoxy_glBlendEquationSeparate OV_GL_ENTRY_POINT(glBlendEquationSeparate)
#define epoxy_glBlendFunc OV_GL_ENTRY_POINT(glBlendFunc)
#define epoxy_glBlendFuncSeparate OV_GL_ENTRY_POINT(glBlendFuncSeparate)
#define epoxy_glBufferData OV_GL_ENTRY_POINT(glBufferData)
#define epoxy_glBufferSubData OV_GL_ENTRY_POINT(glBufferSubData)
#define epoxy_glCallList OV_GL_ENTRY_POINT(glCallList)
// Gives 0 when libepoxy cannot be loaded. That differs from GL_FRAMEBUFFER_COMPLETE, so a
// completeness test fails.
#define epoxy_glCheckFramebufferStatus OV_GL_ENTRY_POINT(glCheckFramebufferStatus)
#define epoxy_glClear OV_GL_ENTRY_POINT(glClear)
#define epoxy_glClearColor OV_GL_ENTRY_POINT(glClearColor)
#define epoxy_glClearDepth OV_GL_ENTRY_POINT(glClearDepth)
#define epoxy_glClearStencil OV_GL_ENTRY_POINT(glClearStencil)
#define epoxy_glClientActiveTexture OV_GL_ENTRY_POINT(glClientActiveTexture)
// The zero answered without libepoxy is none of the results OpenGL defines for this call, not even
// GL_WAIT_FAILED, so a waiting loop cannot rely on those values alone to end.
#define epoxy_glClientWaitSync OV_GL_ENTRY_POINT(glClientWaitSync)
#define epoxy_glClipPlane OV_GL_ENTRY_POINT(glClipPlane)
#define epoxy_glColor4fv OV_GL_ENTRY_POINT(glColor4fv)
#define epoxy_glColorMask OV_GL_ENTRY_POINT(glColorMask)
#define epoxy_glColorMaterial OV_GL_ENTRY_POINT(glColorMaterial)
#define epoxy_glColorPointer OV_GL_ENTRY_POINT(glColorPointer)
#define epoxy_glCompileShader OV_GL_ENTRY_POINT(glCompileShader)
#define epoxy_glCompressedTexImage1D OV_GL_ENTRY_POINT(glCompressedTexImage1D)
#define epoxy_glCompressedTexImage2D OV_GL_ENTRY_POINT(glCompressedTexImage2D)
#define epoxy_glCompressedTexImage3D OV_GL_ENTRY_POINT(glCompressedTexImage3D)
#define epoxy_glCompressedTexSubImage1D OV_GL_ENTRY_POINT(glCompressedTexSubImage1D)
#define epoxy_glCompressedTexSubImage3D OV_GL_ENTRY_POINT(glCompressedTexSubImage3D)
#define epoxy_glCopyTexImage1D OV_GL_ENTRY_POINT(glCopyTexImage1D)
#define epoxy_glCopyTexImage2D OV_GL_ENTRY_POINT(glCopyTexImage2D)
#define epoxy_glCopyTexSubImage1D OV_GL_ENTRY_POINT(glCopyTexSubImage1D)
#define epoxy_glCopyTexSubImage2D OV_GL_ENTRY_POINT(glCopyTexSubImage2D)
// OpenGL itself answers 0 when creation fails, here and for glCreateShader, so one test for 0 also
// covers a library that did not load.
#define epoxy_glCreateProgram OV_GL_ENTRY_POINT(glCreateProgram)
#define epoxy_glCreateShader OV_GL_ENTRY_POINT(glCreateShader)
#define epoxy_glCullFace OV_GL_ENTRY_POINT(glCullFace)
#define epoxy_glDeleteBuffers OV_GL_ENTRY_POINT(glDeleteBuffers)
// Belongs to NV_fence, like the other fence calls ending in NV. A filled slot does not mean that
// the driver has the extension; ask epoxy_has_gl_extension first.
#define epoxy_glDeleteFencesNV OV_GL_ENTRY_POINT(glDeleteFencesNV)
#define epoxy_glDeleteFramebuffers OV_GL_ENTRY_POINT(glDeleteFramebuffers)
#define epoxy_glDeleteLists OV_GL_ENTRY_POINT(glDeleteLists)
#define epoxy_glDeleteProgram OV_GL_ENTRY_POINT(glDeleteProgram)
#define epoxy_glDeleteShader OV_GL_ENTRY_POINT(glDeleteShader)
#define epoxy_glDeleteSync OV_GL_ENTRY_POINT(glDeleteSync)
#define epoxy_glDeleteTextures OV_GL_ENTRY_POINT(glDeleteTextures)
#define epoxy_glDepthFunc OV_GL_ENTRY_POINT(glDepthFunc)
#define epoxy_glDepthMask OV_GL_ENTRY_POINT(glDepthMask)
#define epoxy_glDepthRange OV_GL_ENTRY_POINT(glDepthRange)
#define epoxy_glDisable OV_GL_ENTRY_POINT(glDisable)
#define epoxy_glDisableClientState OV_GL_ENTRY_POINT(glDisableClientState)
#define epoxy_glDisableVertexAttribArray OV_GL_ENTRY_POINT(glDisableVertexAttribArray)
#define epoxy_glDrawArrays OV_GL_ENTRY_POINT(glDrawArrays)
#define epoxy_glDrawArraysInstanced OV_GL_ENTRY_POINT(glDrawArraysInstanced)
#define epoxy_glDrawBuffer OV_GL_ENTRY_POINT(glDrawBuffer)
#define epoxy_glDrawBuffers OV_GL_ENTRY_POINT(glDrawBuffers)
#define epoxy_glDrawElements OV_GL_ENTRY_POINT(glDrawElements)
#define epoxy_glDrawElementsBaseVertex OV_GL_ENTRY_POINT(glDrawElementsBaseVertex)
#define epoxy_glDrawElementsInstanced OV_GL_ENTRY_POINT(glDrawElementsInstanced)
#define epoxy_glDrawElementsInstancedBaseVertex OV_GL_ENTRY_POINT(glDrawElementsInstancedBaseVertex)
#define epoxy_glDrawPixels OV_GL_ENTRY_POINT(glDrawPixels)
#define epoxy_glDrawRangeElementsBaseVertex OV_GL_ENTRY_POINT(glDrawRangeElementsBaseVertex)
#define epoxy_glEdgeFlagPointer OV_GL_ENTRY_POINT(glEdgeFlagPointer)
#define epoxy_glEnable OV_GL_ENTRY_POINT(glEnable)
#define epoxy_glEnableClientState OV_GL_ENTRY_POINT(glEnableClientState)
#define epoxy_glEnableVertexAttribArray OV_GL_ENTRY_POINT(glEnableVertexAttribArray)
#define epoxy_glEndList OV_GL_ENTRY_POINT(glEndList)
#define epoxy_glFenceSync OV_GL_ENTRY_POINT(glFenceSync)
#define epoxy_glFlush OV_GL_ENTRY_POINT(glFlush)
#define epoxy_glFogf OV_GL_ENTRY_POINT(glFogf)
#define epoxy_glFogfv OV_GL_ENTRY_POINT(glFogfv)
#define epoxy_glFogi OV_GL_ENTRY_POINT(glFogi)
#define epoxy_glFramebufferTexture1D OV_GL_ENTRY_POINT(glFramebufferTexture1D)
#define epoxy_glFramebufferTexture2D OV_GL_ENTRY_POINT(glFramebufferTexture2D)
#define epoxy_glFramebufferTexture3D OV_GL_ENTRY_POINT(glFramebufferTexture3D)
#define epoxy_glFrontFace OV_GL_ENTRY_POINT(glFrontFace)
// The names come back through a pointer, which is left untouched when libepoxy cannot be loaded.
// Zero the array beforehand if it is read afterwards. The same goes for the fences, framebuffers
// and textures generated below.
#define epoxy_glGenBuffers OV_GL_ENTRY_POINT(glGenBuffers)
#define epoxy_glGenFencesNV OV_GL_ENTRY_POINT(glGenFencesNV)
#define epoxy_glGenFramebuffers OV_GL_ENTRY_POINT(glGenFramebuffers)
// Unlike its neighbours it returns its result, and 0 is also OpenGL's own sign that no lists were
// created.
#define epoxy_glGenLists OV_GL_ENTRY_POINT(glGenLists)
#define epoxy_glGenTextures OV_GL_ENTRY_POINT(glGenTextures)
#define epoxy_glGenerateMipmap OV_GL_ENTRY_POINT(glGenerateMipmap)
#define epoxy_glGetActiveAttrib OV_GL_ENTRY_POINT(glGetActiveAttrib)
#define epoxy_glGetActiveUniform OV_GL_ENTRY_POINT(glGetActiveUniform)
// OpenGL answers -1 for an unknown attribute, but without libepoxy the answer is 0, which is a
// valid location. A test for -1 does not detect the missing library.
#define epoxy_glGetAttribLocation OV_GL_ENTRY_POINT(glGetAttribLocation)
#define epoxy_glGetBooleanv OV_GL_ENTRY_POINT(glGetBooleanv)
#define epoxy_glGetBufferParameteriv OV_GL_ENTRY_POINT(glGetBufferParameteriv)
#define epoxy_glGetCompressedTexImage OV_GL_ENTRY_POINT(glGetCompressedTexImage)
// Zero is GL_NO_ERROR, so an error check passes when libepoxy is missing; load() is what tells the
// two apart.
#define epoxy_glGetError OV_GL_ENTRY_POINT(glGetError)
#define epoxy_glGetFloatv OV_GL_ENTRY_POINT(glGetFloatv)
// Without libepoxy the output stays as the caller left it, so it needs an initial value if it is
// read whatever happens.
#define epoxy_glGetIntegerv OV_GL_ENTRY_POINT(glGetIntegerv)
#define epoxy_glGetProgramInfoLog OV_GL_ENTRY_POINT(glGetProgramInfoLog)
#define epoxy_glGetProgramiv OV_GL_ENTRY_POINT(glGetProgramiv)
// Not interchangeable with glGetProgramiv: this one takes a program target from the ARB assembly
// program extensions, the other a program object.
#define epoxy_glGetProgramivARB OV_GL_ENTRY_POINT(glGetProgramivARB)
#define epoxy_glGetShaderInfoLog OV_GL_ENTRY_POINT(glGetShaderInfoLog)
#define epoxy_glGetShaderiv OV_GL_ENTRY_POINT(glGetShaderiv)
// Null without libepoxy, so test the result before building a string from it.
#define epoxy_glGetString OV_GL_ENTRY_POINT(glGetString)
#define epoxy_glGetStringi OV_GL_ENTRY_POINT(glGetStringi)
#define epoxy_glGetTexImage OV_GL_ENTRY_POINT(glGetTexImage)
#define epoxy_glGetTexLevelParameteriv OV_GL_ENTRY_POINT(glGetTexLevelParameteriv)
// As with attributes, 0 is a valid location and differs from the -1 for an unknown uniform.
#define epoxy_glGetUniformLocation OV_GL_ENTRY_POINT(glGetUniformLocation)
#define epoxy_glLightModelfv OV_GL_ENTRY_POINT(glLightModelfv)
#define epoxy_glLightModeli OV_GL_ENTRY_POINT(glLightModeli)
#define epoxy_glLightf OV_GL_ENTRY_POINT(glLightf)
#define epoxy_glLightfv OV_GL_ENTRY_POINT(glLightfv)
#define epoxy_glLineStipple OV_GL_ENTRY_POINT(glLineStipple)
#define epoxy_glLineWidth OV_GL_ENTRY_POINT(glLineWidth)
#define epoxy_glLinkProgram OV_GL_ENTRY_POINT(glLinkProgram)
#define epoxy_glLoadIdentity OV_GL_ENTRY_POINT(glLoadIdentity)
#define epoxy_glLoadMatrixf OV_GL_ENTRY_POINT(glLoadMatrixf)
// Null both when mapping fails and when libepoxy is missing, so one test before writing covers
// both.
#define epoxy_glMapBuffer OV_GL_ENTRY_POINT(glMapBuffer)
#define epoxy_glMaterialf OV_GL_ENTRY_POINT(glMaterialf)
#define epoxy_glMaterialfv OV_GL_ENTRY_POINT(glMaterialfv)
#define epoxy_glMatrixMode OV_GL_ENTRY_POINT(glMatrixMode)
#define epoxy_glNewList OV_GL_ENTRY_POINT(glNewList)
#define epoxy_glNormalPointer OV_GL_ENTRY_POINT(glNormalPointer)
#define epoxy_glOrtho OV_GL_ENTRY_POINT(glOrtho)
#define epoxy_glPixelStorei OV_GL_ENTRY_POINT(glPixelStorei)
#define epoxy_glPixelTransferf OV_GL_ENTRY_POINT(glPixelTransferf)
#define epoxy_glPointSize OV_GL_ENTRY_POINT(glPointSize)
#define epoxy_glPolygonMode OV_GL_ENTRY_POINT(glPolygonMode)
#define epoxy_glPolygonOffset OV_GL_ENTRY_POINT(glPolygonOffset)
#define epoxy_glPopMatrix OV_GL_ENTRY_POINT(glPopMatrix)
#define epoxy_glPushMatrix OV_GL_ENTRY_POINT(glPushMatrix)
#define epoxy_glRasterPos2i OV_GL_ENTRY_POINT(glRasterPos2i)
#define epoxy_glReadBuffer OV_GL_ENTRY_POINT(glReadBuffer)
#define epoxy_glReadPixels OV_GL_ENTRY_POINT(glReadPixels)
#define epoxy_glScissor OV_GL_ENTRY_POINT(glScissor)
#define epoxy_glSetFenceNV OV_GL_ENTRY_POINT(glSetFenceNV)
#define epoxy_glShadeModel OV_GL_ENTRY_POINT(glShadeModel)
#define epoxy_glShaderSource OV_GL_ENTRY_POINT(glShaderSource)
#define epoxy_glStencilFunc OV_GL_ENTRY_POINT(glStencilFunc)
#define epoxy_glStencilMask OV_GL_ENTRY_POINT(glStencilMask)
#define epoxy_glStencilOp OV_GL_ENTRY_POINT(glStencilOp)
#define epoxy_glTestFenceNV OV_GL_ENTRY_POINT(glTestFenceNV)
#define epoxy_glTexCoordPointer OV_GL_ENTRY_POINT(glTexCoordPointer)
#define epoxy_glTexEnvfv OV_GL_ENTRY_POINT(glTexEnvfv)
#define epoxy_glTexEnvi OV_GL_ENTRY_POINT(glTexEnvi)
#define epoxy_glTexGenfv OV_GL_ENTRY_POINT(glTexGenfv)
#define epoxy_glTexGeni OV_GL_ENTRY_POINT(glTexGeni)
#define epoxy_glTexImage1D OV_GL_ENTRY_POINT(glTexImage1D)
#define epoxy_glTexImage2D OV_GL_ENTRY_POINT(glTexImage2D)
#define epoxy_glTexImage3D OV_GL_ENTRY_POINT(glTexImage3D)
#define epoxy_glTexParameterf OV_GL_ENTRY_POINT(glTexParameterf)
#define epoxy_glTexParameterfv OV_GL_ENTRY_POINT(glTexParameterfv)
#define epoxy_glTexParameteri OV_GL_ENTRY_POINT(glTexParameteri)
#define epoxy_glTexSubImage1D OV_GL_ENTRY_POINT(glTexSubImage1D)
#define epoxy_glTexSubImage2D OV_GL_ENTRY_POINT(glTexSubImage2D)
#define epoxy_glTexSubImage3D OV_GL_ENTRY_POINT(glTexSubImage3D)
#define epoxy_glUniform1fv OV_GL_ENTRY_POINT(glUniform1fv)
#define epoxy_glUniform1iv OV_GL_ENTRY_POINT(glUniform1iv)
#define epoxy_glUniform2fv OV_GL_ENTRY_POINT(glUniform2fv)
#define epoxy_glUniform2iv OV_GL_ENTRY_POINT(glUniform2iv)
#define epoxy_glUniform3fv OV_GL_ENTRY_POINT(glUniform3fv)
#define epoxy_glUniform3iv OV_GL_ENTRY_POINT(glUniform3iv)
#define epoxy_glUniform4fv OV_GL_ENTRY_POINT(glUniform4fv)
#define epoxy_glUniform4iv OV_GL_ENTRY_POINT(glUniform4iv)
#define epoxy_glUniformMatrix3fv OV_GL_ENTRY_POINT(glUniformMatrix3fv)
#define epoxy_glUniformMatrix4fv OV_GL_ENTRY_POINT(glUniformMatrix4fv)
// The zero given without libepoxy reads as GL_FALSE, which in OpenGL means that the buffer's
// contents were lost and must be supplied again.
#define epoxy_glUnmapBuffer OV_GL_ENTRY_POINT(glUnmapBuffer)
#define epoxy_glUseProgram OV_GL_ENTRY_POINT(glUseProgram)
#define epoxy_glVertexAttribDivisor OV_GL_ENTRY_POINT(glVertexAttribDivisor)
#define epoxy_glVertexAttribPointer OV_GL_ENTRY_POINT(glVertexAttribPointer)
#define epoxy_glVertexPointer OV_GL_ENTRY_POINT(glVertexPointer)
#define epoxy_glViewport OV_GL_ENTRY_POINT(glViewport)
#define epoxy_glWindowPos2iARB OV_GL_ENTRY_POINT(glWindowPos2iARB)
// From here to glXSwapIntervalMESA the expansion needs the declarations of <epoxy/glx.h>. A file
// without them can still include this header, since an alias is not looked into until it is used.
#define epoxy_glXChooseFBConfig OV_GL_ENTRY_POINT(glXChooseFBConfig)
#define epoxy_glXCreateContextAttribsARB OV_GL_ENTRY_POINT(glXCreateContextAttribsARB)
#define epoxy_glXCreateNewContext OV_GL_ENTRY_POINT(glXCreateNewContext)
#define epoxy_glXCreatePbuffer OV_GL_ENTRY_POINT(glXCreatePbuffer)
#define epoxy_glXDestroyContext OV_GL_ENTRY_POINT(glXDestroyContext)
#define epoxy_glXDestroyPbuffer OV_GL_ENTRY_POINT(glXDestroyPbuffer)
#define epoxy_glXGetCurrentContext OV_GL_ENTRY_POINT(glXGetCurrentContext)
#define epoxy_glXGetCurrentDisplay OV_GL_ENTRY_POINT(glXGetCurrentDisplay)
#define epoxy_glXGetCurrentDrawable OV_GL_ENTRY_POINT(glXGetCurrentDrawable)
// Zero is Success in GLX, so without libepoxy the call seems to work while the value it should
// fill stays untouched.
#define epoxy_glXGetFBConfigAttrib OV_GL_ENTRY_POINT(glXGetFBConfigAttrib)
#define epoxy_glXMakeContextCurrent OV_GL_ENTRY_POINT(glXMakeContextCurrent)
#define epoxy_glXQueryExtensionsString OV_GL_ENTRY_POINT(glXQueryExtensionsString)
#define epoxy_glXSwapBuffers OV_GL_ENTRY_POINT(glXSwapBuffers)
// A GLX extension, which epoxy_has_gl_extension does not cover; look for it in the string from
// glXQueryExtensionsString.
#define epoxy_glXSwapIntervalEXT OV_GL_ENTRY_POINT(glXSwapIntervalEXT)
// Takes just the interval and acts on the current context, whereas the EXT variant is given a
// display and a drawable. Its 0 means success.
#define epoxy_glXSwapIntervalMESA OV_GL_ENTRY_POINT(glXSwapIntervalMESA)
// The EGL aliases likewise need <epoxy/egl.h> included beforehand in a file that uses them.
#define epoxy_eglBindAPI OV_GL_ENTRY_POINT(eglBindAPI)
#define epoxy_eglChooseConfig OV_GL_ENTRY_POINT(eglChooseConfig)
#define epoxy_eglCreateContext OV_GL_ENTRY_POINT(eglCreateContext)
#define epoxy_eglCreatePbufferSurface OV_GL_ENTRY_POINT(eglCreatePbufferSurface)
#define epoxy_eglDestroyContext OV_GL_ENTRY_POINT(eglDestroyContext)
#define epoxy_eglDestroySurface OV_GL_ENTRY_POINT(eglDestroySurface)
#define epoxy_eglGetConfigAttrib OV_GL_ENTRY_POINT(eglGetConfigAttrib)
#define epoxy_eglGetCurrentContext OV_GL_ENTRY_POINT(eglGetCurrentContext)
#define epoxy_eglGetCurrentDisplay OV_GL_ENTRY_POINT(eglGetCurrentDisplay)
#define epoxy_eglGetCurrentSurface OV_GL_ENTRY_POINT(eglGetCurrentSurface)
// Zero is EGL_NO_DISPLAY, so a missing libepoxy looks like a display that could not be found.
#define epoxy_eglGetDisplay OV_GL_ENTRY_POINT(eglGetDisplay)
// A client extension, to be looked up with eglQueryString on EGL_NO_DISPLAY before any display
// exists.
#define epoxy_eglGetPlatformDisplayEXT OV_GL_ENTRY_POINT(eglGetPlatformDisplayEXT)
#define epoxy_eglInitialize OV_GL_ENTRY_POINT(eglInitialize)
#define epoxy_eglMakeCurrent OV_GL_ENTRY_POINT(eglMakeCurrent)
#define epoxy_eglQueryString OV_GL_ENTRY_POINT(eglQueryString)
#define epoxy_eglSwapInterval OV_GL_ENTRY_POINT(eglSwapInterval)
// The order of the aliases is free, unlike that of the lists, because each finds its slot by name.
// An alias whose name is in no list fails to compile where it is used, for want of its e_
// enumerator.
#define epoxy_eglTerminate OV_GL_ENTRY_POINT(eglTerminate)
// clang-format on
#endif
