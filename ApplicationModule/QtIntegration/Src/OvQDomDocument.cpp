#include "QtIntegration/OvQDomDocument.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformFile.h"
#include "QtIntegration/OvQtConversions.h"
#include "ObjectPackage/OvURL.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace OvApplication {

const QString OvQDomDocument::cPathSeparator = QStringLiteral("/");
const QString OvQDomDocument::cListSeparator = QStringLiteral(";");
const QString OvQDomDocument::cPathSeparatorErsatz = QStringLiteral(" ");
const QString OvQDomDocument::cTrue = QStringLiteral("true");
const QString OvQDomDocument::cFalse = QStringLiteral("false");
const QString OvQDomDocument::cEmptyString = QLatin1String("");
const unsigned char OvQDomDocument::cPrecision = 16;
const char OvQDomDocument::cFormat = 'f';
const int OvQDomDocument::cMaxDepth = 1024;
const int OvQDomDocument::cMaxEntityExpansion = 1 << 20;

namespace {

const QString cUrlAttribute = QStringLiteral("url");

bool matches(const QDomElement& element, const QString& attribute, const QString& value)
{
  if (!attribute.isEmpty() && !value.isEmpty())
    return element.attribute(attribute) == value;
  if (!attribute.isEmpty())
    return element.hasAttribute(attribute);
  return true;
}

bool matches(const QDomElement& element, const OvQDomDocument::Attributes& attributes)
{
  for (const QPair<QString, QString>& pair : attributes) {
    if (pair.first.isEmpty() || !element.hasAttribute(pair.first) || element.attribute(pair.first) != pair.second)
      return false;
  }
  return true;
}

// The element the path leads to from start, child by child; null past a missing step.
QDomElement walk(const QDomElement& start, const QStringList& path)
{
  QDomElement element = start;
  for (const QString& tag : path) {
    if (element.isNull())
      break;
    element = element.firstChildElement(tag);
  }
  return element;
}

void updateUrls(const QDomElement& parent, const QDir& oldDir, const QDir& newDir)
{
  for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    const QString text = child.attribute(cUrlAttribute);
    const OvFoundation::OvURL url(OvApplication::toOvString(text), OvFoundation::OvURL::eURL);
    // Only files move with the document: an empty value and the addresses of other schemes (the
    // web, Qt's resources) stay as written. A one-letter scheme is a drive.
    const QString scheme = OvApplication::toQString(url.getScheme()).toLower();
    if (!text.isEmpty() && (scheme.isEmpty() || scheme == QLatin1String("file") || scheme.size() == 1)) {
      // The value is a file's name written as it is: a "?" or "#" in it belongs to the name (a
      // file has no query or fragment), and the rebased value keeps the name whole.
      std::string local = url.getLocalPath();
      if (!url.getQuery().empty())
        local += "?" + url.getQuery();
      if (!url.getFragment().empty())
        local += "#" + url.getFragment();
      QString path = OvApplication::toQString(local);
      if (QFileInfo(path).isRelative())
        path = QFileInfo(QDir(oldDir), path).absoluteFilePath();
      const OvFoundation::OvURL relative(OvApplication::toOvString(newDir.relativeFilePath(path)),
                                         OvFoundation::OvURL::eURL);
      child.setAttribute(cUrlAttribute, OvApplication::toQString(relative.toString()));
    }
    updateUrls(child, oldDir, newDir);
  }
}

