/*
 * Groups the vertex, fragment and geometry programs used together with the parameters extracted
 * for them. Changing a program or the auto define string raises the version and, through
 * setUsageModified, puts the compilation status back to eNotCompiled; generateParameters replaces
 * the parameters with those the device extracts. Ownership differs by member: programs sit in
 * object pointers, attribute parameters are bare pointers that this class destroys on request and
 * in its destructor, and the label state is only pointed at.
 */
#include "GraphicsPackage/OvMetaProgram.h"

#include "GraphicsPackage/OvAutoAttribute.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramParameter.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

// The parameter version starts at -1, so the first generateParameters() brings it to 0.
OvMetaProgram::OvMetaProgram()
  : mLabelState(nullptr)
  , mProgramTypeStates{true, true, true}
  , mParameterVersion(-1)
  , mLinked(false)
  , mCompilationStatus(eNotCompiled)
{
}

OvMetaProgram::~OvMetaProgram()
{
  // The program section must not keep a pointer to a meta program that goes.
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
  // Done while the programs and parameters are still held; they are let go of only afterwards.
  OvProgramSection::releaseDeviceObject(*this);
  mParameter.reset();
  removeAllAttributeParameter(true);
  removeAllProgram();
}

OvMetaProgram* OvMetaProgram::create()
{
  return new OvMetaProgram;
}

// A null label state gives the same result as create() without argument, since
// setProgramLabelState finds nothing to change.
OvMetaProgram* OvMetaProgram::create(OvProgramLabelState* labelState)
{
  OvMetaProgram* metaProgram = new OvMetaProgram;
  metaProgram->setProgramLabelState(labelState);
  return metaProgram;
}

void OvMetaProgram::setProgramLabelState(OvProgramLabelState* labelState)
{
  if (labelState == mLabelState)
    return;
  // No reference is held on the label state, so none is released: the label state owns
  // its meta programs, not the reverse.
  mLabelState = labelState;
  if (labelState == nullptr) {
    removeAllProgram();
    return;
  }
  // A program is made only for a type that has source text; for an empty one the slot is not
  // touched. Each program taken raises the version, so two sources raise it twice.
  for (OvProgramType type : {eVertexProgram, eFragmentProgram, eGeometryProgram})
    if (!labelState->getProgramSource(type).empty())
      setProgram(type, OvProgram::create(type, this));
}

// The label state must not be null: it is dereferenced without a test, here and in getLabelId(). A
// meta program from create() without argument has none until setProgramLabelState is called.
const std::string& OvMetaProgram::getLabel() const
{
  return mLabelState->getLabel();
}

int OvMetaProgram::getLabelId() const
{
  return mLabelState->getLabelId();
}

void OvMetaProgram::setProgram(OvProgramType type, OvProgram* program)
{
  // The order matters: the range is tested before the slot is read, and null before the program is
  // asked for its type. Null is ignored, so it cannot be used to empty a slot.
  if (type < 0 || type >= eNbProgramTypes || program == nullptr || program == mPrograms[type].get() ||
      program->getProgramType() != type)
    return;
  // The old program is let go of before the new one is held.
  mPrograms[type].reset();
  mPrograms[type].reset(program);
  incrementVersion();
  setUsageModified(true);
}

// Empties the slots only; the version and the compilation status stay as they are.
void OvMetaProgram::removeAllProgram()
{
  for (OvGraphicsObjectPointer<OvProgram>& program : mPrograms)
    program.reset();
}

void OvMetaProgram::setAutoDefineString(const std::string& text)
{
  // Setting the same text again must not cost a new compilation.
  if (text == mAutoDefineString)
    return;
  mAutoDefineString = text;
  incrementVersion();
  setUsageModified(true);
}

void OvMetaProgram::setParameter(OvStructParameter* parameter)
{
  // The structure held before is handed back to whoever else holds it, not destroyed.
  mParameter.release();
  mParameter.reset(parameter);
}

bool OvMetaProgram::generateParameters(const OvGraphicsDevice& device)
{
  // The old parameters are destroyed before the device extracts new ones, so pointers obtained
  // earlier from the attribute getters must not be used after this call.
  removeAllAttributeParameter(true);
  mParameter.reset();
  mParameter.reset(device.extractProgramParameters(this));
  // Rises on each call, so that a holder of older parameters can tell they were replaced. The
  // result is true whatever the extraction gave.
  ++mParameterVersion;
  return true;
}

const OvAutoAttribute* OvMetaProgram::getAttributeParameter(unsigned index) const
{
  return index < mAttributes.size() ? mAttributes[index] : nullptr;
}

OvAutoAttribute* OvMetaProgram::editAttributeParameter(unsigned index)
{
  return index < mAttributes.size() ? mAttributes[index] : nullptr;
}

// The list takes the attribute over: removeAllAttributeParameter(true), which the destructor
// calls, destroys it.
bool OvMetaProgram::insertAttributeParameter(OvAutoAttribute* attribute, unsigned index)
{
  if (attribute == nullptr)
    return false;
  // An index at or past the end appends: with three attributes, index 7 puts the new one at
  // position 3, while index 1 moves the last two up.
  mAttributes.insert(index >= mAttributes.size() ? mAttributes.end() : mAttributes.begin() + index, attribute);
  return true;
}

