/*
 * Drives the list model over a container attribute from both of its ends: as a view or a QML
 * document uses it, and as the engine reports changes of the container. A model is built on an
 * object and one of its container attributes, and after an edit the container's elements are
 * compared with the model's rows and signals. The object is either the fixture's widget or a
 * dynamic object made in the test. Where a test ends such an object with destroy() while its model
 * still lives, the model has to let go of it by the destruction notice. Role 257 reads and writes
 * an element's value, role 258 gives the name of its type.
 */
#include "QtIntegration/OvAttributeContainerQModel.h"
#include "QtIntegration/OvObjectQmlBinding.h"

#include "OvQmlTestSupport.h"

#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvObjectEndWatch.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OvApplication {
namespace {

using OvFoundation::OvField;
using Testing::OvQmlTestWidget;

// Google Test builds a new fixture for each test, so every test starts with a widget that no other
// test has edited.
class OvAttributeContainerQModelTest : public Testing::OvQmlTest
{
protected:
  // The attribute describes the container but the elements live in the widget, which is why a
  // model is given both the object and the attribute.
  const OvFoundation::OvAttributeInterface* values() const { return mWidget.getAttribute("Values"); }

  OvQmlTestWidget mWidget;
};

TEST_F(OvAttributeContainerQModelTest, ListViewFollowsAppendAndRemove)
{
  // The two elements are put straight into the vector before the binding and the view exist, so
  // the view has to find them by reading the container, not by hearing of an insertion.
  mWidget.mValues = {1.0, 2.0};
  // The binding has no parent, so the unique_ptr owns it. It is declared before the view and
  // therefore ends after it: the document never outlives the object behind its "widget" property.
  std::unique_ptr<OvObjectQmlBinding> binding(OvObjectQmlBinding::create(&mWidget, nullptr));
  mEngine->rootContext()->setContextProperty("widget", binding.get());
  // The document offers two counts on purpose. ListView's own count follows the row signals, while
  // modelCount is a QML binding that is evaluated again only when the model notifies a change of
  // its count property. A model that announces rows but not the count would leave modelCount
  // behind. drop1 calls remove() with one argument, to cover the default number of rows.
  std::unique_ptr<QObject> view = createDocument("import QtQuick 2.15\n"
                                                 "ListView {\n"
                                                 "  width: 100; height: 400\n"
                                                 "  model: widget.Values\n"
                                                 "  delegate: Item { height: 10; property var value: modelData }\n"
                                                 "  property int modelCount: widget.Values.count\n"
                                                 "  function add(v) { widget.Values.append(v) }\n"
                                                 "  function drop(i, n) { widget.Values.remove(i, n) }\n"
                                                 "  function drop1(i) { widget.Values.remove(i) }\n"
                                                 "  function at(i) { return widget.Values.get(i) }\n"
                                                 "}\n");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->property("count").toInt(), 2);

  // A decimal text reaches the container of doubles through parsing.
  QMetaObject::invokeMethod(view.get(), "add", Q_ARG(QVariant, QVariant("1.5")));
  QMetaObject::invokeMethod(view.get(), "add", Q_ARG(QVariant, QVariant(4.0)));
  QMetaObject::invokeMethod(view.get(), "add", Q_ARG(QVariant, QVariant(5.0)));
  EXPECT_EQ(mWidget.mValues, (std::vector<double>{1.0, 2.0, 1.5, 4.0, 5.0}));
  // Two elements from the start and three appended ones make five; both ways of counting must have
  // followed.
  EXPECT_EQ(view->property("count").toInt(), 5);
  EXPECT_EQ(view->property("modelCount").toInt(), 5);

  QVariant element;
  QMetaObject::invokeMethod(view.get(), "at", Q_RETURN_ARG(QVariant, element), Q_ARG(QVariant, 2));
  EXPECT_EQ(element.toDouble(), 1.5);
  // Five elements take the indices 0 to 4, so 5 is the first index past the end. Reading there, or
  // at -1, gives an invalid variant instead of a neighbouring element.
  QMetaObject::invokeMethod(view.get(), "at", Q_RETURN_ARG(QVariant, element), Q_ARG(QVariant, 5));
  EXPECT_FALSE(element.isValid());
  QMetaObject::invokeMethod(view.get(), "at", Q_RETURN_ARG(QVariant, element), Q_ARG(QVariant, -1));
  EXPECT_FALSE(element.isValid());

