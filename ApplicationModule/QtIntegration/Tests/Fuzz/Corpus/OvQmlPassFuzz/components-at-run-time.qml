import QtQuick 2.2
Item {
  id: root
  width: 32; height: 32
  Component { id: maker; Rectangle { width: 4; height: 4; color: "red" } }
  Repeater { model: 3; Rectangle { x: index * 8; width: 4; height: 4 } }
  Loader { sourceComponent: maker }
  Component.onCompleted: {
    var item = maker.createObject(root, { "x": 10 })
    var other = Qt.createQmlObject('import QtQuick 2.2; Rectangle { color: "blue" }', root, "inline")
    item.destroy()
  }
}
