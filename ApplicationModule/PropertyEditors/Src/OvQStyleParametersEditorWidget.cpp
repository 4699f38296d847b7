/*
 * Shows one set of style parameters in an attribute editor with buttons to load and save it, and
 * offers a form that adds new parameters to the set. The widget borrows the set: editParameters()
 * connects to its signals, and a destroy request makes the widget let go of it. Failed loads leave
 * a remembered URL that blocks a plain save to that file. With the authoring menu on, a right
 * click records the attribute or category under the cursor, and the menu actions check that record
 * again before they use it. Both the file dialogs and the form run nested event loops, so the set
 * is tested again after them.
 */
#include "PropertyEditors/OvQStyleParametersEditorWidget.h"

#include "PropertyEditors/OvQAttributeEditor.h"
#include "PropertyEditors/OvQFileDialogs.h"
#include "PropertyEditors/OvStyleParameters.h"
#include "FontPackage/OvFontFormat.h"
#include "QtIntegration/OvQtConversions.h"

#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicAttribute.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvMetaDataHelper.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvURL.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace OvApplication {

namespace {

// The argument list must match paramsModifiedSlot(). watchParameters() builds a value of this type
// for connecting and an equal one for disconnecting.
typedef OvFoundation::OvSlot4<OvQStyleParametersEditorWidget, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned int>
    OvParametersSlot;
typedef OvFoundation::OvSlot2<OvQStyleParametersEditorWidget, OvStyleParameters*, const OvFoundation::OvURL&>
    OvParametersFileSlot;

// Kept untranslated here; the load and save dialogs pass it through tr() each time they open, so
// the text follows the language in use at that moment.
const char* const cParameterFilter = "Parameter files (*.koa)";

// A new number starts inside the range the author gives it; bounds that make no range
// (the minimum not below the maximum) leave the default as it is.
template <typename T> T withinRange(T value, T minimum, T maximum)
{
  // With bounds 5 and 10, a value of 0 becomes 5, 20 becomes 10 and 7 stays. Bounds of 0 and 0,
  // which the form holds when nobody touches them, fail this test, so the value comes back
  // unchanged instead of being forced to 0.
  if (!(minimum < maximum))
    return value;
  return value < minimum ? minimum : (maximum < value ? maximum : value);
}

// Forgets a set of parameters (clears the pointer it is given) once the set is being
// destroyed: the new-parameter form runs its own event loop, in which that may happen.
class OvParametersWatch : public OvFoundation::OvHasSlots
{
public:
  // Takes the pointer by reference, so clearing it here clears the caller's own variable. That
  // variable must outlive the watch. A null pointer is accepted and simply connects nothing.
  explicit OvParametersWatch(OvStyleParameters*& parameters)
    : mParameters(parameters)
  {
    if (mParameters != nullptr)
      mParameters->editModifiedSignal().connect(
          OvFoundation::OvSlot4<OvParametersWatch, const OvFoundation::OvObject*,
                                OvFoundation::OvObjectModificationType, const std::string&, unsigned int>(
              this, &OvParametersWatch::modified));
  }
  ~OvParametersWatch() override = default;
  // The slot is bound to this very object's address and the member is a reference, so a watch
  // stays tied to the one pointer it was made for.
  OvParametersWatch(const OvParametersWatch&) = delete;
  OvParametersWatch& operator=(const OvParametersWatch&) = delete;

private:
  void modified(const OvFoundation::OvObject* /*object*/, OvFoundation::OvObjectModificationType type,
                const std::string& /*name*/, unsigned int /*index*/)
  {
    // Either notice is enough. After it the pointer is null, and code that tests it, such as the
    // form's accept(), no longer touches the set.
    if (type == OvFoundation::eObjectDestroyed || type == OvFoundation::eObjectDestroyRequested)
      mParameters = nullptr;
  }

  OvStyleParameters*& mParameters;
};

} // namespace

