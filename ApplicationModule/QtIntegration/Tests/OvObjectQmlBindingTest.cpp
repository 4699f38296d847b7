/*
 * Drives OvObjectQmlBinding from both ends: the tests change attributes in C++ and look at the
 * binding's keys, or let small QML documents and scripts write to it and look at the C++ object.
 * Most tests bind an object, publish the binding as a context property, create a document whose
 * expressions read its keys, then call the document's functions with invokeMethod. The context
 * property must be set before the document is created, because those expressions run at creation.
 * Later tests cover the functions published for an object's methods, and the copying of Qt
 * properties into a dynamic object.
 */
#include "QtIntegration/OvAttributeContainerQModel.h"
#include "QtIntegration/OvObjectQmlBinding.h"
#include "QtIntegration/OvQtConversions.h"

#include "OvQmlTestSupport.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QJSValue>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace OvApplication {
namespace {

using OvFoundation::OvField;
using Testing::OvQmlTestWidget;

class OvObjectQmlBindingTest : public Testing::OvQmlTest
{
protected:
  // GoogleTest builds a new fixture for each test, so levels, labels and children set here do not
  // carry over. The bindings are locals of the test bodies and are therefore gone before the
  // widget is.
  OvQmlTestWidget mWidget;
};

// Counts the binding's reactions to attribute notices.
class OvCountingBinding : public OvObjectQmlBinding
{
public:
  // The class carries no Q_OBJECT, so metaObject() still answers with the base class; the class
  // name compared in the first test depends on that.
  OvCountingBinding()
    : OvObjectQmlBinding(nullptr)
  {
  }
  int mFilterCalls = 0;

protected:
  // Counts before forwarding, so a name the base turns down is counted as well, and the base's
  // answer is passed on unchanged.
  bool filterAttributeBinding(const std::string& name) override
  {
    ++mFilterCalls;
    return OvObjectQmlBinding::filterAttributeBinding(name);
  }
};

TEST_F(OvObjectQmlBindingTest, QmlReadsAndWritesAttributesThroughTheEngine)
{
  // Both fields are set before anything is bound, so bindObject itself has to pick up the values
  // present at that moment.
  mWidget.mLevel = 4;
  mWidget.mLabel = "start";
  // Constructed directly and bound by hand, since create() would not give the counting subclass.
  std::unique_ptr<OvCountingBinding> binding(new OvCountingBinding);
  binding->bindObject(&mWidget);
  EXPECT_TRUE(binding->hasBinding());
  // Single attributes and containers are keys; the write-only one has no value to show.
  EXPECT_TRUE(binding->contains("Level"));
  EXPECT_TRUE(qobject_cast<OvAttributeContainerQModel*>(binding->value("Values").value<QObject*>()) != nullptr);
  EXPECT_FALSE(binding->contains("Secret"));
  // Both pointer types are known to Qt under their class names.
  EXPECT_STREQ(binding->metaObject()->className(), "OvApplication::OvObjectQmlBinding");
  EXPECT_EQ(binding->value("Values").userType(), QMetaType::type("OvApplication::OvAttributeContainerQModel*"));
  // For a pointer to a QObject class, qMetaTypeId registers the type under its class name if that
  // has not happened yet, so the lookup by name must give the same id.
  const int bindingType = qMetaTypeId<OvObjectQmlBinding*>();
  EXPECT_EQ(bindingType, QMetaType::type("OvApplication::OvObjectQmlBinding*"));

  // The engine gets a plain pointer and the test keeps ownership. The item is declared after the
  // binding and so is destroyed first, while the object its expressions read is still alive.
  mEngine->rootContext()->setContextProperty("widget", binding.get());
  std::unique_ptr<QObject> item = createDocument("import QtQml 2.15\n"
                                                 "QtObject {\n"
                                                 "  property int level: widget.Level\n"
                                                 "  property string label: widget.Label\n"
                                                 "  function setLevel(v) { widget.Level = v }\n"
                                                 "}\n");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->property("level").toInt(), 4);
  EXPECT_EQ(item->property("label").toString(), "start");

