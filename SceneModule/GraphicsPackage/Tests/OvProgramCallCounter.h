/*
 * Builds a call counter from one table of OpenGL entry points and splits its total in two: the
 * calls of glUseProgram, and the rest, which are uniform uploads. The second figure is found by
 * subtraction, so the table and the two getters have to be changed together.
 */
#pragma once

// Counts the OpenGL calls of program binding and uniform upload, by putting counting
// wrappers in libepoxy's dispatch pointers. install() needs a current context.

#include "OvGLCallCounting.h"

namespace OvGraphics {
namespace Testing {

// Each row holds a function's name, return type, parameter list and the argument names that pass
// those parameters on. Scalar forms such as glUniform1f have no row, so they add nothing to the
// totals.
#define OV_COUNTED_PROGRAM_FUNCTIONS(X)                                                                                \
  X(glUseProgram, void, (GLuint a), (a))                                                                               \
  X(glUniform1iv, void, (GLint a, GLsizei b, const GLint* c), (a, b, c))                                               \
  X(glUniform1fv, void, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                             \
  X(glUniform2iv, void, (GLint a, GLsizei b, const GLint* c), (a, b, c))                                               \
  X(glUniform2fv, void, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                             \
  X(glUniform3iv, void, (GLint a, GLsizei b, const GLint* c), (a, b, c))                                               \
  X(glUniform3fv, void, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                             \
  X(glUniform4iv, void, (GLint a, GLsizei b, const GLint* c), (a, b, c))                                               \
  X(glUniform4fv, void, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                             \
  X(glUniformMatrix3fv, void, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                       \
  X(glUniformMatrix4fv, void, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))

// Program binds, and uniform uploads of every kind.
OV_GL_CALL_COUNTER(
    OvProgramCallCounter, OV_COUNTED_PROGRAM_FUNCTIONS,
    static uint64_t getNbUseProgramCalls() { return getNbCalls("glUseProgram"); } static uint64_t getNbUniformCalls() {
      // With 1 bind and 400 uploads counted, the total is 401 and this gives 400. A row that is
      // neither a bind nor an upload would be counted here as an upload.
      return getNbCalls() - getNbUseProgramCalls();
    })

} // namespace Testing
} // namespace OvGraphics
