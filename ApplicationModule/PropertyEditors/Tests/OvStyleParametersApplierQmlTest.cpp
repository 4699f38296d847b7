/*
 * Checks that an applier publishes the root object of a parameter set as the QML context property
 * params and keeps it current. The tests change parameters on the engine side and read them back
 * as properties of a small QML document built in the same engine. Publishing needs two calls in
 * order: initialize names the context and the property, then applyParameters supplies the set.
 * Reset, a load into the set and its destruction must all leave the context holding nothing stale.
 */
#include "PropertyEditors/OvStyleParametersApplierQml.h"

#include "OvStyleParametersTestSupport.h"

#include "QtIntegration/OvObjectQmlBinding.h"

#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"
#include "ObjectPackage/OvURL.h"

#include <QColor>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

namespace OvApplication {
namespace {

using OvFoundation::OvField;

class OvStyleParametersApplierQmlTest : public Testing::OvStyleParametersTest
{
protected:
  // A document (the root's keys are briefly empty while a load replaces the root) that shows the published theme's background colour.
  std::unique_ptr<QObject> createViewer()
  {
    // The fallbacks tell an absent map from real values: -1 and transparent differ from the 3 and
    // white of the shared fixture's parameters. The typeof test is needed because params may not
    // be known yet, and reading an undeclared name throws in QML.
    QQmlComponent component(&mEngine);
    // Colour properties take QColor values once Qt Quick is imported.
    component.setData(
        "import QtQuick 2.15\n"
        "QtObject {\n"
        "  property bool published: typeof params !== 'undefined' && params !== null\n"
        "  property color background: published && params.Theme ? params.Theme.Background : 'transparent'\n"
        "  property int margin: published && params.Margin !== undefined ? params.Margin : -1\n"
        "}\n",
        QUrl());
    std::unique_ptr<QObject> viewer(component.create(mEngine.rootContext()));
    // EXPECT rather than ASSERT, since a fatal assertion works only in a function returning void.
    // Callers check the result for null themselves.
    EXPECT_NE(viewer, nullptr) << component.errorString().toStdString();
    return viewer;
  }

  QQmlEngine mEngine;
};

TEST_F(OvStyleParametersApplierQmlTest, PublishesTheRootOnceInitialisedAndWatching)
{
  OvStyleParametersApplierQml applier;
  // Applying before initialize publishes nothing.
  applier.applyParameters(mParameters, true, true);
  EXPECT_FALSE(mEngine.rootContext()->contextProperty("params").isValid());

  applier.initialize(mEngine.rootContext(), "params");
  // Naming the context does not bring back the set applied earlier; it has to be applied again.
  EXPECT_FALSE(mEngine.rootContext()->contextProperty("params").isValid());
  applier.applyParameters(mParameters, true, true);
  EXPECT_EQ(mEngine.rootContext()->contextProperty("params").value<QObject*>(), applier.getBinding());

  std::unique_ptr<QObject> viewer = createViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->property("background").value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(viewer->property("margin").toInt(), 3);
  // Values changed on the engine side reach QML through the published map.
  mParameters->setParamValue(OvField(int(8)), "Margin", "");
  // The QML binding is re-evaluated while setParamValue runs, so no event loop is needed before
  // reading the new value.
  EXPECT_EQ(viewer->property("margin").toInt(), 8);

  // After reset the context holds null, never the released map.
  applier.reset();
  EXPECT_EQ(applier.getBinding(), nullptr);
  const QVariant published = mEngine.rootContext()->contextProperty("params");
  EXPECT_EQ(published.value<QObject*>(), nullptr);
  EXPECT_FALSE(viewer->property("published").toBool());
}

TEST_F(OvStyleParametersApplierQmlTest, LoadingAnotherFileRepublishesTheNewRoot)
{
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovqmlapplier"));
  OvFoundation::OvURL url;
  url.fromLocalPath((folder.getPath() / "dark.koa").string());
  // The file gets 10, 20, 30 and the set in memory then moves on to 200, 200, 200, so the load
  // further down has a visible change to make.
  mParameters->setParamValue(OvField(rgb(10, 20, 30)), "Background", "Theme");
  ASSERT_TRUE(mParameters->save(url));
  mParameters->setParamValue(OvField(rgb(200, 200, 200)), "Background", "Theme");

  OvStyleParametersApplierQml applier;
  applier.initialize(mEngine.rootContext(), "params");
  applier.applyParameters(mParameters, true, false);
  std::unique_ptr<QObject> viewer = createViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->property("background").value<QColor>(), QColor(200, 200, 200));

  const OvFoundation::OvObject* previousRoot = mParameters->getObject();
  ASSERT_TRUE(mParameters->load(url));
  // Had the load kept the same root object, the binding check below would pass even for an applier
  // that did not follow the load.
  ASSERT_NE(mParameters->getObject(), previousRoot);
  EXPECT_EQ(applier.getBinding()->getObject(), mParameters->getObject());
  EXPECT_EQ(mEngine.rootContext()->contextProperty("params").value<QObject*>(), applier.getBinding());
  EXPECT_EQ(viewer->property("background").value<QColor>(), QColor(10, 20, 30));
  // Objects released with deleteLater go only when their event is delivered, and no event loop
  // runs here, so delivery is forced inside the test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  folder.remove();
}

// Parameters destroyed while published: QML goes on reading without reaching their objects,
// and the engine side writes nothing more through the map.
TEST_F(OvStyleParametersApplierQmlTest, DestroyedParametersLeaveQmlReadingSafely)
{
  OvStyleParametersApplierQml applier;
  applier.initialize(mEngine.rootContext(), "params");
  applier.applyParameters(mParameters, true, true);
  std::unique_ptr<QObject> viewer = createViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->property("margin").toInt(), 3);
  mParameters->destroy();
  mParameters = nullptr;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::unique_ptr<QObject> later = createViewer();
  ASSERT_NE(later, nullptr);
  // Only the old values 3 and white are ruled out; what the document shows instead is left open.
  EXPECT_NE(later->property("margin").toInt(), 3);
  EXPECT_NE(later->property("background").value<QColor>(), QColor(Qt::white));
  applier.reset();
}

