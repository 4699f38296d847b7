/*
 * Drives attribute editing end to end: a test makes an object with typed attributes, puts them in
 * model rows, shows the rows in a tree view and sends key or mouse events to the editor that the
 * delegate opens. It then compares the attribute's value and type with what is expected, and often
 * the number of writes as well, because loading an editor must not count as an edit. Field editors
 * live in a static table of the delegate, and the character set and the default locale are global
 * too, so a test that changes one of them puts it back at its end. Loops that rebuild the fixture
 * drop the view first, then the model, then the object, since each of these refers to the next.
 */
#include "PropertyEditors/OvQAttributeItemDelegate.h"

#include "OvAttributeModelTestSupport.h"
#include "OvPaintedText.h"
#include "OvStyleParametersTestSupport.h"

#include "PropertyEditors/OvQAttributeEditor.h"
#include "PropertyEditors/OvQBasicEditors.h"
#include "PropertyEditors/OvQMainFieldEditorWidget.h"
#include "PropertyEditors/OvQNumericEditors.h"

#include "AnimationPackage/OvActivationState.h"
#include "MathPackage/OvColor.h"
#include "QtIntegration/OvQtConversions.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvFieldManager.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvTime.h"
#include "ObjectPackage/OvURL.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QPointer>
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cmath>
#include <functional>
#include <memory>

namespace OvApplication {
namespace {

using OvFoundation::OvColor;
using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using OvObjectTesting::OvTestWidget;
using Testing::OvAttributeModelTest;
using Testing::OvModificationCounter;

// A tree over one model, with the delegate as its item delegate, shown off screen.
class OvDelegateTest : public OvAttributeModelTest
{
protected:
  // Leaves the model unattached: a test adds its rows first and then calls showModel, so the view
  // lays out and paints the finished rows at once.
  void SetUp() override
  {
    OvAttributeModelTest::SetUp();
    mView.reset(new QTreeView());
    // The view is passed as the delegate's parent because setItemDelegate takes no ownership.
    // mDelegate is therefore only an observer, and it dangles as soon as mView is reset.
    mDelegate = new OvQAttributeItemDelegate(mView.get());
    mView->setItemDelegate(mDelegate);
    // The size is fixed so that the rows under test are laid out inside the viewport, where they
    // can be painted and clicked.
    mView->resize(400, 300);
    mModel.reset(new OvQAttributeModel(nullptr, false, false, false, false, &mCategories));
  }
  void TearDown() override
  {
    // The view goes first, so that an editor still open in it is destroyed while the model behind
    // it exists.
    mView.reset();
    mModel.reset();
    OvAttributeModelTest::TearDown();
  }

  // The wait matters to tests that read painted text or send events, which need an exposed window.
  // A failed ASSERT leaves only this function, not its caller; a caller that must stop as well
  // wraps the call in ASSERT_NO_FATAL_FAILURE.
  void showModel()
  {
    mView->setModel(mModel.get());
    mView->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mView.get()));
  }

  // A new view, delegate and model showing the object's attribute "Value" alone, the view in
  // the locale given.
  void showValueInAFreshView(OvDynamicObject& object, const QLocale& locale = QLocale())
  {
    // Replacing the view before the model keeps the order of TearDown: the old view and its
    // editors go while the old model is still there.
    mView.reset(new QTreeView());
    // Child widgets inherit their parent's locale, so setting it on the view before an editor
    // opens is enough to give it to the spin box. The program's default locale stays untouched.
    mView->setLocale(locale);
    mDelegate = new OvQAttributeItemDelegate(mView.get());
    mView->setItemDelegate(mDelegate);
    mView->resize(400, 300);
    mModel.reset(new OvQAttributeModel(nullptr, false, false, false, false, &mCategories));
    mModel->addItem("Value", {{&object, object.getAttribute("Value")}}, nullptr);
    showModel();
  }

  // The spin box of a field editor: the editor itself, or the one beside its slider.
  static QAbstractSpinBox* spinBoxOf(QWidget* editor)
  {
    QAbstractSpinBox* spinBox = qobject_cast<QAbstractSpinBox*>(editor);
    // With a slider the editor is a plain container, so the cast gives null and the spin box is
    // searched among its children. The result is null when there is no spin box at all, as for a
    // text or a colour; the editor itself must not be null.
    return spinBox != nullptr ? spinBox : editor->findChild<QAbstractSpinBox*>();
  }

  // Opens the value cell's editor as a double click would, and gives the field editor's
  // own widget.
  QWidget* openEditor(int row)
  {
    // Column 1 holds the value and column 0 the name; the row counts from the top level of the
    // model.
    const QModelIndex index = mModel->index(row, 1);
    mView->setCurrentIndex(index);
    mView->edit(index);
    // Delivers what opening the editor has queued, such as show and focus events, before the
    // widget is looked up.
    QApplication::processEvents();
    // Takes the first host found under the view. One that is closed but not yet deleted could be
    // found in place of the new one, which is why tests opening a second row close the first and,
    // where needed, flush its deferred deletion.
    OvQMainFieldEditorWidget* host = mView->findChild<OvQMainFieldEditorWidget*>();
    return host != nullptr ? host->getSpecializedFieldEditorWidget() : nullptr;
  }

  // Left to the destructor, members would go in reverse order, the model before the view; TearDown
  // resets them explicitly to get the opposite order.
  std::unique_ptr<QTreeView> mView;
  OvQAttributeItemDelegate* mDelegate = nullptr;
  std::unique_ptr<OvQAttributeModel> mModel;
};

// One row of the editor choice table. The name becomes the suffix of the generated test, so it
// must be unique and hold only characters that GoogleTest accepts in names.
struct OvEditorChoiceCase
{
  const char* name;
  OvField value;
  std::function<bool(OvQFieldEditor*)> isExpected;
};

// Makes a predicate on the dynamic type of an editor. A class derived from Editor passes too, and
// a null editor fails.
template <typename Editor> std::function<bool(OvQFieldEditor*)> isA()
{
  return [](OvQFieldEditor* editor) { return dynamic_cast<Editor*>(editor) != nullptr; };
}

// Derives from the fixture without a view: choosing an editor needs only a model item, since the
// lookup is a static function.
class OvEditorChoiceTest : public OvAttributeModelTest, public ::testing::WithParamInterface<OvEditorChoiceCase>
{
};

TEST_P(OvEditorChoiceTest, DynamicValuesFindTheEditorOfTheirType)
{
  OvDynamicObject* object = OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(false, "Value", GetParam().value, false, false));
  {
    // The inner scope ends the model and its item before the object they refer to is destroyed.
    OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
    OvFieldItem* item = model.addItem("Value", {{object, object->getAttribute("Value")}}, nullptr);
    OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(item);
    ASSERT_NE(editor, nullptr);
    // The message dereferences the pointer so that typeid names the editor's actual class and not
    // OvQFieldEditor.
    EXPECT_TRUE(GetParam().isExpected(editor)) << typeid(*editor).name();
  }
  object->destroy();
}

// The unsigned row holds 3000000000, above the largest int of 2147483647, and still expects the
// integer editor. The int64_t row has no editor registered for its type and shows that such a
// value falls back to text editing.
INSTANTIATE_TEST_SUITE_P(
    Rows, OvEditorChoiceTest,
    ::testing::Values(OvEditorChoiceCase{"Int", OvField(int(1)), isA<OvQIntEditor>()},
                      OvEditorChoiceCase{"Unsigned", OvField(3000000000u), isA<OvQIntEditor>()},
                      OvEditorChoiceCase{"Float", OvField(1.5f), isA<OvQDoubleEditor>()},
                      OvEditorChoiceCase{"Bool", OvField(true), isA<OvQBoolEditor>()},
                      OvEditorChoiceCase{"String", OvField(std::string("a")), isA<OvQStringEditor>()},
                      OvEditorChoiceCase{"Colour", OvField(OvColor::white), isA<OvQColorEditor>()},
                      OvEditorChoiceCase{"Int64FallsBackToText", OvField(int64_t(1)), isA<OvQStringEditor>()}),
    [](const ::testing::TestParamInfo<OvEditorChoiceCase>& info) { return info.param.name; });

// Works on the delegate's static table directly. It uses int64_t for its trial entries because the
// table has no row for that type, so no real editor is lost, and it removes them before the end.
TEST_F(OvAttributeModelTest, TheTableIsKeyedByEngineTypeNames)
{
  EXPECT_EQ(OvQAttributeItemDelegate::getTypeKey(typeid(OvColor)), QStringLiteral("OvColorField"));
  // The type name of std::string spells out the underlying basic_string template; finding that in
  // the key would mean the engine's own type name was not used.
  EXPECT_FALSE(OvQAttributeItemDelegate::getTypeKey(typeid(std::string)).contains(QStringLiteral("basic_string")));
  EXPECT_TRUE(OvQAttributeItemDelegate::editorRegistered(typeid(int)));
  EXPECT_FALSE(OvQAttributeItemDelegate::editorRegistered(typeid(int64_t)));

  // A replacement deletes the editor it replaces; an unregistration without deletion hands
  // the editor back.
  QPointer<OvQFieldEditor> first = OvQAttributeItemDelegate::findFieldEditor(nullptr);
  // The pointer is kept because this editor comes back to the test when its row is removed without
  // deletion.
  OvQIntEditor* replacement = new OvQIntEditor();
  // No pointer is kept to this editor: the registration on the next line deletes it.
  OvQAttributeItemDelegate::registerEditor(typeid(int64_t), new OvQIntEditor());
  OvQAttributeItemDelegate::registerEditor(typeid(int64_t), replacement);
  EXPECT_TRUE(OvQAttributeItemDelegate::editorRegistered(typeid(int64_t)));
  // Passing false takes the row out and leaves the editor alive, so the delete below belongs to
  // the test; passing true here would make it a double deletion.
  OvQAttributeItemDelegate::unregisterEditor(typeid(int64_t), false);
  EXPECT_FALSE(OvQAttributeItemDelegate::editorRegistered(typeid(int64_t)));
  delete replacement;
  // The editor found for a null item must outlive the changes made to another type's row; the
  // QPointer would have become null if it had been deleted.
  EXPECT_FALSE(first.isNull());

  // A class without a row of its own uses its nearest parent's row.
  OvQAttributeItemDelegate::registerEditor(*OvTestWidget::msType, new OvQVoidEditor());
  // Only the parent class was registered, so a positive answer here comes from the search up the
  // class hierarchy.
  EXPECT_TRUE(OvQAttributeItemDelegate::editorRegistered(*Testing::OvTestDerivedWidget::msType));
  // Passing true deletes the editor together with its row. The derived class then has no row to
  // inherit, and the table is as the test found it.
  OvQAttributeItemDelegate::unregisterEditor(*OvTestWidget::msType, true);
  EXPECT_FALSE(OvQAttributeItemDelegate::editorRegistered(*Testing::OvTestDerivedWidget::msType));
}

