/*
 * Turns a style-sheet template and a set of parameters into a finished style sheet, which is
 * written to the output file and emitted through styleSheetUpdated(). A change of the template
 * file, or a call to update(), leads to generateQss() when parameters are watched; it cuts the
 * template at "$$" and resolves the references with getParamQssValue(). There the value is looked
 * up, changed by performOperation() if the reference asks for it, and made text by convertToQss();
 * what cannot be resolved becomes "NULL". initialize() must supply the files first: without them
 * generateQss() returns without a report.
 */
#include "PropertyEditors/OvStyleParametersApplierQss.h"

#include "PropertyEditors/OvStyleParameters.h"
#include "QtIntegration/OvQtConversions.h"

#include "FontPackage/OvFontFormat.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>

#include <climits>

namespace OvApplication {

using OvFoundation::OvColor;
using OvFoundation::OvField;

namespace {

const QString& getPieceSeparator()
{
  static const QString sSeparator = QStringLiteral("$$");
  return sSeparator;
}

const QString& getCategorySeparator()
{
  static const QString sSeparator = QStringLiteral("->");
  return sSeparator;
}

const QString cNullText = QStringLiteral("NULL");

// An integer argument: a number, never a text (a zero argument is read as text).
bool getIntegerArgument(const OvField& argument, int64_t& value)
{
  // Texts and colours are turned away by their type before a conversion is tried, so a field
  // holding the text "12" is no integer here.
  if (argument.isEmpty() || argument.isOfType<std::string>() || argument.isOfType<OvColor>())
    return false;
  bool ok = false;
  value = argument.toInt(&ok);
  return ok;
}

bool getDoubleArgument(const OvField& argument, double& value)
{
  if (argument.isEmpty() || argument.isOfType<std::string>() || argument.isOfType<OvColor>())
    return false;
  bool ok = false;
  value = argument.toDouble(&ok);
  return ok;
}

// Narrows to the nearest int, so a factor of 5000000000 becomes 2147483647 instead of an unrelated
// number left by a plain cast.
int clampToInt(int64_t value)
{
  if (value > INT_MAX)
    return INT_MAX;
  if (value < INT_MIN)
    return INT_MIN;
  return int(value);
}

// Wraps as 32-bit integers do instead of overflowing.
int wrappingAdd(int64_t a, int64_t b)
{
  // The sum is made on unsigned values, where overflow is defined, then cut to its low 32 bits:
  // 2147483647 + 1 gives -2147483648.
  return int(int32_t(uint32_t(uint64_t(a) + uint64_t(b))));
}

int wrappingMultiply(int64_t a, int64_t b)
{
  // Works as wrappingAdd() does: 65536 * 65536 is 2^32, whose low 32 bits are 0.
  return int(int32_t(uint32_t(uint64_t(a) * uint64_t(b))));
}

int toColorByte(float component)
{
  // Adding a half before the cut to int rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128.
  const float scaled = component * 255.0f + 0.5f;
  // Written as a negated comparison so that NaN, for which every comparison is false, also ends as
  // 0 and never reaches the cast.
  if (!(scaled > 0.0f))
    return 0;
  if (scaled >= 255.0f)
    return 255;
  return int(scaled);
}

// Parameters with no parameter and no category (none loaded yet): their sheet is the
// template with every reference "NULL", nothing worth writing.
bool holdsNothing(const OvStyleParameters& parameters)
{
  const OvFoundation::OvDynamicObject* root = parameters.getObject();
  if (root == nullptr)
    return true;
  if (root->getNbComponents() != 0)
    return false;
  // A root without categories can still hold parameters of its own, so its dynamic attributes are
  // looked at too.
  OvFoundation::OvObject::OvNamedAttributeVector attributes;
  root->getAllDynamicAttributes(attributes);
  return attributes.empty();
}

// Whether the file would open for writing, asked without making it or changing it: a file
// that is there is opened and closed again, one that is not needs a folder that takes files.
bool couldBeWritten(const QString& path)
{
  if (path.isEmpty())
    return false;
  const QFileInfo info(path);
  // Checked first because opening a missing file with ReadWrite would create it. For a file that
  // exists, ReadWrite does not truncate, so its content survives the trial.
  if (info.exists()) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite);
  }
  const QFileInfo folder(info.absolutePath());
  return folder.isDir() && folder.isWritable();
}

} // namespace

