#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "ResourcePackage/OvAttributeFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvGraphics {

// The shared, named description of one interleaved vertex layout ("P3fNfT02f": position of
// 3 floats, normal of floats, texture coordinate 0 of 2 floats). Every format lives once in
// a process-wide registry keyed by its name, so buffers and primitives compare formats by
// pointer. create and findByName may be called from any thread.
class OV_SCENE_API OvVertexFormat : public OvGraphicsObject
{
public:
  // The registered format of that name, created when missing; null with a report for an
  // invalid name. Two threads asking for one name get the same format.
  static OvVertexFormat* create(const std::string& name);
  // The registered format of the attributes' name; a new format keeps the given attributes
  // exactly. Null with a report for an empty vector.
  static OvVertexFormat* create(const std::vector<OvAttributeFormat>& attributes);
  static OvVertexFormat* findByName(const std::string& name);
  static bool isNameValid(const std::string& name);
  static void buildNameFromAttributes(const std::vector<OvAttributeFormat>& attributes, std::string& name);
  static OvVertexFormat* cast(OvFoundation::OvObject* object);

  const std::string& getFormatName() const { return mName; }
  // The i-th attribute of the layout; the object's look-up by name stays callable.
  using OvFoundation::OvObject::getAttribute;
  const OvAttributeFormat& getAttribute(unsigned i) const { return mAttributes[i]; }
  unsigned getNbAttributes() const { return static_cast<unsigned>(mAttributes.size()); }
  uint32_t getVertexSize() const { return mVertexSize; }
  int32_t getPositionAttributeId() const { return mPositionAttributeId; }
  // Bit t set when some attribute has attribute type t.
  uint32_t getAttributeActivations() const { return mAttributeActivations; }
  int getAttributeId(OvAttributeFormat::OvAttributeType type) const;
  // Byte offset of the first attribute of the type inside a vertex; -1 when absent.
  int getAttributeOffset(OvAttributeFormat::OvAttributeType type) const;

  // Leaves the registry.
  void finalize(bool flag) override;

  OV_CLASS_REGISTRATION(OvVertexFormat)
  // The registry; finalizeStaticMembers destroys the formats still registered.
  static void initializeStaticMembers();
  static void finalizeStaticMembers();

  OvVertexFormat();
  ~OvVertexFormat() override;

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  void addAttribute(const OvAttributeFormat& format);
  void buildAttributesFromName();
  void computeVertexSize();
  void computePositionAttributeId();
  void updateAttributeActivations();

private:
  static OvVertexFormat* registerFormat(OvVertexFormat* format);
  void leaveRegistry();

  std::string mName;
  std::vector<OvAttributeFormat> mAttributes;
  uint32_t mAttributeActivations = 0;
  uint32_t mVertexSize = 0;
  int32_t mPositionAttributeId = -1;
  bool mRegistered = false;
};

} // namespace OvGraphics