// Follows one integer from loading to typing to stepping, with a running count of writes that
// separates loading from editing.
TEST_F(OvDelegateTest, AnEditIsWrittenOnceAndALoadIsNotWritten)
{
  OvTestWidget widget;
  // Set before the counter exists, so that this preparation is not counted.
  widget.setCount(5);
  mModel->addItem("Count", {{&widget, widgetAttribute("Count")}}, nullptr);
  showModel();
  // Starts before the editor opens: a load that wrote the value back would leave the count at 1
  // and not 0.
  OvModificationCounter counter(widget);
  QSpinBox* spinBox = qobject_cast<QSpinBox*>(openEditor(0));
  ASSERT_NE(spinBox, nullptr);
  EXPECT_EQ(spinBox->value(), 5);
  EXPECT_EQ(counter.mCount, 0);

  // With the whole text selected, the first key replaces the 5 and is not added to it.
  spinBox->selectAll();
  QTest::keyClicks(spinBox, "42");
  EXPECT_EQ(widget.getCount(), 42);
  // "4", then "42": one write per change.
  EXPECT_EQ(counter.mCount, 2);
  // A step is written at once, without Return: 42 becomes 43 in a third write.
  QTest::keyClick(spinBox, Qt::Key_Up);
  EXPECT_EQ(widget.getCount(), 43);
  EXPECT_EQ(counter.mCount, 3);
}

TEST_F(OvDelegateTest, UnsignedValuesAboveTheSignedRangeAreShownAndEdited)
{
  OvDynamicObject* object = OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(false, "Big", OvField(3000000000u), false, false));
  mModel->addItem("Big", {{object, object->getAttribute("Big")}}, nullptr);
  showModel();
  // Cast to QAbstractSpinBox and not to QSpinBox, whose int value could not hold the 3000000000
  // expected below.
  QAbstractSpinBox* spinBox = qobject_cast<QAbstractSpinBox*>(openEditor(0));
  ASSERT_NE(spinBox, nullptr);
  EXPECT_EQ(spinBox->text(), QStringLiteral("3000000000"));
  spinBox->selectAll();
  // 4294967295 is the largest 32-bit unsigned value, so the complete number is just accepted, and
  // so is each shorter number on the way to it.
  QTest::keyClicks(spinBox, "4294967295");
  const OvField value = object->getAttributeValue("Big");
  // Checks the type before the value: an edit must not turn the attribute into another number
  // type.
  ASSERT_TRUE(value.isOfType<unsigned int>());
  EXPECT_EQ(value.getValue<unsigned int>(), 4294967295u);
  // The view goes before the object, because the open editor still stands on the object's
  // attribute.
  mView.reset();
  object->destroy();
}

// A slider comes with a range that differs from the value type's own at both ends: for an
// unsigned value a lowest value of 0 is no range at all.
TEST_F(OvDelegateTest, ASliderComesOnlyWithARangeNarrowerThanTheValueType)
{
  // The last member says whether a slider is expected beside the spin box for this type and
  // metadata.
  struct Case
  {
    const char* name;
    OvField value;
    const char* metaData;
    bool slider;
  };
  // For an unsigned type 0 is already the lowest value, so range_min=0 narrows nothing and no
  // slider comes, while range_min=1 does narrow it. For an int, whose own lowest value is
  // -2147483648, 0 is a real limit. The last row limits one end only, which is not enough.
  const Case cases[] = {
      {"unsigned from 0", OvField(7u), "range_min=0;range_max=10;", false},
      {"unsigned from 1", OvField(7u), "range_min=1;range_max=10;", true},
      {"unsigned short from 0", OvField(static_cast<unsigned short>(7)), "range_min=0;range_max=10;", false},
      {"signed from 0", OvField(7), "range_min=0;range_max=10;", true},
      {"signed from 0 without a slider", OvField(7), "range_min=0;range_max=10;show_slider=false;", false},
      {"signed with only a lowest value", OvField(7), "range_min=0;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(false, "Value", c.value, false, false));
    // Set before the row is built and its editor opened, because whether a slider is made depends
    // on this text.
    object->editAttribute("Value")->setMetaData(c.metaData);
    // A fresh view and model for each case, so that no earlier editor is found.
    ASSERT_NO_FATAL_FAILURE(showValueInAFreshView(*object));
    QWidget* editor = openEditor(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QAbstractSlider*>() != nullptr, c.slider);
    // The container that holds slider and spin box is recognised by this object name; without a
    // slider the field editor's widget does not carry it.
    EXPECT_EQ(editor->objectName() == QStringLiteral("editorWidget"), c.slider);
    QAbstractSpinBox* spinBox = spinBoxOf(editor);
    ASSERT_NE(spinBox, nullptr);
    // The value must show as 7 in both layouts, so that choosing a slider never changes the
    // number.
    EXPECT_EQ(spinBox->text(), QStringLiteral("7"));
    mView.reset();
    mModel.reset();
    object->destroy();
  }
}

// What the user types into a number cell is what the attribute holds, whatever the decimal
// separator, the locale and the slider beside the spin box make of it.
TEST_F(OvDelegateTest, TypedNumbersReachTheAttributeUnchanged)
{
  // The expected field carries a type as well as a value, since an edit has to keep both.
  struct Case
  {
    const char* name;
    OvField initial;
    const char* metaData;
    QLocale::Language language;
    const char* typed;
    OvField expected;
  };
  // The slider rows use numbers that binary fractions hold inexactly: 0.29 times 100 gives
  // 28.999999999999996, so a position cut to 28 would bring back 0.28. 3000000000 is beyond the
  // int positions of a QSlider. In the last row 38 nines round to 1e38f, while a 39th would make
  // about 1e39, above the largest float of about 3.4e38, so further digits are refused.
  const Case cases[] = {
      {"point in a C locale", OvField(0.0), "", QLocale::C, "3.5", OvField(3.5)},
      {"comma in a C locale", OvField(0.0), "", QLocale::C, "3,5", OvField(3.5)},
      {"point in a German locale", OvField(0.0), "", QLocale::German, "3.5", OvField(3.5)},
      {"comma in a German locale", OvField(0.0), "", QLocale::German, "3,5", OvField(3.5)},
      {"a float stays a float", OvField(0.0f), "", QLocale::C, "1.25", OvField(1.25f)},
      {"hundredths beside a slider", OvField(0.0), "range_min=0;range_max=1;decimals=2;", QLocale::C, "0.29",
       OvField(0.29)},
      {"a float beside a slider", OvField(0.0f), "range_min=0;range_max=1;decimals=2;", QLocale::C, "0.57",
       OvField(0.57f)},
      {"an unsigned value beyond the slider's positions", OvField(1u), "range_min=1;range_max=4000000000;", QLocale::C,
       "3000000000", OvField(3000000000u)},
      {"a float takes no number beyond its largest", OvField(0.0f), "", QLocale::C,
       "9999999999999999999999999999999999999999", OvField(1e38f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(false, "Value", c.initial, false, false));
    object->editAttribute("Value")->setMetaData(c.metaData);
    ASSERT_NO_FATAL_FAILURE(showValueInAFreshView(*object, QLocale(c.language)));
    QWidget* editor = openEditor(0);
    ASSERT_NE(editor, nullptr);
    QAbstractSpinBox* spinBox = spinBoxOf(editor);
    ASSERT_NE(spinBox, nullptr);
    spinBox->selectAll();
    QTest::keyClicks(spinBox, c.typed);
    QTest::keyClick(spinBox, Qt::Key_Return);
    const OvField value = object->getAttributeValue("Value");
    EXPECT_STREQ(value.getRTTIType().name(), c.expected.getRTTIType().name());
    // Compared without a tolerance on purpose. 0.57f widened to a double equals only the same
    // float widened, so a value one rounding step away fails.
    EXPECT_EQ(value.toDouble(), c.expected.toDouble());
    mView.reset();
    mModel.reset();
    object->destroy();
  }
}

// What an author sees of a number and what stays of it, in every language of the program: the
// cell shows six significant digits, the editor its decimals with the language's separator, and
// the value keeps every digit until the author types another number (leaving the editor, or
// typing again the digits it shows, changes nothing); a point or a comma types the same number.
TEST_F(OvDelegateTest, NumbersKeepTheirDigitsUntilTheAuthorTypesAnother)
{
  // Three ways to end an edit. The first two must keep the value, digits beyond the shown ones
  // included; only the third may replace it.
  enum Action
  {
    eLeave,  // the editor opened, then another row clicked
    eRetype, // the editor's own text typed over it, then Return
    eType,   // the text of the case typed over the editor's, then Return
  };
  struct Case
  {
    const char* name;
    OvField initial;
    const char* cell;
    Action action;
    const char* typed;
    OvField expected;
  };
  // Six significant digits turn 0.123456789 into 0.123457 and 12345678.9 into 1.23457e+07. Each is
  // less exact than the value, so writing the shown text back would be noticed. The rows that
  // start from 0.0 check that both separators give the same number in every language of the list.
  const Case cases[] = {
      {"a double of more digits, left", OvField(0.123456789), "0.123457", eLeave, "", OvField(0.123456789)},
      {"a double of more digits, typed again", OvField(0.123456789), "0.123457", eRetype, "", OvField(0.123456789)},
      {"a large double, left", OvField(12345678.9), "1.23457e+07", eLeave, "", OvField(12345678.9)},
      {"a large double, typed again", OvField(12345678.9), "1.23457e+07", eRetype, "", OvField(12345678.9)},
      {"a float of more digits, typed again", OvField(0.123456789f), "0.123457", eRetype, "", OvField(0.123456789f)},
      {"other digits replace the value", OvField(0.123456789), "0.123457", eType, "0,12345", OvField(0.12345)},
      {"a comma", OvField(0.0), "0", eType, "0,8", OvField(0.8)},
      {"a point", OvField(0.0), "0", eType, "0.8", OvField(0.8)},
      {"a comma in a large number", OvField(0.0), "0", eType, "12345678,9", OvField(12345678.9)},
      {"a comma in a float", OvField(0.0f), "0", eType, "0,8", OvField(0.8f)},
  };
  // English writes the decimal point and the other four write a comma, so both separators are
  // typed as the native and as the foreign one.
  const QLocale::Language languages[] = {QLocale::English, QLocale::French, QLocale::Spanish, QLocale::Greek,
                                         QLocale::Italian};
  // A default-constructed QLocale is a copy of the current default, kept here to be put back after
  // the loops.
  const QLocale before;
  for (QLocale::Language language : languages)
    for (const Case& c : cases) {
      SCOPED_TRACE(QLocale::languageToString(language).toStdString() + ", " + c.name);
      // As the program does when it runs in a language.
      QLocale::setDefault(QLocale(language, QLocale::AnyCountry));
      OvDynamicObject* object = OvDynamicObject::create();
      ASSERT_TRUE(object->addAttribute(false, "Value", c.initial, false, false));
      // Gives the tree a second row to click, which is how the eLeave action takes the focus and
      // the current cell away from the editor.
      ASSERT_TRUE(object->addAttribute(false, "Other", OvField(0), false, false));
      mView.reset(new QTreeView());
      mDelegate = new OvQAttributeItemDelegate(mView.get());
      mView->setItemDelegate(mDelegate);
      mView->resize(400, 300);
      mModel.reset(new OvQAttributeModel(nullptr, false, false, false, false, &mCategories));
      OvFieldItem* item = mModel->addItem("Value", {{object, object->getAttribute("Value")}}, nullptr);
      mModel->addItem("Other", {{object, object->getAttribute("Other")}}, nullptr);
      ASSERT_NO_FATAL_FAILURE(showModel());
      // The expected cell text has a point in all languages; only the editor follows the
      // language's separator. The next check asks the model for the same text, so the two sources
      // must agree.
      EXPECT_EQ(OvQAttributeItemDelegate::findFieldEditor(item)->getText(item), QLatin1String(c.cell));
      EXPECT_EQ(mModel->data(mModel->index(0, 1), Qt::DisplayRole).toString(), QLatin1String(c.cell));

      // Created after the object and the view are ready and before the editor opens, so that it
      // counts what loading and leaving write.
      OvModificationCounter counter(*object);
      // The cell chosen, then opened with the edit key.
      mView->setCurrentIndex(mModel->index(0, 1));
      // Goes through the view's own edit trigger, unlike openEditor, which calls edit directly.
      QTest::keyClick(mView.get(), Qt::Key_F2);
      QApplication::processEvents();
      OvQMainFieldEditorWidget* host = mView->findChild<OvQMainFieldEditorWidget*>();
      ASSERT_NE(host, nullptr);
      QAbstractSpinBox* spinBox = spinBoxOf(host->getSpecializedFieldEditorWidget());
      ASSERT_NE(spinBox, nullptr);
      // The editor shows the language's decimal separator.
      EXPECT_TRUE(spinBox->text().contains(QLocale().decimalPoint())) << spinBox->text().toStdString();
      if (c.action == eLeave) {
        // The click lands in the middle of the name cell of the second row, away from the open
        // editor.
        QTest::mouseClick(mView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          mView->visualRect(mModel->index(1, 0)).center());
        QApplication::processEvents();
        // A closed editor is deleted through a DeferredDelete event, which a plain processEvents
        // call may leave in the queue. Sending it explicitly makes the next check mean that the
        // editor was really closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(mView->findChild<OvQMainFieldEditorWidget*>(), nullptr);
        EXPECT_EQ(counter.mCount, 0);
      } else {
        // For eRetype the text is read from the spin box, so it already has the language's
        // separator and the number of decimals shown.
        const QString typed = c.action == eRetype ? spinBox->text() : QString::fromUtf8(c.typed);
        spinBox->selectAll();
        QTest::keyClicks(spinBox, typed);
        QTest::keyClick(spinBox, Qt::Key_Return);
        QApplication::processEvents();
      }
      const OvField value = object->getAttributeValue("Value");
      EXPECT_STREQ(value.getRTTIType().name(), c.expected.getRTTIType().name());
      // Seventeen significant digits tell any two different doubles apart, so a value rounded to
      // the editor's decimals cannot pass as the original.
      EXPECT_EQ(value.toString(nullptr, 17), c.expected.toString(nullptr, 17));
      mView.reset();
      mModel.reset();
      object->destroy();
    }
  // The default locale belongs to the whole process; left changed, it would alter how later tests
  // read and show numbers.
  QLocale::setDefault(before);
}

// The arrow keys step a number by the metadata's step and stop at the ends of its range, the
// value type's own range included: no number wraps around.
TEST_F(OvDelegateTest, ArrowsStepWithinTheRange)
{
  struct Case
  {
    const char* name;
    OvField initial;
    const char* metaData;
    Qt::Key key;
    OvField expected;
  };
  // Rows without a step use 1, so -0.0 goes to 1.0. At the ends the value must stay: 1.0 plus 0.5
  // is held at 1.0, a short at 32767 must not become -32768, and an unsigned short at 0 must not
  // become 65535. The lowest int is written as -2147483647 - 1 because the literal 2147483648 does
  // not fit an int.
  const Case cases[] = {
      {"a quarter step", OvField(1.0), "step=0.25;decimals=2;", Qt::Key_Up, OvField(1.25)},
      {"a double at its top", OvField(1.0), "range_min=0;range_max=1;step=0.5;", Qt::Key_Up, OvField(1.0)},
      {"a float stepped down", OvField(0.5f), "step=0.125;decimals=3;", Qt::Key_Down, OvField(0.375f)},
      {"negative zero stepped up", OvField(-0.0), "", Qt::Key_Up, OvField(1.0)},
      {"an int step of five", OvField(1), "step=5;", Qt::Key_Up, OvField(6)},
      {"an int at its top", OvField(2147483647), "", Qt::Key_Up, OvField(2147483647)},
      {"an int at its bottom", OvField(int(-2147483647 - 1)), "", Qt::Key_Down, OvField(int(-2147483647 - 1))},
      {"an int at its metadata top", OvField(10), "range_min=-10;range_max=10;", Qt::Key_Up, OvField(10)},
      {"an unsigned int at its top", OvField(4294967295u), "", Qt::Key_Up, OvField(4294967295u)},
      {"an unsigned int at 0", OvField(0u), "", Qt::Key_Down, OvField(0u)},
      {"a short at its top", OvField(static_cast<short>(32767)), "", Qt::Key_Up, OvField(static_cast<short>(32767))},
      {"an unsigned short at its top", OvField(static_cast<unsigned short>(65535)), "", Qt::Key_Up,
       OvField(static_cast<unsigned short>(65535))},
      {"an unsigned short at 0", OvField(static_cast<unsigned short>(0)), "", Qt::Key_Down,
       OvField(static_cast<unsigned short>(0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(false, "Value", c.initial, false, false));
    object->editAttribute("Value")->setMetaData(c.metaData);
    ASSERT_NO_FATAL_FAILURE(showValueInAFreshView(*object));
    QWidget* editor = openEditor(0);
    ASSERT_NE(editor, nullptr);
    QAbstractSpinBox* spinBox = spinBoxOf(editor);
    ASSERT_NE(spinBox, nullptr);
    // A single key press without Return: the step has to reach the attribute by itself.
    QTest::keyClick(spinBox, c.key);
    const OvField value = object->getAttributeValue("Value");
    EXPECT_STREQ(value.getRTTIType().name(), c.expected.getRTTIType().name());
    // A double holds every 32-bit integer exactly, so this comparison loses nothing for the
    // integer rows.
    EXPECT_EQ(value.toDouble(), c.expected.toDouble());
    mView.reset();
    mModel.reset();
    object->destroy();
  }
}

// A short value never takes a number it cannot hold: what the spin box shows is what the
// attribute holds, never the low bits of a larger number.
TEST_F(OvDelegateTest, ShortValuesHoldWhatTheSpinBoxShows)
{
  // The shown number is what remains after the keys the spin box refused, and the attribute must
  // hold the same.
  struct Case
  {
    const char* name;
    OvField initial;
    const char* typed;
    int64_t shown;
  };
  // A digit that would leave the range is refused as it is typed. For 70000 the field takes 7000
  // and rejects the last zero, as 70000 is above 65535; keeping the low 16 bits would have given
  // 4464. In the same way 40000 stops at 4000 for a short, whose top is 32767.
  const Case cases[] = {
      {"unsigned short at its top", OvField(static_cast<unsigned short>(1)), "65535", 65535},
      {"unsigned short beyond its top", OvField(static_cast<unsigned short>(1)), "70000", 7000},
      {"short beyond its top", OvField(static_cast<short>(1)), "40000", 4000},
      {"short below its bottom", OvField(static_cast<short>(1)), "-40000", -4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(false, "Value", c.initial, false, false));
    ASSERT_NO_FATAL_FAILURE(showValueInAFreshView(*object));
    // Both short types are edited in a plain QSpinBox, whose int covers their ranges; value() can
    // therefore be compared directly below.
    QSpinBox* spinBox = qobject_cast<QSpinBox*>(openEditor(0));
    ASSERT_NE(spinBox, nullptr);
    spinBox->selectAll();
    QTest::keyClicks(spinBox, c.typed);
    QTest::keyClick(spinBox, Qt::Key_Return);
    EXPECT_EQ(spinBox->value(), c.shown);
    const OvField value = object->getAttributeValue("Value");
    // The type must still be the one the attribute started with, although the spin box works in
    // int.
    EXPECT_STREQ(value.getRTTIType().name(), c.initial.getRTTIType().name());
    EXPECT_EQ(value.toInt(), c.shown);
    mView.reset();
    mModel.reset();
    object->destroy();
  }
}

// Moving the slider writes the value it stands for; the slider follows what is typed.
TEST_F(OvDelegateTest, TheSliderAndTheSpinBoxFollowEachOther)
{
  OvDynamicObject* object = OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(true, "Value", OvField(0.0), false, false));
  object->editAttribute("Value")->setMetaData("range_min=0;range_max=10;decimals=2;");
  mModel->addItem("Value", {{object, object->getAttribute("Value")}}, nullptr);
  showModel();
  QWidget* editor = openEditor(0);
  ASSERT_NE(editor, nullptr);
  // Looked up by their own classes and not through spinBoxOf, because the test sets and reads the
  // slider's position directly.
  OvQDoubleSlider* slider = editor->findChild<OvQDoubleSlider*>();
  OvQDoubleSpinBox* spinBox = editor->findChild<OvQDoubleSpinBox*>();
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(spinBox, nullptr);
  OvModificationCounter counter(*object);
  // With two decimals a slider position counts hundredths, so 150 stands for 1.5.
  slider->setValue(150);
  EXPECT_EQ(object->getAttributeValue("Value").toDouble(), 1.5);
  EXPECT_EQ(spinBox->value(), 1.5);
  // One move gives one write: the spin box that follows the slider must not write the same value a
  // second time.
  EXPECT_EQ(counter.mCount, 1);
  spinBox->selectAll();
  QTest::keyClicks(spinBox, "7.25");
  // The other direction of the same scale: 7.25 times 100 is position 725. No Return is sent, so
  // the slider follows while the text is typed.
  EXPECT_EQ(slider->value(), 725);
  EXPECT_EQ(object->getAttributeValue("Value").toDouble(), 7.25);
  mView.reset();
  object->destroy();
}

// An enumeration is edited by its value names: loading writes nothing, a choice writes the
// chosen value, and a value outside the names reads as an error in its cell.
TEST_F(OvDelegateTest, EnumerationsAreChosenByName)
{
  OvDynamicObject* object = OvDynamicObject::create();
  // Starts on the second name, so that the Down key below has a name after it to move to.
  ASSERT_TRUE(object->addAttribute(true, "State", OvField(OvFoundation::eDisabled), false, false));
  ASSERT_TRUE(
      object->addAttribute(true, "Outside", OvField(static_cast<OvFoundation::OvActivationState>(7)), false, false));
  // The enumeration has three names, so 7 matches none of them; this row gives the error text and
  // the empty choice.
  mModel->addItem("State", {{object, object->getAttribute("State")}}, nullptr);
  OvFieldItem* outsideItem = mModel->addItem("Outside", {{object, object->getAttribute("Outside")}}, nullptr);
  showModel();
  OvQFieldEditor* enumEditor = OvQAttributeItemDelegate::findFieldEditor(outsideItem);
  ASSERT_NE(dynamic_cast<OvQEnumEditor*>(enumEditor), nullptr);
  EXPECT_EQ(enumEditor->getText(outsideItem), QStringLiteral("#Error: Invalid Value"));
  // Created before the first editor opens and kept until the end, so opening the second row is
  // also checked for writes.
  OvModificationCounter counter(*object);
  QComboBox* box = qobject_cast<QComboBox*>(openEditor(0));
  ASSERT_NE(box, nullptr);
  QStringList names;
  for (int i = 0; i < box->count(); ++i)
    names << box->itemText(i);
  // The names must come in this order, since the Down key below relies on DefaultActivation
  // following Disabled.
  EXPECT_EQ(names, QStringList({"Enabled", "Disabled", "DefaultActivation"}));
  EXPECT_EQ(box->currentText(), QStringLiteral("Disabled"));
  EXPECT_EQ(counter.mCount, 0);
  QTest::keyClick(box, Qt::Key_Down);
  const OvField state = object->getAttributeValue("State");
  ASSERT_TRUE(state.isOfType<OvFoundation::OvActivationState>());
  EXPECT_EQ(state.getValue<OvFoundation::OvActivationState>(), OvFoundation::eDefaultActivation);
  EXPECT_EQ(counter.mCount, 1);

  // The first editor has to be gone before the second opens, or openEditor could find the first
  // host and return its combo box.
  mView->closePersistentEditor(mModel->index(0, 1));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QComboBox* outside = qobject_cast<QComboBox*>(openEditor(1));
  ASSERT_NE(outside, nullptr);
  // An index of -1 is a combo box without a choice. Selecting the first name here would show a
  // value the attribute does not hold.
  EXPECT_EQ(outside->currentIndex(), -1);
  // Still the one write from the Down key: opening an editor on a value without a name does not
  // replace that value.
  EXPECT_EQ(counter.mCount, 1);
  mView.reset();
  object->destroy();
}

// Two enumerations whose first value is named "\u00c9t\u00e9", one in ISO 8859-1 bytes and one
// in UTF-8 bytes, for an engine set to either character set.
enum OvLatin1Season : int32_t
{
  // The enumerators count from 0 and serve as positions in the arrays of names below.
  eLatin1Summer,
  eLatin1Winter
};
enum OvUtf8Season : int32_t
{
  eUtf8Summer,
  eUtf8Winter
};
// The bytes are written as escapes so that they do not depend on the encoding of this source text.
// Each array follows the order of its enumeration's values.
const char* gLatin1SeasonNames[] = {"\xc9t\xe9", "Hiver"};
const char* gUtf8SeasonNames[] = {"\xc3\x89t\xc3\xa9", "Hiver"};

// The names of an enumeration are engine text: the list, the cell and the value written back
// read them in the engine's character set, so a value named in it is shown, found and chosen
// (in ISO 8859-1 the list read them as UTF-8: the value was not found and a choice wrote
// nothing).
TEST_F(OvDelegateTest, EnumerationNamesFollowTheEnginesCharacterSet)
{
  // The types go into the engine's shared table of fields, so they are removed again at the end of
  // the test.
  OvFoundation::OvFieldManager& fields = OvFoundation::OvFieldManager::get();
  fields.addEnumerationType<OvLatin1Season>("OvLatin1SeasonField", 2, gLatin1SeasonNames);
  fields.addEnumerationType<OvUtf8Season>("OvUtf8SeasonField", 2, gUtf8SeasonNames);
  const int previous = getDefaultCharSet();
  // The expected text is built from UTF-8 bytes with Qt alone, independent of the engine's
  // character set that is being tested.
  const QString summer = QString::fromUtf8("\xc3\x89t\xc3\xa9");
  {
    // The rows' values end before their field types are removed.
    struct Row
    {
      // Each row pairs a character set with the enumeration whose name bytes are written in it: 4
      // with the ISO 8859-1 names and 106 with the UTF-8 ones.
      int charSet;
      OvField summer;
      OvField winter;
    };
    const Row rows[] = {{4, OvField(eLatin1Summer), OvField(eLatin1Winter)},
                        {106, OvField(eUtf8Summer), OvField(eUtf8Winter)}};
    for (const Row& row : rows) {
      SCOPED_TRACE(row.charSet);
      // Switched before the object, the model and the editor are made, so everything that decodes
      // a name in this pass sees the same set.
      setDefaultCharSet(row.charSet);
      OvDynamicObject* object = OvDynamicObject::create();
      ASSERT_TRUE(object->addAttribute(true, "Value", row.summer, false, false));
      mView.reset(new QTreeView());
      mDelegate = new OvQAttributeItemDelegate(mView.get());
      mView->setItemDelegate(mDelegate);
      mView->resize(400, 300);
      mModel.reset(new OvQAttributeModel(nullptr, false, false, false, false, &mCategories));
      OvFieldItem* item = mModel->addItem("Value", {{object, object->getAttribute("Value")}}, nullptr);
      showModel();
      OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(item);
      ASSERT_NE(dynamic_cast<OvQEnumEditor*>(editor), nullptr);
      EXPECT_EQ(editor->getText(item), summer);

      OvModificationCounter counter(*object);
      QComboBox* box = qobject_cast<QComboBox*>(openEditor(0));
      ASSERT_NE(box, nullptr);
      QStringList names;
      for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
      // The second name is plain ASCII, with the same bytes in both sets; only the first one shows
      // whether the decoding is right.
      EXPECT_EQ(names, QStringList({summer, QStringLiteral("Hiver")}));
      EXPECT_EQ(box->currentIndex(), 0);
      // Down writes the ASCII name's value and Up goes back to the accented one. The second step
      // is the telling one, as its name has to be matched outside ASCII before the value can be
      // written.
      QTest::keyClick(box, Qt::Key_Down);
      EXPECT_EQ(object->getAttributeValue("Value"), row.winter);
      QTest::keyClick(box, Qt::Key_Up);
      EXPECT_EQ(object->getAttributeValue("Value"), row.summer);
      // Exactly the two key presses: loading the list and selecting the current name wrote
      // nothing.
      EXPECT_EQ(counter.mCount, 2);
      mView.reset();
      mModel.reset();
      object->destroy();
    }
  }
  // By now the scope above has ended and the fields of both enumerations are gone, so the types
  // can be taken out of the table.
  setDefaultCharSet(previous);
  fields.remove("OvUtf8SeasonField");
  fields.remove("OvLatin1SeasonField");
}

// A text marked as a font family is chosen in a font list, or typed there; any other kind of
// text is typed in a line.
TEST_F(OvDelegateTest, FontFamiliesAreChosenOrTyped)
{
  OvDynamicObject* object = OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(true, "Family", OvField(std::string("Nothing Such")), false, false));
  ASSERT_TRUE(object->addAttribute(true, "Path", OvField(std::string("a")), false, false));
  // The string_type entry decides between the two editors; the values of both attributes are
  // ordinary strings.
  object->editAttribute("Family")->setMetaData("string_type=font-family;");
  object->editAttribute("Path")->setMetaData("string_type=path;");
  mModel->addItem("Family", {{object, object->getAttribute("Family")}}, nullptr);
  mModel->addItem("Path", {{object, object->getAttribute("Path")}}, nullptr);
  showModel();
  OvModificationCounter counter(*object);
  QFontComboBox* box = qobject_cast<QFontComboBox*>(openEditor(0));
  ASSERT_NE(box, nullptr);
  // The Down key below needs a second font in the list to move to.
  ASSERT_GT(box->count(), 1);
  // A family that is not in the list stays as the current text, so opening the editor does not
  // swap it for an installed one.
  EXPECT_EQ(box->currentText(), QStringLiteral("Nothing Such"));
  EXPECT_EQ(counter.mCount, 0);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down);
  // Compared with the box itself and not with a fixed name, because the installed fonts differ
  // between machines.
  EXPECT_EQ(QString::fromStdString(object->getAttributeValue("Family").getValue<std::string>()), box->currentText());
  box->lineEdit()->selectAll();
  // The keys go to the line edit inside the combo box; without Return the typed name must already
  // be in the attribute.
  QTest::keyClicks(box->lineEdit(), "Zq Family");
  EXPECT_EQ(object->getAttributeValue("Family").getValue<std::string>(), "Zq Family");

  // Closes and deletes the first editor, so that the lookup for the second row cannot return the
  // font list.
  mView->closePersistentEditor(mModel->index(0, 1));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QWidget* path = openEditor(1);
  ASSERT_NE(path, nullptr);
  EXPECT_NE(qobject_cast<QLineEdit*>(path), nullptr);
  EXPECT_EQ(qobject_cast<QFontComboBox*>(path), nullptr);
  mView.reset();
  object->destroy();
}

// Objects edited together that disagree show no value: not in the painted cell, nor in the
// model's text, nor in the editor, which shows no choice made (a partly checked box without
// text, a combo box without a current name, a colour button without a colour, an empty number
// field, also beside a slider). Objects that agree show their value everywhere.
TEST_F(OvDelegateTest, ObjectsThatDisagreeShowNoValue)
{
  // When agreedText is null the expected text is taken from the editor's own getText; the painted
  // cell is then still checked against it. The default for metaData lets rows without a slider
  // leave it out.
  struct Case
  {
    const char* name;
    OvField first;
    OvField second;
    const char* agreedText; // what the cell shows when both hold the first value
    const char* metaData = "";
  };
  const Case cases[] = {
      {"booleans", OvField(true), OvField(false), "True"},
      {"enumerations", OvField(OvFoundation::eDisabled), OvField(OvFoundation::eEnabled), nullptr},
      {"colours", OvField(OvColor(1.0f, 0.0f, 0.0f, 1.0f)), OvField(OvColor(0.0f, 0.0f, 1.0f, 1.0f)),
       "[255, 0, 0] (255)"},
      {"integers", OvField(1), OvField(2), "1"},
      {"doubles", OvField(1.5), OvField(2.5), nullptr},
      {"shorts", OvField(static_cast<short>(3)), OvField(static_cast<short>(4)), "3"},
      {"unsigned integers", OvField(3u), OvField(4000000000u), "3"},
      {"floats", OvField(0.5f), OvField(0.75f), nullptr},
      {"integers beside a slider", OvField(3), OvField(4), "3", "range_min=1;range_max=9;"},
      {"doubles beside a slider", OvField(0.25), OvField(0.75), nullptr, "range_min=0;range_max=1;"},
  };
  for (const Case& c : cases)
    for (const bool agree : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (agree ? ", agreeing" : ", disagreeing"));
      OvDynamicObject* first = Testing::makeValueObject(c.first, c.metaData);
      OvDynamicObject* second = Testing::makeValueObject(agree ? c.first : c.second, c.metaData);
      ASSERT_TRUE(first != nullptr && second != nullptr);
      mView.reset(new QTreeView());
      mDelegate = new OvQAttributeItemDelegate(mView.get());
      mView->setItemDelegate(mDelegate);
      mView->resize(400, 300);
      mModel.reset(new OvQAttributeModel(nullptr, false, false, false, false, &mCategories));
      OvFieldItem* item = mModel->addItem(
          "Value", {{first, first->getAttribute("Value")}, {second, second->getAttribute("Value")}}, nullptr);
      ASSERT_NE(item, nullptr);
      ASSERT_NO_FATAL_FAILURE(showModel());
      OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(item);
      ASSERT_NE(editor, nullptr);
      // For rows without a fixed text the comparison with getText says little, but the one with
      // the painted line still holds.
      const QString agreed = c.agreedText != nullptr ? QString::fromLatin1(c.agreedText) : editor->getText(item);

      const std::string text = editor->getText(item).toStdString();
      const std::string modelText = mModel->data(mModel->index(0, 1)).toString().toStdString();
      // The painted text of the whole viewport on one line. A row reads as its name, a space and
      // its value, so a cell without a value leaves just "Value".
      const std::string lines = Testing::OvPaintedText::of(mView->viewport()).join(QLatin1Char('|')).toStdString();
      // Only colours have a swatch, and it must vanish when the objects disagree, or the cell
      // would show one object's colour.
      const bool swatch = !editor->getPixmap(item).isNull();
      if (agree) {
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text, agreed.toStdString());
        EXPECT_FALSE(modelText.empty());
        EXPECT_EQ(lines, "Value " + agreed.toStdString());
        EXPECT_EQ(swatch, c.first.isOfType<OvColor>());
      } else {
        EXPECT_EQ(text, "");
        EXPECT_EQ(modelText, "");
        EXPECT_EQ(lines, "Value");
        EXPECT_FALSE(swatch);
      }

      QWidget* widget = openEditor(0);
      ASSERT_NE(widget, nullptr);
      // The kind of widget decides which signs of an empty choice are checked; the same branches
      // cover agreeing and disagreeing rows.
      if (QCheckBox* box = qobject_cast<QCheckBox*>(widget)) {
        EXPECT_EQ(box->checkState(), agree ? Qt::Checked : Qt::PartiallyChecked);
        EXPECT_EQ(box->text().toStdString(), agree ? "True" : "");
        // The user's clicks make the box true, then false, for both objects; partly checked
        // is never one of the states a click gives.
        for (const bool expected : agree ? std::vector<bool>{false, true} : std::vector<bool>{true, false, true}) {
          // The click is placed half the box's height from its left edge, on the check mark,
          // because the widget may be far wider than the area that reacts.
          QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->height() / 2, box->height() / 2));
          EXPECT_EQ(box->checkState(), expected ? Qt::Checked : Qt::Unchecked);
          EXPECT_EQ(box->text().toStdString(), expected ? "True" : "False");
          EXPECT_EQ(first->getAttributeValue("Value").toInt(), int(expected));
          EXPECT_EQ(second->getAttributeValue("Value").toInt(), int(expected));
        }
      } else if (QComboBox* names = qobject_cast<QComboBox*>(widget)) {
        // A negative index means that no name is chosen, which is expected exactly when the
        // objects disagree.
        EXPECT_EQ(names->currentIndex() < 0, !agree);
        EXPECT_EQ(names->currentText().toStdString(), agree ? agreed.toStdString() : "");
      } else if (QPushButton* button = qobject_cast<QPushButton*>(widget)) {
        EXPECT_EQ(button->text().toStdString(), "...");
        // The agreeing colour is pure red, hence #ff0000. The next check asks for an entirely
        // empty style sheet otherwise, so no colour at all is suggested.
        EXPECT_EQ(button->styleSheet().contains(QLatin1String("background-color: #ff0000;")), agree)
            << button->styleSheet().toStdString();
        EXPECT_EQ(button->styleSheet().isEmpty(), !agree) << button->styleSheet().toStdString();
      } else if (QAbstractSpinBox* spinBox = spinBoxOf(widget)) {
        // The field shows the number the cell showed, or none; leaving it shows the same and
        // writes nothing.
        OvModificationCounter firstWrites(*first);
        // Counts each object on its own, so that a write to only one of them cannot go unnoticed.
        OvModificationCounter secondWrites(*second);
        // Run before and after the field loses the focus, to show that leaving neither fills an
        // empty field nor alters a number.
        const auto shows = [&]() {
          // The spin box shows its own decimals.
          const std::string text = spinBox->text().toStdString();
          bool number = false;
          // Parsed in the spin box's locale, as its text uses that separator. An empty text does
          // not parse, which leaves number false.
          const double shown = spinBox->locale().toDouble(spinBox->text(), &number);
          EXPECT_EQ(text.empty(), !agree) << text;
          if (agree) {
            EXPECT_TRUE(number && shown == c.first.toDouble()) << text;
          }
        };
        shows();
        // In this table the rows with metadata are the ones with a range at both ends, so an empty
        // text stands for no slider.
        EXPECT_EQ(spinBox->findChild<QSlider*>() == nullptr && widget->findChild<QSlider*>() == nullptr,
                  std::string(c.metaData).empty());
        spinBox->setFocus();
        // Tab leaves the field the way a user does, which is the moment at which an unchanged
        // field could be written by mistake.
        QTest::keyClick(spinBox, Qt::Key_Tab);
        QApplication::processEvents();
        shows();
        EXPECT_EQ(firstWrites.mCount, 0);
        EXPECT_EQ(secondWrites.mCount, 0);
      }
      mView.reset();
      mModel.reset();
      first->destroy();
      second->destroy();
    }
}

// A step from the empty number field of objects that disagree is a choice for all of them: it
// steps from the number the row holds (0) and writes the result into each object once, rather
// than bringing back that 0 as if it were their value.
TEST_F(OvDelegateTest, AStepFromTheEmptyFieldOfDisagreeingObjectsIsWrittenForAll)
{
  // The two values differ in every row, so the field starts empty, and the expected result depends
  // on neither of them.
  struct Case
  {
    const char* name;
    OvField first;
    OvField second;
    const char* metaData;
    Qt::Key key;
    OvField expected;
  };
  // The step starts from 0 in all rows: one up gives 1, a step of 2 gives 2, and a step of 0.25
  // down gives -0.25. For the ints -3 and 4 the result is 2 and not -1 or 6, which would be a step
  // from one object's value.
  const Case cases[] = {
      {"ints, up", OvField(5), OvField(6), "", Qt::Key_Up, OvField(1)},
      {"ints, down", OvField(5), OvField(6), "", Qt::Key_Down, OvField(-1)},
      {"ints beside a slider, up", OvField(-3), OvField(4), "range_min=-5;range_max=5;step=2;", Qt::Key_Up, OvField(2)},
      {"unsigned ints, up", OvField(5u), OvField(3000000000u), "", Qt::Key_Up, OvField(1u)},
      {"doubles, down", OvField(1.5), OvField(2.5), "step=0.25;", Qt::Key_Down, OvField(-0.25)},
      {"floats beside a slider, up", OvField(0.25f), OvField(0.75f), "range_min=0;range_max=1;step=0.5;", Qt::Key_Up,
       OvField(0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* first = Testing::makeValueObject(c.first, c.metaData);
    OvDynamicObject* second = Testing::makeValueObject(c.second, c.metaData);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    mView.reset(new QTreeView());
    mDelegate = new OvQAttributeItemDelegate(mView.get());
    mView->setItemDelegate(mDelegate);
    mView->resize(400, 300);
    mModel.reset(new OvQAttributeModel(nullptr, false, false, false, false, &mCategories));
    mModel->addItem("Value", {{first, first->getAttribute("Value")}, {second, second->getAttribute("Value")}}, nullptr);
    ASSERT_NO_FATAL_FAILURE(showModel());
    QWidget* widget = openEditor(0);
    ASSERT_NE(widget, nullptr);
    QAbstractSpinBox* spinBox = spinBoxOf(widget);
    ASSERT_NE(spinBox, nullptr);
    // Confirms the starting point: a field already filled with one object's number would make the
    // step mean something else.
    EXPECT_EQ(spinBox->text().toStdString(), "");
    OvModificationCounter firstWrites(*first);
    OvModificationCounter secondWrites(*second);
    QTest::keyClick(spinBox, c.key);
    // Value and type name are joined in one string, so a single comparison checks both and a
    // failure prints both.
    const std::string written = c.expected.toString() + " as " + c.expected.getRTTIType().name();
    for (OvDynamicObject* object : {first, second})
      EXPECT_EQ(object->getAttributeValue("Value").toString() + " as " +
                    object->getAttributeValue("Value").getRTTIType().name(),
                written);
    // After the step the field is no longer empty; it shows the number that was written, read back
    // in the spin box's locale.
    EXPECT_EQ(spinBox->locale().toDouble(spinBox->text()), c.expected.toDouble()) << spinBox->text().toStdString();
    // One write for each object: the reload that follows the edit must not write again.
    EXPECT_EQ(firstWrites.mCount, 1);
    EXPECT_EQ(secondWrites.mCount, 1);
    mView.reset();
    mModel.reset();
    first->destroy();
    second->destroy();
  }
}

// Closing a cell's editor without changing it writes nothing: neither a value cut to the
// decimals or the range the editor shows, nor the first object's value over the others of
// a row whose objects disagree.
TEST_F(OvDelegateTest, AnEditorClosedUnchangedWritesNothing)
{
  struct Case
  {
    const char* name;
    OvField first;
    OvField second; // a null field: the row stands for the first object alone
    const char* metaData;
  };
  // Each value loses something if the editor's content is written back: 12.5 would be cut to 10,
  // 3723.9999 seconds has more digits than milliseconds keep, and 40000 characters pass a
  // QLineEdit's default limit of 32767. 18000000000000000000 is above the largest signed 64-bit
  // number, 9223372036854775807, so it must not pass through a signed type.
  const Case cases[] = {
      {"a double with more digits than shown", OvField(0.123456789), OvField(), ""},
      {"a double beyond its range", OvField(12.5), OvField(), "range_min=0;range_max=10;"},
      {"an int beyond its range", OvField(50), OvField(), "range_min=0;range_max=10;"},
      {"disagreeing doubles", OvField(1.5), OvField(2.5), ""},
      {"disagreeing ints", OvField(1), OvField(2), ""},
      {"disagreeing floats beside a slider", OvField(0.25f), OvField(0.75f), "range_min=0;range_max=1;"},
      {"disagreeing texts", OvField(std::string("one")), OvField(std::string("two")), ""},
      {"disagreeing booleans", OvField(true), OvField(false), ""},
      {"disagreeing enumerations", OvField(OvFoundation::eDisabled), OvField(OvFoundation::eEnabled), ""},
      {"a time with more digits than milliseconds", OvField(OvFoundation::OvTime(3723.9999)), OvField(), ""},
      {"disagreeing dates", OvField(OvFoundation::OvDate(2019, 3, 5)), OvField(OvFoundation::OvDate(2020, 12, 31)), ""},
      {"disagreeing locations", OvField(OvFoundation::OvURL("http://example.org/a.png")),
       OvField(OvFoundation::OvURL("http://example.org/b.png")), ""},
      {"an enumeration outside its names", OvField(static_cast<OvFoundation::OvActivationState>(7)), OvField(), ""},
      {"a double that is not a number", OvField(std::nan("")), OvField(), ""},
      {"a float that is not a number", OvField(std::nanf("")), OvField(), ""},
      {"a 64-bit integer", OvField(int64_t(-9000000000)), OvField(), ""},
      {"an unsigned 64-bit integer", OvField(uint64_t(18000000000000000000u)), OvField(), ""},
      {"an 8-bit integer", OvField(int8_t(-100)), OvField(), ""},
      {"a text longer than a line edit's default length", OvField(std::string(40000, 'a') + "end"), OvField(), ""},
      {"a location longer than a line edit's default length",
       OvField(OvFoundation::OvURL("http://example.org/" + std::string(40000, 'a') + ".png")), OvField(), ""},
  };
  // A way of closing, given the view and the widget that takes the keys; each case is run with
  // each of them.
  struct Closing
  {
    const char* name;
    std::function<void(QTreeView&, QWidget&)> close;
  };
  // Return ends the edit from inside the editor, while a change of the current row makes the view
  // end it from outside.
  const Closing closings[] = {
      {"Return", [](QTreeView&, QWidget& widget) { QTest::keyClick(&widget, Qt::Key_Return); }},
      {"another row chosen", [](QTreeView& view, QWidget&) { view.setCurrentIndex(view.model()->index(1, 0)); }},
  };
  for (const Case& c : cases)
    for (const Closing& closing : closings) {
      SCOPED_TRACE(std::string(c.name) + ", " + closing.name);
      OvDynamicObject* first = Testing::makeValueObject(c.first, c.metaData);
      // An empty second field means a row with one object. The second object is still made, with
      // the first value, so the checks below need no special case; it is just not added to the
      // row.
      OvDynamicObject* second = Testing::makeValueObject(c.second.isEmpty() ? c.first : c.second, c.metaData);
      ASSERT_TRUE(first != nullptr && second != nullptr);
      // The second row exists for the closing that chooses another row.
      ASSERT_TRUE(first->addAttribute(true, "Other", OvField(0), false, false));
      mView.reset(new QTreeView());
      mDelegate = new OvQAttributeItemDelegate(mView.get());
      mView->setItemDelegate(mDelegate);
      mView->resize(400, 300);
      mModel.reset(new OvQAttributeModel(nullptr, false, false, false, false, &mCategories));
      OvObjectsAttributes pairs = {{first, first->getAttribute("Value")}};
      if (!c.second.isEmpty())
        pairs.push_back({second, second->getAttribute("Value")});
      mModel->addItem("Value", pairs, nullptr);
      mModel->addItem("Other", {{first, first->getAttribute("Other")}}, nullptr);
      ASSERT_NO_FATAL_FAILURE(showModel());
      // Read back from the objects and not taken from the table, so the comparison is with what
      // the attribute really held before the editor opened.
      const OvField firstBefore = first->getAttributeValue("Value");
      const OvField secondBefore = second->getAttributeValue("Value");
      OvModificationCounter firstCounter(*first);
      OvModificationCounter secondCounter(*second);
      QWidget* editor = openEditor(0);
      ASSERT_NE(editor, nullptr);
      // Beside a slider the editor is only a container; the key has to go to the spin box inside
      // it.
      QWidget* focused = spinBoxOf(editor) != nullptr ? spinBoxOf(editor) : editor;
      closing.close(*mView, *focused);
      // The view closes an editor on Return through a queued call.
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // Without this check an editor that never closed would pass, since it would have had no
      // reason to write.
      EXPECT_EQ(mView->findChild<OvQMainFieldEditorWidget*>(), nullptr);
      // A value that is not a number equals no value, itself included: its text tells it.
      EXPECT_EQ(first->getAttributeValue("Value").toString(nullptr, 17), firstBefore.toString(nullptr, 17));
      // A value kept as text but turned into another type would pass the comparison above, so the
      // type is checked too.
      EXPECT_STREQ(first->getAttributeValue("Value").getRTTIType().name(), firstBefore.getRTTIType().name());
      EXPECT_EQ(second->getAttributeValue("Value").toString(nullptr, 17), secondBefore.toString(nullptr, 17));
      EXPECT_EQ(firstCounter.mCount, 0);
      EXPECT_EQ(secondCounter.mCount, 0);
      mView.reset();
      mModel.reset();
      first->destroy();
      second->destroy();
    }
}

TEST_F(OvDelegateTest, TextIsWrittenAsUtf8OnEveryKeystroke)
{
  OvTestWidget widget;
  mModel->addItem("Label", {{&widget, widgetAttribute("Label")}}, nullptr);
  showModel();
  // A string without a string_type entry of its own is expected in a plain line edit.
  QLineEdit* line = qobject_cast<QLineEdit*>(openEditor(0));
  ASSERT_NE(line, nullptr);
  // Characters beyond ASCII arrive as key events carrying their text, as an input method
  // delivers them.
  for (const QChar character : QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe4\xb8\xad")) {
    // The key code is 0, as there is no key for such a character; the line edit inserts the text
    // that the event carries. One event per QChar is enough because all of these characters fit in
    // a single UTF-16 unit.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(line, &press);
  }
  // Read without Return and with the editor still open, so the text was written while it was
  // typed. The five characters take nine bytes in UTF-8.
  EXPECT_EQ(widget.getLabel(), "\xc3\xa9t\xc3\xa9 \xe4\xb8\xad");
}

TEST_F(OvDelegateTest, ABooleanLoadedTrueIsNotWrittenBack)
{
  OvDynamicObject* first = OvDynamicObject::create();
  OvDynamicObject* second = OvDynamicObject::create();
  ASSERT_TRUE(first->addAttribute(true, "Visible", OvField(true), false, false));
  ASSERT_TRUE(second->addAttribute(true, "Visible", OvField(false), false, false));
  // The first object appears in both rows, alone and together with the second one, so a change in
  // the first row also decides whether the second row agrees.
  mModel->addItem("Visible", {{first, first->getAttribute("Visible")}}, nullptr);
  mModel->addItem("Both", {{first, first->getAttribute("Visible")}, {second, second->getAttribute("Visible")}},
                  nullptr);
  showModel();
  OvModificationCounter counter(*first);
  QCheckBox* box = qobject_cast<QCheckBox*>(openEditor(0));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(box->text(), QStringLiteral("True"));
  EXPECT_EQ(counter.mCount, 0);
  // Six pixels from the left edge lies on the check mark; the middle of the wide cell could miss
  // the area that reacts.
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
  EXPECT_FALSE(first->getAttributeValue("Visible").getValue<bool>());
  EXPECT_EQ(counter.mCount, 1);

  // Disagreeing objects are written only when the user changes the box.
  mView->closePersistentEditor(mModel->index(0, 1));
  OvModificationCounter secondCounter(*second);
  // The click above made the first object false, equal to the second. Setting it back to true
  // makes the two disagree again before the second row opens.
  first->setAttributeValue("Visible", OvField(true));
  QCheckBox* both = qobject_cast<QCheckBox*>(openEditor(1));
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(secondCounter.mCount, 0);
  EXPECT_FALSE(second->getAttributeValue("Visible").getValue<bool>());
  mView.reset();
  first->destroy();
  second->destroy();
}

// Answers the next modal colour dialog: notes the colour it opened with, picks the colour
// (none when it is invalid), then accepts or rejects.
void answerColorDialog(const QColor& color, bool accept, QColor* opened = nullptr)
{
  // Must be called before the click that opens the dialog, because that click does not return
  // until the dialog ends. The timer then fires inside the dialog's own event loop. The values are
  // captured by copy, as this function has returned by then; the variable behind opened must live
  // until the click returns.
  QTimer::singleShot(0, [color, accept, opened]() {
    QColorDialog* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr)
      return;
    // Read before any colour is picked, so it is the colour the dialog itself started with.
    if (opened != nullptr)
      *opened = dialog->currentColor();
    // An invalid QColor leaves the dialog's colour alone, which stands for a user who accepts
    // without choosing.
    if (color.isValid())
      dialog->setCurrentColor(color);
    if (accept)
      dialog->accept();
    else
      dialog->reject();
  });
}

// One way of answering the dialog, with the colour the attribute should hold afterwards; the
// attribute starts out blue.
struct OvColorDialogCase
{
  const char* name;
  const char* metaData;
  bool accept;
  QColor expected;
};

class OvColorDialogTest : public OvDelegateTest, public ::testing::WithParamInterface<OvColorDialogCase>
{
};

// Red is picked in every row, so what remains at the end depends only on accepting or cancelling.
TEST_P(OvColorDialogTest, TheDialogWritesOnAcceptAndRestoresOnCancel)
{
  OvDynamicObject* object = OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(true, "Tint", OvField(OvColor(0.0f, 0.0f, 1.0f, 1.0f)), false, false));
  object->editAttribute("Tint")->setMetaData(GetParam().metaData);
  mModel->addItem("Tint", {{object, object->getAttribute("Tint")}}, nullptr);
  showModel();
  QPushButton* button = qobject_cast<QPushButton*>(openEditor(0));
  ASSERT_NE(button, nullptr);
  // The answer is scheduled first, since the click below blocks in the modal dialog.
  answerColorDialog(QColor(255, 0, 0), GetParam().accept);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(toQColor(object->getAttributeValue("Tint").getValue<OvColor>()), GetParam().expected);
  mView.reset();
  object->destroy();
}

// The cancelled row expects blue again although red was picked before. The last row turns tracking
// off and shows that accepting alone is enough to write the colour.
INSTANTIATE_TEST_SUITE_P(Rows, OvColorDialogTest,
                         ::testing::Values(OvColorDialogCase{"Accepted", "", true, QColor(255, 0, 0)},
                                           OvColorDialogCase{"CancelledAfterTracking", "", false, QColor(0, 0, 255)},
                                           OvColorDialogCase{"AcceptedWithoutTracking", "track_editor=false;", true,
                                                             QColor(255, 0, 0)}),
                         [](const ::testing::TestParamInfo<OvColorDialogCase>& info) { return info.param.name; });

// Cancelling after the dialog tracked a colour, or accepting the colour the dialog opened
// with, keeps each object's own colour exactly: neither rounded to bytes nor replaced by the
// colour of the row.
TEST_F(OvDelegateTest, CancellingTheColourDialogRestoresEveryObjectExactly)
{
  // These parts do not fall on whole bytes: 0.3 times 255 is 76.5 and 0.45 times 255 is 114.75. A
  // colour that went through a QColor in bytes and back would therefore differ from the original.
  const OvColor firstTint(0.3f, 0.6f, 0.1f, 0.45f);
  const OvColor secondTint(0.7f, 0.2f, 0.9f, 1.0f);
  OvDynamicObject* first = OvDynamicObject::create();
  OvDynamicObject* second = OvDynamicObject::create();
  ASSERT_TRUE(first->addAttribute(true, "Tint", OvField(firstTint), false, false));
  ASSERT_TRUE(second->addAttribute(true, "Tint", OvField(secondTint), false, false));
  // One row with a single object and one with two that disagree, so that restoring is checked for
  // a colour of its own and for several at once.
  mModel->addItem("One", {{first, first->getAttribute("Tint")}}, nullptr);
  mModel->addItem("Both", {{first, first->getAttribute("Tint")}, {second, second->getAttribute("Tint")}}, nullptr);
  showModel();
  struct Answer
  {
    const char* name;
    QColor picked;
    bool accept;
  };
  // The first answer lets the dialog change the colour and then takes it back; the second passes
  // an invalid colour, so the dialog is accepted just as it opened.
  const Answer answers[] = {{"red picked, then cancelled", QColor(255, 0, 0), false},
                            {"accepted as opened", QColor(), true}};
  for (const Answer& answer : answers)
    for (int row : {0, 1}) {
      SCOPED_TRACE(std::string(answer.name) + ", row " + std::to_string(row));
      QPushButton* button = qobject_cast<QPushButton*>(openEditor(row));
      ASSERT_NE(button, nullptr);
      QColor opened;
      answerColorDialog(answer.picked, answer.accept, &opened);
      // Returns only when the scheduled answer has closed the dialog, so opened is filled in from
      // here on.
      QTest::mouseClick(button, Qt::LeftButton);
      // The dialog opens on the row's colour, its alpha included.
      if (row == 0) {
        EXPECT_EQ(opened.rgba(), toQColor(firstTint).rgba());
      }
      // Both objects are checked for both rows: the first row must not touch the second object,
      // and the shared row must not give the two one common colour.
      EXPECT_EQ(first->getAttributeValue("Tint").getValue<OvColor>(), firstTint);
      EXPECT_EQ(second->getAttributeValue("Tint").getValue<OvColor>(), secondTint);
      // The next pass opens an editor again; the old one is closed and deleted so that it is not
      // found in its place.
      mView->closePersistentEditor(mModel->index(row, 1));
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  mView.reset();
  first->destroy();
  second->destroy();
}

// The view may close the row's editor while its colour dialog is open (the dialog goes with
// it): the colour stays as it was and nothing is left to crash on.
TEST_F(OvDelegateTest, TheRowClosedUnderAnOpenColourDialog)
{
  OvDynamicObject* object = OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(true, "Tint", OvField(OvColor(0.0f, 0.0f, 1.0f, 1.0f)), false, false));
  mModel->addItem("Tint", {{object, object->getAttribute("Tint")}}, nullptr);
  showModel();
  QPushButton* button = qobject_cast<QPushButton*>(openEditor(0));
  ASSERT_NE(button, nullptr);
  // The QPointer becomes null when the host is deleted, which the test can then ask about without
  // touching freed memory.
  QPointer<OvQMainFieldEditorWidget> host = mView->findChild<OvQMainFieldEditorWidget*>();
  ASSERT_FALSE(host.isNull());
  // Runs inside the dialog's event loop, while the click handler below is still on the stack. The
  // signal asks the view to close the editor, as the delegate does after an ordinary edit.
  QTimer::singleShot(0, [this, host]() {
    if (!host.isNull())
      emit mDelegate->closeEditor(host.data(), QAbstractItemDelegate::NoHint);
  });
  QTest::mouseClick(button, Qt::LeftButton);
  // The host is already deleted when the click returns, so whatever ran after the dialog had to do
  // without its editor.
  EXPECT_TRUE(host.isNull());
  EXPECT_EQ(object->getAttributeValue("Tint").getValue<OvColor>(), OvColor(0.0f, 0.0f, 1.0f, 1.0f));
  mView.reset();
  object->destroy();
}

// A category row is titled with its display name, else its name, both decoded in the
// engine's character set as the model decodes what it shows.
TEST_F(OvDelegateTest, CategoryTitlesReadInTheEnginesCharacterSet)
{
  const int previous = getDefaultCharSet();
  // The literal is split because a hexadecimal escape takes as many digits as follow, and the c of
  // the next part is one: joined, it would be read as part of the escape.
  const QString ecole = QString::fromUtf8("\xc3\x89"
                                          "cole");
  const QString theme = QString::fromUtf8("Th\xc3\xa9matique");
  for (const int charSet : {106, 4}) {
    for (const bool displayName : {false, true}) {
      SCOPED_TRACE(std::to_string(charSet) + (displayName ? " display name" : " name"));
      // Comes before the calls of toOvString below, which encode the texts in the set that is
      // current at that moment.
      setDefaultCharSet(charSet);
      OvDynamicObject* object = OvDynamicObject::create();
      ASSERT_TRUE(object->addAttribute(false, "A", OvField(int(1)), false, false));
      setMetaData(object->getAttribute("A"), "category=" + toOvString(ecole) + ";");
      // mCategories lives through all four passes, so the case without a display name sets empty
      // metadata and does not rely on there being none.
      mCategories.getCategoryMetadata(toOvString(ecole))
          ->setMetadata(displayName ? "displayname=" + toOvString(theme) + ";" : std::string());
      mView.reset(new QTreeView());
      mDelegate = new OvQAttributeItemDelegate(mView.get());
      mView->setItemDelegate(mDelegate);
      mView->resize(400, 300);
      // The third flag is true here, unlike in the other models of these tests: this one shows its
      // attributes under category rows.
      mModel.reset(new OvQAttributeModel(nullptr, false, false, true, false, &mCategories));
      mModel->addItem("A", {{object, object->getAttribute("A")}}, nullptr);
      showModel();
      const QStringList lines = Testing::OvPaintedText::of(mView->viewport());
      // Read from the painted text, so the title is checked as it appears to the user and not as
      // the model stores it.
      EXPECT_TRUE(lines.contains(displayName ? theme : ecole)) << lines.join(QLatin1Char('|')).toStdString();
      mView.reset();
      mModel.reset();
      object->destroy();
    }
  }
  setDefaultCharSet(previous);
}

