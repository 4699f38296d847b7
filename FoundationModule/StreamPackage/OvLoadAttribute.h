#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvHasProperties.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "OvFoundationExport.h"
#include "StreamPackage/OvCodecPostProcess.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace OvFoundation {

class OvStream;
class OvType;

// The options of one load: which type of object is expected, which codecs may deliver it,
// how many objects to read, named options for the codec, and the post-processes that run
// over the loaded objects. The IO manager, the codecs and the object streams read the
// public fields directly.
class OV_FOUNDATION_API OvLoadAttribute : public OvObject, public OvReferenceCounted, public OvHasProperties
{
  // The library start-up and shut-down call the protected type set-up.
  friend class OvFoundationLibrary;

public:
  typedef OvRCPointer<OvCodecPostProcess> OvPostProcessPointer;
  typedef std::vector<OvPostProcessPointer> OvPostProcessVector;

  OvLoadAttribute();
  // Shares the post-processes of the source.
  OvLoadAttribute(const OvLoadAttribute& other);

  // Null for an object of another class.
  static OvLoadAttribute* cast(OvObject* object);

  // Shares the post-processes of the source; the reference count stays the target's.
  virtual OvLoadAttribute& operator=(const OvLoadAttribute& other);
  // The post-processes of the copy are clones that name the copy as their load attribute.
  virtual OvLoadAttribute* clone() const;

  // The options of a load that has none; made on first use and kept until the program ends.
  static const OvLoadAttribute& null();

  // In the order of the property table.
  std::vector<std::string> getPropertyNames() const;

  // Makes this attribute the post-process's owner, then appends it; a null one is ignored.
  void pushPostProcess(const OvPostProcessPointer& postProcess);
  unsigned getNbPostProcess() const { return static_cast<unsigned>(mPostProcesses.size()); }
  // A null pointer past the last.
  OvPostProcessPointer getPostProcess(const unsigned& index) const;
  void clearPostProcess();

  OV_CLASS_REGISTRATION(OvLoadAttribute)

  // The type of object expected; codecs that cannot deliver it are not tried. Null: any.
  const OvType* mRequestedType;
  // The codec class names that the IO manager's codec filter puts first, in this order.
  std::list<std::string> mPreferredCodecs;
  // With it set, the filter keeps only the named codecs.
  bool mOnlyPreferredCodecs;
  // The object streams stop creating root objects once this many have been read;
  // negative: no limit.
  int32_t mMaxNbObjects;

protected:
  // Ended by the last owner's release or by destroy().
  ~OvLoadAttribute() override;

  OvStream& write(OvStream& stream) const override;
  OvStream& read(OvStream& stream) override;

  // Run in order over the loaded objects; one reference to each.
  OvPostProcessVector mPostProcesses;

private:
  // Also published as the constructor.
  static OvObject* factory();
};

} // namespace OvFoundation