  // The attribute clamps the value: QML is left with what the engine holds.
  QSignalSpy changes(binding.get(), &QQmlPropertyMap::valueChanged);
  // Drops whatever bindObject added to the count, so the next check measures the QML write alone.
  binding->mFilterCalls = 0;
  // Traced through: the script writes 25, the widget keeps 10, the key is corrected to 10 and the
  // document's level follows. Untyped parameters of a QML function are QVariants, hence the Q_ARG
  // type.
  QMetaObject::invokeMethod(item.get(), "setLevel", Q_ARG(QVariant, 25));
  EXPECT_EQ(mWidget.mLevel, 10);
  // The notice of its own write does not make the binding bind the attribute again.
  EXPECT_EQ(binding->mFilterCalls, 0);
  EXPECT_EQ(binding->value("Level").toInt(), 10);
  EXPECT_EQ(item->property("level").toInt(), 10);
  // QQmlPropertyMap sends valueChanged for writes coming from QML, not for values inserted from
  // C++, so correcting 25 to 10 adds no second signal.
  EXPECT_EQ(changes.size(), 1);

  // Engine-side changes reach QML.
  mWidget.setLevel(7);
  EXPECT_EQ(item->property("level").toInt(), 7);
  // A change from outside does go through the filter, once, unlike the binding's own write above,
  // which left the count at 0.
  EXPECT_EQ(binding->mFilterCalls, 1);
}

// Any text QML writes reaches the engine attribute as written, the empty text included (which
// clears the attribute), and the engine's text comes back to QML.
TEST_F(OvObjectQmlBindingTest, QmlWritesEveryTextIncludingTheEmptyOne)
{
  mWidget.mLabel = "start";
  // create() returns a binding that is already bound, so no bindObject call follows; the caller
  // owns the result.
  std::unique_ptr<OvObjectQmlBinding> binding(OvObjectQmlBinding::create(&mWidget, nullptr));
  mEngine->rootContext()->setContextProperty("widget", binding.get());
  std::unique_ptr<QObject> item = createDocument("import QtQml 2.15\n"
                                                 "QtObject {\n"
                                                 "  property string label: widget.Label\n"
                                                 "  function setLabel(v) { widget.Label = v }\n"
                                                 "  function clearLabel() { widget.Label = '' }\n"
                                                 "}\n");
  ASSERT_NE(item, nullptr);
  // The escapes hold UTF-8 sequences of two, three and four bytes; the four-byte one takes a
  // surrogate pair in QString's UTF-16. Blanks at the ends and a line break must come through
  // untrimmed.
  const char* texts[] = {"", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x99\x82", "  blanks  ", "a\nb"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Puts a known other text in place first, so each write is a real change and a write that got
    // lost cannot pass on a value left from the round before.
    QMetaObject::invokeMethod(item.get(), "setLabel", Q_ARG(QVariant, QVariant(QString("before"))));
    ASSERT_EQ(mWidget.mLabel, "before");
    QMetaObject::invokeMethod(item.get(), "setLabel", Q_ARG(QVariant, QVariant(QString::fromUtf8(text))));
    // Compares bytes: the std::string in the widget has to hold the same UTF-8 that fromUtf8
    // decoded.
    EXPECT_EQ(mWidget.mLabel, text);
    EXPECT_EQ(item->property("label").toString(), QString::fromUtf8(text));
  }
  // The empty text of a script.
  QMetaObject::invokeMethod(item.get(), "setLabel", Q_ARG(QVariant, QVariant(QString("before"))));
  // Here the text is a literal inside the script instead of a QString passed in from C++, so the
  // value reaches the binding by another route.
  QMetaObject::invokeMethod(item.get(), "clearLabel");
  EXPECT_EQ(mWidget.mLabel, "");
  EXPECT_EQ(item->property("label").toString(), "");
  EXPECT_TRUE(takeReports().empty());
}

