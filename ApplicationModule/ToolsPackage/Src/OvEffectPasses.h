#pragma once

#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <cstddef>
#include <functional>
#include <string>

class QDoubleSpinBox;

namespace OvFoundation {
class OvObject;
}
namespace OvGraphics {
class OvScreenPass;
class OvShader;
} // namespace OvGraphics
namespace OvScene {
class OvSceneNode;
}

namespace OvApplication {

// One screen pass of an effect chain: what differs between the passes of the effect editors.
// Every pass renders into a frame buffer of its own with one colour buffer, under the default
// program label and the power-of-two resize mode.
struct OvEffectPassRecord
{
  const char* name;
  float priority;
  int width;
  int height;
  const char* colorFormat;
  bool depth;
  bool secondFlag;
  unsigned mipmapMask;
  // False for a pass that makes an intermediate image: later passes keep reading the image
  // before it as "PreviousPass".
  bool previousPassOutput;
  const char* vertexSource;
  const char* fragmentSource;
};

// The new, enabled pass with the two sources of the embedded shader library added to its
// shader under the default label, vertex source first. The caller owns it (no reference is
// taken) and ends it with destroy().
OvGraphics::OvScreenPass* createEffectPass(const OvEffectPassRecord& record);

// Shader values of a pass's default-label parameter set; nothing for a null pass or when the
// shader gives no set. A value the program does not hold yet waits as an init value.
void setEffectUniform(OvGraphics::OvScreenPass* pass, const std::string& name, float value);
void setEffectUniform(OvGraphics::OvScreenPass* pass, const std::string& name,
                      const OvFoundation::OvVec3<float>& value);
void setEffectDefine(OvGraphics::OvScreenPass* pass, const std::string& name, float value);
void setEffectPassEnabled(OvGraphics::OvScreenPass* pass, bool enabled);

// Moves a chain of `count` passes (null pointers while the chain does not exist, passes[0]
// its marker) from `current` to `node`: nothing for the same node; the passes leave the
// current node and join `node` in table order. A null `node` destroys the chain and nulls
// the pointers. Returns true when the chain was destroyed, so that the caller unchecks its
// group box. `current` becomes `node`.
bool moveEffectChain(OvScene::OvSceneNode*& current, OvScene::OvSceneNode* node, OvGraphics::OvScreenPass** passes,
                     std::size_t count);

// Adds each pass of the chain to the node in table order; nothing for a null node.
void addEffectChain(OvScene::OvSceneNode* node, OvGraphics::OvScreenPass* const* passes, std::size_t count);

// The chain of the table that an editor before this one left on the node (an editor that
// goes leaves its passes where they are): each pass found by its name among the node's
// screen passes. True, with `passes` filled in table order, only when the whole chain is
// there; otherwise `passes` stays as it is.
bool findEffectChain(OvScene::OvSceneNode* node, const OvEffectPassRecord* records, OvGraphics::OvScreenPass** passes,
                     std::size_t count);

// Element 0 of the value the pass's shader holds under the name, as the program sees it: the
// define or uniform when the program made it, else the value waiting for it. False when the
// shader holds no such value of that type.
bool getEffectValue(OvGraphics::OvScreenPass* pass, const std::string& name, float& value);
// The same for the parameter set of any label of a shader.
bool getShaderValue(OvGraphics::OvShader* shader, int labelId, const std::string& name, float& value);
bool getEffectValue(OvGraphics::OvScreenPass* pass, const std::string& name, OvFoundation::OvVec3<float>& value);

// Shows in the spin box, without reporting a change, the value the pass's shader holds under
// the name; the box keeps its value when the shader holds none.
void showEffectValue(QDoubleSpinBox* box, OvGraphics::OvScreenPass* pass, const std::string& name);

// Follows the scene node and the passes of an editor's chain, which the editor keeps by plain
// pointers, so that it never touches them once they have ended: a node that ends is forgotten
// (its passes end with it); a pass of the chain that ends other than through the editor
// breaks the chain, whose every pointer is then forgotten (what is left of it is no longer the
// editor's) and `chainEnded` runs. follow() after every change of the node or the passes.
class OvEffectChainWatch : public OvFoundation::OvHasSlots
{
public:
  OvEffectChainWatch(OvScene::OvSceneNode*& node, OvGraphics::OvScreenPass** passes, std::size_t count,
                     std::function<void()> chainEnded);
  ~OvEffectChainWatch() override;

  void follow();

private:
  void watch(OvFoundation::OvObject* object);
  void objectModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                      const std::string& name, unsigned index);

  OvScene::OvSceneNode*& mNode;
  OvGraphics::OvScreenPass** mPasses;
  std::size_t mCount;
  std::function<void()> mChainEnded;
};

} // namespace OvApplication
