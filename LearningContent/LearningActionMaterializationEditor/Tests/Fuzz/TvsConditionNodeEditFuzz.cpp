// Reads the input as the conditions of a condition node, as a learning-action file or the
// server hands them to the materialization editor: each line is a category and its values,
// separated by tabs (UTF-8), any text in either place (another tool's category, a value of an
// older ontology, empty names, repeats). The first byte chooses the author's answer: even, OK;
// odd, Cancel. The node is shown in the editor, double-clicked, and the conditions dialog that
// opens is answered untouched. Beyond surviving, the editor must invent and lose nothing: after
// either answer the node holds the same values in every named category, less the empty names,
// which name nothing.

#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "LearningActionMaterializationEditor/TvsQLAMConditionsEditorDialog.h"
#include "LearningActionMaterializationEditor/Tests/TvsLAMEditorProbe.h"
#include "QGraphEditor/OvQGraphNode.h"
// Leaves what Qt's JSON parser loses out of the leak check.
#include "Core/Tests/Fuzz/TvsFuzzSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QSet>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Talvessa;

namespace {

using Conditions = QMap<QString, QStringList>;

const QString cNodeId = QStringLiteral("0123456789abcdef01234567");

struct Fixture
{
  TvsFuzzSupport::Model model;
  Testing::EditorProbe editor{model.model.get(), nullptr};
};

Fixture* gFixture = nullptr;

// The values of each named category as a set, the empty names left out: what the condition
// means, whatever the order or the repeats it was written with.
QMap<QString, QSet<QString>> meaning(const Conditions& conditions)
{
  QMap<QString, QSet<QString>> sets;
  for (auto it = conditions.cbegin(); it != conditions.cend(); ++it) {
    if (it.key().isEmpty())
      continue;
    for (const QString& value : it.value())
      if (!value.isEmpty())
        sets[it.key()].insert(value);
  }
  return sets;
}

Conditions readConditions(const QString& text)
{
  Conditions conditions;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    QStringList fields = line.split(QLatin1Char('\t'));
    const QString category = fields.takeFirst();
    conditions[category].append(fields);
  }
  return conditions;
}

void sendMouse(QWidget* viewport, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
  QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &event);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(*argc, *argv);
  gFixture = new Fixture;
  gFixture->editor.resize(1000, 700);
  gFixture->editor.show();
  QCoreApplication::processEvents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  const bool ok = (data[0] & 1) == 0;
  const Conditions given = readConditions(QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1)));

  TvsQLearningAction* action = gFixture->model.model->createNewElement<TvsQLearningAction>();
  TvsFuzzSupport::require(action != nullptr);
  TvsQLearningActionMaterialization* materialization = action->getMaterialization();
  materialization->setConditionNode(cNodeId, given);
  TvsQLearningActionMaterialization::ConditionNode stored;
  TvsFuzzSupport::require(materialization->getConditionNode(cNodeId, stored));

  Testing::EditorProbe& editor = gFixture->editor;
  editor.open(action);
  OvApplication::OvQGraphNode* node = editor.findNode(cNodeId);
  TvsFuzzSupport::require(node != nullptr);

  // The dialog is answered as soon as it shows, untouched.
  bool answered = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TvsQLAMConditionsEditorDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr)
      return;
    auto* button =
        dialog->findChild<QAbstractButton*>(ok ? QStringLiteral("mOkButton") : QStringLiteral("mCancelButton"));
    TvsFuzzSupport::require(button != nullptr);
    answered = true;
    button->click();
  });
  answer.start(0);
  QWidget* viewport = editor.view()->viewport();
  const QPoint at = editor.view()->mapFromScene(node->scenePos());
  sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  sendMouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  answer.stop();
  TvsFuzzSupport::require(answered);

  TvsQLearningActionMaterialization::ConditionNode after;
  TvsFuzzSupport::require(materialization->getConditionNode(cNodeId, after));
  TvsFuzzSupport::require(meaning(after.conditions) == meaning(stored.conditions));

  editor.open(nullptr);
  gFixture->model.model->releaseNewElement<TvsQLearningAction>(action->getIdentifier());
  return 0;
}
