/*
 * Builds one widget tree per table entry and turns it into indented text that is held against a
 * stored record. For each case the fixture makes a fresh context, the case's factory builds a
 * parentless widget from it, and the writer walks that widget depth first, with its widget and
 * layout methods calling each other. The lines gathered on the way are joined into one text, which
 * is either written to the case's file or checked against it. The format of the text is therefore
 * a contract with the stored records: a change to the wording, order or indentation of a line
 * makes them differ until they are recorded again.
 */
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQDataElement.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "EditionToolsCommon/TvsQCheckableItem.h"
#include "EditionToolsCommon/TvsQDataElementListDialog.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsQMetadataEditorDialog.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "EditionToolsCommon/TvsQTextEditDialog.h"
#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"
#include "LearningActionMaterializationEditor/TvsQLAMConditionWidget.h"
#include "LearningActionMaterializationEditor/TvsQLAMConditionsEditorDialog.h"
#include "LearningActionMaterializationEditor/TvsQLearningActionMaterializationEditorWidget.h"
#include "LearningGraphEditor/TvsQLearningGraphEditorWidget.h"
#include "LearningGraphEditor/TvsQSmartLearningAtomNodeEditionWidget.h"
#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"
#include "SmartLearningAtomEditor/TvsQSmartLearningAtomEditorWidget.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGridLayout>
#include <QLayout>
#include <QMetaProperty>
#include <QSpacerItem>
#include <QSplitter>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

using namespace Talvessa;

