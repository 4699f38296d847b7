#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"

#include "ObjectPackage/OvException.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSet>
#include <QTranslator>

#include <cstring>
#include <vector>

namespace Talvessa {

namespace {

// A translation file's dependencies load with it, each as a translation file of its own:
// a chain of files longer than this, or more files than cMaxDependencyFiles in all, is refused.
const int cMaxDependencyDepth = 8;
const int cMaxDependencyFiles = 32;

const uchar cQmMagic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                            0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};

// The blocks of a translation file and the fields of its messages.
enum : quint8
{
  eContextsBlock = 0x2f,
  eHashesBlock = 0x42,
  eMessagesBlock = 0x69,
  eNumerusRulesBlock = 0x88,
  eDependenciesBlock = 0x96,
  eLanguageBlock = 0xa7
};
enum : quint8
{
  eFieldEnd = 1,
  eFieldSourceText16 = 2,
  eFieldTranslation = 3,
  eFieldContext16 = 4,
  eFieldObsolete1 = 5,
  eFieldSourceText = 6,
  eFieldContext = 7,
  eFieldComment = 8,
  eFieldObsolete2 = 9
};
// The codes of the plural rules.
const quint8 cRuleOperatorMask = 0x07;
const quint8 cRuleBetween = 0x04;
const quint8 cRuleAnd = 0xfd;
const quint8 cRuleOr = 0xfe;

quint32 read32(const uchar* at)
{
  return (quint32(at[0]) << 24) | (quint32(at[1]) << 16) | (quint32(at[2]) << 8) | quint32(at[3]);
}

quint16 read16(const uchar* at)
{
  return quint16((at[0] << 8) | at[1]);
}

struct OvQmBlock
{
  const uchar* data = nullptr;
  quint32 length = 0;
};

// Every message a hash entry leads to is read by QTranslator from the entry's offset to its end
// field without bounds: each field from there on must lie within the block. Fields already
// found sound end the walk, so that the check is linear in the block's size.
bool messagesAreSound(const OvQmBlock& hashes, const OvQmBlock& messages)
{
  std::vector<bool> sound(size_t(messages.length) + 1, false);
  for (quint32 entry = 0; entry + 8 <= hashes.length; entry += 8) {
    quint32 at = read32(hashes.data + entry + 4);
    std::vector<quint32> walked;
    bool ended = false;
    while (!ended) {
      // Past the block the reader sees the end field.
      if (at >= messages.length || sound[at])
        break;
      walked.push_back(at);
      const quint8 field = messages.data[at++];
      const quint32 left = messages.length - at;
      switch (field) {
      case eFieldTranslation:
      case eFieldSourceText16:
      case eFieldContext16:
      case eFieldSourceText:
      case eFieldContext:
      case eFieldComment: {
        if (left < 4)
          return false;
        const quint32 length = read32(messages.data + at);
        // A translation's length is signed, and a null translation has none.
        if (field == eFieldTranslation && length == 0xffffffffu) {
          at += 4;
          break;
        }
        if (length > left - 4)
          return false;
        at += 4 + length;
        break;
      }
      case eFieldObsolete1:
      case eFieldObsolete2:
        at += 4;
        break;
      default:
        // The end field, or one the reader stops at.
        ended = true;
        break;
      }
    }
    for (quint32 field : walked)
      sound[field] = true;
  }
  return true;
}

// QTranslator looks a context up in the block's hash table (a 16-bit size, that many 16-bit
// bucket offsets, then buckets of length-prefixed names ended by a zero) without bounds.
bool contextsAreSound(const OvQmBlock& contexts)
{
  if (contexts.length < 2)
    return false;
  const quint32 size = read16(contexts.data);
  const quint32 buckets = 2 + 2 * size;
  if (size == 0 || buckets > contexts.length)
    return false;
  std::vector<bool> sound(size_t(contexts.length) + 1, false);
  for (quint32 bucket = 0; bucket < size; ++bucket) {
    const quint32 offset = read16(contexts.data + 2 + 2 * bucket);
    if (offset == 0)
      continue;
    quint32 at = buckets + 2 * offset;
    std::vector<quint32> walked;
    for (;;) {
      if (at >= contexts.length)
        return false;
      if (sound[at])
        break;
      walked.push_back(at);
      const quint32 length = contexts.data[at++];
      if (length == 0)
        break;
      if (length > contexts.length - at)
        return false;
      at += length;
    }
    for (quint32 name : walked)
      sound[name] = true;
  }
  return true;
}

// QTranslator evaluates the plural rules (terms of an operator and one or two operands, joined
// by "and", "or" and "next rule" codes) without bounds: the whole walk must stay within them.
bool numerusRulesAreSound(const OvQmBlock& rules)
{
  quint32 at = 0;
  if (rules.length == 0)
    return true;
  for (;;) {
    for (;;) {
      for (;;) {
        if (rules.length - at < 2)
          return false;
        const quint8 code = rules.data[at];
        at += 2;
        if ((code & cRuleOperatorMask) == cRuleBetween) {
          if (at >= rules.length)
            return false;
          ++at;
        }
        if (at == rules.length || rules.data[at] != cRuleAnd)
          break;
        ++at;
      }
      if (at == rules.length || rules.data[at] != cRuleOr)
        break;
      ++at;
    }
    if (at == rules.length)
      return true;
    // The next rule's code.
    ++at;
  }
}

// Why QTranslator must not be given the bytes of a translation file (it reads the offsets and
// lengths it holds without bounds); empty when it may, or when the bytes are no translation
// file at all (QTranslator refuses those itself). Fills `dependencies` with the catalogues the
// file names. Its blocks are read as QTranslator reads them: up to a block without a tag or
// length, or one cut short.
QString checkTranslationBytes(const QByteArray& bytes, QStringList& dependencies)
{
  if (bytes.size() < int(sizeof(cQmMagic)) || std::memcmp(bytes.constData(), cQmMagic, sizeof(cQmMagic)) != 0)
    return {};
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  const quint32 end = quint32(bytes.size());
  quint32 at = sizeof(cQmMagic);
  OvQmBlock contexts, hashes, messages, rules;
  QSet<quint8> seen;
  while (end - at >= 5) {
    const quint8 tag = data[at];
    const quint32 length = read32(data + at + 1);
    at += 5;
    if (tag == 0 || length == 0 || length > end - at)
      break;
    if (seen.contains(tag))
      return QStringLiteral("a block of tag %1 comes twice").arg(tag);
    seen.insert(tag);
    const OvQmBlock block{data + at, length};
    if (tag == eContextsBlock)
      contexts = block;
    else if (tag == eHashesBlock)
      hashes = block;
    else if (tag == eMessagesBlock)
      messages = block;
    else if (tag == eNumerusRulesBlock)
      rules = block;
    else if (tag == eDependenciesBlock) {
      QDataStream stream(bytes.mid(int(at), int(length)));
      while (!stream.atEnd() && stream.status() == QDataStream::Ok) {
        QString dependency;
        stream >> dependency;
        if (stream.status() == QDataStream::Ok)
          dependencies.append(dependency);
      }
    }
    at += length;
  }
  if (!messagesAreSound(hashes, messages))
    return QStringLiteral("a message runs past the end of its block");
  if (contexts.data != nullptr && !contextsAreSound(contexts))
    return QStringLiteral("its context table runs past the end of its block");
  if (!numerusRulesAreSound(rules))
    return QStringLiteral("its plural rules run past the end of their block");
  return {};
}

// The file QTranslator::load(name) reads, a relative name taken in `folder` when one is given
// (the folder of the file that names it as a dependency) and in the current folder otherwise:
// the name with ".qm", the name itself, then the same with the name cut at its last '_' or
// '.', until there is nothing left to cut. Its canonical path; empty when there is none.
QString resolveTranslationFile(const QString& name, const QString& folder)
{
  const QString prefix = !folder.isEmpty() && QFileInfo(name).isRelative() ? folder + QLatin1Char('/') : QString();
  QString stem = name;
  for (;;) {
    for (const QString& candidate : {prefix + stem + QStringLiteral(".qm"), prefix + stem}) {
      const QFileInfo info(candidate);
      if (info.isReadable() && info.isFile())
        return info.canonicalFilePath();
    }
    const int cut = qMax(stem.lastIndexOf(QLatin1Char('_')), stem.lastIndexOf(QLatin1Char('.')));
    if (cut <= 0)
      return {};
    stem.truncate(cut);
  }
}

// Empty when the file and every dependency it loads are sound translation files (see
// checkTranslationBytes), stay within the bounds above and none loads a file that is already
// loading (Qt's loader would follow such a cycle until the stack runs out); otherwise why not.
QString checkDependencies(const QString& path, QStringList& chain, int& files)
{
  if (++files > cMaxDependencyFiles)
    return QStringLiteral("more than %1 files of dependencies").arg(cMaxDependencyFiles);
  if (chain.size() >= cMaxDependencyDepth)
    return QStringLiteral("dependencies deeper than %1 files").arg(cMaxDependencyDepth);
  QFile input(path);
  QStringList dependencies;
  const QString unsound =
      input.open(QIODevice::ReadOnly) ? checkTranslationBytes(input.readAll(), dependencies) : QString();
  if (!unsound.isEmpty())
    return QStringLiteral("'%1' is damaged: %2").arg(path, unsound);
  chain.append(path);
  for (const QString& dependency : dependencies) {
    const QString file = resolveTranslationFile(dependency, QFileInfo(path).absolutePath());
    if (file.isEmpty())
      continue;
    if (chain.contains(file))
      return QStringLiteral("'%1' depends on itself through '%2'").arg(path, dependency);
    const QString refusal = checkDependencies(file, chain, files);
    if (!refusal.isEmpty())
      return refusal;
  }
  chain.removeLast();
  return {};
}

// Where the files of the setting are looked for, in order. The setting is a prefix of the file
// names, a folder with its closing separator as a rule, taken as written first: a folder
// written without its separator still holds the files, and a relative setting not found in
// the working folder is taken beside the program (started from a desktop entry, the working
// folder is the author's home).
QStringList languageFilePrefixes(const QString& setting)
{
  QStringList written{setting};
  if (!QDir::isAbsolutePath(setting))
    written << QCoreApplication::applicationDirPath() + QLatin1Char('/') + setting;
  QStringList prefixes;
  for (const QString& prefix : written) {
    prefixes << prefix;
    if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('/')) && !prefix.endsWith(QLatin1Char('\\')) &&
        QFileInfo(prefix).isDir())
      prefixes << prefix + QLatin1Char('/');
  }
  return prefixes;
}

} // namespace