// An object without a parent that a C++ method returns to JavaScript may become the property of
// the JavaScript engine, whose garbage collector then deletes it. The binding of a list element is
// returned in just that way by get(0), and it must outlive a collection.
TEST_F(OvObjectQmlBindingTest, ElementBindingsHandedToJavaScriptStayTheConverters)
{
  auto* child = new OvQmlTestWidget;
  child->mLevel = 6;
  ASSERT_TRUE(mWidget.insertChild(child, 0));
  std::unique_ptr<OvObjectQmlBinding> binding(OvObjectQmlBinding::create(&mWidget, nullptr));
  mEngine->rootContext()->setContextProperty("widget", binding.get());
  std::unique_ptr<QObject> item = createDocument("import QtQml 2.15\n"
                                                 "QtObject {\n"
                                                 "  function childLevel() { return widget.Children.get(0).Level }\n"
                                                 "}\n");
  ASSERT_NE(item, nullptr);
  QVariant level;
  QMetaObject::invokeMethod(item.get(), "childLevel", Q_RETURN_ARG(QVariant, level));
  EXPECT_EQ(level.toInt(), 6);
  // QPointer becomes null by itself when its object is deleted, so it can be asked after the
  // collection without touching a dead object.
  QPointer<QObject> childBinding(toQVariant(OvField(child)).value<QObject*>());
  mEngine->collectGarbage();
  // The collector deletes QObjects through deleteLater, and no event loop runs here. Without this
  // flush a wrongly collected binding would still look alive.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(childBinding.isNull());
  QMetaObject::invokeMethod(item.get(), "childLevel", Q_RETURN_ARG(QVariant, level));
  EXPECT_EQ(level.toInt(), 6);
}

TEST_F(OvObjectQmlBindingTest, DestructionNoticeBreaksTheBindingForGood)
{
  mWidget.mLevel = 2;
  std::unique_ptr<OvObjectQmlBinding> binding(OvObjectQmlBinding::create(&mWidget, nullptr));
  // The notice is sent by hand while the widget stays alive, so the test can go on using the
  // widget and see that the binding has really let go.
  mWidget.modifiedSignal(&mWidget, OvFoundation::eObjectDestroyRequested, "", 0);
  EXPECT_FALSE(binding->hasBinding());
  // Breaking the binding leaves the keys listed and only empties their values; a script reading
  // such a key gets undefined.
  const QStringList keys = binding->keys();
  EXPECT_TRUE(keys.contains("Level"));
  for (const QString& key : keys)
    EXPECT_FALSE(binding->value(key).isValid()) << key.toStdString();
  // The widget still works and changes its level, but the binding must not take the value up
  // again. A method call through it likewise gives an invalid variant.
  mWidget.setLevel(5);
  EXPECT_FALSE(binding->value("Level").isValid());
  EXPECT_FALSE(binding->invoke("add", {1, 2}).isValid());
}

TEST_F(OvObjectQmlBindingTest, RebindingLeavesTheEarlierObject)
{
  OvQmlTestWidget other;
  other.mLevel = 3;
  std::unique_ptr<OvObjectQmlBinding> binding(OvObjectQmlBinding::create(&mWidget, nullptr));
  // Binds a second object without unbinding first; bindObject has to leave the first one by
  // itself.
  binding->bindObject(&other);
  // The earlier object's notices, its end included, no longer reach the binding.
  mWidget.setLevel(9);
  // Were the binding still listening to the first widget, this notice would break it, as in the
  // test before, and the level would have shown 9 instead of 3.
  mWidget.modifiedSignal(&mWidget, OvFoundation::eObjectDestroyRequested, "", 0);
  EXPECT_TRUE(binding->hasBinding());
  EXPECT_EQ(binding->value("Level").toInt(), 3);
  other.setLevel(6);
  EXPECT_EQ(binding->value("Level").toInt(), 6);
}