// A container's value cell counts its elements: "0 element", "1 element", then "s" from two
// elements on.
TEST_F(OvAttributeModelTest, ContainerCellsCountTheirElements)
{
  // 0 and 1 take the singular, 2 is the first plural, and 11 ends in 1 without being singular.
  const struct
  {
    std::size_t count;
    const char* shown;
  } cases[] = {{0, "0 element"}, {1, "1 element"}, {2, "2 elements"}, {11, "11 elements"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.count);
    OvTestWidget widget;
    // The elements' value does not matter; only their number appears in the cell.
    widget.mValues.assign(row.count, 1.0);
    // Declared after the widget it edits, so it is destroyed first. It is a view of its own, which
    // is why the plain fixture is enough.
    OvQAttributeEditor editor;
    editor.resize(400, 300);
    editor.editObject(&widget, {{"", "Values"}});
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const QStringList lines = Testing::OvPaintedText::of(editor.viewport());
    ASSERT_FALSE(lines.isEmpty());
    // The leading space belongs to the check: without it "11 element" would also end in "1
    // element" and a wrong count could pass.
    EXPECT_TRUE(lines.first().endsWith(QLatin1Char(' ') + QLatin1String(row.shown)))
        << lines.join(QLatin1Char('|')).toStdString();
  }
}