// The 64-bit integer fields are written in whole decimal digits (a double holds their values
// only up to 2^53) and read back as their own type. The text's integer; a text in the
// floating-point form (as files written before held them) gives its whole value when the
// type holds it.
template <typename T> bool readInteger(const QString& text, T& value)
{
  bool ok = false;
  if (std::numeric_limits<T>::is_signed) {
    const qlonglong number = text.toLongLong(&ok, 10);
    if (ok) {
      value = static_cast<T>(number);
      return true;
    }
  } else {
    const qulonglong number = text.toULongLong(&ok, 10);
    if (ok && !text.trimmed().startsWith(QLatin1Char('-'))) {
      value = static_cast<T>(number);
      return true;
    }
  }
  const double real = text.toDouble(&ok);
  // The bounds as doubles: 2^63 and 2^64 (and -2^63) are exact.
  const double low = std::numeric_limits<T>::is_signed ? -9223372036854775808.0 : 0.0;
  const double high = std::numeric_limits<T>::is_signed ? 9223372036854775808.0 : 18446744073709551616.0;
  if (!ok || !(real >= low && real < high) || real != std::trunc(real))
    return false;
  value = static_cast<T>(real);
  return true;
}

template <typename T>
OvFoundation::OvField readIntegerField(const QDomElement& element, const QString& name,
                                       const OvFoundation::OvField& defaultValue)
{
  T value = 0;
  if (element.isNull() || !element.hasAttribute(name) || !readInteger(element.attribute(name), value))
    return defaultValue;
  return OvFoundation::OvField(value);
}

// Whether the reader stopped at bytes that its encoding cannot give, or at an encoding that Qt
// does not know (its own texts, in its own translation context).
bool isEncodingError(const QXmlStreamReader& reader)
{
  const QString error = reader.errorString();
  if (error == QCoreApplication::translate("QXmlStream", "Encountered incorrectly encoded content."))
    return true;
  const QStringList unsupported =
      QCoreApplication::translate("QXmlStream", "Encoding %1 is unsupported").split(QStringLiteral("%1"));
  return unsupported.size() == 2 && error.startsWith(unsupported[0]) && error.endsWith(unsupported[1]);
}

// The characters that the references to the entities the text declares would add to it, counted
// before anything is expanded (the readers expand an attribute value whole before it can be
// measured): each entity's length with its own references expanded, once for every reference
// after the declarations. References in comments or CDATA are counted too, which errs on the
// side of refusing. The count stops once it passes the bound.
qint64 entityExpansion(const QString& text, int& line, int& column)
{
  const qint64 bound = OvQDomDocument::cMaxEntityExpansion;
  QXmlStreamReader reader(text);
  QHash<QString, QString> values;
  qint64 bodyStart = -1;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::DTD) {
      for (const QXmlStreamEntityDeclaration& declaration : reader.entityDeclarations()) {
        if (!values.contains(declaration.name().toString()))
          values.insert(declaration.name().toString(), declaration.value().toString());
      }
      bodyStart = reader.characterOffset();
      line = int(reader.lineNumber());
      column = int(reader.columnNumber());
      break;
    }
    if (token == QXmlStreamReader::StartElement)
      break;
  }
  if (values.isEmpty())
    return 0;

  QHash<QString, qint64> lengths;
  QSet<QString> expanding;
  // Calls itself through each entity it names; an entity that names itself, directly or not,
  // counts as past the bound (the parsers refuse it anyway).
  std::function<qint64(const QString&)> lengthOf = [&](const QString& name) -> qint64 {
    const auto known = lengths.constFind(name);
    if (known != lengths.constEnd())
      return *known;
    if (expanding.contains(name))
      return bound + 1;
    expanding.insert(name);
    const QString value = values.value(name);
    qint64 length = 0;
    for (int i = 0; i < value.size() && length <= bound;) {
      const int end = value[i] == QLatin1Char('&') ? value.indexOf(QLatin1Char(';'), i + 1) : -1;
      const QString reference = end > i + 1 ? value.mid(i + 1, end - i - 1) : QString();
      if (values.contains(reference)) {
        length += lengthOf(reference);
        i = end + 1;
      } else {
        ++length;
        ++i;
      }
    }
    expanding.remove(name);
    length = std::min(length, bound + 1);
    lengths.insert(name, length);
    return length;
  };

  // The length the references between from and to add.
  auto referencesLength = [&](int from, int to) {
    qint64 added = 0;
    for (int i = text.indexOf(QLatin1Char('&'), from); i >= 0 && i < to && added <= bound;
         i = text.indexOf(QLatin1Char('&'), i + 1)) {
      const int end = text.indexOf(QLatin1Char(';'), i + 1);
      if (end < 0)
        break;
      const QStringRef reference = text.midRef(i + 1, end - i - 1);
      if (reference.isEmpty() || reference.size() > 4096 || reference.contains(QLatin1Char('<')) ||
          reference.contains(QLatin1Char('&')))
        continue;
      const QString name = reference.toString();
      if (values.contains(name))
        added += lengthOf(name);
    }
    return std::min(added, bound + 1);
  };

  qint64 added = referencesLength(int(bodyStart), text.size());
  // A default attribute value that the declarations give is expanded for every element that
  // takes it: its references count once for each element the body may hold.
  const QLatin1String attributeList("<!ATTLIST");
  const qint64 elements = text.midRef(int(bodyStart)).count(QLatin1Char('<')) + 1;
  for (int at = text.indexOf(attributeList); at >= 0 && at < bodyStart && added <= bound;
       at = text.indexOf(attributeList, at + 1)) {
    int next = text.indexOf(QLatin1String("<!"), at + 1);
    if (next < 0 || next > bodyStart)
      next = int(bodyStart);
    added += referencesLength(at, next) * elements;
  }
  return added;
}

