/*
 * Builds the screen passes of the effect editors from table records, carries them from one scene
 * node to another, finds them again by name, and writes and reads values in their shaders. An
 * editor hands in its own pointer array, which these functions fill and null in place. Writing and
 * reading go through the same default-label parameter set, so a later editor can read back what an
 * earlier one set. The watch refers to the editor's node and pointers and clears them when one of
 * those objects reports its destruction.
 */
#include "OvEffectPasses.h"

#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvStructParameter.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvScreenPass.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSlot.h"
#include "FieldPackage/OvField.h"

#include <QDoubleSpinBox>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace OvApplication {

namespace {

// Null stands for "no place to put or find a value"; the setters then do nothing and the getters
// return false, so slots may call them before a chain exists.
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
  // Touched only when the record says false; otherwise the pass keeps the setting it was created
  // with.
  if (!record.previousPassOutput)
    pass->setOutputAsPreviousPass(false);
  const OvGraphics::OvProgramSourceManager& sources = *OvGraphics::OvProgramSourceManager::msInstance;
  const std::string& vertex = sources.getSource(record.vertexSource);
  const std::string& fragment = sources.getSource(record.fragmentSource);
  if (pass->editShader() != nullptr)
    pass->editShader()->addProgramsAsString(vertex, fragment, OvGraphics::OvProgramLabelManager::cDefaultLabelName);
  return pass;
}

// Writes element 0, the element that getEffectValue() reads back.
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

// Defines are kept apart from uniforms in the parameter set; shaderValue() looks among them first.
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
  // Also covers null to null. The false result keeps the caller from touching its group box.
  if (node == current)
    return false;
  // Read before the loops below, which may null the marker.
  const bool chain = passes[0] != nullptr;
  if (current != nullptr && chain)
    for (std::size_t i = 0; i < count; ++i) {
      // The editor keeps plain pointers, so the reference the scene hands back is dropped at
      // once; the pass lives on the scene it joins next, or ends below.
      const OvFoundation::OvRCPointer<OvGraphics::OvBaseGraphicsPass> removed =
          OvFoundation::OvRCPointer<OvGraphics::OvBaseGraphicsPass>::adopt(current->removePass(passes[i], false));
    }
  // This is the editor's own field, which its watch refers to as well, so both know the new node
  // from here on.
  current = node;
  if (!chain)
    return false;
  if (node != nullptr) {
    addEffectChain(node, passes, count);
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Forgotten first: a pass that the editor ends itself does not break its chain.
    OvGraphics::OvScreenPass* pass = passes[i];
    // Were the pointer still set when destroy() reports the end of the pass, the watch would null
    // the whole array, and the passes after this one would not be destroyed here.
    passes[i] = nullptr;
    if (pass != nullptr)
      pass->destroy();
  }
  return true;
}

bool findEffectChain(OvScene::OvSceneNode* node, const OvEffectPassRecord* records, OvGraphics::OvScreenPass** passes,
                     std::size_t count)
{
  if (node == nullptr)
    return false;
  // Matches are gathered aside, so a chain found only in part leaves the caller's pointers
  // untouched.
  std::vector<OvGraphics::OvScreenPass*> found(count, nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    // A pass with the right name but of another class is passed over and the search goes on; of
    // several matches the first is taken.
    for (OvGraphics::OvBaseGraphicsPass* pass : node->getAllPasses())
      if (pass != nullptr && pass->getName() == records[i].name)
        if (OvGraphics::OvScreenPass* screenPass = dynamic_cast<OvGraphics::OvScreenPass*>(pass)) {
          found[i] = screenPass;
          break;
        }
    if (found[i] == nullptr)
      return false;
  }
  std::copy(found.begin(), found.end(), passes);
  return true;
}

