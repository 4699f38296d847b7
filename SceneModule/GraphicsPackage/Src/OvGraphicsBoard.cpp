/*
 * Asks the OpenGL driver for its limits, features and identity, keeps the answers in mCapabilities
 * and three strings, and prints them on request. The constructor fills everything at once through
 * checkCapabilities(), so a context has to be current when a board is made. The extension flags
 * decide which limits are queried, and a fallback value stands in for the others. Printing reads
 * only the stored values and makes no OpenGL call.
 */
#include "GraphicsPackage/OvGraphicsBoard.h"

#include "GraphicsPackage/OvSupportedExtensions.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <algorithm>
#include <iostream>

using namespace OvGraphics;

namespace {

// OpenGL leaves the variable untouched when it rejects a query, so the preset 0 is what an unknown
// name gives.
GLint getInteger(GLenum name)
{
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// Clamps before narrowing: a driver limit of 256 becomes 255, where a bare cast would wrap it to
// 0, and a negative value becomes 0.
uint8_t toByte(GLint value)
{
  return static_cast<uint8_t>(std::clamp<GLint>(value, 0, 255));
}

// glGetString returns null on an error, and a std::string cannot be built from null, so that case
// gives an empty string.
std::string getString(GLenum name)
{
  const GLubyte* text = glGetString(name);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Reads a limit of the assembly program target given, vertex or fragment. The caller checks the
// matching ARB extension first, since the entry point comes with it.
GLint getProgramLimit(GLenum target, GLenum name)
{
  GLint value = 0;
  glGetProgramivARB(target, name, &value);
  return value;
}

const char* onOff(bool value)
{
  return value ? "ON" : "- Not available -";
}

} // namespace

OvGraphicsBoard::OvGraphicsBoard()
{
  checkCapabilities();
}

// Each limit that depends on an extension or a later OpenGL level is queried only under its flag.
// The order of the assignments matters, because later fields fall back on earlier ones.
void OvGraphicsBoard::checkCapabilities()
{
  const OvGraphics::OpenGL::OvSupportedExtensions& ext = OvGraphics::OpenGL::getSupportedExtensions();
  OvGraphicsDeviceCapabilities& c = mCapabilities;
  c.mNbClipPlanes = toByte(getInteger(GL_MAX_CLIP_PLANES));
  c.mNbLightUnits = toByte(getInteger(GL_MAX_LIGHTS));
  c.mNbFixedTextureUnits = ext.ARB_multitexture ? toByte(std::max<GLint>(getInteger(GL_MAX_TEXTURE_UNITS), 8)) : 1;
  // The three texture counts form a chain: without fragment programs the coordinate count repeats
  // the fixed unit count, and without OpenGL 2.0 the image unit count repeats the coordinate
  // count. With none of the three flags set, all of them are 1.
  c.mNbTextureCoords = ext.ARB_fragment_program ? toByte(getInteger(GL_MAX_TEXTURE_COORDS)) : c.mNbFixedTextureUnits;
  c.mNbTextureUnits = ext.OpenGL20 ? toByte(getInteger(GL_MAX_TEXTURE_IMAGE_UNITS)) : c.mNbTextureCoords;
  // Zero also serves below as the mark of a driver without OpenGL 2.0: both program profiles test
  // it before they ask for their uniform component limits.
  c.mMaximumVaryingFloats = ext.OpenGL20 ? static_cast<uint32_t>(getInteger(GL_MAX_VARYING_FLOATS)) : 0;
  c.mMaximumTextureWidth = c.mMaximumTextureHeight = static_cast<uint32_t>(getInteger(GL_MAX_TEXTURE_SIZE));
  c.mMaximumTextureDepth = ext.OpenGL12 ? static_cast<uint32_t>(getInteger(GL_MAX_3D_TEXTURE_SIZE)) : 0;
  // A degree of 1 means no anisotropic filtering. It is set first, so it stays when the extension
  // is absent.
  c.mMaximumAnisotropyDegree = 1.0f;
  if (ext.EXT_texture_filter_anisotropic)
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &c.mMaximumAnisotropyDegree);

  // Without the extension the profile's limits are not written here and keep the values they were
  // constructed with.
  if (ext.ARB_vertex_program) {
    OvGraphicsDeviceCapabilities::OvProfile& p = c.mVertexProfile;
    p.envParameters = getProgramLimit(GL_VERTEX_PROGRAM_ARB, GL_MAX_PROGRAM_ENV_PARAMETERS_ARB);
    p.localParameters = getProgramLimit(GL_VERTEX_PROGRAM_ARB, GL_MAX_PROGRAM_LOCAL_PARAMETERS_ARB);
    p.instructions = getProgramLimit(GL_VERTEX_PROGRAM_ARB, GL_MAX_PROGRAM_INSTRUCTIONS_ARB);
    // The split into ALU instructions, texture instructions and indirections is queried for
    // fragment programs only, so the vertex profile gets zeros.
    p.aluInstructions = p.textureInstructions = p.textureIndirections = 0;
    p.temporaries = getProgramLimit(GL_VERTEX_PROGRAM_ARB, GL_MAX_PROGRAM_TEMPORARIES_ARB);
    p.parameters = getProgramLimit(GL_VERTEX_PROGRAM_ARB, GL_MAX_PROGRAM_PARAMETERS_ARB);
    p.attributes = getProgramLimit(GL_VERTEX_PROGRAM_ARB, GL_MAX_PROGRAM_ATTRIBS_ARB);
    p.uniformComponents =
        c.mMaximumVaryingFloats != 0 ? static_cast<uint32_t>(getInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS)) : 0;
  }
  if (ext.ARB_fragment_program) {
    OvGraphicsDeviceCapabilities::OvProfile& p = c.mFragmentProfile;
    p.envParameters = getProgramLimit(GL_FRAGMENT_PROGRAM_ARB, GL_MAX_PROGRAM_ENV_PARAMETERS_ARB);
    p.localParameters = getProgramLimit(GL_FRAGMENT_PROGRAM_ARB, GL_MAX_PROGRAM_LOCAL_PARAMETERS_ARB);
    p.instructions = getProgramLimit(GL_FRAGMENT_PROGRAM_ARB, GL_MAX_PROGRAM_INSTRUCTIONS_ARB);
    p.aluInstructions = getProgramLimit(GL_FRAGMENT_PROGRAM_ARB, GL_MAX_PROGRAM_ALU_INSTRUCTIONS_ARB);
    p.textureInstructions = getProgramLimit(GL_FRAGMENT_PROGRAM_ARB, GL_MAX_PROGRAM_TEX_INSTRUCTIONS_ARB);
    p.textureIndirections = getProgramLimit(GL_FRAGMENT_PROGRAM_ARB, GL_MAX_PROGRAM_TEX_INDIRECTIONS_ARB);
    p.temporaries = getProgramLimit(GL_FRAGMENT_PROGRAM_ARB, GL_MAX_PROGRAM_TEMPORARIES_ARB);
    p.parameters = getProgramLimit(GL_FRAGMENT_PROGRAM_ARB, GL_MAX_PROGRAM_PARAMETERS_ARB);
    p.attributes = getProgramLimit(GL_FRAGMENT_PROGRAM_ARB, GL_MAX_PROGRAM_ATTRIBS_ARB);
    p.uniformComponents =
        c.mMaximumVaryingFloats != 0 ? static_cast<uint32_t>(getInteger(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS)) : 0;
  }

