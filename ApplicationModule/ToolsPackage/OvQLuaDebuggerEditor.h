#pragma once

#include "OvApplicationExport.h"

#include "ui_OvQLuaDebuggerEditorWidget.h"

#include <QMetaObject>
#include <QWidget>

namespace OvApplication {

// The panel that follows a Lua script the script engine stopped at a break: an attribute
// editor on the engine's debug entity, and "Resume" and "Step", which hand the request to
// the engine (whether a script is stopped or not). It keeps no state of its own; the engine
// must outlive it. GUI thread only.
class OV_APPLICATION_API OvQLuaDebuggerEditor : public QWidget, public Ui_OvQLuaDebuggerEditorWidget
{
  Q_OBJECT

public:
  explicit OvQLuaDebuggerEditor(QWidget* parent = nullptr);
  ~OvQLuaDebuggerEditor() override;

protected:
  void changeEvent(QEvent* event) override;

protected slots:
  void resumeLuaActionSlot(bool pChecked);
  void stepLuaActionSlot(bool pChecked);

private:
  QMetaObject::Connection mResumeConnection;
  QMetaObject::Connection mStepConnection;
};

} // namespace OvApplication
