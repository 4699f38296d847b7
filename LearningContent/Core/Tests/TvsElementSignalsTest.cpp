/*
 * Compares the signals that each element class declares with a written list, using only the static
 * meta-objects, so no element is created. For every class the test renders the methods of its own
 * and the listed signals into the same text form, looks each listed signal up by its signature,
 * and finally compares the two lists as a whole. An added, removed, renamed or reordered signal
 * therefore fails until the list is changed with it.
 */
#include "Core/TvsQDataElement.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningGraph.h"
#include "Core/TvsQLearningMaterial.h"
#include "Core/TvsQSmartLearningAtom.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaObject>

#include <vector>

using namespace Talvessa;

// The editors and the data model connect to the elements' signals by signature, through their
// meta-objects: each class declares its own signals in a fixed order, with fixed parameter
// names, and adds no slot or invokable method the others would have to skip.

namespace {

// A signal as it is expected in the class, kept apart from its parameter names because a
// normalized signature holds types only.
struct DeclaredSignal
{
  const char* signature; // as declared; compared in normalized form
  // Must match the names in the declaration letter by letter, even where they look uneven:
  // smartLearningAtomAdded expects "pLearningActionId", smartLearningAtomRemoved
  // "pSmartLearningAtomId".
  QList<QByteArray> parameterNames;
};

// Holds only what a class adds itself; signals inherited from the base element are listed once,
// under "element".
struct ElementSignals
{
  const char* kind;
  const QMetaObject* metaObject;
  std::vector<DeclaredSignal> declared;
};

// Gives, for example, "nameChanged(const TvsQDataElement*,QString) (pSender, pName)". The expected
// texts below are put together in the same way and must change along with this.
std::string describe(const QMetaMethod& method)
{
  return (method.methodSignature() + " (" + method.parameterNames().join(", ") + ")").toStdString();
}

} // namespace