// Each editor's widget tree as its form builds it, compared line by line with the list kept in
// Records/<case>.txt: classes, object names, sizes, size policies, texts and tool tips of the
// widgets, and the layouts with their margins, spacing, stretches, cells and spacers. The
// editors are built and never shown, so no font or screen enters the sizes. With the
// environment variable TVS_RECORD_FORMS set to 1 the lists are written instead of compared.
namespace {

// Width comes first, so QSize(400, 300) gives "400x300"; a default QSize, which Qt holds as
// invalid, gives "-1x-1".
QString sizeText(const QSize& size)
{
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The policies are written as the numbers of Qt's enum, not as names: Preferred in both
// directions, without stretch or height for width, reads "5/5 stretch 0/0 hfw 0", and Expanding is
// 7.
QString policyText(const QSizePolicy& policy)
{
  return QStringLiteral("%1/%2 stretch %3/%4 hfw %5")
      .arg(policy.horizontalPolicy())
      .arg(policy.verticalPolicy())
      .arg(policy.horizontalStretch())
      .arg(policy.verticalStretch())
      .arg(policy.hasHeightForWidth() ? 1 : 0);
}

// The properties read from every widget that has them, besides the sizes.
const char* const cReadProperties[] = {"text",
                                       "title",
                                       "toolTip",
                                       "windowTitle",
                                       "placeholderText",
                                       "statusTip",
                                       "styleSheet",
                                       "enabled",
                                       "checkable",
                                       "checked",
                                       "flat",
                                       "wordWrap",
                                       "alignment",
                                       "readOnly",
                                       "orientation",
                                       "frameShape",
                                       "frameShadow",
                                       "baseSize",
                                       "focusPolicy",
                                       "textFormat",
                                       "iconSize",
                                       "currentIndex",
                                       "maximum",
                                       "minimum",
                                       "value",
                                       "textInteractionFlags",
                                       "widgetResizable",
                                       "childrenCollapsible"};

// Gathers the text of one tree. The lines are only ever appended, so each tree needs a writer of
// its own.
class TvsFormTreeWriter
{
public:
  QStringList lines;

  // Writes the widget's own line, its properties, its layout with what lies in it, and last the
  // children outside the layout. Each level adds to the depth, so the indentation alone shows what
  // belongs to what.
  void widget(const QWidget* widget, int depth)
  {
    // Qt's own parts of a widget (scroll bars, viewports, splitter handles) take their geometry
    // when Qt first lays the widget out; before that it tells nothing of the form.
    const bool qtPart = widget->objectName().startsWith(QLatin1String("qt_"));
    QString line = indent(depth) + QString::fromLatin1(widget->metaObject()->className()) + " \"" +
                   widget->objectName() + "\" size " + (qtPart ? QStringLiteral("-") : sizeText(widget->size())) +
                   " min " + sizeText(widget->minimumSize()) + " max " + sizeText(widget->maximumSize()) + " policy " +
                   policyText(widget->sizePolicy()) + (widget->isHidden() ? " hidden" : "");
    lines << line;
    // The order of the array is the order of the lines in the record; adding, removing or moving a
    // name changes the records of the widgets that have the property.
    for (const char* name : cReadProperties) {
      // The lookup covers inherited properties too. A class without the property is skipped, so a
      // plain QWidget gets no "text" line while a QLabel with a text does.
      const int index = widget->metaObject()->indexOfProperty(name);
      if (index < 0)
        continue;
      const QVariant value = widget->metaObject()->property(index).read(widget);
      QString text = value.canConvert<QString>() ? value.toString() : QString();
      // A QSize does not convert to a string, so it is formatted here. Other values without a
      // string form fall through to their number. A false or a zero still gives a text, "false" or
      // "0", and so is listed, unlike an empty string.
      if (value.type() == QVariant::Size)
        text = sizeText(value.toSize());
      else if (value.type() == QVariant::Bool)
        text = value.toBool() ? "true" : "false";
      else if (text.isEmpty() && !value.canConvert<QString>())
        text = QString::number(value.toInt());
      // An empty text reads the same as no text: only the ones set are listed.
      if (text.isEmpty())
        continue;
      lines << indent(depth + 1) + QString::fromLatin1(name) + " = \"" + text + "\"";
    }
    // Widgets placed in the layout are written from inside it, at their cell or position; the loop
    // over the children below leaves them out, so that none appears twice.
    if (const QLayout* own = widget->layout())
      layout(own, depth + 1);
    // A splitter's panes in their order on screen, then the other children as they were made.
    QList<const QWidget*> children;
    // The panes go in by index because their order in the splitter can differ from the order of
    // the child objects. The check with contains() below then keeps them from being added again.
    if (const auto* splitter = qobject_cast<const QSplitter*>(widget))
      for (int i = 0; i < splitter->count(); ++i)
        children << splitter->widget(i);
    for (const QObject* child : widget->children()) {
      // The children of a QObject also include layouts and other objects that are no widgets, for
      // which the cast gives null. Children that are windows of their own, such as a dialog owned
      // by the widget, are left out of the tree.
      const auto* childWidget = qobject_cast<const QWidget*>(child);
      if (childWidget != nullptr && !childWidget->isWindow() && !inLayout(widget->layout(), childWidget) &&
          !children.contains(childWidget))
        children << childWidget;
    }
    // The parameter hides the method of the same name, so the recursive call needs "this->".
    for (const QWidget* child : children)
      this->widget(child, depth + 1);
  }

private:
  static QString indent(int depth) { return QString(depth * 2, QLatin1Char(' ')); }

  // Searches nested layouts as well: a widget in an inner layout is still a child object of the
  // widget that owns the outer one, and looking only at the top level would list it a second time.
  // A null layout, as an item that holds a widget or a spacer returns, ends the recursion.
  static bool inLayout(const QLayout* layout, const QWidget* widget)
  {
    if (layout == nullptr)
      return false;
    for (int i = 0; i < layout->count(); ++i) {
      QLayoutItem* item = layout->itemAt(i);
      if (item->widget() == widget || inLayout(item->layout(), widget))
        return true;
    }
    return false;
  }

  // Writes one bracketed line for the layout itself, then one line per item, with the contents of
  // an item two levels deeper than the layout.
  void layout(const QLayout* layout, int depth)
  {
    const QMargins margins = layout->contentsMargins();
    QString line = indent(depth) + "[" + QString::fromLatin1(layout->metaObject()->className()) + " \"" +
                   layout->objectName() + "\" margins " +
                   QStringLiteral("%1,%2,%3,%4")
                       .arg(margins.left())
                       .arg(margins.top())
                       .arg(margins.right())
                       .arg(margins.bottom()) +
                   " spacing " + QString::number(layout->spacing()) + " constraint " +
                   QString::number(layout->sizeConstraint());
    // At most one of the two casts succeeds. For a layout that is neither grid nor box both are
    // null, and its items show only their index and alignment.
    const auto* grid = qobject_cast<const QGridLayout*>(layout);
    const auto* box = qobject_cast<const QBoxLayout*>(layout);
    if (grid != nullptr) {
      line += QStringLiteral(" hspacing %1 vspacing %2").arg(grid->horizontalSpacing()).arg(grid->verticalSpacing());
      for (int row = 0; row < grid->rowCount(); ++row)
        line += QStringLiteral(" r%1:%2").arg(row).arg(grid->rowStretch(row));
      for (int column = 0; column < grid->columnCount(); ++column)
        line += QStringLiteral(" c%1:%2").arg(column).arg(grid->columnStretch(column));
    }
    lines << line + "]";
    for (int i = 0; i < layout->count(); ++i) {
      QLayoutItem* item = layout->itemAt(i);
      QString place = indent(depth + 1) + QStringLiteral("@%1").arg(i);
      if (grid != nullptr) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        // The index follows the order in which items were added, which need not be the order on
        // screen, so the cell is written too: the third item, in row 1, column 0 and two columns
        // wide, reads "@2 cell 1,0 span 1,2 align 0".
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        place += QStringLiteral(" cell %1,%2 span %3,%4").arg(row).arg(column).arg(rowSpan).arg(columnSpan);
      }
      if (box != nullptr)
        place += QStringLiteral(" stretch %1").arg(box->stretch(i));
      place += QStringLiteral(" align %1").arg(static_cast<int>(item->alignment()));
      if (const QSpacerItem* spacer = item->spacerItem()) {
        lines << place + " spacer " + sizeText(spacer->sizeHint()) + " policy " + policyText(spacer->sizePolicy());
      } else if (const QLayout* inner = item->layout()) {
        lines << place + " layout";
        this->layout(inner, depth + 2);
      } else if (const QWidget* inner = item->widget()) {
        lines << place + " widget";
        widget(inner, depth + 2);
      }
    }
  }
};

// What the editors are built from: a data model that sends nothing while the event loop
// does not run, and one element and one learning action to show.
struct TvsFormContext
{
  // The order of these members matters: the model is given the addresses of the handler and the
  // builder, so both must be constructed before it and destroyed after it.
  TvsOpenApiRequestBuilder builder;
  TvsQNetworkRequestHandler handler;
  TvsQLearningContentDataModel model{&handler, &builder};
  TvsQDataElement element;
  TvsQLearningAction action;
};

// One editor or piece of an editor and how to build it.
struct TvsFormCase
{
  // Also the name of the record file, without ".txt", and the last part of the test's name;
  // renaming a case means renaming its record.
  const char* name;
  // Returns a new widget without a parent, which the caller then owns.
  std::function<QWidget*(TvsFormContext& context)> make;
};

class TvsFormTreeTest : public ::testing::TestWithParam<TvsFormCase>
{
protected:
  void SetUp() override
  {
    mContext = std::make_unique<TvsFormContext>();
    mContext->element.setName("Element");
    mContext->action.setName("Action");
  }