TEST_F(OvAttributeModelTest, ColourCellsShowBytesAndAnOpaqueSwatch)
{
  OvDynamicObject* object = OvDynamicObject::create();
  // Chosen to show how parts become bytes: 0.502 times 255 is 128.01 and gives 128, while 0.999
  // times 255 is 254.745 and gives 254, so the fraction is dropped and not rounded up.
  ASSERT_TRUE(object->addAttribute(false, "Tint", OvField(OvColor(1.0f, 0.502f, 0.0f, 0.999f)), false, false));
  {
    OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
    OvFieldItem* item = model.addItem("Tint", {{object, object->getAttribute("Tint")}}, nullptr);
    OvQColorEditor* editor = dynamic_cast<OvQColorEditor*>(OvQAttributeItemDelegate::findFieldEditor(item));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getText(item), QStringLiteral("[255, 128, 0] (254)"));
    // The swatch ignores the alpha of 254: its pixel is fully opaque, so a nearly transparent
    // colour can still be recognised in the cell.
    EXPECT_EQ(editor->getPixmap(item).toImage().pixelColor(8, 8), QColor(255, 128, 0, 255));
    // Changed after the item was made, and the same item then gives a text without alpha, so the
    // metadata is read when the text is asked for.
    object->editAttribute("Tint")->setMetaData("has_alpha=false;");
    EXPECT_EQ(editor->getText(item), QStringLiteral("[255, 128, 0]"));
  }
  object->destroy();
}

// The colour button shows the colour, with its text in white below a luminance of 128 and in
// black from 128 up; both colours are written with six hexadecimal digits.
TEST_F(OvAttributeModelTest, TheColourButtonContrastsItsText)
{
  struct Case
  {
    const char* name;
    QColor color;
    const char* styleSheet;
  };
  // The two greys sit on either side of the limit. Green and red show that the parts weigh
  // differently: a plain average is 85 for both and would give both white text, yet green takes
  // black. #000001 keeps its leading zeros, and the last row shows that alpha has no part in the
  // choice.
  const Case cases[] = {
      {"grey at the limit", QColor(128, 128, 128), "background-color: #808080;color: #000000;"},
      {"grey just below", QColor(127, 127, 127), "background-color: #7f7f7f;color: #ffffff;"},
      {"pure green", QColor(0, 255, 0), "background-color: #00ff00;color: #000000;"},
      {"pure red", QColor(255, 0, 0), "background-color: #ff0000;color: #ffffff;"},
      {"nearly black blue", QColor(0, 0, 1), "background-color: #000001;color: #ffffff;"},
      {"transparent white", QColor(255, 255, 255, 0), "background-color: #ffffff;color: #000000;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(false, "Tint", OvField(toOvColor(c.color)), false, false));
    {
      OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
      OvFieldItem* item = model.addItem("Tint", {{object, object->getAttribute("Tint")}}, nullptr);
      OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(item);
      ASSERT_NE(editor, nullptr);
      // The editor is created without a view, under a parent on the stack that takes the whole
      // chain of widgets with it at the end of the scope, before the object is destroyed.
      QWidget grandParent;
      QWidget* parent = new QWidget(&grandParent);
      QPushButton* button = qobject_cast<QPushButton*>(editor->createEditor(parent, item));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), QStringLiteral("..."));
      // The whole style sheet is compared, so the order of its two entries and its closing
      // semicolon matter as well.
      EXPECT_EQ(button->styleSheet(), QLatin1String(c.styleSheet));
    }
    object->destroy();
  }
}

// Painting a value cell has to work from text and pixmaps alone; making a widget for each row
// would be slow in a long list.
TEST_F(OvDelegateTest, ScrollingAThousandRowsMakesNoEditor)
{
  OvDynamicObject* object = OvDynamicObject::create();
  for (int i = 0; i < 1000; ++i)
    ASSERT_TRUE(object->addAttribute(false, "Value" + std::to_string(i), OvField(i), false, false));
  OvFoundation::OvObject::OvNamedAttributeVector attributes;
  object->getAllDynamicAttributes(attributes);
  for (const auto& entry : attributes)
    mModel->addItem(QString::fromStdString(entry.first), {{object, entry.second}}, nullptr);
  showModel();
  // The count covers every editor made in this process, earlier tests included, so only its change
  // says anything. It is taken after the view is shown, which leaves the first display out of the
  // comparison.
  const unsigned before = OvQAttributeItemDelegate::getNbCreatedEditors();
  const int widgetsBefore = QApplication::allWidgets().size();
  for (int step = 0; step < 10; ++step) {
    // Goes from the top to the very end in ten positions: step 0 gives 0 and step 9 gives the
    // maximum. Multiplying before dividing keeps the integer division from cutting the steps
    // short.
    mView->verticalScrollBar()->setValue(mView->verticalScrollBar()->maximum() * step / 9);
    // repaint draws at once, whereas update would merge the ten requests into one later paint and
    // leave the rows in between undrawn.
    mView->viewport()->repaint();
  }
  EXPECT_EQ(OvQAttributeItemDelegate::getNbCreatedEditors(), before);
  // Counting all widgets also catches one made by any other way than the counter above knows.
  EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
  mView.reset();
  object->destroy();
}

} // namespace
} // namespace OvApplication
