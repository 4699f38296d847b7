#include "QtIntegration/OvQtConversions.h"

#include "FontPackage/OvFontFormat.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvImage.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTime.h"
#include "ObjectPackage/OvURL.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextCodec>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>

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
  // A surrogate without its partner is no character: the UTF-8 codec takes one at the end of
  // the text for the start of a pair still to come and drops it without a word. Each is given
  // as the "?" the codecs write for what they cannot encode, and reported as such.
  QString encodable;
  for (int index = 0; index < text.size(); ++index) {
    const QChar character = text.at(index);
    const bool paired = character.isHighSurrogate()
                            ? index + 1 < text.size() && text.at(index + 1).isLowSurrogate()
                            : !character.isLowSurrogate() || (index > 0 && text.at(index - 1).isHighSurrogate());
    if (!paired) {
      if (encodable.isNull())
        encodable = text;
      encodable[index] = QLatin1Char('?');
    }
  }
  const QString& encoded = encodable.isNull() ? text : encodable;
  if (!encodable.isNull() || !codec->canEncode(text))
    OvFoundation::OvException::create(
        "String conversion error : some characters may not be correctly encoded with caracter set #" +
        std::to_string(mib) + ".");
  const QByteArray bytes = codec->fromUnicode(encoded);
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
  // The hours, minutes and seconds come from the whole seconds, the hours not reduced modulo 24:
  // a day or more gives an hour of 24 or more, which no QTime holds, and so an invalid one, as a
  // negative time does.
  const double seconds = time.getTime();
  if (!(seconds >= 0.0))
    return QTime();
  const uint64_t whole = uint64_t(seconds);
  const uint64_t hours = whole / 3600u;
  if (hours >= 24u)
    return QTime();
  // Seconds a clock time was made of (4.004) are often a hair below it in binary
  // (4.00399999...); a nanosecond's allowance keeps that hair from costing a whole millisecond.
  // It never reaches the next whole second: 59.9999999995 seconds are 00:00:59.999, and the
  // last hair of a day stays in that day.
  const uint64_t milliseconds = std::min<uint64_t>(uint64_t(seconds * 1000.0 + 1e-6) - whole * 1000u, 999u);
  return QTime(int(hours), int(whole / 60u % 60u), int(whole % 60u), int(milliseconds));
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
  // The engine holds the path and the fragment decoded: read as URL text, a "#", "?" or "%" of a
  // file name would start a fragment or a query or decode into another character, and the
  // address would name another file. They are handed to Qt as the decoded parts they are.
  OvFoundation::OvURL copy(url);
  copy.setUserInformation(std::string());
  copy.setPath(std::string());
  copy.setFragment(std::string());
  QUrl result(toQString(copy.toString(), 0), QUrl::TolerantMode);
  result.setPath(toQString(url.getPath(), 0), QUrl::DecodedMode);
  if (!url.getFragment().empty())
    result.setFragment(toQString(url.getFragment(), 0), QUrl::DecodedMode);
  if (!url.getUserInformation().empty())
    result.setUserInfo(toQString(url.getUserInformation(), 0), QUrl::TolerantMode);
  return result;
}