OvStyleParametersApplierQss::OvStyleParametersApplierQss(QObject* parent)
  : OvStyleParametersApplierInterface(parent)
{
}

OvStyleParametersApplierQss::~OvStyleParametersApplierQss()
{
  releaseFiles();
}

void OvStyleParametersApplierQss::initialize(const QString& templatePath, const QString& outputPath)
{
  // Drops the files, the watcher and the watched parameters of an earlier call, so one applier can
  // be initialized again with other paths.
  reset();
  mTemplateFile = std::make_unique<QFile>(templatePath);
  mOutputFile = std::make_unique<QFile>(outputPath);
  mWatcher = std::make_unique<QFileSystemWatcher>();
  // An empty path names no file to watch (Qt would warn about it).
  if (!templatePath.isEmpty())
    mWatcher->addPath(templatePath);
  connect(mWatcher.get(), &QFileSystemWatcher::fileChanged, this, &OvStyleParametersApplierQss::onFileChanged);
}

void OvStyleParametersApplierQss::releaseFiles()
{
  if (mWatcher != nullptr) {
    disconnect(mWatcher.get(), &QFileSystemWatcher::fileChanged, this, &OvStyleParametersApplierQss::onFileChanged);
    mWatcher.reset();
  }
  if (mTemplateFile != nullptr) {
    mTemplateFile->close();
    mTemplateFile.reset();
  }
  if (mOutputFile != nullptr) {
    mOutputFile->close();
    mOutputFile.reset();
  }
}

void OvStyleParametersApplierQss::reset()
{
  OvStyleParametersApplierInterface::reset();
  releaseFiles();
}

void OvStyleParametersApplierQss::update()
{
  if (getWatchedParameters() != nullptr)
    generateQss(getWatchedParameters());
}

void OvStyleParametersApplierQss::onFileChanged(QString path)
{
  // A file replaced by renaming (as many editors save) leaves the watcher: watch it again.
  if (mWatcher != nullptr && !mWatcher->files().contains(path) && QFileInfo::exists(path))
    mWatcher->addPath(path);
  // Also runs when the file has been deleted; with watched parameters, generateQss() then reports
  // that the template cannot be opened.
  update();
}

// Emits what the output file holds now, without reading the template or the parameters. ReadWrite
// makes a missing file, in which case an empty sheet is emitted; generateQss(), by contrast, emits
// no empty sheet.
void OvStyleParametersApplierQss::forceReloadQss()
{
  if (mOutputFile == nullptr || !mOutputFile->open(QIODevice::ReadWrite))
    return;
  const QString content = QString::fromUtf8(mOutputFile->readAll());
  mOutputFile->close();
  emit styleSheetUpdated(content);
}

