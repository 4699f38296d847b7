// The page a QML pass shows in place of a document that failed to load. Its context holds
// "qmlPathErrors" (one map per error: line, description, url, column) and "qmlError" (the
// file name of the failed document).
import QtQuick 2.2

Item {
    id: root

    signal openError(var error)
    signal reloadFile

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 5
        border.color: "#CE4B4A"
    }

    ListView {
        id: errorList
        anchors.fill: parent
        anchors.margins: 5
        spacing: 2
        model: qmlPathErrors

        header: Rectangle {
            width: errorList.width
            height: Math.min(title.height + 20, 50)
            color: "#CE4B4A"

            Text {
                id: title
                x: 5
                y: 10
                width: parent.width - refresh.width - 20
                text: "Cant' load QML : " + qmlError
                font.pointSize: 12
                wrapMode: Text.Wrap
            }

            Rectangle {
                id: refresh
                anchors.top: parent.top
                anchors.topMargin: 5
                anchors.right: parent.right
                anchors.rightMargin: 5
                width: refreshText.width + 16
                height: refreshText.height + 8
                color: "transparent"
                border.width: 1
                border.color: refreshArea.containsMouse ? "black" : "#E95554"

                Text {
                    id: refreshText
                    anchors.centerIn: parent
                    text: "Refresh"
                    color: refreshArea.containsMouse ? "black" : "#E95554"
                }

                MouseArea {
                    id: refreshArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: root.reloadFile()
                }
            }
        }

        delegate: Rectangle {
            id: entry
            width: errorList.width
            height: 50
            z: entryArea.containsMouse ? 1 : 0
            color: "#E95554"
            border.width: 2
            border.color: entryArea.containsMouse ? "white" : "#E95554"

            Column {
                x: 5
                y: 4
                width: parent.width - 10

                Text {
                    width: parent.width
                    text: "[Line " + modelData.line + "] " + modelData.url
                    color: "white"
                    wrapMode: Text.Wrap
                }

                Text {
                    width: parent.width
                    text: modelData.description
                    color: "white"
                    font.bold: true
                    font.pointSize: 10
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                visible: entryArea.containsMouse
                anchors.bottom: parent.top
                anchors.right: parent.right
                width: tip.width + 10
                height: tip.height + 6
                color: "white"

                Text {
                    id: tip
                    anchors.centerIn: parent
                    text: "Click to open"
                    font.italic: true
                }
            }

            MouseArea {
                id: entryArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.openError(modelData)
            }
        }
    }
}
