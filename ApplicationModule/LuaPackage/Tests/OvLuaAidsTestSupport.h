#pragma once

// A reflected node class, its documentation made by Doxygen from a small header, and the
// helpers of the members-list and completer tests and benchmark.

#include "LuaPackage/OvDoxygenXmlDocMgr.h"
#include "LuaPackage/OvScriptEngine.h"

#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace OvApplication {
namespace Testing {

// A named node with children, a visibility flag and a position; static functions and one
// enumeration. Registered once for the whole test program and never removed, since the
// script engine keeps its bound classes.
class OvAidNode : public OvFoundation::OvObject
{
public:
  explicit OvAidNode(const std::string& name = std::string())
    : mName(name)
  {
  }
  const OvFoundation::OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }

  bool isVisible() const { return mVisible; }
  void setVisible(bool visible) { mVisible = visible; }
  OvAidNode* getParent() const { return mParent; }
  OvFoundation::OvVec3<double> getPosition() const { return mPosition; }
  OvAidNode* getChild(unsigned index) const { return index < mChildren.size() ? mChildren[index] : nullptr; }
  unsigned getNbChildren() const { return static_cast<unsigned>(mChildren.size()); }
  bool insertChild(OvAidNode* node, unsigned index)
  {
    if (node == nullptr)
      return false;
    mChildren.insert(mChildren.begin() + std::min<size_t>(index, mChildren.size()), node);
    node->mParent = this;
    return true;
  }
  OvAidNode* takeChild(unsigned index, bool /*flag*/)
  {
    if (index >= mChildren.size())
      return nullptr;
    OvAidNode* node = mChildren[index];
    mChildren.erase(mChildren.begin() + index);
    return node;
  }
  static OvAidNode* create() { return new OvAidNode(); }
  static int getNbNodes() { return 0; }

  static const OvFoundation::OvType& getType()
  {
    initializeType();
    return *msType;
  }

  static void initializeType()
  {
    if (msType != nullptr)
      return;
    using OvFoundation::createMemberMethod;
    OvFoundation::OvObject::initializeClass();
    msType = new OvFoundation::OvType("OvAidNode", OvFoundation::OvObject::msType, 0);
    msType->pushMethod("getName", createMemberMethod<OvAidNode>(&OvAidNode::getName));
    msType->pushMethod("setName", createMemberMethod<OvAidNode>(&OvAidNode::setName));
    msType->pushMethod("isVisible", createMemberMethod<OvAidNode>(&OvAidNode::isVisible));
    msType->pushMethod("setVisible", createMemberMethod<OvAidNode>(&OvAidNode::setVisible));
    msType->pushMethod("getParent", createMemberMethod<OvAidNode>(&OvAidNode::getParent));
    msType->pushMethod("getPosition", createMemberMethod<OvAidNode>(&OvAidNode::getPosition));
    msType->pushMethod("getChild", createMemberMethod<OvAidNode>(&OvAidNode::getChild));
    msType->pushMethod("getNbChildren", createMemberMethod<OvAidNode>(&OvAidNode::getNbChildren));
    msType->pushMethod("insertChild", createMemberMethod<OvAidNode>(&OvAidNode::insertChild));
    msType->pushMethod("takeChild", createMemberMethod<OvAidNode>(&OvAidNode::takeChild));
    msType->pushStaticMethod("create", OvFoundation::createStaticMethod(&OvAidNode::create));
    msType->pushStaticMethod("getNbNodes", OvFoundation::createStaticMethod(&OvAidNode::getNbNodes));
    msType->pushEnum("OvKind", {{"eLeaf", 0}, {"eGroup", 1}});
    msType->pushAttribute("Visible", new OvFoundation::OvClassAttribute(msType->getMethod("isVisible"),
                                                                        msType->getMethod("setVisible"), nullptr));
    msType->pushAttribute("Position",
                          new OvFoundation::OvClassAttribute(msType->getMethod("getPosition"), nullptr, nullptr));
    msType->pushAttribute("Children",
                          new OvFoundation::OvClassAttributeContainer(
                              msType->getMethod("getChild"), nullptr, nullptr, msType->getMethod("getNbChildren"),
                              msType->getMethod("insertChild"), msType->getMethod("takeChild")));
  }

  inline static OvFoundation::OvType* msType = nullptr;

private:
  std::string mName;
  bool mVisible = true;
  OvAidNode* mParent = nullptr;
  OvFoundation::OvVec3<double> mPosition;
  std::vector<OvAidNode*> mChildren;
};

// The Doxygen input that documents OvAidNode under the same class name.
inline const char* aidNodeHeader()
{
  return R"(namespace OvAidDocs {
/** \brief A node of the completion tests. */
class OvAidNode
{
public:
  /** Gives the node's name. */
  const char* getName() const;
  /** Renames the node (café, όνομα). */
  void setName(const char* name);
  /** Whether the node is drawn. */
  bool isVisible() const;
  /** The nodes below this one. */
  OvAidNode* getChildren() const;
  void setVisible(bool visible);
};
} // namespace OvAidDocs
)";
}

// Runs Doxygen (scripts/packages.txt) on `header` in `folder`; the XML output folder, or an
// empty text when Doxygen did not produce it.
inline QString generateAidDocs(const QString& folder, const char* header)
{
  QDir().mkpath(folder);
  QFile source(folder + "/Aid.h");
  if (!source.open(QIODevice::WriteOnly))
    return QString();
  source.write(header);
  source.close();
  QFile doxyfile(folder + "/Doxyfile");
  if (!doxyfile.open(QIODevice::WriteOnly))
    return QString();
  doxyfile.write("INPUT=Aid.h\nOUTPUT_DIRECTORY=generated\nGENERATE_XML=YES\nGENERATE_HTML=NO\n"
                 "GENERATE_LATEX=NO\nEXTRACT_ALL=YES\nQUIET=YES\nWARNINGS=NO\n");
  doxyfile.close();
  QProcess doxygen;
  doxygen.setWorkingDirectory(folder);
  doxygen.start("doxygen", {"Doxyfile"});
  if (!doxygen.waitForFinished(60000) || doxygen.exitCode() != 0)
    return QString();
  const QString xml = folder + "/generated/xml";
  return QFile::exists(xml + "/index.xml") ? xml : QString();
}

// The texts of the list's items that are not hidden, in list order.
inline QStringList shownItemTexts(const QListWidget& list)
{
  QStringList texts;
  for (int row = 0; row < list.count(); ++row)
    if (!list.item(row)->isHidden())
      texts << list.item(row)->text();
  return texts;
}

inline QString itemTexts(const QListWidget& list)
{
  return shownItemTexts(list).join(" | ");
}

// Leaves garbage whose finalizer fails in the engine's state, with a collection that one step
// completes due at the state's next allocation: the next host call that allocates meets the
// finalizer's error. `disarmFailingFinalizer` brings the collector back to its usual pace.
inline bool armFailingFinalizer(OvScriptEngine& engine)
{
  if (!engine.executeChunk("collectgarbage() collectgarbage('stop') "
                           "setmetatable({}, {__gc = function() error('finalizer failure') end}) "
                           "collectgarbage('setstepmul', 1e9)"))
    return false;
  lua_State* L = engine.editLuaState();
  lua_gc(L, LUA_GCRESTART, 0);
  lua_createtable(L, 0, 0);
  lua_pop(L, 1);
  return true;
}

inline bool disarmFailingFinalizer(OvScriptEngine& engine)
{
  return engine.executeChunk("collectgarbage('setpause', 200) collectgarbage('setstepmul', 200) collectgarbage()");
}

} // namespace Testing
} // namespace OvApplication
