/*
 * Shows the script engine's debug entity in an attribute editor and turns clicks on its two
 * buttons into resume and step calls on the shared engine.
 */
#include "ToolsPackage/OvQLuaDebuggerEditor.h"

#include "LuaPackage/OvScriptEngine.h"

#include "ObjectPackage/OvDynamicObject.h"

#include <QEvent>

using namespace OvApplication;

OvQLuaDebuggerEditor::OvQLuaDebuggerEditor(QWidget* parent)
  : QWidget(parent)
{
  // Must come first: it creates the editor and the buttons that the next lines use.
  setupUi(this);
  mAttributeEditor->setOptions(QFlags<OvQAttributeEditor::OvOptions>(0x12));
  mAttributeEditor->editObject(OvScriptEngine::get().getDebugEntity());
  mResumeConnection = connect(mLuaResume, &QPushButton::clicked, this, &OvQLuaDebuggerEditor::resumeLuaActionSlot);
  mStepConnection = connect(mStep, &QPushButton::clicked, this, &OvQLuaDebuggerEditor::stepLuaActionSlot);
}

OvQLuaDebuggerEditor::~OvQLuaDebuggerEditor()
{
  disconnect(mResumeConnection);
  disconnect(mStepConnection);
}

void OvQLuaDebuggerEditor::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange)
    retranslateUi(this);
  // Runs after a language change too, so the base class misses no event.
  QWidget::changeEvent(event);
}

void OvQLuaDebuggerEditor::resumeLuaActionSlot(bool /*pChecked*/)
{
  OvScriptEngine::get().resume();
}

void OvQLuaDebuggerEditor::stepLuaActionSlot(bool /*pChecked*/)
{
  OvScriptEngine::get().step();
}
