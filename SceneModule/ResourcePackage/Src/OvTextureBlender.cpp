#include "ResourcePackage/OvTextureBlender.h"

#include "GraphicsPackage/Src/OvRenderStateType.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

const char* OvGraphics::gTextureBlendOpNames[] = {"SelectArg1",         "SelectArg2",
                                                  "Modulate",           "Modulate2X",
                                                  "Modulate4X",         "Add",
                                                  "AddSigned",          "AddSigned2X",
                                                  "AddSmooth",          "BlendDiffuseAlpha",
                                                  "BlendTextureAlpha",  "BlendPreviousAlpha",
                                                  "BlendConstantAlpha", "Dot3",
                                                  "Subtract",           nullptr};
const char* OvGraphics::gTextureBlendArgNames[] = {"Texture", "Previous", "Diffuse", "Constant", nullptr};

OvFoundation::OvType* OvTextureBlender::msType = nullptr;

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
  OvTextureBlender* blender = new OvTextureBlender;
  OvGraphicsObjectManager::createObjectInfo(*blender);
  return blender;
}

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

bool OvTextureBlender::operator==(const OvTextureBlender& other) const
{
  return mColorOperation == other.mColorOperation && mAlphaOperation == other.mAlphaOperation &&
         mFirstColorArgument == other.mFirstColorArgument && mSecondColorArgument == other.mSecondColorArgument &&
         mFirstAlphaArgument == other.mFirstAlphaArgument && mSecondAlphaArgument == other.mSecondAlphaArgument &&
         mConstantColor == other.mConstantColor;
}

OvTextureSemantic OvTextureBlender::deduceTextureSemantic() const
{
  const OvBlendOp c = mColorOperation;
  const OvBlendOp a = mAlphaOperation;
  const OvBlendArg c1 = mFirstColorArgument;
  const OvBlendArg c2 = mSecondColorArgument;
  const OvBlendArg a1 = mFirstAlphaArgument;
  const OvBlendArg a2 = mSecondAlphaArgument;
  const bool texturePrevious = c1 == eTexture && c2 == ePrevious;
  if (texturePrevious && c == eModulate && a1 == eDiffuse && a == eSelectArg1)
    return 2;
  if (texturePrevious && c == eModulate && a1 == eTexture && a2 == eDiffuse && a == eModulate)
    return 1;
  if (texturePrevious && c == eAdd && a1 == ePrevious && a == eSelectArg1)
    return 11;
  if (c1 == ePrevious && c == eSelectArg1 && a1 == eTexture && a2 == ePrevious && a == eModulate)
    return 4;
  if (texturePrevious && c == eBlendConstantAlpha && a1 == ePrevious && a == eSelectArg1)
    return 10;
  if (c == eModulate && a == eModulate)
    return 2;
  if (c1 == ePrevious && c2 == eTexture && c == eSubtract && a == eSubtract)
    return 2;
  if (c == eSelectArg1 && a == eSelectArg1)
    return 2;
  if (c == eAdd && a == eAdd)
    return 2;
  return 0;
}

OvStream& OvTextureBlender::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  Detail::writeEnumField(stream, "colorOperation", mColorOperation, gTextureBlendOpNames);
  Detail::writeEnumField(stream, "firstColorArgument", mFirstColorArgument, gTextureBlendArgNames);
  Detail::writeEnumField(stream, "secondColorArgument", mSecondColorArgument, gTextureBlendArgNames);
  Detail::writeEnumField(stream, "alphaOperation", mAlphaOperation, gTextureBlendOpNames);
  Detail::writeEnumField(stream, "firstAlphaArgument", mFirstAlphaArgument, gTextureBlendArgNames);
  Detail::writeEnumField(stream, "secondAlphaArgument", mSecondAlphaArgument, gTextureBlendArgNames);
  Detail::writeValueField(stream, "constantColor", mConstantColor);
  return stream;
}

