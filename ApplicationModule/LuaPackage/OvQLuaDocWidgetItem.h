#pragma once

#include "OvApplicationExport.h"

#include <QListWidgetItem>
#include <QString>

#include <string>

class QListWidget;

namespace OvApplication {

// One line of a members list: the displayed text (name with signature, type or value) and
// the bare member name that filtering compares. Its tooltip is the member's reference
// documentation when the documentation manager knows it. Item type 0. GUI thread only.
class OV_APPLICATION_API OvQLuaDocWidgetItem : public QListWidgetItem
{
public:
  // Appended to `parent` when it is not null.
  OvQLuaDocWidgetItem(const QString& text, const QString& methodName, QListWidget* parent);
  // Text, data and name; the copy belongs to no view.
  OvQLuaDocWidgetItem(const OvQLuaDocWidgetItem& other);
  OvQLuaDocWidgetItem& operator=(const OvQLuaDocWidgetItem& other);
  ~OvQLuaDocWidgetItem() override;

  const QString& getMethodName() const { return mMethodName; }

  // A new item without view holding the same text, name and tooltip; colours and font are
  // not copied.
  QListWidgetItem* clone() const override;

  // The tooltip becomes the documentation of the member (of the class itself when
  // `memberName` is empty). Nothing happens for an empty class name, while the manager does
  // not exist, or when it has no text for it. The manager's UTF-8 text is read as UTF-8.
  void setInfo(const std::string& className, const std::string& memberName);

private:
  QString mMethodName;
};

} // namespace OvApplication