// The text of XML bytes as the readers decode them: by their byte-order mark, else by the
// encoding they declare, else as UTF-8.
QString decodedXml(const QByteArray& bytes)
{
  QXmlStreamReader reader(bytes);
  reader.readNext();
  QTextCodec* declared = QTextCodec::codecForName(reader.documentEncoding().toString().toLatin1());
  QTextCodec* codec = QTextCodec::codecForUtfText(bytes, declared != nullptr ? declared : QTextCodec::codecForMib(106));
  return codec->toUnicode(bytes);
}

// Refuses text whose entities would expand past cMaxEntityExpansion characters.
bool checkEntityExpansion(const QString& text, QString& message, int& line, int& column)
{
  int declarationsLine = 0;
  int declarationsColumn = 0;
  if (!text.contains(QLatin1String("<!ENTITY")) ||
      entityExpansion(text, declarationsLine, declarationsColumn) <= OvQDomDocument::cMaxEntityExpansion)
    return true;
  message = QStringLiteral("entities expand to more than %1 characters").arg(OvQDomDocument::cMaxEntityExpansion);
  line = declarationsLine;
  column = declarationsColumn;
  return false;
}

// Reads the XML as the document would, without building a tree, and refuses what the tree must
// not receive: elements nested deeper than cMaxDepth, and, for bytes, those that are not in the
// document's encoding (Qt's tree parser would take them as replacement characters, so that a
// later save() would write those over the original). Text already decoded has no encoding of
// its own: its declaration is not held against it. Other faults are left to the tree parser.
bool precheck(QXmlStreamReader& reader, bool fromBytes, QString& message, int& line, int& column)
{
  int depth = 0;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement && ++depth > OvQDomDocument::cMaxDepth) {
      message = QStringLiteral("elements are nested more than %1 deep").arg(OvQDomDocument::cMaxDepth);
      break;
    }
    if (token == QXmlStreamReader::EndElement)
      --depth;
  }
  if (message.isEmpty() && !(fromBytes && reader.hasError() && isEncodingError(reader)))
    return true;
  if (message.isEmpty())
    message = reader.errorString();
  line = int(reader.lineNumber());
  column = int(reader.columnNumber());
  return false;
}

} // namespace

bool OvQDomDocument::hasRoot(const QDomDocument& parsed, const QString& root) const
{
  const QString found = parsed.documentElement().tagName();
  if (root.isEmpty() || found == root)
    return true;
  const QString source = mFilePath.isEmpty() ? QStringLiteral("The text") : "The file '" + mFilePath + "'";
  OvFoundation::OvException::create(
      OvApplication::toOvString(source + " is not read: its root element is <" + found + ">, not <" + root + ">."));
  return false;
}

