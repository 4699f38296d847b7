/*
 * Names the counted OpenGL functions once, in a list macro, and has a counter class generated from
 * that list. A caller makes a counter, installs it once the device's context is current, calls
 * reset() just before the stretch to measure, then reads getNbCalls(), either the total or the
 * count of one function by name, and uninstalls it at the end. The callers use reset() and
 * getNbCalls() on the class itself, so the counts belong to the program and not to one counter
 * object. A function outside the list, such as glClear or glFinish, adds nothing to the total.
 */
#pragma once

// Counts the OpenGL calls through which the primitive section binds, sends and draws, by
// putting counting wrappers in libepoxy's dispatch pointers. The real entry points are taken
// from the window system of the current context, so install() needs a current context.

#include "OvGLCallCounting.h"

namespace OvGraphics {
namespace Testing {

// Each row gives a function's name, return type, parameter list and argument list. The two lists
// stand in parentheses so that their commas stay inside one macro argument, and the letters only
// tie a parameter to the argument passed on. A row has to match the signature of the real entry
// point, since its wrapper takes that function's place. Calls are counted, not objects: one
// glGenBuffers call for three names counts as 1. Tests compare the total with exact numbers (a
// frame drawn again unchanged must total 1), so a row added here can change what they see.
#define OV_COUNTED_PRIMITIVE_FUNCTIONS(X)                                                                              \
  X(glEnable, void, (GLenum a), (a))                                                                                   \
  X(glDisable, void, (GLenum a), (a))                                                                                  \
  X(glBindBuffer, void, (GLenum a, GLuint b), (a, b))                                                                  \
  X(glGenBuffers, void, (GLsizei a, GLuint * b), (a, b))                                                               \
  X(glDeleteBuffers, void, (GLsizei a, const GLuint* b), (a, b))                                                       \
  X(glBufferData, void, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d))                               \
  X(glBufferSubData, void, (GLenum a, GLintptr b, GLsizeiptr c, const void* d), (a, b, c, d))                          \
  X(glVertexPointer, void, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))                                \
  X(glNormalPointer, void, (GLenum a, GLsizei b, const void* c), (a, b, c))                                            \
  X(glColorPointer, void, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))                                 \
  X(glTexCoordPointer, void, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))                              \
  X(glEnableClientState, void, (GLenum a), (a))                                                                        \
  X(glDisableClientState, void, (GLenum a), (a))                                                                       \
  X(glClientActiveTexture, void, (GLenum a), (a))                                                                      \
  X(glDrawElements, void, (GLenum a, GLsizei b, GLenum c, const void* d), (a, b, c, d))                                \
  X(glDrawArrays, void, (GLenum a, GLint b, GLsizei c), (a, b, c))                                                     \
  X(glDrawElementsBaseVertex, void, (GLenum a, GLsizei b, GLenum c, const void* d, GLint e), (a, b, c, d, e))          \
  X(glDrawRangeElementsBaseVertex, void, (GLenum a, GLuint b, GLuint c, GLsizei d, GLenum e, const void* f, GLint g),  \
    (a, b, c, d, e, f, g))                                                                                             \
  X(glDrawElementsInstanced, void, (GLenum a, GLsizei b, GLenum c, const void* d, GLsizei e), (a, b, c, d, e))         \
  X(glDrawArraysInstanced, void, (GLenum a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                              \
  X(glDrawElementsInstancedBaseVertex, void, (GLenum a, GLsizei b, GLenum c, const void* d, GLsizei e, GLint f),       \
    (a, b, c, d, e, f))                                                                                                \
  X(glPolygonMode, void, (GLenum a, GLenum b), (a, b))                                                                 \
  X(glShadeModel, void, (GLenum a), (a))                                                                               \
  X(glCullFace, void, (GLenum a), (a))                                                                                 \
  X(glFrontFace, void, (GLenum a), (a))                                                                                \
  X(glPointSize, void, (GLfloat a), (a))                                                                               \
  X(glLineWidth, void, (GLfloat a), (a))                                                                               \
  X(glLineStipple, void, (GLint a, GLushort b), (a, b))                                                                \
  X(glCallList, void, (GLuint a), (a))                                                                                 \
  X(glNewList, void, (GLuint a, GLenum b), (a, b))                                                                     \
  X(glDeleteLists, void, (GLuint a, GLsizei b), (a, b))                                                                \
  X(glVertexAttribPointer, void, (GLuint a, GLint b, GLenum c, GLboolean d, GLsizei e, const void* f),                 \
    (a, b, c, d, e, f))                                                                                                \
  X(glEnableVertexAttribArray, void, (GLuint a), (a))                                                                  \
  X(glDisableVertexAttribArray, void, (GLuint a), (a))

// The list is passed by its bare name: a function-like macro without parentheses is not expanded
// here, but only where the generating macro applies it to an X of its own. The class lands in
// OvGraphics::Testing, because the expansion stands inside these namespaces.
OV_GL_CALL_COUNTER(OvPrimitiveCallCounter, OV_COUNTED_PRIMITIVE_FUNCTIONS)

} // namespace Testing
} // namespace OvGraphics
