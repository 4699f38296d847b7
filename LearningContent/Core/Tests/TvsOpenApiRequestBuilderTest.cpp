/*
 * Pins down how a request URL is put together from a stored base URL, the kind of data, the
 * request type and an identifier, and how the identifier is read back from such a URL. Actions and
 * materials put the identifier in the path, while graphs and atoms use a named operation with an
 * id query item. Most tests start from configuredBuilder, which gives a base to the first four
 * kinds only, so the remaining kinds show what happens without a server. The last test feeds in
 * identifiers full of URL syntax and checks that they stay plain data.
 */
#include "Core/TvsOpenApiRequestBuilder.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsOpenApiRequestBuilderTestCases {

using namespace Talvessa;

namespace {

using RT = TvsOpenApiRequestBuilder::RequestType;

const QString cId = QStringLiteral("0123456789abcdef01234567");

// Indexed by the DataType value, so the entries must keep the order of the enumeration: action,
// material, graph, atom. The different paths also reveal a URL built on the wrong kind's base.
const QString cBases[] = {QStringLiteral("http://la.example/api/la"), QStringLiteral("http://lm.example/lm"),
                          QStringLiteral("http://graphs.example/lg"), QStringLiteral("http://atoms.example/sla")};

TvsOpenApiRequestBuilder configuredBuilder()
{
  // The loop counts through the enumeration, which therefore has to run without gaps from the
  // first to the last of these kinds.
  TvsOpenApiRequestBuilder builder;
  for (int kind = DT_LEARNING_ACTION; kind <= DT_SMART_LEARNING_ATOM; ++kind)
    builder.setServerUrl(cBases[kind], DataType(kind));
  return builder;
}

struct UrlCase
{
  DataType type;
  // Held as a plain number so that the table can also hold values such as 7 and -1, which name no
  // request type.
  int request;
  QString id;
  QString expected; // "B" stands for the kind's base URL
};

QString expand(const UrlCase& c)
{
  QString text = c.expected;
  if (text.startsWith(QLatin1Char('B')))
    text.replace(0, 1, cBases[c.type]);
  return text;
}

TEST(TvsOpenApiRequestBuilderTest, BuildsTheUrlOfEveryKindAndRequest)
{
  const QString X = cId;
  const std::vector<UrlCase> cases = {
      // The identifier the data model passes: X with GetOne and Put, none with GetList and Post.
      {DT_LEARNING_ACTION, RT::GetOne, X, "B/" + X},
      {DT_LEARNING_ACTION, RT::GetList, "", "B"},
      {DT_LEARNING_ACTION, RT::Post, "", "B"},
      {DT_LEARNING_ACTION, RT::Put, X, "B/" + X},
      {DT_LEARNING_MATERIAL, RT::GetOne, X, "B/" + X},
      {DT_LEARNING_MATERIAL, RT::GetList, "", "B"},
      {DT_LEARNING_MATERIAL, RT::Post, "", "B"},
      {DT_LEARNING_MATERIAL, RT::Put, X, "B/" + X},
      {DT_LEARNING_GRAPH, RT::GetOne, X, "B/getLG?id=" + X},
      {DT_LEARNING_GRAPH, RT::GetList, "", "B/getLGs"},
      {DT_LEARNING_GRAPH, RT::Post, "", "B/postLG"},
      {DT_LEARNING_GRAPH, RT::Put, X, "B/putLG?id=" + X},
      {DT_SMART_LEARNING_ATOM, RT::GetOne, X, "B/getSLA?id=" + X},
      {DT_SMART_LEARNING_ATOM, RT::GetList, "", "B/getSLAs"},
      {DT_SMART_LEARNING_ATOM, RT::Post, "", "B/postSLA"},
      {DT_SMART_LEARNING_ATOM, RT::Put, X, "B/putSLA?id=" + X},
      // Missing identifiers add nothing; for resource kinds the request type never matters.
      {DT_LEARNING_GRAPH, RT::GetOne, "", "B/getLG"},
      {DT_LEARNING_ACTION, RT::Put, "", "B"},
      {DT_LEARNING_ACTION, RT::GetList, X, "B/" + X},
      {DT_LEARNING_MATERIAL, RT::Post, X, "B/" + X},
      // A value outside the four request types selects no operation path.
      {DT_SMART_LEARNING_ATOM, 7, X, "B?id=" + X},
      {DT_LEARNING_GRAPH, -1, "", "B"},
  };
  // Const, as building a URL must not alter the table of bases.
  const TvsOpenApiRequestBuilder builder = configuredBuilder();
  for (const UrlCase& c : cases) {
    const QUrl url = builder.buildRequestUrl(c.type, RT(c.request), c.id);
    // The kind and request are printed because many rows differ in nothing else.
    EXPECT_EQ(url.toString(), expand(c)) << "kind " << c.type << " request " << c.request;
  }
}

TEST(TvsOpenApiRequestBuilderTest, KindsWithoutServerGiveEmptyUrls)
{
  const TvsOpenApiRequestBuilder empty;
  const TvsOpenApiRequestBuilder configured = configuredBuilder();
  // Walks every kind up to and including DT_UNKNOWN, with and without an identifier, so an
  // identifier alone never produces a URL.
  for (int kind = DT_LEARNING_ACTION; kind <= DT_UNKNOWN; ++kind) {
    for (int request = RT::GetOne; request <= RT::Put; ++request) {
      for (const QString& id : {QString(), cId}) {
        EXPECT_TRUE(empty.buildRequestUrl(DataType(kind), RT(request), id).isEmpty());
        // Kinds from the materialization onwards got no base in configuredBuilder; the four before
        // it did and would give real URLs here.
        if (kind >= DT_LEARNING_ACTION_MATERIALIZATION) {
          EXPECT_TRUE(configured.buildRequestUrl(DataType(kind), RT(request), id).isEmpty());
        }
      }
    }
  }
}

TEST(TvsOpenApiRequestBuilderTest, BaseUrlsAreStoredAsGivenAndReplaced)
{
  TvsOpenApiRequestBuilder builder;
  builder.setServerUrl("http://m.example/mat", DT_LEARNING_ACTION_MATERIALIZATION);
  // A kind outside the usual four becomes usable once it has a base, and takes the identifier as a
  // path segment like actions and materials.
  EXPECT_EQ(builder.buildRequestUrl(DT_LEARNING_ACTION_MATERIALIZATION, RT::GetOne, cId).toString(),
            "http://m.example/mat/" + cId);

  builder.setServerUrl("http://g.example/", DT_LEARNING_GRAPH);
  // The base is joined as it stands. One that ends in a slash keeps it, and the slash of the
  // operation path follows.
  EXPECT_EQ(builder.buildRequestUrl(DT_LEARNING_GRAPH, RT::GetList, "").toString(), "http://g.example//getLGs");

  builder.setServerUrl("http://other.example/v2", DT_LEARNING_GRAPH);
  // A second call for the same kind replaces the first base instead of adding to it.
  EXPECT_EQ(builder.buildRequestUrl(DT_LEARNING_GRAPH, RT::GetList, "").toString(), "http://other.example/v2/getLGs");

  // An empty base counts as present and yields a relative URL.
  builder.setServerUrl("", DT_LEARNING_GRAPH);
  const QUrl relative = builder.buildRequestUrl(DT_LEARNING_GRAPH, RT::GetOne, cId);
  EXPECT_TRUE(relative.isRelative());
  EXPECT_EQ(relative.toString(), "/getLG?id=" + cId);

  // Copies are independent tables.
  TvsOpenApiRequestBuilder copy = builder;
  copy.setServerUrl("http://copy.example", DT_LEARNING_GRAPH);
  // The original still has its empty base, so the change made through the copy did not reach it.
  EXPECT_EQ(builder.buildRequestUrl(DT_LEARNING_GRAPH, RT::GetList, "").toString(), "/getLGs");
}

TEST(TvsOpenApiRequestBuilderTest, RecoversTheIdentifierOfPutUrls)
{
  const TvsOpenApiRequestBuilder builder = configuredBuilder();
  // Covers both places an identifier can stand: the last path segment for actions and materials,
  // the id query item for graphs and atoms.
  for (int kind = DT_LEARNING_ACTION; kind <= DT_SMART_LEARNING_ATOM; ++kind)
    EXPECT_EQ(builder.getIdFromUrl(builder.buildRequestUrl(DataType(kind), RT::Put, cId)), cId);

  // Edge forms of the same rule: nothing after the last slash gives an empty identifier, a path
  // without a slash is taken whole, and an id item without a value is empty.
  EXPECT_EQ(builder.getIdFromUrl(QUrl("http://h/la/")), "");
  EXPECT_EQ(builder.getIdFromUrl(QUrl("plain")), "plain");
  EXPECT_EQ(builder.getIdFromUrl(QUrl("http://h/lg/putLG?id=")), "");
}

// Identifiers reach URLs from server replies (index entries, atoms of a graph, actions of an
// atom) and from local files: none may move the request to another path or add a query item.
TEST(TvsOpenApiRequestBuilderTest, IdentifiersCannotChangeTheRequestTarget)
{
  const TvsOpenApiRequestBuilder builder = configuredBuilder();
  // Each entry aims at another part of URL syntax: path segments, query separators, the fragment
  // mark, a space, text that is already percent-encoded, and letters outside ASCII. The last is an
  // ordinary identifier apart from its capitals, which must survive.
  const QStringList hostile = {"../../auth/login",
                               "x?id=other",
                               "x&id=other",
                               "x#fragment",
                               "a b",
                               "%2E%2E",
                               "..%2Fauth",
                               "x/../../y",
                               QString::fromUtf8("\xc3\xa9t\xc3\xa9"),
                               "0123456789ABCDEF01234567"};
  for (const QString& id : hostile) {
    // These are the request types to which the data model passes an identifier.
    for (int request : {RT::GetOne, RT::Put}) {
      const QUrl graphUrl = builder.buildRequestUrl(DT_LEARNING_GRAPH, RT(request), id);
      ASSERT_TRUE(graphUrl.isValid()) << id.toStdString();
      EXPECT_EQ(graphUrl.path(), request == RT::GetOne ? "/lg/getLG" : "/lg/putLG") << id.toStdString();
      EXPECT_FALSE(graphUrl.hasFragment()) << id.toStdString();
      const QUrlQuery query(graphUrl);
      // A raw "&" in "x&id=other" would split the query into two items.
      EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1) << id.toStdString();
      // Full decoding must return the exact input. For "%2E%2E" this means the percent sign itself
      // was encoded; otherwise the result would be "..".
      EXPECT_EQ(query.queryItemValue("id", QUrl::FullyDecoded), id);
      EXPECT_EQ(builder.getIdFromUrl(graphUrl), id);

      const QUrl actionUrl = builder.buildRequestUrl(DT_LEARNING_ACTION, RT(request), id);
      ASSERT_TRUE(actionUrl.isValid()) << id.toStdString();
      // Dot segments are resolved before the check, as a client or server may do. A raw
      // "../../auth/login" would leave "/auth/login" here and fail.
      const QByteArray encodedPath =
          actionUrl.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::NormalizePathSegments);
      EXPECT_TRUE(encodedPath.startsWith("/api/la/")) << encodedPath.constData();
      // Two slashes belong to the base path and one stands before the identifier, so a fourth
      // would mean that a slash of the identifier went through unencoded.
      EXPECT_EQ(encodedPath.count('/'), 3) << encodedPath.constData();
      EXPECT_FALSE(actionUrl.hasQuery());
      EXPECT_FALSE(actionUrl.hasFragment());
      // Encoding has to be undone in the path form too, or a Put would no longer match its
      // element.
      EXPECT_EQ(builder.getIdFromUrl(actionUrl), id);
    }
  }

  // Dot segments are resolved by every URL layer whatever their encoding: refused for the
  // kinds that put the identifier in the path, harmless as a query value.
  for (const QString& id : {QStringLiteral("."), QStringLiteral("..")}) {
    EXPECT_TRUE(builder.buildRequestUrl(DT_LEARNING_ACTION, RT::GetOne, id).isEmpty());
    EXPECT_TRUE(builder.buildRequestUrl(DT_LEARNING_MATERIAL, RT::Put, id).isEmpty());
    // The dots stay in the query value as given, so the expected URL ends in "id=." or "id=..".
    EXPECT_EQ(builder.buildRequestUrl(DT_LEARNING_GRAPH, RT::GetOne, id).toString(),
              cBases[DT_LEARNING_GRAPH] + "/getLG?id=" + id);
  }
}

} // namespace

} // namespace TvsOpenApiRequestBuilderTestCases
