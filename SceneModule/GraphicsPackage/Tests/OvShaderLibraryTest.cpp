/*
 * Checks the library of GLSL programs in three stages: the registered sources and their includes,
 * the building of many define combinations, and the colours the programs draw. The base fixture
 * supplies a small device and a collector of reports, and build() turns two source texts and a
 * define string into a linked program or a log. The tables of rows at the top drive the loops, so
 * a new case is usually a new row. Drawing tests render to a canvas of 16 x 16 pixels, read single
 * pixels back and compare them with values worked out on the CPU, within a tolerance of 2 per
 * channel. Two derived fixtures add a scene with a material and a light, and a single point for
 * the point clouds. Whatever a test binds to the device is unbound or replaced before its owner
 * releases it.
 */
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvProgramUnit.h"
#include "GraphicsPackage/OvShader.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"

#include <epoxy/gl.h>
#include "OvTestTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvShaderLibraryTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

namespace {

// Drives the registration test alone: a source missing from this table is not checked there for
// its includes or its version line. The programs to build are listed separately in
// libraryVariants.
const char* const cLibraryNames[] = {
    "OvHighQuality_defs.glsl",
    "OvHighQualityLighting_defs.glsl",
    "OvHighQuality_vp.glsl",
    "OvHighQuality_fp.glsl",
    "OvLowQuality_defs.glsl",
    "OvLowQuality_vp.glsl",
    "OvLowQuality_fp.glsl",
    "OvFogFunctions.glsl",
    "OvHighlight_defs.glsl",
    "OvDraping_defs.glsl",
    "OvShadow_defs.glsl",
    "OvShadow_vp.glsl",
    "OvShadow_fp.glsl",
    "OvLinearDepth_defs.glsl",
    "OvLinearDepth_vp.glsl",
    "OvLinearDepth_fp.glsl",
    "OvPointCloud_defs.glsl",
    "OvPointCloud_vp.glsl",
    "OvPointCloud_fp.glsl",
    "OvEffects_defs.glsl",
    "OvEffects_vp.glsl",
    "OvFXAA_defs.glsl",
    "OvFXAA_vp.glsl",
    "OvFXAA_fp.glsl",
    "OvFakeHDR_fp.glsl",
    "OvLuminance_fp.glsl",
    "OvLuminanceWithTime_fp.glsl",
    "OvLuminanceStorage_fp.glsl",
    "OvDynamicToneMapping_fp.glsl",
    "OvAttenuate_fp.glsl",
    "OvSeparateGaussianBlurX_fp.glsl",
    "OvSeparateGaussianBlurY_fp.glsl",
    "OvGlow_thresholder_fp.glsl",
    "OvGlow_SeparateGaussianBlurX_fp.glsl",
    "OvGlow_SeparateGaussianBlurY_fp.glsl",
    "OvGlow_compositing_fp.glsl",
    "OvPrevious_defs.glsl",
    "OvPrevious_vp.glsl",
    "OvPrevious_fp.glsl",
};

// Returns a reference to the text obtained from the source manager, so a caller that edits the
// text has to copy it first, as the include test does.
const std::string& source(const std::string& name)
{
  return OvProgramSourceManager::get().getSource(name);
}

// For objects on which the test itself called addReference once. That reference is given back
// before destroy is called.
void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

// "A=1 B=2" as the automatic define lines of a meta program.
std::string defineLines(const std::string& defines)
{
  // Splits at single spaces. "NB_LIGHTS=1 HAS_MAP" gives the lines "#define NB_LIGHTS 1" and
  // "#define HAS_MAP 1": an item without an equals sign gets the value 1.
  std::string lines;
  size_t at = 0;
  while (at < defines.size()) {
    size_t end = defines.find(' ', at);
    if (end == std::string::npos)
      end = defines.size();
    std::string item = defines.substr(at, end - at);
    const size_t equal = item.find('=');
    // Empty items come from a leading space or two spaces in a row, as when an empty map list is
    // joined with " NB_BONES=0". They must not become a define without a name.
    if (!item.empty())
      lines +=
          "#define " + item.substr(0, equal) + " " + (equal == std::string::npos ? "1" : item.substr(equal + 1)) + "\n";
    // After the last item this is one past the size of the string, which ends the loop.
    at = end + 1;
  }
  return lines;
}

// One program of the library and one set of define values.
struct OvVariant
{
  // Only labels the row in a failure message; the build does not use it.
  std::string name;
  // Either the name of a registered source, recognised by its ending .glsl, or the source text
  // itself.
  std::string vertex;
  // Either a registered name or a whole source text, which is recognised by the word main in it. A
  // library name containing "main" would be mistaken for source text.
  std::string fragment;
  // Items in the form that defineLines reads, separated by spaces; empty for the defaults of the
  // source.
  std::string defines;
};

// Callers pass as many types to pack as they give in count, and no more shadows than lights;
// nothing is checked here. The result has no space at its end, so further defines are appended
// with a leading one.
std::string lights(int count, int packed, int shadows)
{
  return "NB_LIGHTS=" + std::to_string(count) + " PACKED_LIGHT_TYPE=" + std::to_string(packed) +
         " NB_SHADOW_LIGHTS=" + std::to_string(shadows);
}

// Light i has type types[i] (spot 0, directional 1, point 2, ambient 3).
int pack(const std::vector<int>& types)
{
  // Two bits a light, light 0 in the lowest. {3, 0, 1} gives 3 + 0 + (1 << 4) = 19. A type above 3
  // would spill into the bits of the next light.
  int packed = 0;
  for (size_t i = 0; i < types.size(); ++i)
    packed |= types[i] << (2 * i);
  return packed;
}

// Adds the rows that both qualities share, and with high set also those for the maps and the
// draping that are built for the high quality only. The quality string forms the file names as
// well as the row names.
void addLit(std::vector<OvVariant>& rows, const std::string& quality, bool high)
{
  const std::string vertex = "Ov" + quality + "_vp.glsl";
  const std::string fragment = "Ov" + quality + "_fp.glsl";
  auto add = [&](const std::string& name, const std::string& defines) {
    rows.push_back({quality + "_" + name, vertex, fragment, defines});
  };
  // Entry n holds exactly n types, so the loop below can use the light count as the index. {1, 2}
  // packs to 1 + 8 = 9, and the last entry, with all four types, to 2 + 12 + 16 + 0 = 30.
  const std::vector<std::vector<int>> types = {{}, {0}, {1, 2}, {3, 0, 1}, {2, 3, 1, 0}};
  for (int n = 0; n <= 3; ++n)
    for (int bones : {0, 4})
      add("Lights" + std::to_string(n) + "_Bones" + std::to_string(bones),
          lights(n, pack(types[n]), 0) + " NB_BONES=" + std::to_string(bones));
  add("FourLightsOfEveryType", lights(4, pack(types[4]), 0));
  // Shadows on spot and directional lights, the other lights unshadowed.
  add("OneShadowOfTwo", lights(2, pack({0, 1}), 1));
  // The lights meant to have shadows stand first in the list: here the directional and the spot
  // light are the two shadowed ones, and the point light comes last.
  add("TwoShadows", lights(3, pack({1, 0, 2}), 2) + " NB_BONES=4");
  const std::string common = "HAS_DIFFUSE_MAP0=1 HAS_DIFFUSE_MAP1=1 HAS_REFLECTION_MAP=1 HAS_OPACITY_MAP=1 "
                             "HAS_EMISSIVE_MAP=1 ";
  add("EveryMap",
      lights(2, pack({1, 2}), 1) + " " + common +
          (high ? "HAS_NORMAL_MAP=1 HAS_SPECULAR_AND_SHININESS_MAP=1 HAS_SPECULAR_MAP=1 HAS_SHININESS_MAP=1" : ""));
  add("DiffuseAndOpacityMap", lights(1, pack({1}), 0) + " HAS_DIFFUSE_AND_OPACITY_MAP0=1 HAS_DIFFUSE_MAP1=1");
  add("ReflectionWithoutShadows", lights(1, pack({2}), 0) + " HAS_REFLECTION_MAP=1 HAS_DIFFUSE_MAP0=1");
  // The low-quality programs are not built with these defines.
  if (high) {
    add("SpecularAndShininessMaps", lights(1, pack({1}), 0) + " HAS_SPECULAR_MAP=1 HAS_SHININESS_MAP=1");
    add("SpecularMapOnly", lights(1, pack({1}), 0) + " HAS_SPECULAR_MAP=1 HAS_REFLECTION_MAP=1");
    add("ShininessMapOnly", lights(1, pack({1}), 0) + " HAS_SHININESS_MAP=1");
    add("NormalMapWithBones", lights(1, pack({0}), 0) + " HAS_NORMAL_MAP=1 NB_BONES=4");
    add("Draping", lights(1, pack({1}), 0) + " PROJECTION_VECTOR=1 DRAPING_ON_3D_ENABLED=1 NB_SURFACE_MODIFIER=2");
    add("DrapingWithoutModifiers", lights(1, pack({1}), 0) + " PROJECTION_VECTOR=1");
  }
  // The remaining loops change one define at a time on top of a single directional light, so that
  // a failing row points at the mode that broke.
  for (int mode = 0; mode <= 5; ++mode)
    add("TrackMode" + std::to_string(mode),
        lights(1, pack({1}), 0) + " MATERIAL_COLOR_TRACK_MODE=" + std::to_string(mode));
  for (int fade = 1; fade <= 2; ++fade)
    add("LodFade" + std::to_string(fade), lights(1, pack({1}), 0) + " LOD_FADE_MODE=" + std::to_string(fade));
  for (int fog = 0; fog <= 2; ++fog)
    add("Fog" + std::to_string(fog), lights(1, pack({1}), 0) + " IS_FOG_ENABLED=1 FOG_MODE=" + std::to_string(fog));
}

// The order of the rows matters only for the Shadow and LinearDepth names, which contain the row
// count at the time they are added. The highlight rows are appended by the test, since they use a
// fragment text of its own.
std::vector<OvVariant> libraryVariants()
{
  std::vector<OvVariant> rows;
  addLit(rows, "HighQuality", true);
  addLit(rows, "LowQuality", false);
  for (const char* kind : {"Shadow", "LinearDepth"}) {
    const std::string vertex = std::string("Ov") + kind + "_vp.glsl";
    const std::string fragment = std::string("Ov") + kind + "_fp.glsl";
    // The current number of rows serves as a suffix that keeps the names apart. It shifts when
    // rows are added above, so nothing should depend on a particular number.
    for (int bones : {0, 4})
      for (const char* maps : {"", "HAS_OPACITY_MAP=1", "HAS_DIFFUSE_AND_OPACITY_MAP0=1",
                               "HAS_DIFFUSE_AND_OPACITY_MAP0=1 HAS_OPACITY_MAP=1 HAS_DIFFUSE_MAP0=1"})
        rows.push_back({std::string(kind) + "_Bones" + std::to_string(bones) + "_Maps" + std::to_string(rows.size()),
                        vertex, fragment, std::string(maps) + " NB_BONES=" + std::to_string(bones)});
  }
  // Every colour mode is paired with every shape, 28 rows in all. The diffuse map is defined as 1
  // for the odd modes and 0 for the even ones.
  for (int mode = 0; mode <= 6; ++mode)
    for (int shape = 0; shape <= 3; ++shape)
      rows.push_back({"PointCloud_Mode" + std::to_string(mode) + "_Shape" + std::to_string(shape),
                      "OvPointCloud_vp.glsl", "OvPointCloud_fp.glsl",
                      "COLOR_MODE=" + std::to_string(mode) + " POINT_SHAPE=" + std::to_string(shape) +
                          " HAS_DIFFUSE_MAP0=" + std::to_string(mode % 2)});
  // The two defines below are left out of the grid above and are each tried once, with colour mode
  // 3.
  rows.push_back({"PointCloud_VertexTextures", "OvPointCloud_vp.glsl", "OvPointCloud_fp.glsl",
                  "COLOR_MODE=3 HAS_VTF_SUPPORT=1 HAS_DIFFUSE_MAP0=1"});
  rows.push_back({"PointCloud_Elliptical", "OvPointCloud_vp.glsl", "OvPointCloud_fp.glsl",
                  "COLOR_MODE=3 ELLIPTICAL_COORDINATE=1 HAS_DIFFUSE_MAP0=1"});

  // The screen effects share this vertex program. FXAA and Previous bring their own.
  const std::string effects = "OvEffects_vp.glsl";
  rows.push_back({"Previous", "OvPrevious_vp.glsl", "OvPrevious_fp.glsl", ""});
  rows.push_back({"FXAA", "OvFXAA_vp.glsl", "OvFXAA_fp.glsl", ""});
  rows.push_back({"FakeHDR", effects, "OvFakeHDR_fp.glsl", ""});
  rows.push_back({"DynamicToneMapping", effects, "OvDynamicToneMapping_fp.glsl", ""});
  rows.push_back({"Luminance", effects, "OvLuminance_fp.glsl", ""});
  rows.push_back({"LuminanceFlat", effects, "OvLuminance_fp.glsl", "ATTENUATE_CORNERS=0.0"});
  rows.push_back({"LuminanceWithTime", effects, "OvLuminanceWithTime_fp.glsl", ""});
  rows.push_back({"LuminanceWithTimeUnbiased", effects, "OvLuminanceWithTime_fp.glsl", "BIAS_LUMINANCE_TEXTURE=0"});
  rows.push_back({"LuminanceStorage", effects, "OvLuminanceStorage_fp.glsl", ""});
  rows.push_back({"Attenuate", effects, "OvAttenuate_fp.glsl", ""});
  rows.push_back({"AttenuateEverything", effects, "OvAttenuate_fp.glsl",
                  "USE_COLOR_ATTENUATION=1.0 USE_CONTRAST_ATTENUATION=1.0 USE_DYNAMIC_LUMINANCE=1.0"});
  // The row name drops "Ov" in front and "_fp.glsl" at the end, 2 + 8 = 10 characters:
  // "OvSeparateGaussianBlurX_fp.glsl" with 10 becomes "SeparateGaussianBlurX_10".
  for (const char* blur : {"OvSeparateGaussianBlurX_fp.glsl", "OvSeparateGaussianBlurY_fp.glsl",
                           "OvGlow_SeparateGaussianBlurX_fp.glsl", "OvGlow_SeparateGaussianBlurY_fp.glsl"})
    for (const char* taps : {"10", "20"})
      rows.push_back({std::string(blur).substr(2, std::string(blur).size() - 10) + "_" + taps, effects, blur,
                      std::string("CONVOLUTION=") + taps + " FRAME_RATIO=0.5"});
  rows.push_back({"GlowThreshold", effects, "OvGlow_thresholder_fp.glsl", ""});
  rows.push_back(
      {"GlowThresholdPerComponent", effects, "OvGlow_thresholder_fp.glsl", "SEPARATE_COMPONENT_THRESHOLD=1"});
  rows.push_back({"GlowCompositing", effects, "OvGlow_compositing_fp.glsl", ""});
  return rows;
}

// A fragment program of the test's own that calls the highlight function.
const char* const cHighlightFragment = "uniform float uOvTime;\n"
                                       "#include \"OvHighlight_defs.glsl\"\n"
                                       "void main() { gl_FragColor = applyHighlight(vec4(1.0, 0.5, 0.25, 1.0)); }\n";

} // namespace

