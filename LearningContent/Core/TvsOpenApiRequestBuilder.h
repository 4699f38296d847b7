#pragma once

#include "Core/TvsCoreDefs.h"
#include "Core/TvsCoreExport.h"

#include <QMap>
#include <QString>
#include <QUrl>

namespace Talvessa {

// Forms the URLs of the content servers: one base URL per element kind. The learning-graph
// and smart-learning-atom servers name their operations in the path and take the
// identifier as the "id" query item; the other kinds address elements as resources below
// the base URL.
class TVS_CORE_API TvsOpenApiRequestBuilder
{
public:
  // The fixed underlying type keeps values outside the four kinds representable: such a
  // value selects no operation path.
  enum RequestType : int
  {
    GetOne = 0,
    GetList = 1,
    Post = 2,
    Put = 3
  };

  TvsOpenApiRequestBuilder();
  TvsOpenApiRequestBuilder(const TvsOpenApiRequestBuilder& other);
  TvsOpenApiRequestBuilder& operator=(const TvsOpenApiRequestBuilder& other);
  ~TvsOpenApiRequestBuilder();

  // Stored as given: no check, no trimming, no trailing-slash handling.
  void setServerUrl(const QString& url, DataType type);

  // An empty URL when the kind has no server. An identifier that is not in the element
  // identifier form is percent-encoded, so that it stays one path segment or one query
  // value whatever it holds; "." and "..", which a URL resolves as path steps whatever
  // their encoding, give an empty URL for the kinds that put the identifier in the path.
  QUrl buildRequestUrl(DataType type, RequestType request, const QString& id) const;

  // The identifier carried by a URL of buildRequestUrl (percent-encoding undone).
  QString getIdFromUrl(const QUrl& url) const;

private:
  QMap<DataType, QString> mServerUrls;
};

} // namespace Talvessa
