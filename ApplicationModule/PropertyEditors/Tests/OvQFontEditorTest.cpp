/*
 * Drives the font editor inside a shown style-parameter widget and checks what reaches the
 * parameters. The fixture puts the widget over the parameters of its base fixture; the helpers
 * find a row by name, open its editor and answer the modal font dialog from a timer. Results are
 * read back through titleFont, that is from the stored parameter and not from the widget, so a
 * display that merely looks right does not pass. The widget has to be shown and its rows expanded
 * before a cell can be opened as a user would.
 */
#include "PropertyEditors/OvQFontEditor.h"

#include "OvStyleParametersTestSupport.h"

#include "PropertyEditors/OvAttributeModelItems.h"
#include "PropertyEditors/OvQAttributeEditor.h"
#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvQAttributeModel.h"
#include "PropertyEditors/OvQStyleParametersEditorWidget.h"

#include "FontPackage/OvFontFormat.h"
#include "ObjectPackage/OvDynamicObject.h"

#include <QApplication>
#include <QFontComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace OvApplication {
namespace {

using OvFoundation::OvField;
using OvGraphics::OvFontFormat;
using Testing::OvModificationCounter;
using Testing::OvStyleParametersTest;

// The theme's font parameters in the style-parameter editor, edited as an author would.
class OvQFontEditorTest : public OvStyleParametersTest
{
protected:
  void SetUp() override
  {
    OvStyleParametersTest::SetUp();
    mWidget.reset(new OvQStyleParametersEditorWidget(false));
    mWidget->resize(500, 600);
    mWidget->editParameters(mParameters);
    mWidget->show();
    // The parameter rows may sit below group rows; a collapsed group would leave their cells
    // without a place on screen to scroll to and edit.
    mWidget->getAttributeEditor()->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWidget.get()));
  }
  void TearDown() override
  {
    // The widget goes first, while the parameters it edits still exist.
    mWidget.reset();
    OvStyleParametersTest::TearDown();
  }

  // The value cell of the parameter row `name`.
  QModelIndex findValue(const QString& name, const QModelIndex& parent = QModelIndex())
  {
    // Searches depth first: a row's own name is compared before its children are entered, and the
    // first match wins. An unknown name gives an invalid index, which open reports as a failure.
    OvQAttributeModel* model = mWidget->getAttributeEditor()->getModel();
    for (int i = 0; i < model->rowCount(parent); ++i) {
      const QModelIndex index = model->index(i, 0, parent);
      if (model->data(index).toString() == name)
        return index.sibling(index.row(), 1);
      const QModelIndex inner = findValue(name, index);
      if (inner.isValid())
        return inner;
    }
    return QModelIndex();
  }

  // Opens the row's editor as a click in the cell does and gives its font widget.
  OvQFontEditorWidget* open(const QString& name)
  {
    const QModelIndex value = findValue(name);
    EXPECT_TRUE(value.isValid()) << name.toStdString();
    OvQAttributeEditor* editor = mWidget->getAttributeEditor();
    editor->scrollTo(value);
    editor->setCurrentIndex(value);
    editor->edit(value);
    // Lets pending events run, so that the editor is laid out and shown before a test uses it. The
    // result is null when no font editor opened.
    QApplication::processEvents();
    return editor->findChild<OvQFontEditorWidget*>();
  }

  // Clicks the widget's "..." button and lets `answer` handle the font dialog once it is up.
  void runDialog(OvQFontEditorWidget* widget, std::function<void(QFontDialog*)> answer)
  {
    // The click below does not return while the modal dialog is up, so the answer has to come from
    // inside the dialog's own event loop. The timer looks every 20 ms for an active font dialog
    // and does nothing until there is one.
    QTimer timer;
    timer.setInterval(20);
    bool answered = false;
    QObject::connect(&timer, &QTimer::timeout, [&]() {
      QFontDialog* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      // Stopped before the answer runs, so that events handled while answering cannot start a
      // second answer.
      timer.stop();
      answered = true;
      answer(dialog);
    });
    timer.start();
    QTest::mouseClick(widget->mMoreButton, Qt::LeftButton);
    EXPECT_TRUE(answered);
  }

  // The text the row's editor gives its value cell.
  QString cellText(const QString& name)
  {
    OvQAttributeModel* model = mWidget->getAttributeEditor()->getModel();
    OvFieldItem* item = dynamic_cast<OvFieldItem*>(model->getItem(findValue(name)));
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value; the null checks below keep the helper going after a failure.
    EXPECT_NE(item, nullptr) << name.toStdString();
    OvQFieldEditor* editor = item != nullptr ? OvQAttributeItemDelegate::findFieldEditor(item) : nullptr;
    EXPECT_NE(dynamic_cast<OvQFontEditor*>(editor), nullptr) << name.toStdString();
    return editor != nullptr ? editor->getText(item) : QString();
  }

  // The font now stored for the theme's title, or null when the parameter holds no OvFontFormat.
  const OvFontFormat* titleFont() const
  {
    return dynamic_cast<const OvFontFormat*>(mParameters->getParamValueByName("TitleFont", "Theme").toOvObject());
  }

  std::unique_ptr<OvQStyleParametersEditorWidget> mWidget;
};

