import QtQml 2.2
QtObject {
  property int count: 3
  property list<QtObject> children: [ QtObject { }, QtObject { } ]
}
