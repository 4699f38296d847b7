#include "OvEffectPasses.h"

#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvScreenPass.h"
#include "ObjectPackage/OvRCPointer.h"

namespace OvApplication {

namespace {

OvGraphics::OvAutoParameterSet* defaultParameterSet(OvGraphics::OvScreenPass* pass)
{
  if (pass == nullptr || pass->editShader() == nullptr)
    return nullptr;
  return pass->editShader()->generateAutoParameterSet(OvGraphics::OvProgramLabelManager::cDefaultLabelId);
}

} // namespace

OvGraphics::OvScreenPass* createEffectPass(const OvEffectPassRecord& record)
{
  const OvGraphics::OvBaseGraphicsPass::OvPassParameters parameters(
      record.name, record.priority, record.width, record.height, OvGraphics::OvProgramLabelManager::cDefaultLabelName,
      true, record.secondFlag, 1, OvGraphics::OvPixelFormat::create(record.colorFormat),
      record.depth ? OvGraphics::OvPixelFormat::create("D32") : nullptr, nullptr, record.mipmapMask,
      OvGraphics::OvBaseGraphicsPass::eDivisorPowerOfTwo);
  OvGraphics::OvScreenPass* pass = OvGraphics::OvScreenPass::createScreenPass(parameters);
  if (pass == nullptr)
    return nullptr;
  if (!record.previousPassOutput)
    pass->setOutputAsPreviousPass(false);
  const OvGraphics::OvProgramSourceManager& sources = *OvGraphics::OvProgramSourceManager::msInstance;
  const std::string& vertex = sources.getSource(record.vertexSource);
  const std::string& fragment = sources.getSource(record.fragmentSource);
  if (pass->editShader() != nullptr)
    pass->editShader()->addProgramsAsString(vertex, fragment, OvGraphics::OvProgramLabelManager::cDefaultLabelName);
  return pass;
}

void setEffectUniform(OvGraphics::OvScreenPass* pass, const std::string& name, float value)
{
  if (OvGraphics::OvAutoParameterSet* set = defaultParameterSet(pass))
    set->setParameterValue(name, value, 0);
}

void setEffectUniform(OvGraphics::OvScreenPass* pass, const std::string& name, const OvFoundation::OvVec3<float>& value)
{
  if (OvGraphics::OvAutoParameterSet* set = defaultParameterSet(pass))
    set->setParameterValue(name, value, 0);
}

void setEffectDefine(OvGraphics::OvScreenPass* pass, const std::string& name, float value)
{
  if (OvGraphics::OvAutoParameterSet* set = defaultParameterSet(pass))
    set->setDefineParameterValue(name, value, 0);
}

void setEffectPassEnabled(OvGraphics::OvScreenPass* pass, bool enabled)
{
  if (pass != nullptr)
    pass->setEnabled(enabled);
}

void addEffectChain(OvScene::OvSceneNode* node, OvGraphics::OvScreenPass* const* passes, std::size_t count)
{
  if (node == nullptr)
    return;
  for (std::size_t i = 0; i < count; ++i)
    node->addPass(passes[i]);
}

bool moveEffectChain(OvScene::OvSceneNode*& current, OvScene::OvSceneNode* node, OvGraphics::OvScreenPass** passes,
                     std::size_t count)
{
  if (node == current)
    return false;
  const bool chain = passes[0] != nullptr;
  if (current != nullptr && chain)
    for (std::size_t i = 0; i < count; ++i) {
      // The editor keeps plain pointers, so the reference the scene hands back is dropped at
      // once; the pass lives on the scene it joins next, or ends below.
      const OvFoundation::OvRCPointer<OvGraphics::OvBaseGraphicsPass> removed =
          OvFoundation::OvRCPointer<OvGraphics::OvBaseGraphicsPass>::adopt(current->removePass(passes[i], false));
    }
  current = node;
  if (!chain)
    return false;
  if (node != nullptr) {
    addEffectChain(node, passes, count);
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (passes[i] != nullptr)
      passes[i]->destroy();
    passes[i] = nullptr;
  }
  return true;
}

} // namespace OvApplication
