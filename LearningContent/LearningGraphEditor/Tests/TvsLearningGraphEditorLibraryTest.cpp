/*
 * Tests the library's registration with the module manager, and the look and inertness of the node
 * edition form. The form test reads the size and object name first, then shows the widget and
 * compares the geometry of its children, and last types and clicks to see that nothing reacts.
 */
#include "LearningGraphEditor/TvsLearningGraphEditorLibrary.h"
#include "LearningGraphEditor/TvsQSmartLearningAtomNodeEditionWidget.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "FoundationTypesPackage/Tests/OvLoadedRegistration.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Talvessa;
using OvFoundation::OvModuleManager;

namespace {

using Library = TvsLearningGraphEditorLibrary;
const char* const cName = "Talvessa/TvsLearningGraphEditor";

} // namespace

TEST(TvsLearningGraphEditorLibraryTest, RegistersOnceAtLoadAndFollowsTheManager)
{
  const OvFoundation::Testing::OvLoadedRegistration restore(cName, &Library::initialize, &Library::finalize);
  // Registered by the library's entry routine before main.
  OvFoundation::Testing::expectOneRegistrationPerLoad<Library>(cName, [] { return Library::isInitialized(); });
}

TEST(TvsQSmartLearningAtomNodeEditionWidgetTest, ShowsANameRowAboveAFullWidthButtonThatDoesNothing)
{
  TvsQSmartLearningAtomNodeEditionWidget widget;
  EXPECT_EQ(widget.objectName(), QStringLiteral("TvsQSmartLearningAtomNodeEditionWidget"));
  // Read before show, so it is the size the form sets and not one the window system may give.
  EXPECT_EQ(widget.size(), QSize(291, 74));
  widget.show();
  // The geometry checks below need the layout to have placed the children, which showing the
  // widget brings about.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

  auto* label = widget.findChild<QLabel*>(QStringLiteral("mNameLabel"));
  auto* field = widget.findChild<QLineEdit*>(QStringLiteral("mNameLineEdit"));
  auto* button = widget.findChild<QPushButton*>(QStringLiteral("mOpenEditorButton"));
  // Stops the test here if a child is missing, since the lines below dereference all three
  // pointers.
  ASSERT_TRUE(label && field && button);
  EXPECT_EQ(label->text(), QStringLiteral("Name: "));
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_EQ(button->text(), QStringLiteral("Open in SLA Editor"));
  // The label and the field share the first row; the button spans both columns below.
  EXPECT_EQ(label->geometry().top(), field->geometry().top());
  EXPECT_LT(label->geometry().right(), field->geometry().left());
  // QRect::bottom is top + height - 1: a field at top 0 and 20 high gives 19, so a button starting
  // at 19 or lower passes.
  EXPECT_GE(button->geometry().top(), field->geometry().bottom());
  EXPECT_EQ(button->geometry().left(), 0);
  EXPECT_EQ(button->geometry().right(), field->geometry().right());

  // Typed before the click, so that a click that cleared or replaced the name would show in the
  // check after it.
  QTest::keyClicks(field, QStringLiteral("Fractions"));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(field->text(), QStringLiteral("Fractions"));
  EXPECT_TRUE(widget.isVisible());
}