TEST(TvsElementSignalsTest, EveryElementClassDeclaresItsSignalsInOrder)
{
  // The order within each entry counts, since it is compared with the order of the meta-object's
  // methods. A default argument on a signal would also fail here, because moc adds a further,
  // shorter method for it.
  const std::vector<ElementSignals> classes = {
      {"element",
       &TvsQDataElement::staticMetaObject,
       {{"nameChanged(const TvsQDataElement*, const QString&)", {"pSender", "pName"}},
        {"languagesChanged(const TvsQDataElement*, const QStringList&)", {"pSender", "pLanguages"}},
        {"typeOfContentChanged(const TvsQDataElement*, const QStringList&)", {"pSender", "pTypeOfContent"}},
        {"educationLevelChanged(const TvsQDataElement*, const QString&)", {"pSender", "pEducationalLevel"}}}},
      {"learning graph",
       &TvsQLearningGraph::staticMetaObject,
       {{"descriptionChanged(const TvsQLearningGraph*, const QString&)", {"pSender", "pDescription"}},
        {"nodeAdded(const TvsQLearningGraph*, const QString&)", {"pSender", "pNodeId"}},
        {"nodeUpdated(const TvsQLearningGraph*, const QString&)", {"pSender", "pNodeId"}},
        {"nodeRemoved(const TvsQLearningGraph*, const QString&)", {"pSender", "pNodeId"}},
        {"edgeAdded(const TvsQLearningGraph*, const QString&)", {"pSender", "pEdgeId"}},
        {"edgeUpdated(const TvsQLearningGraph*, const QString&)", {"pSender", "pEdgeId"}},
        {"edgeRemoved(const TvsQLearningGraph*, const QString&)", {"pSender", "pEdgeId"}}}},
      {"smart learning atom",
       &TvsQSmartLearningAtom::staticMetaObject,
       {{"descriptionChanged(const TvsQSmartLearningAtom*, const QString&)", {"pSender", "pDescription"}},
        {"learningActionAdded(const TvsQSmartLearningAtom*, const QString&)", {"pSender", "pLearningActionId"}},
        {"learningActionUpdated(const TvsQSmartLearningAtom*, const QString&)", {"pSender", "pLearningActionId"}},
        {"learningActionRemoved(const TvsQSmartLearningAtom*, const QString&)", {"pSender", "pLearningActionId"}}}},
      {"learning action",
       &TvsQLearningAction::staticMetaObject,
       {{"descriptionChanged(const TvsQLearningAction*, const QString&)", {"pSender", "pDescription"}},
        {"laoCategoryAdded(const TvsQLearningAction*, const QString&)", {"pSender", "pLAOCategory"}},
        {"laoCategoryRemoved(const TvsQLearningAction*, const QString&)", {"pSender", "pLAOCategory"}},
        {"smartLearningAtomAdded(const TvsQLearningAction*, const QString&)", {"pSender", "pLearningActionId"}},
        {"smartLearningAtomRemoved(const TvsQLearningAction*, const QString&)", {"pSender", "pSmartLearningAtomId"}}}},
      {"learning material",
       &TvsQLearningMaterial::staticMetaObject,
       {{"descriptionChanged(const TvsQLearningMaterial*, const QString&)", {"pSender", "pDescription"}},
        {"languagesAdded(const TvsQLearningMaterial*, const QStringList&)", {"pSender", "pLanguages"}},
        {"typeOfContentAdded(const TvsQLearningMaterial*, const QStringList&)", {"pSender", "pTypeOfContent"}},
        {"educationalLevelAdded(const TvsQLearningMaterial*, const QString&)", {"pSender", "pEducationalLevel"}}}},
      {"materialization",
       &TvsQLearningActionMaterialization::staticMetaObject,
       {{"conditionNodeAdded(const TvsQLearningActionMaterialization*, const QString&)", {"pSender", "pNodeId"}},
        {"conditionNodeUpdated(const TvsQLearningActionMaterialization*, const QString&)", {"pSender", "pNodeId"}},
        {"learningMaterialNodeAdded(const TvsQLearningActionMaterialization*, const QString&)", {"pSender", "pNodeId"}},
        {"learningMaterialNodeUpdated(const TvsQLearningActionMaterialization*, const QString&)",
         {"pSender", "pNodeId"}},
        {"nodeRemoved(const TvsQLearningActionMaterialization*, const QString&)", {"pSender", "pNodeId"}},
        {"edgeAdded(const TvsQLearningActionMaterialization*, const QString&)", {"pSender", "pEdgeId"}},
        {"edgeUpdated(const TvsQLearningActionMaterialization*, const QString&)", {"pSender", "pEdgeId"}},
        {"edgeRemoved(const TvsQLearningActionMaterialization*, const QString&)", {"pSender", "pEdgeId"}}}},
  };
  for (const ElementSignals& c : classes) {
    SCOPED_TRACE(c.kind);
    const QMetaObject* meta = c.metaObject;
    std::vector<std::string> own;
    // methodOffset() is the index of the first method the class declares itself. Starting there
    // leaves out what it inherits, such as destroyed() and deleteLater() from QObject.
    for (int index = meta->methodOffset(); index < meta->methodCount(); ++index)
      own.push_back(describe(meta->method(index)));
    std::vector<std::string> expected;
    for (const DeclaredSignal& declared : c.declared) {
      // Normalizing drops spaces and turns "const QString&" into "QString", the form in which the
      // meta-object stores and looks up signatures. The unnormalized text would not be found.
      const QByteArray signature = QMetaObject::normalizedSignature(declared.signature);
      expected.push_back((signature + " (" + declared.parameterNames.join(", ") + ")").toStdString());
      // The search includes base classes and gives -1 when nothing matches, so the check against
      // methodOffset() rejects both a missing signal and one that is merely inherited.
      const int index = meta->indexOfSignal(signature);
      ASSERT_GE(index, meta->methodOffset()) << signature.constData();
      EXPECT_EQ(meta->method(index).methodType(), QMetaMethod::Signal) << signature.constData();
      EXPECT_EQ(meta->method(index).access(), QMetaMethod::Public) << signature.constData();
    }
    // Nothing but the signals, in the declared order.
    EXPECT_EQ(own, expected);
    // The offset counts inherited properties and the count includes the class's own, so equal
    // values mean that it declares none.
    EXPECT_EQ(meta->propertyOffset(), meta->propertyCount());
  }
}