// Collects the reports made during a test next to the device of the base fixture. Tests take the
// reports at their end and expect none, so a complaint fails them even when the pixels are right.
class OvShaderLibraryTest : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  void SetUp() override
  {
    // A fatal failure in the base set-up returns from here at once, so the collector is installed
    // only when that set-up went through.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mReports.install(16);
  }
  void TearDown() override
  {
    // GoogleTest calls TearDown also after a failed SetUp, when there may be no device yet.
    if (mDevice != nullptr)
      device().editProgramSection().setProgram(nullptr, nullptr);
    mReports.uninstall();
    OvSmallDeviceTest::TearDown();
  }

  // Compiles and links the two texts through the program unit with the defines given as
  // automatic defines; the driver's log on failure, empty on success.
  std::string build(const std::string& vertex, const std::string& fragment, const std::string& defines)
  {
    // The label state is held by a reference of this function until the end, because the meta
    // program is created from it.
    OvProgramLabelState* state = OvProgramLabelState::create(vertex, fragment, 0);
    state->addReference();
    OvMetaProgram* metaProgram = OvMetaProgram::create(state);
    // Set before the first compile, since the defines decide which variant the two stages become.
    metaProgram->setAutoDefineString(defineLines(defines));
    OvProgramUnit unit(&device());
    // Returned unchanged when a stage has no program: built is then false from the start and no
    // later call overwrites the text.
    std::string log = "a stage without a source";
    bool built = metaProgram->getVertexProgram() != nullptr && metaProgram->getFragmentProgram() != nullptr;
    // Each step runs only if the one before succeeded, so the log that remains belongs to the
    // first step that failed.
    built = built && unit.compile(*metaProgram->getVertexProgram(), log);
    built = built && unit.compile(*metaProgram->getFragmentProgram(), log);
    built = built && unit.link(*metaProgram, log);
    // The caller takes an empty log for success. A driver may write remarks on a good build, so
    // the log is cleared then; a failure with an empty log gets a text, or it would pass
    // unnoticed.
    if (built)
      log.clear();
    else if (log.empty())
      log = "failed without a log";
    // The meta program goes before the label state it was created from.
    metaProgram->destroy();
    release(state);
    return log;
  }

  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_F(OvShaderLibraryTest, EverySourceIsRegisteredAndItsIncludesResolve)
{
  for (const char* name : cLibraryNames) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(OvProgramSourceManager::get().contains(name));
    // A copy, because resolveInclude rewrites the text it is given and the registered source has
    // to stay as it is.
    std::string text = source(name);
    // A length of 100 characters or less would mean an empty or truncated source.
    EXPECT_GT(text.size(), 100u);
    OvProgramSourceManager::get().resolveInclude(text, OvFoundation::OvURL(), true);
    // A failed include is detected by this text in the result, not by a return value.
    EXPECT_EQ(text.find("INCLUDE ERROR"), std::string::npos);
    EXPECT_EQ(text.find("#include"), std::string::npos) << "the library includes one level deep";
  }
  // The version lines the effects and the point shapes need, and none elsewhere.
  for (const char* name : cLibraryNames) {
    // This loop looks at the registered text before any include is resolved.
    const std::string& text = source(name);
    const std::string file(name);
    // Stays null for sources that must not contain a version line at all.
    const char* expected = nullptr;
    if (file == "OvLuminance_fp.glsl" || file == "OvLuminanceWithTime_fp.glsl" ||
        file == "OvLuminanceStorage_fp.glsl" || file == "OvAttenuate_fp.glsl" || file == "OvPointCloud_fp.glsl")
      expected = "#version 120\n";
    else if (file == "OvSeparateGaussianBlurX_fp.glsl" || file == "OvSeparateGaussianBlurY_fp.glsl")
      expected = "#version 130\n";
    // Both expected lines are 13 characters long with the newline. The comparison is fixed to
    // position 0 because GLSL allows only white space and comments before #version.
    if (expected != nullptr)
      EXPECT_EQ(text.compare(0, 13, expected), 0) << name;
    else
      EXPECT_EQ(text.find("#version"), std::string::npos) << name;
  }
}

