#include "FrontendApplication/TvsFrontendApplicationSettings.h"

#include "ObjectPackage/OvException.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCodec>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace Talvessa {

namespace {

const QString cSystemSection = QStringLiteral("System");
const QString cCwbSection = QStringLiteral("CWB");
const QString cProductionSection = QStringLiteral("ProductionOpenAPI");

// "%APPDATA%" (any case) becomes the application-data folder; then a leading "../" is put
// behind the program's folder.
void expandAppDataPath(QString& path)
{
  path.replace(QStringLiteral("%APPDATA%"), getAppDataFolder(), Qt::CaseInsensitive);
  if (path.startsWith(QStringLiteral("../")))
    path.prepend(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

// An empty file path stays empty: it names no file.
QString absoluteFilePath(const QString& path)
{
  return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

void resolveParameterPath(const QString& section, const QString& key, QVariant& value)
{
  const bool folder = (section == cSystemSection && key == QLatin1String("DataDir")) ||
                      (section == cCwbSection && key == QLatin1String("QssGeneratedFile"));
  const bool file =
      section == cCwbSection && (key == QLatin1String("StyleParamsFile") || key == QLatin1String("QssTemplateFile") ||
                                 key == QLatin1String("QssGeneratedFile") || key == QLatin1String("UserConfig"));
  // A path written as nothing (or as spaces) names none: the setting keeps its default, as
  // when the key is not in the file, instead of becoming the working folder.
  if ((folder || file) && value.toString().trimmed().isEmpty()) {
    value = QVariant();
    return;
  }
  if (folder) {
    QString text = value.toString();
    expandAppDataPath(text);
    value = QDir(text).absolutePath();
  }
  if (file) {
    QString text = value.toString();
    expandAppDataPath(text);
    value = absoluteFilePath(text);
  }
}

// Qt's INI reader makes a value with an unquoted comma ("C:/Users/Smith, John/x" typed by hand)
// a list of its parts, each trimmed, which reads as the empty text. The parts are put back
// together as such a value is usually typed: a comma and a space between two parts, no space
// before an empty part. What stood around each comma is not kept by Qt; values the program
// writes itself are quoted and read back exactly.
QVariant asTypedText(const QVariant& value)
{
  if (value.userType() != QMetaType::QStringList)
    return value;
  const QStringList parts = value.toStringList();
  QString text;
  for (int i = 0; i < parts.size(); ++i) {
    if (i > 0)
      text += parts[i].isEmpty() ? QStringLiteral(",") : QStringLiteral(", ");
    text += parts[i];
  }
  return text;
}

// One line of an INI text as Qt's reader takes it: a group header or a setting, with the
// comment behind it and the line break left out.
struct IniLine
{
  int start = 0;
  int end = 0;
  int equals = -1; // -1: no setting
};

bool isIniSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Splits the text as Qt's INI reader does: a line ends at a line break or a ';' outside
// quotes (the ';' starts a comment that runs to the end of its line), a backslash takes the
// character after it along (a line break too), and a quoted text may run over line breaks.
std::vector<IniLine> splitIniLines(const QByteArray& data)
{
  std::vector<IniLine> lines;
  const int size = data.size();
  int position = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
  for (;;) {
    IniLine line;
    int start = position;
    while (start < size && isIniSpace(data.at(start)))
      ++start;
    bool inQuotes = false;
    int i = start;
    while (i < size) {
      const char c = data.at(i++);
      if (c == '=') {
        if (!inQuotes && line.equals == -1)
          line.equals = i - 1;
      } else if (c == '\n' || c == '\r') {
        if (i == start + 1) {
          ++start;
        } else if (!inQuotes) {
          --i;
          break;
        }
      } else if (c == '\\') {
        if (i < size) {
          const char next = data.at(i++);
          if (i < size) {
            const char after = data.at(i);
            if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
              ++i;
          }
        }
      } else if (c == '"') {
        inQuotes = !inQuotes;
      } else if (c == ';') {
        if (i == start + 1) {
          while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
            ++i;
          while (i < size && isIniSpace(data.at(i)))
            ++i;
          start = i;
        } else if (!inQuotes) {
          --i;
          break;
        }
      }
    }
    position = i;
    if (i <= start)
      return lines;
    line.start = start;
    line.end = i;
    lines.push_back(line);
  }
}

// A key or group name as Qt's INI reader reads it: "%XX" and "%UXXXX" are characters, a
// backslash is a group separator.
QString iniUnescapedKey(const QByteArray& bytes)
{
  QString result;
  const int size = bytes.size();
  int i = 0;
  while (i < size) {
    const uchar c = static_cast<uchar>(bytes.at(i));
    if (c == '\\') {
      result += QLatin1Char('/');
      ++i;
      continue;
    }
    if (c != '%' || i == size - 1) {
      result += QChar(c);
      ++i;
      continue;
    }
    int digits = 2;
    int first = i + 1;
    if (bytes.at(i + 1) == 'U') {
      ++first;
      digits = 4;
    }
    bool ok = false;
    const ushort code = first + digits > size ? 0 : bytes.mid(first, digits).toUShort(&ok, 16);
    if (!ok) {
      result += QLatin1Char('%');
      ++i;
      continue;
    }
    result += QChar(code);
    i = first + digits;
  }
  return result;
}

// The settings of an INI text, found where they stand.
struct IniText
{
  struct Setting
  {
    QString prefix; // of its group
    QByteArray key; // as written
    int valueStart; // the value, without the spaces around it
    int valueEnd;
  };
  struct Group
  {
    QByteArray header; // the header line as written
    int insertAt;      // just after the group's last line, in its last place in the text
  };
  std::multimap<QString, Setting> settings; // by full key ("group/key")
  std::map<QString, Group> groups;          // by the group's prefix ("group/", "" at the top)
};

// Where the line ending at `end` ends with its line break.
int afterLineBreak(const QByteArray& data, int end)
{
  const int lineBreak = data.indexOf('\n', end);
  return lineBreak < 0 ? data.size() : lineBreak + 1;
}

IniText readIniText(const QByteArray& data)
{
  IniText text;
  QString prefix;
  for (const IniLine& line : splitIniLines(data)) {
    if (data.at(line.start) == '[') {
      int close = data.indexOf(']', line.start);
      if (close < 0 || close >= line.end)
        close = line.end;
      const QByteArray name = data.mid(line.start + 1, close - line.start - 1).trimmed();
      if (name.compare("general", Qt::CaseInsensitive) == 0)
        prefix.clear();
      else if (name.compare("%general", Qt::CaseInsensitive) == 0)
        prefix = QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
      else
        prefix = iniUnescapedKey(name) + QLatin1Char('/');
      text.groups[prefix] = {data.mid(line.start, line.end - line.start), afterLineBreak(data, line.end)};
      continue;
    }
    text.groups[prefix].insertAt = afterLineBreak(data, line.end);
    if (line.equals < 0)
      continue;
    int keyEnd = line.equals;
    while (keyEnd > line.start && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
      --keyEnd;
    int valueStart = line.equals + 1;
    while (valueStart < line.end && (data.at(valueStart) == ' ' || data.at(valueStart) == '\t'))
      ++valueStart;
    int valueEnd = line.end;
    while (valueEnd > valueStart && (data.at(valueEnd - 1) == ' ' || data.at(valueEnd - 1) == '\t'))
      --valueEnd;
    // An empty value is written right behind the "=", before the spaces that part it from a
    // comment.
    if (valueStart == valueEnd)
      valueStart = valueEnd = line.equals + 1;
    const QByteArray key = data.mid(line.start, keyEnd - line.start);
    text.settings.emplace(prefix + iniUnescapedKey(key).trimmed(), IniText::Setting{prefix, key, valueStart, valueEnd});
  }
  return text;
}

QByteArray readAll(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void report(const char* function, const QString& text)
{
  OvFoundation::OvException::create(std::string(function) + "() : " + text.toStdString());
}

// A file's state when it was last found not well-formed.
struct FileState
{
  QDateTime modified;
  qint64 size = 0;
};

// Qt reads a settings file once and hands what it read to every later QSettings of that path
// until the file changes, with no status: the files found not well-formed are remembered, so
// that they stay so until they change (GUI thread only).
QHash<QString, FileState>& malformedFiles()
{
  static QHash<QString, FileState> files;
  return files;
}

// Reads the lines of every group of the file. Qt reads a group when a key is first asked
// for in it, finding the group by the nearest name before the key's: a key of "CWB" is not
// found once a group "CWB/Other" stands in the file (it sorts between them) and "CWB" is not
// read yet. A line skipped meanwhile marks the file not well-formed for the later readers.
void readEveryGroup(const QSettings& settings)
{
  settings.allKeys();
  if (settings.status() != QSettings::FormatError)
    return;
  const QFileInfo file(settings.fileName());
  malformedFiles().insert(file.absoluteFilePath(), FileState{file.lastModified(), file.size()});
}

} // namespace

bool isSettingsFileReadWhole(const QSettings& settings, const char* function, const QString& consequence)
{
  const QFileInfo file(settings.fileName());
  if (!file.exists())
    return true;
  if (!file.isFile() || !file.isReadable() || settings.status() == QSettings::AccessError) {
    report(function, QStringLiteral("Cannot read the file '%1'; %2").arg(file.filePath(), consequence));
    return false;
  }
  const QString path = file.absoluteFilePath();
  const FileState now{file.lastModified(), file.size()};
  bool malformed = settings.status() == QSettings::FormatError;
  if (malformed) {
    malformedFiles().insert(path, now);
  } else {
    const auto known = malformedFiles().constFind(path);
    malformed = known != malformedFiles().constEnd() && known->modified == now.modified && known->size == now.size;
    if (!malformed)
      malformedFiles().remove(path);
  }
  if (malformed) {
    report(function,
           QStringLiteral("The file '%1' is not a well-formed settings file; %2").arg(file.filePath(), consequence));
    return false;
  }
  return true;
}

bool isSettingsFileWhole(const QSettings& settings, const char* function, const QString& consequence)
{
  readEveryGroup(settings);
  return isSettingsFileReadWhole(settings, function, consequence);
}

void useSettingsFileEncoding(QSettings& settings)
{
  QFile file(settings.fileName());
  if (!file.open(QIODevice::ReadOnly))
    return;
  const QByteArray bytes = file.readAll();
  const bool beyondAscii = std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) != 0; });
  if (!beyondAscii)
    return;
  QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
  QTextCodec::ConverterState state;
  utf8->toUnicode(bytes.constData(), bytes.size(), &state);
  if (state.invalidChars == 0 && state.remainingChars == 0)
    settings.setIniCodec(utf8);
}

QString getAppDataFolder()
{
  const QString variable = qEnvironmentVariable("APPDATA");
  if (!variable.isEmpty())
    return variable;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString getAppDataConfigFilePath()
{
  return getAppDataFolder() + QStringLiteral("/Talvessa/config.ini");
}

TvsRetCode fillParametersFromFile(TvsParameterMap& parameters, const QString& filePath, const QString& domain)
{
  if (!QFileInfo::exists(filePath)) {
    report("fillParametersFromFile",
           QStringLiteral("The settings file '%1' is not there; the defaults are used.").arg(filePath));
    return RET_SUCCESS;
  }
  QSettings settings(filePath, QSettings::IniFormat);
  useSettingsFileEncoding(settings);
  if (!isSettingsFileReadWhole(settings, "fillParametersFromFile", QStringLiteral("the defaults are used.")))
    return RET_SUCCESS;
  // A line skipped in a group the program does not read leaves its settings as they are.
  readEveryGroup(settings);
  // A file left empty (or holding comments only) gives the program no server and no style to
  // use, as a missing one does.
  if (settings.allKeys().isEmpty()) {
    report("fillParametersFromFile",
           QStringLiteral("The settings file '%1' holds no settings; the defaults are used.").arg(filePath));
    return RET_SUCCESS;
  }
  for (auto section = parameters.begin(); section != parameters.end(); ++section) {
    settings.beginGroup(section.key());
    for (auto entry = section.value().begin(); entry != section.value().end(); ++entry) {
      // A key the file lacks keeps its default: resolving the empty text would turn the
      // folders into the working folder.
      if (!settings.contains(entry.key()))
        continue;
      QVariant value = asTypedText(settings.value(entry.key()));
      resolveParameterPath(section.key(), entry.key(), value);
      if (!value.isValid())
        continue;
      if (section.key() == cProductionSection)
        entry.value() = domain + value.toString();
      else
        entry.value() = value;
    }
    settings.endGroup();
  }
  return RET_SUCCESS;
}

TvsRetCode fillQSettingsFromParameters(QSettings& settings, const TvsParameterMap& parameters)
{
  for (auto section = parameters.cbegin(); section != parameters.cend(); ++section) {
    settings.beginGroup(section.key());
    for (auto entry = section.value().cbegin(); entry != section.value().cend(); ++entry)
      settings.setValue(entry.key(), entry.value());
    settings.endGroup();
  }
  return RET_SUCCESS;
}

bool writeParametersKeepingText(QSettings& settings, const TvsParameterMap& parameters)
{
  const QString path = settings.fileName();
  const QFileInfo before(path);
  if (!before.exists() || before.size() == 0) {
    fillQSettingsFromParameters(settings, parameters);
    settings.sync();
    return settings.status() == QSettings::NoError;
  }
  const QByteArray data = readAll(path);

  // Qt writes the values aside, in the file's encoding: what it writes there is how each value
  // is written, and what it reads back there is the value the file must hold.
  QTemporaryDir aside;
  if (!aside.isValid())
    return false;
  const QString asidePath = aside.filePath(QStringLiteral("settings.ini"));
  {
    QSettings written(asidePath, QSettings::IniFormat);
    if (settings.iniCodec() != nullptr)
      written.setIniCodec(settings.iniCodec());
    fillQSettingsFromParameters(written, parameters);
    written.sync();
    if (written.status() != QSettings::NoError)
      return false;
  }
  QSettings writtenBack(asidePath, QSettings::IniFormat);
  if (settings.iniCodec() != nullptr)
    writtenBack.setIniCodec(settings.iniCodec());
  const QByteArray asideData = readAll(asidePath);
  const IniText wanted = readIniText(asideData);
  const IniText present = readIniText(data);

  struct Edit
  {
    int position;
    int length;
    QByteArray bytes;
  };
  std::vector<Edit> edits;
  const QByteArray lineBreak = data.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
  std::map<QString, QByteArray> addedToGroups; // by prefix, for the groups already there
  std::map<QString, QByteArray> addedGroups;   // by prefix, for new groups
  for (auto wantedSetting = wanted.settings.cbegin(); wantedSetting != wanted.settings.cend(); ++wantedSetting) {
    const QString& fullKey = wantedSetting->first;
    const QVariant value = writtenBack.value(fullKey);
    const QVariant current = settings.value(fullKey);
    if (current.isValid() && current == value)
      continue;
    const IniText::Setting& setting = wantedSetting->second;
    const QByteArray written = asideData.mid(setting.valueStart, setting.valueEnd - setting.valueStart);
    const auto places = present.settings.equal_range(fullKey);
    if (places.first != places.second) {
      for (auto place = places.first; place != places.second; ++place)
        edits.push_back({place->second.valueStart, place->second.valueEnd - place->second.valueStart, written});
      continue;
    }
    const QByteArray line = setting.key + '=' + written + lineBreak;
    if (present.groups.count(setting.prefix) != 0)
      addedToGroups[setting.prefix] += line;
    else
      addedGroups[setting.prefix] += line;
  }
  for (const auto& added : addedToGroups) {
    const int at = present.groups.at(added.first).insertAt;
    const bool broken = at == data.size() && !data.endsWith('\n');
    edits.push_back({at, 0, broken ? lineBreak + added.second : added.second});
  }
  if (edits.empty() && addedGroups.empty())
    return true;

  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.position < b.position; });
  QByteArray text;
  int copied = 0;
  for (const Edit& edit : edits) {
    text += data.mid(copied, edit.position - copied);
    text += edit.bytes;
    copied = edit.position + edit.length;
  }
  text += data.mid(copied);
  for (const auto& added : addedGroups) {
    if (!text.endsWith('\n'))
      text += lineBreak;
    // A blank line before each new group, as Qt writes them.
    if (!text.endsWith(lineBreak + lineBreak))
      text += lineBreak;
    text += wanted.groups.at(added.first).header + lineBreak + added.second;
  }

  // The text is read as Qt will read it: every value the same as before but the ones written,
  // and those as wanted. A text whose end runs on into what follows (an open quote, a last
  // backslash) would take the lines put after it; such a file is written whole, as Qt writes it.
  const QString checkPath = aside.filePath(QStringLiteral("check.ini"));
  {
    QFile check(checkPath);
    if (!check.open(QIODevice::WriteOnly) || check.write(text) != text.size())
      return false;
  }
  QSettings checked(checkPath, QSettings::IniFormat);
  if (settings.iniCodec() != nullptr)
    checked.setIniCodec(settings.iniCodec());
  QStringList keys = settings.allKeys() + checked.allKeys();
  for (const auto& setting : wanted.settings)
    keys.append(setting.first);
  keys.removeDuplicates();
  bool asWanted = checked.status() == QSettings::NoError;
  for (auto key = keys.cbegin(); asWanted && key != keys.cend(); ++key) {
    const bool written = wanted.settings.count(*key) != 0;
    asWanted = checked.value(*key) == (written ? writtenBack.value(*key) : settings.value(*key));
  }
  if (!asWanted) {
    fillQSettingsFromParameters(settings, parameters);
    settings.sync();
    return settings.status() == QSettings::NoError;
  }

  QSaveFile file(path);
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    return false;
  return true;
}

TvsRetCode loadDataConfigFromFile(const TvsParameterMap& dataConfig, const QString& filePath)
{
  if (filePath.isEmpty())
    return RET_SUCCESS;
  QSettings settings(filePath, QSettings::IniFormat);
  useSettingsFileEncoding(settings);
  // Rewriting a file Qt could not read whole would drop what it did not understand.
  if (!isSettingsFileReadWhole(settings, "loadDataConfigFromFile", QStringLiteral("it is left as it is.")))
    return RET_SUCCESS;
  readEveryGroup(settings);
  settings.beginGroup(cCwbSection);
  const bool hasVersion = settings.value(QStringLiteral("Version")).isValid();
  settings.endGroup();
  if (hasVersion)
    return RET_SUCCESS;
  // Rewritten, the file would also lose the lines Qt skips in the groups not read yet.
  if (!isSettingsFileWhole(settings, "loadDataConfigFromFile", QStringLiteral("it is left as it is.")))
    return RET_SUCCESS;
  if (!writeParametersKeepingText(settings, dataConfig))
    report("loadDataConfigFromFile", QStringLiteral("Cannot write the file '%1'.").arg(filePath));
  return RET_SUCCESS;
}

} // namespace Talvessa
