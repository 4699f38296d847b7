#pragma once

#include "ObjectPackage/OvReferenceCounted.h"
#include "OvFoundationExport.h"

#include <vector>

namespace OvFoundation {

class OvLoadAttribute;
class OvObject;

// One step that runs over the objects of a successful load, held by the load attribute
// that carries it (through OvRCPointer). The system defines no step of its own: programs
// built on the engine derive from this class.
class OV_FOUNDATION_API OvCodecPostProcess : public OvReferenceCounted
{
public:
  // The order of the virtual operations is the order of their slots; append, never reorder.

  // A new post-process owned by the caller.
  virtual OvCodecPostProcess* clone() const = 0;
  // May change the list and the objects; false makes the whole load fail.
  virtual bool process(std::vector<OvObject*>& objects) = 0;
  // The load attribute the post-process was last pushed on; it does not own it.
  virtual void setLoadAttribute(OvLoadAttribute* attribute);

  OvLoadAttribute* getLoadAttribute() const { return mLoadAttribute; }

  // The reference count stays the target's.
  OvCodecPostProcess& operator=(const OvCodecPostProcess& other);

protected:
  OvCodecPostProcess();
  // A fresh reference count, the same load attribute.
  OvCodecPostProcess(const OvCodecPostProcess& other);
  ~OvCodecPostProcess() override;

  OvLoadAttribute* mLoadAttribute;
};

} // namespace OvFoundation
