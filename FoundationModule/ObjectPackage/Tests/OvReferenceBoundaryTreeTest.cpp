// A reference that a class keeps is held by an owning pointer (OvRCPointer,
// OvGraphicsObjectPointer, OvDestroyingPointer): this check reads the tree the build was made
// from (OV_SOURCE_ROOT) and names each call of addReference or removeReference in library
// code outside the pointer classes, the counts themselves and the files listed below, where
// an interface hands a raw pointer over. A listed file says why at each of its calls, in a
// comment that starts with "boundary".

#include "OvSourceTreeScan.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

// Where counting by hand is the job: the pointer classes and the counts they call.
const char* const cCountingFiles[] = {
    "FoundationModule/ObjectPackage/OvRCPointer.h",
    "FoundationModule/ObjectPackage/OvRCIPointer.h",
    "FoundationModule/ObjectPackage/OvReferenceCounted.h",
    "FoundationModule/ObjectPackage/OvReferenceCounter.h",
    "SceneModule/GraphicsPackage/OvGraphicsObjectPointer.h",
    "SceneModule/GraphicsPackage/OvGraphicsObject.h",
    "SceneModule/GraphicsPackage/Src/OvGraphicsObject.cpp",
    "SceneModule/ResourcePackage/OvResourceCacheData.h",
    "SceneModule/ResourcePackage/Src/OvResourceCacheData.cpp",
    "SceneModule/FontPackage/OvFontFormat.h",
    "SceneModule/FontPackage/Src/OvFontFormat.cpp",
    "SceneModule/ViewPackage/OvGraphicsPipe.h",
};