OvFoundation::OvURL toOvURL(const QUrl& url)
{
  // Parsed from the encoded text, where no character of a part can pass for a delimiter; the
  // path and the fragment are then taken decoded, as the engine holds them.
  OvFoundation::OvURL result(toOvString(url.toString(QUrl::FullyEncoded), 0), OvFoundation::OvURL::eURL);
  result.setHost(toOvString(url.host(), 0));
  result.setPath(toOvString(url.path(QUrl::FullyDecoded), 0));
  result.setQuery(toOvString(url.query(), 0));
  result.setFragment(toOvString(url.fragment(QUrl::FullyDecoded), 0));
  // Qt's text keeps the characters of the user information that URL text reserves ("@", "#",
  // "%", "/", "?") encoded, where the engine holds them decoded: a password would come back
  // changed. It is taken decoded, as toQUrl gives it.
  if (!url.userInfo().isEmpty()) {
    QString userInformation = url.userName(QUrl::FullyDecoded);
    if (!url.password().isNull())
      userInformation += QLatin1Char(':') + url.password(QUrl::FullyDecoded);
    result.setUserInformation(toOvString(userInformation, 0));
  }
  return result;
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

namespace {

// The bytes the pixels of a w × h image take in a layout of that many bits per pixel, rows
// following each other without filler.
// The count saturates: no size of pixel data reaches it.
uint64_t neededBytes(uint64_t width, uint64_t height, uint64_t bitsPerPixel)
{
  if (width != 0 && height > UINT64_MAX / width)
    return UINT64_MAX;
  const uint64_t pixels = width * height;
  if (bitsPerPixel != 0 && pixels > (UINT64_MAX - 7) / bitsPerPixel)
    return UINT64_MAX;
  return (pixels * bitsPerPixel + 7) / 8;
}

const OvGraphics::OvImage* colorTable(const OvGraphics::OvPixelFormat& format)
{
  return OvGraphics::OvImage::cast(static_cast<const OvFoundation::OvObject*>(format.getColorTable()));
}

// Whether the image's layout is one the conversion knows and its pixels (and colour table)
// hold what its size needs. Asked before the Qt image is made: a header that declares a large
// picture without its pixels makes no picture of that size.
bool canConvertPixels(const OvGraphics::OvImage& image)
{
  const OvGraphics::OvPixelFormat& format = image.getPixelFormat();
  const uint64_t width = image.getWidth();
  const uint64_t height = image.getHeight();
  const uint64_t size = image.getData() != nullptr ? image.getSize() : 0;
  if (format.isPaletted()) {
    const OvGraphics::OvImage* table = colorTable(format);
    return table != nullptr && table->getData() != nullptr && neededBytes(width, height, 8) <= size;
  }
  const uint32_t bits = format.getBlockSize();
  if (bits == 16 && format.getFormatName() != "R5G6B5") {
    std::cerr << "Unknown 16 bits format." << std::endl;
    return false;
  }
  return (bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 32) && neededBytes(width, height, bits) <= size;
}

// Converts the pixels into target (rows flipped) of an image canConvertPixels accepts; false
// for a colour index beyond the table.
bool convertPixels(const OvGraphics::OvImage& image, QImage& target)
{
  const OvGraphics::OvPixelFormat& format = image.getPixelFormat();
  const uint64_t width = image.getWidth();
  const uint64_t height = image.getHeight();
  const unsigned char* data = image.getData();
  auto line = [&target, height](uint64_t sourceRow) {
    return reinterpret_cast<QRgb*>(target.scanLine(int(height - 1 - sourceRow)));
  };

  if (format.isPaletted()) {
    const OvGraphics::OvImage* table = colorTable(format);
    const unsigned char* entries = table->getData();
    const uint64_t nbEntries = table->getSize() / 4;
    for (uint64_t row = 0; row < height; ++row) {
      QRgb* out = line(row);
      const unsigned char* in = data + row * width;
      for (uint64_t x = 0; x < width; ++x) {
        if (in[x] >= nbEntries)
          return false;
        const unsigned char* entry = entries + 4 * uint64_t(in[x]);
        out[x] = qRgba(entry[0], entry[1], entry[2], entry[3]);
      }
    }
    return true;
  }

  const uint32_t bits = format.getBlockSize();
  const uint64_t bytesPerPixel = bits / 8;
  for (uint64_t row = 0; row < height; ++row) {
    QRgb* out = line(row);
    const unsigned char* in = data + row * width * bytesPerPixel;
    for (uint64_t x = 0; x < width; ++x) {
      switch (bits) {
      case 1: {
        const uint64_t bit = row * width + x;
        const bool set = (data[bit / 8] & (0x80u >> (bit % 8))) != 0;
        out[x] = set ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255);
        break;
      }
      case 8:
        out[x] = qRgba(in[x], in[x], in[x], 255);
        break;
      case 16: {
        const unsigned word = unsigned(in[2 * x]) | (unsigned(in[2 * x + 1]) << 8);
        out[x] = qRgba(int((word >> 11) & 0x1F) << 3, int((word >> 5) & 0x3F) << 2, int(word & 0x1F) << 3, 255);
        break;
      }
      case 24:
        out[x] = qRgba(in[3 * x], in[3 * x + 1], in[3 * x + 2], 255);
        break;
      default:
        out[x] = qRgba(in[4 * x], in[4 * x + 1], in[4 * x + 2], in[4 * x + 3]);
        break;
      }
    }
  }
  return true;
}

} // namespace