// With destroy false the attribute passes to the caller, who must dispose of it. Null comes back
// both when it was destroyed and when the index is out of range.
OvAutoAttribute* OvMetaProgram::removeAttributeParameter(unsigned index, bool destroy)
{
  if (index >= mAttributes.size())
    return nullptr;
  OvAutoAttribute* attribute = mAttributes[index];
  mAttributes.erase(mAttributes.begin() + index);
  if (destroy) {
    attribute->destroy();
    return nullptr;
  }
  return attribute;
}

void OvMetaProgram::removeAllAttributeParameter(bool destroy)
{
  std::vector<OvAutoAttribute*> attributes;
  // The list is emptied before anything is destroyed, so code reached from destroy() finds no
  // entry that is already gone. With destroy false the pointers are just dropped, and somebody
  // else must hold them.
  attributes.swap(mAttributes);
  if (destroy)
    for (OvAutoAttribute* attribute : attributes)
      attribute->destroy();
}

// Clearing the flag leaves the compilation status alone; only setting it asks for a new
// compilation.
void OvMetaProgram::setUsageModified(bool modified)
{
  mDeviceUsage.setModified(modified);
  if (modified)
    mCompilationStatus = eNotCompiled;
}

OvStream& OvMetaProgram::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // Only the base object's data follows the type version: programs, parameters and the auto define
  // string are not written.
  OvObject::write(stream);
  return stream;
}

OvStream& OvMetaProgram::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  return stream;
}

OV_CLASS_DEFINITION(OvMetaProgram, "OvMetaProgram", OvGraphicsObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  // create is overloaded, so the casts pick which of the two functions each registration means.
  block.constructor("create", static_cast<OvMetaProgram* (*)()>(&OvMetaProgram::create));
  block.constructor("create", static_cast<OvMetaProgram* (*)(OvProgramLabelState*)>(&OvMetaProgram::create));
  const OvFoundation::OvMethod* getAttributeParameter =
      block.method("getAttributeParameter", &OvMetaProgram::getAttributeParameter);
  const OvFoundation::OvMethod* editAttributeParameter =
      block.method("editAttributeParameter", &OvMetaProgram::editAttributeParameter);
  const OvFoundation::OvMethod* getNbAttributeParameters =
      block.method("getNbAttributeParameters", &OvMetaProgram::getNbAttributeParameters);
  const OvFoundation::OvMethod* insertAttributeParameter =
      block.method("insertAttributeParameter", &OvMetaProgram::insertAttributeParameter);
  const OvFoundation::OvMethod* removeAttributeParameter =
      block.method("removeAttributeParameter", &OvMetaProgram::removeAttributeParameter);
  // The label is the label state's: a meta program made by name has none, and the call fails
  // instead of reaching for it.
  block.guardedAdaptedMethod(
      "getLabel", +[](const OvMetaProgram& program) -> const std::string& { return program.getLabel(); },
      +[](const OvMetaProgram& program) { return program.getProgramLabelState() != nullptr; });
  const OvFoundation::OvMethod* setVertexProgram = block.method("setVertexProgram", &OvMetaProgram::setVertexProgram);
  const OvFoundation::OvMethod* getVertexProgram = block.method("getVertexProgram", &OvMetaProgram::getVertexProgram);
  const OvFoundation::OvMethod* editVertexProgram =
      block.method("editVertexProgram", &OvMetaProgram::editVertexProgram);
  const OvFoundation::OvMethod* setFragmentProgram =
      block.method("setFragmentProgram", &OvMetaProgram::setFragmentProgram);
  const OvFoundation::OvMethod* getFragmentProgram =
      block.method("getFragmentProgram", &OvMetaProgram::getFragmentProgram);
  const OvFoundation::OvMethod* editFragmentProgram =
      block.method("editFragmentProgram", &OvMetaProgram::editFragmentProgram);
  const OvFoundation::OvMethod* setGeometryProgram =
      block.method("setGeometryProgram", &OvMetaProgram::setGeometryProgram);
  const OvFoundation::OvMethod* getGeometryProgram =
      block.method("getGeometryProgram", &OvMetaProgram::getGeometryProgram);
  const OvFoundation::OvMethod* editGeometryProgram =
      block.method("editGeometryProgram", &OvMetaProgram::editGeometryProgram);
  const OvFoundation::OvMethod* getParameter = block.method("getParameter", &OvMetaProgram::getParameter);
  const OvFoundation::OvMethod* setParameter = block.method("setParameter", &OvMetaProgram::setParameter);
  block.method("setAutoDefineString", &OvMetaProgram::setAutoDefineString);
  block.method("getAutoDefineString", &OvMetaProgram::getAutoDefineString);
  // These attributes get an edit method as well, which returns the program for changing in place.
  block.attribute("VertexProgram", getVertexProgram, setVertexProgram, editVertexProgram);
  block.attribute("FragmentProgram", getFragmentProgram, setFragmentProgram, editFragmentProgram);
  block.attribute("GeometryProgram", getGeometryProgram, setGeometryProgram, editGeometryProgram);
  block.attribute("Parameters", getParameter, setParameter);
  block.container("Attributes", getAttributeParameter, nullptr, editAttributeParameter, getNbAttributeParameters,
                  insertAttributeParameter, removeAttributeParameter);
}
