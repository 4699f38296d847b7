#pragma once

#include "OvApplicationExport.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "ObjectPackage/OvURL.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;

namespace OvFoundation {
class OvAttributeInterface;
class OvColor;
class OvComponent;
class OvObject;
} // namespace OvFoundation

namespace OvApplication {

class OvQAttributeEditor;
class OvStyleParameters;

// Browses and edits a set of style parameters (not owned) in an attribute editor grouped by
// category, with Load, Save As and Save buttons; in authoring mode the context menus also
// add and delete parameters and delete categories. Values edited here change the parameters
// at once. GUI thread only.
class OV_APPLICATION_API OvQStyleParametersEditorWidget : public QWidget, public OvFoundation::OvHasSlots
{
  Q_OBJECT

public:
  explicit OvQStyleParametersEditorWidget(bool authoringMenu, QWidget* parent = nullptr);
  ~OvQStyleParametersEditorWidget() override;

  // Null edits nothing.
  void editParameters(OvStyleParameters* parameters);
  OvStyleParameters* getParameters() const { return mParameters; }
  void setDefaultParamsDirPath(const QString& path) { mDefaultFolder = path; }
  void showButtons(bool show);
  void enableAuthoringMenu(bool enable);
  bool isAuthoringMenuEnabled() const { return mAuthoringMenu; }
  void setCategoriesBackgroundColor(const OvFoundation::OvColor& color);
  void setCategoriesFontColor(const OvFoundation::OvColor& color);
  OvQAttributeEditor* getAttributeEditor() const { return mAttributeEditor; }

  // Runs the widget in a modal dialog; an accepted dialog saves the parameters.
  static void editInDialog(OvStyleParameters* parameters, const QString& defaultFolder, bool authoringMenu);

  void paramsModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                          const std::string& name, unsigned int index);
  // The edited parameters were loaded from or saved to a file: Save may write to it again.
  void paramsFileSlot(OvStyleParameters* parameters, const OvFoundation::OvURL& url);

  // A file the edited parameters point at but hold nothing of (one that could not be read when
  // they were loaded elsewhere): Save does not write over it, Save As still may. Empty when
  // none; forgotten when other parameters are edited and when these are loaded or saved.
  void setUnreadURL(const OvFoundation::OvURL& url) { mUnreadURL = url; }
  const OvFoundation::OvURL& getUnreadURL() const { return mUnreadURL; }
  // Whether Save would refuse to write over the file the parameters point at.
  bool refusesSave() const;

signals:
  void parametersChanged();
  void parametersAccepted();

public slots:
  void save();

protected slots:
  void onSaveAsButtonClicked();
  void onLoadButtonClicked();
  void attributeContextMenuPopupSlot(std::vector<OvFoundation::OvObject*> pObjects,
                                     OvFoundation::OvAttributeInterface* pAttribute, unsigned int pIndex,
                                     std::string pAttributeName, QMenu* pMenu);
  void categoryContextMenuPopupSlot(std::vector<OvFoundation::OvObject*> pObjects, std::string pCategoryName,
                                    QMenu* pMenu);
  void deleteAttributeActionSlot();
  void addAttributeActionSlot();
  void deleteCategoryActionSlot();

private:
  void setDefaultCategoryKey(const std::string& key, const std::string& value);
  void watchParameters(bool watch);
  // Whether the context attribute or category is still where its menu found it.
  bool isContextAttributeShown() const;
  bool isContextCategoryShown() const;

  QGridLayout* gridLayout;
  OvQAttributeEditor* mAttributeEditor;
  QPushButton* mLoadButton;
  QPushButton* mSaveAsButton;
  QPushButton* mSaveButton;

  OvStyleParameters* mParameters;
  bool mAuthoringMenu;
  QString mDefaultFolder;
  QAction* mDeleteParameterAction;
  QAction* mAddParameterAction;
  QAction* mDeleteCategoryAction;
  const OvFoundation::OvAttributeInterface* mContextAttribute;
  OvFoundation::OvComponent* mContextCategory;
  // Where the context attribute and category were found when their menu opened: the menu runs
  // its own event loop, in which they may go.
  std::string mContextAttributeName;
  std::string mContextAttributeCategory;
  std::string mContextCategoryName;
  // The file a load from here could not read: the parameters still point at it, yet hold what
  // they held before, which Save would write over the file's own content. Empty when none.
  OvFoundation::OvURL mUnreadURL;
};

// The modal form that asks for a new parameter's name, category, type and the options of the
// type, and inserts it on acceptance.
class OV_APPLICATION_API OvQStyleParametersEditorDialog : public QDialog
{
  Q_OBJECT

public:
  static void addParameterDialog(OvStyleParameters* parameters, const std::string& category);
  ~OvQStyleParametersEditorDialog() override;

  void accept() override;

protected:
  OvQStyleParametersEditorDialog(OvStyleParameters* parameters, const std::string& category);

protected slots:
  void typeComboBoxCurrentIndexChangedSlot(QString pType);

private:
  // The steps of the form, in the order of its rows: a label owned by the dialog; the name,
  // category, type and display rows; one box of options per type (added to `grid` and
  // returned); the OK and Cancel buttons.
  QLabel* addLabel(const char* name, const QString& text);
  void addNameRows(QGridLayout* grid);
  QGroupBox* addColorOptions(QGridLayout* grid);
  QGroupBox* addIntOptions(QGridLayout* grid);
  QGroupBox* addFloatOptions(QGridLayout* grid);
  QGroupBox* addFontOptions(QGridLayout* grid);
  void addButtons(QGridLayout* grid);

  OvStyleParameters* mParameters;
  std::vector<std::pair<std::string, QGroupBox*>> mOptionBoxes;
  QLineEdit* mNameLineEdit;
  QLineEdit* mCategoryLineEdit;
  QComboBox* mTypeComboBox;
  QCheckBox* mDisplayCheckBox;
  QCheckBox* mAlphaCheckBox;
  QCheckBox* mAdvancedFontEditorCheckBox;
  QSpinBox* mIntMinSpinBox;
  QSpinBox* mIntMaxSpinBox;
  QDoubleSpinBox* mFloatMinSpinBox;
  QDoubleSpinBox* mFloatMaxSpinBox;
};

} // namespace OvApplication