TEST_F(OvShaderLibraryTest, EveryProgramAndVariantCompilesAndLinks)
{
  std::vector<OvVariant> rows = libraryVariants();
  // These rows carry their fragment program as text instead of a name, which is why the loop has
  // to tell the two apart.
  rows.push_back({"Highlight_Off", "OvEffects_vp.glsl", cHighlightFragment, "HL_MODE=0"});
  rows.push_back({"Highlight_On", "OvEffects_vp.glsl", cHighlightFragment, "HL_MODE=1"});
  unsigned failures = 0;
  for (const OvVariant& row : rows) {
    // The vertex entry counts as a name only if .glsl stands in the last five characters.
    const std::string vertex = row.vertex.find(".glsl") == row.vertex.size() - 5 ? source(row.vertex) : row.vertex;
    const std::string fragment = row.fragment.find("main") == std::string::npos ? source(row.fragment) : row.fragment;
    const std::string log = build(vertex, fragment, row.defines);
    // The failure is not fatal and the loop goes on, so one run lists every combination that does
    // not build.
    if (!log.empty()) {
      ++failures;
      // Prints a library name as it is, and replaces a source text of 60 characters or more by a
      // short remark, to keep the message readable.
      ADD_FAILURE() << row.name << " (" << row.vertex << ", "
                    << (row.fragment.size() < 60 ? row.fragment : "own fragment") << ", defines \"" << row.defines
                    << "\"):\n"
                    << log;
    }
  }
  EXPECT_EQ(failures, 0u) << "of " << rows.size() << " programs";
  EXPECT_TRUE(mReports.take().empty()) << "the loops unrolled without a report";
}