// mAuthoringMenu starts as false whatever the argument says, because enableAuthoringMenu() returns
// early when the state is already the one asked for. Initialising it from the argument would leave
// the actions uncreated. That call comes last since it connects to mAttributeEditor, which must
// exist by then.
OvQStyleParametersEditorWidget::OvQStyleParametersEditorWidget(bool authoringMenu, QWidget* parent)
  : QWidget(parent)
  , mParameters(nullptr)
  , mAuthoringMenu(false)
  , mDeleteParameterAction(nullptr)
  , mAddParameterAction(nullptr)
  , mDeleteCategoryAction(nullptr)
  , mContextAttribute(nullptr)
  , mContextCategory(nullptr)
{
  setObjectName(QStringLiteral("OvQStyleParametersEditorWidget"));
  resize(483, 386);
  setWindowTitle(tr("Form"));
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(0);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  mAttributeEditor = new OvQAttributeEditor(this);
  mAttributeEditor->setObjectName(QStringLiteral("mAttributeEditor"));
  gridLayout->addWidget(mAttributeEditor, 0, 0, 1, 3);
  mLoadButton = new QPushButton(tr("Load ..."), this);
  mLoadButton->setObjectName(QStringLiteral("mLoadButton"));
  mSaveAsButton = new QPushButton(tr("Save As ..."), this);
  mSaveAsButton->setObjectName(QStringLiteral("mSaveAsButton"));
  mSaveButton = new QPushButton(tr("Save"), this);
  mSaveButton->setObjectName(QStringLiteral("mSaveButton"));
  gridLayout->addWidget(mLoadButton, 1, 0);
  gridLayout->addWidget(mSaveAsButton, 1, 1);
  gridLayout->addWidget(mSaveButton, 1, 2);
  showButtons(true);
  connect(mSaveButton, &QPushButton::clicked, this, &OvQStyleParametersEditorWidget::save);
  connect(mSaveAsButton, &QPushButton::clicked, this, &OvQStyleParametersEditorWidget::onSaveAsButtonClicked);
  connect(mLoadButton, &QPushButton::clicked, this, &OvQStyleParametersEditorWidget::onLoadButtonClicked);
  mAttributeEditor->setOptions(QFlags<OvQAttributeEditor::OvOptions>(30));
  // "none" is the same key that categoryContextMenuPopupSlot() treats as no category at all.
  mAttributeEditor->editCategoriesMetadata()->getCategoryMetadata("none")->setMetadata("displayname= ;");
  mAttributeEditor->header()->hide();
  enableAuthoringMenu(authoringMenu);
}

// The child widgets are deleted later, by the QWidget base destructor, so they can still be used
// here, and their connections are cut before this part of the object goes. watchParameters(false)
// has to run before mParameters is cleared, because it does nothing on a null pointer and the set
// would keep its connections to this widget.
OvQStyleParametersEditorWidget::~OvQStyleParametersEditorWidget()
{
  enableAuthoringMenu(false);
  mContextAttribute = nullptr;
  mContextCategory = nullptr;
  disconnect(mSaveButton, nullptr, this, nullptr);
  disconnect(mSaveAsButton, nullptr, this, nullptr);
  disconnect(mLoadButton, nullptr, this, nullptr);
  watchParameters(false);
  mParameters = nullptr;
}

// Connects to or disconnects from the current mParameters, so call it with false before that
// pointer changes and with true after. The slots are built once for both branches, so that what is
// disconnected is exactly what was connected.
void OvQStyleParametersEditorWidget::watchParameters(bool watch)
{
  if (mParameters == nullptr)
    return;
  const OvParametersSlot modified(this, &OvQStyleParametersEditorWidget::paramsModifiedSlot);
  const OvParametersFileSlot file(this, &OvQStyleParametersEditorWidget::paramsFileSlot);
  if (watch) {
    mParameters->editModifiedSignal().connect(modified);
    mParameters->loadedSignal.connect(file);
    mParameters->savedSignal.connect(file);
  } else {
    mParameters->editModifiedSignal().disconnect(modified);
    mParameters->loadedSignal.disconnect(file);
    mParameters->savedSignal.disconnect(file);
  }
}

// Swaps the set shown; null empties the editor. The former set is released first, while
// mParameters still points at it. That also makes it fine to pass the same set again, as
// onLoadButtonClicked() and addAttributeActionSlot() do to refresh the display: the signals are
// dropped and connected once more, not twice. Ownership is not taken, and parametersChanged() is
// emitted in both cases.
void OvQStyleParametersEditorWidget::editParameters(OvStyleParameters* parameters)
{
  watchParameters(false);
  // A file the former parameters could not read is no business of others.
  if (parameters != mParameters)
    mUnreadURL = OvFoundation::OvURL();
  mParameters = parameters;
  if (mParameters == nullptr) {
    mAttributeEditor->editObject(nullptr);
    emit parametersChanged();
    return;
  }
  watchParameters(true);
  mAttributeEditor->editObject(mParameters->editObject());
  emit parametersChanged();
}

void OvQStyleParametersEditorWidget::showButtons(bool show)
{
  mLoadButton->setVisible(show);
  mSaveAsButton->setVisible(show);
  mSaveButton->setVisible(show);
}

