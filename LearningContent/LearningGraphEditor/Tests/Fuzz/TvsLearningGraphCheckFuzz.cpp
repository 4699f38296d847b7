// Checks a learning graph the way the editor's check button does, on arbitrary bytes: the
// bytes up to the first NUL are the graph file the author opens, those up to the next NUL the
// server's reply with a learning objective, the rest its reply with a learning activity, whose
// execution is a graph document in Base64 text. The check reads the objectives of the graph,
// their activities and the activities' executions.
// Beyond surviving, the check must keep its law: it changes nothing of the graph but its
// "Availability", which becomes "Completed" or "Draft".

#include "LearningGraphEditor/TvsQLearningGraphEditorWidget.h"

#include "Core/TvsJsonDocument.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/Tests/Fuzz/TvsFuzzSupport.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"

#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>

using namespace Talvessa;
using TvsFuzzSupport::require;

namespace {

class FuzzedEditor : public TvsQLearningGraphEditorWidget
{
public:
  using TvsQLearningGraphEditorWidget::checkGraphButtonClickedSlot;
  using TvsQLearningGraphEditorWidget::TvsQLearningGraphEditorWidget;
};

struct Context
{
  Context()
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(argc, argv);
    require(folder.isValid());
    OvFoundation::Testing::removeAtExit(folder.path().toStdString());
    input = folder.filePath(QStringLiteral("input.graphson"));
    // Each check writes its line on the standard output: kept out of the run's log.
    std::cout.rdbuf(&output);
  }

  int argc = 1;
  char name[5] = "fuzz";
  char* argv[2] = {name, nullptr};
  QApplication* application = nullptr;
  QTemporaryDir folder;
  QString input;
  std::stringbuf output;
};

Context* context = nullptr;

QJsonObject withoutAvailability(QJsonObject graph)
{
  graph.remove(QStringLiteral("Availability"));
  return graph;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  context = new Context;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), int(size)).split('\0');
  QFile file(context->input);
  require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(parts.value(0));
  file.close();

  // A fresh model and editor per input: what one input left held cannot decide the next check.
  TvsFuzzSupport::Model fixture;
  TvsFuzzSupport::ReplyProbe& model = *fixture.model;
  FuzzedEditor editor(&model, nullptr);
  if (editor.loadGraphFromFile(context->input) != RET_SUCCESS)
    return 0;
  // The replies arrive after the graph is open, as the objectives and activities it names are
  // read from the server.
  model.deliver(&TvsFuzzSupport::ReplyProbe::requestSmartLearningAtomReplyReceived, QUrl(),
                Talvessa::parseJsonDocument(parts.value(1)), true);
  model.deliver(&TvsFuzzSupport::ReplyProbe::requestLearningActionReplyReceived, QUrl(),
                Talvessa::parseJsonDocument(parts.mid(2).join('\0')), true);

  TvsQLearningGraph* graph = model.getStore<TvsQLearningGraph>()->getLocalCopy(editor.getContentId());
  require(graph != nullptr);
  const QJsonObject before = graph->getData();
  editor.checkGraphButtonClickedSlot();
  const QJsonObject after = graph->getData();
  require(withoutAvailability(after) == withoutAvailability(before));
  const QString availability = after.value(QStringLiteral("Availability")).toString();
  require(availability == QLatin1String("Completed") || availability == QLatin1String("Draft") || after == before);
  context->output.str(std::string());
  return 0;
}
