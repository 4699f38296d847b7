/*
 * Checks what a start of the graphics library leaves in place: field types for its enumerations
 * and their text names, the native device layer, the registered class types and the program label
 * singleton. The fixture wraps each case in an engine start and stop of its own, because the
 * managers queried here are reached through static calls and shared by the whole process. It also
 * refills the module registry around each run, so that a later case can start the engine again.
 */
#include "SceneTypesPackage/OvGraphicsLibrary.h"
#include "SceneTypesPackage/OvSceneLibrary.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDevicePImp.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvGraphicsLibraryStartTestCases {

using namespace OvGraphics;
using OvFoundation::OvField;
using OvFoundation::OvFieldManager;
using OvFoundation::OvType;

// Each case starts the engine as the graphics test program does, with the GPU read at the
// start, and stops it after. The engine's last stop empties the module registry, which the
// libraries fill only as they load: the modules are registered again as the load registered
// them, before the start (after an earlier case's stop) and after the stop (for the cases
// that follow).
class OvGraphicsLibraryStartTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    registerAsAtLoad();
    mEngine.SetUp();
  }
  void TearDown() override
  {
    mEngine.TearDown();
    // The setting is static, so it would outlast this fixture and reach tests that start the
    // engine without the GPU read.
    OvGraphicsLibrary::setGPUInformationReadAtStart(false);
    registerAsAtLoad();
  }

private:
  // A module already registered is kept as it is.
  static void registerAsAtLoad()
  {
    // Both flags are cleared before registerModule, so that it finds neither library still marked
    // as registered from the load or an earlier case.
    OvFoundation::OvFoundationLibrary::msRegistered = false;
    OvScene::OvSceneLibrary::msRegistered = false;
    OvScene::OvSceneLibrary::registerModule();
  }

  // GoogleTest builds a new fixture for each case, so this member gives every case its own
  // environment, driven by the explicit SetUp and TearDown calls above.
  Testing::OvLibraryEnvironment mEngine;
};

TEST_F(OvGraphicsLibraryStartTest, EveryGraphicsEnumerationHasItsFieldType)
{
  struct OvCase
  {
    const char* identifier;
    // A type_info cannot be copied, so the row keeps a reference; the object that typeid yields
    // lives until the program ends.
    const std::type_info& enumeration;
  };
  // Two enumerations may share a short name, as OvBlendOp does in OvBlendFunction and
  // OvTextureBlender; typeid tells them apart, and each has its own identifier.
  const OvCase cases[] = {
      {"OvLightTypeField", typeid(OvLight::OvLightType)},
      {"OvColorTrackModeField", typeid(OvMaterial::OvColorTrackMode)},
      {"OvWrapField", typeid(OvTexture::OvWrap)},
      {"OvMinifyFilterField", typeid(OvTexture::OvMinifyFilter)},
      {"OvMagnifyFilterField", typeid(OvTexture::OvMagnifyFilter)},
      {"OvDephFuncField", typeid(OvDepthFunction::OvDepthFunc)},
      {"OvBlendOpField", typeid(OvBlendFunction::OvBlendOp)},
      {"OvBlendArgField", typeid(OvBlendFunction::OvBlendArg)},
      {"OvAlphaFuncField", typeid(OvAlphaFunction::OvAlphaFunc)},
      {"OvOffsetModeField", typeid(OvOffsetFunction::OvOffsetMode)},
      {"OvPolygonModeField", typeid(OvPrimitive::OvPolygonMode)},
      {"OvCullModeField", typeid(OvPrimitive::OvCullMode)},
      {"OvFaceModeField", typeid(OvPrimitive::OvFaceMode)},
      {"OvShadeModeField", typeid(OvPrimitive::OvShadeMode)},
      {"OvLineDrawingModeField", typeid(OvPrimitive::OvLineDrawingMode)},
      {"OvTextureBlendArgField", typeid(OvTextureBlender::OvBlendArg)},
      {"OvTextureBlendOpField", typeid(OvTextureBlender::OvBlendOp)},
      {"OvTexGenModeField", typeid(OvTextureCoordinateGenerator::OvTexGenMode)},
      {"OvFogModeField", typeid(OvFogFunction::OvFogMode)},
      {"OvGraphicsViewStereoCameraState", typeid(OvGraphicsViewMultiPass::OvGraphicsViewStereoCameraState)},
      // The semantics have value types of their own, never a plain integer's.
      {"OvTextureSemanticField", typeid(OvTextureSemanticManager::OvTextureSemanticValue)},
      {"OvVertexAttributeSemanticField", typeid(OvVertexAttributeSemanticManager::OvVertexAttributeSemanticValue)},
  };
  const OvFieldManager& fields = OvFieldManager::get();
  for (const OvCase& c : cases) {
    SCOPED_TRACE(c.identifier);
    // The lookup is checked both ways, from identifier to table and from C++ type to identifier,
    // since one could be missing while the other works.
    EXPECT_NE(fields.getHolderPtrTableFromIdentifier(c.identifier), nullptr);
    EXPECT_EQ(fields.getIdentifier(c.enumeration), c.identifier);
  }
  // The integers keep their own field types.
  EXPECT_EQ(fields.getIdentifier(typeid(int32_t)), "OvInt32Field");
  EXPECT_EQ(fields.getIdentifier(typeid(uint32_t)), "OvUInt32Field");
  // Spelled as stored: the depth functions' identifier lacks its "t".
  EXPECT_EQ(fields.getHolderPtrTableFromIdentifier("OvDepthFuncField"), nullptr);
}