  c.mLimitedNonPowerOfTwoTexture = ext.textureRectangle;
  c.mNonPowerOfTwoTexture = ext.ARB_texture_non_power_of_two;
  c.mDepthTexture = ext.ARB_depth_texture;
  c.mDepthTextureCompareMode = ext.ARB_shadow;
  c.mTextureMirrorOnce = ext.ATI_texture_mirror_once;
  c.mS3TCCompression = ext.EXT_texture_compression_s3tc;
  c.mVertexBufferObject = ext.ARB_vertex_buffer_object;
  c.mPointSprite = ext.ARB_point_sprite;
  // Both extensions are required, so a driver that has only the EXT form counts as having no frame
  // buffer objects.
  c.mFrameBufferObject = ext.EXT_framebuffer_object && ext.ARB_framebuffer_object;
  // Depends on the line above: without frame buffer objects one render target is left, that of the
  // canvas.
  c.mMRTCount = c.mFrameBufferObject ? getInteger(GL_MAX_COLOR_ATTACHMENTS) : 1;
  GLboolean stereo = GL_FALSE;
  glGetBooleanv(GL_STEREO, &stereo);
  c.mStereo = stereo == GL_TRUE;

  // These strings come from the current context, and each is empty when the driver gives none.
  mVendor = getString(GL_VENDOR);
  mName = getString(GL_RENDERER);
  mVersion = getString(GL_VERSION);
}