  // Removing past the end stops at the end; a negative index removes nothing.
  QMetaObject::invokeMethod(view.get(), "drop", Q_ARG(QVariant, 2), Q_ARG(QVariant, 10));
  // Index 2 with a count of 10 covers only the three rows 2, 3 and 4, so 1.5, 4.0 and 5.0 go and
  // the first two stay.
  EXPECT_EQ(mWidget.mValues, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(view->property("count").toInt(), 2);
  QMetaObject::invokeMethod(view.get(), "drop1", Q_ARG(QVariant, -1));
  EXPECT_EQ(mWidget.mValues.size(), 2u);
  // Without a count one element goes: {1.0, 2.0} becomes {2.0}.
  QMetaObject::invokeMethod(view.get(), "drop1", Q_ARG(QVariant, 0));
  EXPECT_EQ(mWidget.mValues, (std::vector<double>{2.0}));
  EXPECT_EQ(view->property("modelCount").toInt(), 1);
}

TEST_F(OvAttributeContainerQModelTest, ReadsWritesAndNamesElementTypes)
{
  mWidget.mValues = {0.5};
  OvAttributeContainerQModel model(&mWidget, values(), nullptr);
  // 257 and 258 are the first two numbers after Qt::UserRole (256), where Qt leaves roles to the
  // application. Delegates find the roles by these names, so renaming "modelData" would break the
  // QML document of the test above.
  EXPECT_EQ(model.roleNames().value(257), "modelData");
  EXPECT_EQ(model.roleNames().value(258), "type");
  EXPECT_EQ(model.data(model.index(0, 0), 257).toDouble(), 0.5);
  EXPECT_EQ(model.data(model.index(0, 0), 258).toString(), "double");
  // The standard display role is not served, and a row that does not exist gives no value either:
  // the list has one element, so row 3 is outside.
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::DisplayRole).isValid());
  EXPECT_FALSE(model.data(model.index(3, 0), 257).isValid());

  // The container holds doubles, so the text "2.5" is parsed before it is stored.
  EXPECT_TRUE(model.setData(model.index(0, 0), QVariant("2.5"), 257));
  EXPECT_EQ(mWidget.mValues[0], 2.5);
  // A text that does not parse keeps the element's value.
  model.setData(model.index(0, 0), QVariant("many"), 257);
  EXPECT_EQ(mWidget.mValues[0], 2.5);
  // Writing goes through role 257 alone here; Qt's usual edit role is refused even with a value of
  // the right type.
  EXPECT_FALSE(model.setData(model.index(0, 0), QVariant(1.0), Qt::EditRole));

  // An int container names its elements "int", not the compiler's mangled form.
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  // The field given at construction sets the element type: OvField(0) makes a container of int,
  // where other tests pass OvField(0.0) or an empty string for doubles and texts.
  auto* numbers = new OvFoundation::OvDynamicAttributeContainerWithSignal(object, "Numbers", OvField(0), false, false);
  ASSERT_TRUE(object->addAttribute(numbers));
  numbers->addValue(object, OvField(7), 0);
  OvAttributeContainerQModel intModel(object, numbers, nullptr);
  EXPECT_EQ(intModel.data(intModel.index(0, 0), 258).toString(), "int");
  EXPECT_EQ(intModel.data(intModel.index(0, 0), 257).toLongLong(), 7);
  // intModel is a local that lives until the end of the test, so from here on it outlives its
  // object. The reads that follow must be answered without touching that object.
  object->destroy();
  // The destruction notice leaves the model empty, its object forgotten.
  EXPECT_EQ(intModel.getObject(), nullptr);
  EXPECT_EQ(intModel.rowCount(), 0);
  EXPECT_FALSE(intModel.data(intModel.index(0, 0), 257).isValid());

  // A model without object and attribute is a valid state: it has no rows and refuses writes.
  OvAttributeContainerQModel empty(nullptr, nullptr, nullptr);
  EXPECT_EQ(empty.rowCount(), 0);
  EXPECT_FALSE(empty.setData(empty.index(0, 0), QVariant(1), 257));
}

