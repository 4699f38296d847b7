#pragma once

#include "OvApplicationExport.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <type_traits>

namespace OvApplication {

// An XML document bound to a file path. Elements are addressed by "/"-separated tag paths
// below the root element (empty parts are dropped, so "Proxy", "/Proxy" and "Proxy/" are one
// path); attributes are read and written as typed values in fixed text forms: booleans "true"
// and "false", integers in decimal, floating-point numbers in fixed notation with 16 digits
// after the point, colours and vectors as components joined by ";".
//
// Failures are results: open() and save() give false without a report; load() reports a parse
// error through the exception handlers and gives false. A document that names its root element
// (settings) also reports a file that is not XML, and refuses with a report a file or text
// whose root element is another. Neither a failed open() nor a failed
// load() changes the document, and a failed save() leaves the file as it was (save() reports
// only when the file, written in place, could not be given its previous content back: the
// report names the copy that holds it). Getters never
// fail: a null element, a missing attribute or a list of the wrong length gives the default;
// a number that does not parse reads as 0. One thread at a time (the GUI thread).
class OV_APPLICATION_API OvQDomDocument : public QDomDocument
{
public:
  using Attributes = QList<QPair<QString, QString>>;

  static const QString cPathSeparator;
  static const QString cListSeparator;
  static const QString cPathSeparatorErsatz;
  static const QString cTrue;
  static const QString cFalse;
  static const QString cEmptyString;
  // Digits after the point and QString::number format of written floating-point values.
  static const unsigned char cPrecision;
  static const char cFormat;
  // Deepest nesting of elements that open() and load() accept. Qt builds, writes and destroys
  // a document tree recursively, so a few thousand levels would exhaust the stack.
  static const int cMaxDepth;
  // Most characters that references to the entities a document declares may add to it. A few
  // hundred bytes of declarations and references could otherwise expand to gigabytes.
  static const int cMaxEntityExpansion;

  // Starts empty and not opened.
  explicit OvQDomDocument(const QString& filePath = QString());
  virtual ~OvQDomDocument();

  // The tag name create() gives the root; null here.
  virtual QString getRootElementTagName() const;

  const QString& getFilePath() const { return mFilePath; }
  virtual void setFilePath(const QString& filePath);
  QString getFileName() const;
  // The absolute folder of the file, with the native separator at the end when asked.
  QString getFileDir(bool withSeparator) const;
  bool isOpened() const { return mOpened; }

  // Appends a root element named getRootElementTagName() and returns it.
  virtual QDomElement create();
  // Replaces the content with the file's and marks the document opened. A file nested deeper
  // than cMaxDepth, whose entities expand past cMaxEntityExpansion, or whose bytes are not in
  // its encoding, is refused.
  virtual bool open();
  // Empties the document, drops the path, clears the opened mark.
  virtual void close();
  // Writes the document as UTF-8 indented by four blanks; the file is replaced only when every
  // byte was written. A writable file in a folder that refuses new entries is written in
  // place, its previous content copied aside first (OvFoundation::Platform::OvFileReplacement).
  // A file that this process may not write is left as it is and the save fails.
  virtual bool save();
  // Parses XML text (not a file name); path and opened mark are untouched. Text nested deeper
  // than cMaxDepth, or whose entities expand past cMaxEntityExpansion, is refused with a parse
  // error report.
  virtual bool load(const QString& text);
  // Empties the document; path and opened mark are untouched. Always true.
  virtual bool unload();

  // Parses XML bytes into `document`; bytes nested deeper than cMaxDepth are refused as Qt's
  // parse errors are, with a message and its place, and the document is then unspecified. For
  // the readers of XML that keep a plain QDomDocument and never write it back.
  static bool setBoundedContent(QDomDocument& document, const QByteArray& bytes, QString* message = nullptr,
                                int* line = nullptr, int* column = nullptr);

  using QDomDocument::setContent;
  // Closes this document, then copies other when its root tag is getRootElementTagName();
  // false and empty otherwise.
  bool setContent(const QDomDocument& other);

  QList<QDomElement> listElementsByTagName(const QString& tag) const;
  // The elements with the tag whose attribute (empty when absent) equals value.
  QList<QDomElement> listElementsByAttrValue(const QString& tag, const QString& attribute, const QString& value) const;
  // Appends an element at path below parent, creating the missing intermediate elements;
  // false when parent is null, path is empty or a matching element already exists.
  bool addChildElement(const QDomElement& parent, const QStringList& path, const Attributes& attributes);
  // Rewrites every relative or local "url" attribute below the root so that it names the
  // same file from newDir. Empty values and addresses of other schemes (http, qrc...) stay.
  void updateUrl(const QDir& oldDir, const QDir& newDir);

  // Path forms: the attribute of the element at path, or the default when there is none.
  QString getAttribute(const QString& path, const QString& name) const;
  QString getAttribute(const QString& path, const QString& name, const char* defaultValue) const;
  template <class T> T getAttribute(const QString& path, const QString& name, const T& defaultValue) const
  {
    return getAttribute(findElements(splitPath(path)), name, defaultValue);
  }

