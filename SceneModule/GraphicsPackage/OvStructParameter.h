#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvProgramParameter.h"

namespace OvGraphics {

// A named group of program parameters that is itself a parameter, nesting like a GLSL
// structure: the parameter structure of a linked program, or a group of user parameters.
// An empty name contributes nothing to the full names of its members. Owns its members
// through the set (unique names); a member shared with another structure by merge()
// belongs to both and leaves both when it is destroyed.
class OV_SCENE_API OvStructParameter : public OvProgramParameterSet
{
public:
  OvStructParameter() = default;
  // Clones every member.
  OvStructParameter(const OvStructParameter& other) = default;
  ~OvStructParameter() override;

  // A copy made with the copy constructor; the caller owns it.
  OvProgramParameter* clone() const override { return new OvStructParameter(*this); }

  // Adds the members of `other` in their order. A member whose name is absent here is added:
  // a clone with `copy`, else the member itself, which then belongs to both structures. A
  // member whose name is present is skipped with `copy`; without it, it replaces the member
  // of that name, which this structure destroys (it owned it). Merging a structure into
  // itself changes nothing.
  void merge(const OvStructParameter& other, bool copy);

  // Null for a null object or another class.
  static OvStructParameter* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvStructParameter*>(object); }
  OV_CLASS_REGISTRATION(OvStructParameter)

protected:
  // The class version, the parameter's own fields, then "parameters": every member as an
  // object, each followed by an element separator.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  // Replaces every member by those of the stream. An element that is not a program
  // parameter, or repeats a member's name, is reported and dropped.
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void readMembers(OvFoundation::OvStream& stream);
};

} // namespace OvGraphics
