/*
 * Tests the soft particle shader texts and the static start and stop of OvParticlePass. The draw
 * tests do without the library's program objects: resolved() fetches a registered text,
 * buildBare() links it as a plain GL program, the test sets textures and uniforms by hand,
 * fullQuad() draws, and the colour buffer is read back and compared. Textures and programs collect
 * in the fixture until TearDown. The state test has to start the pass again after stopping it,
 * because its objects are shared by the whole process.
 */
#include "VegetationPackage/OvParticlePass.h"
#include "VegetationPackage/OvParticleSystemNode.h"

#include "OvParticleTestSupport.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace OvSoftParticleProgramTestCases {

using namespace OvScene;
using namespace OvGraphics::Testing;

const char* const cTexts[] = {"OvSoftParticle_defs.glsl",      "OvSoftParticle_vp.glsl",
                              "OvSoftParticle_fp.glsl",        "OvSoftParticleCompose_defs.glsl",
                              "OvSoftParticleCompose_vp.glsl", "OvSoftParticleCompose_fp.glsl"};

// A registered text with its include resolved.
std::string resolved(const char* name)
{
  std::string text = OvGraphics::OvProgramSourceManager::get().getSource(name);
  OvGraphics::OvProgramSourceManager::get().resolveInclude(text, OvFoundation::OvURL(), true);
  return text;
}

TEST(OvSoftParticleStateTest, TheLibraryStartMakesBothObjectsOnce)
{
  for (const char* name : cTexts)
    EXPECT_TRUE(OvGraphics::OvProgramSourceManager::get().contains(name)) << name;
  OvGraphics::OvProgramState* programs = OvParticlePass::getDefaultProgramState();
  OvGraphics::OvShader* compose = OvParticlePass::getDefaultComposeShader();
  ASSERT_NE(programs, nullptr);
  ASSERT_NE(compose, nullptr);
  EXPECT_NE(programs->getProgramLabelStateById(OvGraphics::OvProgramLabelManager::cParticleLabelId, false), nullptr);
  EXPECT_EQ(programs->getProgramLabelStateById(OvGraphics::OvProgramLabelManager::cDefaultLabelId, false), nullptr);
  EXPECT_EQ(compose->getDepthFunctionActivation(), OvFoundation::eDisabled);
  ASSERT_NE(compose->getProgramState(), nullptr);
  EXPECT_NE(
      compose->getProgramState()->getProgramLabelStateById(OvGraphics::OvProgramLabelManager::cDefaultLabelId, false),
      nullptr);
  // A second start has to keep the objects: nodes take the program state when they are made, so a
  // replaced one would leave older nodes with a different state.
  OvParticlePass::staticInitialize();
  EXPECT_EQ(OvParticlePass::getDefaultProgramState(), programs);
  EXPECT_EQ(OvParticlePass::getDefaultComposeShader(), compose);

  // Nodes take the program state when they are made.
  OvStdParticleSystemNode* node = OvStdParticleSystemNode::create();
  EXPECT_EQ(node->getShader()->getProgramState(), programs);
  node->destroy();

  OvParticlePass::staticFinalize();
  EXPECT_EQ(OvParticlePass::getDefaultProgramState(), nullptr);
  EXPECT_EQ(OvParticlePass::getDefaultComposeShader(), nullptr);
  OvParticlePass::staticFinalize();
  OvStdParticleSystemNode* bare = OvStdParticleSystemNode::create();
  EXPECT_EQ(bare->getShader()->getProgramState(), nullptr) << "made before the programs exist";
  bare->destroy();
  // The pass is global to the process, so it is started again for tests that run later. Only
  // non-null is checked, since the new objects need not have the old addresses.
  OvParticlePass::staticInitialize();
  EXPECT_NE(OvParticlePass::getDefaultProgramState(), nullptr);
}

