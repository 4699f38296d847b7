import QtQuick 2.2
Item {
  Rectangle { width: parent.width; height: parent.height / 2; color: '#ff0000' }
  Rectangle { y: parent.height / 2; width: parent.width; height: parent.height / 2; color: '#00ff00' }
}