// The boundaries: files whose interface hands raw references over, and what it hands.
const std::map<std::string, const char*>& getBoundaryFiles()
{
  static const std::map<std::string, const char*> files = {
      {"FoundationModule/ObjectPackage/Src/OvLoadAttribute.cpp", "the shared null attribute"},
      {"FoundationModule/ObjectPackage/Src/OvSaveAttribute.cpp", "the shared null attribute"},
      {"SceneModule/GraphicsPackage/Src/OvAutoParameter.cpp", "textures as raw values of a parameter's data"},
      {"SceneModule/GraphicsPackage/Src/OvCanvas.cpp", "an output that may be the uncounted default buffer"},
      {"SceneModule/GraphicsPackage/Src/OvEnvironment.cpp", "the static identity; lights handed back"},
      {"SceneModule/GraphicsPackage/Src/OvGraphicsDevice.cpp", "the caller's images pinned for a call"},
      {"SceneModule/GraphicsPackage/Src/OvLabelActivation.cpp", "the library's shared activations"},
      {"SceneModule/GraphicsPackage/Src/OvPixelFormat.cpp", "a shared table let go of without destroy"},
      {"SceneModule/GraphicsPackage/Src/OvProgramState.cpp", "the static defaults and registry"},
      {"SceneModule/GraphicsPackage/Src/OvShader.cpp", "the static default; states handed back"},
      {"SceneModule/GraphicsPackage/Src/OvTextureSection.cpp", "the caller's texture pinned for a call"},
      {"SceneModule/GraphicsPackage/Src/OvTransform.cpp", "the library's shared identity"},
      {"SceneModule/ResourcePackage/Src/OvCacheDataLoaderItem.cpp", "the data's raw back pointer to its loader"},
      {"SceneModule/ResourcePackage/Src/OvCacheLODSet.cpp", "an object the caller takes over"},
      {"SceneModule/ResourcePackage/Src/OvGeometry.cpp", "primitives handed back to the caller"},
      {"SceneModule/ResourcePackage/Src/OvImage.cpp", "shared formats let go of without destroy"},
      {"SceneModule/ResourcePackage/Src/OvKICodec.cpp", "an object the caller takes over"},
      {"SceneModule/ResourcePackage/Src/OvObjectResourceCacheData.cpp", "a wrapper held through a raw value"},
      {"SceneModule/ResourcePackage/Src/OvPrimitive.cpp", "buffers handed back without destroy"},
      {"SceneModule/ResourcePackage/Src/OvResourceCacheEntry.cpp", "a release whose loader ends the data"},
      {"SceneModule/ResourcePackage/Src/OvResourceLoaderPool.cpp", "raw queues shared with worker threads"},
      {"SceneModule/ResourcePackage/Src/OvResourceManager.cpp", "raw queues shared with worker threads"},
      {"SceneModule/SceneToolsPackage/Src/OvSceneSnapshot.cpp", "an image handed over to the caller"},
      {"SceneModule/ResourcePackage/Src/OvResourceManagerPool.cpp", "the static cache policies"},
      {"SceneModule/ResourcePackage/Src/OvTexture.cpp", "the library's shared textures"},
      {"SceneModule/ResourcePackage/Src/OvVertexBuffer.cpp", "a shared format let go of without destroy"},
      {"SceneModule/FontPackage/Src/OvFont.cpp", "the render data's public raw fields"},
      {"SceneModule/FontPackage/Src/OvShape2DSupport.h", "the class-wide invalid format"},
      {"SceneModule/FontPackage/Src/OvShape2DText.cpp", "the class-wide invalid format"},
      {"SceneModule/FontPackage/Src/OvTextBatcher.cpp", "a batch's public raw fields; class-wide states"},
      {"SceneModule/FontPackage/Src/OvTextCommand.cpp", "the texts exposed as a raw list"},
      {"SceneModule/ViewPackage/Src/OvAxisAlignedBoundCommand.cpp", "a class-wide geometry"},
      {"SceneModule/ViewPackage/Src/OvDeviceCommand.cpp", "the uncounted default frame buffer"},
      {"SceneModule/ViewPackage/Src/OvFrameBuffer.cpp", "the light's C-style hooks; the public default"},
      {"SceneModule/ViewPackage/Src/OvFrameBufferManager.cpp", "a pool ended with the caller's flag"},
      {"SceneModule/ViewPackage/Src/OvGraphicsPassGroup.cpp", "passes handed back to the caller"},
      {"SceneModule/ViewPackage/Src/OvPipeHolder.cpp", "the pipe manager's count of a pipe"},
      {"SceneModule/ViewPackage/Src/OvGraphicsViewMultiPass.cpp", "passes handed back to the caller"},
      {"SceneModule/ViewPackage/Src/OvPassActivation.cpp", "the public default"},
      {"SceneModule/ViewPackage/Src/OvShapeCommand.cpp", "a geometry written into a raw field per draw"},
      {"SceneModule/ViewPackage/Src/OvView.cpp", "a viewpoint left to the caller"},
      {"SceneModule/ViewPackage/Src/OvViewpoint.cpp", "the public identity"},
      {"SceneModule/MeshToolsPackage/Src/OvSnapShot.cpp", "an image handed to the caller"},
      {"SceneModule/MeshToolsPackage/Src/OvTextureConverter.cpp", "images handed back through out-parameters"},
      {"SceneModule/SceneGraphPackage/Src/OvBoxLODModifier.cpp", "a class-wide cube"},
      {"SceneModule/SceneGraphPackage/Src/OvCacheGroupLoaderItem.cpp", "cache data handed over raw"},
      {"SceneModule/SceneGraphPackage/Src/OvCacheGroupNode.cpp", "cache data handed over raw"},
      {"SceneModule/SceneGraphPackage/Src/OvLODSwitcherInterface.cpp", "the static default switcher"},
      {"SceneModule/SceneGraphPackage/Src/OvNodeRendererContext.cpp", "the pipe manager's count of a pipe"},
      {"SceneModule/SceneGraphPackage/Src/OvSceneNode.cpp", "the passes exposed as a raw list"},
      {"SceneModule/SceneGraphPackage/Src/OvVideo.cpp", "protected raw fields that back ends set"},
      {"SceneModule/SceneGraphPackage/Src/OvVideo_ffmpeg.cpp", "protected raw fields that back ends set"},
      {"SceneModule/ScenePassPackage/Src/OvDecal.cpp", "the class-wide shader and the recycled decals"},
      {"SceneModule/ScenePassPackage/Src/OvShadowCasterDecorator.cpp", "the class-wide shaders"},
      {"SceneModule/ScenePassPackage/Src/OvShadowLightNode.cpp", "a stencil function held raw by commands"},
      {"SceneModule/ScenePassPackage/Src/OvShapeNode.cpp", "the command's references held until it is made"},
      {"SceneModule/ScenePassPackage/Src/OvTextDecorator.cpp", "the class-wide default font"},
      {"SceneModule/VegetationPackage/Src/OvTreeDataCommand.cpp", "the class-wide tree transform"},
      {"ApplicationModule/DeviceCorePackage/Src/OvDeviceDriver.cpp", "devices registered and handed back raw"},
      {"ApplicationModule/LuaPackage/Src/OvLuaBinder.cpp", "Lua userdata released by its collector"},
      {"ApplicationModule/LuaPackage/Src/OvScriptEngine.cpp", "Lua userdata released by its collector"},
      {"ApplicationModule/PropertyEditors/Src/OvStyleParameters.cpp", "the class-wide default font format"},
      {"ApplicationModule/ToolsPackage/Src/OvEffectPasses.cpp", "a pass the scene hands back on a move"},
      {"ApplicationModule/ToolsPackage/Src/OvQGraphicsPipeEditor.cpp", "the pipe manager's count of a pipe"},
  };
  return files;
}

// How many lines above a call its "boundary" comment may stand (a comment may head a block).
const long cCommentReach = 8;