OvQDomDocument::OvQDomDocument(const QString& filePath)
  : mFilePath(filePath)
  , mOpened(false)
{
}

OvQDomDocument::~OvQDomDocument() = default;

QString OvQDomDocument::getRootElementTagName() const
{
  return QString();
}

void OvQDomDocument::setFilePath(const QString& filePath)
{
  mFilePath = filePath;
}

QString OvQDomDocument::getFileName() const
{
  return QFileInfo(mFilePath).fileName();
}

QString OvQDomDocument::getFileDir(bool withSeparator) const
{
  QString folder = QFileInfo(mFilePath).absoluteDir().absolutePath();
  if (withSeparator)
    folder += QDir::separator();
  return folder;
}

QDomElement OvQDomDocument::create()
{
  QDomElement root = createElement(getRootElementTagName());
  appendChild(root);
  return root;
}

bool OvQDomDocument::open()
{
  // The file system would end the path at a zero character, and so read another file.
  if (mFilePath.isEmpty() || mFilePath.contains(QChar(0)))
    return false;
  // Only a file holds a document: a pipe would keep the call waiting for a writer, and a
  // device such as /dev/zero would never end.
  if (!QFileInfo(mFilePath).isFile())
    return false;
  QFile file(mFilePath);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return false;
  QString message;
  int line = 0;
  int column = 0;
  QXmlStreamReader reader(bytes);
  // Parsed aside, so that a file that is not XML leaves the content as it was.
  QDomDocument parsed;
  const bool isXml = checkEntityExpansion(decodedXml(bytes), message, line, column) &&
                     precheck(reader, true, message, line, column) &&
                     parsed.setContent(bytes, &message, &line, &column);
  // A document of a kind of its own (settings) tells why it keeps what it held: the file of
  // another program, another version or a damaged one would otherwise go unnoticed, and the
  // next save would replace it.
  const QString root = getRootElementTagName();
  if (!isXml) {
    if (!root.isEmpty())
      OvFoundation::OvException::create(
          OvApplication::toOvString("The file '" + mFilePath + "' is not read: XML parse error at (Ln " +
                                    QString::number(line) + " Col " + QString::number(column) + "): " + message));
    return false;
  }
  if (!hasRoot(parsed, root))
    return false;
  QDomDocument::operator=(parsed);
  mOpened = true;
  return true;
}

bool OvQDomDocument::setBoundedContent(QDomDocument& document, const QByteArray& bytes, QString* message, int* line,
                                       int* column)
{
  QXmlStreamReader reader(bytes);
  QString fault;
  int faultLine = 0;
  int faultColumn = 0;
  const bool parsed = checkEntityExpansion(decodedXml(bytes), fault, faultLine, faultColumn) &&
                      precheck(reader, false, fault, faultLine, faultColumn) &&
                      document.setContent(bytes, &fault, &faultLine, &faultColumn);
  if (!parsed) {
    if (message != nullptr)
      *message = fault;
    if (line != nullptr)
      *line = faultLine;
    if (column != nullptr)
      *column = faultColumn;
  }
  return parsed;
}

void OvQDomDocument::close()
{
  clear();
  mFilePath = QString();
  mOpened = false;
}

