/*
 * Computes the bound of a node in the node's own frame. applyTo looks up a method in a static
 * table, and the default method converts a leaf's world bound or visits the children and merges
 * their results into a box. The result stays in the visitor, where mLocalBound points at whichever
 * member volume was set last. The table exists only between initialization and finalization of the
 * class.
 */
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"

using namespace OvScene;

OvVisitorMethodTable<OvLocalBoundEvaluateVisitor>* OvLocalBoundEvaluateVisitor::msMethods = nullptr;
bool OvLocalBoundEvaluateVisitor::msIsClassInitialized = false;

OvLocalBoundEvaluateVisitor::OvLocalBoundEvaluateVisitor()
  : mLocalBound(&mBox)
{
}

OvLocalBoundEvaluateVisitor::OvLocalBoundEvaluateVisitor(const OvLocalBoundEvaluateVisitor& other)
  : OvNodeVisitor(other)
  , mLocalBound(&mBox)
{
  *this = other;
}

// Copying the pointer itself would leave this visitor reading the other's volume, and dangling
// once the other ends.
OvLocalBoundEvaluateVisitor& OvLocalBoundEvaluateVisitor::operator=(const OvLocalBoundEvaluateVisitor& other)
{
  mBox = other.mBox;
  mSphere = other.mSphere;
  mFrustum = other.mFrustum;
  // The local bound points at this visitor's own member of the same kind.
  if (other.mLocalBound == &other.mSphere)
    mLocalBound = &mSphere;
  else if (other.mLocalBound == &other.mFrustum)
    mLocalBound = &mFrustum;
  else
    mLocalBound = &mBox;
  return *this;
}

void OvLocalBoundEvaluateVisitor::applyTo(const OvNodeInterface* node)
{
  // Without a table the visit does nothing, and the bound of an earlier visit remains.
  if (msMethods != nullptr)
    msMethods->dispatch(*this, node);
}

void OvLocalBoundEvaluateVisitor::setLocalBound(const OvFoundation::OvBox<double>& box)
{
  mBox = box;
  mLocalBound = &mBox;
}

void OvLocalBoundEvaluateVisitor::setLocalBound(const OvFoundation::OvSphere<double>& sphere)
{
  mSphere = sphere;
  mLocalBound = &mSphere;
}

void OvLocalBoundEvaluateVisitor::setLocalBound(const OvFoundation::OvFrustum<double>& frustum)
{
  mFrustum = frustum;
  mLocalBound = &mFrustum;
}

void OvLocalBoundEvaluateVisitor::setLocalBound(const OvFoundation::OvVolume<double>& volume)
{
  switch (volume.getType()) {
  case OvFoundation::eSphere:
    setLocalBound(static_cast<const OvFoundation::OvSphere<double>&>(volume));
    break;
  case OvFoundation::eBox:
    setLocalBound(static_cast<const OvFoundation::OvBox<double>&>(volume));
    break;
  case OvFoundation::eFrustum:
    setLocalBound(static_cast<const OvFoundation::OvFrustum<double>&>(volume));
    break;
  default:
    // An unlisted kind keeps the former bound, unlike a leaf in defaultLocalBoundEvaluate, which
    // then gets a default box.
    break;
  }
}

void OvLocalBoundEvaluateVisitor::defaultLocalBoundEvaluate(OvLocalBoundEvaluateVisitor& visitor,
                                                            const OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  const OvFoundation::OvMat4<double>& frame = node->getWorldFrame();
  // A leaf keeps the kind of its bound, sphere, box or frustum; a node with children ends up with
  // a box.
  if (node->getNbChildren() == 0) {
    const OvFoundation::OvVolume<double>& bound = node->getBound();
    switch (bound.getType()) {
    case OvFoundation::eSphere: {
      OvFoundation::OvSphere<double> local;
      local.worldToLocal(bound, frame);
      visitor.setLocalBound(local);
      break;
    }
    case OvFoundation::eBox: {
      OvFoundation::OvBox<double> local;
      local.worldToLocal(bound, frame);
      visitor.setLocalBound(local);
      break;
    }
    case OvFoundation::eFrustum: {
      OvFoundation::OvFrustum<double> local;
      local.worldToLocal(bound, frame);
      visitor.setLocalBound(local);
      break;
    }
    default:
      visitor.setLocalBound(OvFoundation::OvBox<double>());
      break;
    }
    return;
  }
  // The frame is copied: a child's visit may bring the node's cached frame up to date.
  const OvFoundation::OvMat4<double> nodeFrame = frame;
  // Gathered outside the visitor, because each child's visit overwrites the visitor's bound.
  OvFoundation::OvBox<double> merged;
  for (unsigned i = 0; i < node->getNbChildren(); ++i) {
    const OvNodeInterface* child = node->getChild(i);
    if (child == nullptr)
      continue;
    visitor.applyTo(child);
    OvFoundation::OvVolume<double>& local = visitor.editLocalBound();
    // Converted in place, as the child's result is not needed afterwards. With frames that only
    // translate, a child at x = 5 under a node at x = 2 turns its 0..1 into 3..4; a second child
    // at x = 7 gives 5..6, and the merged box spans 3..6.
    local.frameToFrame(local, child->getWorldFrame(), nodeFrame);
    merged.merge(local);
  }
  visitor.setLocalBound(merged);
}

void OvLocalBoundEvaluateVisitor::insertMethod(OvMethod method, const OvFoundation::OvType& type)
{
  // A method registered before the table exists is dropped silently, so initializeClass must come
  // first.
  if (msMethods != nullptr && method != nullptr)
    msMethods->insert(method, type);
}

void OvLocalBoundEvaluateVisitor::removeMethod(const OvFoundation::OvType& type)
{
  if (msMethods != nullptr)
    msMethods->remove(type);
}

void OvLocalBoundEvaluateVisitor::initializeStaticMembers()
{
  // An existing table is kept, and with it the methods already inserted.
  if (msMethods == nullptr)
    msMethods = new OvVisitorMethodTable<OvLocalBoundEvaluateVisitor>;
}

void OvLocalBoundEvaluateVisitor::finalizeStaticMembers()
{
  delete msMethods;
  // Cleared so that applyTo, insertMethod and removeMethod do nothing from here on, and a later
  // initialization makes a new table.
  msMethods = nullptr;
}

void OvLocalBoundEvaluateVisitor::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeStaticMembers();
}

void OvLocalBoundEvaluateVisitor::finalizeClass()
{
  // Calls are not counted: after two calls of initializeClass, a single finalizeClass deletes the
  // table.
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeStaticMembers();
}
