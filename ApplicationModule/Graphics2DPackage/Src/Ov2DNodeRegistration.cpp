/*
 * Publishes the node's methods, attributes and child container by name, and saves and restores
 * nodes through them. Most entries bind a member directly; visibility, Z value and child insertion
 * use special methods where the plain member would give or accept the wrong thing. Reading also
 * handles values that the node refuses, by passing them to a helper that drops the refused object.
 * The two methods owned here must outlive the type that points to them.
 */
#include "Graphics2DPackage/Ov2DNode.h"

#include "Graphics2DPackage/Ov2DStyle.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "Graphics2DPackage/Ov2DUtil.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

#include <memory>
#include <vector>

using namespace OvGraphics;

namespace OvApplication {

namespace {

// The getter of "Enabled": the node's own flag, so that a node saved under a hidden parent
// reads back visible. Owned here, not by the type: "isVisible" keeps the effective answer.
std::unique_ptr<OvFoundation::OvMethod> gOwnVisibleGetter;

// The adder of "Children": "insertChild", except that the index one past the last child
// appends, as object streams add the children they read at 0, 1, 2, ... into an empty node.
std::unique_ptr<OvFoundation::OvMethod> gChildAdder;

// "setZValue" takes a number: a field holding a bool is refused before the member runs, as
// the visibility setter refuses a number.
class OvZValueSetter : public OvFoundation::OvMethod
{
public:
  typedef OvFoundation::OvMethodSignature<void, int32_t> OvSignature;

