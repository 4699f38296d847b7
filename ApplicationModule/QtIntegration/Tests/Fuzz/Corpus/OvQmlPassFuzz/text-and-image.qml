import QtQuick 2.2
Column {
  Text { text: "<b>rich</b> text"; textFormat: Text.RichText; wrapMode: Text.Wrap; width: 30 }
  TextInput { text: "edit"; validator: IntValidator { bottom: 0; top: 9 } }
  Image { source: "missing.png"; width: 8; height: 8 }
  Image { source: "http://127.0.0.1:1/remote.png" }
  Timer { interval: 1; running: true; repeat: true; onTriggered: parent.spacing++ }
}
