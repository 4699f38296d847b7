/*
 * Ties one shader stage type to a meta program and reads its text and defines through that meta
 * program's label state, so it keeps no copy of them. The destructor has OvProgramSection release
 * the device object.
 */
#include "GraphicsPackage/OvProgram.h"

#include "GraphicsPackage/OvMetaProgram.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

const char* OvGraphics::gProgramTypeNames[] = {"Vertex", "Fragment", "Geometry", nullptr};
const char* OvGraphics::gSourceTypeNames[] = {"Cg", "Api", "GLSL", "Mixed", nullptr};

// Leaves the meta program null; getSource, getDefines and getAutoDefineString dereference it, so
// they need a program that has one.
OvProgram::OvProgram()
  : OvProgram(eVertexProgram, nullptr)
{
}

OvProgram::OvProgram(OvProgramType type, OvMetaProgram* metaProgram)
  : mProgramType(type)
  , mSourceType(eGLSLSource)
  , mMetaProgram(metaProgram)
{
}

OvProgram::~OvProgram()
{
  OvProgramSection::releaseDeviceObject(*this);
}

OvProgram* OvProgram::create(OvProgramType type, OvMetaProgram* metaProgram)
{
  return new OvProgram(type, metaProgram);
}

const std::string& OvProgram::getSource() const
{
  return mMetaProgram->getProgramLabelState()->getProgramSource(mProgramType);
}

const std::string& OvProgram::getDefines() const
{
  return mMetaProgram->getProgramLabelState()->getDefines();
}

const std::string& OvProgram::getAutoDefineString() const
{
  return mMetaProgram->getAutoDefineString();
}

OvStream& OvProgram::write(OvStream& stream) const
{
  // Stores the type version and the base object's data; the program type and the meta program are
  // not part of the stream.
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  return stream;
}

OvStream& OvProgram::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  return stream;
}

OV_CLASS_DEFINITION(OvProgram, "OvProgram", OvGraphicsObject, 1)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvProgram; });
  block.constructor("create", &OvProgram::create);
}
