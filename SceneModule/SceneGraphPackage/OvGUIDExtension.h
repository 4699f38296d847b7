#pragma once

#include "SceneGraphPackage/OvNodeExtension.h"

#include <string>

namespace OvScene {

// An extension that carries a text identifier for its node, reflected and streamed as the
// attribute "GUID". Belongs to its node and ends with it.
class OV_SCENE_API OvGUIDExtension : public OvNodeExtension
{
public:
  OvGUIDExtension() = default;

  // A new text is stored and announced once as a modification of "GUID"; the current text
  // again changes and announces nothing.
  void setGUID(const std::string& guid);
  const std::string& getGUID() const { return mGUID; }

  // A new extension with the same GUID, outside any node.
  OvNodeExtension* clone() const override;

  static OvGUIDExtension* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvGUIDExtension*>(object); }
  OV_CLASS_REGISTRATION(OvGUIDExtension)

protected:
  ~OvGUIDExtension() override = default;

  // The type version, the object's record, then the reflected attributes ("GUID").
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  std::string mGUID;
};

} // namespace OvScene