TvsQFrontendApplicationLanguageManager::TvsQFrontendApplicationLanguageManager(QApplication* application,
                                                                               const QString& languageFilesFolder)
  : QObject(nullptr)
  , mApplication(application)
  , mDefaultLanguage(QLocale::English)
  , mCurrentLanguage(QLocale::English)
  , mLanguageFilesFolder(languageFilesFolder)
{
}

TvsQFrontendApplicationLanguageManager::~TvsQFrontendApplicationLanguageManager()
{
  removeTranslators();
}

void TvsQFrontendApplicationLanguageManager::addAvailableLanguage(QLocale::Language language,
                                                                  const QString& displayName, bool isDefault)
{
  if (mAvailableLanguages.contains(language))
    return;
  mAvailableLanguages.insert(language, displayName);
  if (isDefault)
    mDefaultLanguage = language;
}

void TvsQFrontendApplicationLanguageManager::addModule(const QString& moduleName)
{
  mModules.append(moduleName);
}

void TvsQFrontendApplicationLanguageManager::removeTranslators()
{
  for (QTranslator* translator : mTranslators) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  mTranslators.clear();
  if (mQtTranslator) {
    QCoreApplication::removeTranslator(mQtTranslator);
    delete mQtTranslator;
    mQtTranslator = nullptr;
  }
}