namespace {

// Looks in three places, in this order: the defines, the uniforms the program has made, and the
// init values still waiting for it. A value set before the program made its uniform is therefore
// found too.
OvFoundation::OvField shaderValue(OvGraphics::OvAutoParameterSet* set, const std::string& name)
{
  if (set == nullptr)
    return OvFoundation::OvField();
  for (unsigned i = 0; i < set->getNbDefineParameters(); ++i)
    if (set->getDefineParameter(i)->getParameterName() == name)
      return set->getDefineParameter(i)->getValueAsOvField(0);
  if (OvGraphics::OvStructParameter* parameters = set->editParameters())
    if (OvGraphics::OvAutoParameter* parameter = OvGraphics::OvAutoParameter::cast(parameters->editParameter(name)))
      return parameter->getValueAsOvField(0);
  // Reached when neither a define nor a uniform has the name; if there is no init value either,
  // the empty field makes getTypedValue() return false.
  OvFoundation::OvField value;
  set->getInitParameterValue(name, value, 0);
  return value;
}

// Leaves `value` as it was on failure, so a caller can put a default in it beforehand. A field of
// another type counts as no value.
template <class T> bool getTypedValue(OvGraphics::OvAutoParameterSet* set, const std::string& name, T& value)
{
  const OvFoundation::OvField field = shaderValue(set, name);
  if (field.isEmpty() || !field.isOfType<T>())
    return false;
  value = field.getValue<T>();
  return true;
}

} // namespace

bool getEffectValue(OvGraphics::OvScreenPass* pass, const std::string& name, float& value)
{
  return getTypedValue(defaultParameterSet(pass), name, value);
}

bool getEffectValue(OvGraphics::OvScreenPass* pass, const std::string& name, OvFoundation::OvVec3<float>& value)
{
  return getTypedValue(defaultParameterSet(pass), name, value);
}

bool getShaderValue(OvGraphics::OvShader* shader, int labelId, const std::string& name, float& value)
{
  return shader != nullptr && getTypedValue(shader->generateAutoParameterSet(labelId), name, value);
}

void showEffectValue(QDoubleSpinBox* box, OvGraphics::OvScreenPass* pass, const std::string& name)
{
  float value = 0.0f;
  if (box == nullptr || !getEffectValue(pass, name, value))
    return;
  // Without this the box would report the change and the editor's slot would write the value back.
  // The box clamps and rounds to its own range and decimals, so the shader may hold a slightly
  // different number than the one shown.
  const QSignalBlocker quiet(box);
  box->setValue(double(value));
}

namespace {

typedef OvFoundation::OvSlot4<OvEffectChainWatch, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvChainWatchSlot;

} // namespace

// Keeps references to the editor's fields, not copies, so those fields must outlive the watch. It
// follows at once because the editor may have been built with a node.
OvEffectChainWatch::OvEffectChainWatch(OvScene::OvSceneNode*& node, OvGraphics::OvScreenPass** passes,
                                       std::size_t count, std::function<void()> chainEnded)
  : mNode(node)
  , mPasses(passes)
  , mCount(count)
  , mChainEnded(std::move(chainEnded))
{
  follow();
}

// The receiver part takes the slots off the signals of the objects still there.
OvEffectChainWatch::~OvEffectChainWatch() = default;

void OvEffectChainWatch::follow()
{
  // A slot already on an object's signal is not connected twice; objects no longer the
  // editor's are passed by when they end.
  watch(mNode);
  for (std::size_t i = 0; i < mCount; ++i)
    watch(mPasses[i]);
}

void OvEffectChainWatch::watch(OvFoundation::OvObject* object)
{
  if (object != nullptr)
    object->editModifiedSignal().connect(OvChainWatchSlot(this, &OvEffectChainWatch::objectModified));
}

void OvEffectChainWatch::objectModified(const OvFoundation::OvObject* object,
                                        OvFoundation::OvObjectModificationType type, const std::string& /*name*/,
                                        unsigned /*index*/)
{
  // The signal reports other changes of the object as well; only its end matters here.
  if (type != OvFoundation::eObjectDestroyed)
    return;
  // The callback does not run for the node itself; it runs when a pass of the chain reports its
  // end.
  if (object == mNode) {
    mNode = nullptr;
    return;
  }
  bool ours = false;
  // Compared as base class pointers, since the signal delivers the object as one. Null entries
  // match nothing.
  for (std::size_t i = 0; i < mCount; ++i)
    ours = ours || static_cast<const OvFoundation::OvObject*>(mPasses[i]) == object;
  // Passes the editor has given up may still be connected, and their end must not disturb the
  // present chain.
  if (!ours)
    return;
  // If the second of five passes ends, all five pointers are null before the callback runs, so the
  // callback sees an editor without a chain. When the other four end later they match nothing, and
  // the callback is not repeated.
  for (std::size_t i = 0; i < mCount; ++i)
    mPasses[i] = nullptr;
  if (mChainEnded)
    mChainEnded();
}

} // namespace OvApplication