TEST_F(OvAttributeContainerQModelTest, AnnouncesTheChangesOfItsOwnContainerOnly)
{
  mWidget.mValues = {1.0, 2.0, 3.0};
  OvAttributeContainerQModel model(&mWidget, values(), nullptr);
  // QSignalSpy records from the moment it is built, so the spies come after the model and before
  // the first change. The counts below are running totals for the whole test.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy counted(&model, &OvAttributeContainerQModel::countChanged);

  // Index -1 stands for the last element.
  mWidget.modifiedSignal(&mWidget, OvFoundation::eAttributeValueAdded, "Values", static_cast<unsigned>(-1));
  ASSERT_EQ(inserted.size(), 1);
  // rowsInserted carries the parent, the first row and the last row. The signal was sent by hand
  // and the vector still has its three elements, so "last" resolves to 3 - 1 = 2, and one row
  // means that first and last are equal.
  EXPECT_EQ(inserted[0][1].toInt(), 2);
  EXPECT_EQ(inserted[0][2].toInt(), 2);
  EXPECT_EQ(counted.size(), 1);

  // Here the widget's own setter sends the notice, and dataChanged must name row 1, the element
  // that was written.
  mWidget.setValue(9.0, 1);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);

  // A removal announces the rows once and the count twice.
  mWidget.removeValue(0, false);
  ASSERT_EQ(removed.size(), 1);
  EXPECT_EQ(removed[0][1].toInt(), 0);
  // One countChanged came from the insertion above and two come from this removal, 1 + 2 = 3. A
  // change in how often the model notifies will show up here.
  EXPECT_EQ(counted.size(), 3);

  // Another attribute of the same object is not this model's business.
  mWidget.modifiedSignal(&mWidget, OvFoundation::eAttributeValueAdded, "Children", 0);
  // setCount() writes a different attribute of the widget. Its notice reaches the model too, since
  // both attributes belong to one object, and has to be filtered out by attribute; the totals of 1
  // and 3 must stand.
  mWidget.setCount(4);
  EXPECT_EQ(inserted.size(), 1);
  EXPECT_EQ(counted.size(), 3);
}

// Collects what Qt's model tester finds wrong with a model while it lives.
class OvModelFaults
{
public:
  // Qt has one message handler for the whole process and takes a plain function, which cannot
  // carry an instance; hence the static members. Only one such object may live at a time: a second
  // one would store collect() as its own predecessor, and collect() would then call itself without
  // end for each message it passes on.
  OvModelFaults() { msPrevious = qInstallMessageHandler(&OvModelFaults::collect); }
  ~OvModelFaults() { qInstallMessageHandler(msPrevious); }
  // Moving the list out leaves it empty, so each call returns just the faults collected since the
  // previous one.
  static std::vector<std::string> take() { return std::move(msFaults); }

private:
  static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
  {
    // Warnings and critical messages are kept and not passed on; other messages go to the handler
    // that was installed before. A warning from elsewhere in Qt is therefore collected as well
    // while an instance lives.
    if (type == QtWarningMsg || type == QtCriticalMsg)
      msFaults.push_back(message.toStdString());
    else if (msPrevious != nullptr)
      msPrevious(type, context, message);
  }
  static QtMessageHandler msPrevious;
  static std::vector<std::string> msFaults;
};
QtMessageHandler OvModelFaults::msPrevious = nullptr;
std::vector<std::string> OvModelFaults::msFaults;

