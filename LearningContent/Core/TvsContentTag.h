#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

// The tag of an element's stored content, as an HTTP entity tag (a quoted text). A client
// sends back the tag of the content it read with an update ("If-Match"); the server refuses
// the update when the element it holds has another tag, so that an author saving an older
// reading does not overwrite what another author saved meanwhile. Both sides compute it from
// the element's compact JSON text, which reading and writing the object again does not change.
// Header-only: the content server, which links no engine library, computes it too.
namespace Talvessa {

inline QByteArray contentTag(const QJsonObject& element)
{
  const QByteArray text = QJsonDocument(element).toJson(QJsonDocument::Compact);
  return '"' + QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex() + '"';
}

} // namespace Talvessa