QImage* toQImage(const OvGraphics::OvImage& image)
{
  if (!image.isValid() || image.getPixelFormat().isCompressed())
    return nullptr;
  const uint32_t width = image.getWidth();
  const uint32_t height = image.getHeight();
  if (width > uint32_t(std::numeric_limits<int>::max()) || height > uint32_t(std::numeric_limits<int>::max()))
    return nullptr;
  if (!canConvertPixels(image))
    return nullptr;
  QImage* result = new QImage(int(width), int(height), QImage::Format_ARGB32);
  if ((width != 0 && height != 0 && result->isNull()) || !convertPixels(image, *result)) {
    delete result;
    return nullptr;
  }
  return result;
}

int toOvKeyboardModifiers(Qt::KeyboardModifiers modifiers)
{
  uint32_t result = 0;
  if (modifiers & Qt::ShiftModifier)
    result |= uint32_t(1) << 29;
  if (modifiers & Qt::ControlModifier)
    result |= uint32_t(1) << 30;
  if (modifiers & Qt::AltModifier)
    result |= uint32_t(1) << 31;
  return static_cast<int>(result);
}

Qt::KeyboardModifiers toQKeyboardModifiers(int modifiers)
{
  const uint32_t bits = static_cast<uint32_t>(modifiers);
  Qt::KeyboardModifiers result = Qt::NoModifier;
  if (bits & (uint32_t(1) << 29))
    result |= Qt::ShiftModifier;
  if (bits & (uint32_t(1) << 30))
    result |= Qt::ControlModifier;
  if (bits & (uint32_t(1) << 31))
    result |= Qt::AltModifier;
  return result;
}

OvFoundation::OvInputEvent::OvInputDeviceButton toOvMouseButton(Qt::MouseButton button)
{
  switch (button) {
  case Qt::LeftButton:
    return OvFoundation::OvInputEvent::eLeftButton;
  case Qt::RightButton:
    return OvFoundation::OvInputEvent::eRightButton;
  case Qt::MiddleButton:
    return OvFoundation::OvInputEvent::eMiddleButton;
  case Qt::XButton1:
    return OvFoundation::OvInputEvent::eExtraButton1;
  case Qt::XButton2:
    return OvFoundation::OvInputEvent::eExtraButton2;
  default:
    return OvFoundation::OvInputEvent::eNoButton;
  }
}

Qt::MouseButton toQMouseButton(OvFoundation::OvInputEvent::OvInputDeviceButton button)
{
  switch (button) {
  case OvFoundation::OvInputEvent::eLeftButton:
    return Qt::LeftButton;
  case OvFoundation::OvInputEvent::eRightButton:
    return Qt::RightButton;
  case OvFoundation::OvInputEvent::eMiddleButton:
    return Qt::MiddleButton;
  default:
    return Qt::NoButton;
  }
}

int toOvMouseButtons(Qt::MouseButtons buttons)
{
  return static_cast<int>(static_cast<uint32_t>(buttons) & 0x1Fu);
}

Qt::MouseButtons toQMouseButtons(int buttons)
{
  return Qt::MouseButtons(static_cast<int>(static_cast<uint32_t>(buttons) & 0x7u));
}

} // namespace OvApplication
