/*
 * Keeps the settings editor widgets in a singleton manager, where they are found by name. An
 * editor registers itself when constructed and unregisters when destroyed, each time only if the
 * manager exists, so initializeClass() has to run before the editors that are to be found are
 * created. Saving goes through the holder given to the constructor, and a language change calls
 * updateTranslations().
 */
#include "QtIntegration/OvQSettingsEditor.h"

#include "QtIntegration/OvQtConversions.h"
#include "QtIntegration/OvSettings.h"

#include <QEvent>

namespace OvApplication {

OvSettingsEditorManager* OvSettingsEditorManager::msInstance = nullptr;
bool OvSettingsEditorManager::msIsClassInitialized = false;

OvQSettingsEditor::OvQSettingsEditor(const QString& name, const QString& groupName, const QString& itemName,
                                     OvHasSettings* holder)
  : QWidget(nullptr, Qt::WindowFlags())
  , mName(toOvString(name))
  , mGivenName(name)
  , mGroupName(toOvString(groupName))
  , mItemName(toOvString(itemName))
  , mHolder(holder)
{
  setObjectName(name);
  if (OvSettingsEditorManager* manager = OvSettingsEditorManager::get())
    manager->registerElement(this);
}

OvQSettingsEditor::~OvQSettingsEditor()
{
  if (OvSettingsEditorManager* manager = OvSettingsEditorManager::get())
    manager->unregisterElement(this);
  // The holder is only let go of, not deleted: it must outlive any call to accept().
  mHolder = nullptr;
}

// False means that there is no holder, that it has no settings, or that save() itself returned
// false.
bool OvQSettingsEditor::accept()
{
  if (mHolder == nullptr || mHolder->editSettings() == nullptr)
    return false;
  return mHolder->editSettings()->save();
}

void OvQSettingsEditor::setName(const std::string& name)
{
  mGivenName = toQString(name);
  setObjectName(mGivenName);
  mName = name;
}

// Both forms have to match, so that two names which differ as QString but convert to the same
// std::string are still told apart.
bool OvQSettingsEditor::hasName(const QString& name, const std::string& converted) const
{
  return getName() == converted && mGivenName == name;
}

void OvQSettingsEditor::updateTranslations() {}

void OvQSettingsEditor::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange)
    updateTranslations();
  QWidget::changeEvent(event);
}

OvSettingsEditorManager::OvSettingsEditorManager()
  : OvFoundation::OvManager<OvQSettingsEditor>(false)
{
}

OvSettingsEditorManager::~OvSettingsEditorManager() = default;

void OvSettingsEditorManager::initializeClass()
{
  // Calls are not counted: however often this ran, a single finalizeClass() deletes the manager.
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeSingleton();
}

void OvSettingsEditorManager::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeSingleton();
}

void OvSettingsEditorManager::initializeSingleton()
{
  if (msInstance == nullptr)
    msInstance = new OvSettingsEditorManager;
}

void OvSettingsEditorManager::finalizeSingleton()
{
  delete msInstance;
  msInstance = nullptr;
}

const OvQSettingsEditor* OvSettingsEditorManager::getSettingsEditor(const QString& name) const
{
  return const_cast<OvSettingsEditorManager*>(this)->editSettingsEditor(name);
}

// A linear search: if several editors share a name, the one with the lowest index is returned, and
// null if none has it.
OvQSettingsEditor* OvSettingsEditorManager::editSettingsEditor(const QString& name)
{
  const std::string converted = toOvString(name);
  for (unsigned i = 0; i < getNbElements(); ++i) {
    OvQSettingsEditor* editor = editElement(i);
    if (editor->hasName(name, converted))
      return editor;
  }
  return nullptr;
}

} // namespace OvApplication