void OvStyleParametersApplierQss::generateQss(OvStyleParameters* parameters)
{
  if (parameters == nullptr || mTemplateFile == nullptr || mOutputFile == nullptr)
    return;
  QString result;
  // An empty name is refused before Qt is asked to open it (which would warn as well).
  if (mTemplateFile->fileName().isEmpty() || !mTemplateFile->open(QIODevice::ReadOnly)) {
    OvFoundation::OvException::create("OvStyleParametersApplierQss::generateQss() : Cannot open the template file '" +
                                      toOvString(mTemplateFile->fileName()) + "'.");
    return;
  }
  // Parameters that hold nothing give nothing to write: the output file keeps its sheet
  // untouched (not even opened for writing, which would make a missing one) and nothing is
  // emitted. An output file that could not be written is still reported.
  const bool nothingToWrite = holdsNothing(*parameters);
  // Two checks in one: with nothing to write the file is merely probed, otherwise it is really
  // opened and stays open for the write below. Opening does not truncate it, so the old sheet is
  // still there until resize(0).
  if (nothingToWrite ? !couldBeWritten(mOutputFile->fileName())
                     : mOutputFile->fileName().isEmpty() || !mOutputFile->open(QIODevice::ReadWrite)) {
    // Closed on this path as on the others, since QFile refuses to open a file that is already
    // open and the next call would fail.
    mTemplateFile->close();
    OvFoundation::OvException::create("OvStyleParametersApplierQss::generateQss() : Cannot open the output file '" +
                                      toOvString(mOutputFile->fileName()) + "'.");
    return;
  }
  if (nothingToWrite) {
    mTemplateFile->close();
    return;
  }
  // Splitting "a { color: $$Family$$; }" gives "a { color: ", "Family" and "; }": even pieces are
  // plain text and odd ones are references. Empty parts must be kept, or two references side by
  // side, as in "$$A$$$$B$$", would shift the count and swap the two roles. After a "$$" that is
  // never closed, the rest of the template is one reference.
  const QStringList pieces =
      QString::fromUtf8(mTemplateFile->readAll()).split(getPieceSeparator(), Qt::KeepEmptyParts, Qt::CaseSensitive);
  const OvFoundation::OvDynamicObject* root = parameters->getObject();
  for (int i = 0; i < pieces.size(); ++i)
    result += (i % 2 == 0) ? pieces[i] : getParamQssValue(root, pieces[i]);
  // A sheet the output file did not take whole (a full disk) counts as an output file that
  // cannot be written: reported, not emitted. A device such as /dev/null cannot be resized
  // but takes the sheet.
  const QByteArray bytes = result.toUtf8();
  // Without this, a new sheet shorter than the old one would leave the old tail behind it.
  mOutputFile->resize(0);
  // The flush pushes out bytes that QFile still buffers, so that a failure to store them shows
  // here and not after the result has been judged.
  const bool written = mOutputFile->write(bytes) == qint64(bytes.size()) && mOutputFile->flush();
  mOutputFile->close();
  mTemplateFile->close();
  if (!written) {
    OvFoundation::OvException::create("OvStyleParametersApplierQss::generateQss() : Cannot write the style sheet to "
                                      "the output file '" +
                                      toOvString(mOutputFile->fileName()) + "'.");
    return;
  }
  // An empty template has emptied the output file by now, but listeners are not sent an empty
  // sheet.
  if (!result.isEmpty())
    emit styleSheetUpdated(result);
}

// Resolves one reference from the template. "Theme->Background.darker(120)" is cut into the target
// "Theme->Background" and the operation "darker(120)"; the target is looked up from the root
// object, the operation applied, and the outcome given as text. Each step of the lookup that fails
// gives "NULL".
QString OvStyleParametersApplierQss::getParamQssValue(const OvFoundation::OvDynamicObject* object,
                                                      const QString& reference)
{
  QString text = reference;
  text.remove(QLatin1Char(' '));
  QString target = text;
  QString operation;
  bool hasOperation = false;
  if (text.contains(QLatin1Char('.'))) {
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // A dot marks an operation when it separates exactly two non-empty parts; otherwise the whole
    // text remains the target.
    if (parts.size() == 2) {
      target = parts[0];
      operation = parts[1];
      hasOperation = true;
    }
  }
  if (object == nullptr)
    return cNullText;
  const QStringList names = target.split(getCategorySeparator(), Qt::SkipEmptyParts);
  const OvFoundation::OvObject* owner = nullptr;
  QString parameterName;
  // One name is a parameter of the root itself, two are a category and a parameter in it. With
  // none, or with three or more, owner stays null and the reference gives "NULL".
  if (names.size() == 1) {
    owner = object;
    parameterName = names[0];
  } else if (names.size() == 2) {
    owner = object->getComponentByName(toOvString(names[0]));
    parameterName = names[1];
  }
  if (owner == nullptr)
    return cNullText;
  const OvFoundation::OvAttributeInterface* attribute = owner->getAttribute(toOvString(parameterName));
  if (attribute == nullptr || attribute->getType() == OvFoundation::OvAttributeInterface::eContainerAttribute)
    return cNullText;
  OvField value;
  if (!attribute->getValue(owner, value, 0))
    return cNullText;
  if (hasOperation) {
    const int open = operation.indexOf(QLatin1Char('('));
    const int close = operation.lastIndexOf(QLatin1Char(')'));
    // The first "(" and the last ")" are paired so that brackets inside the argument survive:
    // "add(rgb(10,20,30))" gives "add" and "rgb(10,20,30)". An operation without brackets leaves
    // the value as it is, so one without an argument is written "contrastBW()".
    if (open >= 0 && close > open)
      value = performOperation(value, operation.left(open), convertToField(operation.mid(open + 1, close - open - 1)));
  }
  return convertToQss(value);
}

