#include "QtIntegration/OvQtConversions.h"

#include "FontPackage/OvFontFormat.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvException.h"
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
#include <QString>
#include <QStringList>
#include <QTextCodec>
#include <QUrl>

namespace OvApplication {

namespace {

const int cUtf8Mib = 106;
int gsDefaultCharSet = cUtf8Mib;

QTextCodec* findCodec(int charSet, int& mib)
{
  mib = charSet != 0 ? charSet : gsDefaultCharSet;
  QTextCodec* codec = QTextCodec::codecForMib(mib);
  if (codec == nullptr)
    OvFoundation::OvException::create("String conversion error: unknown character set #" + std::to_string(mib) + ".");
  return codec;
}

} // namespace

int getDefaultCharSet()
{
  return gsDefaultCharSet;
}

void setDefaultCharSet(int mib)
{
  if (mib != 0)
    gsDefaultCharSet = mib;
}

QString toQString(const std::string& text, int charSet)
{
  int mib = 0;
  QTextCodec* codec = findCodec(charSet, mib);
  if (codec == nullptr)
    return QString();
  return codec->toUnicode(QByteArray(text.data(), static_cast<int>(text.size())));
}

std::string toOvString(const QString& text, int charSet)
{
  int mib = 0;
  QTextCodec* codec = findCodec(charSet, mib);
  if (codec == nullptr)
    return std::string();
  if (!codec->canEncode(text))
    OvFoundation::OvException::create(
        "String conversion error : some characters may not be correctly encoded with caracter set #" +
        std::to_string(mib) + ".");
  const QByteArray bytes = codec->fromUnicode(text);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QByteArray toQByteArray(const std::string& bytes)
{
  return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

std::string toOvString(const QByteArray& bytes)
{
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString toQString(bool value)
{
  static const QString sTrue = QStringLiteral("true");
  static const QString sFalse = QStringLiteral("false");
  return value ? sTrue : sFalse;
}

QStringList toQStringList(const std::list<std::string>& texts, int charSet)
{
  QStringList result;
  for (const std::string& text : texts)
    result.append(toQString(text, charSet));
  return result;
}

QStringList toQStringList(const std::vector<std::string>& texts, int charSet)
{
  QStringList result;
  result.reserve(static_cast<int>(texts.size()));
  for (const std::string& text : texts)
    result.append(toQString(text, charSet));
  return result;
}

std::list<std::string> toOvStringList(const QStringList& texts, int charSet)
{
  std::list<std::string> result;
  for (const QString& text : texts)
    result.push_back(toOvString(text, charSet));
  return result;
}

std::vector<std::string> toOvStringVector(const QStringList& texts, int charSet)
{
  std::vector<std::string> result;
  result.reserve(static_cast<size_t>(texts.size()));
  for (const QString& text : texts)
    result.push_back(toOvString(text, charSet));
  return result;
}

QColor toQColor(const OvFoundation::OvColor& color)
{
  return QColor::fromRgbF(double(color[0]), double(color[1]), double(color[2]), double(color[3]));
}

OvFoundation::OvColor toOvColor(const QColor& color)
{
  qreal red = 0, green = 0, blue = 0, alpha = 0;
  color.getRgbF(&red, &green, &blue, &alpha);
  return OvFoundation::OvColor(float(red), float(green), float(blue), float(alpha));
}

QDate toQDate(const OvFoundation::OvDate& date)
{
  if (!date.isValid())
    return QDate();
  uint32_t year = 0, month = 0, day = 0;
  date.getYMD(year, month, day);
  return QDate(int(year), int(month), int(day));
}

OvFoundation::OvDate toOvDate(const QDate& date)
{
  if (!date.isValid() || date.year() < 0)
    return OvFoundation::OvDate();
  return OvFoundation::OvDate(uint32_t(date.year()), uint32_t(date.month()), uint32_t(date.day()));
}

QTime toQTime(const OvFoundation::OvTime& time)
{
  // Each quantity truncated before its remainder; the hours are not reduced modulo 24. A
  // negative time or one beyond the 32-bit range of seconds gives an invalid QTime.
  const double seconds = time.getTime();
  if (!(seconds >= 0.0) || seconds >= 4294967.0)
    return QTime(-1, -1);
  const uint64_t milliseconds = uint64_t(seconds * 1000.0) % 1000u;
  const uint64_t wholeSeconds = uint64_t(seconds) % 60u;
  const uint64_t minutes = uint64_t(seconds / 60.0) % 60u;
  const uint64_t hours = uint64_t(seconds / 3600.0);
  return QTime(int(hours), int(minutes), int(wholeSeconds), int(milliseconds));
}

OvFoundation::OvTime toOvTime(const QTime& time)
{
  return OvFoundation::OvTime(time.hour() * 3600.0 + time.minute() * 60.0 + time.second() + time.msec() / 1000.0);
}

QDateTime toQDateTime(const OvFoundation::OvDateTime& dateTime, Qt::TimeSpec zone)
{
  return QDateTime(toQDate(dateTime.getDate()), toQTime(dateTime.getTime()), zone);
}

OvFoundation::OvDateTime toOvDateTime(const QDateTime& dateTime)
{
  return OvFoundation::OvDateTime(toOvDate(dateTime.date()), toOvTime(dateTime.time()));
}

QUrl toQUrl(const OvFoundation::OvURL& url)
{
  if (url.getUserInformation().empty())
    return QUrl(toQString(url.toString(), 0), QUrl::TolerantMode);
  OvFoundation::OvURL copy(url);
  copy.setUserInformation(std::string());
  QUrl result(toQString(copy.toString(), 0), QUrl::TolerantMode);
  result.setUserInfo(toQString(url.getUserInformation(), 0), QUrl::TolerantMode);
  return result;
}

OvFoundation::OvURL toOvURL(const QUrl& url)
{
  return OvFoundation::OvURL(toOvString(url.toString(), 0), OvFoundation::OvURL::eURL);
}

QRectF toQRectF(const OvFoundation::OvRect<double>& rect)
{
  return QRectF(rect.getOrigin()[0], rect.getOrigin()[1], rect.getWidth(), rect.getHeight());
}

OvFoundation::OvRect<double> toOvRectd(const QRectF& rect)
{
  return OvFoundation::OvRect<double>(rect.x(), rect.y(), rect.width(), rect.height());
}

QPointF toQPointF(const OvFoundation::OvVec2<double>& point)
{
  return QPointF(point[0], point[1]);
}

OvFoundation::OvVec2<double> toOvVec2d(const QPointF& point)
{
  return OvFoundation::OvVec2<double>(point.x(), point.y());
}

OvFoundation::OvVec2<double> toOvVec2d(const QSizeF& size)
{
  return OvFoundation::OvVec2<double>(size.width(), size.height());
}

QFont toQFont(const OvGraphics::OvFontFormat& format)
{
  QFont font(toQString(format.getFamily(), 0), -1, -1, false);
  const int size = format.getSize();
  if (size > 0)
    font.setPointSize(size);
  else if (format.getPixelSize() > 0)
    font.setPixelSize(int(format.getPixelSize()));
  // A size of 0 has no Qt form (Qt refuses a pixel size of 0): the font keeps Qt's default.
  font.setItalic(format.isItalic());
  font.setBold(format.isBold());
  return font;
}

OvGraphics::OvFontFormat* toOvFontFormat(const QFont& font)
{
  int size = font.pointSize();
  if (size == -1)
    size = -font.pixelSize();
  return OvGraphics::OvFontFormat::create(toOvString(font.family(), 0), size, OvGraphics::OvFontFormat::eTextured,
                                          font.italic(), font.bold());
}

} // namespace OvApplication