void OvGraphicsBoard::displayInformations() const
{
  displayInformations(std::cout);
}

// Writes one line for each capability to the stream given; the overload without a parameter sends
// the same text to the standard output.
void OvGraphicsBoard::displayInformations(std::ostream& out) const
{
  const OvGraphicsDeviceCapabilities& c = mCapabilities;
  out << mVendor << " - " << mName << " - OpenGL v" << mVersion << std::endl;
  // The counts clamped by toByte() are bytes, which a stream would write as characters: 8 would
  // come out as a backspace. The conversion to unsigned prints the number.
  out << " - Number of clip planes     : " << unsigned(c.getNbClipPlanes()) << std::endl;
  out << " - Number of light units     : " << unsigned(c.getNbLightUnits()) << std::endl;
  out << " - Number of texture units   : " << unsigned(c.getNbFixedTextureUnits()) << std::endl;
  out << " - Number of tex. image units: " << unsigned(c.getNbTextureUnits()) << std::endl;
  out << " - Maximum texture size      : " << c.getMaximumTextureWidth() << "x" << c.getMaximumTextureHeight() << "x"
      << c.getMaximumTextureDepth() << std::endl;
  out << " - Maximum anisotropy degree : " << c.getMaximumAnisotropyDegree() << std::endl;
  const OvGraphicsDeviceCapabilities::OvProfile& v = c.getVertexProgramProfile();
  out << " - Vertex program profile    : " << v.name << std::endl;
  out << "       * Standard profile    : " << onOff(v.standard) << std::endl;
  // The limits are listed only for a standard profile; otherwise the "Not available" line above
  // ends the section.
  if (v.standard) {
    out << "       * Max env parameters  : " << v.envParameters << std::endl;
    out << "       * Max local parameters: " << v.localParameters << std::endl;
    out << "       * Max instuctions     : " << v.instructions << std::endl;
    out << "       * Max temporaries     : " << v.temporaries << std::endl;
    out << "       * Max parameters      : " << v.parameters << std::endl;
    out << "       * Max attributes      : " << v.attributes << std::endl;
  }
  const OvGraphicsDeviceCapabilities::OvProfile& f = c.getFragmentProgramProfile();
  out << " - Fragment program profile  : " << f.name << std::endl;
  out << "       * Standard profile    : " << onOff(f.standard) << std::endl;
  // Lists three lines more than the vertex profile, for the ALU, texture and indirection limits
  // that are queried for fragment programs alone.
  if (f.standard) {
    out << "       * Max env parameters  : " << f.envParameters << std::endl;
    out << "       * Max local parameters: " << f.localParameters << std::endl;
    out << "       * Max instuctions     : " << f.instructions << std::endl;
    out << "       * Max ALU instructions: " << f.aluInstructions << std::endl;
    out << "       * Max Tex instructions: " << f.textureInstructions << std::endl;
    out << "       * Max Tex indirections: " << f.textureIndirections << std::endl;
    out << "       * Max temporaries     : " << f.temporaries << std::endl;
    out << "       * Max parameters      : " << f.parameters << std::endl;
    out << "       * Max attributes      : " << f.attributes << std::endl;
  }
  out << " - NPOT texture              : " << onOff(c.isNonPowerOfTwoTextureSupported()) << std::endl;
  out << " - NPOT texture [Limited]    : " << onOff(c.isLimitedNonPowerOfTwoTextureSupported()) << std::endl;
  out << " - Depth texture             : " << onOff(c.isDepthTextureSupported()) << std::endl;
  out << " - Depth texture compare mode : " << onOff(c.isDepthTextureCompareModeSupported()) << std::endl;
  out << " - Texture mirror once       : " << onOff(c.isTextureMirrorOnceSupported()) << std::endl;
  out << " - S3TC compression          : " << onOff(c.isS3TCCompressionSupported()) << std::endl;
  out << " - Vertex buffer object      : " << onOff(c.isVertexBufferObjectSupported()) << std::endl;
  out << " - Point sprite              : " << onOff(c.isPointSpriteSupported()) << std::endl;
}
