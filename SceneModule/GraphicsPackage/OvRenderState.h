#pragma once

#include "GraphicsPackage/OvGraphicsObject.h"

// Declarations shared by the render-state classes: their run-time type, its registration,
// and the stream operations. A class using it defines them with OV_RENDER_STATE_TYPE.
#define OV_RENDER_STATE_DECLARATIONS()                                                                                 \
public:                                                                                                                \
  const OvFoundation::OvType& getObjectType() const override                                                           \
  {                                                                                                                    \
    return *msType;                                                                                                    \
  }                                                                                                                    \
  static const OvFoundation::OvType& getType()                                                                         \
  {                                                                                                                    \
    return *msType;                                                                                                    \
  }                                                                                                                    \
  static void initializeClass();                                                                                       \
  static void finalizeClass();                                                                                         \
                                                                                                                       \
protected:                                                                                                             \
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;                                        \
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;                                               \
  static OvFoundation::OvType* msType;                                                                                 \
                                                                                                                       \
public:
