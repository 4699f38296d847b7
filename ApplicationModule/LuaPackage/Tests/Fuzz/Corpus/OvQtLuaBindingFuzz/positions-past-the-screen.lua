local w = QWidget(nil)
w:setGeometry(10, 20, 300, 200)
local r = {}
for _, p in ipairs({Vec2d(0/0, 1), Vec2d(1/0, -1/0), Vec2d(2147483648, 1), Vec2d(16777215.5, -16777215), Vec2d(1e300, 0)}) do
  r[#r + 1] = tostring(pcall(w.mapToGlobal, w, p))
  r[#r + 1] = tostring(pcall(setCursorPosition, p))
end
deleteQObject(w)
return table.concat(r, ' '), getCursorPosition()