TEST_F(OvGraphicsLibraryStartTest, EnumerationFieldsConvertByTheirExactNames)
{
  struct OvCase
  {
    OvField field;
    const char* name;
  };
  // The text does not follow from the enumerator by one rule: eAmbient gives Ambient, yet the
  // material's eDefault keeps its prefix and gives eDefault.
  const OvCase cases[] = {{OvField(OvLight::eAmbient), "Ambient"},
                          {OvField(OvMaterial::eDefault), "eDefault"},
                          {OvField(OvTexture::eMirrorOnce), "MirrorOnce"},
                          {OvField(OvPrimitive::eCustomDashLine), "CustomDashLine"},
                          {OvField(OvTextureBlender::eSubtract), "Subtract"},
                          {OvField(OvTextureBlender::eConstant), "Constant"},
                          {OvField(OvTextureCoordinateGenerator::eEyeLinear), "EyeLinear"}};
  for (const OvCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.field.toString(), c.name);
  }

  struct OvParse
  {
    const char* text;
    bool parsed;
    int64_t value;
  };
  // Matching is exact in case and prefix: Directional sets 1, while directional, eDirectional and
  // the empty text are refused. The refused rows expect 0, the value of eSpot that the field
  // starts with.
  const OvParse parses[] = {{"Directional", true, 1},
                            {"directional", false, 0},
                            {"eDirectional", false, 0},
                            {"Spot", true, 0},
                            {"", false, 0}};
  for (const OvParse& p : parses) {
    SCOPED_TRACE(p.text);
    // A new field per row keeps the 1 set by Directional out of the rows after it.
    OvField field(OvLight::eSpot);
    EXPECT_EQ(field.fromString(p.text), p.parsed);
    EXPECT_EQ(field.toInt(), p.value);
  }
}

TEST_F(OvGraphicsLibraryStartTest, TheStartInstallsTheDeviceLayerAndTheBoardReport)
{
  // Ends the case on null, because a null default would equal a null native layer and the next
  // check would pass with nothing installed.
  ASSERT_NE(OvGraphicsDevicePImp::getNative(), nullptr);
  EXPECT_EQ(OvGraphicsDevicePImp::getDefault(), OvGraphicsDevicePImp::getNative());
  EXPECT_EQ(gsReadGPUInformationFunc, &OvGraphicsDevice::readGPUInformation);
}

TEST_F(OvGraphicsLibraryStartTest, ClassesStartedOnDemandOnlyAreNotRegisteredByTheStart)
{
  // A null type means that no class is registered under that name. The name is streamed into the
  // message, as nothing else tells which entry of the loop failed.
  for (const char* name : {"OvSorter", "OvSortPath", "OvGraphicsPipeManager", "OvGraphicsCommandManager",
                           "OvSortingUnit", "OvFrameBufferManager", "OvWindow", "OvShape2DView", "OvTootlelizer"})
    EXPECT_EQ(OvType::getType(name), nullptr) << name;
  // Every class the start registers is found by name.
  for (const char* name :
       {"OvResourceManager", "OvResourceManagerPool", "OvResourceCachePolicy", "OvFontManager", "OvFontCodec",
        "OvFreeTypeFontLoader", "OvTextureConverter", "OvTextBatcherCommand", "OvCanvasEventHandler", "OvViewCommand"})
    EXPECT_NE(OvType::getType(name), nullptr) << name;
}

} // namespace OvGraphicsLibraryStartTestCases

namespace OvGraphicsLibraryStartTestCases {

TEST_F(OvGraphicsLibraryStartTest, ASecondLabelManagerStartKeepsTheSingletonAndItsLabels)
{
  OvGraphics::OvProgramLabelManager* manager = OvGraphics::OvProgramLabelManager::get();
  ASSERT_NE(manager, nullptr);
  const OvType* type = OvType::getType("OvProgramLabelManager");
  ASSERT_NE(type, nullptr);
  // The label goes in before the second start: a table emptied by that start would no longer give
  // this id, even with the manager still at the same address.
  const int added = manager->addLabel("StartTestLabel");
  OvGraphics::OvProgramLabelManager::initializeClass();
  EXPECT_EQ(OvGraphics::OvProgramLabelManager::get(), manager);
  EXPECT_EQ(OvType::getType("OvProgramLabelManager"), type);
  EXPECT_EQ(manager->getId("StartTestLabel"), added);
  // Default keeps id 0 after both the added label and the second start.
  EXPECT_EQ(manager->getId("Default"), 0);
}

} // namespace OvGraphicsLibraryStartTestCases
