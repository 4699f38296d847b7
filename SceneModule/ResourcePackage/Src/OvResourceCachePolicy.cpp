/*
 * Describes the cache policy class to the object system: a factory, a constructor, and getter and
 * setter methods that are then paired into named attributes. It also defines the two shared policy
 * pointers, which start out null.
 */
#include "ResourcePackage/OvResourceCachePolicy.h"

#include "ObjectPackage/OvType.h"

using namespace OvGraphics;

OvResourceCachePolicy* OvResourceCachePolicy::msDefaultCachePolicy = nullptr;
OvResourceCachePolicy* OvResourceCachePolicy::msNoLimitCachePolicy = nullptr;

OV_CLASS_DEFINITION(OvResourceCachePolicy, "OvResourceCachePolicy", OvFoundation::OvObject, 0)
{
  typedef OvResourceCachePolicy P;
  // The lambda gives create() the base class return type that a factory is declared with here.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &P::create);
  // The handles returned by method() are kept because the attribute calls at the end refer to
  // them, so the methods have to be registered first.
  const OvFoundation::OvMethod* getNbMaxLoads = block.method("getNbMaxLoads", &P::getNbMaxLoads);
  const OvFoundation::OvMethod* getNbLoadsPerPoolUpgrade =
      block.method("getNbLoadsPerPoolUpgrade", &P::getNbLoadsPerPoolUpgrade);
  const OvFoundation::OvMethod* setNbMaxLoads = block.method("setNbMaxLoads", &P::setNbMaxLoads);
  const OvFoundation::OvMethod* setNbLoadsPerPoolUpgrade =
      block.method("setNbLoadsPerPoolUpgrade", &P::setNbLoadsPerPoolUpgrade);
  const OvFoundation::OvMethod* getNbEvictionsPerUpdate =
      block.method("getNbEvictionsPerUpdate", &P::getNbEvictionsPerUpdate);
  const OvFoundation::OvMethod* setNbEvictionsPerUpdate =
      block.method("setNbEvictionsPerUpdate", &P::setNbEvictionsPerUpdate);
  const OvFoundation::OvMethod* getOverCommitRatio = block.method("getOverCommitRatio", &P::getOverCommitRatio);
  const OvFoundation::OvMethod* setOverCommitRatio = block.method("setOverCommitRatio", &P::setOverCommitRatio);
  // Getter first, then setter; a new attribute needs both handles from above.
  block.attribute("NbMaxLoads", getNbMaxLoads, setNbMaxLoads);
  block.attribute("NbLoadsPerPoolUpgrade", getNbLoadsPerPoolUpgrade, setNbLoadsPerPoolUpgrade);
  block.attribute("NbEvictionsPerUpdate", getNbEvictionsPerUpdate, setNbEvictionsPerUpdate);
  block.attribute("OverCommitRatio", getOverCommitRatio, setOverCommitRatio);
}