// Views and proxies see the rows the container holds after every insertion and removal, at the
// front, in the middle and at the end, made on the engine side or through the model; while Qt
// announces a change, the model already counts and shows the rows as the announcement says.
TEST_F(OvAttributeContainerQModelTest, RowsFollowInsertionsAndRemovalsAnywhere)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  auto* numbers = new OvFoundation::OvDynamicAttributeContainerWithSignal(object, "Numbers", OvField(0), false, false);
  ASSERT_TRUE(object->addAttribute(numbers));
  // The index -1 adds at the end, giving {10, 20, 30}. This happens before the model is built, so
  // it starts on a filled container.
  for (int value : {10, 20, 30})
    numbers->addValue(object, OvField(value), static_cast<unsigned>(-1));
  // Declared before the model and its tester, so it ends after them and is still listening when
  // they are taken down.
  OvModelFaults faults;
  OvAttributeContainerQModel model(object, numbers, nullptr);
  // The tester checks the model at every signal it sends. In Warning mode a fault becomes a Qt
  // warning instead of ending the process, which is the form OvModelFaults collects.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  // The proxy keeps its own table of rows and updates it from the model's signals. A wrong or
  // missing announcement therefore shows in the proxy even when the model itself reads the
  // container correctly.
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);

  enum Kind
  {
    eInsert,
    eRemove,
    eRemoveThroughModel,
    eAppendThroughModel
  };
  // The steps run in order on one container, each starting from the expected rows of the step
  // before, so inserting or moving a step changes what the later ones must expect.
  struct Step
  {
    const char* name;
    Kind kind;
    int index;
    // The element to insert or append, except for eRemoveThroughModel, where it is the number of
    // rows: index 1 with 2 takes 20 and 30 out of {10, 20, 30}. eRemove does not read it, and
    // appending does not read the index.
    int value;
    std::vector<int> expected;
  } steps[] = {
      {"insert at the front", eInsert, 0, 5, {5, 10, 20, 30}},
      {"insert in the middle", eInsert, 2, 15, {5, 10, 15, 20, 30}},
      {"insert at the end", eInsert, 5, 35, {5, 10, 15, 20, 30, 35}},
      {"remove in the middle", eRemove, 2, 0, {5, 10, 20, 30, 35}},
      {"remove at the front", eRemove, 0, 0, {10, 20, 30, 35}},
      {"remove at the end", eRemove, 3, 0, {10, 20, 30}},
      {"remove two through the model", eRemoveThroughModel, 1, 2, {10}},
      {"append through the model", eAppendThroughModel, 0, 40, {10, 40}},
      {"remove all through the model", eRemoveThroughModel, 0, 5, {}},
      {"insert into the empty container", eInsert, 0, 1, {1}},
      {"remove past the end", eRemove, 4, 0, {1}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    OvField removed;
    switch (step.kind) {
    case eInsert:
      numbers->addValue(object, OvField(step.value), static_cast<unsigned>(step.index));
      break;
    case eRemove:
      numbers->removeValue(object, removed, static_cast<unsigned>(step.index), false);
      break;
    case eRemoveThroughModel:
      model.remove(step.index, step.value);
      break;
    case eAppendThroughModel:
      model.append(QVariant(step.value));
      break;
    }
    // A wrong row count ends the test at once, since the following steps build on this one.
    ASSERT_EQ(model.rowCount(), int(step.expected.size()));
    ASSERT_EQ(proxy.rowCount(), int(step.expected.size()));
    for (int row = 0; row < int(step.expected.size()); ++row) {
      EXPECT_EQ(model.data(model.index(row, 0), 257).toInt(), step.expected[row]) << row;
      EXPECT_EQ(proxy.data(proxy.index(row, 0), 257).toInt(), step.expected[row]) << row;
    }
    // Faults are taken inside the loop so that the trace names the step that caused them.
    for (const std::string& fault : OvModelFaults::take())
      ADD_FAILURE() << fault;
  }
  object->destroy();
}

