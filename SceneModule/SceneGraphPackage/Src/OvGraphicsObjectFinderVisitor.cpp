/*
 * Collects distinct graphics objects during a traversal, optionally limited to chosen types.
 * applyTo passes each node to a method table shared by all instances, and insertGraphicsObjects
 * decides what is kept. The table exists between initializeClass and finalizeClass; outside that
 * span, dispatching and method registration do nothing.
 */
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"

#include "GraphicsObjectPackage/OvGraphicsObject.h"

#include <algorithm>

using namespace OvScene;

OvVisitorMethodTable<OvGraphicsObjectFinderVisitor>* OvGraphicsObjectFinderVisitor::msMethods = nullptr;
bool OvGraphicsObjectFinderVisitor::msIsClassInitialized = false;

void OvGraphicsObjectFinderVisitor::applyTo(const OvNodeInterface* node)
{
  if (msMethods != nullptr)
    msMethods->dispatch(*this, node);
}

// Clears the type filter along with the results, so types must be inserted again afterwards.
void OvGraphicsObjectFinderVisitor::initialize()
{
  mFound.clear();
  mTypes.clear();
}

void OvGraphicsObjectFinderVisitor::insertGraphicsObjectType(const OvFoundation::OvType& type)
{
  if (std::find(mTypes.begin(), mTypes.end(), &type) == mTypes.end())
    mTypes.push_back(&type);
}

void OvGraphicsObjectFinderVisitor::removeGraphicsObjectType(const OvFoundation::OvType& type)
{
  mTypes.erase(std::remove(mTypes.begin(), mTypes.end(), &type), mTypes.end());
}

// Returns true only when the object is added. The filter takes exact types, an empty one lets any
// type through, and later filter changes leave objects already found in place.
bool OvGraphicsObjectFinderVisitor::insertGraphicsObjects(const OvGraphics::OvGraphicsObject* object)
{
  if (object == nullptr || std::find(mFound.begin(), mFound.end(), object) != mFound.end())
    return false;
  if (!mTypes.empty() && std::find(mTypes.begin(), mTypes.end(), &object->getObjectType()) == mTypes.end())
    return false;
  mFound.push_back(object);
  return true;
}

void OvGraphicsObjectFinderVisitor::insertMethod(OvMethod method, const OvFoundation::OvType& type)
{
  if (msMethods != nullptr && method != nullptr)
    msMethods->insert(method, type);
}

void OvGraphicsObjectFinderVisitor::removeMethod(const OvFoundation::OvType& type)
{
  if (msMethods != nullptr)
    msMethods->remove(type);
}

void OvGraphicsObjectFinderVisitor::initializeStaticMembers()
{
  if (msMethods == nullptr)
    msMethods = new OvVisitorMethodTable<OvGraphicsObjectFinderVisitor>;
}

void OvGraphicsObjectFinderVisitor::finalizeStaticMembers()
{
  delete msMethods;
  // The null pointer makes the other methods skip the table and lets initializeStaticMembers
  // create a new one.
  msMethods = nullptr;
}

void OvGraphicsObjectFinderVisitor::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeStaticMembers();
}

void OvGraphicsObjectFinderVisitor::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeStaticMembers();
}
