import QtQuick 2.2
Item {
  property int value: (1 +
  Text { text: "open
}