bool OvQDomDocument::save()
{
  if (mFilePath.isEmpty())
    return false;
  // The file system would end the path at a zero character and replace another file.
  if (mFilePath.contains(QChar(0))) {
    OvFoundation::OvException::create("The document cannot be saved: its file path holds a zero character.");
    return false;
  }
  // A file that may not be written is not replaced either: writing beside it and renaming would
  // pass over the permission that protects it. Opened for appending, it is not changed.
  // Only a file is replaced: a pipe would keep the call waiting for a reader, and a folder or
  // a device is no document's place.
  if (QFileInfo::exists(mFilePath)) {
    if (!QFileInfo(mFilePath).isFile())
      return false;
    QFile existing(mFilePath);
    if (!existing.open(QIODevice::WriteOnly | QIODevice::Append))
      return false;
  }
  const QByteArray bytes = toByteArray(4);
  // A name that is no XML name (a blank in it, a digit or "-" first, an empty one) is written as
  // it stands, and the file would never open again: such a text replaces no file.
  {
    QXmlStreamReader reader(bytes);
    QString message;
    int line = 0;
    int column = 0;
    QDomDocument check;
    if (!precheck(reader, true, message, line, column) || !check.setContent(bytes, &message, &line, &column)) {
      OvFoundation::OvException::create(OvApplication::toOvString(
          "The document cannot be saved to '" + mFilePath + "': its text would not read back (Ln " +
          QString::number(line) + " Col " + QString::number(column) + "): " + message));
      return false;
    }
  }
  // The bytes go to a file beside the target, which replaces it only once all are written and
  // flushed. In a folder that refuses that file the target is written in place, its previous
  // content copied aside first and given back when the writing fails; only when that fails too
  // does the copy stay, and a report says where.
  OvFoundation::Platform::OvFileReplacement file;
  if (!file.open(QFile::encodeName(mFilePath).toStdString()))
    return false;
  if (file.sputn(bytes.constData(), bytes.size()) != bytes.size()) {
    file.abandon();
    return false;
  }
  if (file.commit())
    return true;
  if (!file.getPreviousContentCopy().empty())
    OvFoundation::OvException::create("The file '" + file.getPath() +
                                      "' could not be written completely in place; its previous content is in '" +
                                      file.getPreviousContentCopy() + "'.");
  return false;
}

bool OvQDomDocument::load(const QString& text)
{
  QDomDocument parsed;
  QString message;
  int line = 0;
  int column = 0;
  QXmlStreamReader reader(text);
  if (!checkEntityExpansion(text, message, line, column) || !precheck(reader, false, message, line, column) ||
      !parsed.setContent(text, &message, &line, &column)) {
    OvFoundation::OvException::create(OvApplication::toOvString("XML parse error at (Ln " + QString::number(line) +
                                                                " Col " + QString::number(column) + "): \n" + message));
    return false;
  }
  if (!hasRoot(parsed, getRootElementTagName()))
    return false;
  QDomDocument::operator=(parsed);
  return true;
}

bool OvQDomDocument::unload()
{
  clear();
  return true;
}

bool OvQDomDocument::setContent(const QDomDocument& other)
{
  close();
  if (other.documentElement().tagName() != getRootElementTagName())
    return false;
  return QDomDocument::setContent(other.toByteArray(1));
}

QList<QDomElement> OvQDomDocument::listElementsByTagName(const QString& tag) const
{
  QList<QDomElement> result;
  const QDomNodeList nodes = elementsByTagName(tag);
  for (int i = 0; i < nodes.size(); ++i)
    result.append(nodes.at(i).toElement());
  return result;
}

QList<QDomElement> OvQDomDocument::listElementsByAttrValue(const QString& tag, const QString& attribute,
                                                           const QString& value) const
{
  QList<QDomElement> result = listElementsByTagName(tag);
  result.erase(std::remove_if(result.begin(), result.end(),
                              [&](const QDomElement& element) { return element.attribute(attribute) != value; }),
               result.end());
  return result;
}

