local r = tostring(QWebView) .. tostring(QFile) .. tostring(QAxWidget) .. tostring(io) .. tostring(require)
local ok = pcall(function() return QWebView(nil) end)
local w = QWidget(nil)
return r, ok, w:toQWebView()
