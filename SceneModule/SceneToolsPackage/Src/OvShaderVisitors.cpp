/*
 * Changes the shaders of the shapes a traversal meets, in three ways: a copy of its own for a
 * shape, one shader given to them all, or one program state set on the shader a shape already has.
 * What is handed out is prepared before the traversal, as applyTo only passes on what the visitor
 * holds at that moment.
 */
#include "SceneToolsPackage/OvShaderVisitors.h"

#include "GraphicsPackage/OvProgramLabelState.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "ObjectPackage/OvURL.h"

#include <algorithm>
#include <new>

using namespace OvScene;

void OvShaderCloneVisitor::applyTo(const OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  OvShapeNode* shape = OvShapeNode::cast(const_cast<OvNodeInterface*>(node)->editReference());
  if (shape == nullptr || shape->getShader() == nullptr)
    return;
  const OvGraphics::OvShader* shader = shape->getShader();
  // Exclusion goes by the shader object itself: an equal shader held elsewhere is still cloned.
  if (std::find(mExcluded.begin(), mExcluded.end(), shader) != mExcluded.end())
    return;
  // There is one clone per visit, so two shapes that shared a shader no longer do afterwards. If
  // cloning fails, the shape keeps the shader it had.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> copy(shader->clone());
  if (copy != nullptr)
    shape->setShader(copy.get());
}

void OvShaderPropagateVisitor::applyTo(const OvNodeInterface* node)
{
  OvShapeNode* shape = OvShapeNode::cast(const_cast<OvNodeInterface*>(node));
  if (shape != nullptr)
    shape->setShader(mShader.get());
}

// The copy refers to the same shader object; the shader is not duplicated.
OvShaderPropagateVisitor* OvShaderPropagateVisitor::clone() const
{
  OvShaderPropagateVisitor* copy = new (std::nothrow) OvShaderPropagateVisitor;
  if (copy != nullptr)
    copy->setShader(mShader.get());
  return copy;
}

void OvShaderVisitor::applyTo(const OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  OvNodeInterface* target = const_cast<OvNodeInterface*>(node);
  if (OvLODDecorator::cast(target) != nullptr)
    target = target->editReference();
  OvShapeNode* shape = OvShapeNode::cast(target);
  if (shape == nullptr)
    return;
  // Gives a bare shape a new shader first, so that the program state has something to be set on.
  if (shape->getShader() == nullptr) {
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader(OvGraphics::OvShader::create());
    shape->setShader(shader.get());
  }
  // The shader is edited in place: other shapes that hold it get the program state too.
  OvGraphics::OvShader* shader = shape->editShader();
  if (shader != nullptr)
    shader->setProgramState(mProgramState.get());
}

// Starts from a fresh state, so programs stored by an earlier call do not linger. Callers check
// mProgramState, as the returned label does not tell whether it was created.
int OvShaderVisitor::startState(const std::string& label)
{
  mProgramState.reset();
  mProgramState.reset(OvGraphics::OvProgramState::create());
  OvGraphics::OvProgramLabelManager* labels = OvGraphics::OvProgramLabelManager::get();
  return labels != nullptr ? labels->addLabel(label) : OvGraphics::OvProgramLabelManager::cInvalidLabelId;
}

bool OvShaderVisitor::setPrograms(const std::string& vertex, const std::string& fragment, const std::string& label)
{
  const int id = startState(label);
  if (mProgramState == nullptr)
    return false;
  const bool stored = mProgramState->addOrReplaceProgramsAsString(vertex, fragment, id);
  mProgramState->setParent(
      OvGraphics::OvProgramState::getDefaultProgramState(OvGraphics::OvProgramState::eHighQuality));
  return stored;
}

bool OvShaderVisitor::setProgramsURL(const OvFoundation::OvURL& vertex, const OvFoundation::OvURL& fragment,
                                     const std::string& label)
{
  const int id = startState(label);
  if (mProgramState == nullptr)
    return false;
  const bool stored = mProgramState->addOrReplaceProgramsAsURL(vertex, fragment, id);
  mProgramState->setParent(
      OvGraphics::OvProgramState::getDefaultProgramState(OvGraphics::OvProgramState::eHighQuality));
  return stored;
}
