#include "ViewPackage/OvGraphicsPassGroup.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "ViewPackage/OvGraphicsPass.h"

namespace OvGraphics {

namespace {

void releasePass(OvGraphicsPass* pass)
{
  pass->removeReference(); // boundary: removeGraphicsPass may hand the reference to its caller
  pass->destroy(true);
}

} // namespace

OvGraphicsPassGroup* OvGraphicsPassGroup::create()
{
  OvGraphicsPassGroup* group = new OvGraphicsPassGroup;
  if (!group->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*group);
  return group;
}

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
  if (force)
    removeAllGraphicsPasses();
  OvBaseGraphicsPass::destroy(force);
}

std::vector<OvBaseGraphicsPass*> OvGraphicsPassGroup::getSubPasses() const
{
  return std::vector<OvBaseGraphicsPass*>(mGraphicsPasses.begin(), mGraphicsPasses.end());
}

void OvGraphicsPassGroup::setRenderStereoLeftAndRight(bool both)
{
  for (OvGraphicsPass* pass : mGraphicsPasses)
    pass->setRenderStereoLeftAndRight(both);
  OvBaseGraphicsPass::setRenderStereoLeftAndRight(both);
}

const OvGraphicsPass* OvGraphicsPassGroup::getGraphicsPass(unsigned index) const
{
  return index < mGraphicsPasses.size() ? mGraphicsPasses[index] : nullptr;
}

OvGraphicsPass* OvGraphicsPassGroup::editGraphicsPass(unsigned index) const
{
  return index < mGraphicsPasses.size() ? mGraphicsPasses[index] : nullptr;
}

void OvGraphicsPassGroup::setGraphicsPass(OvGraphicsPass* pass, unsigned index)
{
  if (index >= mGraphicsPasses.size())
    return;
  OvGraphicsPass*& slot = mGraphicsPasses[index];
  if (slot == pass)
    return;
  if (pass != nullptr)
    pass->addReference(); // boundary: removeGraphicsPass may hand the reference to its caller
  OvGraphicsPass* old = slot;
  slot = pass;
  if (old != nullptr)
    releasePass(old);
}

void OvGraphicsPassGroup::insertGraphicsPass(OvGraphicsPass* pass, unsigned index)
{
  if (pass == nullptr)
    return;
  pass->addReference(); // boundary: removeGraphicsPass may hand the reference to its caller
  if (index >= mGraphicsPasses.size())
    mGraphicsPasses.push_back(pass);
  else
    mGraphicsPasses.insert(mGraphicsPasses.begin() + index, pass);
}

void OvGraphicsPassGroup::insertGraphicsPasses(const std::vector<OvGraphicsPass*>& passes, unsigned index)
{
  std::vector<OvGraphicsPass*> kept;
  for (OvGraphicsPass* pass : passes)
    if (pass != nullptr) {
      pass->addReference(); // boundary: removeGraphicsPass may hand the reference to its caller
      kept.push_back(pass);
    }
  const auto at = index >= mGraphicsPasses.size() ? mGraphicsPasses.end() : mGraphicsPasses.begin() + index;
  mGraphicsPasses.insert(at, kept.begin(), kept.end());
}

OvGraphicsPass* OvGraphicsPassGroup::removeGraphicsPass(int index, bool release)
{
  if (index < 0 || static_cast<std::size_t>(index) >= mGraphicsPasses.size())
    return nullptr;
  OvGraphicsPass* pass = mGraphicsPasses[static_cast<std::size_t>(index)];
  mGraphicsPasses.erase(mGraphicsPasses.begin() + index);
  if (release && pass != nullptr) {
    releasePass(pass);
    return nullptr;
  }
  return pass;
}

void OvGraphicsPassGroup::removeAllGraphicsPasses()
{
  while (!mGraphicsPasses.empty()) {
    OvGraphicsPass* pass = mGraphicsPasses.back();
    mGraphicsPasses.pop_back();
    if (pass != nullptr)
      releasePass(pass);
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
