#include "EditionToolsCommon/TvsOntologyTexts.h"

#include <QCoreApplication>

namespace Talvessa {

QString ontologyTermText(const QString& pName)
{
  // The terms are translated under a context of their own, from the ontology's names.
  const QByteArray name = pName.toUtf8();
  QString text = QCoreApplication::translate("Talvessa::TvsOntology", name.constData());
  // Untranslated (English, or a term no translation holds), the name reads as words: the
  // ontology joins them with underscores ("Self_motion", "Learning_environment").
  if (text == pName)
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
  return text;
}

} // namespace Talvessa
