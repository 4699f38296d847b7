#include "SceneToolsPackage/OvVisualStatsManager.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "SceneToolsPackage/OvModifier.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvShapeCommand.h"

#include <algorithm>
#include <cstdint>

namespace OvScene {

namespace {
// The per-group colour hash of mode 0.
const uint32_t cGroupHashFactor = 10091u;

template <class T> void takeOut(OvFoundation::OvCompositePipeline<T>* composite, OvFoundation::OvPipeline<T>& stage)
{
  if (composite == nullptr)
    return;
  const int index = composite->getPipelineIndex(stage);
  if (index >= 0)
    composite->removePipeline(unsigned(index));
}
} // namespace

OvVisualStatsTable::OvVisualStatsTable()
  : shader(OvGraphics::OvShader::create())
{
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setAmbientRGB(OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 1.0f));
  material->setDiffuseRGB(OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 1.0f));
  shader->setMaterial(material);
}

OvVisualStatsTable::~OvVisualStatsTable() = default;

OvSceneVisualStatsPipeline::OvSceneVisualStatsPipeline(OvVisualStatsTable* table)
  : mTable(table)
{
}

OvSceneVisualStatsPipeline::~OvSceneVisualStatsPipeline() = default;

void OvSceneVisualStatsPipeline::push(OvNodeInterface* node)
{
  if (node != nullptr && mTable != nullptr) {
    if (dynamic_cast<OvSceneNode*>(node) != nullptr) {
      mTable->commands.clear();
      mTable->groups.clear();
    }
    OvShapeNode* shape = dynamic_cast<OvShapeNode*>(node);
    const OvNodeInterface* parent = shape != nullptr ? shape->getParent() : nullptr;
    if (parent != nullptr) {
      switch (mMode) {
      case eVisualStatsGroupColor: {
        const uint32_t width = mTable->maximum - mTable->minimum;
        const uint32_t address = uint32_t(reinterpret_cast<uintptr_t>(parent));
        mTable->groups[parent] = width == 0 ? mTable->minimum : mTable->minimum + (address * cGroupHashFactor) % width;
        break;
      }
      case eVisualStatsTextureMemory: {
        uint32_t& value = mTable->groups[parent];
        if (const OvGraphics::OvShader* shader = shape->getShader())
          for (unsigned i = 0; i < shader->getNbTextureUnitStates(); ++i) {
            const OvGraphics::OvTextureUnitState* state = shader->getTextureUnitState(i);
            const OvGraphics::OvTexture* texture = state != nullptr ? state->getTexture() : nullptr;
            if (texture != nullptr)
              value += texture->getImageSet(OvGraphics::OvTexture::OvTextureFace(0)).getSize();
          }
        break;
      }
      case eVisualStatsTriangles: {
        uint32_t& value = mTable->groups[parent];
        if (const OvGraphics::OvGeometry* geometry = shape->getGeometry())
          value += geometry->getNbTriangles();
        break;
      }
      default:
        break;
      }
      const OvGraphics::OvShapeCommand* command = shape->editShapeModifier().evaluateModified(&mContext);
      if (command != nullptr)
        mTable->commands[command] = parent;
    }
  }
  OvFoundation::OvPipeline<OvNodeInterface>::push(node);
}

OvGraphicsVisualStatsPipeline::OvGraphicsVisualStatsPipeline(OvVisualStatsTable* table)
  : mTable(table)
{
}

OvFoundation::OvColor OvGraphicsVisualStatsPipeline::colorOf(const OvVisualStatsTable& table, uint32_t value)
{
  if (!table.colorRamp)
    return OvFoundation::OvColor(float(value & 0xFFu) / 256.0f, float((value >> 8) & 0xFFu) / 256.0f,
                                 float((value >> 16) & 0xFFu) / 256.0f, 1.0f);
  const double width = double(table.maximum) - double(table.minimum);
  double t = width != 0.0 ? (double(value) - double(table.minimum)) / width : (value >= table.maximum ? 1.0 : 0.0);
  t = std::min(1.0, std::max(0.0, t));
  const double red = 2.0 * std::max(0.0, t - 0.5);
  const double rising = std::min(2.0 * t, 1.0);
  const double green = 1.0 - rising;
  const double blue = std::min(rising, 1.0 - red);
  return OvFoundation::OvColor(float(red), float(green), float(blue), 1.0f);
}

