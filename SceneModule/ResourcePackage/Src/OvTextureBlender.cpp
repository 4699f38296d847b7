/*
 * Keeps a colour blend and an alpha blend, each made of one operation and two arguments, plus a
 * constant colour. The settings can be copied, compared, streamed and reflected, and
 * deduceTextureSemantic condenses them into a small number by matching known combinations. Two
 * name tables translate the enum values to and from stream text, so write and read depend on the
 * same tables and the same field order. The definition block at the end registers the accessors
 * first, because the attributes are built from the method handles that this returns.
 */
#include "ResourcePackage/OvTextureBlender.h"

#include "GraphicsObjectPackage/OvRenderStateType.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

// Fifteen names in the order in which the definition block lists the OvBlendOp values, closed by
// nullptr. These strings are what write puts into a stream, so renaming one makes data saved under
// the old name unknown to read.
const char* OvGraphics::gTexBlendOpNames[] = {"SelectArg1",         "SelectArg2",
                                              "Modulate",           "Modulate2X",
                                              "Modulate4X",         "Add",
                                              "AddSigned",          "AddSigned2X",
                                              "AddSmooth",          "BlendDiffuseAlpha",
                                              "BlendTextureAlpha",  "BlendPreviousAlpha",
                                              "BlendConstantAlpha", "Dot3",
                                              "Subtract",           nullptr};
// Shared by the colour and the alpha arguments; a new OvBlendArg value needs its name here, ahead
// of the nullptr.
const char* OvGraphics::gTexBlendArgNames[] = {"Texture", "Previous", "Diffuse", "Constant", nullptr};

// The defaults select the texture for both colour and alpha. deduceTextureSemantic gives 2 for
// them, through its rule for two eSelectArg1 operations.
OvTextureBlender::OvTextureBlender()
  : mColorOperation(eSelectArg1)
  , mAlphaOperation(eSelectArg1)
  , mFirstColorArgument(eTexture)
  , mSecondColorArgument(ePrevious)
  , mFirstAlphaArgument(eTexture)
  , mSecondAlphaArgument(ePrevious)
  , mConstantColor(0.0f, 0.0f, 0.0f, 0.0f)
{
}

// Passes the base part on to the OvGraphicsObject copy constructor, which operator= does not do. A
// new field must be added both here and in operator=, since neither calls the other.
OvTextureBlender::OvTextureBlender(const OvTextureBlender& other)
  : OvGraphicsObject(other)
  , mColorOperation(other.mColorOperation)
  , mAlphaOperation(other.mAlphaOperation)
  , mFirstColorArgument(other.mFirstColorArgument)
  , mSecondColorArgument(other.mSecondColorArgument)
  , mFirstAlphaArgument(other.mFirstAlphaArgument)
  , mSecondAlphaArgument(other.mSecondAlphaArgument)
  , mConstantColor(other.mConstantColor)
{
}

OvTextureBlender::~OvTextureBlender() = default;

OvTextureBlender* OvTextureBlender::create()
{
  // The object is made with plain new and handed back as a raw pointer; nothing here keeps or
  // deletes it.
  OvTextureBlender* blender = new OvTextureBlender;
  // Needs a finished object, so it follows construction. The constructors do not make this call
  // themselves, so a blender built directly goes without it.
  OvGraphicsObjectManager::createObjectInfo(*blender);
  return blender;
}

// Copies the seven blend fields and nothing else: the base part of the target stays as it was and
// the version is not incremented, unlike in read.
OvTextureBlender& OvTextureBlender::operator=(const OvTextureBlender& other)
{
  mColorOperation = other.mColorOperation;
  mAlphaOperation = other.mAlphaOperation;
  mFirstColorArgument = other.mFirstColorArgument;
  mSecondColorArgument = other.mSecondColorArgument;
  mFirstAlphaArgument = other.mFirstAlphaArgument;
  mSecondAlphaArgument = other.mSecondAlphaArgument;
  mConstantColor = other.mConstantColor;
  return *this;
}

// Compares settings, not their visible effect. Two blenders that both use eSelectArg1 but differ
// in a second argument are unequal, although that operation ignores it.
bool OvTextureBlender::operator==(const OvTextureBlender& other) const
{
  return mColorOperation == other.mColorOperation && mAlphaOperation == other.mAlphaOperation &&
         mFirstColorArgument == other.mFirstColorArgument && mSecondColorArgument == other.mSecondColorArgument &&
         mFirstAlphaArgument == other.mFirstAlphaArgument && mSecondAlphaArgument == other.mSecondAlphaArgument &&
         mConstantColor == other.mConstantColor;
}