  // Runs after the test body, whose local widget is gone by then, so the model, element and action
  // outlive the editor that was given pointers to them.
  void TearDown() override { mContext.reset(); }

  std::unique_ptr<TvsFormContext> mContext;
};

TEST_P(TvsFormTreeTest, WidgetTreeMatchesRecord)
{
  const TvsFormCase& form = GetParam();
  std::unique_ptr<QWidget> widget(form.make(*mContext));
  ASSERT_NE(widget, nullptr);
  TvsFormTreeWriter writer;
  writer.widget(widget.get(), 0);
  const QString path = QStringLiteral(TVS_FORM_RECORDS_DIR "/%1.txt").arg(QString::fromLatin1(form.name));
  const QString tree = writer.lines.join('\n') + '\n';

  // Only the exact value "1" records. Such a run compares nothing and passes once the file opens;
  // the folder must exist, since QFile does not create it.
  if (qEnvironmentVariable("TVS_RECORD_FORMS") == "1") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(tree.toUtf8());
    return;
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  // The file is read without text translation: a record saved with CRLF line ends keeps a '\r' on
  // each line and differs from the first line on.
  const QStringList recorded = QString::fromUtf8(file.readAll()).split('\n');
  // The joined text is split again, instead of using the writer's lines, because a property such
  // as a style sheet can hold line breaks itself; both sides are cut the same way.
  const QStringList now = tree.split('\n');
  // Stops at the first difference, since one added line shifts all that follow. The number
  // reported counts from 1, as an editor shows it.
  for (int i = 0; i < std::min(recorded.size(), now.size()); ++i)
    ASSERT_EQ(now[i].toStdString(), recorded[i].toStdString()) << form.name << " line " << i + 1;
  // Catches a list that is the exact beginning of the other, such as a record without its final
  // line break. Lines added at the end fail earlier: with 40 recorded and 42 now, the record's
  // 41st entry is the empty text after its last break, and the loop stops there.
  EXPECT_EQ(now.size(), recorded.size()) << form.name;
}

// The table is filled before main() runs, when there is no QApplication yet, so the entries hold
// functions that build the widgets later, inside the test, and not the widgets themselves.
const TvsFormCase cForms[] = {
    {"NotifyDialog", [](TvsFormContext&) -> QWidget* { return new TvsQNotifyDialog(nullptr); }},
    {"TextEditDialog", [](TvsFormContext&) -> QWidget* { return new TvsQTextEditDialog("A text", nullptr); }},
    {"DataElementListDialog", [](TvsFormContext&) -> QWidget* { return new TvsQDataElementListDialog(nullptr); }},
    {"DataElementListWidget", [](TvsFormContext&) -> QWidget* { return new TvsQDataElementListWidget(nullptr); }},
    {"DataElementListItemWidget",
     [](TvsFormContext& context) -> QWidget* { return new TvsQDataElementListItemWidget(&context.element, nullptr); }},
    {"EditableLabelWidget", [](TvsFormContext&) -> QWidget* { return new TvsQEditableLabelWidget(nullptr); }},
    {"CheckableItem", [](TvsFormContext&) -> QWidget* { return new TvsQCheckableItem("Item", nullptr); }},
    {"MetadataWidget",
     [](TvsFormContext&) -> QWidget* {
       return new TvsQMetadataWidget("Keywords", {"one", "two"}, {"two"}, nullptr);
     }},
    {"MetadataEditorDialog",
     [](TvsFormContext& context) -> QWidget* { return new TvsQMetadataEditorDialog(&context.element, nullptr); }},
    {"LAMConditionWidget", [](TvsFormContext&) -> QWidget* { return new TvsQLAMConditionWidget("Category", nullptr); }},
    {"LAMConditionsEditorDialog",
     [](TvsFormContext&) -> QWidget* { return new TvsQLAMConditionsEditorDialog(nullptr); }},
    {"LearningActionMaterializationEditorWidget",
     [](TvsFormContext& context) -> QWidget* {
       return new TvsQLearningActionMaterializationEditorWidget(&context.model, nullptr);
     }},
    {"SmartLearningAtomNodeEditionWidget",
     [](TvsFormContext&) -> QWidget* { return new TvsQSmartLearningAtomNodeEditionWidget(nullptr); }},
    {"LearningGraphEditorWidget",
     [](TvsFormContext& context) -> QWidget* { return new TvsQLearningGraphEditorWidget(&context.model, nullptr); }},
    {"LearningActionItemWidget",
     [](TvsFormContext& context) -> QWidget* { return new TvsQLearningActionItemWidget(&context.action, nullptr); }},
    {"SmartLearningAtomEditorWidget",
     [](TvsFormContext& context) -> QWidget* {
       return new TvsQSmartLearningAtomEditorWidget(&context.model, nullptr);
     }},
    {"LearningActionEditorWidget",
     [](TvsFormContext& context) -> QWidget* { return new TvsQLearningActionEditorWidget(&context.model, nullptr); }},
};

// GoogleTest needs these names to be unique and made of letters and digits, without spaces or
// dashes. A single case can be run by its name, for example
// Editors/TvsFormTreeTest.WidgetTreeMatchesRecord/NotifyDialog.
INSTANTIATE_TEST_SUITE_P(Editors, TvsFormTreeTest, ::testing::ValuesIn(cForms),
                         [](const ::testing::TestParamInfo<TvsFormCase>& info) { return info.param.name; });

} // namespace
