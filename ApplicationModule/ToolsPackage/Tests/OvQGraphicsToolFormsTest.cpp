#include "ToolsPackage/OvQGraphicsDeviceBoardEditor.h"
#include "ToolsPackage/OvQGraphicsDeviceEditor.h"
#include "ToolsPackage/OvQGraphicsPipeEditor.h"

#include "OvGraphicsEditorTestSupport.h"

#include <functional>

namespace OvApplication {
namespace {

// Each editor is its form: object name (the translation context of its texts), window title,
// initial size and keyboard focus order.
TEST(OvQGraphicsToolFormsTest, EachEditorIsItsForm)
{
  const struct
  {
    const char* form;
    std::function<QWidget*()> make;
    QString title;
    QSize size;
    QStringList focusOrder;
  } forms[] = {
      {"GraphicsDeviceBoardEditor",
       [] { return new OvQGraphicsDeviceBoardEditor; },
       "Graphics Device Board",
       QSize(279, 531),
       {}},
      {"GraphicsDevice",
       [] { return new OvQGraphicsDeviceEditor(nullptr, true); },
       "Graphics Device Editor",
       QSize(307, 428),
       {"mGraphicsDeviceCombo", "mInitialVideoMemSpinbox", "mIsLineAntiAliasingEnabled", "mDefaultPolygonMode",
        "mDefaultPointSizeSpinBox", "mShaderQualitySlider", "mCBAntiAliasingModeComboBox", "mVerticalCheckBox"}},
      {"QGraphicsPipeEditor",
       [] { return new OvQGraphicsPipeEditor; },
       "Graphics Pipe (Scene View)",
       QSize(308, 788),
       {}},
  };
  for (const auto& f : forms) {
    std::unique_ptr<QWidget> editor(f.make());
    EXPECT_EQ(editor->objectName(), f.form);
    EXPECT_EQ(editor->windowTitle(), f.title) << f.form;
    EXPECT_EQ(editor->size(), f.size) << f.form;
    // The named controls in the order the focus chain visits them from the first one.
    QStringList visited;
    QWidget* first = f.focusOrder.isEmpty() ? nullptr : editor->findChild<QWidget*>(f.focusOrder.first());
    for (QWidget* w = first; w != nullptr && visited.size() < f.focusOrder.size(); w = w->nextInFocusChain()) {
      if (f.focusOrder.contains(w->objectName()) && !visited.contains(w->objectName()))
        visited << w->objectName();
      if (w->nextInFocusChain() == first)
        break;
    }
    EXPECT_EQ(visited, f.focusOrder) << f.form;
  }
}

} // namespace
} // namespace OvApplication