// Creates the three actions and listens for the editor's context menus, or undoes both. The
// actions exist only while the popup slots are connected, so those slots can add them to a menu
// without a null test. Calling it twice with the same value changes nothing.
void OvQStyleParametersEditorWidget::enableAuthoringMenu(bool enable)
{
  if (enable == mAuthoringMenu)
    return;
  mAuthoringMenu = enable;
  if (enable) {
    mDeleteParameterAction = new QAction(tr("Delete parameter"), this);
    mAddParameterAction = new QAction(tr("Add parameter ..."), this);
    mDeleteCategoryAction = new QAction(tr("Delete category ..."), this);
    connect(mDeleteParameterAction, &QAction::triggered, this,
            &OvQStyleParametersEditorWidget::deleteAttributeActionSlot);
    connect(mAddParameterAction, &QAction::triggered, this, &OvQStyleParametersEditorWidget::addAttributeActionSlot);
    connect(mDeleteCategoryAction, &QAction::triggered, this,
            &OvQStyleParametersEditorWidget::deleteCategoryActionSlot);
    connect(mAttributeEditor, &OvQAttributeEditor::attributeContextMenuPopup, this,
            &OvQStyleParametersEditorWidget::attributeContextMenuPopupSlot);
    connect(mAttributeEditor, &OvQAttributeEditor::categoryContextMenuPopup, this,
            &OvQStyleParametersEditorWidget::categoryContextMenuPopupSlot);
    return;
  }
  disconnect(mAttributeEditor, &OvQAttributeEditor::attributeContextMenuPopup, this,
             &OvQStyleParametersEditorWidget::attributeContextMenuPopupSlot);
  disconnect(mAttributeEditor, &OvQAttributeEditor::categoryContextMenuPopup, this,
             &OvQStyleParametersEditorWidget::categoryContextMenuPopupSlot);
  // Deleting a QAction also takes it out of any menu that still lists it. The pointers are set to
  // null afterwards, ready for the menu to be enabled again.
  delete mDeleteParameterAction;
  delete mAddParameterAction;
  delete mDeleteCategoryAction;
  mDeleteParameterAction = mAddParameterAction = mDeleteCategoryAction = nullptr;
}

// Reads the default metadata text, changes one key and writes the whole text back. Setting the
// font colour after the background colour therefore keeps both, where writing a fresh text would
// drop the first.
void OvQStyleParametersEditorWidget::setDefaultCategoryKey(const std::string& key, const std::string& value)
{
  OvCategoriesMetadata* categories = mAttributeEditor->editCategoriesMetadata();
  std::string text = categories->getDefaultMetadata();
  OvFoundation::OvMetaDataHelper::setStringValue(text, key, value);
  categories->setDefaultMetadata(text);
}

void OvQStyleParametersEditorWidget::setCategoriesBackgroundColor(const OvFoundation::OvColor& color)
{
  setDefaultCategoryKey("backgroundcolor", color.getHtmlName());
}

void OvQStyleParametersEditorWidget::setCategoriesFontColor(const OvFoundation::OvColor& color)
{
  setDefaultCategoryKey("fontcolor", color.getHtmlName());
}

// True when the set points at the very file whose load failed. For example, after a failed load of
// a.koa both URLs name a.koa and Save is refused; once the set's URL is another file, or
// mUnreadURL has been emptied, it is allowed. The empty path test keeps a set without a file from
// matching an empty mUnreadURL.
bool OvQStyleParametersEditorWidget::refusesSave() const
{
  return mParameters != nullptr && !mUnreadURL.getPath().empty() && mParameters->getURL() == mUnreadURL;
}

// Writes to the file the set already points at. It returns without a signal when there is no set,
// reports and stops when saving is refused or fails, and emits parametersAccepted() only after a
// successful write.
void OvQStyleParametersEditorWidget::save()
{
  if (mParameters == nullptr)
    return;
  if (refusesSave()) {
    OvFoundation::OvException::create(
        "OvQStyleParametersEditorWidget::save() : The parameters were not saved: the file '" +
        mUnreadURL.getLocalPath() +
        "' could not be loaded and would lose its content. Use Save As ... to choose "
        "where they go.");
    return;
  }
  if (!mParameters->save()) {
    OvFoundation::OvException::create(
        "OvQStyleParametersEditorWidget::save() : The parameters could not be saved to '" +
        mParameters->getURL().getLocalPath() + "'.");
    return;
  }
  emit parametersAccepted();
}