// The first matching rule wins, so the exact patterns come before the general ones. For example,
// eModulate for both operations with colour eTexture, ePrevious and alpha eTexture, eDiffuse gives
// 1; change the second alpha argument to ePrevious and the general eModulate rule gives 2. The
// constant colour plays no part.
OvTextureSemantic OvTextureBlender::deduceTextureSemantic() const
{
  const OvBlendOp c = mColorOperation;
  const OvBlendOp a = mAlphaOperation;
  const OvBlendArg c1 = mFirstColorArgument;
  const OvBlendArg c2 = mSecondColorArgument;
  const OvBlendArg a1 = mFirstAlphaArgument;
  const OvBlendArg a2 = mSecondAlphaArgument;
  const bool texturePrevious = c1 == eTexture && c2 == ePrevious;
  // The second alpha argument is left out of the test because eSelectArg1 takes only the first.
  if (texturePrevious && c == eModulate && a1 == eDiffuse && a == eSelectArg1)
    return 2;
  // Must stay ahead of the general eModulate rule below, which also matches this case and would
  // return 2.
  if (texturePrevious && c == eModulate && a1 == eTexture && a2 == eDiffuse && a == eModulate)
    return 1;
  // Applies only while alpha passes the previous value through; if alpha uses eAdd as well, the
  // last rule returns 2 instead.
  if (texturePrevious && c == eAdd && a1 == ePrevious && a == eSelectArg1)
    return 11;
  // Colour passes through unchanged and only alpha is multiplied by the texture, so the second
  // colour argument is not tested.
  if (c1 == ePrevious && c == eSelectArg1 && a1 == eTexture && a2 == ePrevious && a == eModulate)
    return 4;
  if (texturePrevious && c == eBlendConstantAlpha && a1 == ePrevious && a == eSelectArg1)
    return 10;
  // From here on the operations decide, and apart from the eSubtract rule the arguments are
  // ignored.
  if (c == eModulate && a == eModulate)
    return 2;
  // Subtraction depends on the order of its arguments, so they are tested here. With eTexture
  // first and ePrevious second no rule matches and the result is 0.
  if (c1 == ePrevious && c2 == eTexture && c == eSubtract && a == eSubtract)
    return 2;
  if (c == eSelectArg1 && a == eSelectArg1)
    return 2;
  if (c == eAdd && a == eAdd)
    return 2;
  // Reached by every combination without a rule, such as any colour operation of eDot3.
  return 0;
}

OvStream& OvTextureBlender::write(OvStream& stream) const
{
  // The version goes first, as read takes it off the stream before any field.
  stream.writeTypeVersion(*msType);
  // The order is the colour trio, the alpha trio, then the constant; read asks for the fields in
  // this same order, so change both together.
  Detail::writeEnumField(stream, "colorOperation", mColorOperation, gTexBlendOpNames);
  Detail::writeEnumField(stream, "firstColorArgument", mFirstColorArgument, gTexBlendArgNames);
  Detail::writeEnumField(stream, "secondColorArgument", mSecondColorArgument, gTexBlendArgNames);
  Detail::writeEnumField(stream, "alphaOperation", mAlphaOperation, gTexBlendOpNames);
  Detail::writeEnumField(stream, "firstAlphaArgument", mFirstAlphaArgument, gTexBlendArgNames);
  Detail::writeEnumField(stream, "secondAlphaArgument", mSecondAlphaArgument, gTexBlendArgNames);
  Detail::writeValueField(stream, "constantColor", mConstantColor);
  return stream;
}

OvStream& OvTextureBlender::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // An unknown name keeps the value the field had.
  Detail::readEnumField(stream, "colorOperation", gTexBlendOpNames, eNbBlendOps, mColorOperation);
  // Argument fields pair gTexBlendArgNames with eNbBlendArgs, and operation fields pair
  // gTexBlendOpNames with eNbBlendOps. Mixing the pairs would turn names into values of the wrong
  // enum.
  Detail::readEnumField(stream, "firstColorArgument", gTexBlendArgNames, eNbBlendArgs, mFirstColorArgument);
  Detail::readEnumField(stream, "secondColorArgument", gTexBlendArgNames, eNbBlendArgs, mSecondColorArgument);
  Detail::readEnumField(stream, "alphaOperation", gTexBlendOpNames, eNbBlendOps, mAlphaOperation);
  Detail::readEnumField(stream, "firstAlphaArgument", gTexBlendArgNames, eNbBlendArgs, mFirstAlphaArgument);
  Detail::readEnumField(stream, "secondAlphaArgument", gTexBlendArgNames, eNbBlendArgs, mSecondAlphaArgument);
  Detail::readValueField(stream, "constantColor", mConstantColor);
  // Raised once after all the fields, whether or not any value changed.
  incrementVersion();
  return stream;
}