struct OvCall
{
  long line;
  bool commented;
};

// The calls of addReference/removeReference in the text (declarations and definitions are no
// calls), each with whether a "// boundary" comment stands on its line or above it.
std::vector<OvCall> findCalls(const std::string& text)
{
  static const std::regex cCall(R"((^|[^\w:])(addReference|removeReference)\s*\(\s*\))");
  static const std::regex cDeclaration(R"((void|bool)\s+(\w+::)?(addReference|removeReference)\s*\()");
  static const std::regex cComment(R"(//\s*boundary\b)");
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (std::string::size_type end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  std::vector<OvCall> calls;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string code = line.substr(0, line.find("//"));
    // The expressions only run on the lines that can hold a call: they are most of the scan's
    // time over the whole tree.
    if (code.find("addReference") == std::string::npos && code.find("removeReference") == std::string::npos)
      continue;
    if (!std::regex_search(code, cCall) || std::regex_search(code, cDeclaration))
      continue;
    bool commented = false;
    for (long j = long(i); j >= 0 && j >= long(i) - cCommentReach && !commented; --j)
      commented = std::regex_search(lines[size_t(j)], cComment);
    calls.push_back({long(i) + 1, commented});
  }
  return calls;
}

bool isCountingFile(const std::string& path)
{
  for (const char* file : cCountingFiles)
    if (path == file)
      return true;
  return false;
}

// "path:line: ..." for each call the rules refuse in one file.
std::vector<std::string> check(const std::string& path, const std::string& text, bool isBoundary)
{
  std::vector<std::string> violations;
  if (isCountingFile(path))
    return violations;
  for (const OvCall& call : findCalls(text)) {
    const std::string where = path + ":" + std::to_string(call.line) + ": ";
    if (!isBoundary)
      violations.push_back(where + "reference counted by hand (hold it in an owning pointer member)");
    else if (!call.commented)
      violations.push_back(where + "boundary call without its \"// boundary: ...\" comment");
  }
  return violations;
}

} // namespace

TEST(OvReferenceBoundaryTreeTest, TheRulesFindEachCallAndTellBoundariesByTheirComment)
{
  struct Case
  {
    const char* name;
    const char* text;
    bool isBoundary;
    std::vector<long> refusedLines;
  };
  const Case cases[] = {
      {"a hand pair outside the boundaries",
       "void A::f()\n{\n  mB->addReference();\n  mB->removeReference();\n}\n",
       false,
       {3, 4}},
      {"a call on a reference", "  object.addReference();\n", false, {1}},
      {"a self hold", "  addReference();\n  read();\n  removeReference();\n", false, {1, 3}},
      {"declarations and definitions",
       "  void addReference() const;\n  bool removeReference() const override;\n"
       "void A::addReference() const {}\n",
       false,
       {}},
      {"a comment naming the call", "  // removeReference() is the holder's\n", false, {}},
      {"a commented boundary",
       "  // boundary: the caller takes the reference over\n  if (b)\n    b->addReference();\n",
       true,
       {}},
      {"a boundary call without its comment", "  b->addReference();\n", true, {1}},
      {"a comment too far above", "  // boundary: x\n\n\n\n\n\n\n\n\n  b->removeReference();\n", true, {10}},
      {"another name", "  b->addReferences();\n  c->removeReferenceCount();\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<long> refused;
    for (const std::string& violation : check("A/Src/A.cpp", c.text, c.isBoundary))
      refused.push_back(std::stol(violation.substr(violation.find(':') + 1)));
    EXPECT_EQ(refused, c.refusedLines);
  }
  EXPECT_TRUE(check("FoundationModule/ObjectPackage/OvRCPointer.h", "  mPointer->addReference();\n", false).empty());
}

TEST(OvReferenceBoundaryTreeTest, LibraryCodeCountsReferencesOnlyInThePointersAndAtItsBoundaries)
{
  std::vector<std::string> violations;
  std::map<std::string, bool> boundaryCalls;
  for (const auto& file : getBoundaryFiles())
    boundaryCalls[file.first] = false;
  const unsigned nbFiles =
      OvSourceTreeScan::forEachLibrarySource([&](const std::string& path, const std::string& text) {
        const auto boundary = boundaryCalls.find(path);
        const bool isBoundary = boundary != boundaryCalls.end();
        if (isBoundary)
          boundary->second = !findCalls(text).empty();
        for (const std::string& violation : check(path, text, isBoundary))
          violations.push_back(violation);
      });
  EXPECT_GT(nbFiles, 500u);
  // A boundary that no longer counts by hand leaves the list.
  for (const auto& file : boundaryCalls)
    if (!file.second)
      violations.push_back(file.first + ": listed as a boundary but counts no reference by hand any more");
  EXPECT_TRUE(violations.empty()) << OvSourceTreeScan::joinLines(violations);
}