TEST_F(OvShaderLibraryTest, TheDefaultProgramStatesHoldTheLibraryPrograms)
{
  // The default label has to stay first: the checks after the loop use labels[0] for it.
  const int labels[3] = {OvProgramLabelManager::cDefaultLabelId, OvProgramLabelManager::cShadowLabelId,
                         OvProgramLabelManager::cLinearDepthLabelId};
  const OvProgramState* low = OvProgramState::getDefaultProgramState(OvProgramState::eLowQuality);
  const OvProgramState* high = OvProgramState::getDefaultProgramState(OvProgramState::eHighQuality);
  ASSERT_NE(low, nullptr);
  ASSERT_NE(high, nullptr);
  ASSERT_EQ(low->getNbProgramLabelState(), 3u);
  ASSERT_EQ(high->getNbProgramLabelState(), 3u);
  for (int label : labels) {
    SCOPED_TRACE(label);
    const OvProgramLabelState* a = low->getProgramLabelStateById(label, false);
    const OvProgramLabelState* b = high->getProgramLabelStateById(label, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (OvProgramType type : {eVertexProgram, eFragmentProgram}) {
      // The states hold the sources with their includes already resolved, unlike the texts in the
      // source manager.
      EXPECT_EQ(a->getProgramSource(type).find("#include"), std::string::npos);
      EXPECT_EQ(a->getProgramSource(type).find("INCLUDE ERROR"), std::string::npos);
      // For the default label the two qualities have different programs, so only the shadow and
      // linear-depth sources are compared, by their text.
      if (label != OvProgramLabelManager::cDefaultLabelId) {
        EXPECT_EQ(a->getProgramSource(type), b->getProgramSource(type)) << "shared shadow and depth programs";
      }
    }
  }
  // Tells the high-quality fragment program by its write to a second colour output.
  EXPECT_NE(high->getProgramLabelStateById(labels[0], false)->getProgramSource(eFragmentProgram).find("gl_FragData[1]"),
            std::string::npos);
  // The point cloud state has the default label alone, with no shadow or linear-depth program.
  const OvProgramState* pointCloud = OvProgramState::getRegisterProgramState("OvPointCloud");
  ASSERT_NE(pointCloud, nullptr);
  ASSERT_EQ(pointCloud->getNbProgramLabelState(), 1u);
  EXPECT_NE(pointCloud->getProgramLabelStateById(labels[0], false), nullptr);
}

// ---------------------------------------------------------------------------------------
// What single programs compute, drawn over the whole canvas from a texture of one colour.

namespace {

// One draw of a full-canvas quad: the program and its defines, the single colour of its texture,
// the uniforms, and the colour expected at the centre pixel.
struct OvComputeCase
{
  const char* name;
  const char* vertex;
  const char* fragment;
  const char* defines;
  // Fills all four texels of a 2 x 2 texture, so the result does not depend on where a program
  // samples inside it.
  std::array<unsigned char, 4> texel;
  // A name with one to four floats; the number of floats chooses the glUniform call. Names that
  // the linked program does not use are skipped.
  std::vector<std::pair<std::string, std::vector<float>>> uniforms;
  // A negative red component: the fragment is discarded and the clear colour stays.
  std::array<int, 3> expected;
};

// Clamps before rounding, as an 8-bit colour buffer does: 0.5 gives 127.5 and so 128, 1.5 gives
// 255 and a negative value 0.
int byte(double value)
{
  return int(std::lround(std::min(1.0, std::max(0.0, value)) * 255.0));
}

// Repeats the formulas of the programs in double precision, so a change to a formula in a shader
// has to be made here as well.
std::vector<OvComputeCase> computeCases()
{
  const double c = 128.0 / 255.0;
  // For the texel 128 with exposure -0.4, power 2.2 and gamma 1.2 this is about 0.833, which is
  // 212 as a byte. The constants must agree with hdrUniforms.
  const double hdr = std::pow((std::exp(2.2 * c) - 1.0) * std::pow(10.0, -0.4), 1.0 / 1.2);
  const std::vector<std::pair<std::string, std::vector<float>>> hdrUniforms = {
      {"uExposure", {-0.4f}}, {"uGamma", {1.2f}}, {"uLDRPower", {2.2f}}};
  // On the ramp from 0.8 to 1.0 this gives (230 / 255 - 0.8) / 0.2 = 130 / 255, so the glow
  // threshold row expects 130.
  const double grey = 230.0 / 255.0;
  // The luminance of (200, 100, 50) by the BT.709 weights; the centre pixel's coordinate is
  // 8.5 / 16 on both axes.
  const double r = 200.0 / 255, g = 100.0 / 255, b = 50.0 / 255;
  // In bytes 42.52 + 71.52 + 3.61 = 117.65, so the flat row expects 118.
  const double luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  // The centre pixel lies 0.03125 off the middle, which makes d about 0.044. The term 2 * d * d
  // adds up both axes and darkens by 0.4 percent; times 1.5 the result is 176.
  const double d = 1.414 * (8.5 / 16 - 0.5);
  const double attenuated = luminance * (1.0 - 2 * d * d) * 1.5;
  // The exposure of dynamic tone mapping is -2 x the red of the luminance texel (the same
  // texture here).
  const double toned = std::pow((std::exp(2.2 * c) - 1.0) * std::pow(10.0, -2.0 * c), 1.0 / 1.2);
  // Colour attenuation towards grey by 0.5, then contrast towards the static luminance 0.25 by 0.5.
  const double attenuationGrey = 0.2989 * r + 0.5866 * g + 0.1145 * b;
  // For the red 200 with a grey of about 124.2: 0.5 * (100 + 62.1) + 31.9 gives 113. Green comes
  // to 88 and blue to 75.
  auto attenuate = [&](double value) { return 0.5 * (0.5 * value + 0.5 * attenuationGrey) + 0.5 * 0.25; };
  // Some rows sit close to a limit on purpose. An alpha of 205 is 0.804 and is kept, while 201 is
  // 0.788 and is discarded; 204 is exactly 0.8, the foot of the glow ramp, and gives black. Glow
  // compositing adds half the texel again: 100 becomes 150.
  return {
      {"LuminanceAttenuatedTowardsTheCorners",
       "OvEffects_vp.glsl",
       "OvLuminance_fp.glsl",
       "",
       {200, 100, 50, 255},
       {{"uAttenuationCompensation", {1.5f}}},
       {byte(attenuated), byte(attenuated), byte(attenuated)}},
      {"LuminanceFlat",
       "OvEffects_vp.glsl",
       "OvLuminance_fp.glsl",
       "ATTENUATE_CORNERS=0.0",
       {200, 100, 50, 255},
       {{"uAttenuationCompensation", {1.5f}}},
       {byte(luminance), byte(luminance), byte(luminance)}},
      {"LuminanceStorageCopies",
       "OvEffects_vp.glsl",
       "OvLuminanceStorage_fp.glsl",
       "",
       {200, 100, 50, 255},
       {},
       {200, 100, 50}},
      {"DynamicToneMapping",
       "OvEffects_vp.glsl",
       "OvDynamicToneMapping_fp.glsl",
       "",
       {128, 128, 128, 255},
       {{"uGamma", {1.2f}}, {"uLDRPower", {2.2f}}},
       {byte(toned), byte(toned), byte(toned)}},
      {"AttenuateColourAndContrast",
       "OvEffects_vp.glsl",
       "OvAttenuate_fp.glsl",
       "USE_COLOR_ATTENUATION=1.0 USE_CONTRAST_ATTENUATION=1.0 USE_DYNAMIC_LUMINANCE=0.0",
       {200, 100, 50, 255},
       {{"uColorAttContrastAttStaticLum", {0.5f, 0.5f, 0.25f}}},
       {byte(attenuate(r)), byte(attenuate(g)), byte(attenuate(b))}},
      {"AttenuateNothing",
       "OvEffects_vp.glsl",
       "OvAttenuate_fp.glsl",
       "",
       {200, 100, 50, 255},
       {{"uColorAttContrastAttStaticLum", {0.5f, 0.5f, 0.25f}}},
       {200, 100, 50}},
      // The linear-depth program writes the window depth as its colour: 0.5 at z = 0.
      {"LinearDepthColourIsTheWindowDepth",
       "OvLinearDepth_vp.glsl",
       "OvLinearDepth_fp.glsl",
       "",
       {0, 0, 0, 255},
       {{"uOvNear", {0.5f}}, {"uOvFar", {10.0f}}},
       {128, 128, 128}},
      // The weights of both filters sum to one: a flat image stays as it is.
      {"BlurX10",
       "OvEffects_vp.glsl",
       "OvSeparateGaussianBlurX_fp.glsl",
       "CONVOLUTION=10.0 FRAME_RATIO=1.0",
       {200, 100, 50, 255},
       {},
       {200, 100, 50}},
      {"BlurY20",
       "OvEffects_vp.glsl",
       "OvSeparateGaussianBlurY_fp.glsl",
       "CONVOLUTION=20.0 FRAME_RATIO=0.5",
       {200, 100, 50, 255},
       {},
       {200, 100, 50}},
      {"GlowBlurX20",
       "OvEffects_vp.glsl",
       "OvGlow_SeparateGaussianBlurX_fp.glsl",
       "CONVOLUTION=20.0 FRAME_RATIO=1.0",
       {200, 100, 50, 255},
       {},
       {200, 100, 50}},
      // A luminance of 0.9 lies half-way up the ramp from 0.8 to 1.0; 0.8 is below it.
      {"GlowThresholdHalfWay",
       "OvEffects_vp.glsl",
       "OvGlow_thresholder_fp.glsl",
       "INTENSITY_MIN=0.8 INTENSITY_MAX=1.0 SEPARATE_COMPONENT_THRESHOLD=0.0",
       {230, 230, 230, 255},
       {},
       {byte((grey - 0.8) / 0.2), byte((grey - 0.8) / 0.2), byte((grey - 0.8) / 0.2)}},
      {"GlowThresholdBelow",
       "OvEffects_vp.glsl",
       "OvGlow_thresholder_fp.glsl",
       "INTENSITY_MIN=0.8 INTENSITY_MAX=1.0 SEPARATE_COMPONENT_THRESHOLD=0.0",
       {204, 204, 204, 255},
       {},
       {0, 0, 0}},
      {"GlowCompositing",
       "OvEffects_vp.glsl",
       "OvGlow_compositing_fp.glsl",
       "GLOW_ATTENUATION=0.5",
       {100, 60, 20, 255},
       {},
       {150, 90, 30}},
      {"FakeHDR",
       "OvEffects_vp.glsl",
       "OvFakeHDR_fp.glsl",
       "",
       {128, 128, 128, 255},
       hdrUniforms,
       {byte(hdr), byte(hdr), byte(hdr)}},
      // A flat image has no edge: anti-aliasing gives the centre texel back.
      {"FXAAFlat",
       "OvFXAA_vp.glsl",
       "OvFXAA_fp.glsl",
       "",
       {90, 180, 45, 255},
       {{"FXAA_SPAN_MAX", {8.0f}}, {"uOvFrameSize", {16.0f, 16.0f}}},
       {90, 180, 45}},
      {"PreviousWithOpacity",
       "OvPrevious_vp.glsl",
       "OvPrevious_fp.glsl",
       "",
       {10, 20, 30, 255},
       {{"uOvMaterialOpacity", {0.5f}}},
       {10, 20, 30}},
      // Shadow and depth programs discard an opacity below 0.8 and keep 0.8.
      {"ShadowKeepsOpaque",
       "OvShadow_vp.glsl",
       "OvShadow_fp.glsl",
       "HAS_OPACITY_MAP=1",
       {0, 0, 0, 205},
       {{"uOvMatOpacity", {1.0f}}, {"uOvMatDiffuse", {0.2f, 0.4f, 0.6f, 1.0f}}},
       {51, 102, 153}},
      {"ShadowDiscardsTransparent",
       "OvShadow_vp.glsl",
       "OvShadow_fp.glsl",
       "HAS_OPACITY_MAP=1",
       {0, 0, 0, 201},
       {{"uOvMatOpacity", {1.0f}}, {"uOvMatDiffuse", {0.2f, 0.4f, 0.6f, 1.0f}}},
       {-1, 0, 0}},
      {"ShadowWithoutMapNeverDiscards",
       "OvShadow_vp.glsl",
       "OvShadow_fp.glsl",
       "",
       {0, 0, 0, 0},
       {{"uOvMatOpacity", {0.0f}}, {"uOvMatDiffuse", {0.2f, 0.4f, 0.6f, 1.0f}}},
       {51, 102, 153}},
      {"LinearDepthDiscardsTransparent",
       "OvLinearDepth_vp.glsl",
       "OvLinearDepth_fp.glsl",
       "HAS_DIFFUSE_AND_OPACITY_MAP0=1",
       {0, 0, 0, 255},
       {{"uOvMatOpacity", {0.79f}}},
       {-1, 0, 0}},
  };
}

} // namespace

TEST_F(OvShaderLibraryTest, TheScreenAndShadowProgramsComputeWhatTheyShould)
{
  for (const OvComputeCase& row : computeCases()) {
    SCOPED_TRACE(row.name);
    // The steps of build() are repeated here, since the linked program is needed afterwards for
    // the draw and build() destroys its own.
    OvProgramLabelState* state = OvProgramLabelState::create(source(row.vertex), source(row.fragment), 0);
    state->addReference();
    OvMetaProgram* metaProgram = OvMetaProgram::create(state);
    metaProgram->setAutoDefineString(defineLines(row.defines));
    OvProgramUnit unit(&device());
    std::string log;
    // A program that does not build ends the whole test, because there would be nothing to draw
    // with.
    ASSERT_TRUE(unit.compile(*metaProgram->getVertexProgram(), log)) << log;
    ASSERT_TRUE(unit.compile(*metaProgram->getFragmentProgram(), log)) << log;
    ASSERT_TRUE(unit.link(*metaProgram, log)) << log;
    const GLuint program = metaProgram->getHandle();
    // The position takes the attribute the fixed vertex feeds.
    glBindAttribLocation(program, 0, "aPosition");
    // glBindAttribLocation takes effect only at the next link, so the program is linked a second
    // time. That resets its uniforms and may move their locations, which is why all of them are
    // queried and set after this line.
    glLinkProgram(program);
    glUseProgram(program);

    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    std::vector<unsigned char> texels;
    for (int i = 0; i < 4; ++i)
      texels.insert(texels.end(), row.texel.begin(), row.texel.end());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // With a single level and the default minifying filter the texture would be incomplete.
    // Nearest filtering also returns the texel unmixed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    // All matrices get the identity, so the corners sent below are clip coordinates already.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (GLint i = 0; i < count; ++i) {
      // Zero-filled, with one byte kept back in the size passed on.
      char uniform[128] = {0};
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(program, GLuint(i), sizeof(uniform) - 1, nullptr, &size, &type, uniform);
      const GLint location = glGetUniformLocation(program, uniform);
      // Every 2D sampler reads unit 0. A program with two maps therefore sees the same texture in
      // both, which the dynamic tone mapping row counts on.
      if (type == GL_SAMPLER_2D)
        glUniform1i(location, 0);
      else if (type == GL_FLOAT_MAT4)
        glUniformMatrix4fv(location, 1, GL_FALSE, identity);
      else if (type == GL_FLOAT_VEC2 && std::string(uniform) == "uOvFrameSize")
        glUniform2f(location, 16.0f, 16.0f);
    }
    // Runs after the defaults above, so a row can override them.
    for (const auto& value : row.uniforms) {
      const GLint location = glGetUniformLocation(program, value.first.c_str());
      // A uniform the program does not read is not there to set.
      if (location == -1)
        continue;
      const std::vector<float>& v = value.second;
      // Any size other than one to three falls through to the last branch, which reads four
      // values; an entry must therefore not be empty.
      if (v.size() == 1)
        glUniform1f(location, v[0]);
      else if (v.size() == 2)
        glUniform2f(location, v[0], v[1]);
      else if (v.size() == 3)
        glUniform3f(location, v[0], v[1], v[2]);
      else
        glUniform4f(location, v[0], v[1], v[2], v[3]);
    }

    // The programs name their texture coordinate differently, so all three names are asked for; a
    // name the program does not use gives -1.
    const GLint coordinate = glGetAttribLocation(program, "aTexCoord0");
    const GLint opacityCoordinate = glGetAttribLocation(program, "aOpacityMapTexCoord");
    const GLint diffuseCoordinate = glGetAttribLocation(program, "aDiffuseAndOpacityMap0TexCoord");
    glViewport(0, 0, 16, 16);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // The colour a discarded fragment leaves behind. It has to match the {10, 20, 30} that stands
    // in for a negative red component further down.
    glClearColor(10.0f / 255, 20.0f / 255, 30.0f / 255, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
      // Location 0 belongs to the position and -1 means absent, so only greater ones are set. The
      // attributes come before glVertex2f, because that call sends the vertex with the values
      // current at that moment. (corner + 1) / 2 maps -1 to 0 and 1 to 1.
      for (GLint location : {coordinate, opacityCoordinate, diffuseCoordinate})
        if (location > 0)
          glVertexAttrib2f(GLuint(location), (corner[0] + 1) / 2, (corner[1] + 1) / 2);
      glVertex2f(corner[0], corner[1]);
    }
    glEnd();
    glFinish();
    uint8_t rgba[4] = {0, 0, 0, 0};
    // Pixel (8, 8) has its centre at 8.5 / 16, the coordinate used in computeCases for the
    // luminance falloff.
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const std::array<int, 3> expected = row.expected[0] < 0 ? std::array<int, 3>{10, 20, 30} : row.expected;
    // Two steps of tolerance cover the rounding of the driver and its lower precision.
    EXPECT_TRUE(std::abs(rgba[0] - expected[0]) <= 2 && std::abs(rgba[1] - expected[1]) <= 2 &&
                std::abs(rgba[2] - expected[2]) <= 2)
        << int(rgba[0]) << ", " << int(rgba[1]) << ", " << int(rgba[2]) << " instead of " << expected[0] << ", "
        << expected[1] << ", " << expected[2];

    // The program and the texture are unbound before they are destroyed, so the next row starts
    // without them.
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
    metaProgram->destroy();
    release(state);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// ---------------------------------------------------------------------------------------
// Drawing through the high-quality default program state.

namespace {

// Two quads side by side in clip space with texture coordinates: the left one faces the
// viewer (+z), the right one faces away.
OvPrimitive* facingQuads()
{
  // Eight floats a vertex: position, normal and texture coordinates, in the order of the vertex
  // format below. The normal is (0, 0, 1) or (0, 0, -1), and the corner (0, 1) gets the texture
  // coordinate (0.5, 1).
  std::vector<float> v;
  const float corners[8][3] = {{-1, -1, 1}, {0, -1, 1},  {0, 1, 1},  {-1, 1, 1},
                               {0, -1, -1}, {1, -1, -1}, {1, 1, -1}, {0, 1, -1}};
  for (const auto& c : corners)
    v.insert(v.end(), {c[0], c[1], 0.0f, 0.0f, 0.0f, c[2], (c[0] + 1) / 2, (c[1] + 1) / 2});
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fNfT02f"), 0, true);
  buffer->addVertices(v.data(), 8);
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
  // One index for each corner, in order; the quad range below takes all eight, four for each quad.
  for (uint32_t i = 0; i < 8; ++i)
    indices->addIndex(i);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->insertVertexBuffer(buffer, 0);
  primitive->setIndexBuffer(indices);
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eQuads, 0, 8), 0xFFFFFFFFu);
  primitive->setPolygonBuffer(polygons);
  // The caller takes over the primitive and ends it with destroy(true), without a reference of its
  // own.
  return primitive;
}

} // namespace

