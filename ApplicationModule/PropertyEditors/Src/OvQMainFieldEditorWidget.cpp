/*
 * Holds the editing widget of one row and, where its type may change, a button beside it that
 * switches the type. Choosing a type from the button's menu deletes the current widget, has the
 * editor found under that type's key make a new one, gives the row a value of the new type where
 * possible, and loads the row's value into the new widget. The delegate's tables of editors,
 * labels and value types are all looked up by that same key.
 */
#include "PropertyEditors/OvQMainFieldEditorWidget.h"

#include "PropertyEditors/OvAttributeModelItems.h"
#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvQFieldEditor.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace OvApplication {

OvQMainFieldEditorWidget::OvQMainFieldEditorWidget(QWidget* parent, OvQAttributeItemDelegate* delegate,
                                                   OvFieldItem* item, bool typeEditable)
  : QWidget(parent)
  , mChangeTypeButton(nullptr)
  , mSpecializedFieldEditorWidget(nullptr)
  , mDelegate(delegate)
  , mFieldItem(item)
  , mFieldEditor(nullptr)
  , mLayout(new QHBoxLayout())
{
  setObjectName(QStringLiteral("mainFieldEditorWidget"));
  mLayout->setContentsMargins(0, 0, 0, 0);
  mLayout->setSpacing(0);
  setLayout(mLayout);
  if (typeEditable) {
    mChangeTypeButton = new QPushButton(QStringLiteral("%1").arg(QChar(0x25BC)), this);
    mChangeTypeButton->setToolTip(tr("Change type"));
    connect(mChangeTypeButton, &QPushButton::clicked, this, &OvQMainFieldEditorWidget::changeAttributeTypeMenuSlot);
    mLayout->addWidget(mChangeTypeButton);
  }
  mFieldEditor = OvQAttributeItemDelegate::findFieldEditor(item);
}

void OvQMainFieldEditorWidget::setSpecializedFieldEditorWidget(QWidget* widget)
{
  mSpecializedFieldEditorWidget = widget;
  // Index 0 keeps the editor left of the type button, which the constructor has already added. The
  // widget must not be null.
  mLayout->insertWidget(0, widget);
  widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void OvQMainFieldEditorWidget::changeAttributeTypeMenuSlot(bool)
{
  QMenu menu;
  for (auto entry = OvQAttributeItemDelegate::msEditors.constBegin();
       entry != OvQAttributeItemDelegate::msEditors.constEnd(); ++entry) {
    // A type that has an editor but no label in msEditableTypes is not offered. The label is what
    // the menu shows; the key travels as the action's data.
    if (!OvQAttributeItemDelegate::msEditableTypes.contains(entry.key()))
      continue;
    QAction* action = menu.addAction(OvQAttributeItemDelegate::msEditableTypes.value(entry.key()));
    action->setData(entry.key());
  }
  // The menu runs its own event loop, in which the view may delete this widget with its row
  // (the editor turned to other objects): a type chosen then has no row to go to.
  const QPointer<OvQMainFieldEditorWidget> guard(this);
  QAction* chosen =
      menu.exec(mChangeTypeButton->mapToGlobal(QPoint(mChangeTypeButton->width(), mChangeTypeButton->height())));
  if (chosen == nullptr || guard.isNull())
    return;
  const QString key = chosen->data().toString();
  OvQFieldEditor* editor = OvQAttributeItemDelegate::msEditors.value(key, nullptr);
  if (editor == nullptr)
    return;
  if (mSpecializedFieldEditorWidget != nullptr) {
    mLayout->removeWidget(mSpecializedFieldEditorWidget);
    // Deleted at once rather than later, so that its destroyed signal removes any row entry it has
    // before the replacement is registered.
    delete mSpecializedFieldEditorWidget;
    mSpecializedFieldEditorWidget = nullptr;
  }
  mFieldEditor = editor;
  QWidget* widget =
      editor->createFieldEditor(parentWidget(), mFieldItem, mDelegate->doesDisplayProxyAttributeTargetButton());
  if (widget != nullptr) {
    setSpecializedFieldEditorWidget(widget);
    // Registered after its creation, so changes it signals while being made find no row and write
    // nothing.
    OvQFieldEditor::registerFieldEditor(widget, mFieldItem);
    connect(widget, &QObject::destroyed, mDelegate, &OvQAttributeItemDelegate::editorDestroyedSlot);
  }
  const std::type_info* type = OvQAttributeItemDelegate::msEditorTypes.value(key, nullptr);
  // The instance is tested before get() is called. Without a holder table for the type the row
  // keeps its value, though the editor has changed.
  if (type != nullptr && OvFoundation::OvFieldManager::msInstance != nullptr &&
      OvFoundation::OvFieldManager::get().getHolderPtrTable(*type) != nullptr)
    mFieldItem->setValue(OvFoundation::OvField(*type));
  // The new widget was made before the value changed, and the row's own write is not given
  // back to open editors: it is shown the value the attribute holds now.
  if (widget != nullptr) {
    // Editors expect the widget their own createEditor made: OvQFontEditor, for one, casts it and
    // would load nothing into a decorator.
    OvQProxyAttributeDecorator* decorator = qobject_cast<OvQProxyAttributeDecorator*>(widget);
    mFieldEditor->setEditorData(decorator != nullptr ? decorator->getEditor() : widget, mFieldItem);
    mFieldItem->resetGuiCache();
  }
}

} // namespace OvApplication
