local parent = QObject(nil)
local o = QObject(parent)
o:setObjectName(QString("child"))
o:setProperty("state", "on")
local r = o:property("state") .. o:property("objectName") .. tostring(o:inherits("QObject"))
r = r .. tostring(parent:findChild("child") ~= nil) .. #parent:findChildren("child")
o:blockSignals(true)
o:setParent(nil)
local app = qApp()
r = r .. tostring(app:toQApplication() ~= nil) .. tostring(app:toQWidget()) .. tostring(o:toQWebView())
deleteQObject(app)
parent = nil o = nil
collectgarbage()
return r
