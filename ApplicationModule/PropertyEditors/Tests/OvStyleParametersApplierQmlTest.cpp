#include "PropertyEditors/OvStyleParametersApplierQml.h"

#include "OvStyleParametersTestSupport.h"

#include "QtIntegration/OvObjectQmlBinding.h"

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
  EXPECT_FALSE(mEngine.rootContext()->contextProperty("params").isValid());
  applier.applyParameters(mParameters, true, true);
  EXPECT_EQ(mEngine.rootContext()->contextProperty("params").value<QObject*>(), applier.getBinding());

  std::unique_ptr<QObject> viewer = createViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->property("background").value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(viewer->property("margin").toInt(), 3);
  // Values changed on the engine side reach QML through the published map.
  mParameters->setParamValue(OvField(int(8)), "Margin", "");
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
  ASSERT_NE(mParameters->getObject(), previousRoot);
  EXPECT_EQ(applier.getBinding()->getObject(), mParameters->getObject());
  EXPECT_EQ(mEngine.rootContext()->contextProperty("params").value<QObject*>(), applier.getBinding());
  EXPECT_EQ(viewer->property("background").value<QColor>(), QColor(10, 20, 30));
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
  EXPECT_NE(later->property("margin").toInt(), 3);
  EXPECT_NE(later->property("background").value<QColor>(), QColor(Qt::white));
  applier.reset();
}

} // namespace
} // namespace OvApplication
