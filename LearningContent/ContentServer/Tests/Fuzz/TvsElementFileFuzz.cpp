// Arbitrary bytes as the content of one element file of the data folder.

#include "ContentServer/TvsContentStore.h"

#include <QByteArray>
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
  if (accepted && element.value(QStringLiteral("_id")).toString() != id)
    std::abort();
  return 0;
}
