#pragma once

#include "SceneGraphPackage/OvNodeVisitor.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvShader.h"

#include "OvSceneExport.h"

#include <string>
#include <vector>

namespace OvFoundation {
class OvURL;
}

namespace OvScene {

// Gives every shape of the walk its own copy of its shader, so that shapes which shared one
// shader end up with one copy each. The shape is the real node behind any decorators of the
// visited node; a shape without a shader, or whose shader is in the exclude list (compared by
// address), is left alone. Plain visitor: all work is done during the walk.
class OV_SCENE_API OvShaderCloneVisitor : public OvNodeVisitor
{
public:
  void applyTo(const OvNodeInterface* node) override;
  ~OvShaderCloneVisitor() override = default;

  // Replaces the exclude list with a copy; no reference is held on the shaders listed.
  void setExcludeShaderList(const std::vector<const OvGraphics::OvShader*>& shaders) { mExcluded = shaders; }

private:
  std::vector<const OvGraphics::OvShader*> mExcluded;
};

// Gives every visited shape node (the node itself, never one reached through a decorator)
// the visitor's shader; with none held, shapes are left without a shader. Holds one reference
// on its shader, released by setShader and the destructor.
class OV_SCENE_API OvShaderPropagateVisitor : public OvNodeVisitor
{
public:
  void applyTo(const OvNodeInterface* node) override;
  ~OvShaderPropagateVisitor() override = default;
  // A new visitor holding its own reference on the same shader, owned by the caller.
  virtual OvShaderPropagateVisitor* clone() const;

  // A null shader leaves the visitor holding none.
  void setShader(OvGraphics::OvShader* shader) { mShader.reset(shader); }
  const OvGraphics::OvShader* getShader() const { return mShader.get(); }

private:
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mShader;
};

// Installs one GLSL program state on the shaders of the shapes of the walk: the visited node,
// or the node an LOD decorator stands for (no other decorator is looked through). A shape
// without a shader gets a new one first; shapes that share a shader all see the state. The
// state is built by setPrograms or setProgramsURL with its parent the high-quality default
// state, so that everything it does not define is inherited. Holds one reference on it.
class OV_SCENE_API OvShaderVisitor : public OvNodeVisitor
{
public:
  void applyTo(const OvNodeInterface* node) override;
  ~OvShaderVisitor() override = default;

  // Releases the state held so far and builds a new one with the two sources under the label
  // (registered with the label manager when new). Shaders that received the old state keep
  // it until the visitor is applied again. False when the sources were not stored (the new
  // state is held all the same, without programs).
  bool setPrograms(const std::string& vertex, const std::string& fragment, const std::string& label);
  // The same with two program URLs, which the caller trusts: they are read as given.
  bool setProgramsURL(const OvFoundation::OvURL& vertex, const OvFoundation::OvURL& fragment, const std::string& label);
  const OvGraphics::OvProgramState* getProgramState() const { return mProgramState.get(); }

private:
  int startState(const std::string& label);

  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvProgramState> mProgramState;
};

} // namespace OvScene