// Texts written into a container of texts, through the model's rows or appended, are kept as
// written: blanks, line ends, markup and letters beyond ASCII included.
TEST_F(OvAttributeContainerQModelTest, TextElementsKeepWhatIsWritten)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  auto* texts =
      new OvFoundation::OvDynamicAttributeContainerWithSignal(object, "Texts", OvField(std::string()), false, false);
  ASSERT_TRUE(object->addAttribute(texts));
  texts->addValue(object, OvField(std::string("first")), 0);
  OvAttributeContainerQModel model(object, texts, nullptr);
  // The escapes are UTF-8 sequences of two, three and four bytes; the last one needs two QString
  // units. The markup must be neither escaped nor decoded, and "12.5" must stay a text although it
  // could be read as a number.
  const char* written[] = {"two words",
                           "  blanks at the ends  ",
                           "a\nb\tc",
                           "<b>&amp;</b> \"q\"",
                           "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x99\x82",
                           "12.5"};
  for (const char* text : written) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(model.setData(model.index(0, 0), QVariant(QString::fromUtf8(text)), 257));
    // The element is first read from the attribute, past the model, so that a mistake made alike
    // in both directions of the model's conversion cannot hide.
    OvField value;
    ASSERT_TRUE(texts->getValue(object, value, 0));
    EXPECT_EQ(value.getValue<std::string>(), text);
    EXPECT_EQ(model.data(model.index(0, 0), 257).toString(), QString::fromUtf8(text));

    model.append(QVariant(QString::fromUtf8(text)));
    // Row 0 is overwritten in each pass while the list grows by one: after the first pass it has
    // two elements and the appended one is row 1.
    const int last = model.count() - 1;
    ASSERT_TRUE(texts->getValue(object, value, unsigned(last)));
    EXPECT_EQ(value.getValue<std::string>(), text);
    EXPECT_EQ(model.get(last).toString(), QString::fromUtf8(text));
  }
  object->destroy();
}

// A refused write has three signs, checked together: setData() returns false, dataChanged is not
// sent and the stored element is the old one.
TEST_F(OvAttributeContainerQModelTest, WritesWithoutAReadableValueAreRefusedAndChangeNothing)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  auto* texts =
      new OvFoundation::OvDynamicAttributeContainerWithSignal(object, "Texts", OvField(std::string()), false, false);
  ASSERT_TRUE(object->addAttribute(texts));
  texts->addValue(object, OvField(std::string("kept")), 0);
  auto* numbers =
      new OvFoundation::OvDynamicAttributeContainerWithSignal(object, "Numbers", OvField(0.0), false, false);
  ASSERT_TRUE(object->addAttribute(numbers));
  numbers->addValue(object, OvField(0.25), 0);
  OvAttributeContainerQModel textModel(object, texts, nullptr);
  OvAttributeContainerQModel numberModel(object, numbers, nullptr);

  struct Case
  {
    const char* name;
    OvAttributeContainerQModel* model;
    QVariant value;
  };
  const Case cases[] = {
      {"list into a text", &textModel, QVariantList{1, 2}},    {"map into a text", &textModel, QVariantMap{{"a", 1}}},
      {"nothing into a text", &textModel, QVariant()},         {"word into a number", &numberModel, QVariant("many")},
      {"list into a number", &numberModel, QVariantList{3.0}}, {"nothing into a number", &numberModel, QVariant()},
  };
  // Both containers are read after each case, so a write that reaches the wrong one is noticed
  // too.
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    QSignalSpy changed(entry.model, &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(entry.model->setData(entry.model->index(0, 0), entry.value, 257));
    EXPECT_EQ(changed.count(), 0);
    OvField value;
    ASSERT_TRUE(texts->getValue(object, value, 0));
    EXPECT_EQ(value.getValue<std::string>(), "kept");
    ASSERT_TRUE(numbers->getValue(object, value, 0));
    EXPECT_EQ(value.getValue<double>(), 0.25);
  }
  // What has a text form is still taken.
  EXPECT_TRUE(numberModel.setData(numberModel.index(0, 0), QVariant(3), 257));
  EXPECT_EQ(numberModel.data(numberModel.index(0, 0), 257).toDouble(), 3.0);
  // A null QString is still a text, unlike the QVariant() of the cases above, which holds nothing.
  // It is accepted and empties the element.
  EXPECT_TRUE(textModel.setData(textModel.index(0, 0), QVariant(QString()), 257));
  EXPECT_EQ(textModel.data(textModel.index(0, 0), 257).toString(), QString());
  object->destroy();
}