bool OvQDomDocument::addChildElement(const QDomElement& parent, const QStringList& path, const Attributes& attributes)
{
  if (parent.isNull() || path.isEmpty() || !findChildElement(parent, path, attributes).isNull())
    return false;
  QDomElement current = parent;
  for (int i = 0; i + 1 < path.size(); ++i) {
    QDomElement next = current.firstChildElement(path[i]);
    if (next.isNull()) {
      next = createElement(path[i]);
      if (current.appendChild(next).isNull())
        return false;
    }
    current = next;
  }
  QDomElement element = createElement(path.last());
  if (current.appendChild(element).isNull())
    return false;
  for (const QPair<QString, QString>& pair : attributes)
    element.setAttribute(pair.first, pair.second);
  return true;
}

void OvQDomDocument::updateUrl(const QDir& oldDir, const QDir& newDir)
{
  updateUrls(documentElement(), oldDir, newDir);
}

QString OvQDomDocument::getAttribute(const QString& path, const QString& name) const
{
  return getAttribute(path, name, cEmptyString);
}

QString OvQDomDocument::getAttribute(const QString& path, const QString& name, const char* defaultValue) const
{
  return getAttribute(path, name, QString::fromUtf8(defaultValue));
}

QDomElement OvQDomDocument::findChildElement(const QDomElement& start, const QStringList& path,
                                             const QString& attribute, const QString& value)
{
  const QString tag = path.isEmpty() ? QString() : path.last();
  for (QDomElement element = walk(start, path); !element.isNull(); element = element.nextSiblingElement(tag)) {
    if (matches(element, attribute, value))
      return element;
  }
  return QDomElement();
}

QDomElement OvQDomDocument::findChildElement(const QDomElement& start, const QStringList& path,
                                             const Attributes& attributes)
{
  const QString tag = path.isEmpty() ? QString() : path.last();
  for (QDomElement element = walk(start, path); !element.isNull(); element = element.nextSiblingElement(tag)) {
    if (matches(element, attributes))
      return element;
  }
  return QDomElement();
}

QDomElement OvQDomDocument::findParentElement(const QDomElement& element, const QString& tag)
{
  for (QDomNode node = element.parentNode(); !node.isNull(); node = node.parentNode()) {
    if (node.isElement() && node.toElement().tagName() == tag)
      return node.toElement();
  }
  return QDomElement();
}

QDomElement OvQDomDocument::findParentElement(const QDomElement& element, const QString& tag, const QString& attribute,
                                              const QString& value)
{
  QDomElement found = findParentElement(element, tag);
  while (!found.isNull() && !matches(found, attribute, value))
    found = findParentElement(found, tag);
  return found;
}

QString OvQDomDocument::getAttribute(const QDomElement& element, const QString& name)
{
  return element.attribute(name);
}

QString OvQDomDocument::getAttribute(const QDomElement& element, const QString& name, const QString& defaultValue)
{
  if (element.isNull() || !element.hasAttribute(name))
    return defaultValue;
  return element.attribute(name);
}

QString OvQDomDocument::getAttribute(const QDomElement& element, const QString& name, const char* defaultValue)
{
  return getAttribute(element, name, QString::fromUtf8(defaultValue));
}

int OvQDomDocument::getAttribute(const QDomElement& element, const QString& name, int defaultValue)
{
  if (element.isNull() || !element.hasAttribute(name))
    return defaultValue;
  return element.attribute(name).toInt(nullptr, 10);
}

unsigned int OvQDomDocument::getAttribute(const QDomElement& element, const QString& name, unsigned int defaultValue)
{
  if (element.isNull() || !element.hasAttribute(name))
    return defaultValue;
  return element.attribute(name).toUInt(nullptr, 10);
}

float OvQDomDocument::getAttribute(const QDomElement& element, const QString& name, float defaultValue)
{
  if (element.isNull() || !element.hasAttribute(name))
    return defaultValue;
  return element.attribute(name).toFloat();
}

double OvQDomDocument::getAttribute(const QDomElement& element, const QString& name, double defaultValue)
{
  if (element.isNull() || !element.hasAttribute(name))
    return defaultValue;
  return element.attribute(name).toDouble();
}

