#include "AtmospherePackage/OvFogNode.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"

#include "MathPackage/OvBox.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cmath>

namespace OvScene {

namespace {

const char* const cFogNodeFunctionField = "fogFunction";

} // namespace

OvFogNode* OvFogNode::create()
{
  OvFogNode* node = new OvFogNode;
  node->initialize();
  return node;
}

OvFogNode::OvFogNode()
  : mFogFunction(new OvGraphics::OvFogFunction)
{
  delete mBound;
  mBound = new OvFoundation::OvBox<double>();
  validateBound();
}

OvFogNode::~OvFogNode()
{
  mFogFunction.reset();
}

void OvFogNode::finalize(bool recursive)
{
  OvInfluenceNode::finalize(recursive);
}

OvNodeInterface* OvFogNode::clone(bool recursive) const
{
  OvNodeInterface* copy = OvInfluenceNode::clone(recursive);
  if (OvFogNode* fog = dynamic_cast<OvFogNode*>(copy))
    fog->setFogFunction(*mFogFunction);
  return copy;
}

void OvFogNode::applyToEnvironment(OvGraphics::OvEnvironment* environment) const
{
  if (environment == nullptr || !isEnabled() || isIgnored())
    return;
  environment->setFogFunction(*mFogFunction);
  // A linear fog of no length, its end on its start, is a wall of fog at that distance. The
  // fixed pipeline's linear fog divides by the length and turns such a fog inside out (what
  // lies beyond the wall stays clear): the environment is given an end just past the start.
  const OvGraphics::OvFogFunction& fog = *mFogFunction;
  const float start = fog.getStartDistance();
  if (fog.getMode() == OvGraphics::OvFogFunction::eLinear && fog.getEndDistance() == start && std::isfinite(start))
    environment->editFogFunction().setEndDistance(start + std::max(std::fabs(start) * 1e-6f, 1e-6f));
  environment->enableFogFunction();
}

void OvFogNode::setFogFunction(const OvGraphics::OvFogFunction& function)
{
  if (&function != mFogFunction.getPointer())
    *mFogFunction = function;
}

void OvFogNode::graphicsObjectFinder(OvGraphicsObjectFinderVisitor& visitor, const OvNodeInterface* node)
{
  const OvFogNode* fog = dynamic_cast<const OvFogNode*>(node);
  if (fog != nullptr && fog->mFogFunction != nullptr)
    visitor.insertGraphicsObjects(fog->mFogFunction.getPointer());
}

OvFoundation::OvStream& OvFogNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvInfluenceNode::write(stream);
  stream.beginField(cFogNodeFunctionField);
  stream.writeObject(mFogFunction.getPointer());
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvFogNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvInfluenceNode::read(stream);
  if (!stream.readField(cFogNodeFunctionField))
    return stream;
  const OvGraphics::Detail::OvReadObject read = OvGraphics::Detail::readFieldObject(stream, nullptr);
  if (const OvGraphics::OvFogFunction* function = dynamic_cast<const OvGraphics::OvFogFunction*>(read.object))
    setFogFunction(*function);
  // The function read is copied: what the stream made for this field is ended (a K4 load ends
  // it with the load), a function found by its identifier stays its holder's.
  if (read.object != mFogFunction.getPointer())
    OvGraphics::Detail::disposeReadObject(stream, read);
  stream.endField();
  return stream;
}

void OvFogNode::registerCallbacks()
{
  OvGraphicsObjectFinderVisitor::initializeClass();
  OvGraphicsObjectFinderVisitor::insertMethod(&OvFogNode::graphicsObjectFinder, *msType);
}

void OvFogNode::unregisterCallbacks()
{
  OvGraphicsObjectFinderVisitor::removeMethod(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvFogNode, "OvFogNode", OvInfluenceNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvFogNode::create);
  const auto* get = block.method("getFogParameters", &OvFogNode::getFogParameters);
  const auto* edit = block.method("editFogParameters", &OvFogNode::editFogParameters);
  // Changed in place through the editor, never replaced.
  block.attribute("FogParameters", get, nullptr, edit);
}

void OvFogNode::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  registerCallbacks();
}

void OvFogNode::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterCallbacks();
  finalizeType();
}

} // namespace OvScene