TEST_F(OvQFontEditorTest, TheCellShowsTheFamilyOnly)
{
  // The cell gives the stored family, even where the combo box shows a substitute for it.
  EXPECT_EQ(cellText(QStringLiteral("TitleFont")), QStringLiteral("Arial"));
  EXPECT_EQ(cellText(QStringLiteral("Small")), QStringLiteral("Liberation Sans"));
  // Another object in a row gives no text.
  OvQFontEditor editor;
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  object->addAttribute(true, "Other", OvField(static_cast<OvFoundation::OvObject*>(object)), false, false);
  {
    // The attribute's value is the object itself: an OvObject, but not a font format.
    OvQAttributeModel model(nullptr, false, false, false, false, nullptr);
    OvFieldItem* item = model.addItem("Other", {{object, object->getAttribute("Other")}}, nullptr);
    EXPECT_TRUE(editor.getText(item).isEmpty());
  }
  object->destroy();
}

TEST_F(OvQFontEditorTest, OpeningWritesNothingAndAPickedFamilyKeepsSizeAndWeight)
{
  // Counts from before the editor opens, so that a write caused by merely loading the value would
  // show.
  OvModificationCounter counter(*mParameters);
  OvQFontEditorWidget* widget = open(QStringLiteral("TitleFont"));
  ASSERT_NE(widget, nullptr);
  // The combo box lists installed families: Arial shows as its metric twin.
  EXPECT_EQ(widget->mFontComboBox->currentText(), QStringLiteral("Liberation Sans"));
  EXPECT_FALSE(widget->mMoreButton->isHidden());
  EXPECT_EQ(counter.mCount, 0);
  // Compares pointers, not contents: the check relies on create giving the same object for the
  // same arguments. The same holds for the comparison after the new family is written.
  EXPECT_EQ(titleFont(), OvFontFormat::create("Arial", 11, OvFontFormat::eTextured, false, true));

  // The author types a family into the combo box and confirms it.
  QLineEdit* line = widget->mFontComboBox->lineEdit();
  ASSERT_NE(line, nullptr);
  // Selected first, so that the typed name replaces the old one instead of being added to it.
  line->selectAll();
  QTest::keyClicks(line, QStringLiteral("DejaVu Serif"));
  QTest::keyClick(line, Qt::Key_Return);
  ASSERT_EQ(widget->mFontComboBox->currentFont().family(), QStringLiteral("DejaVu Serif"));
  const OvFontFormat* written = titleFont();
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->getFamily(), "DejaVu Serif");
  EXPECT_EQ(written->getSize(), 11);
  EXPECT_TRUE(written->isBold());
  EXPECT_FALSE(written->isItalic());
  EXPECT_EQ(written, OvFontFormat::create("DejaVu Serif", 11, OvFontFormat::eTextured, false, true));
  // At least one, since the test does not fix how many notifications a picked family causes.
  EXPECT_GE(counter.mCount, 1);
}

TEST_F(OvQFontEditorTest, TheFontDialogWritesWhatIsAcceptedAndNothingWhenCancelled)
{
  OvQFontEditorWidget* widget = open(QStringLiteral("TitleFont"));
  ASSERT_NE(widget, nullptr);
  const OvFontFormat* before = titleFont();
  // The dialog's font is changed before it is rejected, so this also shows that a choice is not
  // written while the dialog is still open.
  runDialog(widget, [](QFontDialog* dialog) {
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSize(20);
    dialog->setCurrentFont(chosen);
    dialog->reject();
  });
  EXPECT_EQ(titleFont(), before);

  runDialog(widget, [](QFontDialog* dialog) {
    // An italic face of fonts-liberation: fonts-dejavu-core has no italic monospace.
    QFont chosen(QStringLiteral("Liberation Mono"));
    chosen.setPointSize(14);
    chosen.setItalic(true);
    dialog->setCurrentFont(chosen);
    dialog->accept();
  });
  const OvFontFormat* written = titleFont();
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->getFamily(), "Liberation Mono");
  EXPECT_EQ(written->getSize(), 14);
  EXPECT_TRUE(written->isItalic());
  EXPECT_EQ(cellText(QStringLiteral("TitleFont")), QStringLiteral("Liberation Mono"));
}

TEST_F(OvQFontEditorTest, WithoutTheAdvancedEditorThereIsNoDialogButton)
{
  // The row "Small" is the one whose parameter goes without the advanced editor; "TitleFont" in
  // the other tests shows the button.
  OvQFontEditorWidget* widget = open(QStringLiteral("Small"));
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->mMoreButton->isHidden());
  // A click on the hidden button opens nothing.
  QTest::mouseClick(widget->mMoreButton, Qt::LeftButton);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Without a row the editor allows the dialog.
  OvQFontEditor editor;
  QWidget parent;
  // The null pointer stands for "no row", so no setting of a row can hide the button here.
  std::unique_ptr<QWidget> made(editor.createEditor(&parent, nullptr));
  OvQFontEditorWidget* free = qobject_cast<OvQFontEditorWidget*>(made.get());
  ASSERT_NE(free, nullptr);
  EXPECT_FALSE(free->mMoreButton->isHidden());
  EXPECT_EQ(free->objectName(), QStringLiteral("OvQFontEditorWidget"));
  EXPECT_EQ(free->mMoreButton->text(), QStringLiteral("..."));
  EXPECT_EQ(free->mMoreButton->maximumSize(), QSize(32, 23));
}

} // namespace
} // namespace OvApplication
