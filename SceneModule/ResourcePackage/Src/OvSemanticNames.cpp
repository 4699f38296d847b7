#include "ResourcePackage/OvSemanticNames.h"

#include "ObjectPackage/OvFieldManager.h"
#include "FieldPackage/OvHolderPtrTable.h"
#include "ObjectPackage/OvEnumerationType.h"

#include <algorithm>

using namespace OvGraphics;

OvSemanticNames::OvSemanticNames(const char** builtInNames, unsigned nbBuiltInNames, const char* identifier,
                                 size_t minimumCapacity)
  : mBuiltInNames(builtInNames)
  , mNbBuiltInNames(nbBuiltInNames)
  , mIdentifier(identifier)
  , mMinimumCapacity(minimumCapacity)
{
  for (unsigned i = 0; i < nbBuiltInNames; ++i) {
    mNumbers.emplace(builtInNames[i], i);
    mNamesByNumber.push_back(builtInNames[i]);
  }
  updateNamePointers();
}

OvSemanticNames::OvSemanticNames(const OvSemanticNames& other)
  : mBuiltInNames(other.mBuiltInNames)
  , mNbBuiltInNames(other.mNbBuiltInNames)
  , mIdentifier(other.mIdentifier)
  , mMinimumCapacity(other.mMinimumCapacity)
  , mNamesByNumber(other.mNamesByNumber)
  , mNumbers(other.mNumbers)
{
  updateNamePointers();
}

uint32_t OvSemanticNames::addOrRetrieve(const std::string& name)
{
  const auto found = mNumbers.find(name);
  if (found != mNumbers.end())
    return found->second;
  const uint32_t number = static_cast<uint32_t>(mNamesByNumber.size());
  mNumbers.emplace(name, number);
  mNamesByNumber.push_back(name);
  updateNamePointers();
  return number;
}

const std::string& OvSemanticNames::getName(uint32_t number) const
{
  return number < mNamesByNumber.size() ? mNamesByNumber[number] : mNamesByNumber[0];
}

void OvSemanticNames::updateNamePointers()
{
  // The deque never moves the strings it already holds; a full array is replaced, not grown.
  if (mNamePointers == nullptr || mNamePointers->size() >= mNamePointers->capacity()) {
    mNameArrays.emplace_back();
    mNamePointers = &mNameArrays.back();
    mNamePointers->reserve(std::max(mMinimumCapacity, mNamesByNumber.size() * 2));
  }
  for (size_t i = mNamePointers->size(); i < mNamesByNumber.size(); ++i)
    mNamePointers->push_back(mNamesByNumber[i].c_str());
}

void OvSemanticNames::publish() const
{
  publish(static_cast<unsigned>(mNamePointers->size()), mNamePointers->data());
}

void OvSemanticNames::publishBuiltInNames() const
{
  publish(mNbBuiltInNames, mBuiltInNames);
}

void OvSemanticNames::publish(unsigned count, const char** names) const
{
  using OvFoundation::OvFieldManager;
  if (OvFieldManager::msInstance == nullptr)
    return;
  const OvFoundation::OvHolderPtrTable* table = OvFieldManager::get().getHolderPtrTableFromIdentifier(mIdentifier);
  // The library start registers the field type once, with the names of that moment; the
  // numbering only brings it to the names it adds or drops.
  if (table == nullptr || table->enumerationType == nullptr)
    return;
  // Replaced in place: fields already made keep pointing at the table, and no second
  // registration is reported.
  OvFoundation::OvEnumerationType* enumeration = const_cast<OvFoundation::OvEnumerationType*>(table->enumerationType);
  *enumeration = OvFoundation::OvEnumerationType(enumeration->getName(), count, names);
}