// Reads an operation's argument by its form: "rgb(...)" or "rgba(...)", then "#...", then a
// number, and otherwise text. A malformed colour gives an empty field, which "add" and "multiply"
// refuse and "lighter" and "darker" replace with their default factor.
OvField OvStyleParametersApplierQss::convertToField(const QString& argument)
{
  QString text = argument;
  text.remove(QLatin1Char(' '));
  if (text.startsWith(QLatin1String("rgb"), Qt::CaseInsensitive)) {
    text.remove(QLatin1Char(')'));
    if (!text.contains(QLatin1Char('(')))
      return OvField();
    // The closing bracket is gone already, so "rgb(255,0,51)" splits into "rgb" and "255,0,51",
    // which gives the colour (1, 0, 0.2) with full alpha.
    const QStringList parts = text.split(QLatin1Char('('), Qt::SkipEmptyParts);
    if (parts.size() < 2)
      return OvField();
    const QStringList components = parts[1].split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (components.size() < 3)
      return OvField();
    const int red = components[0].toInt();
    const int green = components[1].toInt();
    const int blue = components[2].toInt();
    // Alpha is read when there are exactly four components; otherwise the colour is opaque.
    const int alpha = components.size() == 4 ? components[3].toInt() : 255;
    return OvField(OvColor(float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f, float(alpha) / 255.0f));
  }
  if (text.startsWith(QLatin1Char('#'))) {
    QColor color;
    color.setNamedColor(text);
    return color.isValid() ? OvField(toOvColor(color)) : OvField();
  }
  bool ok = false;
  const float number = text.toFloat(&ok);
  // Zero, like anything that is no number, goes on to the text case below.
  if (ok && number != 0.0f)
    return OvField(number);
  return OvField(toOvString(text));
}

