/*
 * Applies one set of option bits to the resources of a scene graph. A registry shared by all
 * visitors maps node types to callbacks. applyTo traverses from a root and hands the nodes to
 * processResources, which passes each one with the options to the callbacks of matching types. The
 * processURL, processTexture and processShaderTextures helpers turn such bits into cache loading,
 * persistence and texture creation policy.
 */
#include "SceneGraphPackage/OvResourceVisitor.h"

#include "SceneGraphPackage/OvCallbackVisitor.h"
#include "SceneGraphPackage/OvNodeAction.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "SceneGraphPackage/OvNodeVisitor.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvResourceCacheData.h"
#include "ResourcePackage/OvResourceCacheEntry.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvURL.h"

#include <vector>

namespace OvScene {

std::map<const OvFoundation::OvType*, OvResourceVisitor::OvConfigurationCallback>
    OvResourceVisitor::msConfigurationCallBackMap;

OvResourceVisitor::OvResourceVisitor(unsigned options)
  : mOptions(options)
{
}

void OvResourceVisitor::applyTo(OvNodeInterface* root)
{
  if (mOptions == 0 || root == nullptr)
    return;
  // The type list is taken from the registry at each call, so a callback registered between two
  // traversals counts in the next one.
  std::vector<const OvFoundation::OvType*> types;
  for (const auto& entry : msConfigurationCallBackMap)
    types.push_back(entry.first);
  // The reference node of every visited node of a listed type goes to processResources.
  OvCallbackVisitor visitor(
      types, OvFoundation::OvSlot1<OvResourceVisitor, OvNodeInterface*>(this, &OvResourceVisitor::processResources));
  OvNodeAction().apply(visitor, root);
}

void OvResourceVisitor::processResources(OvNodeInterface* node)
{
  // There is no stop at the first match: a node whose type derives from two registered types gets
  // both callbacks. The map is ordered by type address, so callbacks must not depend on
  // registration order.
  for (const auto& entry : msConfigurationCallBackMap)
    if (node->isA(*entry.first))
      entry.second(node, mOptions);
}

void OvResourceVisitor::registerConfigurationCallback(const OvFoundation::OvType& type,
                                                      OvConfigurationCallback callback)
{
  // Callbacks receive an OvNodeInterface pointer, so a type outside that hierarchy is reported and
  // never stored.
  if (!type.isA(OvNodeInterface::getType())) {
    OvFoundation::OvException::create("OvResourceVisitor::registerConfigurationCallback() : " + type.getName() +
                                      " is not a " + OvNodeInterface::getType().getName() + ".");
    return;
  }
  // The key is the address of the type, which must stay valid while registered. Registering the
  // same type again replaces its callback.
  msConfigurationCallBackMap[&type] = callback;
}

void OvResourceVisitor::unregisterConfigurationCallback(const OvFoundation::OvType& type)
{
  msConfigurationCallBackMap.erase(&type);
}

void OvResourceVisitor::processURL(const OvFoundation::OvURL& url, unsigned options)
{
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (manager == nullptr)
    return;
  // Loading comes first so that the cache entry looked up below can already exist when eLoad is
  // combined with a persistence bit.
  if ((options & eLoad) != 0)
    manager->synchronousLoad(url);
  // With both bits set, eNonPersistent is applied last and wins.
  for (const unsigned bit : {unsigned(ePersistent), unsigned(eNonPersistent)}) {
    if ((options & bit) == 0)
      continue;
    OvFoundation::OvRCPointer<OvGraphics::OvResourceCacheEntry> entry = manager->getResourceCacheEntry(url);
    // A URL with no cache entry, or an entry without data, is left as it is.
    if (entry && entry->editResourceData() != nullptr)
      entry->editResourceData()->setPersistent(bit == ePersistent);
  }
}

void OvResourceVisitor::processTexture(OvGraphics::OvTexture* texture, unsigned options)
{
  if (texture == nullptr)
    return;
  // eDirectLoadOnDevice takes precedence when both device bits are set; with neither, the texture
  // keeps its policy.
  if ((options & eDirectLoadOnDevice) != 0)
    texture->setCreationPolicy(OvGraphics::eAlways);
  else if ((options & eLazyLoadOnDevice) != 0)
    texture->setCreationPolicy(OvGraphics::eLazy);
}

void OvResourceVisitor::processShaderTextures(const OvGraphics::OvShader* shader, unsigned options)
{
  if (shader == nullptr)
    return;
  // Units without a state or texture are skipped. A texture used by two units is handled twice,
  // with the same options.
  for (unsigned i = 0; i < shader->getNbTextureUnitStates(); ++i) {
    const OvGraphics::OvTextureUnitState* state = shader->getTextureUnitState(i);
    OvGraphics::OvTexture* texture =
        const_cast<OvGraphics::OvTexture*>(state != nullptr ? state->getTexture() : nullptr);
    if (texture == nullptr)
      continue;
    processURL(texture->getReferenceImageURL(), options);
    processTexture(texture, options);
  }
}

OV_CLASS_DEFINITION(OvResourceVisitor, "OvResourceVisitor", OvFoundation::OvObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvResourceVisitor; });
  block.constructor("OvResourceVisitor",
                    &OvFoundation::OvClassRegistration<OvResourceVisitor>::internalCreate<unsigned>);
  block.enumeration("OvOptions", {{"eLoad", eLoad},
                                  {"ePersistent", ePersistent},
                                  {"eNonPersistent", eNonPersistent},
                                  {"eDirectLoadOnDevice", eDirectLoadOnDevice},
                                  {"eLazyLoadOnDevice", eLazyLoadOnDevice}});
  block.method("applyTo", &OvResourceVisitor::applyTo);
}

} // namespace OvScene
