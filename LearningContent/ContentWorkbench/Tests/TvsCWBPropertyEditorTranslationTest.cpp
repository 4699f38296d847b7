// The property editors of the style dialog and of the debugger panels speak the program's
// language: the texts their value cells, labels and tooltips show come from the program's
// translation, none of them left in English.

#include "PropertyEditors/OvQAttributeEditor.h"
#include "PropertyEditors/OvQBasicEditors.h"
#include "PropertyEditors/OvQQuatdEditor.h"
#include "PropertyEditors/Tests/OvPaintedText.h"

#include "ObjectPackage/OvDynamicAttributeContainer.h"
#include "ObjectPackage/OvDynamicObject.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

struct Shown
{
  const char* what;
  QString english;
  QString (*read)();
};

QString voidCellText()
{
  OvApplication::OvQVoidEditor editor;
  return editor.getText(nullptr);
}

QString voidLabelText()
{
  OvApplication::OvQVoidEditor editor;
  QWidget host;
  std::unique_ptr<QWidget> widget(editor.createEditor(&host, nullptr));
  QLabel* label = qobject_cast<QLabel*>(widget.get());
  return label != nullptr ? label->text() : QString();
}

// The check box names its state once the user has clicked it.
QString checkBoxText(bool checked)
{
  OvApplication::OvQBoolEditor editor;
  QWidget host;
  std::unique_ptr<QWidget> widget(editor.createEditor(&host, nullptr));
  QCheckBox* box = qobject_cast<QCheckBox*>(widget.get());
  if (box == nullptr)
    return QString();
  host.resize(200, 30);
  box->resize(200, 30);
  host.show();
  // A box without text takes clicks on its indicator alone.
  const QPoint indicator(5, box->height() / 2);
  if (!checked)
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator);
  return box->text();
}

QString rotationToolTip(int index)
{
  OvApplication::OvQQuatdWidget widget(nullptr, true);
  const QList<QDoubleSpinBox*> boxes = widget.findChildren<QDoubleSpinBox*>(QString(), Qt::FindDirectChildrenOnly);
  return index < boxes.size() ? boxes[index]->toolTip() : QString();
}

const Shown cShown[] = {
    {"the cell of a value-less attribute", QStringLiteral("No value"), &voidCellText},
    {"the label of a value-less attribute", QStringLiteral("No value"), &voidLabelText},
    {"a checked check box", QStringLiteral("True"), [] { return checkBoxText(true); }},
    {"an unchecked check box", QStringLiteral("False"), [] { return checkBoxText(false); }},
    {"the first angle of a rotation", QStringLiteral("Pitch"), [] { return rotationToolTip(0); }},
    {"the second angle of a rotation", QStringLiteral("Yaw"), [] { return rotationToolTip(1); }},
    {"the third angle of a rotation", QStringLiteral("Roll"), [] { return rotationToolTip(2); }},
};

TEST(TvsCWBPropertyEditorTranslationTest, TheEditorsShowTheirTextsInTheProgramsLanguage)
{
  // In English the sources themselves are shown.
  for (const Shown& shown : cShown) {
    SCOPED_TRACE(shown.what);
    EXPECT_EQ(shown.read(), shown.english);
  }
  for (const char* language : {"French", "Spanish", "Greek", "Italian"}) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR) + QStringLiteral("ContentWorkbench_") +
                                QLatin1String(language) + QStringLiteral(".qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    for (const Shown& shown : cShown) {
      SCOPED_TRACE(std::string(language) + ": " + shown.what);
      const QString text = shown.read();
      EXPECT_FALSE(text.isEmpty());
      EXPECT_NE(text, shown.english);
      EXPECT_EQ(text, text.trimmed());
    }
    // The file dialog of a location attribute is a system dialog that the test does not open;
    // its title comes from the same translation.
    const QString title = QCoreApplication::translate("OvApplication::OvQUrlWidget", "Select URL");
    EXPECT_NE(title, QStringLiteral("Select URL")) << language;
    QCoreApplication::removeTranslator(&translator);
  }
}

// The last line a container of that many elements shows in an attribute editor: its name and
// its count.
QString containerLine(int count)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  auto* values =
      new OvFoundation::OvDynamicAttributeContainer(object, "Values", OvFoundation::OvField(0.0), false, false);
  QString line;
  if (object->addAttribute(values)) {
    for (int i = 0; i < count; ++i)
      object->addAttributeContainerValue("Values", OvFoundation::OvField(double(i)), static_cast<unsigned>(i));
    OvApplication::OvQAttributeEditor editor;
    editor.resize(400, 300);
    editor.editObject(object);
    editor.show();
    if (QTest::qWaitForWindowExposed(&editor)) {
      const QStringList lines = OvApplication::Testing::OvPaintedText::of(editor.viewport());
      line = lines.isEmpty() ? QString() : lines.last();
    }
  }
  object->destroy();
  return line;
}

// A container's count is worded with the plural form its number takes in each language.
TEST(TvsCWBPropertyEditorTranslationTest, ElementCountsTakeEachLanguagesPluralForms)
{
  const struct
  {
    const char* language;
    std::vector<const char*> shown; // for 0, 1 and 2 elements
  } rows[] = {
      {"English", {"0 element", "1 element", "2 elements"}},     {"French", {"0 élément", "1 élément", "2 éléments"}},
      {"Spanish", {"0 elementos", "1 elemento", "2 elementos"}}, {"Greek", {"0 στοιχεία", "1 στοιχείο", "2 στοιχεία"}},
      {"Italian", {"0 elementi", "1 elemento", "2 elementi"}},
  };
  for (const auto& row : rows) {
    QTranslator translator;
    const bool translated = std::string(row.language) != "English";
    if (translated) {
      ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR) + QStringLiteral("ContentWorkbench_") +
                                  QLatin1String(row.language) + QStringLiteral(".qm")));
      ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    }
    for (int count = 0; count < 3; ++count) {
      SCOPED_TRACE(std::string(row.language) + ": " + std::to_string(count));
      const QString line = containerLine(count);
      EXPECT_TRUE(line.endsWith(QLatin1Char(' ') + QString::fromUtf8(row.shown[count]))) << line.toStdString();
    }
    if (translated)
      QCoreApplication::removeTranslator(&translator);
  }
}

} // namespace