// Sets up a scene whose colours can be worked out by hand: a flat texture, a material without
// ambient or specular part, two quads of opposite facing, and a white directional light that each
// test switches on itself. Every test then calls draw() and compares the two pixels.
class OvShaderLibraryDrawTest : public OvShaderLibraryTest
{
protected:
  void SetUp() override
  {
    OvShaderLibraryTest::SetUp();
    using OvFoundation::OvApplicationSettingsManager;
    // The setting is entered before the quality is requested. The assertion then makes sure that
    // the section really took the high quality, on which the tests depend.
    OvApplicationSettingsManager::addOrUpdateSetting(OvApplicationSettingsManager::scHighRenderingState, 1);
    device().editProgramSection().setDefaultProgramStateQuality(OvProgramState::eHighQuality);
    ASSERT_EQ(device().getProgramSection().getDefaultProgramStateQuality(), int(OvProgramState::eHighQuality));
    device().editProgramSection().setLabel(OvProgramLabelManager::cDefaultLabelName);

    // The colour (200, 100, 50) is the base of every expected value in the tests below.
    mTexture = Testing::solidTexture(200, 100, 50);
    mShader = OvShader::create();
    mShader->addReference();
    OvTextureUnitState* state = OvTextureUnitState::create();
    state->setTexture(mTexture);
    state->setTextureSemantic(2); // "DiffuseMap0"
    state->setTextureChannel(0);
    mShader->insertTextureUnitState(state, 0);
    mShader->setTexturingActivation(OvFoundation::eEnabled);
    mShader->setProgramActivation(OvFoundation::eEnabled);
    OvMaterial* material = OvMaterial::create();
    // The terms are chosen to add up simply: unlit the texture is scaled by 0.25, and fully lit by
    // 0.25 + 0.5 = 0.75. Black ambient and specular parts keep the other terms of the light out.
    material->setEmissiveRGB(OvColor(0.25f, 0.25f, 0.25f, 1.0f));
    material->setAmbientRGB(OvColor(0.0f, 0.0f, 0.0f, 1.0f));
    material->setDiffuseRGB(OvColor(0.5f, 0.5f, 0.5f, 1.0f));
    material->setSpecularRGB(OvColor(0.0f, 0.0f, 0.0f, 1.0f));
    material->setShininess(10.0f);
    material->setOpacity(1.0f);
    mShader->setMaterial(material);
    mShader->enableMaterial();
    mPrimitive = facingQuads();

    // Clip space is eye space: the quads at z = 0 lie between the planes.
    mProjection = new OvProjection;
    mProjection->addReference();
    // Maps x from -1 to 1 onto the 16 pixels, so pixel 4, with its centre at 4.5, lies at 4.5 / 8
    // - 1 = -0.4375.
    mProjection->setOrthographicFrustum(-1, 1, -1, 1, -1, 1);
    device().setProjection(*mProjection);

    mLight = OvLight::create();
    mLight->addReference();
    mLight->setLightType(OvLight::eDirectional);
    // The light travels along -z, from the viewer into the scene, and so meets the normals that
    // point to +z.
    mLight->setDirection(OvFoundation::OvVec3<double>(0, 0, -1));
    mLight->setAmbient(OvColor(0.0f, 0.0f, 0.0f, 1.0f));
    mLight->setDiffuse(OvColor(1.0f, 1.0f, 1.0f, 1.0f));
    mLight->setSpecular(OvColor(0.0f, 0.0f, 0.0f, 1.0f));
    mLight->setIntensity(1.0f);
  }
  void TearDown() override
  {
    // Programs are switched off and unbound before the shader and the primitive that used them are
    // released.
    device().setProgramEnabled(false);
    device().editProgramSection().setProgram(nullptr, nullptr);
    device().editProgramSection().setDefaultProgramStateQuality(OvProgramState::eFixedQuality);
    mPrimitive->destroy(true);
    release(mShader);
    release(mLight);
    release(mTexture);
    // The device gets its default projection back first, so that it no longer uses the one
    // released on the next line.
    device().setProjection(device().getTransformSection().getDefaultProjection());
    release(mProjection);
    OvShaderLibraryTest::TearDown();
  }

