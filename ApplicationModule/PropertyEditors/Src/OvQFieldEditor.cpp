/*
 * Ties each registered editing widget to the row it edits, in one table shared by all field
 * editors, and uses it to bring a widget's changes to the model. createFieldEditor makes the
 * widget and, for a proxy attribute, wraps it in a decorator with a target button;
 * registerFieldEditor is given the outcome. When a widget signals a change, writeSenderToModel
 * looks up its row and hands both to setModelData. The decorator uses the same lookup to name its
 * attribute on a click.
 */
#include "PropertyEditors/OvQFieldEditor.h"

#include "PropertyEditors/OvAttributeModelItems.h"
#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvProxyAttribute.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace OvApplication {

std::map<QWidget*, OvFieldItem*> OvQFieldEditor::msFieldItems;
int OvQFieldEditor::msLoadingDepth = 0;
int OvQFieldEditor::msCommittingDepth = 0;

OvQFieldEditor::OvQFieldEditor()
  : mAlwaysDisplayed(false)
{
}

OvQFieldEditor::~OvQFieldEditor() = default;

bool OvQFieldEditor::isStaticAttributesOnlyEditor() const
{
  return false;
}

QString OvQFieldEditor::getText(OvFieldItem* item)
{
  // Undefined stands for edited objects that disagree: the text stays blank rather than showing
  // one object's value for them all.
  if (item->isValueUndefined())
    return QString();
  return toQString(item->getValue().toString());
}

QPixmap OvQFieldEditor::getPixmap(OvFieldItem* /*item*/)
{
  return QPixmap();
}

std::string OvQFieldEditor::getDefaultUnit()
{
  return std::string();
}

QWidget* OvQFieldEditor::createFieldEditor(QWidget* parent, OvFieldItem* item, bool decorateProxyAttributes) const
{
  QWidget* widget = createEditor(parent, item);
  if (widget == nullptr || !decorateProxyAttributes ||
      dynamic_cast<const OvFoundation::OvProxyAttribute*>(item->getAttribute()) == nullptr)
    return widget;
  OvQProxyAttributeDecorator* decorator = new OvQProxyAttributeDecorator(parent, widget);
  // Inserting reparents the editor to the decorator, so deleting the decorator deletes it too.
  // Index 0 puts it left of the button that the constructor added.
  decorator->horizontalLayout->insertWidget(0, widget);
  return decorator;
}

void OvQFieldEditor::registerFieldEditor(QWidget* widget, OvFieldItem* item)
{
  if (widget == nullptr)
    return;
  // The entry goes with its widget, whoever outlives whom: the widgets drawn into cells are
  // deleted later, possibly after their delegate and view are gone.
  // A widget registered already keeps the row it edits: an edit never moves to another row.
  if (!msFieldItems.emplace(widget, item).second)
    return;
  QObject::connect(widget, &QObject::destroyed, [](QObject* destroyed) { unregisterFieldEditor(destroyed); });
}

void OvQFieldEditor::unregisterFieldEditor(QObject* widget)
{
  // When destroyed is emitted the QWidget part is already gone, so the object can't be cast back
  // to the map's key type: addresses are compared entry by entry instead.
  for (auto entry = msFieldItems.begin(); entry != msFieldItems.end(); ++entry)
    if (entry->first == widget) {
      msFieldItems.erase(entry);
      return;
    }
}

OvFieldItem* OvQFieldEditor::getFieldItem(QWidget* widget)
{
  if (widget == nullptr)
    return nullptr;
  for (const auto& entry : msFieldItems) {
    // A decorated editor is registered under its decorator, but its signals come from the inner
    // widget, so that one is matched. Asking for the decorator itself finds no row.
    OvQProxyAttributeDecorator* decorator = qobject_cast<OvQProxyAttributeDecorator*>(entry.first);
    if (decorator != nullptr ? decorator->getEditor() == widget : entry.first == widget)
      return entry.second;
  }
  return nullptr;
}

void OvQFieldEditor::writeSenderToModel()
{
  QWidget* widget = qobject_cast<QWidget*>(sender());
  // A change signalled while a value is being loaded comes from the model and is not written back.
  if (widget == nullptr || isLoadingEditor())
    return;
  OvFieldItem* item = getFieldItem(widget);
  if (item != nullptr)
    setModelData(widget, item);
}

// ---------------------------------------------------------------------------------------

OvQProxyAttributeDecorator::OvQProxyAttributeDecorator(QWidget* parent, QWidget* editor)
  : QWidget(parent)
  , mEditor(editor)
{
  setObjectName(QStringLiteral("OvQProxyAttributeDecorator"));
  resize(100, 24);
  horizontalLayout = new QHBoxLayout(this);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(0);
  horizontalLayout->setContentsMargins(0, 0, 0, 0);
  mTargetButton = new QPushButton(this);
  mTargetButton->setObjectName(QStringLiteral("mTargetButton"));
  mTargetButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  mTargetButton->setIcon(QIcon(QStringLiteral(":/Icons/Icons/target.png")));
  horizontalLayout->addWidget(mTargetButton);
  connect(mTargetButton, &QPushButton::clicked, this, &OvQProxyAttributeDecorator::targetButtonClickedSlot);
}

void OvQProxyAttributeDecorator::enterEvent(QEvent* event)
{
  QWidget::enterEvent(event);
  mTargetButton->setFocus(Qt::OtherFocusReason);
}

void OvQProxyAttributeDecorator::targetButtonClickedSlot()
{
  OvFieldItem* item = OvQFieldEditor::getFieldItem(mEditor);
  if (item != nullptr)
    emit targetButtonClicked(toOvString(item->getName()));
}

} // namespace OvApplication
