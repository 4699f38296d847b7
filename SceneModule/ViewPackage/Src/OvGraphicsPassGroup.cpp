#include "ViewPackage/OvGraphicsPassGroup.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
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

void OvGraphicsPassGroup::setGraphicsPass(OvGraphicsPass* pass, unsigned index)
{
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
}

void OvGraphicsPassGroup::finalizeClass()
{
  delete msType;
  msType = nullptr;
}

} // namespace OvGraphics
