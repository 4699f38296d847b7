/*
 * A list entry that remembers a method name beside its text and shows documentation fetched from
 * the Doxygen manager as its tooltip.
 */
#include "LuaPackage/OvQLuaDocWidgetItem.h"

#include "LuaPackage/OvDoxygenXmlDocMgr.h"

using namespace OvApplication;

OvQLuaDocWidgetItem::OvQLuaDocWidgetItem(const QString& text, const QString& methodName, QListWidget* parent)
  : QListWidgetItem(text, parent, QListWidgetItem::Type)
  , mMethodName(methodName)
{
}

OvQLuaDocWidgetItem::OvQLuaDocWidgetItem(const OvQLuaDocWidgetItem& other)
  : QListWidgetItem(other)
  , mMethodName(other.mMethodName)
{
}

OvQLuaDocWidgetItem& OvQLuaDocWidgetItem::operator=(const OvQLuaDocWidgetItem& other)
{
  QListWidgetItem::operator=(other);
  mMethodName = other.mMethodName;
  return *this;
}

OvQLuaDocWidgetItem::~OvQLuaDocWidgetItem() = default;

QListWidgetItem* OvQLuaDocWidgetItem::clone() const
{
  // The null parent leaves the copy in no list, so the caller owns it until it is inserted.
  OvQLuaDocWidgetItem* copy = new OvQLuaDocWidgetItem(text(), mMethodName, nullptr);
  copy->setToolTip(toolTip());
  return copy;
}

void OvQLuaDocWidgetItem::setInfo(const std::string& className, const std::string& memberName)
{
  if (className.empty() || !OvDoxygenXmlDocMgr::exists())
    return;
  std::string doc;
  const OvDoxygenXmlDocMgr& manager = OvDoxygenXmlDocMgr::get();
  // An empty member name asks for the documentation of the class itself.
  const bool found =
      memberName.empty() ? manager.getCompoundDoc(className, doc) : manager.getMemberDoc(className, memberName, doc);
  // A failed lookup or an empty text keeps the tooltip already set.
  if (found && !doc.empty())
    setToolTip(QString::fromUtf8(doc.data(), static_cast<int>(doc.size())));
}
