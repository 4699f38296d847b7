#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "ObjectPackage/OvAssert.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvGraphics {

class OvMetaProgram;
class OvProgramUnit;

// Something set on a linked program by name. Its handle (the uniform or attribute location)
// is the graphics object's device object: cInvalidHandle while no location is known. The
// containing set owns it; no reference is held on the parent.
class OV_SCENE_API OvProgramParameter : public OvGraphicsObject
{
  friend class OvProgramParameterSet;

public:
  static const uint32_t cInvalidHandle = 0xFFFFFFFFu;

  const std::string& getParameterName() const { return mName; }
  void setParameterName(const std::string& name) { mName = name; }
  // The name qualified by the names of its enclosing named structures.
  std::string getFullName() const;
  const OvProgramParameter* getParent() const { return mParent; }

  uint32_t getHandle() const { return getDeviceObject(); }
  // Raises the version of the parameter and of every ancestor.
  void setHandle(uint32_t handle) const;

  OvProgramParameter* clone() const override = 0;
  // Uploads the value; nothing at this level.
  virtual void setParameterOnUnit(OvProgramUnit& unit, const OvMetaProgram& metaProgram,
                                  const OvProgramParameter* other) const;
  virtual void setParent(const OvProgramParameter* parent) { mParent = parent; }

  static OvProgramParameter* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvProgramParameter*>(object); }
  OV_CLASS_REGISTRATION(OvProgramParameter)

  ~OvProgramParameter() override;

protected:
  OvProgramParameter();
  // Copies the name only: no parent, invalid handle.
  OvProgramParameter(const OvProgramParameter& other);

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  void notifyValueModification() const;
  void notifyStructureModification() const;

private:
  const OvProgramParameter* mParent;
  std::string mName;
};

// A parameter holding sub-parameters, owned, sorted by name (byte order), names unique.
class OV_SCENE_API OvProgramParameterSet : public OvProgramParameter
{
public:
  static const uint32_t cInvalidIndex = 0xFFFFFFFFu;

  OvProgramParameterSet();
  // Clones every sub-parameter.
  OvProgramParameterSet(const OvProgramParameterSet& other);
  ~OvProgramParameterSet() override;

  OvProgramParameter* clone() const override { return new OvProgramParameterSet(*this); }

  unsigned getNbParameters() const { return static_cast<unsigned>(mParameters.size()); }
  // The index must be below the count (asserted).
  const OvProgramParameter* getParameter(unsigned index) const
  {
    OV_ASSERT(index < mParameters.size(), "OvProgramParameterSet::getParameter: the index must be below the count");
    return mParameters[index];
  }
  OvProgramParameter* editParameter(unsigned index)
  {
    OV_ASSERT(index < mParameters.size(), "OvProgramParameterSet::editParameter: the index must be below the count");
    return mParameters[index];
  }
  // Null when no sub-parameter has the name.
  const OvProgramParameter* getParameter(const std::string& name) const;
  OvProgramParameter* editParameter(const std::string& name);
  unsigned getParameterIndexByName(const std::string& name) const;
  unsigned getParameterIndex(const OvProgramParameter* parameter) const;

  // Takes ownership; false (nothing changed) for null, a name already present, a parameter
  // another set holds, or this set or a set that holds it. The index is not used: the list
  // stays sorted.
  virtual bool insertParameter(OvProgramParameter* parameter, unsigned index);
  // True when the parameter could be taken: neither held by a set nor this set or a holder
  // of it.
  bool canTake(const OvProgramParameter* parameter) const;
  // With destroy the parameter is destroyed and null returned; otherwise the caller owns it.
  virtual OvProgramParameter* removeParameter(unsigned index, bool destroy);
  OvProgramParameter* removeParameter(OvProgramParameter* parameter, bool destroy);
  void removeAllParameters();

protected:
  // As insertParameter, but a parameter that another set holds is shared with it: both hold
  // it, it names this set as its parent, and its destruction takes it out of both.
  bool insertSharedParameter(OvProgramParameter* parameter);

public:
  void setParameterOnUnit(OvProgramUnit& unit, const OvMetaProgram& metaProgram,
                          const OvProgramParameter* other) const override;

  void subParameterDestroyedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                                 const std::string& name, unsigned index);

  // Null for a null object or an object of another class.
  static OvProgramParameterSet* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvProgramParameterSet*>(object);
  }
  OV_CLASS_REGISTRATION(OvProgramParameterSet)

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  unsigned lowerBound(const std::string& name) const;
  void connect(OvProgramParameter* parameter);
  void disconnect(OvProgramParameter* parameter);

  std::vector<OvProgramParameter*> mParameters;
};

} // namespace OvGraphics

// The structure class derives from the set; its users reach it through this header too.
#include "GraphicsPackage/OvStructParameter.h"
