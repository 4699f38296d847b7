/*
 * Keeps an alpha comparison, made of a function and a reference value, as a graphics object that
 * can be reflected, assigned and streamed. Assignment and read() both replace the two members
 * first and call incrementVersion() last, so the version moves once the new state is complete.
 * write() and read() handle the same fields in the same order and have to change together.
 */
#include "GraphicsPackage/OvAlphaFunction.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_CLASS_DEFINITION(OvAlphaFunction, "OvAlphaFunction", OvGraphicsObject, 0)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<float, OvAlphaFunc>();
  block.enumeration("OvAlphaFunc", {{"eNever", eNever},
                                    {"eLess", eLess},
                                    {"eEqual", eEqual},
                                    {"eLessEqual", eLessEqual},
                                    {"eGreater", eGreater},
                                    {"eNotEqual", eNotEqual},
                                    {"eGreaterEqual", eGreaterEqual},
                                    {"eAlways", eAlways},
                                    {"eNbAlphaFuncs", eNbAlphaFuncs}});
  const OvFoundation::OvMethod* setReferenceValue =
      block.method("setReferenceValue", &OvAlphaFunction::setReferenceValue);
  const OvFoundation::OvMethod* getReferenceValue =
      block.method("getReferenceValue", &OvAlphaFunction::getReferenceValue);
  const OvFoundation::OvMethod* getFunction = block.method("getFunction", &OvAlphaFunction::getFunction);
  const OvFoundation::OvMethod* setAlphaFunc = block.method("setAlphaFunc", &OvAlphaFunction::setAlphaFunc);
  block.attribute("ReferenceValue", getReferenceValue, setReferenceValue);
  block.attribute("Function", getFunction, setAlphaFunc);
}

OvAlphaFunction::~OvAlphaFunction()
{
  // The object leaves the graphics devices while its members still exist.
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvAlphaFunction& OvAlphaFunction::operator=(const OvAlphaFunction& other)
{
  mFunction = other.mFunction;
  mReferenceValue = other.mReferenceValue;
  // The version moves even when the assigned values equal the old ones, because nothing is
  // compared first.
  incrementVersion();
  return *this;
}

OvStream& OvAlphaFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  // The function is stored through the name table, and read() looks it up in the same table with
  // eNbAlphaFuncs as the bound.
  Detail::writeEnumField(stream, "function", mFunction, gAlphaFuncNames);
  Detail::writeValueField(stream, "referenceValue", mReferenceValue);
  return stream;
}

OvStream& OvAlphaFunction::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  Detail::readEnumField(stream, "function", gAlphaFuncNames, eNbAlphaFuncs, mFunction);
  Detail::readValueField(stream, "referenceValue", mReferenceValue);
  incrementVersion();
  return stream;
}
