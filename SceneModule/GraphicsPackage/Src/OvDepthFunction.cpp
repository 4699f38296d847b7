/*
 * Pairs a depth comparison with a depth writing flag, the two settings that
 * OvDepthCanvasUnit::setDepthFunction turns into glDepthFunc and glDepthMask. Registration
 * publishes both as attributes, and streaming stores the comparison by way of a name table and the
 * flag as a plain value. Assignment and read() change both members first and raise the version
 * last.
 */
#include "GraphicsPackage/OvDepthFunction.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_CLASS_DEFINITION(OvDepthFunction, "OvDepthFunction", OvGraphicsObject, 0)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<OvDepthFunc, bool>();
  block.constructor<const OvDepthFunction&>();
  // The depth unit uses these values as indices into its table of eight OpenGL functions, so
  // reordering them means reordering that table. eNbDepthFuncs is the count rather than a
  // comparison; the unit gives it to its invalid placeholder function.
  block.enumeration("OvDepthFunc", {{"eNever", eNever},
                                    {"eLess", eLess},
                                    {"eEqual", eEqual},
                                    {"eLessEqual", eLessEqual},
                                    {"eGreater", eGreater},
                                    {"eNotEqual", eNotEqual},
                                    {"eGreaterEqual", eGreaterEqual},
                                    {"eAlways", eAlways},
                                    {"eNbDepthFuncs", eNbDepthFuncs}});
  const OvFoundation::OvMethod* setFunction = block.method("setFunction", &OvDepthFunction::setFunction);
  const OvFoundation::OvMethod* getFunction = block.method("getFunction", &OvDepthFunction::getFunction);
  const OvFoundation::OvMethod* setWritingMask = block.method("setWritingMask", &OvDepthFunction::setWritingMask);
  const OvFoundation::OvMethod* getWritingMask = block.method("getWritingMask", &OvDepthFunction::getWritingMask);
  block.attribute("Function", getFunction, setFunction);
  block.attribute("WritingMask", getWritingMask, setWritingMask);
}

OvDepthFunction::~OvDepthFunction()
{
  // The depth unit tracks the applied function by pointer, so devices have to drop it before its
  // members go.
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvDepthFunction& OvDepthFunction::operator=(const OvDepthFunction& other)
{
  mFunction = other.mFunction;
  mWritingMask = other.mWritingMask;
  incrementVersion();
  return *this;
}

OvStream& OvDepthFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  Detail::writeEnumField(stream, "function", mFunction, gDepthFuncNames);
  Detail::writeValueField(stream, "mask", mWritingMask);
  return stream;
}

OvStream& OvDepthFunction::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  // The count goes along as the limit, since a value at or above it names no comparison.
  Detail::readEnumField(stream, "function", gDepthFuncNames, eNbDepthFuncs, mFunction);
  Detail::readValueField(stream, "mask", mWritingMask);
  incrementVersion();
  return stream;
}
