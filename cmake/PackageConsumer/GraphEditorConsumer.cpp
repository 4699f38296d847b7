// Builds a two-node graph scene with the installed graph editor library on Qt's offscreen
// platform; prints one line and returns 0 when the edge joins the two nodes.
#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEdge.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  OvApplication::OvQGraph graph(nullptr);
  OvApplication::OvQGraphNode* a = graph.createNode(QPointF(0.0, 0.0));
  OvApplication::OvQGraphNode* b = graph.createNode(QPointF(100.0, 0.0));
  OvApplication::OvQGraphEdge* edge = graph.createEdge(a, b);
  const bool ok = edge != nullptr && edge->getTargetNode() == b && graph.createEdge(b, a) == nullptr;
  std::cout << (ok ? "an edge joins two nodes" : "the graph answered wrong") << '\n';
  return ok ? 0 : 1;
}
