#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "OvFoundationExport.h"

#include <string>

namespace OvFoundation {

class OvAttributeInterface;
class OvStream;
class OvType;

// The base of everything that animates one attribute of one object. A controller names a
// target object and an attribute path relative to it ("Position", "Material/Diffuse",
// "Lights[2]/Color"): every component but the last names an attribute whose value is an
// object, or, with a bracketed index, an element of a container attribute; the last names
// the animated attribute. The path is resolved once, whenever the target or the path
// changes, to the object that holds the final attribute and to that attribute's descriptor,
// so that an update costs one setter call.
//
// The controller never holds a reference on its target: whoever owns the target keeps it
// alive while the controller points to it. Constness does not reach the target, which the
// controller does not own. A path that cannot be resolved is reported once, as an
// exception report; the controller then has no resolved attribute and derived controllers
// write nothing.
class OV_FOUNDATION_API OvController : public OvObject
{
public:
  ~OvController() override;

  // Null for a null object and for an object of another class.
  static OvController* cast(OvObject* object);

  // The order of the virtual operations below is the order of their slots.

  // A new controller of the same run-time type, made by its type's factory, with the same
  // target, path and enabled flag, resolved afresh; null when the type has no factory.
  virtual OvController* clone() const;
  // The controller of the related class that works in double precision; here `clone()`.
  virtual OvController* cloneReal() const;
  // Writes the value for the local time into the resolved attribute.
  virtual void update(float time) = 0;
  virtual void start();
  virtual void stop();

protected:
  // Resolves the path from the target, replacing the previous result; reports a path that
  // does not lead to a valid, writable, single attribute. Without a target or a path it
  // resolves nothing and reports nothing.
  virtual void updateController();

public:
  // The local time span the controller covers, (begin, end); (-1, -1) for none.
  virtual OvVec2<float> getTimeRange() const;
  // False, and nothing changes, for a controller without a time range.
  virtual bool setTimeRange(const OvVec2<float>& range);

  OvObject* getTarget() const { return mTarget; }
  OvObject* editTarget() { return mTarget; }
  bool hasTarget() const { return mTarget != nullptr; }
  void setTarget(OvObject* target);

  const std::string& getAttributeName() const { return mAttributeName; }
  bool hasAttributeName() const { return !mAttributeName.empty(); }
  void setAttributeName(const std::string& name);

  bool isEnabled() const { return mIsEnabled; }
  void setIsEnabled(bool enabled) { mIsEnabled = enabled; }

  // The text of every report of a path that cannot be resolved.
  static const char* const cUnresolvedAttributeMessage;

  OV_CLASS_REGISTRATION(OvController)

protected:
  // Resolves at once, with this class's own resolution (a constructor cannot reach a
  // derived override).
  explicit OvController(OvObject* target = nullptr, const std::string& attribute = std::string());
  // Copies the resolution state as it is, without resolving again.
  OvController(const OvController& other);
  OvController& operator=(const OvController& other);

  OvStream& write(OvStream& stream) const override;
  OvStream& read(OvStream& stream) override;

  // The object that holds the final attribute and that attribute's name, after a
  // successful resolution.
  OvObject* getRealTarget() const { return mRealTarget; }
  OvObject* editRealTarget() { return mRealTarget; }
  const std::string& getRealAttributeName() const { return mRealAttributeName; }
  // Null while the path is not resolved. The object's look-up by name stays callable.
  using OvObject::getAttribute;
  const OvAttributeInterface* getAttribute() const { return mAttribute; }
  void setAttribute(const OvAttributeInterface* attribute) { mAttribute = attribute; }

private:
  void resolve();
  // The target may end before the controller (a K4 load ending what no reader took, an
  // animated controller removed from its sequence or replaced, an object its owner ends):
  // the controller follows the end of its target and forgets it (followTarget), instead of
  // pointing at an ended object. A controller that animates itself follows nothing.
  void followTarget(bool follow);
  // The object a longer path led to may end while the target lives on (a material replaced
  // and ended): the controller follows it too, and then has no resolved attribute. Null
  // follows nothing.
  void followRealTarget(OvObject* object);
  void targetModified(const OvObject* object, OvObjectModificationType type, const std::string& name, unsigned index);

  OvObject* mTarget;
  std::string mAttributeName;
  OvObject* mRealTarget;
  std::string mRealAttributeName;
  bool mIsEnabled : 1;
  bool mFollowsTarget : 1;
  const OvAttributeInterface* mAttribute;
  // The object of a longer path whose end is followed, or null.
  OvObject* mFollowedRealTarget;

  // The sequence that holds the controller, and ends it, or null. Kept by the sequence
  // alone; copies belong to none.
  friend class OvSequence;
  const OvObject* mHolder = nullptr;
};

} // namespace OvFoundation