TEST_F(OvObjectQmlBindingTest, FollowsAddedAndRemovedAttributesAndComponents)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  std::unique_ptr<OvObjectQmlBinding> binding(OvObjectQmlBinding::create(object, nullptr));
  // The object had no such attribute when it was bound, so the key can only come from the notice
  // of the addition.
  ASSERT_TRUE(object->addAttribute(true, "Speed", OvField(1.5), false, false));
  EXPECT_EQ(binding->value("Speed").toDouble(), 1.5);
  ASSERT_TRUE(object->setAttributeValue("Speed", OvField(2.5)));
  EXPECT_EQ(binding->value("Speed").toDouble(), 2.5);
  ASSERT_TRUE(object->removeAttribute("Speed"));
  EXPECT_FALSE(binding->value("Speed").isValid());

  // A component marked for QML appears as a nested binding under its name.
  auto* component = new OvFoundation::OvComponent("Part");
  // The mark is set before addComponent, so the component already carries it when the binding
  // learns of the component.
  ASSERT_TRUE(component->addAttribute(true, "QmlBinding", OvField(1), false, false));
  ASSERT_TRUE(component->addAttribute(true, "Weight", OvField(3), false, false));
  ASSERT_TRUE(object->addComponent(component));
  auto* nested = qobject_cast<OvObjectQmlBinding*>(binding->value("Part").value<QObject*>());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->value("Weight").toLongLong(), 3);
  // Ends the object while the binding is still alive; the binding has to drop its pointer by
  // itself.
  object->destroy();
  EXPECT_FALSE(binding->hasBinding());
}

// A container whose key is bound again (its whole value changed) or let go shows one list model:
// the model it replaces goes, while a view showing the key follows to the new one.
TEST_F(OvObjectQmlBindingTest, ABoundAgainContainerLeavesNoFormerModelBehind)
{
  mWidget.mValues = {1.0, 2.0};
  std::unique_ptr<OvObjectQmlBinding> binding(OvObjectQmlBinding::create(&mWidget, nullptr));
  mEngine->rootContext()->setContextProperty("widget", binding.get());
  std::unique_ptr<QObject> view = createDocument("import QtQuick 2.15\n"
                                                 "ListView {\n"
                                                 "  width: 100; height: 400\n"
                                                 "  model: widget.Values\n"
                                                 "  delegate: Item { height: 10; property var value: modelData }\n"
                                                 "}\n");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->property("count").toInt(), 2);
  // Flushes deferred deletions before counting, as no event loop does it here; a model released
  // with deleteLater would otherwise still be found. The search goes through the binding's
  // children, so it relies on the models being parented to the binding.
  auto models = [&binding]() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return binding->findChildren<OvAttributeContainerQModel*>().size();
  };
  // One for each container of the widget ("Values" and "Children").
  const int containers = models();
  EXPECT_EQ(containers, 2);

  // Starting from two values, the list shrinks to one, grows to three and ends empty, so each
  // round changes the number of rows.
  const std::vector<std::vector<double>> contents = {{3.0}, {4.0, 5.0, 6.0}, {}};
  for (const std::vector<double>& values : contents) {
    // Replacing the vector directly tells nobody, so the notice for the whole attribute is sent by
    // hand, and it makes the binding bind the key again.
    mWidget.mValues = values;
    mWidget.modifiedSignal(&mWidget, OvFoundation::eAttributeModified, "Values", 0);
    EXPECT_EQ(view->property("count").toInt(), int(values.size()));
    EXPECT_EQ(models(), containers);
  }
  auto* shown = qobject_cast<OvAttributeContainerQModel*>(binding->value("Values").value<QObject*>());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parent(), binding.get());

  // Let go with the object, the models go too; the view is left with no model.
  binding->bindObject(nullptr);
  // The expression widget.Values is evaluated again when the key is emptied, so the view must not
  // hold on to a model about to be deleted.
  EXPECT_EQ(view->property("count").toInt(), 0);
  EXPECT_EQ(models(), 0);
}

