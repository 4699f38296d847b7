#pragma once

#include "OvApplicationExport.h"

#include "ObjectPackage/OvManager.h"

#include <QString>
#include <QWidget>

#include <string>

namespace OvApplication {

class OvHasSettings;

// Base of the widgets that edit the settings of one holder. An editor carries a name (also
// its object name), a group name and an item name, and is registered with the
// OvSettingsEditorManager from its construction to its destruction, so it may live only
// while the manager exists. The holder is not owned and must outlive the editor. GUI thread.
class OV_APPLICATION_API OvQSettingsEditor : public QWidget
{
  Q_OBJECT

public:
  // A top-level widget; the names are converted in the default character set.
  OvQSettingsEditor(const QString& name, const QString& groupName, const QString& itemName, OvHasSettings* holder);
  ~OvQSettingsEditor() override;

  virtual const std::string& getName() const { return mName; }
  // Whether this editor carries name: its name equals name's in the default character set
  // byte for byte, and it was given as name (a set that cannot spell two names turns both
  // into the same "?").
  bool hasName(const QString& name, const std::string& converted) const;
  // Fills the editor's widgets from the holder's settings.
  virtual void updateFromSettings() = 0;
  // Saves the holder's settings document to its file; true when the whole document was
  // written. Derived editors store their widgets' values in the document first.
  virtual bool accept();
  // Whether the widgets hold values not yet accepted.
  virtual bool isModified() const = 0;

  const std::string& getGroupName() const { return mGroupName; }
  void setGroupName(const std::string& groupName) { mGroupName = groupName; }
  const std::string& getItemName() const { return mItemName; }
  void setItemName(const std::string& itemName) { mItemName = itemName; }

  const OvHasSettings* getHasSettings() const { return mHolder; }
  OvHasSettings* editHasSettings() { return mHolder; }

protected:
  virtual void setName(const std::string& name);
  // Called on a language change, before the widget handles the event; nothing here.
  virtual void updateTranslations();

  void changeEvent(QEvent* event) override;

private:
  std::string mName;
  // The name as given, so that names the character set turns into the same "?" stay apart.
  QString mGivenName;
  std::string mGroupName;
  std::string mItemName;
  OvHasSettings* mHolder;
};

// The registry of the live settings editors, in registration order. Exists between
// initializeClass() and finalizeClass() (the library start-up and shut-down); it never owns
// the editors, and editors still alive when it goes are reported and left alone.
class OV_APPLICATION_API OvSettingsEditorManager : public OvFoundation::OvManager<OvQSettingsEditor>
{
public:
  static void initializeClass();
  static void finalizeClass();
  static void initializeSingleton();
  static void finalizeSingleton();
  // Null outside initializeClass() .. finalizeClass().
  static OvSettingsEditorManager* get() { return msInstance; }

  // The first registered editor whose name equals name byte for byte (default character
  // set), or null.
  const OvQSettingsEditor* getSettingsEditor(const QString& name) const;
  OvQSettingsEditor* editSettingsEditor(const QString& name);

  static OvSettingsEditorManager* msInstance;
  static bool msIsClassInitialized;

protected:
  OvSettingsEditorManager();
  ~OvSettingsEditorManager() override;
};

} // namespace OvApplication
