// Opens arbitrary bytes as a learning-graph file in the editor, the way its open-file button
// does, draws what the file holds, and writes it back. Any outcome but a crash, a hang or a
// sanitizer report is acceptable; a file the editor takes must write back and read again.

#include "LearningGraphEditor/TvsQLearningGraphEditorWidget.h"

#include "Core/TvsQLearningContentDataModel.h"
// Leaves what Qt's JSON parser loses out of the leak check.
#include "Core/Tests/Fuzz/TvsFuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Talvessa;

namespace {

void require(bool condition)
{
  if (!condition)
    std::abort();
}

class FuzzedEditor : public TvsQLearningGraphEditorWidget
{
public:
  using TvsQLearningGraphEditorWidget::clear;
  using TvsQLearningGraphEditorWidget::createEdgeId;
  using TvsQLearningGraphEditorWidget::TvsQLearningGraphEditorWidget;
};

struct Context
{
  Context()
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(argc, argv);
    // No server: the editor works on the model's local elements only.
    model = new TvsQLearningContentDataModel(nullptr, nullptr);
    editor = new FuzzedEditor(model, nullptr);
    editor->resize(947, 642);
    require(folder.isValid());
    OvFoundation::Testing::removeAtExit(folder.path().toStdString());
    input = folder.filePath(QStringLiteral("input.graphson"));
    output = folder.filePath(QStringLiteral("output.graphson"));
  }

  int argc = 1;
  char name[5] = "fuzz";
  char* argv[2] = {name, nullptr};
  QApplication* application = nullptr;
  TvsQLearningContentDataModel* model = nullptr;
  FuzzedEditor* editor = nullptr;
  QTemporaryDir folder;
  QString input;
  QString output;
};

Context* context = nullptr;

// Loading file after file keeps only the graph shown: each load releases the unsaved graph
// the load before made, so that the model does not grow from input to input.
void requireOnlyTheShownGraph()
{
  const auto* store = context->model->getStore<TvsQLearningGraph>();
  require(store->baseElements.size() == 1 && store->hasBaseElement(context->editor->getContentId()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  context = new Context;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  QFile file(context->input);
  require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(reinterpret_cast<const char*>(data), qint64(size));
  file.close();

  FuzzedEditor* editor = context->editor;
  const QString before = editor->getContentId();
  const TvsRetCode code = editor->loadGraphFromFile(context->input);
  // Text that is not JSON, JSON that is no object, or an object of another kind (no graph
  // name) is refused and changes nothing.
  require(code == RET_SUCCESS || code == RET_PARSE_ERROR || code == RET_FAILURE || code == RET_NOT_FOUND);
  if (code != RET_SUCCESS) {
    require(editor->getContentId() == before);
    return 0;
  }
  const QString id = editor->getContentId();
  require(isValidIdentifier(id));
  require(editor->createEdgeId() > 0);
  requireOnlyTheShownGraph();
  require(editor->saveGraphToFile(context->output) == RET_SUCCESS);

  // What the editor wrote reads back.
  require(editor->loadGraphFromFile(context->output) == RET_SUCCESS);
  requireOnlyTheShownGraph();
  return 0;
}