// A QML write to a key that has no single value to read back (a list model, a nested
// binding) is refused by the engine and leaves the key showing what it showed; a write to a
// single attribute still reaches the object.
TEST_F(OvObjectQmlBindingTest, AWriteTheEngineRefusesKeepsListsAndComponentsShown)
{
  mWidget.mLevel = 1;
  auto* child = new OvQmlTestWidget;
  child->mLevel = 3;
  ASSERT_TRUE(mWidget.insertChild(child, 0));
  std::unique_ptr<OvObjectQmlBinding> widgetBinding(OvObjectQmlBinding::create(&mWidget, nullptr));
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(true, "Speed", OvField(1.5), false, false));
  // The fourth argument makes the attribute read-only: "Speed" passes false and accepts writes,
  // while "Locked" passes true and refuses them further down.
  ASSERT_TRUE(object->addAttribute(true, "Locked", OvField(1.5), true, false));
  auto* component = new OvFoundation::OvComponent("Part");
  ASSERT_TRUE(component->addAttribute(true, "QmlBinding", OvField(1), false, false));
  ASSERT_TRUE(object->addComponent(component));
  std::unique_ptr<OvObjectQmlBinding> objectBinding(OvObjectQmlBinding::create(object, nullptr));
  mEngine->rootContext()->setContextProperty("widget", widgetBinding.get());
  mEngine->rootContext()->setContextProperty("object", objectBinding.get());
  // Writing through [key] lets one script function serve every key. The target is chosen by name,
  // and any name other than 'widget' means the dynamic object.
  std::unique_ptr<QObject> item =
      createDocument("import QtQml 2.15\n"
                     "QtObject {\n"
                     "  function write(target, key, value) { (target === 'widget' ? widget : object)[key] = value }\n"
                     "  function childLevel() { return widget.Children.get(0).Level }\n"
                     "  function call(name, args) { return object.invoke(name, args) }\n"
                     "}\n");
  ASSERT_NE(item, nullptr);

  const struct
  {
    const char* name;
    OvObjectQmlBinding* binding;
    const char* target;
    const char* key;
  } cases[] = {{"a container", widgetBinding.get(), "widget", "Children"},
               {"a component", objectBinding.get(), "object", "Part"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept to compare addresses afterwards: the key must show the very same model or nested
    // binding, not an equal one made anew.
    const QVariant before = c.binding->value(c.key);
    ASSERT_NE(nullptr, before.value<QObject*>());
    QMetaObject::invokeMethod(item.get(), "write", Q_ARG(QVariant, QString(c.target)), Q_ARG(QVariant, QString(c.key)),
                              Q_ARG(QVariant, 7));
    EXPECT_EQ(before.value<QObject*>(), c.binding->value(c.key).value<QObject*>());
  }
  // The refused 7 must not have emptied or replaced the children on its way to being refused.
  EXPECT_EQ(1u, mWidget.getNbChildren());
  EXPECT_EQ(child, mWidget.getChild(0)) << "the engine's list is left alone";
  QVariant level;
  QMetaObject::invokeMethod(item.get(), "childLevel", Q_RETURN_ARG(QVariant, level));
  EXPECT_EQ(3, level.toInt()) << "the list model still answers";
  EXPECT_NE(nullptr, object->getComponentByName("Part"));

  // The same script function with a writable key: this write has to arrive, which shows that the
  // refusals above come from the keys and not from the function.
  QMetaObject::invokeMethod(item.get(), "write", Q_ARG(QVariant, QString("object")), Q_ARG(QVariant, QString("Speed")),
                            Q_ARG(QVariant, 2.5));
  OvField speed;
  ASSERT_TRUE(object->getAttributeValue("Speed", speed));
  EXPECT_EQ(2.5, speed.toDouble());
  EXPECT_EQ(2.5, objectBinding->value("Speed").toDouble());

  // A read-only attribute refuses QML, whether written as a key or through the published
  // method, and the key goes on showing the engine's value.
  QMetaObject::invokeMethod(item.get(), "write", Q_ARG(QVariant, QString("object")), Q_ARG(QVariant, QString("Locked")),
                            Q_ARG(QVariant, 2.5));
  QVariant refused;
  // The list is wrapped in a QVariant again below, so it travels as one argument and reaches the
  // script as the array that invoke expects.
  const QVariantList arguments{QString("Locked"), 3.5};
  QMetaObject::invokeMethod(item.get(), "call", Q_RETURN_ARG(QVariant, refused),
                            Q_ARG(QVariant, QString("setAttributeValue")), Q_ARG(QVariant, QVariant(arguments)));
  EXPECT_EQ(QVariant(false), refused);
  OvField locked;
  ASSERT_TRUE(object->getAttributeValue("Locked", locked));
  // The key write tried 2.5 and the method call 3.5, so a wrong value here would tell which of the
  // two got through.
  EXPECT_EQ(1.5, locked.toDouble());
  EXPECT_EQ(1.5, objectBinding->value("Locked").toDouble());
  // The binding does not own its object: releasing it leaves the dynamic object alive, and
  // destroy() then ends that.
  objectBinding.reset();
  object->destroy();
}

