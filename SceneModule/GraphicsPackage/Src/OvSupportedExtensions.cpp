/*
 * Keeps one record, shared by all contexts, of the OpenGL version and the extension flags.
 * initializeExtensions fills it from the current context, lowered to a version cap, and the read
 * accessors return references to it. A reader function can be deposited to fill the record later:
 * the first read access then runs it once under a lock. The edit accessors and
 * resetSupportedExtensions bypass that deferred step.
 */
#include "GraphicsPackage/OvSupportedExtensions.h"

#include "ObjectPackage/OvException.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace OvGraphics::OpenGL {

bool msForceEXTFramebuffer = true;

namespace {

OvSupportedExtensions gExtensions;
OvFurtherSupportedExtensions gFurtherExtensions;
float gVersion = 0.0f;

// The deferred read: pending until its reader has run (or was dropped). The flag is read
// without the lock on every access of the record; the reader runs under it.
std::atomic<bool> gDeferredReadPending{false};
void (*gDeferredReader)() = nullptr;
bool gDeferredReadRunning = false;
// The mutex is a function-local static, so it is constructed on first use, whatever the order of
// static initialization. It is recursive because the reader runs under it and may call back into
// these functions on the same thread.
std::recursive_mutex& deferredReadMutex()
{
  static std::recursive_mutex mutex;
  return mutex;
}

inline void readDeferredRecordIfPending()
{
  if (gDeferredReadPending.load(std::memory_order_acquire))
    readDeferredRecord();
}

bool readFlag(const char* list, const char* name)
{
  return name != nullptr && isExtensionInList(list, name);
}

} // namespace

// Passing null drops a reader that has not run yet.
void setDeferredRecordReader(void (*reader)())
{
  std::lock_guard<std::recursive_mutex> lock(deferredReadMutex());
  // Only a call made from inside the running reader can see this flag set, since other threads
  // wait for the lock. It is ignored because readDeferredRecord clears the reader afterwards.
  if (gDeferredReadRunning)
    return;
  gDeferredReader = reader;
  gDeferredReadPending.store(reader != nullptr, std::memory_order_release);
}

void readDeferredRecord()
{
  if (!gDeferredReadPending.load(std::memory_order_acquire))
    return;
  std::lock_guard<std::recursive_mutex> lock(deferredReadMutex());
  // A getter called by the reader itself ends here instead of recursing. A thread that waited for
  // the lock while another ran the reader finds the pointer null and returns as well.
  if (gDeferredReadRunning || gDeferredReader == nullptr)
    return;
  gDeferredReadRunning = true;
  void (*reader)() = gDeferredReader;
  reader();
  gDeferredReader = nullptr;
  gDeferredReadRunning = false;
  // Cleared last, with release order: a thread that sees false here also sees the finished record.
  // Clearing it before the reader ran would let other threads read a half-filled one.
  gDeferredReadPending.store(false, std::memory_order_release);
}

const OvSupportedExtensions& getSupportedExtensions()
{
  readDeferredRecordIfPending();
  return gExtensions;
}

OvSupportedExtensions& editSupportedExtensions()
{
  return gExtensions;
}

const OvFurtherSupportedExtensions& getFurtherSupportedExtensions()
{
  readDeferredRecordIfPending();
  return gFurtherExtensions;
}

OvFurtherSupportedExtensions& editFurtherSupportedExtensions()
{
  return gFurtherExtensions;
}

void resetSupportedExtensions()
{
  gExtensions = OvSupportedExtensions();
  gFurtherExtensions = OvFurtherSupportedExtensions();
  gVersion = 0.0f;
}

float getVersion()
{
  readDeferredRecordIfPending();
  return gVersion;
}

// Matches whole names in a space-separated list. With the list "GL_EXT_texture3D GL_EXT_texture"
// and the name "GL_EXT_texture", the match at 0 is rejected because '3' follows its 14 characters;
// the one at 17 follows a space and ends the string, so it counts.
bool isExtensionInList(const char* list, const std::string& name)
{
  if (list == nullptr || name.empty())
    return false;
  const size_t length = name.size();
  for (const char* p = list; (p = std::strstr(p, name.c_str())) != nullptr; p += length) {
    const bool startsWord = p == list || p[-1] == ' ';
    const bool endsWord = p[length] == '\0' || p[length] == ' ';
    if (startsWord && endsWord)
      return true;
  }
  return false;
}

