#include "EditionToolsCommon/TvsOntologyTexts.h"

#include <QCoreApplication>

namespace Talvessa {

QString ontologyTermText(const QString& pName)
{
  // The terms are translated under a context of their own, from the ontology's names.
  const QByteArray name = pName.toUtf8();
  return QCoreApplication::translate("Talvessa::TvsOntology", name.constData());
}

} // namespace Talvessa
