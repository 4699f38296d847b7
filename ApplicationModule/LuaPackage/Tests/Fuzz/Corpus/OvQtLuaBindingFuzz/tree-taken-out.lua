local t = QTreeWidget(nil) local r = t:invisibleRootItem() local a = QTreeWidgetItem(t) local b = QTreeWidgetItem(nil)
a:addChild(b) b:addChild(QTreeWidgetItem(nil)) r:removeChild(a) local c = b:child(0) a:removeChild(b) r:addChild(b)
b:removeChild(c) a:insertChild(0, c) a = nil collectgarbage() c:setText(0, QString('c')) r:child(0):parent()
deleteQObject(t) b:text(0)