// For a container of objects a map describes the element to make: the model creates an object,
// sets the attributes named by the keys and adds it. Keys it cannot use do not stop the others.
TEST_F(OvAttributeContainerQModelTest, AppendedMapBuildsAnObjectFromItsKnownAttributes)
{
  OvAttributeContainerQModel model(&mWidget, mWidget.getAttribute("Children"), nullptr);
  QSignalSpy counted(&model, &OvAttributeContainerQModel::countChanged);
  // "Ready" has no setter, "Unknown" does not exist: both are left alone.
  model.append(QVariantMap{{"Count", 5}, {"Label", "five"}, {"Ready", false}, {"Unknown", 1}});
  ASSERT_EQ(mWidget.mChildren.size(), 1u);
  const OvObjectTesting::OvTestWidget* child = mWidget.mChildren[0];
  EXPECT_EQ(child->mCount, 5);
  EXPECT_EQ(child->mLabel, "five");
  EXPECT_EQ(model.count(), 1);
  // The new element counts as one change, however many attributes the map sets.
  EXPECT_EQ(counted.size(), 1);
  EXPECT_EQ(model.data(model.index(0, 0), 258).toString(), "OvTestWidget");
  // The element's class is not marked for QML: get() gives nothing rather than a text.
  EXPECT_FALSE(model.get(0).isValid());
}