void OvQStyleParametersEditorWidget::onLoadButtonClicked()
{
  if (mParameters == nullptr)
    return;
  // The folder is the one given to the widget; choosing a file elsewhere does not change it here.
  // An empty path means the dialog was cancelled.
  const QString path =
      OvQFileDialogs::getOpenFileName(this, tr("Select a parameters file"), mDefaultFolder, tr(cParameterFilter));
  // The dialog runs its own event loop, in which the parameters may be destroyed.
  if (path.isEmpty() || mParameters == nullptr)
    return;
  OvFoundation::OvURL url;
  url.fromLocalPath(toOvString(path));
  // mUnreadURL is assigned after load() has returned, so a signal sent during the load, which
  // would empty it through paramsFileSlot(), cannot wipe out the new value.
  if (!mParameters->load(url)) {
    // The parameters keep what they held but now point at the file: Save must not write
    // them over it.
    mUnreadURL = url;
    OvFoundation::OvException::create("OvQStyleParametersEditorWidget::onLoadButtonClicked() : The file '" +
                                      toOvString(path) +
                                      "' could not be loaded; the parameters are unchanged and Save will not write "
                                      "over the file.");
  }
  // Runs after a failed load as well. The pointer is the same one, so editParameters() keeps the
  // mUnreadURL that may just have been set, and Save stays blocked for that file.
  editParameters(mParameters);
}

void OvQStyleParametersEditorWidget::onSaveAsButtonClicked()
{
  if (mParameters == nullptr)
    return;
  const QString path = OvQFileDialogs::getSaveFileName(this, tr("Save as ..."), mDefaultFolder, tr(cParameterFilter));
  // The dialog runs its own event loop, in which the parameters may be destroyed.
  if (path.isEmpty() || mParameters == nullptr)
    return;
  OvFoundation::OvURL url;
  url.fromLocalPath(toOvString(path));
  // Does not ask refusesSave(): here the user has picked the target in a dialog, so even the file
  // that could not be loaded may be chosen. The widget's own Save button has no such dialog, which
  // is why only save() makes that check.
  if (!mParameters->save(url)) {
    OvFoundation::OvException::create("OvQStyleParametersEditorWidget::onSaveAsButtonClicked() : The parameters could "
                                      "not be saved to '" +
                                      toOvString(path) + "'.");
    return;
  }
  emit parametersAccepted();
}

// Connected to both loadedSignal and savedSignal. Either one means the set and a file agree again,
// so the block on Save is lifted.
void OvQStyleParametersEditorWidget::paramsFileSlot(OvStyleParameters* /*parameters*/,
                                                    const OvFoundation::OvURL& /*url*/)
{
  mUnreadURL = OvFoundation::OvURL();
}

// Acts on the request to destroy, when the set can still be called, since editParameters(nullptr)
// disconnects from it through watchParameters(false). Afterwards mParameters is null, which is
// what the tests after the nested event loops look for. Other changes are only passed on as
// parametersChanged().
void OvQStyleParametersEditorWidget::paramsModifiedSlot(const OvFoundation::OvObject* /*object*/,
                                                        OvFoundation::OvObjectModificationType type,
                                                        const std::string& /*name*/, unsigned int /*index*/)
{
  if (type == OvFoundation::eObjectDestroyRequested)
    editParameters(nullptr);
  emit parametersChanged();
}

// Remembers the attribute under the cursor both as a pointer and by name and category. The pointer
// alone may outlive its attribute while the menu is open; the names let isContextAttributeShown()
// look it up again. For an attribute that is not dynamic the names stay empty, so the delete
// action finds nothing to delete.
void OvQStyleParametersEditorWidget::attributeContextMenuPopupSlot(std::vector<OvFoundation::OvObject*> pObjects,
                                                                   OvFoundation::OvAttributeInterface* pAttribute,
                                                                   unsigned int /*pIndex*/,
                                                                   std::string /*pAttributeName*/, QMenu* pMenu)
{
  if (pObjects.empty() || pAttribute == nullptr || pMenu == nullptr || pObjects[0] == nullptr || mParameters == nullptr)
    return;
  mContextAttribute = pAttribute;
  mContextAttributeName.clear();
  mContextAttributeCategory.clear();
  // Only parameters, dynamic attributes, can be deleted.
  if (const OvFoundation::OvDynamicAttribute* dynamic =
          dynamic_cast<const OvFoundation::OvDynamicAttribute*>(pAttribute)) {
    const OvFoundation::OvObject* owner = dynamic->getObject();
    // A parameter inside a category is owned by a component bearing the category's name. One owned
    // directly by the root object keeps an empty category, which isContextAttributeShown() reads
    // as the root itself.
    if (owner != nullptr && owner->isA(*OvFoundation::OvComponent::msType))
      mContextAttributeCategory = owner->getName();
    mContextAttributeName = dynamic->getName();
  }
  pMenu->setObjectName(QStringLiteral("mStyleParametersEditorWidgetMenu"));
  // The menu handed over is emptied first, so that it holds just the actions added here.
  pMenu->clear();
  pMenu->addAction(mDeleteParameterAction);
}