// A value QML writes that the attribute cannot take changes nothing: the engine keeps its
// value, the key goes on showing it and the refused write is reported.
TEST_F(OvObjectQmlBindingTest, WritesOfTheWrongTypeAreReportedAndChangeNothing)
{
  std::unique_ptr<OvObjectQmlBinding> binding(OvObjectQmlBinding::create(&mWidget, nullptr));
  mEngine->rootContext()->setContextProperty("widget", binding.get());
  std::unique_ptr<QObject> item = createDocument("import QtQml 2.15\n"
                                                 "QtObject {\n"
                                                 "  function write(key, value) { widget[key] = value }\n"
                                                 "}\n");
  ASSERT_NE(item, nullptr);
  // The reported value is the written one as text. A list, a map and an invalid variant have no
  // text form in QVariant, so their reports end in a pair of empty quotes.
  const struct
  {
    const char* name;
    const char* key;
    QVariant value;
    const char* reportedValue;
  } cases[] = {{"a word for a number", "Level", QVariant(QString("abc")), "abc"},
               {"a list for a number", "Level", QVariant(QVariantList{1, 2}), ""},
               {"a map for a text", "Label", QVariant(QVariantMap{{"a", 1}}), ""},
               {"nothing for a number", "Level", QVariant(), ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mWidget.setLevel(4);
    mWidget.mLabel = "start";
    // The label was set as a plain field, which sends no notice. Unbinding and binding again loads
    // the keys anew, so each case starts from 4 and "start".
    binding->bindObject(nullptr);
    binding->bindObject(&mWidget);
    QMetaObject::invokeMethod(item.get(), "write", Q_ARG(QVariant, QString(c.key)), Q_ARG(QVariant, c.value));
    EXPECT_EQ(mWidget.mLevel, 4);
    EXPECT_EQ(mWidget.mLabel, "start");
    EXPECT_EQ(binding->value("Level").toInt(), 4);
    EXPECT_EQ(binding->value("Label").toString(), "start");
    // Comparing the whole vector demands exactly one report for each refused write, and it relies
    // on takeReports() handing out each report only once.
    EXPECT_EQ(takeReports(), std::vector<std::string>{std::string("OvObjectQmlBinding::updateValue() : cannot set "
                                                                  "attribute ") +
                                                      c.key + " to '" + c.reportedValue + "'"});
  }
}

TEST_F(OvObjectQmlBindingTest, JavaScriptCallsReachTheObjectsMethods)
{
  mWidget.mLevel = 10;
  std::unique_ptr<OvObjectQmlBinding> binding(OvObjectQmlBinding::create(&mWidget, nullptr));
  // Publishes two names made from the prefix: obj_bis carries the object's methods as functions,
  // and obj_priv offers invoke(), which takes the method name and an argument array.
  binding->bindMethods("obj", mEngine->rootContext());
  QJSValue result = mEngine->evaluate("obj_bis.add(1, 2)");
  ASSERT_FALSE(result.isError()) << result.toString().toStdString();
  // add() includes the widget's level: 10 + 1 + 2 = 13 here, and 10 + 2 + 3 = 15 in the direct
  // call below.
  EXPECT_EQ(result.toInt(), 13);
  // Inherited methods are published too; a method without result returns nothing.
  EXPECT_EQ(mEngine->evaluate("obj_bis.scale(2)").toNumber(), 0.0);
  result = mEngine->evaluate("obj_bis.ping()");
  EXPECT_TRUE(result.isUndefined());
  EXPECT_EQ(mWidget.mPings, 1);
  mEngine->evaluate("obj_priv.invoke('ping', [])");
  EXPECT_EQ(mWidget.mPings, 2);
  // The binding stays the caller's.
  mEngine->collectGarbage();
  EXPECT_TRUE(binding->hasBinding());

  EXPECT_FALSE(binding->invoke("noSuchMethod", {}).isValid());
  EXPECT_EQ(binding->invoke("add", {2, 3}).toInt(), 15);
  // Refused arguments fail the call.
  EXPECT_FALSE(binding->invoke("add", {"two", "three"}).isValid());
}

// The using declaration makes the function public for the test. It is called through the class
// name, so no probe object is ever made.
class OvTextProbe : public OvObjectQmlBinding
{
public:
  using OvObjectQmlBinding::methodFunctionText;
};

TEST_F(OvObjectQmlBindingTest, PublishedFunctionTextIsTheInvocationOfItsName)
{
  struct OvCase
  {
    const char* name;
    // Sets how many names p0, p1 and so on appear, both as parameters and in the argument array: 2
    // gives "p0, p1" in both places, 0 leaves both empty.
    unsigned nbParameters;
    bool hasReturn;
    const char* text;
  };
  const OvCase cases[] = {
      {"ping", 0, false, "function() { this.holdee.invoke(\"ping\", []);}"},
      {"get", 0, true, "function() { return this.holdee.invoke(\"get\", []);}"},
      {"add", 2, true, "function(p0, p1) { return this.holdee.invoke(\"add\", [p0, p1]);}"},
      {"set", 3, false, "function(p0, p1, p2) { this.holdee.invoke(\"set\", [p0, p1, p2]);}"},
      {"a\"b\\c\n", 0, false, "function() { this.holdee.invoke(\"a\\\"b\\\\c\\u000a\", []);}"},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(OvTextProbe::methodFunctionText(entry.name, entry.nbParameters, entry.hasReturn).toStdString(),
              entry.text);
  }
}

// A method name is data: whatever it holds, it cannot change the published function.
class OvHostileNames : public OvFoundation::OvObject
{
public:
  // Dereferences msType, which is null until the test sets it, so the type must exist before an
  // instance is asked for it and until the last one is gone.
  const OvFoundation::OvType& getObjectType() const override { return *msType; }
  int probe() { return 42; }
  inline static OvFoundation::OvType* msType = nullptr;
};

TEST_F(OvObjectQmlBindingTest, MethodNamesCannotInjectScript)
{
  OvHostileNames::msType = new OvFoundation::OvType("OvHostileNames", OvFoundation::OvObject::msType, 0);
  // Pasted unescaped between the quotes of the function text, this name would end the string and
  // the call, run an assignment to a global, and open a new string to match the rest. Escaped, it
  // is merely an unusual key.
  const std::string hostile = "x\", []); globalThis.injected = 1; (\"";
  OvHostileNames::msType->pushMethod(hostile, OvFoundation::createMemberMethod<OvHostileNames>(&OvHostileNames::probe));
  {
    // The inner block ends the binding and the object before the type they refer to is deleted
    // below.
    OvHostileNames object;
    std::unique_ptr<OvObjectQmlBinding> binding(OvObjectQmlBinding::create(&object, nullptr));
    binding->bindMethods("hostile", mEngine->rootContext());
    // Hands the name over as a value, so the script can look the method up by key without quoting
    // it. The result 42 shows that probe() really ran.
    mEngine->globalObject().setProperty("name", QString::fromStdString(hostile));
    EXPECT_EQ(mEngine->evaluate("hostile_bis[name]()").toInt(), 42);
    EXPECT_TRUE(mEngine->evaluate("typeof injected").toString() == "undefined");
  }
  delete OvHostileNames::msType;
  OvHostileNames::msType = nullptr;
}

// Qt properties to copy: a base class that asks for its own to be exposed.
class OvExposingBase : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool ov_expose_properties READ expose CONSTANT)
  Q_PROPERTY(int baseValue READ baseValue CONSTANT)

