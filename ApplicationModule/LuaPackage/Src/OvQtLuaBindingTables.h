#pragma once

#include "LuaPackage/Src/OvQtLuaHolder.h"

namespace OvApplication {
namespace OvQtLua {

// The registrations of the Qt binding, in the order of their bases: texts, values, objects,
// settings, files and folders, then the widgets and layouts.
luabind::scope bindQtValueClasses();
luabind::scope bindQtWidgetClasses();

} // namespace OvQtLua
} // namespace OvApplication
