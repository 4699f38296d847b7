#include "QtIntegration/OvQtConversions.h"

#include "OvApplicationTestEnvironment.h"

#include "FontPackage/OvFontFormat.h"
#include "MathPackage/OvColor.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTime.h"
#include "ObjectPackage/OvURL.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QUrl>

#include <list>
#include <vector>

namespace OvApplication {
namespace {

class OvQtConversionsTest : public Testing::OvApplicationTest
{
};

const int cLatin1 = 4;
const int cUtf8 = 106;

TEST_F(OvQtConversionsTest, EngineTextIsUtf8UnlessAnotherSetIsNamed)
{
  EXPECT_EQ(getDefaultCharSet(), cUtf8);
  setDefaultCharSet(0);
  EXPECT_EQ(getDefaultCharSet(), cUtf8);

  // "Zürich 中" in UTF-8 bytes survives both ways without a report.
  const std::string utf8 = "Z\xc3\xbcrich \xe4\xb8\xad";
  const QString text = toQString(utf8);
  EXPECT_EQ(text, QString::fromUtf8(utf8.c_str()));
  EXPECT_EQ(toOvString(text), utf8);

  // A named set is used as named, and the default can be changed for the process.
  EXPECT_EQ(toQString("\xfc", cLatin1), QString::fromUtf8("\xc3\xbc"));
  setDefaultCharSet(cLatin1);
  EXPECT_EQ(toOvString(QString::fromUtf8("\xc3\xbc")), "\xfc");
  setDefaultCharSet(cUtf8);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvQtConversionsTest, UnknownOrLossyCharacterSetsAreReported)
{
  EXPECT_TRUE(toQString("abc", 12345).isEmpty());
  EXPECT_TRUE(toOvString(QStringLiteral("abc"), 12345).empty());
  EXPECT_EQ(takeReports(), (std::vector<std::string>{"String conversion error: unknown character set #12345.",
                                                     "String conversion error: unknown character set #12345."}));

  const std::string lossy = toOvString(QString(QChar(0x4E2D)), cLatin1);
  EXPECT_EQ(lossy, "?");
  EXPECT_EQ(takeReports(), std::vector<std::string>{"String conversion error : some characters may not be "
                                                    "correctly encoded with caracter set #4."});
}

// A surrogate without its partner cannot be encoded in any set: it becomes the "?" the codecs
// write for such characters, with the report, wherever it stands (the UTF-8 codec alone would
// drop one at the end of the text silently). Pairs are characters like any other.
TEST_F(OvQtConversionsTest, UnpairedSurrogatesAreReportedAndKeptAsQuestionMarks)
{
  const QChar high(0xD83D);
  const QChar low(0xDE42);
  const struct
  {
    const char* name;
    QString text;
    int charSet;
    std::string bytes;
    bool reported;
  } cases[] = {
      {"high at the end", QString("a") + high, cUtf8, "a?", true},
      {"low at the end", QString("a") + low, cUtf8, "a?", true},
      {"alone", QString(high), cUtf8, "?", true},
      {"two highs then a low", QString(high) + high + low, cUtf8, "?\xf0\x9f\x99\x82", true},
      {"low before high", QString(low) + high + "b", cUtf8, "??b", true},
      {"a pair", QString(high) + low, cUtf8, "\xf0\x9f\x99\x82", false},
      {"high at the end in Latin-1", QString("\u00e9") + high, cLatin1, "\xe9?", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toOvString(c.text, c.charSet), c.bytes);
    const std::vector<std::string> expected =
        c.reported ? std::vector<std::string>{"String conversion error : some characters may not be correctly "
                                              "encoded with caracter set #" +
                                              std::to_string(c.charSet) + "."}
                   : std::vector<std::string>{};
    EXPECT_EQ(takeReports(), expected);
  }
}

TEST_F(OvQtConversionsTest, BytesAndListsKeepEverything)
{
  const std::string bytes("a\0b", 3);
  const QByteArray array = toQByteArray(bytes);
  ASSERT_EQ(array.size(), 3);
  EXPECT_EQ(array.at(1), '\0');
  EXPECT_EQ(toOvString(array), bytes);
  EXPECT_EQ(toQString(true), QStringLiteral("true"));
  EXPECT_EQ(toQString(false), QStringLiteral("false"));

  const std::vector<std::string> vector{"one", "\xc3\xa9", ""};
  const QStringList list = toQStringList(vector);
  EXPECT_EQ(list, (QStringList{"one", QString::fromUtf8("\xc3\xa9"), ""}));
  EXPECT_EQ(toOvStringVector(list), vector);
  EXPECT_EQ(toOvStringList(list), (std::list<std::string>(vector.begin(), vector.end())));
  EXPECT_EQ(toQStringList(std::list<std::string>()), QStringList());
}

struct OvTimeCase
{
  const char* name;
  double seconds;
  QTime time;
};

class OvQtTimeConversionTest : public ::testing::TestWithParam<OvTimeCase>
{
};

TEST_P(OvQtTimeConversionTest, SecondsSplitIntoClockParts)
{
  const OvTimeCase& row = GetParam();
  const QTime converted = toQTime(OvFoundation::OvTime(row.seconds));
  if (!row.time.isValid()) {
    EXPECT_FALSE(converted.isValid());
    return;
  }
  EXPECT_EQ(converted, row.time);
  EXPECT_DOUBLE_EQ(toOvTime(row.time).getTime(), row.seconds);
}

INSTANTIATE_TEST_SUITE_P(Rows, OvQtTimeConversionTest,
                         ::testing::Values(OvTimeCase{"Midnight", 0.0, QTime(0, 0)},
                                           OvTimeCase{"WithMilliseconds", 3723.5, QTime(1, 2, 3, 500)},
                                           OvTimeCase{"LastMillisecond", 86399.999, QTime(23, 59, 59, 999)},
                                           OvTimeCase{"PastMidnightIsInvalid", 90000.0, QTime()},
                                           OvTimeCase{"ADayIsInvalid", 86400.0, QTime()},
                                           OvTimeCase{"PastTheMillisecondsOf32Bits", 4294967.5, QTime()},
                                           OvTimeCase{"TheLongestTimeIsInvalid", 15461882265599.998, QTime()},
                                           OvTimeCase{"NegativeIsInvalid", -1.0, QTime()}),
                         [](const ::testing::TestParamInfo<OvTimeCase>& info) { return info.param.name; });

// Seconds a hair below a whole second were carried into it by the allowance for binary
// fractions: 59.9999999995 s came out as 00:01:00.000, and the last hair of a day as an invalid
// time, so that a date and time within its day was invalid. They stay in their second.
TEST_F(OvQtConversionsTest, SecondsJustBelowAWholeOneStayInIt)
{
  const struct
  {
    double seconds;
    QTime time;
  } cases[] = {
      {0.9999999995, QTime(0, 0, 0, 999)},        {59.9999999995, QTime(0, 0, 59, 999)},
      {3599.9999999995, QTime(0, 59, 59, 999)},   {43199.9999999995, QTime(11, 59, 59, 999)},
      {86399.9999999995, QTime(23, 59, 59, 999)},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.time.toString("hh:mm:ss.zzz").toStdString());
    EXPECT_EQ(toQTime(OvFoundation::OvTime(test.seconds)), test.time);
    const OvFoundation::OvDateTime dateTime(OvFoundation::OvDate(2024, 2, 29), OvFoundation::OvTime(test.seconds));
    EXPECT_EQ(toQDateTime(dateTime, Qt::UTC), QDateTime(QDate(2024, 2, 29), test.time, Qt::UTC));
  }
}

// Every clock time of a Qt editor, to the millisecond, comes back from the engine's seconds as
// it went, also where seconds times 1000 falls just below the whole number (4.35 s).
TEST_F(OvQtConversionsTest, ClockTimesComeBackToTheMillisecond)
{
  const QTime starts[] = {QTime(0, 0), QTime(0, 0, 4), QTime(1, 2, 3), QTime(12, 34, 56), QTime(23, 59, 59)};
  for (const QTime& start : starts) {
    for (int msec = 0; msec < 1000; ++msec) {
      const QTime time = start.addMSecs(msec);
      ASSERT_EQ(toQTime(toOvTime(time)), time) << time.toString("hh:mm:ss.zzz").toStdString();
      const QDateTime dateTime(QDate(2024, 2, 29), time, Qt::UTC);
      ASSERT_EQ(toQDateTime(toOvDateTime(dateTime), Qt::UTC), dateTime)
          << dateTime.toString(Qt::ISODateWithMs).toStdString();
    }
  }
  // Seconds below a millisecond's end still count down to it.
  EXPECT_EQ(toQTime(OvFoundation::OvTime(4.3499)), QTime(0, 0, 4, 349));
  EXPECT_EQ(toQTime(OvFoundation::OvTime(59.9999)), QTime(0, 0, 59, 999));
}

// Every date the engine holds goes to Qt and back unchanged, as the same day of the same count.
TEST_F(OvQtConversionsTest, EveryDateComesBackAsTheSameDay)
{
  const QDate first(1752, 9, 14);
  const OvFoundation::OvDate engineFirst(1752, 9, 14);
  for (QDate date = first; date <= QDate(2400, 12, 31); date = date.addDays(1)) {
    const OvFoundation::OvDate engine = toOvDate(date);
    ASSERT_TRUE(engine.isValid()) << date.toString(Qt::ISODate).toStdString();
    ASSERT_EQ(toQDate(engine), date) << date.toString(Qt::ISODate).toStdString();
    ASSERT_EQ(engine - engineFirst, first.daysTo(date)) << date.toString(Qt::ISODate).toStdString();
  }
}

TEST_F(OvQtConversionsTest, InvalidDatesMapToInvalidDates)
{
  EXPECT_TRUE(toQDate(OvFoundation::OvDate()).isNull());
  EXPECT_EQ(toOvDate(QDate()), OvFoundation::OvDate());
  EXPECT_EQ(toQDate(OvFoundation::OvDate(2024, 2, 29)), QDate(2024, 2, 29));
  EXPECT_EQ(toOvDate(QDate(2024, 2, 29)), OvFoundation::OvDate(2024, 2, 29));

  const QDateTime utc(QDate(2021, 7, 14), QTime(13, 45, 10, 250), Qt::UTC);
  const OvFoundation::OvDateTime dateTime = toOvDateTime(utc);
  EXPECT_EQ(dateTime.getDate(), OvFoundation::OvDate(2021, 7, 14));
  EXPECT_DOUBLE_EQ(dateTime.getTime().getTime(), 13 * 3600 + 45 * 60 + 10.25);
  const QDateTime local = toQDateTime(dateTime, Qt::LocalTime);
  EXPECT_EQ(local.date(), utc.date());
  EXPECT_EQ(local.time(), utc.time());
  EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
}

TEST_F(OvQtConversionsTest, UrlsKeepUserInformationAndMissingSchemes)
{
  OvFoundation::OvURL url("http://example.org:8080/a/b.koa");
  url.setUserInformation("john:p@ss#1");
  const QUrl converted = toQUrl(url);
  EXPECT_EQ(converted.userName(QUrl::FullyDecoded), QStringLiteral("john"));
  EXPECT_EQ(converted.password(QUrl::FullyDecoded), QStringLiteral("p@ss#1"));
  EXPECT_EQ(converted.host(), QStringLiteral("example.org"));
  EXPECT_EQ(converted.path(), QStringLiteral("/a/b.koa"));

  const OvFoundation::OvURL relative = toOvURL(QUrl(QStringLiteral("folder/file.koa")));
  EXPECT_TRUE(relative.getScheme().empty());
  EXPECT_EQ(relative.getPath(), "folder/file.koa");
}

// An engine address, which holds its parts decoded, goes to Qt and back with every component as it
// was: a password with characters that URL text encodes ("@", "#", "%", blanks) included.
TEST_F(OvQtConversionsTest, UrlsComeBackWithEveryPart)
{
  struct Case
  {
    const char* text;
    const char* userInformation;
  } cases[] = {
      {"http://example.org:8080/a/b.koa", ""},
      {"http://example.org/a b/c.koa", ""},
      {"http://example.org/caf\xc3\xa9.koa", ""},
      {"http://example.org/a?x=1&y=two#frag", ""},
      {"https://example.org/a/", "john"},
      {"https://example.org/a/", "john:secret"},
      {"https://example.org/a/", "john:p@ss#1"},
      {"https://example.org/a/", "j\xc3\xb6rg:50%:off and/on?"},
      {"file:///home/u/a.koa", ""},
      {"folder/file.koa", ""},
  };
  for (const Case& c : cases) {
    OvFoundation::OvURL url(c.text);
    url.setUserInformation(c.userInformation);
    const OvFoundation::OvURL back = toOvURL(toQUrl(url));
    SCOPED_TRACE(std::string(c.text) + " " + c.userInformation);
    EXPECT_EQ(back.getScheme(), url.getScheme());
    EXPECT_EQ(back.getUserInformation(), url.getUserInformation());
    EXPECT_EQ(back.getHost(), url.getHost());
    EXPECT_EQ(back.getPort(), url.getPort());
    EXPECT_EQ(back.getPath(), url.getPath());
    EXPECT_EQ(back.toString(), url.toString());
  }
}

// Files whose names hold characters that URL text reserves ("#", "?", "%", blanks) or letters
// beyond ASCII are the same files on both sides: a file URL that Qt made for a local file names
// that file once converted, and an engine address goes to Qt and back with its path unchanged.
TEST_F(OvQtConversionsTest, FileNamesWithUrlCharactersNameTheSameFile)
{
  const char* names[] = {
      "/home/u/plain.koa",       "/home/u/track #1.koa",   "/home/u/why?.koa",
      "/home/u/100%.koa",        "/home/u/a%20b.koa",      "/home/u/50%25 off.koa",
      "/home/u/caf\xc3\xa9.koa", "/home/u/#?%&=+;@[].koa", "/home/u/dir #2/sub?/f.koa",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const QString local = QString::fromUtf8(name);
    const OvFoundation::OvURL fromQt = toOvURL(QUrl::fromLocalFile(local));
    EXPECT_EQ(fromQt.getLocalPath(), name);
    EXPECT_TRUE(fromQt.getQuery().empty());
    EXPECT_TRUE(fromQt.getFragment().empty());

    OvFoundation::OvURL engine;
    engine.fromLocalPath(name);
    const QUrl toQt = toQUrl(engine);
    EXPECT_TRUE(toQt.isLocalFile());
    EXPECT_EQ(toQt.toLocalFile(), local);
    EXPECT_EQ(toOvURL(toQt).getLocalPath(), name);
  }

  // A web address keeps its path, query and fragment apart.
  OvFoundation::OvURL web("http://example.org:8080/x");
  web.setPath("/files/track #1?.koa");
  web.setQuery("x=1&y=two");
  web.setFragment("part 2");
  const QUrl converted = toQUrl(web);
  EXPECT_EQ(converted.path(QUrl::FullyDecoded), QStringLiteral("/files/track #1?.koa"));
  EXPECT_EQ(converted.query(QUrl::FullyDecoded), QStringLiteral("x=1&y=two"));
  EXPECT_EQ(converted.fragment(QUrl::FullyDecoded), QStringLiteral("part 2"));
  const OvFoundation::OvURL back = toOvURL(converted);
  EXPECT_EQ(back.getScheme(), "http");
  EXPECT_EQ(back.getHost(), "example.org");
  EXPECT_EQ(back.getPort(), 8080u);
  EXPECT_EQ(back.getPath(), web.getPath());
  EXPECT_EQ(back.getQuery(), web.getQuery());
  EXPECT_EQ(back.getFragment(), web.getFragment());
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvQtConversionsTest, GeometryAndColoursCopyTheirComponents)
{
  const QRectF rect = toQRectF(OvFoundation::OvRect<double>(1.5, -2.0, 30.0, 40.25));
  EXPECT_EQ(rect, QRectF(1.5, -2.0, 30.0, 40.25));
  const OvFoundation::OvRect<double> back = toOvRectd(rect);
  EXPECT_EQ(back.getOrigin()[0], 1.5);
  EXPECT_EQ(back.getHeight(), 40.25);
  EXPECT_EQ(toOvVec2d(QPointF(3.0, 4.0))[1], 4.0);
  EXPECT_EQ(toOvVec2d(QSizeF(5.0, 6.0))[0], 5.0);

  const QColor color = toQColor(OvFoundation::OvColor(1.0f, 0.5f, 0.0f, 0.25f));
  EXPECT_DOUBLE_EQ(color.redF(), 1.0);
  EXPECT_NEAR(color.greenF(), 0.5, 1.0 / 65535);
  EXPECT_NEAR(color.alphaF(), 0.25, 1.0 / 65535);
  const OvFoundation::OvColor engine = toOvColor(QColor(255, 0, 51, 255));
  EXPECT_FLOAT_EQ(engine[0], 1.0f);
  EXPECT_FLOAT_EQ(engine[2], 0.2f);
  EXPECT_FLOAT_EQ(engine[3], 1.0f);
}

struct OvFontSizeRow
{
  const char* name;
  int size;
  int pointSize;
  int pixelSize;
};

class OvQtFontConversionTest : public Testing::OvApplicationTest, public ::testing::WithParamInterface<OvFontSizeRow>
{
};

TEST_P(OvQtFontConversionTest, SizesKeepTheirUnitBothWays)
{
  const OvGraphics::OvFontFormat* format = OvGraphics::OvFontFormat::create(
      "DejaVu Serif", GetParam().size, OvGraphics::OvFontFormat::eOutlined, true, false);
  ASSERT_NE(format, nullptr);
  const QFont font = toQFont(*format);
  EXPECT_EQ(font.family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(font.pointSize(), GetParam().pointSize);
  EXPECT_EQ(font.pixelSize(), GetParam().pixelSize);
  EXPECT_TRUE(font.italic());
  EXPECT_FALSE(font.bold());
  // Back as the shared textured format of the same values.
  EXPECT_EQ(toOvFontFormat(font), OvGraphics::OvFontFormat::create("DejaVu Serif", GetParam().size,
                                                                   OvGraphics::OvFontFormat::eTextured, true, false));
}

INSTANTIATE_TEST_SUITE_P(Sizes, OvQtFontConversionTest,
                         ::testing::Values(OvFontSizeRow{"Points", 12, 12, -1}, OvFontSizeRow{"Pixels", -16, -1, 16}),
                         [](const ::testing::TestParamInfo<OvFontSizeRow>& info) { return info.param.name; });

TEST_F(OvQtConversionsTest, EqualFontsGiveOneSharedFormat)
{
  QFont font(QStringLiteral("Liberation Mono"));
  font.setPixelSize(20);
  font.setBold(true);
  OvGraphics::OvFontFormat* format = toOvFontFormat(font);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->getSize(), -20);
  EXPECT_EQ(format->getPixelSize(), 20u);
  EXPECT_TRUE(format->isBold());
  EXPECT_EQ(format->getRenderingMode(), OvGraphics::OvFontFormat::eTextured);
  EXPECT_EQ(toOvFontFormat(QFont(font)), format);
  // Text beyond Latin-1 in a family name survives as UTF-8.
  EXPECT_EQ(toOvFontFormat(QFont(QStringLiteral("Z\u00fcrich")))->getFamily(), "Z\xc3\xbcrich");
}

} // namespace
} // namespace OvApplication