void OvQStyleParametersEditorWidget::categoryContextMenuPopupSlot(std::vector<OvFoundation::OvObject*> pObjects,
                                                                  std::string pCategoryName, QMenu* pMenu)
{
  if (pObjects.empty() || pMenu == nullptr || pObjects[0] == nullptr || mParameters == nullptr)
    return;
  pMenu->setObjectName(QStringLiteral("mStyleParametersEditorWidgetMenu"));
  pMenu->clear();
  pMenu->addAction(mAddParameterAction);
  pMenu->addAction(mDeleteCategoryAction);
  // "none" or a name with no matching component gives a null category. The add action then starts
  // the form with an empty category, and the delete action does nothing.
  mContextCategory = pCategoryName == "none" ? nullptr : pObjects[0]->getComponentByName(pCategoryName);
  mContextCategoryName = mContextCategory != nullptr ? pCategoryName : std::string();
}

// The stored pointer is only compared, not followed, so the test holds even if the attribute has
// been destroyed. Example: for parameter "width" in category "Lines", the component "Lines" is
// looked up in the root, then "width" in it, and the result must be the same address.
bool OvQStyleParametersEditorWidget::isContextAttributeShown() const
{
  // Looked up by the names it had: the pointer kept may be that of an attribute gone since.
  const OvFoundation::OvDynamicObject* root = mParameters != nullptr ? mParameters->getObject() : nullptr;
  if (root == nullptr || mContextAttribute == nullptr)
    return false;
  const OvFoundation::OvObject* owner =
      mContextAttributeCategory.empty() ? root : root->getComponentByName(mContextAttributeCategory);
  return owner != nullptr && !mContextAttributeName.empty() &&
         owner->getAttribute(mContextAttributeName) == mContextAttribute;
}

// Same approach as isContextAttributeShown(): the category is searched by name in the current
// root, and the old pointer is merely compared with what is found.
bool OvQStyleParametersEditorWidget::isContextCategoryShown() const
{
  const OvFoundation::OvDynamicObject* root = mParameters != nullptr ? mParameters->getObject() : nullptr;
  return root != nullptr && mContextCategory != nullptr &&
         root->getComponentByName(mContextCategoryName) == mContextCategory;
}

// The check comes before the dynamic_cast because the cast reads the object and needs it alive.
// Every way out leaves mContextAttribute null, so a stored attribute serves one action at most.
void OvQStyleParametersEditorWidget::deleteAttributeActionSlot()
{
  if (!isContextAttributeShown()) {
    mContextAttribute = nullptr;
    return;
  }
  const OvFoundation::OvDynamicAttribute* dynamic =
      dynamic_cast<const OvFoundation::OvDynamicAttribute*>(mContextAttribute);
  if (dynamic != nullptr) {
    const OvFoundation::OvObject* owner = dynamic->getObject();
    std::string category;
    if (owner != nullptr && owner->isA(*OvFoundation::OvComponent::msType))
      category = owner->getName();
    // Name and category are copied, and the stored pointer dropped, before removeParam(), since
    // the removal may destroy the attribute they come from.
    const std::string name = dynamic->getName();
    mContextAttribute = nullptr;
    mParameters->removeParam(name, category);
  }
  mContextAttribute = nullptr;
}

void OvQStyleParametersEditorWidget::addAttributeActionSlot()
{
  if (mParameters == nullptr)
    return;
  // A category gone while its menu was up takes no new parameter.
  if (mContextCategory != nullptr && !isContextCategoryShown()) {
    mContextCategory = nullptr;
    return;
  }
  // The name is copied and the stored pointer cleared before the form opens, as its event loop may
  // bring further context menus or changes to the set.
  const std::string category = mContextCategory != nullptr ? mContextCategoryName : std::string();
  mContextCategory = nullptr;
  // Root and component count are noted for comparison after the form. Going from 3 components to 4
  // means a category was made and the editor is filled again; a parameter added to an existing
  // category leaves 3 and needs no refill. The old root pointer is followed only once it is known
  // to be the set's current root.
  const OvFoundation::OvDynamicObject* root = mParameters->getObject();
  const unsigned categories = root != nullptr ? root->getNbComponents() : 0;
  OvQStyleParametersEditorDialog::addParameterDialog(mParameters, category);
  // The editor shows the categories it was given: a category the form made, and the
  // parameter put in it, show once the parameters are edited anew.
  if (mParameters != nullptr && mParameters->getObject() == root && root != nullptr &&
      root->getNbComponents() != categories)
    editParameters(mParameters);
}

