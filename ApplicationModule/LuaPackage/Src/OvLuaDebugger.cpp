/*
 * Gives the destructor its one compiled definition, outside the header.
 */
#include "LuaPackage/OvLuaDebugger.h"

OvApplication::OvLuaDebugger::~OvLuaDebugger() = default;
