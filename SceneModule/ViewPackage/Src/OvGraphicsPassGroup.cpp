#include "ViewPackage/OvGraphicsPassGroup.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "ViewPackage/OvGraphicsPass.h"

namespace OvGraphics {

OvFoundation::OvType* OvGraphicsPassGroup::msType = nullptr;

namespace {

OvFoundation::OvObject* createPassGroup()
{
  return OvGraphicsPassGroup::create();
}

void releasePass(OvGraphicsPass* pass)
{
  pass->removeReference();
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
    pass->addReference();
  OvGraphicsPass* old = slot;
  slot = pass;
  if (old != nullptr)
    releasePass(old);
}

void OvGraphicsPassGroup::insertGraphicsPass(OvGraphicsPass* pass, unsigned index)
{
  if (pass == nullptr)
    return;
  pass->addReference();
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
      pass->addReference();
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

void OvGraphicsPassGroup::initializeClass()
{
  if (msType != nullptr)
    return;
  msType = new OvFoundation::OvType("OvGraphicsPassGroup",
                                    const_cast<OvFoundation::OvType*>(&OvBaseGraphicsPass::getType()), 0);
  msType->setObjectFactoryMethod(&createPassGroup);
  using OvFoundation::createMemberMethod;
  OvFoundation::OvType& type = *msType;
  type.pushMethod("getGraphicsPass", createMemberMethod<OvGraphicsPassGroup>(&OvGraphicsPassGroup::getGraphicsPass));
  type.pushMethod("setGraphicsPass", createMemberMethod<OvGraphicsPassGroup>(&OvGraphicsPassGroup::setGraphicsPass));
  type.pushMethod("editGraphicsPass", createMemberMethod<OvGraphicsPassGroup>(&OvGraphicsPassGroup::editGraphicsPass));
  type.pushMethod("getNbGraphicsPasses",
                  createMemberMethod<OvGraphicsPassGroup>(&OvGraphicsPassGroup::getNbGraphicsPasses));
  type.pushMethod("insertGraphicsPass",
                  createMemberMethod<OvGraphicsPassGroup>(&OvGraphicsPassGroup::insertGraphicsPass));
  type.pushMethod("removeGraphicsPass",
                  createMemberMethod<OvGraphicsPassGroup>(&OvGraphicsPassGroup::removeGraphicsPass));
  type.pushMethod("insertGraphicsPasses",
                  createMemberMethod<OvGraphicsPassGroup>(&OvGraphicsPassGroup::insertGraphicsPasses));
  type.pushMethod("removeAllGraphicsPasses",
                  createMemberMethod<OvGraphicsPassGroup>(&OvGraphicsPassGroup::removeAllGraphicsPasses));
  type.pushMethod("setRenderStereoLeftAndRight",
                  createMemberMethod<OvGraphicsPassGroup>(&OvGraphicsPassGroup::setRenderStereoLeftAndRight));
  type.pushAttribute("GraphicsPass", new OvFoundation::OvClassAttributeContainer(
                                         type.getMethod("getGraphicsPass"), type.getMethod("setGraphicsPass"),
                                         type.getMethod("editGraphicsPass"), type.getMethod("getNbGraphicsPasses"),
                                         type.getMethod("insertGraphicsPass"), nullptr));
}

void OvGraphicsPassGroup::finalizeClass()
{
  delete msType;
  msType = nullptr;
}

} // namespace OvGraphics
