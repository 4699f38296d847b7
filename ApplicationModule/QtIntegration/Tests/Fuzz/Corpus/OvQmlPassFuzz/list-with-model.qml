import QtQuick 2.2
ListView {
  width: 64; height: 64
  model: ListModel {
    ListElement { name: "one"; value: 1 }
    ListElement { name: "two"; value: 2 }
  }
  delegate: Text { text: name + ": " + value; font.pixelSize: 8 }
  header: Rectangle { width: 64; height: 4; color: "#CE4B4A" }
}