void OvGraphicsVisualStatsPipeline::push(const OvGraphics::OvGraphicsCommand* command)
{
  uint32_t value = 0;
  if (command != nullptr && mTable != nullptr) {
    const auto source = mTable->commands.find(command);
    if (source != mTable->commands.end()) {
      const auto group = mTable->groups.find(source->second);
      if (group != mTable->groups.end())
        value = group->second;
    }
  }
  if (value == 0) {
    OvGraphics::OvGraphicsCommandPipeline::push(command);
    return;
  }
  if (OvGraphics::OvMaterial* material = mTable->shader->editMaterial())
    material->setEmissiveRGB(colorOf(*mTable, value));
  const OvGraphics::OvShapeCommand* shapeCommand = dynamic_cast<const OvGraphics::OvShapeCommand*>(command);
  if (shapeCommand == nullptr) {
    OvGraphics::OvGraphicsCommandPipeline::push(command);
    return;
  }
  // The command is drawn as pushed: its shader is swapped for the push only.
  OvGraphics::OvShapeCommand* drawn = const_cast<OvGraphics::OvShapeCommand*>(shapeCommand);
  const OvGraphics::OvShader* own = drawn->getShader();
  drawn->setShader(mTable->shader.get());
  OvGraphics::OvGraphicsCommandPipeline::push(command);
  drawn->setShader(own);
}

OvVisualStatsManager* OvVisualStatsManager::create()
{
  return new OvVisualStatsManager;
}

OvVisualStatsManager::OvVisualStatsManager()
  : mTable(new OvVisualStatsTable)
  , mSceneStage(mTable)
  , mGraphicsStage(mTable)
{
  setDebugMode(eVisualStatsGroupColor);
}

OvVisualStatsManager::~OvVisualStatsManager()
{
  detach();
  delete mTable;
  mTable = nullptr;
}

void OvVisualStatsManager::detach()
{
  takeOut<const OvGraphics::OvGraphicsCommand>(mGraphicsPipe, mGraphicsStage);
  takeOut<OvNodeInterface>(mScenePipeline, mSceneStage);
  mGraphicsPipe = nullptr;
  mScenePipeline = nullptr;
}

void OvVisualStatsManager::setScenePass(OvScenePass* pass)
{
  detach();
  if (pass == nullptr)
    return;
  mGraphicsPipe = pass->editGraphicsPipe();
  mScenePipeline = pass->getScenePipeline().editPointer();
  if (mGraphicsPipe != nullptr)
    mGraphicsPipe->insertPipeline(&mGraphicsStage, ~0u);
  if (mScenePipeline != nullptr)
    mScenePipeline->insertPipeline(&mSceneStage, ~0u);
}

void OvVisualStatsManager::setDebugMode(OvVisualStatsDebugModes mode)
{
  mSceneStage.setDebugMode(mode);
  mTable->minimum = 0;
  switch (mode) {
  case eVisualStatsGroupColor:
    mTable->maximum = 2000000;
    mTable->colorRamp = false;
    break;
  case eVisualStatsTextureMemory:
    mTable->maximum = 16777216;
    mTable->colorRamp = true;
    break;
  case eVisualStatsTriangles:
    mTable->maximum = 50000;
    mTable->colorRamp = true;
    break;
  default:
    break;
  }
}

void OvVisualStatsManager::setNumberRange(unsigned minimum, unsigned maximum)
{
  mTable->minimum = minimum;
  mTable->maximum = maximum;
}

OV_CLASS_DEFINITION(OvVisualStatsManager, "OvVisualStatsManager", OvFoundation::OvObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvVisualStatsManager::create);
  block.method("setScenePass", &OvVisualStatsManager::setScenePass);
  block.method("setDebugMode", &OvVisualStatsManager::setDebugMode);
  block.method("setNumberRange", &OvVisualStatsManager::setNumberRange);
}

} // namespace OvScene
