// The theme colours of the style parameters reach every open graph view, and follow the
// parameters when they change.

#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "MathPackage/OvColor.h"
#include "PropertyEditors/OvStyleParameters.h"

#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QTabWidget>

using namespace Talvessa;

namespace {

// The background of every graph view below the page.
QList<QColor> backgrounds(const QWidget* page)
{
  QList<QColor> colours;
  for (const QGraphicsView* view : page->findChildren<QGraphicsView*>())
    colours << view->backgroundBrush().color();
  return colours;
}

TEST(TvsQCWBThemeColoursTest, TheBackgroundReachesEveryGraphViewAndFollowsChanges)
{
  if (!(TVS_CWB_HAS_LEARNING_GRAPH_EDITOR && TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
    GTEST_SKIP() << "the editors are not part of the build";
  TvsQNetworkRequestHandler handler;
  TvsOpenApiRequestBuilder builder;
  TvsQLearningContentDataModel model(&handler, &builder);
  OvApplication::OvStyleParameters* parameters = OvApplication::OvStyleParameters::create("theme");
  ASSERT_TRUE(parameters->insertParamsCategory("Theme", "Theme"));
  ASSERT_TRUE(parameters->insertColorParam("Background", "", OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 1.0f), false, true,
                                           true, "Theme"));
  {
    TvsQCWBMainWidget widget(&model);
    widget.setStyleParameters(parameters, QString());
    // New elements: nothing is asked of a server.
    widget.openLearningGraphEditor(QString());
    widget.openLearningGraphEditor(QString());
    widget.openLearningActionEditor(QString());
    QTabWidget* tabs = widget.getTabWidget();
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < 3; ++i) {
      ASSERT_FALSE(backgrounds(tabs->widget(i)).isEmpty()) << i;
      for (const QColor& colour : backgrounds(tabs->widget(i)))
        EXPECT_EQ(colour, QColor(255, 0, 0)) << i;
    }

    parameters->setParamValue(OvFoundation::OvField(OvFoundation::OvColor(0.0f, 0.0f, 1.0f, 1.0f)), "Background",
                              "Theme");
    for (int i = 0; i < 3; ++i)
      for (const QColor& colour : backgrounds(tabs->widget(i)))
        EXPECT_EQ(colour, QColor(0, 0, 255)) << i;

    // Parameters gone: later editors keep their own colours and nothing breaks.
    parameters->destroy();
    EXPECT_EQ(widget.getStyleParameters(), nullptr);
    widget.openLearningGraphEditor(QString());
    widget.closeAllTabs();
  }
}

} // namespace
