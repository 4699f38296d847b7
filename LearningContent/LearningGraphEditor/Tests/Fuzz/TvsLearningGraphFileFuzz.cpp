// Opens arbitrary bytes as a learning-graph file in the editor, the way its open-file button
// does, draws what the file holds, and writes it back. Any outcome but a crash, a hang or a
// sanitizer report is acceptable; a file the editor takes must write back and read again.

#include "LearningGraphEditor/TvsQLearningGraphEditorWidget.h"

#include "Core/TvsQLearningContentDataModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Talvessa;

// Qt 5.15's JSON parser loses the first value of a key that an object repeats when that value
// is an array or an object, and Qt's platform and font set-up keeps what it allocates to the
// end of the process: leaks under Qt's own frames are not reported.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libQt5Core.so\nleak:libQt5Gui.so\nleak:libQt5Widgets.so\nleak:libqoffscreen.so\nleak:libfontconfig.so\n";
}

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

// Forgets the graph the input made, so that the model does not grow from run to run.
void forget(const QString& id)
{
  context->editor->clear();
  context->model->getStore<TvsQLearningGraph>()->removeElement(id);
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
  const TvsRetCode code = editor->loadGraphFromFile(context->input);
  require(code == RET_SUCCESS || code == RET_PARSE_ERROR);
  if (code != RET_SUCCESS)
    return 0;
  const QString id = editor->getContentId();
  require(isValidIdentifier(id));
  require(editor->createEdgeId() > 0);
  require(editor->saveGraphToFile(context->output) == RET_SUCCESS);
  forget(id);

  // What the editor wrote reads back.
  require(editor->loadGraphFromFile(context->output) == RET_SUCCESS);
  forget(editor->getContentId());
  return 0;
}
