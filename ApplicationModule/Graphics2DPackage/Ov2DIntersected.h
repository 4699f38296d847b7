#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"
#include "ResourcePackage/OvIntersected.h"

namespace OvApplication {

class Ov2DNode;

// A 2D pick result: the intersection record and the node that was hit (not owned). The
// receiver of pick results owns and deletes them.
class OV_APPLICATION_API Ov2DIntersected : public OvGraphics::OvIntersected
{
public:
  static Ov2DIntersected* create();
  static Ov2DIntersected* cast(OvFoundation::OvObject* object);

  Ov2DIntersected() = default;
  Ov2DIntersected(const Ov2DIntersected& other) = default;
  Ov2DIntersected& operator=(const Ov2DIntersected& other) = default;
  ~Ov2DIntersected() override;

  const Ov2DNode* getElement() const { return mElement; }
  void setElement(Ov2DNode* element) { mElement = element; }

  OV_CLASS_REGISTRATION(Ov2DIntersected)

private:
  Ov2DNode* mElement = nullptr;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DIntersected;
} // namespace OvGraphics
