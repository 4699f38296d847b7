// Arbitrary bytes as the content of one element file of the data folder. A file is refused
// with a reason or taken with its identifier, and an element taken, written back as the store
// writes its files (or compact), reads again as the same element.

#include "ContentServer/TvsContentStore.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Talvessa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QJsonObject element;
  QString reason;
  const QString id = QStringLiteral("0123456789abcdef01234567");
  const bool accepted = TvsContentStore::readElement(bytes, id, element, reason);
  if (accepted != reason.isEmpty())
    std::abort();
  if (!accepted)
    return 0;
  if (element.value(QStringLiteral("_id")).toString() != id)
    std::abort();
  // The element as the store writes it back reads again as the same element.
  for (const QJsonDocument::JsonFormat format : {QJsonDocument::Indented, QJsonDocument::Compact}) {
    QJsonObject again;
    if (!TvsContentStore::readElement(QJsonDocument(element).toJson(format), id, again, reason) || again != element)
      std::abort();
  }
  return 0;
}