// Picks the branch by the type of the value, then the operation by its name, which is
// case-sensitive. An unknown operation or an argument of the wrong kind gives an empty field,
// which convertToQss() writes as "NULL".
OvField OvStyleParametersApplierQss::performOperation(const OvField& value, const QString& operation,
                                                      const OvField& argument)
{
  int64_t integerArgument = 0;
  double doubleArgument = 0.0;
  if (value.isOfType<OvColor>()) {
    const OvColor& color = value.getValue<OvColor>();
    if (operation == QLatin1String("lighter")) {
      // A missing or unusable argument falls back to 150, as QColor::lighter() does by default;
      // the darker case below uses 200, the default of QColor::darker().
      const int factor = getIntegerArgument(argument, integerArgument) ? clampToInt(integerArgument) : 150;
      return OvField(toOvColor(toQColor(color).lighter(factor)));
    }
    if (operation == QLatin1String("darker")) {
      const int factor = getIntegerArgument(argument, integerArgument) ? clampToInt(integerArgument) : 200;
      return OvField(toOvColor(toQColor(color).darker(factor)));
    }
    if (operation == QLatin1String("contrastBW"))
      return OvField(toOvColor(OvStyleParameters::getContrastBWColor(toQColor(color))));
    if (operation == QLatin1String("add")) {
      if (!argument.isOfType<OvColor>())
        return OvField();
      const OvColor& other = argument.getValue<OvColor>();
      // Alpha is added along with the colours. Sums above 1 need no care here, since toColorByte()
      // limits the output: 0.8 + 0.4 is written as 255.
      return OvField(OvColor(color[0] + other[0], color[1] + other[1], color[2] + other[2], color[3] + other[3]));
    }
    if (operation == QLatin1String("multiply")) {
      float factor = 0.0f;
      if (getIntegerArgument(argument, integerArgument))
        factor = float(integerArgument);
      else if (getDoubleArgument(argument, doubleArgument))
        factor = float(doubleArgument);
      else
        return OvField();
      // Alpha is scaled too: a factor of 2 turns the components 0.2 and 0.4 into 0.4 and 0.8,
      // written as 102 and 204.
      return OvField(OvColor(color[0] * factor, color[1] * factor, color[2] * factor, color[3] * factor));
    }
    return OvField();
  }
  if (value.isEmpty() || value.isOfType<std::string>())
    return OvField();
  bool ok = false;
  // Integers are tried before floating point so that the result stays an integer: 3 with an
  // argument of 2 gives 5 for "add" and 6 for "multiply".
  const int64_t integerValue = value.toInt(&ok);
  if (ok) {
    if (!getIntegerArgument(argument, integerArgument))
      return OvField();
    if (operation == QLatin1String("add"))
      return OvField(wrappingAdd(integerValue, integerArgument));
    if (operation == QLatin1String("multiply"))
      return OvField(wrappingMultiply(integerValue, integerArgument));
    return OvField();
  }
  const double doubleValue = value.toDouble(&ok);
  if (ok) {
    if (!getDoubleArgument(argument, doubleArgument))
      return OvField();
    if (operation == QLatin1String("add"))
      return OvField(float(doubleValue + doubleArgument));
    if (operation == QLatin1String("multiply"))
      return OvField(float(doubleValue * doubleArgument));
  }
  return OvField();
}

QString OvStyleParametersApplierQss::convertToQss(const OvField& value)
{
  if (value.isEmpty())
    return cNullText;
  if (value.isOfType<OvColor>()) {
    const OvColor& color = value.getValue<OvColor>();
    // The colour (0.2, 0.4, 0.6, 0.8) becomes "rgba( 51,102,153,204 )"; alpha is written as a byte
    // like the other three.
    return QStringLiteral("rgba( %1,%2,%3,%4 )")
        .arg(toColorByte(color[0]))
        .arg(toColorByte(color[1]))
        .arg(toColorByte(color[2]))
        .arg(toColorByte(color[3]));
  }
  bool ok = false;
  const OvFoundation::OvObject* object = value.toOvObject(&ok);
  if (ok) {
    // Of the objects a field can hold, a font format is the one with a text form. It gives whole
    // declarations with their own semicolons, so its reference stands where declarations go and
    // not after a property name.
    const OvGraphics::OvFontFormat* font = dynamic_cast<const OvGraphics::OvFontFormat*>(object);
    if (font == nullptr)
      return cNullText;
    QString text = QStringLiteral("font-family: \"") + toQString(font->getFamily()) + QStringLiteral("\";");
    // The larger of the two sizes decides the unit: 12 points against 0 pixels gives "12pt", while
    // equal sizes are written in pixels.
    if (font->getPointSize() > font->getPixelSize())
      text += QStringLiteral("font-size: %1pt;").arg(font->getPointSize());
    else
      text += QStringLiteral("font-size: %1px;").arg(font->getPixelSize());
    if (font->isItalic())
      text += QStringLiteral("font-style: italic;");
    if (font->isBold())
      text += QStringLiteral("font-weight: bold;");
    return text;
  }
  const double number = value.toDouble(&ok);
  // Narrowed to float and written with six significant digits, so a third becomes "0.333333".
  if (ok)
    return QString::number(float(number), 'g', 6);
  const int64_t integer = value.toInt(&ok);
  if (ok)
    return QString::number(integer);
  // Text goes into the sheet as it stands, with no quotes added; the template has to supply them
  // where they are needed.
  if (value.isOfType<std::string>())
    return toQString(value.getValue<std::string>());
  return cNullText;
}

} // namespace OvApplication
