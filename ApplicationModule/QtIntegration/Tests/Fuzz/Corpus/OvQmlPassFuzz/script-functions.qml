import QtQuick 2.2
Item {
  id: root
  property var values: [3, 1, 2]
  property string joined: sorted().join(",")
  signal done(var result)
  function sorted() { return values.slice().sort(function (a, b) { return a - b }) }
  function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2) }
  Component.onCompleted: {
    var o = JSON.parse('{"a": [1, 2, {"b": null}]}')
    done(fib(10) + o.a.length + joined.length)
    console.log(Qt.rgba(1, 0, 0, 1), Qt.point(1, 2), new Date(0).toISOString())
  }
}
