#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"

// Declarations shared by the render-state classes: their run-time type, its registration,
// and the stream operations. A class using it defines its block in its own source.
// The downcast of every render state: null for a null object or an object of another class.
#define OV_RENDER_STATE_CAST(Class)                                                                                    \
  static Class* cast(OvFoundation::OvObject* object)                                                                   \
  {                                                                                                                    \
    return dynamic_cast<Class*>(object);                                                                               \
  }

#define OV_RENDER_STATE_DECLARATIONS(Class)                                                                            \
  OV_CLASS_REGISTRATION(Class)                                                                                         \
                                                                                                                       \
protected:                                                                                                             \
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;                                        \
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;                                               \
                                                                                                                       \
public:
