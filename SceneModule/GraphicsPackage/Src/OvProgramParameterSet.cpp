/*
 * Keeps parameters sorted by name and owns them: those still held are destroyed with the set, and
 * before it is read again. Inserting finds the place by binary search, connects to the modified
 * signal of the parameter and sets its parent; removing undoes all three. The signal lets the set
 * forget a parameter that is destroyed from outside. Every change of the list ends in
 * notifyStructureModification, which raises the version of the set and its holders. Values go to a
 * unit by walking two sorted lists in step, so position stands in for the name there.
 */
#include "GraphicsPackage/OvProgramParameter.h"
#include "GraphicsPackage/OvStructParameter.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <typeinfo>

using namespace OvGraphics;
using OvFoundation::OvObject;
using OvFoundation::OvStream;

namespace {
typedef OvFoundation::OvSlot4<OvProgramParameterSet, const OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvSubParameterSlot;
}

OvProgramParameterSet::OvProgramParameterSet() = default;

OvProgramParameterSet::OvProgramParameterSet(const OvProgramParameterSet& other)
  : OvProgramParameter(other)
{
  // Each parameter is cloned, so the two sets share none and each destroys its own. The index
  // argument has no effect, since the name decides the place.
  for (const OvProgramParameter* parameter : other.mParameters)
    insertParameter(parameter->clone(), cInvalidIndex);
}

OvProgramParameterSet::~OvProgramParameterSet()
{
  removeAllParameters();
}

unsigned OvProgramParameterSet::lowerBound(const std::string& name) const
{
  // Gives the first position whose name is not less than the one sought, which is also where it
  // would be inserted: with "a" and "c" held, "b" gives 1 and "d" gives 2, the size. This relies
  // on the list being sorted.
  auto it =
      std::lower_bound(mParameters.begin(), mParameters.end(), name,
                       [](const OvProgramParameter* p, const std::string& n) { return p->getParameterName() < n; });
  return static_cast<unsigned>(it - mParameters.begin());
}

const OvProgramParameter* OvProgramParameterSet::getParameter(const std::string& name) const
{
  const unsigned index = getParameterIndexByName(name);
  return index == cInvalidIndex ? nullptr : mParameters[index];
}

OvProgramParameter* OvProgramParameterSet::editParameter(const std::string& name)
{
  const unsigned index = getParameterIndexByName(name);
  return index == cInvalidIndex ? nullptr : mParameters[index];
}

unsigned OvProgramParameterSet::getParameterIndexByName(const std::string& name) const
{
  // The lower bound may be the end of the list or a greater name, so both are ruled out before the
  // index counts as a match.
  const unsigned index = lowerBound(name);
  if (index < mParameters.size() && mParameters[index]->getParameterName() == name)
    return index;
  return cInvalidIndex;
}

unsigned OvProgramParameterSet::getParameterIndex(const OvProgramParameter* parameter) const
{
  // Compares addresses one by one and never reads the parameter, so the name plays no part. Null
  // is never inserted and therefore gives cInvalidIndex.
  auto it = std::find(mParameters.begin(), mParameters.end(), parameter);
  return it == mParameters.end() ? cInvalidIndex : static_cast<unsigned>(it - mParameters.begin());
}

void OvProgramParameterSet::connect(OvProgramParameter* parameter)
{
  parameter->editModifiedSignal().connect(OvSubParameterSlot(this, &OvProgramParameterSet::subParameterDestroyedSlot));
}

void OvProgramParameterSet::disconnect(OvProgramParameter* parameter)
{
  // A newly built slot stands for the connected one, so it has to name the same set and method as
  // connect does.
  parameter->editModifiedSignal().disconnect(
      OvSubParameterSlot(this, &OvProgramParameterSet::subParameterDestroyedSlot));
}

namespace {

// True for the set itself and the sets that hold it: inserting one would close a cycle.
bool isSetOrHolder(const OvProgramParameter* set, const OvProgramParameter* parameter)
{
  // Starts at the set itself and climbs the parents, so the set counts as its own holder.
  for (const OvProgramParameter* p = set; p != nullptr; p = p->getParent())
    if (p == parameter)
      return true;
  return false;
}

} // namespace

bool OvProgramParameterSet::canTake(const OvProgramParameter* parameter) const
{
  // Stricter than insertSharedParameter, which does not ask whether the parameter already has a
  // parent.
  return parameter != nullptr && parameter->getParent() == nullptr && !isSetOrHolder(this, parameter);
}

bool OvProgramParameterSet::insertParameter(OvProgramParameter* parameter, unsigned)
{
  // A parameter has one set: one held elsewhere, or the set itself or a holder of it (which
  // would make every change notice walk the cycle for ever), is refused.
  if (!canTake(parameter))
    return false;
  return insertSharedParameter(parameter);
}

bool OvProgramParameterSet::insertSharedParameter(OvProgramParameter* parameter)
{
  // Refusals come before anything is changed, so on false the parameter is still the caller's to
  // keep or destroy. On true this set will destroy it unless it is removed first.
  if (parameter == nullptr || isSetOrHolder(this, parameter))
    return false;
  const unsigned position = lowerBound(parameter->getParameterName());
  // Names are unique within a set: a second "color" is refused and the first one stays.
  if (position < mParameters.size() && mParameters[position]->getParameterName() == parameter->getParameterName())
    return false;
  mParameters.insert(mParameters.begin() + position, parameter);
  connect(parameter);
  parameter->setParent(this);
  notifyStructureModification();
  return true;
}

OvProgramParameter* OvProgramParameterSet::removeParameter(unsigned index, bool destroy)
{
  // Null comes back for an index out of range and also after a destroying removal, so the result
  // alone does not tell them apart.
  if (index >= mParameters.size())
    return nullptr;
  OvProgramParameter* parameter = mParameters[index];
  parameter->setParent(nullptr);
  // Disconnected before it can be destroyed, so its end does not call back into this set. One that
  // is handed back no longer reports here, and the caller becomes responsible for it.
  disconnect(parameter);
  mParameters.erase(mParameters.begin() + index);
  if (destroy) {
    parameter->destroy();
    parameter = nullptr;
  }
  notifyStructureModification();
  return parameter;
}

OvProgramParameter* OvProgramParameterSet::removeParameter(OvProgramParameter* parameter, bool destroy)
{
  const unsigned index = getParameterIndex(parameter);
  return index == cInvalidIndex ? nullptr : removeParameter(index, destroy);
}

void OvProgramParameterSet::removeAllParameters()
{
  // The list is emptied first, so whatever looks at the set while the parameters are being
  // destroyed finds no pointer to a dying one.
  std::vector<OvProgramParameter*> parameters;
  parameters.swap(mParameters);
  for (OvProgramParameter* parameter : parameters) {
    parameter->setParent(nullptr);
    disconnect(parameter);
  }
  // A second pass, so that every parameter has lost its parent and its connection before the first
  // is destroyed.
  for (OvProgramParameter* parameter : parameters)
    parameter->destroy();
  notifyStructureModification();
}

void OvProgramParameterSet::setParameterOnUnit(OvProgramUnit& unit, const OvMetaProgram& metaProgram,
                                               const OvProgramParameter* other) const
{
  // Every draw of a program comes here with the program's own structure: its exact class
  // answers without a search of the class tree.
  const OvProgramParameterSet* otherSet = other != nullptr && typeid(*other) == typeid(OvStructParameter)
                                              ? static_cast<const OvStructParameter*>(other)
                                              : dynamic_cast<const OvProgramParameterSet*>(other);
  // The shorter list sets the limit: with five parameters here and three in the other set, only
  // the first three are sent. Without another set, or when the other parameter is not a set, all
  // of them are sent with a null counterpart.
  const size_t count =
      otherSet == nullptr ? mParameters.size() : std::min(mParameters.size(), otherSet->mParameters.size());
  for (size_t i = 0; i < count; ++i)
    mParameters[i]->setParameterOnUnit(unit, metaProgram, otherSet == nullptr ? nullptr : otherSet->mParameters[i]);
}