  static QDomElement findChildElement(const QDomElement& start, const QStringList& path, const QString& attribute,
                                      const QString& value);
  static QDomElement findChildElement(const QDomElement& start, const QStringList& path, const Attributes& attributes);
  static QDomElement findParentElement(const QDomElement& element, const QString& tag);
  static QDomElement findParentElement(const QDomElement& element, const QString& tag, const QString& attribute,
                                       const QString& value);

  // Element forms.
  static QString getAttribute(const QDomElement& element, const QString& name);
  static QString getAttribute(const QDomElement& element, const QString& name, const QString& defaultValue);
  static QString getAttribute(const QDomElement& element, const QString& name, const char* defaultValue);
  static int getAttribute(const QDomElement& element, const QString& name, int defaultValue);
  static unsigned int getAttribute(const QDomElement& element, const QString& name, unsigned int defaultValue);
  static float getAttribute(const QDomElement& element, const QString& name, float defaultValue);
  static double getAttribute(const QDomElement& element, const QString& name, double defaultValue);
  static bool getAttribute(const QDomElement& element, const QString& name, bool defaultValue);
  static OvFoundation::OvColor getAttribute(const QDomElement& element, const QString& name,
                                            const OvFoundation::OvColor& defaultValue);
  // Vectors and colours keep their types; a field that converts to a floating-point number
  // reads as a double field, one that converts only to an integer as an unsigned int field,
  // any other as a field holding the QString text.
  static OvFoundation::OvField getAttribute(const QDomElement& element, const QString& name,
                                            const OvFoundation::OvField& defaultValue);
  template <class T>
  static OvFoundation::OvVec2<T> getAttribute(const QDomElement& element, const QString& name,
                                              const OvFoundation::OvVec2<T>& defaultValue)
  {
    OvFoundation::OvVec2<T> result = defaultValue;
    const QStringList parts = splitList(element, name, 2);
    if (parts.size() == 2) {
      result.x = toComponent<T>(parts[0].toDouble());
      result.y = toComponent<T>(parts[1].toDouble());
    }
    return result;
  }
  template <class T>
  static OvFoundation::OvVec3<T> getAttribute(const QDomElement& element, const QString& name,
                                              const OvFoundation::OvVec3<T>& defaultValue)
  {
    OvFoundation::OvVec3<T> result = defaultValue;
    const QStringList parts = splitList(element, name, 3);
    if (parts.size() == 3) {
      result.x = toComponent<T>(parts[0].toDouble());
      result.y = toComponent<T>(parts[1].toDouble());
      result.z = toComponent<T>(parts[2].toDouble());
    }
    return result;
  }

  static void setAttribute(QDomElement element, const QString& name, const QString& value);
  static void setAttribute(QDomElement element, const QString& name, const char* value);
  static void setAttribute(QDomElement element, const QString& name, int value);
  static void setAttribute(QDomElement element, const QString& name, unsigned int value);
  static void setAttribute(QDomElement element, const QString& name, float value);
  static void setAttribute(QDomElement element, const QString& name, double value);
  static void setAttribute(QDomElement element, const QString& name, bool value);
  static void setAttribute(QDomElement element, const QString& name, const OvFoundation::OvColor& value);
  static void setAttribute(QDomElement& element, const QString& name, const OvFoundation::OvField& value);
  template <class T>
  static void setAttribute(QDomElement element, const QString& name, const OvFoundation::OvVec2<T>& value)
  {
    constexpr bool single = std::is_same<T, float>::value;
    element.setAttribute(name, toText(double(value.x), single) + cListSeparator + toText(double(value.y), single));
  }
  template <class T>
  static void setAttribute(QDomElement element, const QString& name, const OvFoundation::OvVec3<T>& value)
  {
    constexpr bool single = std::is_same<T, float>::value;
    element.setAttribute(name, toText(double(value.x), single) + cListSeparator + toText(double(value.y), single) +
                                   cListSeparator + toText(double(value.z), single));
  }

protected:
  QDomElement findElements(const QStringList& path) const;
  // Takes, for each tag, the first element with it anywhere below the current one, creating it
  // when there is none. Null when the document has no root.
  QDomElement buildElements(const QStringList& path);

private:
  // Whether parsed has the root element root names (any root when root is empty); else a
  // report names what was found.
  bool hasRoot(const QDomDocument& parsed, const QString& root) const;
  static QStringList splitPath(const QString& path);
  // The attribute split at ";" (empty parts kept); empty when absent or of another length.
  static QStringList splitList(const QDomElement& element, const QString& name, int count);
  // The fixed form with 16 digits after the point; a value that form would not give back (too
  // small, or too many digits before the point's 16th), at the precision of a float when single,
  // is written with all the digits it needs instead.
  static QString toText(double value, bool single);
  // Integers truncate toward zero; NaN gives 0 and values beyond the type's range its limits.
  template <class T> static T toComponent(double value)
  {
    if constexpr (std::is_integral<T>::value) {
      if (std::isnan(value))
        return T(0);
      if (value <= double(std::numeric_limits<T>::lowest()))
        return std::numeric_limits<T>::lowest();
      if (value >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
      return static_cast<T>(value);
    } else {
      return static_cast<T>(value);
    }
  }

  QString mFilePath;
  bool mOpened;
};

} // namespace OvApplication

// Also known by the global name the class had before.
using OvApplication::OvQDomDocument;