void TvsQFrontendApplicationLanguageManager::installQtTranslator(QLocale::Language language)
{
  // Installed before the modules' translators, which are then looked in first.
  auto* translator = new QTranslator();
  if (translator->load(QLocale(language, QLocale::AnyCountry), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
    if (mApplication ? mApplication->installTranslator(translator) : QCoreApplication::installTranslator(translator)) {
      mQtTranslator = translator;
      return;
    }
  }
  delete translator;
}

bool TvsQFrontendApplicationLanguageManager::setLanguage(QLocale::Language pLanguage)
{
  if (!mAvailableLanguages.contains(pLanguage))
    return false;
  mCurrentLanguage = pLanguage;
  QLocale::setDefault(QLocale(pLanguage, QLocale::AnyCountry));

  // The old language's translators go before the new ones load, so that at most one
  // translator per module is ever installed.
  removeTranslators();

  bool result = true;
  if (pLanguage != mDefaultLanguage) {
    installQtTranslator(pLanguage);
    const QString displayName = mAvailableLanguages.value(pLanguage);
    for (const QString& module : mModules) {
      const QString name = QStringLiteral("%1_%2").arg(module, displayName);
      QString path = mLanguageFilesFolder + name;
      QString file;
      for (const QString& prefix : languageFilePrefixes(mLanguageFilesFolder)) {
        file = resolveTranslationFile(prefix + name, QString());
        if (!file.isEmpty()) {
          path = prefix + name;
          break;
        }
      }
      QStringList chain;
      int files = 0;
      const QString refusal = file.isEmpty() ? QString() : checkDependencies(file, chain, files);
      if (!refusal.isEmpty())
        OvFoundation::OvException::create("TvsQFrontendApplicationLanguageManager::setLanguage() : Refused the "
                                          "translation file '" +
                                          file.toStdString() + "': " + refusal.toStdString() + ".");
      auto* translator = new QTranslator();
      if (refusal.isEmpty() && translator->load(path)) {
        const bool installed = mApplication ? mApplication->installTranslator(translator)
                                            : QCoreApplication::installTranslator(translator);
        mTranslators.append(translator);
        result = result && installed;
      } else {
        delete translator;
        result = false;
      }
    }
  }
  emit languageChanged(mCurrentLanguage);
  return result;
}

} // namespace Talvessa
