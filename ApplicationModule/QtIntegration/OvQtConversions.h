#pragma once

#include "OvApplicationExport.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvInputEvent.h"

#include <qnamespace.h>

#include <list>
#include <string>
#include <vector>

class QByteArray;
class QVariant;
class QColor;
class QDate;
class QDateTime;
class QFont;
class QImage;
class QPointF;
class QRectF;
class QSizeF;
class QString;
class QStringList;
class QTime;
class QUrl;

namespace OvFoundation {
class OvColor;
class OvField;
class OvDate;
class OvDateTime;
class OvTime;
class OvURL;
} // namespace OvFoundation

namespace OvGraphics {
class OvFontFormat;
class OvImage;
} // namespace OvGraphics

namespace OvApplication {

// Conversions between the engine's values and Qt's. Every text conversion takes a character
// set, an IANA MIB number as QTextCodec::codecForMib reads it; 0 selects the process-wide
// default. Only the two text conversions fail: they report through the exception handlers
// and give an empty result for a character set without a codec. GUI thread only.

// The default character set: 106 (UTF-8), the encoding of engine text on this platform.
OV_APPLICATION_API int getDefaultCharSet();
// 0 leaves the default as it is.
OV_APPLICATION_API void setDefaultCharSet(int mib);

OV_APPLICATION_API QString toQString(const std::string& text, int charSet = 0);
// Characters the character set cannot encode are reported; the codec's bytes are still given.
OV_APPLICATION_API std::string toOvString(const QString& text, int charSet = 0);
// The same bytes, embedded zero bytes included.
OV_APPLICATION_API QByteArray toQByteArray(const std::string& bytes);
OV_APPLICATION_API std::string toOvString(const QByteArray& bytes);
// "true" or "false".
OV_APPLICATION_API QString toQString(bool value);

OV_APPLICATION_API QStringList toQStringList(const std::list<std::string>& texts, int charSet = 0);
OV_APPLICATION_API QStringList toQStringList(const std::vector<std::string>& texts, int charSet = 0);
OV_APPLICATION_API std::list<std::string> toOvStringList(const QStringList& texts, int charSet = 0);
OV_APPLICATION_API std::vector<std::string> toOvStringVector(const QStringList& texts, int charSet = 0);

// Components as they are, no clamping: out-of-range values are left to Qt.
OV_APPLICATION_API QColor toQColor(const OvFoundation::OvColor& color);
// A new ARGB32 image owned by the caller, rows flipped to Qt's top-down order. Null for an
// invalid or compressed image, for a layout it cannot convert (a 16-bit format other than
// "R5G6B5" also writes the line "Unknown 16 bits format." to the standard error stream), and
// for pixel data or a colour table shorter than the image needs: nothing is read past either.
OV_APPLICATION_API QImage* toQImage(const OvGraphics::OvImage& image);
OV_APPLICATION_API OvFoundation::OvColor toOvColor(const QColor& color);

// An invalid date maps to the invalid value of the other side.
OV_APPLICATION_API QDate toQDate(const OvFoundation::OvDate& date);
OV_APPLICATION_API OvFoundation::OvDate toOvDate(const QDate& date);
// 86400 seconds or more give an hour of 24 or more, hence an invalid QTime.
OV_APPLICATION_API QTime toQTime(const OvFoundation::OvTime& time);
OV_APPLICATION_API OvFoundation::OvTime toOvTime(const QTime& time);
OV_APPLICATION_API QDateTime toQDateTime(const OvFoundation::OvDateTime& dateTime, Qt::TimeSpec zone);
// The time zone is dropped.
OV_APPLICATION_API OvFoundation::OvDateTime toOvDateTime(const QDateTime& dateTime);

// User information reaches the QUrl without being parsed from URL text.
OV_APPLICATION_API QUrl toQUrl(const OvFoundation::OvURL& url);
// No default scheme is supplied: a URL without scheme stays without one.
OV_APPLICATION_API OvFoundation::OvURL toOvURL(const QUrl& url);

OV_APPLICATION_API QRectF toQRectF(const OvFoundation::OvRect<double>& rect);
OV_APPLICATION_API OvFoundation::OvRect<double> toOvRectd(const QRectF& rect);
OV_APPLICATION_API QPointF toQPointF(const OvFoundation::OvVec2<double>& point);
OV_APPLICATION_API OvFoundation::OvVec2<double> toOvVec2d(const QPointF& point);
OV_APPLICATION_API OvFoundation::OvVec2<double> toOvVec2d(const QSizeF& size);

// Family, size (a positive size in points, else the negated size in pixels), italic, bold.
OV_APPLICATION_API QFont toQFont(const OvGraphics::OvFontFormat& format);
// The shared textured format of the font's family, size, italic and bold: owned by the
// format registry, never freed by the caller; null only when it cannot be registered.
OV_APPLICATION_API OvGraphics::OvFontFormat* toOvFontFormat(const QFont& font);

// Any field to a variant and back, through the converters of the field/variant registry
// (OvFieldToQVariantConverter.h) and the primitive tables. A value nothing converts gives an
// invalid variant or an empty field. The registry must exist: between the library's
// initialisation and its finalisation only.
OV_APPLICATION_API QVariant toQVariant(const OvFoundation::OvField& field);
OV_APPLICATION_API OvFoundation::OvField toOvField(const QVariant& value);

// Mouse buttons and keyboard modifiers between Qt's flags and the engine's input-event
// values. Shift, Control and Alt are the bits 29, 30 and 31 of the engine value; the engine
// uses Qt's bit values for the five buttons, but only the first three go back to Qt.
OV_APPLICATION_API int toOvKeyboardModifiers(Qt::KeyboardModifiers modifiers);
OV_APPLICATION_API Qt::KeyboardModifiers toQKeyboardModifiers(int modifiers);
OV_APPLICATION_API OvFoundation::OvInputEvent::OvInputDeviceButton toOvMouseButton(Qt::MouseButton button);
OV_APPLICATION_API Qt::MouseButton toQMouseButton(OvFoundation::OvInputEvent::OvInputDeviceButton button);
OV_APPLICATION_API int toOvMouseButtons(Qt::MouseButtons buttons);
OV_APPLICATION_API Qt::MouseButtons toQMouseButtons(int buttons);

} // namespace OvApplication
