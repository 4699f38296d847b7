/*
 * Brackets drawing that shares a compatibility-profile OpenGL context with other code: one
 * function saves the matrix stacks and the server and client attributes, and its counterpart puts
 * them back. The two must run as a pair, since each pop takes whatever was pushed last. A separate
 * helper prepares depth and viewport for a scene drawn over a background.
 */
#include "QtIntegration/OvQtMixRendering.h"

// libepoxy's header must not meet Qt's OpenGL headers: this source is compiled on its own.
#include <epoxy/gl.h>

using namespace OvGraphics;

namespace OvApplication {

void beginMixOrvelinQtRendering()
{
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glPushAttrib(0xFFFFF);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  if (epoxy_gl_version() >= 20) {
    GLint count = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
    for (GLint index = 0; index < count; ++index)
      glDisableVertexAttribArray(static_cast<GLuint>(index));
  }
  // Changed after glPushClientAttrib, so glPopClientAttrib brings the caller's row lengths back.
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void endMixOrvelinQtRendering()
{
  if (epoxy_gl_version() >= 15 || epoxy_has_gl_extension("GL_ARB_vertex_buffer_object")) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopClientAttrib();
  glPopAttrib();
}

} // namespace OvApplication

namespace OvApplication {
namespace Detail {

void finishMixedBackground(int sceneWidth, int sceneHeight)
{
  glClear(GL_DEPTH_BUFFER_BIT);
  glViewport(0, 0, sceneWidth, sceneHeight);
}

} // namespace Detail
} // namespace OvApplication