bool OvQDomDocument::getAttribute(const QDomElement& element, const QString& name, bool defaultValue)
{
  if (element.isNull() || !element.hasAttribute(name))
    return defaultValue;
  return element.attribute(name) == cTrue;
}

OvFoundation::OvColor OvQDomDocument::getAttribute(const QDomElement& element, const QString& name,
                                                   const OvFoundation::OvColor& defaultValue)
{
  const QStringList parts = splitList(element, name, 4);
  if (parts.size() != 4)
    return defaultValue;
  float components[4];
  for (int i = 0; i < 4; ++i)
    components[i] = std::min(1.0f, std::max(0.0f, parts[i].toFloat()));
  return OvFoundation::OvColor(components[0], components[1], components[2], components[3]);
}

OvFoundation::OvField OvQDomDocument::getAttribute(const QDomElement& element, const QString& name,
                                                   const OvFoundation::OvField& defaultValue)
{
  using namespace OvFoundation;
  if (defaultValue.isOfType<OvVec3<double>>())
    return OvField(getAttribute(element, name, defaultValue.getValue<OvVec3<double>>()));
  if (defaultValue.isOfType<OvVec3<float>>())
    return OvField(getAttribute(element, name, defaultValue.getValue<OvVec3<float>>()));
  if (defaultValue.isOfType<OvVec3<int>>())
    return OvField(getAttribute(element, name, defaultValue.getValue<OvVec3<int>>()));
  if (defaultValue.isOfType<OvVec2<double>>())
    return OvField(getAttribute(element, name, defaultValue.getValue<OvVec2<double>>()));
  if (defaultValue.isOfType<OvVec2<float>>())
    return OvField(getAttribute(element, name, defaultValue.getValue<OvVec2<float>>()));
  if (defaultValue.isOfType<OvVec2<int>>())
    return OvField(getAttribute(element, name, defaultValue.getValue<OvVec2<int>>()));
  if (defaultValue.isOfType<OvColor>())
    return OvField(getAttribute(element, name, defaultValue.getValue<OvColor>()));
  if (defaultValue.isOfType<long>())
    return readIntegerField<long>(element, name, defaultValue);
  if (defaultValue.isOfType<long long>())
    return readIntegerField<long long>(element, name, defaultValue);
  if (defaultValue.isOfType<unsigned long>())
    return readIntegerField<unsigned long>(element, name, defaultValue);
  if (defaultValue.isOfType<unsigned long long>())
    return readIntegerField<unsigned long long>(element, name, defaultValue);
  bool ok = false;
  const double real = defaultValue.toDouble(&ok);
  if (ok)
    return OvField(getAttribute(element, name, real));
  const int64_t integer = defaultValue.toInt(&ok);
  if (ok)
    return OvField(getAttribute(element, name, static_cast<unsigned int>(integer)));
  return OvField(getAttribute(element, name, OvApplication::toQString(defaultValue.toString(nullptr, 6, 0))));
}

void OvQDomDocument::setAttribute(QDomElement element, const QString& name, const QString& value)
{
  element.setAttribute(name, value);
}

void OvQDomDocument::setAttribute(QDomElement element, const QString& name, const char* value)
{
  element.setAttribute(name, QString::fromUtf8(value));
}

void OvQDomDocument::setAttribute(QDomElement element, const QString& name, int value)
{
  element.setAttribute(name, QString::number(value, 10));
}

void OvQDomDocument::setAttribute(QDomElement element, const QString& name, unsigned int value)
{
  element.setAttribute(name, QString::number(value, 10));
}

void OvQDomDocument::setAttribute(QDomElement element, const QString& name, float value)
{
  element.setAttribute(name, toText(double(value), true));
}

void OvQDomDocument::setAttribute(QDomElement element, const QString& name, double value)
{
  element.setAttribute(name, toText(value, false));
}

void OvQDomDocument::setAttribute(QDomElement element, const QString& name, bool value)
{
  element.setAttribute(name, value ? cTrue : cFalse);
}