// Both failing returns come before the first write to the record, so false means that the earlier
// values still stand.
bool initializeExtensions(float highestVersion)
{
  // Without a current context the driver answers nothing: the record read before stays.
  const char* versionString = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  unsigned major = 0;
  unsigned minor = 0;
  // The string must begin with the numbers: "3.2.0" gives 3 and 2, while one that begins with a
  // word reads nothing and is refused.
  if (versionString == nullptr || std::sscanf(versionString, "%u.%u", &major, &minor) != 2) {
    OvFoundation::OvException::create(
        "OvOpenGL::initializeExtensions() : No current context answers; the extensions read before are kept.");
    return false;
  }
  // Core contexts have no single list; the names are then read one by one.
  std::string joined;
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (list == nullptr && major >= 3) {
    // Stays 0 if the query writes nothing; the list is then an empty string rather than null, and
    // no name is found in it.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
      if (const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))) {
        joined += reinterpret_cast<const char*>(name);
        joined += ' ';
      }
    // Taken only after the loop, since appending can move the string's buffer.
    list = joined.c_str();
  }
  if (list == nullptr) {
    OvFoundation::OvException::create(
        "OvOpenGL::initializeExtensions() : The context lists no extensions; the extensions read before are kept.");
    return false;
  }

  OvSupportedExtensions& ext = gExtensions;
  ext.OpenGL12 = ext.OpenGL13 = ext.OpenGL20 = ext.OpenGL30 = ext.OpenGL31 = ext.OpenGL32 = false;
  ext.KHR_debug = false;
  gFurtherExtensions.ARB_sync = false;

  // 1. Version, lowered to the cap.
  bool capped = false;
  float version = 0.0f;
  {
    // Version 4.6 becomes 4.6f; with a cap of 1.5f it is lowered to 1.5f, and OpenGL12 and
    // OpenGL13 hold while OpenGL20 and above do not.
    version = static_cast<float>(major) + static_cast<float>(minor) / 10.0f;
    if (version > highestVersion) {
      version = highestVersion;
      capped = true;
    }
    // Compared with a margin: 1.2f and friends are not exact in binary.
    const float e = 1e-4f;
    ext.OpenGL12 = version >= 1.2f - e;
    ext.OpenGL13 = version >= 1.3f - e;
    ext.OpenGL20 = version >= 2.0f - e;
    ext.OpenGL30 = version >= 3.0f - e;
    ext.OpenGL31 = version >= 3.1f - e;
    ext.OpenGL32 = version >= 3.2f - e;
  }
  gVersion = version;

  // 2., 3. Extensions, by whole names.
  ext.KHR_debug = isExtensionInList(list, "GL_KHR_debug");
  // Sync objects are core since 3.2, so the version alone is enough; under a lower cap only the
  // list decides.
  gFurtherExtensions.ARB_sync = isExtensionInList(list, "GL_ARB_sync") || ext.OpenGL32;
// Expands to one assignment for each entry of the extension list, so these flags need no reset
// beforehand. An entry with a null name reads as false.
#define OV_READ_FLAG(flag, name) ext.flag = readFlag(list, name);
  OV_GL_EXTENSION_LIST(OV_READ_FLAG)
#undef OV_READ_FLAG
  ext.textureRectangle = ext.textureRectangle || isExtensionInList(list, "GL_EXT_texture_rectangle");

  // 4. What the versions above the cap bring is withdrawn.
  if (capped) {
    // The driver's list ignores the cap, so flags are taken back by hand. With a cap of 1.2 the
    // first two groups are cleared and the last is kept.
    if (!ext.OpenGL20)
      ext.ARB_framebuffer_object = ext.EXT_framebuffer_object = false;
    if (!ext.OpenGL13) {
      ext.ARB_texture_compression = ext.ARB_texture_env_add = ext.ARB_texture_env_dot3 = false;
      ext.ARB_texture_env_combine = ext.ARB_texture_border_clamp = ext.ARB_texture_cube_map = false;
      ext.ARB_multisample = ext.ARB_multitexture = ext.ARB_transpose_matrix = false;
    }
    if (!ext.OpenGL12) {
      ext.EXT_draw_range_elements = ext.NV_vertex_array_range = ext.NV_vertex_array_range2 = false;
      ext.NV_vertex_program = ext.NV_vertex_program1_1 = ext.ATI_vertex_array_object = false;
      ext.ARB_imaging = false;
    }
  }
  return true;
}

} // namespace OvGraphics::OpenGL