void OvProgramParameterSet::subParameterDestroyedSlot(const OvObject* object,
                                                      OvFoundation::OvObjectModificationType type, const std::string&,
                                                      unsigned)
{
  // The signal reports other kinds of modification too; only destruction concerns the list.
  if (type != OvFoundation::eObjectDestroyed)
    return;
  // The search compares addresses only, so nothing is called on the object that is going away. It
  // is not disconnected or given a null parent either, as removeParameter would do.
  auto it = std::find(mParameters.begin(), mParameters.end(), object);
  if (it == mParameters.end())
    return;
  mParameters.erase(it);
  notifyStructureModification();
}

OvStream& OvProgramParameterSet::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvProgramParameter::write(stream);
  stream.beginField("parameters");
  stream.beginArray();
  for (const OvProgramParameter* parameter : mParameters) {
    stream.writeObject(parameter);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

OvStream& OvProgramParameterSet::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // Reading replaces the content, and the old parameters are destroyed even if the stream has no
  // "parameters" field.
  removeAllParameters();
  OvProgramParameter::read(stream);
  if (stream.readField("parameters")) {
    if (stream.readArray()) {
      do {
        std::streampos before;
        // The position before the element is compared with the one after it. A stream that cannot
        // tell its position goes without this check.
        const bool hasPosition = stream.getPosition(before);
        const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
        // The object is read completely, name included, before it is inserted, because the name
        // decides its place in the list.
        OvProgramParameter* parameter = OvProgramParameter::cast(read.object);
        // What is not a parameter, or repeats a name, is not kept (ended when this read made
        // it). A parameter that another set holds is left to its owner; one this read made that
        // holds this set (through a member naming it by its identifier) and belongs to no set
        // is held by nobody, and ends too.
        if (parameter == nullptr || (!insertParameter(parameter, cInvalidIndex) && parameter->getParent() == nullptr))
          Detail::disposeReadObject(stream, read);
        // An element that consumes nothing would be read again and again.
        std::streampos after;
        if (hasPosition && stream.getPosition(after) && after == before)
          break;
      } while (stream.readElementSeparator());
      stream.endArray();
    }
    stream.endField();
  }
  return stream;
}

namespace {

bool isParameterIndex(const OvProgramParameterSet& set, unsigned index)
{
  return index < set.getNbParameters();
}

} // namespace

OV_CLASS_DEFINITION(OvProgramParameterSet, "OvProgramParameterSet", OvProgramParameter, 0)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<const OvProgramParameterSet&>();
  const OvFoundation::OvMethod* insertParameter =
      block.method("insertParameter", &OvProgramParameterSet::insertParameter);
  // The cast picks the overload that takes an index, as removeParameter also exists for a pointer.
  const OvFoundation::OvMethod* removeParameter =
      block.method("removeParameter", static_cast<OvProgramParameter* (OvProgramParameterSet::*)(unsigned, bool)>(
                                          &OvProgramParameterSet::removeParameter));
  // Scripts and editors reach the sub-parameters by index: an index not below the count fails
  // the call instead of reaching the members, which take only indices below it.
  const OvFoundation::OvMethod* getParameter = block.guardedAdaptedMethod(
      "getParameter",
      +[](const OvProgramParameterSet& set, unsigned index) -> const OvProgramParameter* {
        return set.getParameter(index);
      },
      &isParameterIndex);
  const OvFoundation::OvMethod* editParameter = block.guardedAdaptedMethod(
      "editParameter",
      +[](OvProgramParameterSet& set, unsigned index) -> OvProgramParameter* { return set.editParameter(index); },
      &isParameterIndex);
  const OvFoundation::OvMethod* getNbParameters =
      block.method("getNbParameters", &OvProgramParameterSet::getNbParameters);
  // The container is built from the method descriptions registered above, so those registrations
  // have to come first.
  block.container("Parameters", getParameter, nullptr, editParameter, getNbParameters, insertParameter,
                  removeParameter);
}