class OvSoftParticleDrawTest : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  static const int cSize = 16;

  void TearDown() override
  {
    // GL calls need a live context, so nothing is deleted without a device. The program in use is
    // released first, because GL only marks a current program for deletion and keeps it until it
    // is no longer current.
    if (mDevice != nullptr) {
      glUseProgram(0);
      for (GLuint texture : mTextures)
        glDeleteTextures(1, &texture);
      for (GLuint program : mPrograms)
        glDeleteProgram(program);
      // The tests call glUseProgram themselves, without the device's program section, so the
      // section is set to no program too.
      device().editProgramSection().setProgram(nullptr, nullptr);
    }
    OvSmallDeviceTest::TearDown();
  }

  // The registered texts, includes resolved, as a GL program with the attributes at 0, 1 and
  // 2 and the given define lines first; 0 on failure.
  GLuint buildBare(const char* vertex, const char* fragment, const std::string& defines = std::string())
  {
    // The stage define comes first, then the variant's lines, then the text, so that conditions in
    // the text see both.
    const std::string sources[2] = {"#define OV_VERTEX_PROGRAM\n" + defines + resolved(vertex),
                                    "#define OV_FRAGMENT_PROGRAM\n" + defines + resolved(fragment)};
    const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    GLuint program = glCreateProgram();
    // Recorded before any step can fail, so TearDown deletes the program after an early return
    // too.
    mPrograms.push_back(program);
    for (int i = 0; i < 2; ++i) {
      GLuint shader = glCreateShader(kinds[i]);
      const char* text = sources[i].c_str();
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      GLint ok = 0;
      glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
      if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        ADD_FAILURE() << (i == 0 ? vertex : fragment) << ": " << log;
        return 0;
      }
      glAttachShader(program, shader);
      glDeleteShader(shader);
    }
    // Attribute places take effect at link time, so they are bound before glLinkProgram. Place 0
    // matters most: in fullQuad, setting attribute 0 is what emits a vertex.
    glBindAttribLocation(program, 0, "aPosition");
    glBindAttribLocation(program, 1, "aColor");
    glBindAttribLocation(program, 2, "aTexCoord0");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? program : 0;
  }

  // Makes a cSize by cSize texture on the active texture unit and leaves it bound there, so the
  // caller picks the unit with glActiveTexture first. The fixture owns the name until TearDown.
  GLuint texture(GLint internal, GLenum format, GLenum type, const void* pixels)
  {
    GLuint name = 0;
    glGenTextures(1, &name);
    mTextures.push_back(name);
    glBindTexture(GL_TEXTURE_2D, name);
    // No mipmaps are uploaded, and with GL's default minifying filter such a texture would be
    // incomplete. GL_NEAREST also hands back texels unmixed, which the byte comparison of the
    // compose test needs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, cSize, cSize, 0, format, type, pixels);
    return name;
  }

  // A quad over the whole frame at clip depth z, through the generic attributes.
  static void fullQuad(float z, float eyeZ, bool eyeSpace, const float* projection)
  {
    static const float cCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glBegin(GL_QUADS);
    for (const auto& corner : cCorners) {
      // Colour and texture coordinate are set before attribute 0, because between glBegin and
      // glEnd attribute 0 completes the vertex with the values current at that moment.
      glVertexAttrib4f(1, 1.0f, 0.5f, 0.25f, 1.0f);
      glVertexAttrib2f(2, (corner[0] + 1) / 2, (corner[1] + 1) / 2);
      // In eye space z is ignored, otherwise eyeZ is. With eyeZ -5 and projection[0] = 1 the right
      // corners get x = 5; the projection makes w = 5, so x / w = 1, the edge of the frame.
      if (eyeSpace) {
        // A corner of the frame at that eye depth: x and y scaled out by -z / focal.
        glVertexAttrib4f(0, corner[0] * -eyeZ / projection[0], corner[1] * -eyeZ / projection[5], eyeZ, 1.0f);
      } else {
        glVertexAttrib4f(0, corner[0], corner[1], z, 1.0f);
      }
    }
    glEnd();
  }

  std::vector<GLuint> mTextures;
  std::vector<GLuint> mPrograms;
};

TEST_F(OvSoftParticleDrawTest, BothProgramsLinkInEveryVariant)
{
  struct Case
  {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* defines;
  };
  const std::vector<Case> cases = {
      {"SoftParticle2D", "OvSoftParticle_vp.glsl", "OvSoftParticle_fp.glsl", "#define USE_TEXTURE3D 0\n"},
      {"SoftParticle3D", "OvSoftParticle_vp.glsl", "OvSoftParticle_fp.glsl", "#define USE_TEXTURE3D 1\n"},
      {"Compose", "OvSoftParticleCompose_vp.glsl", "OvSoftParticleCompose_fp.glsl", ""},
  };
  for (const Case& c : cases)
    EXPECT_NE(buildBare(c.vertex, c.fragment, c.defines), 0u) << c.name;
}