// Objects that the container hands back as the list model removes them are ended by the model,
// which then owns them: none is left to nobody, and the ones kept stay alive.
TEST_F(OvAttributeContainerQModelTest, RemovedObjectsHandedBackAreEnded)
{
  struct Case
  {
    const char* name;
    int index;
    int count;
    std::vector<int> ended; // of the three children, by their number
  };
  // A count that reaches past the end is cut to what is there: index 0 with 5 ends the three
  // children. Index 3 is the first one past the end and ends none.
  const Case cases[] = {
      {"the first", 0, 1, {0}},          {"one inside", 1, 1, {1}},
      {"two from inside", 1, 2, {1, 2}}, {"more than there are", 0, 5, {0, 1, 2}},
      {"none, past the end", 3, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own widget, because the case before has removed children.
    OvQmlTestWidget widget;
    OvAttributeContainerQModel model(&widget, widget.getAttribute("Children"), nullptr);
    for (int i = 0; i < 3; ++i)
      model.append(QVariantMap{{"Count", i}});
    ASSERT_EQ(widget.mChildren.size(), 3u);
    // The addresses are copied because the container loses them on removal. Those of ended
    // children are only looked up in the watch, never followed.
    const std::vector<OvObjectTesting::OvTestWidget*> children = widget.mChildren;

    // The watch starts once the children exist and before the removal, so it covers the ends that
    // remove() causes.
    OvFoundation::OvObjectEndWatch watch;
    model.remove(c.index, c.count);
    std::vector<int> ended;
    std::vector<int> kept;
    for (int i = 0; i < 3; ++i)
      (watch.hasEnded(children[i]) ? ended : kept).push_back(i);
    EXPECT_EQ(ended, c.ended);
    // Kept children must be the same objects in their old order. For "two from inside", numbers 1
    // and 2 have ended, and row 0 must still be the child at position 0.
    ASSERT_EQ(widget.mChildren.size(), kept.size());
    for (std::size_t row = 0; row < kept.size(); ++row) {
      EXPECT_EQ(widget.mChildren[row], children[kept[row]]);
      EXPECT_EQ(widget.mChildren[row]->mCount, kept[row]);
    }
    EXPECT_EQ(model.count(), int(kept.size()));
  }
}

// A read-only container refuses what QML asks of its list model (writing an element, appending,
// removing) with a report, and keeps its elements; views are told of no change. A writable
// container beside it takes the same calls.
TEST_F(OvAttributeContainerQModelTest, ReadOnlyContainersRefuseQmlEdits)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  // The two containers differ in name and read-only flag alone, so a difference in behaviour comes
  // from the flag.
  for (const auto& [name, readOnly] : {std::pair<const char*, bool>{"Locked", true}, {"Open", false}}) {
    auto* numbers =
        new OvFoundation::OvDynamicAttributeContainerWithSignal(object, name, OvField(0.0), readOnly, false);
    ASSERT_TRUE(object->addAttribute(numbers));
    // The engine side may fill the read-only container as well; the flag restricts what comes
    // through the list model.
    numbers->addValue(object, OvField(1.0), 0);
    numbers->addValue(object, OvField(2.0), 1);
  }
  std::unique_ptr<OvObjectQmlBinding> binding(OvObjectQmlBinding::create(object, nullptr));
  mEngine->rootContext()->setContextProperty("object", binding.get());
  std::unique_ptr<QObject> item = createDocument("import QtQml 2.15\n"
                                                 "QtObject {\n"
                                                 "  function write(key, row, value) {\n"
                                                 "    var list = object[key]\n"
                                                 "    list.setData(list.index(row, 0), value, 257)\n"
                                                 "  }\n"
                                                 "  function add(key, value) { object[key].append(value) }\n"
                                                 "  function drop(key, row, n) { object[key].remove(row, n) }\n"
                                                 "}\n");
  ASSERT_NE(item, nullptr);
  // Reads the elements through the attribute, not through the model under test. It keeps the raw
  // object pointer, so it must not be called after destroy().
  const auto elements = [object](const char* name) {
    std::vector<double> result;
    const OvFoundation::OvAttributeInterface* attribute = object->getAttribute(name);
    unsigned count = 0;
    attribute->getNbValues(object, count);
    for (unsigned i = 0; i < count; ++i) {
      OvField value;
      attribute->getValue(object, value, i);
      result.push_back(value.toDouble());
    }
    return result;
  };

  // The cases build on each other. "Open" starts as {1.0, 2.0}, becomes {1.0, 7.5} by the write,
  // {1.0, 7.5, 3.0} by the append and {3.0} once rows 0 and 1 are removed. "Locked" stays {1.0,
  // 2.0} throughout.
  const struct
  {
    const char* name;
    std::function<void(const char*)> edit;
    std::vector<double> editable; // what the writable container holds afterwards
    const char* report;
  } cases[] = {
      {"element write",
       [&item](const char* key) {
         QMetaObject::invokeMethod(item.get(), "write", Q_ARG(QVariant, QString(key)), Q_ARG(QVariant, 1),
                                   Q_ARG(QVariant, 7.5));
       },
       {1.0, 7.5},
       "OvAttributeContainerQModel::setData() : cannot set read-only attribute Locked"},
      {"append of a number",
       [&item](const char* key) {
         QMetaObject::invokeMethod(item.get(), "add", Q_ARG(QVariant, QString(key)), Q_ARG(QVariant, 3.0));
       },
       {1.0, 7.5, 3.0},
       "OvAttributeContainerQModel::append() : cannot set read-only attribute Locked"},
      {"removal",
       [&item](const char* key) {
         QMetaObject::invokeMethod(item.get(), "drop", Q_ARG(QVariant, QString(key)), Q_ARG(QVariant, 0),
                                   Q_ARG(QVariant, 2));
       },
       {3.0},
       "OvAttributeContainerQModel::remove() : cannot set read-only attribute Locked"},
  };
  auto* locked = qobject_cast<OvAttributeContainerQModel*>(binding->value("Locked").value<QObject*>());
  ASSERT_NE(locked, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QSignalSpy changed(locked, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(locked, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(locked, &QAbstractItemModel::rowsRemoved);
    c.edit("Locked");
    EXPECT_EQ(elements("Locked"), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(locked->count(), 2);
    EXPECT_EQ(changed.count() + inserted.count() + removed.count(), 0);
    // Taking the reports also clears them, which the check after the edit of "Open" relies on. The
    // report names the refused method and the attribute.
    EXPECT_EQ(takeReports(), std::vector<std::string>{c.report});
    c.edit("Open");
    EXPECT_EQ(elements("Open"), c.editable);
    EXPECT_TRUE(takeReports().empty());
  }
  // Asked of the model directly, as a view's delegate writes, the element is refused as well.
  EXPECT_FALSE(locked->setData(locked->index(0, 0), QVariant(9.0), 257));
  EXPECT_EQ(elements("Locked"), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(takeReports().size(), 1u);
  // The binding goes first, while its object still exists. Neither the model taken from it nor the
  // document's functions are used after this point.
  binding.reset();
  object->destroy();
}

} // namespace
} // namespace OvApplication
