import QtQuick 2.2
Item {
  Rectangle { colour: 'red' }
}