void OvQStyleParametersEditorWidget::deleteCategoryActionSlot()
{
  if (!isContextCategoryShown()) {
    mContextCategory = nullptr;
    return;
  }
  // Copied to a local so that the name passed on does not depend on mContextCategoryName, which a
  // later popup overwrites.
  const std::string name = mContextCategoryName;
  mContextCategory = nullptr;
  mParameters->removeParamsCategory(name);
}

// Blocks until the dialog closes. Adding the widget to the layout makes the dialog its parent, so
// saving must come before the delete, which destroys both. If the set is destroyed meanwhile, the
// widget has already let go of it and save() does nothing.
void OvQStyleParametersEditorWidget::editInDialog(OvStyleParameters* parameters, const QString& defaultFolder,
                                                  bool authoringMenu)
{
  OvQStyleParametersEditorWidget* widget = new OvQStyleParametersEditorWidget(authoringMenu);
  widget->setDefaultParamsDirPath(defaultFolder);
  widget->editParameters(parameters);
  QDialog* dialog = new QDialog();
  QVBoxLayout* layout = new QVBoxLayout(dialog);
  layout->addWidget(widget);
  // Saved as the Save button does: a file a load from the dialog could not read keeps its content.
  if (dialog->exec() == QDialog::Accepted)
    widget->save();
  delete dialog;
}

// ---------------------------------------------------------------------------------------
// New-parameter form

OvQStyleParametersEditorDialog::OvQStyleParametersEditorDialog(OvStyleParameters* parameters,
                                                               const std::string& category)
  : QDialog(nullptr)
  , mParameters(parameters)
{
  setObjectName(QStringLiteral("OvQStyleParametersEditorDialog"));
  resize(404, 290);
  setWindowTitle(tr("Dialog"));
  QGridLayout* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  addNameRows(grid);
  QGroupBox* colorBox = addColorOptions(grid);
  QGroupBox* intBox = addIntOptions(grid);
  QGroupBox* floatBox = addFloatOptions(grid);
  QGroupBox* fontBox = addFontOptions(grid);
  grid->setRowStretch(9, 1);
  addButtons(grid);

  mCategoryLineEdit->setText(toQString(category));
  // Each type shows in the author's language and is known by its name.
  static const char* const sTypeTexts[] = {QT_TR_NOOP("Color"), QT_TR_NOOP("Float"), QT_TR_NOOP("Font"),
                                           QT_TR_NOOP("Int"), QT_TR_NOOP("String")};
  Q_UNUSED(sTypeTexts);
  // The shown text is translated, while the item data keeps the plain type name. Code must read
  // the data: comparing the text with "Color" would fail in another language.
  for (const std::string& type : OvStyleParameters::getSupportedTypes())
    mTypeComboBox->addItem(tr(type.c_str()), toQString(type));
  // The keys must equal the supported type names exactly. "String" has no entry, so choosing it
  // hides every option box.
  mOptionBoxes = {{"Color", colorBox}, {"Int", intBox}, {"Float", floatBox}, {"Font", fontBox}};
  // Connected only after the items are in, so filling the combo box does not call the slot while
  // mOptionBoxes is empty. The direct call that follows then sets the boxes for the type selected
  // at the start.
  connect(mTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int index) { typeComboBoxCurrentIndexChangedSlot(mTypeComboBox->itemData(index).toString()); });
  typeComboBoxCurrentIndexChangedSlot(mTypeComboBox->currentData().toString());
}