OV_CLASS_DEFINITION(OvTextureBlender, "OvTextureBlender", OvGraphicsObject, 0)
{
  typedef OvTextureBlender B;
  block.setFactory();
  block.constructor<>();
  // These reflected names carry the "e" prefix, while the stream tables do not: "eModulate" here
  // is "Modulate" in a stream.
  block.enumeration("OvBlendOp", {{"eSelectArg1", eSelectArg1},
                                  {"eSelectArg2", eSelectArg2},
                                  {"eModulate", eModulate},
                                  {"eModulate2X", eModulate2X},
                                  {"eModulate4X", eModulate4X},
                                  {"eAdd", eAdd},
                                  {"eAddSigned", eAddSigned},
                                  {"eAddSigned2X", eAddSigned2X},
                                  {"eAddSmooth", eAddSmooth},
                                  {"eBlendDiffuseAlpha", eBlendDiffuseAlpha},
                                  {"eBlendTextureAlpha", eBlendTextureAlpha},
                                  {"eBlendPreviousAlpha", eBlendPreviousAlpha},
                                  {"eBlendConstantAlpha", eBlendConstantAlpha},
                                  {"eDot3", eDot3},
                                  {"eSubtract", eSubtract},
                                  {"eNbBlendOps", eNbBlendOps}});
  block.enumeration("OvBlendArg", {{"eTexture", eTexture},
                                   {"ePrevious", ePrevious},
                                   {"eDiffuse", eDiffuse},
                                   {"eConstant", eConstant},
                                   {"eNbBlendArgs", eNbBlendArgs}});
  // The handles are kept in locals because the attribute calls at the end of the block need them.
  const OvFoundation::OvMethod* setColorOperation = block.method("setColorOperation", &B::setColorOperation);
  const OvFoundation::OvMethod* getColorOperation = block.method("getColorOperation", &B::getColorOperation);
  const OvFoundation::OvMethod* setAlphaOperation = block.method("setAlphaOperation", &B::setAlphaOperation);
  const OvFoundation::OvMethod* getAlphaOperation = block.method("getAlphaOperation", &B::getAlphaOperation);
  const OvFoundation::OvMethod* setFirstAlphaArgument =
      block.method("setFirstAlphaArgument", &B::setFirstAlphaArgument);
  const OvFoundation::OvMethod* getFirstAlphaArgument =
      block.method("getFirstAlphaArgument", &B::getFirstAlphaArgument);
  const OvFoundation::OvMethod* setSecondAlphaArgument =
      block.method("setSecondAlphaArgument", &B::setSecondAlphaArgument);
  const OvFoundation::OvMethod* getSecondAlphaArgument =
      block.method("getSecondAlphaArgument", &B::getSecondAlphaArgument);
  const OvFoundation::OvMethod* setFirstColorArgument =
      block.method("setFirstColorArgument", &B::setFirstColorArgument);
  const OvFoundation::OvMethod* getFirstColorArgument =
      block.method("getFirstColorArgument", &B::getFirstColorArgument);
  const OvFoundation::OvMethod* setSecondColorArgument =
      block.method("setSecondColorArgument", &B::setSecondColorArgument);
  const OvFoundation::OvMethod* getSecondColorArgument =
      block.method("getSecondColorArgument", &B::getSecondColorArgument);
  const OvFoundation::OvMethod* setConstantColor = block.method("setConstantColor", &B::setConstantColor);
  const OvFoundation::OvMethod* getConstantColor = block.method("getConstantColor", &B::getConstantColor);
  // The handle is dropped because the semantic is computed from the other settings and has no
  // setter to form an attribute with.
  block.method("deduceTextureSemantic", &B::deduceTextureSemantic);
  // The getter comes before the setter, the reverse of the order in which the methods were
  // registered above.
  block.attribute("ColorOperation", getColorOperation, setColorOperation);
  block.attribute("AlphaOperation", getAlphaOperation, setAlphaOperation);
  block.attribute("FirstAlphaArgument", getFirstAlphaArgument, setFirstAlphaArgument);
  block.attribute("SecondAlphaArgument", getSecondAlphaArgument, setSecondAlphaArgument);
  block.attribute("FirstColorArgument", getFirstColorArgument, setFirstColorArgument);
  block.attribute("SecondColorArgument", getSecondColorArgument, setSecondColorArgument);
  block.attribute("ConstantColor", getConstantColor, setConstantColor);
}