public:
  bool expose() const { return mExpose; }
  int baseValue() const { return 11; }
  // Changed by the test before the properties are read; it decides whether the properties of this
  // base class are copied along.
  bool mExpose = true;
};

// Each property stands for one case: title can be written, ratio has no WRITE, items is an empty
// list, and Existing has the name of an attribute the target already has. The .moc file included
// at the end supplies the meta objects of both classes.
class OvExposingDerived : public OvExposingBase
{
  Q_OBJECT
  Q_PROPERTY(QString title READ title WRITE setTitle)
  Q_PROPERTY(double ratio READ ratio)
  Q_PROPERTY(QVariantList items READ items)
  Q_PROPERTY(int Existing READ existing)

public:
  QString title() const { return mTitle; }
  void setTitle(const QString& title) { mTitle = title; }
  double ratio() const { return 0.75; }
  QVariantList items() const { return {}; }
  int existing() const { return 99; }
  QString mTitle = QStringLiteral("named");
};

TEST_F(OvObjectQmlBindingTest, ExtractedPropertiesBecomeDynamicAttributes)
{
  struct OvCase
  {
    const char* name;
    bool expose;
    bool baseCopied;
  };
  const OvCase cases[] = {{"base asks for exposure", true, true}, {"base declines", false, false}};
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    OvExposingDerived source;
    source.mExpose = entry.expose;
    OvFoundation::OvDynamicObject* target = OvFoundation::OvDynamicObject::create();
    ASSERT_TRUE(target->addAttribute(true, "Existing", OvField(1), false, false));
    // The derived class's own properties are copied in both cases; the flag in the source decides
    // only about those of its base.
    OvObjectQmlBinding::extractProperties(&source, target, false, true);

    // Both base properties come or stay away together, the flag itself included, while QObject's
    // objectName is left out either way.
    EXPECT_EQ(target->hasAttribute("baseValue"), entry.baseCopied);
    EXPECT_EQ(target->hasAttribute("ov_expose_properties"), entry.baseCopied);
    EXPECT_FALSE(target->hasAttribute("objectName"));
    EXPECT_EQ(target->getAttributeValue("title").getValue<std::string>(), "named");
    EXPECT_FALSE(target->getAttribute("title")->isReadOnly());
    EXPECT_TRUE(target->getAttribute("ratio")->isReadOnly());
    // The attribute already there wins: it keeps 1 and does not take the 99 of the property.
    EXPECT_EQ(target->getAttributeValue("Existing").toInt(), 1);
    // An empty list is a container of object pointers.
    const OvFoundation::OvAttributeInterface* items = target->getAttribute("items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(static_cast<int>(items->getType()), 1);
    EXPECT_EQ(target->getAttributeContainerNbValues("items"), 0u);
    EXPECT_EQ(std::string(items->getValueRTTIType().name()), typeid(OvFoundation::OvObject*).name());
    target->destroy();
  }
}

} // namespace
} // namespace OvApplication

#include "OvObjectQmlBindingTest.moc"
