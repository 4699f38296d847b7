import QtQuick 2.2
Rectangle {
  id: root
  width: 64; height: 32; color: "transparent"
  property bool on: true
  Rectangle {
    id: box
    width: 16; height: 16; color: "#4080ff"; opacity: 0.5
    states: State { name: "right"; when: root.on; PropertyChanges { target: box; x: 48 } }
    transitions: Transition { NumberAnimation { properties: "x"; duration: 100 } }
  }
  SequentialAnimation on opacity { running: true; loops: 2; NumberAnimation { to: 0.2; duration: 50 } }
}