void OvQDomDocument::setAttribute(QDomElement element, const QString& name, const OvFoundation::OvColor& value)
{
  element.setAttribute(name, QString::number(value.getRed(), 'g', 6) + cListSeparator +
                                 QString::number(value.getGreen(), 'g', 6) + cListSeparator +
                                 QString::number(value.getBlue(), 'g', 6) + cListSeparator +
                                 QString::number(value.getAlpha(), 'g', 6));
}

void OvQDomDocument::setAttribute(QDomElement& element, const QString& name, const OvFoundation::OvField& value)
{
  using namespace OvFoundation;
  if (value.isOfType<OvVec3<double>>())
    return setAttribute(element, name, value.getValue<OvVec3<double>>());
  if (value.isOfType<OvVec3<float>>())
    return setAttribute(element, name, value.getValue<OvVec3<float>>());
  if (value.isOfType<OvVec3<int>>())
    return setAttribute(element, name, value.getValue<OvVec3<int>>());
  if (value.isOfType<OvVec2<double>>())
    return setAttribute(element, name, value.getValue<OvVec2<double>>());
  if (value.isOfType<OvVec2<float>>())
    return setAttribute(element, name, value.getValue<OvVec2<float>>());
  if (value.isOfType<OvVec2<int>>())
    return setAttribute(element, name, value.getValue<OvVec2<int>>());
  if (value.isOfType<OvColor>())
    return setAttribute(element, name, value.getValue<OvColor>());
  if (value.isOfType<long>())
    return element.setAttribute(name, QString::number(qlonglong(value.getValue<long>())));
  if (value.isOfType<long long>())
    return element.setAttribute(name, QString::number(qlonglong(value.getValue<long long>())));
  if (value.isOfType<unsigned long>())
    return element.setAttribute(name, QString::number(qulonglong(value.getValue<unsigned long>())));
  if (value.isOfType<unsigned long long>())
    return element.setAttribute(name, QString::number(qulonglong(value.getValue<unsigned long long>())));
  bool ok = false;
  const double real = value.toDouble(&ok);
  if (ok)
    return element.setAttribute(name, toText(real, value.isOfType<float>()));
  const int64_t integer = value.toInt(&ok);
  if (ok)
    return setAttribute(element, name, static_cast<unsigned int>(integer));
  setAttribute(element, name, OvApplication::toQString(value.toString(nullptr, 6, 0)));
}

QDomElement OvQDomDocument::findElements(const QStringList& path) const
{
  return findChildElement(documentElement(), path, QString(), QString());
}

QDomElement OvQDomDocument::buildElements(const QStringList& path)
{
  QDomElement current = documentElement();
  if (current.isNull())
    return current;
  for (const QString& tag : path) {
    const QDomNodeList found = current.elementsByTagName(tag);
    if (!found.isEmpty()) {
      current = found.at(0).toElement();
      continue;
    }
    QDomElement created = createElement(tag);
    current.appendChild(created);
    current = created;
  }
  return current;
}

QStringList OvQDomDocument::splitPath(const QString& path)
{
  return path.split(cPathSeparator, Qt::SkipEmptyParts);
}

QStringList OvQDomDocument::splitList(const QDomElement& element, const QString& name, int count)
{
  if (element.isNull() || !element.hasAttribute(name))
    return QStringList();
  QStringList parts = element.attribute(name).split(cListSeparator, Qt::KeepEmptyParts);
  if (parts.size() != count)
    parts.clear();
  return parts;
}

QString OvQDomDocument::toText(double value, bool single)
{
  const QString fixed = QString::number(value, cFormat, cPrecision);
  if (!std::isfinite(value))
    return fixed;
  const double read = fixed.toDouble();
  if (single ? float(read) == float(value) && fixed.toFloat() == float(value) : read == value)
    return fixed;
  return QString::number(value, 'g', single ? 9 : 17);
}

} // namespace OvApplication
