/*
 * Turns an element kind, a request type and an optional identifier into a request URL, and gets
 * the identifier back out of such a URL. Server URLs have to be stored per kind first; a kind
 * without one gives an empty URL. Two kinds name their operation in the path and carry the
 * identifier in a query, while the others append it as a path segment.
 */
#include "Core/TvsOpenApiRequestBuilder.h"

namespace Talvessa {

namespace {

const QString cIdQuery = QStringLiteral("?id=");

// Operation paths of the kinds that name operations, in RequestType order.
const char* const cLearningGraphPaths[] = {"/getLG", "/getLGs", "/postLG", "/putLG"};
const char* const cSmartLearningAtomPaths[] = {"/getSLA", "/getSLAs", "/postSLA", "/putSLA"};

bool namesOperations(DataType type)
{
  return type == DT_LEARNING_GRAPH || type == DT_SMART_LEARNING_ATOM;
}

} // namespace

TvsOpenApiRequestBuilder::TvsOpenApiRequestBuilder() = default;
TvsOpenApiRequestBuilder::TvsOpenApiRequestBuilder(const TvsOpenApiRequestBuilder& other) = default;
TvsOpenApiRequestBuilder& TvsOpenApiRequestBuilder::operator=(const TvsOpenApiRequestBuilder& other) = default;
TvsOpenApiRequestBuilder::~TvsOpenApiRequestBuilder() = default;

void TvsOpenApiRequestBuilder::setServerUrl(const QString& url, DataType type)
{
  mServerUrls.insert(type, url);
}

QUrl TvsOpenApiRequestBuilder::buildRequestUrl(DataType type, RequestType request, const QString& id) const
{
  const auto it = mServerUrls.constFind(type);
  if (it == mServerUrls.cend())
    return QUrl(QString());

  QString text = it.value();
  const int requestIndex = static_cast<int>(request);
  // The request type indexes the path tables, so this check keeps a value outside them from
  // reading past their end; such a request gets no operation path.
  if (requestIndex >= GetOne && requestIndex <= Put) {
    if (type == DT_LEARNING_GRAPH)
      text += QLatin1String(cLearningGraphPaths[requestIndex]);
    else if (type == DT_SMART_LEARNING_ATOM)
      text += QLatin1String(cSmartLearningAtomPaths[requestIndex]);
  }

  if (!id.isEmpty()) {
    // Identifiers come from server replies and local files: one that is not in the
    // identifier form must not be able to add path steps, a query or a fragment.
    QString segment = id;
    if (!isValidIdentifier(id)) {
      // Percent-encoding leaves dots as they are, so one or two of them would become a path step;
      // in a query they are plain text.
      if (!namesOperations(type) && (id == QLatin1String(".") || id == QLatin1String("..")))
        return QUrl(QString());
      segment = QString::fromLatin1(QUrl::toPercentEncoding(id));
    }
    text += namesOperations(type) ? cIdQuery : QStringLiteral("/");
    text += segment;
  }
  return QUrl(text, QUrl::TolerantMode);
}

QString TvsOpenApiRequestBuilder::getIdFromUrl(const QUrl& url) const
{
  // From a URL ending in /getLG?id=a%2Fb this takes getLG?id=a%2Fb, the query split leaves a%2Fb,
  // and decoding gives a/b; decoding first would cut the identifier at its slash.
  QString last = url.toString().split(QLatin1Char('/'), Qt::KeepEmptyParts).last();
  if (last.contains(cIdQuery))
    last = last.split(cIdQuery, Qt::KeepEmptyParts).last();
  return QUrl::fromPercentEncoding(last.toUtf8());
}

} // namespace Talvessa