OvStream& OvTextureBlender::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // An unknown name keeps the value the field had.
  Detail::readEnumField(stream, "colorOperation", gTextureBlendOpNames, eNbBlendOps, mColorOperation);
  Detail::readEnumField(stream, "firstColorArgument", gTextureBlendArgNames, eNbBlendArgs, mFirstColorArgument);
  Detail::readEnumField(stream, "secondColorArgument", gTextureBlendArgNames, eNbBlendArgs, mSecondColorArgument);
  Detail::readEnumField(stream, "alphaOperation", gTextureBlendOpNames, eNbBlendOps, mAlphaOperation);
  Detail::readEnumField(stream, "firstAlphaArgument", gTextureBlendArgNames, eNbBlendArgs, mFirstAlphaArgument);
  Detail::readEnumField(stream, "secondAlphaArgument", gTextureBlendArgNames, eNbBlendArgs, mSecondAlphaArgument);
  Detail::readValueField(stream, "constantColor", mConstantColor);
  incrementVersion();
  return stream;
}

void OvTextureBlender::initializeClass()
{
  if (msType != nullptr)
    return;
  msType =
      new OvFoundation::OvType("OvTextureBlender", const_cast<OvFoundation::OvType*>(&OvGraphicsObject::getType()), 0);
  msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return create(); });
  OvFoundation::OvType& type = *msType;
  type.pushEnum("OvBlendOp", {{"eSelectArg1", eSelectArg1},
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
                              {"eSubtract", eSubtract}});
  type.pushEnum("OvBlendArg",
                {{"eTexture", eTexture}, {"ePrevious", ePrevious}, {"eDiffuse", eDiffuse}, {"eConstant", eConstant}});
  using OvFoundation::createMemberMethod;
  using OvFoundation::OvClassAttribute;
  type.pushMethod("getColorOperation", createMemberMethod<OvTextureBlender>(&OvTextureBlender::getColorOperation));
  type.pushMethod("setColorOperation", createMemberMethod<OvTextureBlender>(&OvTextureBlender::setColorOperation));
  type.pushMethod("getAlphaOperation", createMemberMethod<OvTextureBlender>(&OvTextureBlender::getAlphaOperation));
  type.pushMethod("setAlphaOperation", createMemberMethod<OvTextureBlender>(&OvTextureBlender::setAlphaOperation));
  type.pushMethod("getFirstAlphaArgument",
                  createMemberMethod<OvTextureBlender>(&OvTextureBlender::getFirstAlphaArgument));
  type.pushMethod("setFirstAlphaArgument",
                  createMemberMethod<OvTextureBlender>(&OvTextureBlender::setFirstAlphaArgument));
  type.pushMethod("getSecondAlphaArgument",
                  createMemberMethod<OvTextureBlender>(&OvTextureBlender::getSecondAlphaArgument));
  type.pushMethod("setSecondAlphaArgument",
                  createMemberMethod<OvTextureBlender>(&OvTextureBlender::setSecondAlphaArgument));
  type.pushMethod("getFirstColorArgument",
                  createMemberMethod<OvTextureBlender>(&OvTextureBlender::getFirstColorArgument));
  type.pushMethod("setFirstColorArgument",
                  createMemberMethod<OvTextureBlender>(&OvTextureBlender::setFirstColorArgument));
  type.pushMethod("getSecondColorArgument",
                  createMemberMethod<OvTextureBlender>(&OvTextureBlender::getSecondColorArgument));
  type.pushMethod("setSecondColorArgument",
                  createMemberMethod<OvTextureBlender>(&OvTextureBlender::setSecondColorArgument));
  type.pushMethod("getConstantColor", createMemberMethod<OvTextureBlender>(&OvTextureBlender::getConstantColor));
  type.pushMethod("setConstantColor", createMemberMethod<OvTextureBlender>(&OvTextureBlender::setConstantColor));
  type.pushMethod("deduceTextureSemantic",
                  createMemberMethod<OvTextureBlender>(&OvTextureBlender::deduceTextureSemantic));
  const char* attributes[] = {"ColorOperation",     "AlphaOperation",      "FirstAlphaArgument", "SecondAlphaArgument",
                              "FirstColorArgument", "SecondColorArgument", "ConstantColor"};
  for (const char* attribute : attributes)
    type.pushAttribute(attribute, new OvClassAttribute(type.getMethod(std::string("get") + attribute),
                                                       type.getMethod(std::string("set") + attribute), nullptr));
}

void OvTextureBlender::finalizeClass()
{
  delete msType;
  msType = nullptr;
}
