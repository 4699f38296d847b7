// The property editors of the style dialog and of the debugger panels speak the program's
// language: the texts their value cells, labels and tooltips show come from the program's
// translation, none of them left in English.

#include "PropertyEditors/OvQBasicEditors.h"
#include "PropertyEditors/OvQQuatdEditor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <memory>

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

} // namespace