// A sprite at eye depth -5 in front of opaque surfaces at several depths (uSoftness 1): hidden
// behind one, faded in over one unit in front of one, full in front of a far one.
TEST_F(OvSoftParticleDrawTest, SpritesFadeAgainstTheOpaqueDepth)
{
  const GLuint program = buildBare("OvSoftParticle_vp.glsl", "OvSoftParticle_fp.glsl");
  ASSERT_NE(program, 0u);
  // A perspective projection, near 1, far 100, 90 degrees.
  const float n = 1.0f, f = 100.0f;
  const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
  // Gives the depth a depth buffer would hold, 0 at the near plane and 1 at the far one. For eyeZ
  // -5: clipZ = 5.101 - 2.020 = 3.081, divided by 5 is 0.616, and (0.616 + 1) / 2 = 0.808.
  auto windowDepth = [&](float eyeZ) {
    const float clipZ = projection[10] * eyeZ + projection[14];
    const float clipW = -eyeZ;
    return (clipZ / clipW + 1) / 2;
  };
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const unsigned char white[cSize * cSize * 4] = {};
  std::vector<unsigned char> opaqueWhite(cSize * cSize * 4, 255);
  (void)white;
  struct Case
  {
    const char* name;
    float opaqueEyeZ;
    int alpha;
  };
  // The sprite stands at -5. A surface at -5.5 leaves half of the softness unit, so alpha is 0.5 *
  // 255 = 127.5, expected as 128; at -6 and beyond it is full, at -5 or nearer it is 0.
  const std::vector<Case> cases = {
      {"BehindTheOpaqueSurface", -4.0f, 0}, {"AtTheOpaqueSurface", -5.0f, 0}, {"HalfAUnitInFront", -5.5f, 128},
      {"OneUnitOrMoreInFront", -6.0f, 255}, {"FarInFront", -50.0f, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> depth(cSize * cSize, windowDepth(c.opaqueEyeZ));
    glActiveTexture(GL_TEXTURE1);
    texture(GL_R32F, GL_RED, GL_FLOAT, depth.data());
    glActiveTexture(GL_TEXTURE0);
    texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, opaqueWhite.data());
    glViewport(0, 0, cSize, cSize);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Depth test and blending stay off, so hiding can come only from the shader's own alpha, and
    // the pixel read back is the fragment's output unmixed.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uOvModelViewMatrix"), 1, GL_FALSE, identity);
    glUniformMatrix4fv(glGetUniformLocation(program, "uOvProjectionMatrix"), 1, GL_FALSE, projection);
    glUniform1i(glGetUniformLocation(program, "uOvDiffuseMap0"), 0);
    glUniform1i(glGetUniformLocation(program, "uOvOpaqueDepthMap"), 1);
    glUniform1f(glGetUniformLocation(program, "uSoftness"), 1.0f);
    glUniform2f(glGetUniformLocation(program, "uOvFrameSize"), float(cSize), float(cSize));
    fullQuad(0.0f, -5.0f, true, projection);
    glUseProgram(0);
    const std::array<unsigned char, 4> pixel = OvScene::Testing::readPixel(cSize / 2, cSize / 2);
    EXPECT_NEAR(pixel[3], c.alpha, 2);
    // Red stays 255 even where alpha is 0: the fade acts on alpha and does not darken the colour.
    EXPECT_EQ(pixel[0], 255) << "colour = texel * vertex colour";
    EXPECT_NEAR(pixel[1], 128, 1);
  }
}

// The compose program: with uOpacityFactor 0 the opaque image byte for byte, always opaque;
// with 1 and opaque particles the particle image.
TEST_F(OvSoftParticleDrawTest, ComposeBlendsTheParticleImageByItsAlpha)
{
  const GLuint program = buildBare("OvSoftParticleCompose_vp.glsl", "OvSoftParticleCompose_fp.glsl");
  ASSERT_NE(program, 0u);
  std::vector<unsigned char> opaque(cSize * cSize * 4), particles(cSize * cSize * 4);
  for (size_t i = 0; i < opaque.size(); ++i) {
    // The opaque image's alpha of 77 must not reach the output, which has to be 255. The colour
    // bytes vary from pixel to pixel, so a shifted or flipped image would show: bytes 0, 1, 2 are
    // 0, 37, 74 in one image and 5, 96, 187 in the other.
    opaque[i] = (i % 4 == 3) ? 77 : (unsigned char)((i * 37) % 251);
    particles[i] = (i % 4 == 3) ? 255 : (unsigned char)((i * 91 + 5) % 253);
  }
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  struct Case
  {
    const char* name;
    float opacity;
    const std::vector<unsigned char>* expected;
  };
  const std::vector<Case> cases = {{"OpacityZeroIsTheOpaqueImage", 0.0f, &opaque},
                                   {"OpacityOneWithOpaqueParticlesIsTheParticleImage", 1.0f, &particles}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glActiveTexture(GL_TEXTURE1);
    texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, particles.data());
    glActiveTexture(GL_TEXTURE0);
    texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, opaque.data());
    glViewport(0, 0, cSize, cSize);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uOvProjectionMatrix"), 1, GL_FALSE, identity);
    glUniform1i(glGetUniformLocation(program, "uOvOpaqueMap"), 0);
    glUniform1i(glGetUniformLocation(program, "uOvParticleMap"), 1);
    glUniform1f(glGetUniformLocation(program, "uOpacityFactor"), c.opacity);
    // The identity projection passes the corners through as clip coordinates, so the quad covers
    // the frame exactly and each pixel centre meets a texel centre, at 0.5 / 16 for the first.
    fullQuad(0.0f, 0.0f, false, identity);
    glUseProgram(0);
    glFinish();
    std::vector<unsigned char> image(cSize * cSize * 4);
    glReadPixels(0, 0, cSize, cSize, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    unsigned differences = 0;
    for (size_t i = 0; i < image.size(); ++i) {
      if (i % 4 == 3)
        EXPECT_EQ(image[i], 255) << i;
      else if (image[i] != (*c.expected)[i])
        ++differences;
    }
    EXPECT_EQ(differences, 0u);
  }
}

} // namespace OvSoftParticleProgramTestCases