// Each kind of parameter reaches QML as its value, root and category parameters alike, and
// follows every change the engine side makes, a category or parameter added after publishing
// included.
TEST_F(OvStyleParametersApplierQmlTest, EveryParameterReachesQmlAndFollowsItsChanges)
{
  OvStyleParametersApplierQml applier;
  applier.initialize(mEngine.rootContext(), "params");
  applier.applyParameters(mParameters, true, true);
  QQmlComponent component(&mEngine);
  // Theme and the root parameters are read without guards, so this document must be created while
  // the set is published. Later is guarded because that category does not exist at first.
  component.setData("import QtQuick 2.15\n"
                    "QtObject {\n"
                    "  property color background: params.Theme.Background\n"
                    "  property color shadow: params.Theme.Shadow\n"
                    "  property real ratio: params.Ratio\n"
                    "  property int margin: params.Margin\n"
                    "  property string family: params.Family\n"
                    "  property var accent: params.Later ? params.Later.Accent : undefined\n"
                    "}\n",
                    QUrl());
  std::unique_ptr<QObject> viewer(component.create(mEngine.rootContext()));
  ASSERT_NE(viewer, nullptr) << component.errorString().toStdString();
  EXPECT_EQ(viewer->property("background").value<QColor>().rgba(), qRgba(255, 255, 255, 255));
  EXPECT_EQ(viewer->property("shadow").value<QColor>().rgba(), qRgba(0, 0, 0, 128));
  EXPECT_DOUBLE_EQ(viewer->property("ratio").toDouble(), 0.5);
  EXPECT_EQ(viewer->property("margin").toInt(), 3);
  EXPECT_EQ(viewer->property("family").toString(), QStringLiteral("Arial"));

  struct Case
  {
    const char* name;
    const char* category;
    OvField value;
    const char* property;
    QVariant expected;
  };
  // The shadow row has full red with alpha 0, so a conversion that loses the colour of a
  // transparent value would show. 0.25 is exact as a float, so its text stays the same as a
  // double.
  const Case cases[] = {
      {"Background", "Theme", OvField(rgb(10, 20, 30)), "background", QColor(10, 20, 30)},
      {"Shadow", "Theme", OvField(OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 0.0f)), "shadow", QColor(255, 0, 0, 0)},
      {"Ratio", "", OvField(0.25f), "ratio", 0.25},
      {"Margin", "", OvField(int(-7)), "margin", -7},
      {"Family", "", OvField(std::string("Liberation Serif")), "family", QStringLiteral("Liberation Serif")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mParameters->setParamValue(c.value, c.name, c.category);
    const QVariant shown = viewer->property(c.property);
    // Colours are compared as 8-bit channels with alpha, so the way QColor stores them does not
    // matter. The other values are compared as text, which evens out their number types.
    if (c.expected.type() == QVariant::Color)
      EXPECT_EQ(shown.value<QColor>().rgba(), c.expected.value<QColor>().rgba());
    else
      EXPECT_EQ(shown.toString(), c.expected.toString());
  }

  ASSERT_TRUE(mParameters->insertParamsCategory("Later", ""));
  ASSERT_TRUE(mParameters->insertNumericParam<int>("Accent", "", 12, 0, 20, true, "Later"));
  // The same component makes a second document, whose accent binding now finds the category: first
  // 12, then 13 after the change.
  std::unique_ptr<QObject> later(component.create(mEngine.rootContext()));
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->property("accent").toInt(), 12);
  mParameters->setParamValue(OvField(int(13)), "Accent", "Later");
  EXPECT_EQ(later->property("accent").toInt(), 13);
  // The documents go before the reset, as their unguarded bindings would otherwise be evaluated
  // against a null params.
  later.reset();
  viewer.reset();
  applier.reset();
}

// A second set applied to the applier is the only one it follows: loading a file into the
// first set publishes nothing of it.
TEST_F(OvStyleParametersApplierQmlTest, OnlyTheLastAppliedSetIsPublished)
{
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovqmlsecond"));
  OvFoundation::OvURL url;
  url.fromLocalPath((folder.getPath() / "first.koa").string());
  ASSERT_TRUE(mParameters->save(url));
  // The second set has a Margin of 21 and no Theme, so a margin of 3 in the document could only
  // come from the first set.
  OvStyleParameters* second = OvStyleParameters::create("second");
  ASSERT_TRUE(second->insertNumericParam<int>("Margin", "", 21, 0, 0, true, ""));

  OvStyleParametersApplierQml applier;
  applier.initialize(mEngine.rootContext(), "params");
  applier.applyParameters(mParameters, true, true);
  applier.applyParameters(second, true, true);
  std::unique_ptr<QObject> viewer = createViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(applier.getBinding()->getObject(), second->getObject());
  EXPECT_EQ(viewer->property("margin").toInt(), 21);
  // Loading gives the first set a new root, which would be republished if that set were still
  // followed.
  ASSERT_TRUE(mParameters->load(url));
  EXPECT_EQ(applier.getBinding()->getObject(), second->getObject());
  EXPECT_EQ(viewer->property("margin").toInt(), 21);
  viewer.reset();
  applier.reset();
  // The test created this set and so destroys it, after the applier has let go of it.
  second->destroy();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  folder.remove();
}

} // namespace
} // namespace OvApplication
