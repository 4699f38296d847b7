local w = QWidget(nil)
local b = QPushButton(w)
local ok, message = pcall(function() w:setParent(b) end)
deleteQObject(w)
local r = tostring(ok) .. tostring(message)
local cast = {b:toQAbstractButton(), b:toQWidget(), b:toQLabel(), b:toQLayout(), b:toQMenu(), b:toQMovie()}
local c = coroutine.create(function() coroutine.yield(w:width()) return b:text() end)
return r, coroutine.resume(c), ok
