/*
 * Keeps an ordered list of graphics passes and lets the list be used as one pass. Each entry is a
 * counting pointer, so a pass stays referenced from its insertion until it is replaced or removed.
 * Replacing a pass with null leaves an empty entry in place, so code that walks the list must
 * expect null. The class block at the end registers the editing methods by name, and calls made
 * that way meet the same index and null checks as direct ones.
 */
#include "ViewPackage/OvGraphicsPassGroup.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "ViewPackage/OvGraphicsPass.h"

#include <iterator>
#include <utility>

namespace OvGraphics {

OvGraphicsPassGroup* OvGraphicsPassGroup::create()
{
  OvGraphicsPassGroup* group = new OvGraphicsPassGroup;
  if (!group->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*group);
  return group;
}

// Goes through removeAllGraphicsPasses so that the passes are released one by one from the last to
// the first.
OvGraphicsPassGroup::~OvGraphicsPassGroup()
{
  removeAllGraphicsPasses();
}

OvGraphicsObject* OvGraphicsPassGroup::clone() const
{
  OvGraphicsPassGroup* copy = create();
  copy->OvBaseGraphicsPass::operator=(*this);
  return copy;
}

void OvGraphicsPassGroup::destroy(bool force)
{
  // A group that another holder still counts ends nothing, its passes included.
  if (getNbReferences() >= 1)
    return;
  if (force)
    removeAllGraphicsPasses();
  OvBaseGraphicsPass::destroy(force);
}

// The result matches the list entry for entry, emptied ones included as null. The pointers are
// plain and add no reference, so they hold only while the group keeps its passes.
std::vector<OvBaseGraphicsPass*> OvGraphicsPassGroup::getSubPasses() const
{
  std::vector<OvBaseGraphicsPass*> passes;
  passes.reserve(mGraphicsPasses.size());
  for (const OvGraphicsObjectPointer<OvGraphicsPass>& pass : mGraphicsPasses)
    passes.push_back(pass.get());
  return passes;
}

void OvGraphicsPassGroup::setRenderStereoLeftAndRight(bool both)
{
  // An entry emptied by a null replacement has no pass to set.
  for (const OvGraphicsObjectPointer<OvGraphicsPass>& pass : mGraphicsPasses)
    if (pass != nullptr)
      pass->setRenderStereoLeftAndRight(both);
  OvBaseGraphicsPass::setRenderStereoLeftAndRight(both);
}

// Null means either an index past the end or an emptied entry; the caller cannot tell which.
const OvGraphicsPass* OvGraphicsPassGroup::getGraphicsPass(unsigned index) const
{
  return index < mGraphicsPasses.size() ? mGraphicsPasses[index].get() : nullptr;
}

OvGraphicsPass* OvGraphicsPassGroup::editGraphicsPass(unsigned index) const
{
  return index < mGraphicsPasses.size() ? mGraphicsPasses[index].get() : nullptr;
}

// Replaces but never extends: an index equal to the size is ignored. A null pass empties the entry
// and the size stays the same.
void OvGraphicsPassGroup::setGraphicsPass(OvGraphicsPass* pass, unsigned index)
{
  if (index >= mGraphicsPasses.size())
    return;
  // Holds the new pass, then releases the old one.
  mGraphicsPasses[index].reset(pass);
}

void OvGraphicsPassGroup::insertGraphicsPass(OvGraphicsPass* pass, unsigned index)
{
  if (pass == nullptr)
    return;
  OvGraphicsObjectPointer<OvGraphicsPass> held(pass);
  if (index >= mGraphicsPasses.size())
    mGraphicsPasses.push_back(std::move(held));
  else
    mGraphicsPasses.insert(mGraphicsPasses.begin() + index, std::move(held));
}

// Nulls are dropped and the order is kept: {X, null, Y} inserted at 1 into [A, B] gives [A, X, Y,
// B]. An index at or past the end appends.
void OvGraphicsPassGroup::insertGraphicsPasses(const std::vector<OvGraphicsPass*>& passes, unsigned index)
{
  std::vector<OvGraphicsObjectPointer<OvGraphicsPass>> kept;
  for (OvGraphicsPass* pass : passes)
    if (pass != nullptr)
      kept.emplace_back(pass);
  const auto at = index >= mGraphicsPasses.size() ? mGraphicsPasses.end() : mGraphicsPasses.begin() + index;
  mGraphicsPasses.insert(at, std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
}

OvGraphicsPass* OvGraphicsPassGroup::removeGraphicsPass(int index, bool release)
{
  if (index < 0 || static_cast<std::size_t>(index) >= mGraphicsPasses.size())
    return nullptr;
  // The reference is moved out before the erase, so erasing drops an empty entry and the pass
  // lives on until the flag is looked at.
  OvGraphicsObjectPointer<OvGraphicsPass> pass(std::move(mGraphicsPasses[static_cast<std::size_t>(index)]));
  mGraphicsPasses.erase(mGraphicsPasses.begin() + index);
  if (release) {
    pass.reset();
    return nullptr;
  }
  // The caller takes the group's reference over.
  return pass.release();
}

// Each pass leaves the list before its reference is dropped, so code run by the end of a pass
// never finds that pass still listed.
void OvGraphicsPassGroup::removeAllGraphicsPasses()
{
  while (!mGraphicsPasses.empty()) {
    OvGraphicsObjectPointer<OvGraphicsPass> pass(std::move(mGraphicsPasses.back()));
    mGraphicsPasses.pop_back();
    pass.reset();
  }
}

OV_CLASS_DEFINITION(OvGraphicsPassGroup, "OvGraphicsPassGroup", OvBaseGraphicsPass, 0)
{
  OvBaseGraphicsPass::initializeClass();
  typedef OvGraphicsPassGroup G;
  // Object files hold groups: readers make them by name. No constructor is listed.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  const OvFoundation::OvMethod* getGraphicsPass = block.method("getGraphicsPass", &G::getGraphicsPass);
  const OvFoundation::OvMethod* setGraphicsPass = block.method("setGraphicsPass", &G::setGraphicsPass);
  const OvFoundation::OvMethod* editGraphicsPass = block.method("editGraphicsPass", &G::editGraphicsPass);
  const OvFoundation::OvMethod* getNbGraphicsPasses = block.method("getNbGraphicsPasses", &G::getNbGraphicsPasses);
  const OvFoundation::OvMethod* insertGraphicsPass = block.method("insertGraphicsPass", &G::insertGraphicsPass);
  const OvFoundation::OvMethod* removeGraphicsPass = block.method("removeGraphicsPass", &G::removeGraphicsPass);
  block.method("insertGraphicsPasses", &G::insertGraphicsPasses);
  block.method("removeAllGraphicsPasses", &G::removeAllGraphicsPasses);
  block.method("setRenderStereoLeftAndRight", &G::setRenderStereoLeftAndRight);
  // A removal through the container releases the pass when its flag asks for it.
  block.container("GraphicsPass", getGraphicsPass, setGraphicsPass, editGraphicsPass, getNbGraphicsPasses,
                  insertGraphicsPass, removeGraphicsPass);
}

} // namespace OvGraphics
