/*
 * Defines two small reflected classes, a leaf with a plain integer attribute and a node with three
 * object containers, and registers their types by hand. Each initializeType creates the type
 * object, pushes accessor methods by name and builds the attributes from those methods, so generic
 * code can reach the values through reflection. It has to run before getObjectType is called on an
 * instance, and finalizeType only once no instance needs its type. Container edits, direct or
 * reflected, end in the same two functions, which change the list and then emit modifiedSignal.
 */
#pragma once

// Reflected classes shown by the object-view tests and benchmark.

#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"

#include <algorithm>
#include <string>
#include <vector>

namespace OvApplication {
namespace Testing {

// A named object with no object-valued attribute.
class OvViewLeaf : public OvFoundation::OvObject
{
public:
  explicit OvViewLeaf(const std::string& name = std::string())
    : mName(name)
  {
  }
  // Dereferences msType, so it is valid only between initializeType and finalizeType.
  const OvFoundation::OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }
  int getSize() const { return mSize; }
  // Only stores the value; no modifiedSignal is emitted here, unlike the container edits of
  // OvViewNode.
  void setSize(int size) { mSize = size; }

  static void initializeType()
  {
    // A repeated call keeps the existing type, so several tests may each ask for it.
    if (msType != nullptr)
      return;
    // The base comes first because its msType is passed as the parent of the new type.
    OvFoundation::OvObject::initializeClass();
    msType = new OvFoundation::OvType("OvViewLeaf", OvFoundation::OvObject::msType, 0);
    msType->pushMethod("getSize", OvFoundation::createMemberMethod<OvViewLeaf>(&OvViewLeaf::getSize));
    msType->pushMethod("setSize", OvFoundation::createMemberMethod<OvViewLeaf>(&OvViewLeaf::setSize));
    // getMethod looks the accessors up by name, so both must have been pushed already.
    msType->pushAttribute("Size", new OvFoundation::OvClassAttribute(msType->getMethod("getSize"),
                                                                     msType->getMethod("setSize"), nullptr));
  }
  static void finalizeType()
  {
    delete msType;
    // Back to null, so that a later initializeType builds the type anew.
    msType = nullptr;
  }

  // Hides the base's static of the same name, which is why initializeType spells out
  // OvObject::msType.
  inline static OvFoundation::OvType* msType = nullptr;
  std::string mName;
  int mSize = 0;
};

// A named object with three containers of nodes: "Children" and "Spares" shown, "Hidden"
// shown only when the view shows hidden attributes. Changes are announced as engine classes do.
class OvViewNode : public OvFoundation::OvObject
{
public:
  // The values index both mLists and cNames and serve as template arguments of the accessors, so
  // the three must stay in step.
  enum OvList
  {
    eChildren = 0,
    eSpares = 1,
    eHidden = 2
  };

  explicit OvViewNode(const std::string& name = std::string())
    : mName(name)
  {
  }
  const OvFoundation::OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }

  // The index of every insertion the containers were asked for, all lists together.
  std::vector<unsigned> mInsertIndices;

  // The largest unsigned value is cut down to the list's size by insertInto, which makes this an
  // append.
  void add(OvList list, OvViewNode* node) { insertInto(list, node, 0xFFFFFFFFu); }
  // Takes out the first occurrence without deleting the node; an absent node changes nothing and
  // emits nothing.
  void remove(OvList list, OvViewNode* node)
  {
    std::vector<OvViewNode*>& nodes = mLists[list];
    auto found = std::find(nodes.begin(), nodes.end(), node);
    if (found == nodes.end())
      return;
    // Computed before erase, which invalidates the iterator. Removing B from {A, B, C} announces
    // index 1 when the list is already {A, C}.
    const unsigned index = static_cast<unsigned>(found - nodes.begin());
    nodes.erase(found);
    modifiedSignal(this, OvFoundation::eAttributeValueRemoved, cNames[list], index);
  }
  // The attribute values changed without a removal (the kind the view re-reads on).
  void touch(OvList list) { modifiedSignal(this, OvFoundation::eAttributeModified, cNames[list], 0); }
  const std::vector<OvViewNode*>& list(OvList which) const { return mLists[which]; }

  static void initializeType()
  {
    if (msType != nullptr)
      return;
    OvFoundation::OvObject::initializeClass();
    msType = new OvFoundation::OvType("OvViewNode", OvFoundation::OvObject::msType, 0);
    pushList<eChildren>("Children", "");
    pushList<eSpares>("Spares", "");
    pushList<eHidden>("Hidden", "display=false;");
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvFoundation::OvType* msType = nullptr;
  // In OvList order, and equal to the names given to pushList, since the signals identify the
  // attribute by this text.
  inline static const char* const cNames[] = {"Children", "Spares", "Hidden"};
  std::string mName;

private:
  void insertInto(OvList list, OvViewNode* node, unsigned index)
  {
    // Logs the index as requested, before clamping, so add() leaves 4294967295 here.
    mInsertIndices.push_back(index);
    std::vector<OvViewNode*>& nodes = mLists[list];
    // With two nodes, a requested index of 5 becomes 2, a valid insert position; the signal
    // carries this 2, not the 5.
    const unsigned at = std::min<unsigned>(index, static_cast<unsigned>(nodes.size()));
    nodes.insert(nodes.begin() + at, node);
    modifiedSignal(this, OvFoundation::eAttributeValueAdded, cNames[list], at);
  }
  // The list is a template argument so that each container gets its own member function, callable
  // with the index alone. Past the end it returns null.
  template <int L> OvViewNode* get(unsigned index) const
  {
    return index < mLists[L].size() ? mLists[L][index] : nullptr;
  }
  template <int L> unsigned count() const { return static_cast<unsigned>(mLists[L].size()); }
  template <int L> bool insert(OvViewNode* node, unsigned index)
  {
    // Refused before insertInto, so a null node leaves no trace in mInsertIndices either.
    if (node == nullptr)
      return false;
    insertInto(static_cast<OvList>(L), node, index);
    return true;
  }
  template <int L> OvViewNode* take(unsigned index, bool /*flag*/)
  {
    if (index >= mLists[L].size())
      return nullptr;
    // Read before remove() erases the entry; going through remove() also gives reflected removals
    // the same signal as direct ones.
    OvViewNode* node = mLists[L][index];
    remove(static_cast<OvList>(L), node);
    return node;
  }
  // Builds the method names from the attribute's name, such as "getChildren" and "countChildren",
  // which keeps the three sets of accessors apart within one type.
  template <int L> static void pushList(const std::string& name, const std::string& metadata)
  {
    using OvFoundation::createMemberMethod;
    msType->pushMethod("get" + name, createMemberMethod<OvViewNode>(&OvViewNode::get<L>));
    msType->pushMethod("count" + name, createMemberMethod<OvViewNode>(&OvViewNode::count<L>));
    msType->pushMethod("insert" + name, createMemberMethod<OvViewNode>(&OvViewNode::insert<L>));
    msType->pushMethod("take" + name, createMemberMethod<OvViewNode>(&OvViewNode::take<L>));
    auto* attribute = new OvFoundation::OvClassAttributeContainer(
        msType->getMethod("get" + name), nullptr, nullptr, msType->getMethod("count" + name),
        msType->getMethod("insert" + name), msType->getMethod("take" + name));
    attribute->setMetaData(metadata);
    msType->pushAttribute(name, attribute);
  }

  // Raw pointers that this class never deletes: whoever creates the nodes must keep them alive
  // while listed and destroy them afterwards.
  std::vector<OvViewNode*> mLists[3];
};

} // namespace Testing
} // namespace OvApplication