  OvZValueSetter()
    : OvMethod(OvSignature::cNbParameters, &OvSignature::getParameterType, &OvSignature::getParameterOvType,
               &OvZValueSetter::invoker)
  {
  }

private:
  // Returning false refuses the call and leaves the node unchanged.
  static bool invoker(const OvMethod* /*method*/, OvFoundation::OvObject* object, OvFoundation::OvField& result,
                      const std::vector<OvFoundation::OvField>& arguments)
  {
    Ov2DNode* node = object != nullptr ? dynamic_cast<Ov2DNode*>(object) : nullptr;
    // Emptiness is tested first because front() needs an element. Without the bool test, true
    // could be converted to a Z value of 1.
    if (node == nullptr || (!arguments.empty() && arguments.front().isOfType<bool>()))
      return false;
    return OvSignature::call([node](int32_t zValue) { node->setZValue(zValue); }, result, arguments,
                             OvFoundation::OvVoidResult::eKeepsResult);
  }
};

} // namespace

void Ov2DNode::initializeClass()
{
  initializeType();
}

void Ov2DNode::finalizeClass()
{
  // The type goes first: its "Enabled" attribute and "Children" container were given raw pointers
  // to the two methods released below.
  finalizeType();
  gOwnVisibleGetter.reset();
  gChildAdder.reset();
}

OvFoundation::OvStream& Ov2DNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& Ov2DNode::read(OvFoundation::OvStream& stream)
{
  // Read in the order write() uses: version, base object, attributes. A derived node calls this
  // before reading its own attributes.
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

void Ov2DNode::attributeTypeMismatch(const std::string& name, const OvFoundation::OvField& value,
                                     OvFoundation::OvStream& stream)
{
  // The base class gets the value first, while any object it holds has not yet been dropped.
  OvObject::attributeTypeMismatch(name, value, stream);
  Ov2DUtil::dropRefusedStreamObject(stream, value);
}

void Ov2DNode::attributeContainerValueRefused(const std::string& /*name*/, const OvFoundation::OvField& value,
                                              OvFoundation::OvStream& stream)
{
  Ov2DUtil::dropRefusedStreamObject(stream, value);
}

void Ov2DNode::attributeDoesNotExist(const std::string& name, const OvFoundation::OvField& value)
{
  // Same order as for a type mismatch, but this callback receives no stream, so the form of the
  // helper without one is used.
  OvObject::attributeDoesNotExist(name, value);
  Ov2DUtil::dropRefusedStreamObject(value);
}

OvFoundation::OvObject::OvAttributeSavingMode
Ov2DNode::hasToSaveAttribute(const OvFoundation::OvAttributeInterface* /*attribute*/,
                             const OvFoundation::OvStream& /*stream*/) const
{
  // Each value is asked for: those without a stream form are left out.
  return eSaveAskEachValue;
}

bool Ov2DNode::hasToSaveAttributeValue(const OvFoundation::OvAttributeInterface* /*attribute*/,
                                       OvFoundation::OvField& value, const OvFoundation::OvStream& /*stream*/) const
{
  // The test is on the value and not on the attribute, so one attribute can be saved for one node
  // and left out for another.
  return OvFoundation::OvFieldManager::get().getIdentifier(value) !=
         OvFoundation::OvFieldManager::cNonSerializableIdentifier;
}

OV_CLASS_TYPE_DEFINITION(Ov2DNode, "Ov2DNode", OvFoundation::OvObject, 0)
{
  // The parent type is set up before the node adds its own entries.
  OvFoundation::OvObject::initializeClass();

  auto* getNbChildren = block.method("getNbChildren", &Ov2DNode::getNbChildren);
  auto* setChild = block.method("setChild", &Ov2DNode::setChild);
  auto* getChild = block.method("getChild", &Ov2DNode::getChild);
  auto* editChild = block.method("editChild", &Ov2DNode::editChild);
  block.method("getChildByName", &Ov2DNode::getChildByName);
  block.method("editChildByName", &Ov2DNode::editChildByName);
  auto* removeChildByIndex = block.method("removeChildByIndex", &Ov2DNode::removeChildByIndex);
  block.method("insertChild", &Ov2DNode::insertChild);
  auto* getName = block.adaptedMethod(
      "getName", +[](const Ov2DNode& node) -> std::string { return node.getName(); });
  auto* setName = block.adaptedMethod(
      "setName", +[](Ov2DNode& node, std::string name) { node.setName(name); });
  block.method("isVisible", &Ov2DNode::isVisible);
  auto* setVisible = block.method("setVisible", &Ov2DNode::setVisible);
  auto* setZValue = new OvZValueSetter;
  // Pushed directly because this method has its own invoker, which block.method would not use. The
  // same object serves the "ZValue" attribute, so both ways in refuse a bool.
  block.getType().pushMethod("setZValue", setZValue);
  auto* getZValue = block.method("getZValue", &Ov2DNode::getZValue);
  auto* setStyle = block.method("setStyle", &Ov2DNode::setStyle);
  auto* getStyle = block.method("getStyle", &Ov2DNode::getStyle);
  block.method("editStyle", &Ov2DNode::editStyle);
  auto* setTransformOriginPoint = block.method("setTransformOriginPoint", &Ov2DNode::setTransformOriginPoint);
  auto* getTransformOriginPoint = block.method("getTransformOriginPoint", &Ov2DNode::getTransformOriginPoint);
  block.method("rotate", &Ov2DNode::rotate);
  auto* setRotation = block.method("setRotation", &Ov2DNode::setRotation);
  auto* getRotation = block.method("getRotation", &Ov2DNode::getRotation);
  // The casts here and below pick the form taking a vector; a bare member pointer would be
  // ambiguous where the name is overloaded.
  block.method("translate", static_cast<void (Ov2DNode::*)(const OvVec2d&)>(&Ov2DNode::translate));
  auto* setTranslation =
      block.method("setTranslation", static_cast<void (Ov2DNode::*)(const OvVec2d&)>(&Ov2DNode::setTranslation));
  auto* getTranslation = block.method("getTranslation", &Ov2DNode::getTranslation);
  block.method("scale", static_cast<void (Ov2DNode::*)(const OvVec2d&)>(&Ov2DNode::scale));
  auto* setScale = block.method("setScale", static_cast<void (Ov2DNode::*)(const OvVec2d&)>(&Ov2DNode::setScale));
  auto* getScale = block.method("getScale", &Ov2DNode::getScale);
  block.method("shear", static_cast<void (Ov2DNode::*)(const OvVec2d&)>(&Ov2DNode::shear));
  auto* setShear = block.method("setShear", static_cast<void (Ov2DNode::*)(const OvVec2d&)>(&Ov2DNode::setShear));
  auto* getShear = block.method("getShear", &Ov2DNode::getShear);
  auto* getBound = block.method("getBound", &Ov2DNode::getBound);
  auto* getLocalBound = block.method("getLocalBound", &Ov2DNode::getLocalBound);

  // Built before the attributes, which take its address, and given no method name: it is reached
  // only through "Enabled". For a visible node under a hidden parent it answers true where
  // "isVisible" answers false.
  gOwnVisibleGetter = std::make_unique<OvFoundation::OvAdaptedMemberMethod<Ov2DNode, const Ov2DNode, bool>>(
      +[](const Ov2DNode& node) { return node.isOwnVisible(); });

  gChildAdder = std::make_unique<OvFoundation::OvAdaptedMemberMethod<Ov2DNode, Ov2DNode, bool, Ov2DNode*, unsigned>>(
      +[](Ov2DNode& node, Ov2DNode* child, unsigned index) {
        // With two children, index 2 becomes 0xFFFFFFFF and appends, where a group's insertChild
        // would refuse it; index 1 is passed on and inserts between them. The first child of an
        // empty node, at index 0, is appended in the same way.
        return node.insertChild(child, index == node.getNbChildren() ? 0xFFFFFFFFu : index);
      });

  block.attribute("Name", getName, setName);
  block.attribute("Enabled", gOwnVisibleGetter.get(), setVisible);
  block.attribute("ZValue", getZValue, setZValue);
  // The setter takes over a style that has no owner and clones one that belongs to another node,
  // so two nodes do not end up sharing a style. A null style leaves the current one in place.
  block.attribute("Style", getStyle, setStyle);
  block.attribute("TransformOriginPoint", getTransformOriginPoint, setTransformOriginPoint);
  block.attribute("Rotation", getRotation, setRotation);
  block.attribute("Translation", getTranslation, setTranslation);
  block.attribute("Scale", getScale, setScale);
  block.attribute("Shear", getShear, setShear);
  // Both bounds are computed, so they have no setter. Asking for either first flushes the pending
  // changes of all listed nodes, not just this one.
  block.attribute("Bound", getBound, nullptr);
  block.attribute("LocalBound", getLocalBound, nullptr);
  // The container gets the special adder, while the "insertChild" method keeps the strict index
  // rule.
  block.container("Children", getChild, setChild, editChild, getNbChildren, gChildAdder.get(), removeChildByIndex);
}

} // namespace OvApplication