// The label starts as a child of the dialog; adding it to a group box's layout moves it into that
// box, so it is hidden together with the box.
QLabel* OvQStyleParametersEditorDialog::addLabel(const char* name, const QString& text)
{
  QLabel* widget = new QLabel(text, this);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

void OvQStyleParametersEditorDialog::addNameRows(QGridLayout* grid)
{
  grid->addWidget(addLabel("mNameLabel", tr("Name : ")), 0, 0, 1, 2);
  mNameLineEdit = new QLineEdit(this);
  mNameLineEdit->setObjectName(QStringLiteral("mNameLineEdit"));
  grid->addWidget(mNameLineEdit, 0, 2);
  grid->addWidget(addLabel("mCategoryLabel", tr("Category : ")), 1, 1);
  mCategoryLineEdit = new QLineEdit(this);
  mCategoryLineEdit->setObjectName(QStringLiteral("mCategoryLineEdit"));
  grid->addWidget(mCategoryLineEdit, 1, 2);
  grid->addWidget(addLabel("mTypeLabel", tr("Type :")), 2, 1);
  mTypeComboBox = new QComboBox(this);
  mTypeComboBox->setObjectName(QStringLiteral("mTypeComboBox"));
  grid->addWidget(mTypeComboBox, 2, 2);
  mDisplayCheckBox = new QCheckBox(tr("Show in editor"), this);
  mDisplayCheckBox->setObjectName(QStringLiteral("mDisplayCheckBox"));
  mDisplayCheckBox->setChecked(true);
  grid->addWidget(mDisplayCheckBox, 4, 2);
}

QGroupBox* OvQStyleParametersEditorDialog::addColorOptions(QGridLayout* grid)
{
  QGroupBox* colorBox = new QGroupBox(this);
  colorBox->setObjectName(QStringLiteral("mColorOptionsBox"));
  QGridLayout* colorLayout = new QGridLayout(colorBox);
  colorLayout->setSpacing(4);
  colorLayout->setContentsMargins(4, 4, 4, 4);
  mAlphaCheckBox = new QCheckBox(tr("Transparency allowed"), colorBox);
  mAlphaCheckBox->setObjectName(QStringLiteral("mAlphaCheckBox"));
  mAlphaCheckBox->setChecked(true);
  colorLayout->addWidget(mAlphaCheckBox, 0, 0);
  grid->addWidget(colorBox, 5, 0, 1, 3);
  return colorBox;
}

QGroupBox* OvQStyleParametersEditorDialog::addIntOptions(QGridLayout* grid)
{
  QGroupBox* intBox = new QGroupBox(this);
  intBox->setObjectName(QStringLiteral("mIntOptionsBox"));
  QGridLayout* intLayout = new QGridLayout(intBox);
  intLayout->setSpacing(4);
  intLayout->setContentsMargins(4, 4, 0, 4);
  intLayout->addWidget(addLabel("mIntMinLabel", tr("Min :")), 0, 0);
  mIntMinSpinBox = new QSpinBox(intBox);
  mIntMinSpinBox->setObjectName(QStringLiteral("mIntMinSpinBox"));
  // A QSpinBox stops at 99 by default, hence the raised limit. Its minimum is left at the default
  // of 0, so the bounds entered here are not negative.
  mIntMinSpinBox->setMaximum(99999);
  intLayout->addWidget(mIntMinSpinBox, 0, 1);
  intLayout->addWidget(addLabel("mIntMaxLabel", tr("Max :")), 0, 2);
  mIntMaxSpinBox = new QSpinBox(intBox);
  mIntMaxSpinBox->setObjectName(QStringLiteral("mIntMaxSpinBox"));
  mIntMaxSpinBox->setMaximum(99999);
  mIntMaxSpinBox->setValue(0);
  intLayout->addWidget(mIntMaxSpinBox, 0, 3);
  intLayout->setColumnStretch(4, 1);
  grid->addWidget(intBox, 6, 0, 1, 3);
  return intBox;
}

QGroupBox* OvQStyleParametersEditorDialog::addFloatOptions(QGridLayout* grid)
{
  QGroupBox* floatBox = new QGroupBox(this);
  floatBox->setObjectName(QStringLiteral("mFloatOptionsBox"));
  QGridLayout* floatLayout = new QGridLayout(floatBox);
  floatLayout->addWidget(addLabel("mFloatMinLabel", tr("Min :")), 0, 0);
  mFloatMinSpinBox = new QDoubleSpinBox(floatBox);
  mFloatMinSpinBox->setObjectName(QStringLiteral("mFloatMinSpinBox"));
  // Raises the default limit of 99.99. The default minimum of 0 and two decimals remain, so a
  // bound of 0.125 cannot be entered exactly.
  mFloatMinSpinBox->setMaximum(999999.0);
  floatLayout->addWidget(mFloatMinSpinBox, 0, 1);
  floatLayout->addWidget(addLabel("mFloatMaxLabel", tr("Max :")), 0, 2);
  mFloatMaxSpinBox = new QDoubleSpinBox(floatBox);
  mFloatMaxSpinBox->setObjectName(QStringLiteral("mFloatMaxSpinBox"));
  mFloatMaxSpinBox->setMaximum(999999.0);
  floatLayout->addWidget(mFloatMaxSpinBox, 0, 3);
  floatLayout->setColumnStretch(4, 1);
  grid->addWidget(floatBox, 7, 0, 1, 3);
  return floatBox;
}

QGroupBox* OvQStyleParametersEditorDialog::addFontOptions(QGridLayout* grid)
{
  QGroupBox* fontBox = new QGroupBox(this);
  fontBox->setObjectName(QStringLiteral("mFontOptionsBox"));
  QGridLayout* fontLayout = new QGridLayout(fontBox);
  fontLayout->setObjectName(QStringLiteral("gridLayout_5"));
  fontLayout->setSpacing(4);
  fontLayout->setContentsMargins(4, 4, 4, 4);
  mAdvancedFontEditorCheckBox = new QCheckBox(tr("Advanced font editor allowed"), fontBox);
  mAdvancedFontEditorCheckBox->setObjectName(QStringLiteral("mAdvancedFontEditorCheckBox"));
  fontLayout->addWidget(mAdvancedFontEditorCheckBox, 0, 0);
  grid->addWidget(fontBox, 8, 0, 1, 3);
  return fontBox;
}

void OvQStyleParametersEditorDialog::addButtons(QGridLayout* grid)
{
  QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("mButtonBox"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 9, 2);
}

// The combo box is deleted only later, by the base destructor, when mOptionBoxes no longer exists.
// Cutting the connection here keeps the lambda from running in between.
OvQStyleParametersEditorDialog::~OvQStyleParametersEditorDialog()
{
  disconnect(mTypeComboBox, nullptr, this, nullptr);
}

void OvQStyleParametersEditorDialog::typeComboBoxCurrentIndexChangedSlot(QString pType)
{
  const std::string type = toOvString(pType);
  for (const auto& entry : mOptionBoxes)
    entry.second->setVisible(entry.first == type);
}

// Does the insertion itself when OK is pressed, then closes. mParameters is null here if the set
// was destroyed while the form was open, and then nothing is inserted.
void OvQStyleParametersEditorDialog::accept()
{
  if (mParameters != nullptr) {
    const std::string category = toOvString(mCategoryLineEdit->text());
    // The category comes from the line edit, not from the constructor's argument, as the user may
    // have changed it. It is created before the parameter that goes into it, and even when the
    // name is empty, so the form can also be used to add a bare category.
    if (!category.empty() && !mParameters->categoryExists(category))
      mParameters->insertParamsCategory(category, std::string());
    const std::string name = toOvString(mNameLineEdit->text());
    const std::string type = toOvString(mTypeComboBox->currentData().toString());
    // The field found for the type supplies the new parameter's starting value.
    const OvFoundation::OvField value = OvStyleParameters::findSupportedType(type);
    const bool display = mDisplayCheckBox->isChecked();
    if (!name.empty()) {
      // Stays false for a type that none of the branches handles, so that case is reported like a
      // refused insertion. For floats, the bounds are narrowed before the value is fitted between
      // them, and the same narrowed bounds are passed on, so rounding cannot put the value outside
      // its limits.
      bool inserted = false;
      if (type == "Color")
        inserted = mParameters->insertColorParam(name, std::string(), value.getValue<OvFoundation::OvColor>(),
                                                 mAlphaCheckBox->isChecked(), false, display, category);
      else if (type == "Font")
        inserted = mParameters->insertFontParam(name, std::string(),
                                                dynamic_cast<const OvGraphics::OvFontFormat*>(value.toOvObject()),
                                                mAdvancedFontEditorCheckBox->isChecked(), display, category);
      else if (type == "Int")
        inserted = mParameters->insertNumericParam<int>(
            name, std::string(), withinRange(int(value.toInt()), mIntMinSpinBox->value(), mIntMaxSpinBox->value()),
            mIntMinSpinBox->value(), mIntMaxSpinBox->value(), display, category);
      else if (type == "Float")
        inserted = mParameters->insertNumericParam<float>(
            name, std::string(),
            withinRange(float(value.toDouble()), float(mFloatMinSpinBox->value()), float(mFloatMaxSpinBox->value())),
            float(mFloatMinSpinBox->value()), float(mFloatMaxSpinBox->value()), display, category);
      else if (type == "String")
        inserted =
            mParameters->insertStringParam(name, std::string(), value.getValue<std::string>(), display, category);
      // The form closes all the same: the author learns through the reports that nothing was
      // added (a name already used there, or a name or category with a character names may
      // not hold).
      if (!inserted)
        OvFoundation::OvException::create("OvQStyleParametersEditorDialog::accept() : The parameter '" + name +
                                          "' of type '" + type + "' was not added to the category '" + category + "'.");
    }
  }
  QDialog::accept();
}

// The result of exec() is not needed because accept() has already done the insertion. The inner
// block ends the watch before the dialog is deleted, since the watch holds a reference to the
// dialog's mParameters.
void OvQStyleParametersEditorDialog::addParameterDialog(OvStyleParameters* parameters, const std::string& category)
{
  OvQStyleParametersEditorDialog* dialog = new OvQStyleParametersEditorDialog(parameters, category);
  {
    const OvParametersWatch watch(dialog->mParameters);
    dialog->exec();
  }
  delete dialog;
}

} // namespace OvApplication
