#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvColor.h"
#include "ResourcePackage/OvTextureSemanticManager.h"

#include <cstdint>

namespace OvGraphics {

// How a texture unit of the fixed pipeline combines its texel with the incoming colour: one
// operation and two arguments for the colour and for the alpha, and a constant colour. Every
// setter raises the version, changed or not. Main thread only.
class OV_SCENE_API OvTextureBlender : public OvGraphicsObject
{
public:
  enum OvBlendOp : int32_t
  {
    eSelectArg1 = 0,
    eSelectArg2 = 1,
    eModulate = 2,
    eModulate2X = 3,
    eModulate4X = 4,
    eAdd = 5,
    eAddSigned = 6,
    eAddSigned2X = 7,
    eAddSmooth = 8,
    eBlendDiffuseAlpha = 9,
    eBlendTextureAlpha = 10,
    eBlendPreviousAlpha = 11,
    eBlendConstantAlpha = 12,
    eDot3 = 13,
    eSubtract = 14,
    eNbBlendOps = 15
  };
  enum OvBlendArg : int32_t
  {
    eTexture = 0,
    ePrevious = 1,
    eDiffuse = 2,
    eConstant = 3,
    eNbBlendArgs = 4
  };

  static OvTextureBlender* create();
  static OvTextureBlender* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvTextureBlender*>(object); }
  static const OvTextureBlender* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvTextureBlender*>(object);
  }

  OvTextureBlender();
  // A new object with the same seven fields.
  OvTextureBlender(const OvTextureBlender& other);
  ~OvTextureBlender() override;
  // Copies the seven fields; the version is not touched.
  OvTextureBlender& operator=(const OvTextureBlender& other);
  // The six enumerations and the constant colour.
  bool operator==(const OvTextureBlender& other) const;
  bool operator!=(const OvTextureBlender& other) const { return !(*this == other); }

  OvBlendOp getColorOperation() const { return mColorOperation; }
  void setColorOperation(OvBlendOp operation) { change(mColorOperation, operation); }
  OvBlendOp getAlphaOperation() const { return mAlphaOperation; }
  void setAlphaOperation(OvBlendOp operation) { change(mAlphaOperation, operation); }
  OvBlendArg getFirstColorArgument() const { return mFirstColorArgument; }
  void setFirstColorArgument(OvBlendArg argument) { change(mFirstColorArgument, argument); }
  OvBlendArg getSecondColorArgument() const { return mSecondColorArgument; }
  void setSecondColorArgument(OvBlendArg argument) { change(mSecondColorArgument, argument); }
  OvBlendArg getFirstAlphaArgument() const { return mFirstAlphaArgument; }
  void setFirstAlphaArgument(OvBlendArg argument) { change(mFirstAlphaArgument, argument); }
  OvBlendArg getSecondAlphaArgument() const { return mSecondAlphaArgument; }
  void setSecondAlphaArgument(OvBlendArg argument) { change(mSecondAlphaArgument, argument); }
  const OvFoundation::OvColor& getConstantColor() const { return mConstantColor; }
  void setConstantColor(const OvFoundation::OvColor& color) { change(mConstantColor, color); }

  // The semantic a texture blended this way most likely has; "User" (0) when no rule fits.
  OvTextureSemantic deduceTextureSemantic() const;

  OV_CLASS_REGISTRATION(OvTextureBlender)

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  template <class T> void change(T& member, const T& value)
  {
    member = value;
    incrementVersion();
  }

  OvBlendOp mColorOperation;
  OvBlendOp mAlphaOperation;
  OvBlendArg mFirstColorArgument;
  OvBlendArg mSecondColorArgument;
  OvBlendArg mFirstAlphaArgument;
  OvBlendArg mSecondAlphaArgument;
  OvFoundation::OvColor mConstantColor;
};

// Stream names of OvBlendOp (15) and OvBlendArg (4), null-terminated.
OV_SCENE_API extern const char* gTexBlendOpNames[];
OV_SCENE_API extern const char* gTexBlendArgNames[];

} // namespace OvGraphics