  // Renders the shader and draws the two quads on black; the pixels at the centres of the
  // left and the right quad.
  std::array<std::array<int, 3>, 2> draw()
  {
    // Uses whatever lights, fog and transform the test has set on the device, and returns bytes as
    // read from the canvas, left quad first.
    glViewport(0, 0, 16, 16);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The state of the shader is sent first and the primitive is then drawn through the device.
    // The tests inspect the meta program only after this function, when the draw has settled which
    // one is in use.
    mShader->render(device());
    device().setPrimitive(*mPrimitive);
    device().drawPrimitive();
    glFinish();
    std::array<std::array<int, 3>, 2> result{};
    for (int side = 0; side < 2; ++side) {
      uint8_t rgba[4] = {0, 0, 0, 0};
      // The left quad covers the columns 0 to 7 and the right one 8 to 15, so 4 and 12 are well
      // inside.
      glReadPixels(side == 0 ? 4 : 12, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      result[side] = {rgba[0], rgba[1], rgba[2]};
    }
    return result;
  }

  // The texture, shader, light and projection are held by one reference each, given back in
  // TearDown. The primitive has none and is destroyed directly.
  OvTexture* mTexture = nullptr;
  OvShader* mShader = nullptr;
  OvPrimitive* mPrimitive = nullptr;
  OvLight* mLight = nullptr;
  OvProjection* mProjection = nullptr;
};

namespace {

::testing::AssertionResult near(const std::array<int, 3>& actual, const std::array<int, 3>& expected)
{
  // Reports the whole triple at the first channel that is off by more than 2, so that a failure
  // shows all channels.
  for (int c = 0; c < 3; ++c)
    if (std::abs(actual[c] - expected[c]) > 2)
      return ::testing::AssertionFailure()
             << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") instead of (" << expected[0] << ", "
             << expected[1] << ", " << expected[2] << ")";
  return ::testing::AssertionSuccess();
}

} // namespace

// Without lights the texture shows through the emissive colour alone: base x emissive.
TEST_F(OvShaderLibraryDrawTest, WithoutLightsTheTextureIsScaledByTheEmissiveColour)
{
  // 0.25 of (200, 100, 50) is (50, 25, 12.5), the last rounded to 13. Without lights the facing of
  // a quad makes no difference.
  const auto pixels = draw();
  // Shows that the colour came from a program and not from the fixed pipeline, which could give
  // the same one.
  EXPECT_TRUE(device().isProgramEnabled());
  ASSERT_NE(device().getMetaProgram(), nullptr);
  EXPECT_EQ(device().getMetaProgram()->getCompilationStatus(), OvMetaProgram::eCompiled);
  EXPECT_TRUE(near(pixels[0], {50, 25, 13}));
  EXPECT_TRUE(near(pixels[1], {50, 25, 13}));
  EXPECT_TRUE(mReports.take().empty());
}

// A directional light along -z lights the quad that faces it: base x (emissive + diffuse),
// and leaves the other at base x emissive.
TEST_F(OvShaderLibraryDrawTest, ADirectionalLightLightsTheTexturedQuadThatFacesIt)
{
  // Lighting as a whole and the single unit are separate switches, and the test turns on both. The
  // lit quad is then scaled by 0.25 + 0.5 = 0.75, which gives (150, 75, 37.5).
  device().enableLighting();
  device().setLight(0, *mLight);
  device().enableLightUnit(0);
  const auto pixels = draw();
  ASSERT_NE(device().getMetaProgram(), nullptr);
  EXPECT_EQ(device().getMetaProgram()->getCompilationStatus(), OvMetaProgram::eCompiled);
  // The number of active lights must have reached the defines of the program; the pixels alone
  // would not show which variant was chosen.
  EXPECT_NE(device().getMetaProgram()->getAutoDefineString().find("#define NB_LIGHTS 1"), std::string::npos)
      << device().getMetaProgram()->getAutoDefineString();
  EXPECT_TRUE(near(pixels[0], {150, 75, 38})) << "lit";
  EXPECT_TRUE(near(pixels[1], {50, 25, 13})) << "facing away";

  // The light switched off selects the program without lights again.
  device().disableLightUnit(0);
  // Lighting as a whole stays enabled here; only the unit is off.
  const auto unlit = draw();
  EXPECT_TRUE(near(unlit[0], {50, 25, 13}));
  EXPECT_TRUE(mReports.take().empty());
}

// The low quality lights per vertex: on flat quads it gives the same colours.
TEST_F(OvShaderLibraryDrawTest, TheLowQualityDefaultLightsPerVertex)
{
  using OvFoundation::OvApplicationSettingsManager;
  OvApplicationSettingsManager::addOrUpdateSetting(OvApplicationSettingsManager::scLowRenderingState, 1);
  device().editProgramSection().setDefaultProgramStateQuality(OvProgramState::eLowQuality);
  ASSERT_EQ(device().getProgramSection().getDefaultProgramStateQuality(), int(OvProgramState::eLowQuality));
  // Drawn once without and once with the light, so the switch between two variants of the same
  // quality is covered too.
  const auto unlit = draw();
  EXPECT_TRUE(near(unlit[0], {50, 25, 13}));
  device().enableLighting();
  device().setLight(0, *mLight);
  device().enableLightUnit(0);
  const auto lit = draw();
  ASSERT_NE(device().getMetaProgram(), nullptr);
  // The expected colours equal those of the high quality, so this comparison of label states is
  // what shows that the low-quality program was used.
  EXPECT_EQ(device().getMetaProgram()->getProgramLabelState(),
            OvProgramState::getDefaultProgramState(OvProgramState::eLowQuality)
                ->getProgramLabelStateById(OvProgramLabelManager::cDefaultLabelId, false));
  EXPECT_TRUE(near(lit[0], {150, 75, 38})) << "lit";
  EXPECT_TRUE(near(lit[1], {50, 25, 13})) << "facing away";
  EXPECT_TRUE(mReports.take().empty());
}

// A spot light above the quads: turned away it gives only its ambient term; turned towards
// them it lights the one that faces it, inside its cone.
TEST_F(OvShaderLibraryDrawTest, ASpotLightOutsideItsConeGivesOnlyItsAmbientTerm)
{
  // The material is cloned and changed apart from the one in use, then set on the shader. It needs
  // an ambient part because the fixture's is black and would hide the ambient term of the light.
  OvMaterial* material = OvMaterial::cast(mShader->getMaterial()->clone());
  material->setAmbientRGB(OvColor(0.5f, 0.5f, 0.5f, 1.0f));
  mShader->setMaterial(material);
  mLight->setLightType(OvLight::eSpot);
  mLight->setPosition(OvFoundation::OvVec3<double>(0, 0, 1));
  // The light stands at z = 1 and points further away from the quads at z = 0, so both lie behind
  // it.
  mLight->setDirection(OvFoundation::OvVec3<double>(0, 0, 1));
  mLight->setAmbient(OvColor(0.4f, 0.4f, 0.4f, 1.0f));
  // An angle in radians: its cosine is 0.825.
  mLight->setCutOff(0.6f);
  mLight->setBeamWidth(0.0f);
  // Only the constant term is set, so distance does not weaken the light.
  mLight->setAttenuation(OvFoundation::OvVec3<float>(1, 0, 0));
  device().enableLighting();
  device().setLight(0, *mLight);
  device().enableLightUnit(0);
  // Ambient 0.4 x 0.5 plus the emissive 0.25.
  const auto away = draw();
  // 0.4 * 0.5 + 0.25 = 0.45, which scales the texture to (90, 45, 22.5).
  EXPECT_TRUE(near(away[0], {90, 45, 23})) << "outside the cone";
  EXPECT_TRUE(near(away[1], {90, 45, 23}));

  // Pixel (4, 8) is at (-0.4375, 0.0625) in eye space: the cosine to the axis is 0.915,
  // inside the cone of cosine 0.825, and the Lambert term is the same 0.915.
  mLight->setDirection(OvFoundation::OvVec3<double>(0, 0, -1));
  // The changed light is handed to the device again, so the test does not depend on the device
  // noticing the edit.
  device().setLight(0, *mLight);
  const auto towards = draw();
  // About 0.915, so the factor is 0.45 + 0.457 = 0.907 and the expected colour (181, 91, 45). The
  // dot product with the normal equals the one with the beam axis, because both lie along z.
  const double lambert = 1.0 / std::sqrt(0.4375 * 0.4375 + 0.0625 * 0.0625 + 1.0);
  const double factor = 0.45 + 0.5 * lambert;
  EXPECT_TRUE(
      near(towards[0], {int(std::lround(200 * factor)), int(std::lround(100 * factor)), int(std::lround(50 * factor))}))
      << "inside the cone";
  EXPECT_TRUE(near(towards[1], {90, 45, 23})) << "facing away";
  EXPECT_TRUE(mReports.take().empty());
}

// Two lights of different types in one program: a point light with its attenuation and a
// directional light add up in the quad that faces them, each by its own model, and neither
// reaches the quad that faces away.
TEST_F(OvShaderLibraryDrawTest, APointAndADirectionalLightAddUpEachByItsModel)
{
  // Belongs to this test alone and is released at its end, unlike mLight, which the fixture
  // releases.
  OvLight* point = OvLight::create();
  point->addReference();
  point->setLightType(OvLight::ePoint);
  point->setPosition(OvFoundation::OvVec3<double>(0, 0, 1));
  point->setAmbient(OvColor(0.0f, 0.0f, 0.0f, 1.0f));
  point->setDiffuse(OvColor(1.0f, 1.0f, 1.0f, 1.0f));
  point->setSpecular(OvColor(0.0f, 0.0f, 0.0f, 1.0f));
  point->setIntensity(1.0f);
  // The components are the constant, linear and quadratic terms, which gives the divisor 1 + 0.5 *
  // d * d.
  point->setAttenuation(OvFoundation::OvVec3<float>(1, 0, 0.5f));
  mLight->setDiffuse(OvColor(0.5f, 0.5f, 0.5f, 1.0f));
  device().enableLighting();
  // In both orders: each light index takes its own type from the packed light types.
  for (bool pointFirst : {true, false}) {
    SCOPED_TRACE(pointFirst ? "point light first" : "directional light first");
    device().setLight(0, pointFirst ? *point : *mLight);
    device().enableLightUnit(0);
    device().setLight(1, pointFirst ? *mLight : *point);
    device().enableLightUnit(1);
    const auto pixels = draw();
    ASSERT_NE(device().getMetaProgram(), nullptr);
    EXPECT_EQ(device().getMetaProgram()->getCompilationStatus(), OvMetaProgram::eCompiled);
    EXPECT_NE(device().getMetaProgram()->getAutoDefineString().find("#define NB_LIGHTS 2"), std::string::npos)
        << device().getMetaProgram()->getAutoDefineString();
    // Pixel (4, 8) is at (-0.4375, 0.0625, 0) in eye space: the point light is at the distance
    // d, its Lambert term is 1 / d and its attenuation 1 / (1 + 0.5 d^2); the directional light
    // adds its diffuse 0.5 times the material's 0.5.
    const double squared = 0.4375 * 0.4375 + 0.0625 * 0.0625 + 1.0;
    // The squared distance is about 1.195, which gives 0.457 / 1.598 = 0.286. The whole factor is
    // then 0.786 and the expected colour (157, 79, 39).
    const double pointTerm = 0.5 / std::sqrt(squared) / (1.0 + 0.5 * squared);
    const double factor = 0.25 + pointTerm + 0.25;
    EXPECT_TRUE(near(pixels[0],
                     {int(std::lround(200 * factor)), int(std::lround(100 * factor)), int(std::lround(50 * factor))}))
        << "facing the lights";
    EXPECT_TRUE(near(pixels[1], {50, 25, 13})) << "facing away";
    EXPECT_TRUE(mReports.take().empty());
  }
  // Both units are switched off before the point light they may refer to is released.
  device().disableLightUnit(1);
  device().disableLightUnit(0);
  release(point);
}

// The device's fog reaches the lit programs of both qualities: the quads, moved to half a unit
// in front of the eye, are mixed with the fog colour by the factor of the fog's mode.
TEST_F(OvShaderLibraryDrawTest, TheDevicesFogMixesTheLitColourByItsMode)
{
  using OvFoundation::OvApplicationSettingsManager;
  OvApplicationSettingsManager::addOrUpdateSetting(OvApplicationSettingsManager::scLowRenderingState, 1);
  // Moves the quads to z = -0.5, still between the planes of the projection, so that their
  // distance from the eye is 0.5. At z = 0 the distance would be zero and the fog would hardly
  // show.
  OvTransform* ahead = OvTransform::create();
  ahead->addReference();
  OvFoundation::OvMat4<double> matrix;
  matrix.setTranslation(OvFoundation::OvVec3<double>(0, 0, -0.5));
  ahead->setMatrix(matrix);
  // Linear fog keeps (end - distance) / (end - start): (1 - 0.5) / 1 = 0.5 in the first row, and
  // (3 - 0.5) / 2 = 1.25, clamped to 1, in the second. Exp2 squares density times distance: (2 *
  // 0.5)^2 = 1, hence exp(-1).
  const struct
  {
    const char* name;
    OvFogFunction::OvFogMode mode;
    float density, start, end;
    // The share of the lit colour at the distance 0.5.
    double kept;
  } rows[] = {
      {"Linear", OvFogFunction::eLinear, 1.0f, 0.0f, 1.0f, 0.5},
      {"LinearBeforeItsStart", OvFogFunction::eLinear, 1.0f, 1.0f, 3.0f, 1.0},
      {"Exp", OvFogFunction::eExp, 1.0f, 0.0f, 1.0f, std::exp(-0.5)},
      {"Exp2", OvFogFunction::eExp2, 2.0f, 0.0f, 1.0f, std::exp(-1.0)},
      {"ExpWithoutDensity", OvFogFunction::eExp, 0.0f, 0.0f, 1.0f, 1.0},
  };
  for (OvProgramState::OvDefaultQuality quality : {OvProgramState::eHighQuality, OvProgramState::eLowQuality}) {
    // The same rows run for both qualities and expect the same colours, since no light is on.
    device().editProgramSection().setDefaultProgramStateQuality(quality);
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (quality == OvProgramState::eHighQuality ? ", high" : ", low"));
      // Red fog raises the red channel while green and blue fade. The Linear row turns (50, 25,
      // 12.5) into (153, 13, 6).
      const OvFogFunction fog(row.mode, OvColor(1.0f, 0.0f, 0.0f, 1.0f), row.density, row.start, row.end);
      device().setFogFunction(fog);
      device().enableFogFunction();
      device().setTransform(*ahead);
      const auto pixels = draw();
      ASSERT_NE(device().getMetaProgram(), nullptr);
      EXPECT_EQ(device().getMetaProgram()->getCompilationStatus(), OvMetaProgram::eCompiled);
      // Without lights the lit colour is the texture (200, 100, 50) times the emissive 0.25.
      const std::array<int, 3> expected = {int(std::lround(50 * row.kept + 255 * (1 - row.kept))),
                                           int(std::lround(25 * row.kept)), int(std::lround(12.5 * row.kept))};
      EXPECT_TRUE(near(pixels[0], expected));
      EXPECT_TRUE(near(pixels[1], expected));
      // Switched off after each row, so the last draw of the test finds the device without fog.
      device().disableFogFunction();
    }
  }
  // Without fog the colour is the lit one again.
  EXPECT_TRUE(near(draw()[0], {50, 25, 13})) << device().getMetaProgram()->getAutoDefineString();
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
  // The identity replaces the transform on the device before the test releases it.
  device().setTransform(OvTransform::getIdentity());
  release(ahead);
}

// ---------------------------------------------------------------------------------------
// Point clouds drawn through the registered "OvPointCloud" program state.

namespace {

// One point of size 8 at the centre of the canvas: it covers the pixels 4 to 11 on both axes,
// the point coordinate of pixel x being (x + 0.5 - 4) / 8.
struct OvPointRow
{
  const char* name;
  const char* defines; // "NAME=value ..." set on the parameter set
  float outline;       // uPointOutlineSize
  // The pixels read and their colours; a negative red component: the clear colour (discarded).
  std::vector<std::pair<std::array<int, 2>, std::array<int, 3>>> pixels;
};

// The colour the programs show when they lack the data for a mode.
const std::array<int, 3> cMagenta = {255, 0, 255};
// Not a colour but a marker: the test replaces a negative red by the clear colour.
const std::array<int, 3> cCleared = {-1, 0, 0};
// Must equal uForceColor in the test: 0.2, 0.4 and 0.6 of 255.
const std::array<int, 3> cForced = {51, 102, 153};
// Must equal uPointOutlineColor in the test.
const std::array<int, 3> cOutline = {0, 255, 0};

// The expected colours follow from the one vertex of the fixture: its RGB is (255, 128, 0), and
// its intensity 0.25 gives 63.75, so 64. For the shapes, r^2 is taken from the centre with the
// edge at 1: pixel (8, 8) has 0.125^2 twice, 0.03, which is inside the hole of the ring.
std::vector<OvPointRow> pointRows()
{
  return {
      // The colour of each mode at the centre of a square point.
      {"Force", "COLOR_MODE=0 POINT_SHAPE=0", 0, {{{8, 8}, cForced}, {{4, 4}, cForced}, {{3, 8}, cCleared}}},
      {"RGB", "COLOR_MODE=1 POINT_SHAPE=0", 0, {{{8, 8}, {255, 128, 0}}, {{11, 11}, {255, 128, 0}}}},
      {"Intensity", "COLOR_MODE=2 POINT_SHAPE=0", 0, {{{8, 8}, {64, 64, 64}}}},
      // Without a ramp the altitude and the classification are shown in the error colour.
      {"AltitudeWithoutRamp", "COLOR_MODE=3 POINT_SHAPE=0", 0, {{{8, 8}, cMagenta}}},
      {"ClassificationWithoutRamp", "COLOR_MODE=4 POINT_SHAPE=0", 0, {{{8, 8}, cMagenta}}},
      {"EyeDomeLighting", "COLOR_MODE=5 POINT_SHAPE=0", 0, {{{8, 8}, {255, 255, 0}}}},
      // Vertex textures decide the colour in the vertex stage: the error colour for the altitude.
      {"AltitudeInTheVertexStage", "COLOR_MODE=3 POINT_SHAPE=0 HAS_VTF_SUPPORT=1", 0, {{{8, 8}, cMagenta}}},
      {"RGBInTheVertexStage", "COLOR_MODE=1 POINT_SHAPE=0 HAS_VTF_SUPPORT=1", 0, {{{8, 8}, {255, 128, 0}}}},
      // Round: r^2 of pixel (11, 8) is 0.78, of (10, 8) 0.41, of (11, 11) 1.53.
      {"Round",
       "COLOR_MODE=1 POINT_SHAPE=1",
       0,
       {{{8, 8}, {255, 128, 0}}, {{11, 8}, {255, 128, 0}}, {{11, 11}, cCleared}, {{4, 4}, cCleared}}},
      // An outline of 2 of 8 (k = 0.25) colours r^2 above 0.75.
      {"RoundWithOutline",
       "COLOR_MODE=1 POINT_SHAPE=1",
       2,
       {{{8, 8}, {255, 128, 0}},
        {{10, 8}, {255, 128, 0}},
        {{11, 8}, cOutline},
        {{8, 4}, cOutline},
        {{11, 11}, cCleared}}},
      // An outline as wide as the point (k = 1) is none.
      {"RoundWithAWholeOutline", "COLOR_MODE=1 POINT_SHAPE=1", 8, {{{8, 8}, {255, 128, 0}}, {{11, 8}, {255, 128, 0}}}},
      // A ring of k = 0.5 keeps r^2 from 0.25 to 0.75.
      {"Ring",
       "COLOR_MODE=1 POINT_SHAPE=2",
       4,
       {{{8, 8}, cCleared}, {{10, 8}, {255, 128, 0}}, {{11, 8}, cCleared}, {{8, 10}, {255, 128, 0}}}},
      // The star keeps its centre and loses the corners between its lobes.
      {"Star", "COLOR_MODE=1 POINT_SHAPE=3", 0, {{{8, 8}, {255, 128, 0}}, {{11, 11}, cCleared}, {{4, 4}, cCleared}}},
  };
}

} // namespace

// Draws a single point with the program state of the point clouds. It uses neither a shader object
// nor a material: the colours come from the vertex and from the parameter set that the test fills
// for each row.
class OvPointCloudDrawTest : public OvShaderLibraryTest
{
protected:
  void SetUp() override
  {
    OvShaderLibraryTest::SetUp();
    mProjection = new OvProjection;
    mProjection->addReference();
    // The same mapping as for the quads. The vertex at the origin lands on the corner between the
    // pixels 7 and 8, so a size of 8 covers four pixels to each side.
    mProjection->setOrthographicFrustum(-1, 1, -1, 1, -1, 1);
    device().setProjection(*mProjection);
    device().editProgramSection().setLabel(OvProgramLabelManager::cDefaultLabelName);

    // Position, intensity, colour of 0 to 255 and classification of one point.
    OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fU01fU13fU21f"),
                                                    "Position Intensity RGB Classification", 0, true);
    // 3 + 1 + 3 + 1 = 8 floats, in the order of the format and of the names given to the buffer.
    // The colour is given as 0 to 255, while the intensity is a fraction.
    const float vertex[] = {0.0f, 0.0f, 0.0f, 0.25f, 255.0f, 128.0f, 0.0f, 5.0f};
    buffer->addVertices(vertex, 1);
    OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
    indices->addIndex(0);
    mPoint = OvPrimitive::create();
    mPoint->insertVertexBuffer(buffer, 0);
    mPoint->setIndexBuffer(indices);
    OvPolygonBuffer* polygons = OvPolygonBuffer::create();
    // One range of points with a single index.
    polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::ePoints, 0, 1), 0xFFFFFFFFu);
    mPoint->setPolygonBuffer(polygons);
  }
  void TearDown() override
  {
    // The program is switched off and unbound before the primitive is destroyed, and the default
    // projection is back on the device before the fixture's own is released.
    device().setProgramEnabled(false);
    device().editProgramSection().setProgram(nullptr, nullptr);
    mPoint->destroy(true);
    device().setProjection(device().getTransformSection().getDefaultProjection());
    release(mProjection);
    OvShaderLibraryTest::TearDown();
  }

  OvPrimitive* mPoint = nullptr;
  OvProjection* mProjection = nullptr;
};

TEST_F(OvPointCloudDrawTest, EachColourModeAndPointShapeDrawsWhatItShould)
{
  const OvProgramState* pointCloud = OvProgramState::getRegisterProgramState("OvPointCloud");
  ASSERT_NE(pointCloud, nullptr);
  // The registered state is handed out as const, but setProgram is given a pointer without const.
  // The test does not change the state or release it.
  OvProgramLabelState* labelState = const_cast<OvProgramLabelState*>(
      pointCloud->getProgramLabelStateById(OvProgramLabelManager::cDefaultLabelId, false));
  ASSERT_NE(labelState, nullptr);
  for (const OvPointRow& row : pointRows()) {
    SCOPED_TRACE(row.name);
    // A new set for each row, so that no define or uniform of one row carries over to the next.
    OvAutoParameterSet* set = new OvAutoParameterSet;
    std::string defines = row.defines;
    for (size_t at = 0; at < defines.size();) {
      size_t end = defines.find(' ', at);
      if (end == std::string::npos)
        end = defines.size();
      const std::string item = defines.substr(at, end - at);
      const size_t equal = item.find('=');
      // Unlike in defineLines, each item needs an equals sign and a number here: std::stof throws
      // on other text. "POINT_SHAPE=2" sets POINT_SHAPE to 2.
      set->setDefineParameterValue(item.substr(0, equal), std::stof(item.substr(equal + 1)), 0);
      at = end + 1;
    }
    // Fixes the covered pixels to 4 to 11, on which all pixel positions in pointRows rely. The
    // outline share k is the outline size divided by this 8.
    set->setParameterValue("uPointSize", 8.0f, 0);
    set->setParameterValue("uPointOutlineSize", row.outline, 0);
    set->setParameterValue("uForceColor", OvColor(0.2f, 0.4f, 0.6f, 1.0f), 0);
    set->setParameterValue("uPointOutlineColor", OvColor(0.0f, 1.0f, 0.0f, 1.0f), 0);
    device().setProgram(labelState, set);
    device().setProgramEnabled(true);

    glViewport(0, 0, 16, 16);
    glDisable(GL_DEPTH_TEST);
    // Equals none of the colours that the rows expect, so a discarded pixel cannot be mistaken for
    // a drawn one.
    glClearColor(10.0f / 255, 20.0f / 255, 30.0f / 255, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    device().setPrimitive(*mPoint);
    device().drawPrimitive();
    glFinish();
    ASSERT_NE(device().getMetaProgram(), nullptr);
    for (const auto& pixel : row.pixels) {
      uint8_t rgba[4] = {0, 0, 0, 0};
      // Reads from the lower left corner, x first, as the pairs in pointRows are written.
      glReadPixels(pixel.first[0], pixel.first[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      const std::array<int, 3> expected = pixel.second[0] < 0 ? std::array<int, 3>{10, 20, 30} : pixel.second;
      EXPECT_TRUE(near({rgba[0], rgba[1], rgba[2]}, expected))
          << "pixel (" << pixel.first[0] << ", " << pixel.first[1] << ")";
    }
    // Checked for each row, so that a GL error is reported under the name of the row that caused
    // it.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The device was given the parameter set, so the program is switched off and unbound before
    // the set is destroyed.
    device().setProgramEnabled(false);
    device().editProgramSection().setProgram(nullptr, nullptr);
    set->destroy();
  }
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
}

} // namespace OvShaderLibraryTestCases
