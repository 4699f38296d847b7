/*
 * Looks up documentation texts for classes and their public methods in directories of Doxygen XML
 * output. A manager keeps one reader per directory and asks them in turn until one knows the
 * class. A reader parses index.xml once, when it is made, into a table from class name to
 * reference id. A lookup then opens the XML file of that id, merges in the files of its base
 * classes and answers from the merged record. Each reader keeps only the last merged class, and
 * its const lookups replace that record, so calls on one reader must not overlap.
 */
#include "LuaPackage/OvDoxygenXmlDocMgr.h"
#include "QtIntegration/OvQDomDocument.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QRegExp>

#include <cxxabi.h>

#include <cstdlib>
#include <iostream>
#include <vector>

using namespace OvApplication;
using OvFoundation::OvObject;
using OvFoundation::OvType;

OvDoxygenXmlDocMgr* OvDoxygenXmlDocMgr::msDocMgr = nullptr;

namespace {

// Doxygen writes UTF-8, and the engine's texts are UTF-8: names and documentation are handed
// over in UTF-8, so that every character of the documentation reaches its reader.
std::string docText(const QString& text)
{
  return text.toStdString();
}

// Reads one whole XML file through the resource layer. False when the file is missing,
// cannot be opened, is empty or does not parse; `document` is then unspecified.
bool loadDocDomDocument(const QString& path, QDomDocument& document)
{
  const OvFoundation::OvURL url(path.toLocal8Bit().toStdString(), OvFoundation::OvURL::eLocalPath);
  if (!OvFoundation::OvResource::existFile(url))
    return false;
  OvFoundation::OvResource resource(url);
  std::streambuf* buffer = resource.openStreamBuffer(OvFoundation::OvResource::eRead);
  if (buffer == nullptr)
    return false;
  bool result = false;
  {
    // The inner block ends the stream's life before closeStreamBuffer runs, so the stream never
    // outlives the buffer it reads from.
    OvFoundation::OvK3BinaryStream stream(buffer);
    const std::streamoff size = stream.getStreamSize();
    // The upper bound is the largest int, because QByteArray is given its size as an int. Zero and
    // negative sizes leave the result false.
    if (size > 0 && size <= 0x7fffffff) {
      QByteArray bytes(static_cast<int>(size), Qt::Uninitialized);
      // The bytes start uninitialized, so they are parsed only when the whole read succeeded.
      if (stream.readData(bytes.data(), static_cast<uint32_t>(size)))
        result = OvApplication::OvQDomDocument::setBoundedContent(document, bytes);
    }
  }
  resource.closeStreamBuffer();
  return result;
}

// A reference identifier names a file inside the repository and nothing else.
bool isPlainDocRefId(const QString& refId)
{
  return !refId.contains(QLatin1Char('/')) && !refId.contains(QLatin1Char('\\')) &&
         !refId.contains(QLatin1String(".."));
}

} // namespace

// ---- Manager

OvDoxygenXmlDocMgr::OvDoxygenXmlDocMgr() = default;

OvDoxygenXmlDocMgr::~OvDoxygenXmlDocMgr()
{
  // In directory order.
  for (auto& entry : mRepositories)
    entry.second.reset();
  mRepositories.clear();
}

OvDoxygenXmlDocMgr* OvDoxygenXmlDocMgr::cast(OvObject* object)
{
  return dynamic_cast<OvDoxygenXmlDocMgr*>(object);
}

// Makes a separate manager with no repositories of its own; the one in msDocMgr is not involved.
OvObject* OvDoxygenXmlDocMgr::factory()
{
  return new OvDoxygenXmlDocMgr();
}

// A directory is read at most once, under the exact text given. A reader whose index failed to
// load is kept as well, so asking again returns false without another try; its index is empty and
// its lookups find nothing.
bool OvDoxygenXmlDocMgr::addDocRepository(const std::string& directory)
{
  auto found = mRepositories.find(directory);
  if (found != mRepositories.end())
    return found->second->isValid();
  return mRepositories.emplace(directory, OvDoxygenXmlDocReader::create(directory)).first->second->isValid();
}

// The first repository that knows the class ends the search, even when its text is empty. When
// none does, doc keeps its previous content.
bool OvDoxygenXmlDocMgr::getCompoundDoc(const std::string& className, std::string& doc) const
{
  for (const auto& entry : mRepositories)
    if (entry.second->getCompoundDoc(className, doc))
      return true;
  return false;
}

bool OvDoxygenXmlDocMgr::getMemberDoc(const std::string& className, const std::string& memberName,
                                      std::string& doc) const
{
  for (const auto& entry : mRepositories)
    if (entry.second->getMemberDoc(className, memberName, doc))
      return true;
  return false;
}

std::string OvDoxygenXmlDocMgr::extractName(const std::type_info& type) const
{
  int status = 0;
  // The demangled text is allocated with malloc and is ours to free, which is done once it is
  // copied into the QString. On failure the pointer is null, the raw type name is used instead,
  // and free(nullptr) does nothing.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  QString name = QString::fromLatin1(status == 0 && demangled != nullptr ? demangled : type.name());
  std::free(demangled);
  name.remove(QStringLiteral("class "));
  name.remove(QStringLiteral("struct "));
  // The expression is greedy and cuts from the first "<" to the last ">": "ns::Box<int>" gives
  // "ns::Box", and "A<int>::B<char>" gives "A".
  name.remove(QRegExp(QStringLiteral("<.+>")));
  return docText(name);
}

void OvDoxygenXmlDocMgr::staticInitialize()
{
  msDocMgr = new OvDoxygenXmlDocMgr();
}

void OvDoxygenXmlDocMgr::staticFinalize()
{
  if (msDocMgr != nullptr)
    msDocMgr->destroy();
  msDocMgr = nullptr;
}

void OvDoxygenXmlDocMgr::initializeClass()
{
  // The order matters: both types are registered before the manager is created, and finalizeClass
  // goes the other way, destroying the manager and its readers while their types still exist.
  if (!enterClassState())
    return;
  initializeType();
  OvDoxygenXmlDocReader::initializeType();
  staticInitialize();
}

void OvDoxygenXmlDocMgr::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  OvDoxygenXmlDocReader::finalizeType();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvDoxygenXmlDocMgr, "OvDoxygenXmlDocMgr", OvObject, 0)
{
  msType->setObjectFactoryMethod(&OvDoxygenXmlDocMgr::factory);
}

// ---- Records

OvDoxygenXmlDocReader::MemberDef::MemberDef(const QDomElement& element)
{
  // Only direct children count, so a "name" nested deeper in the member is not taken for the
  // member's own. text() joins the text of all nested elements, which drops the markup inside a
  // description.
  for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
    const QDomElement childElement = child.toElement();
    if (childElement.isNull())
      continue;
    if (childElement.tagName() == QLatin1String("name"))
      name = childElement.text();
    else if (childElement.tagName() == QLatin1String("detaileddescription"))
      detailedDescription = childElement.text();
  }
}

// The id is taken whatever the protection. A compound that is not public therefore still counts as
// found, but with empty texts, no members and no bases to follow.
OvDoxygenXmlDocReader::CompoundDef::CompoundDef(const QDomElement& element)
  : id(element.attribute(QStringLiteral("id")))
{
  if (element.attribute(QStringLiteral("prot")) == QLatin1String("public"))
    merge(element);
}

// Adds one compound's public functions to the record. It runs first for the class itself, then
// once for each base; the id comparison keeps a base's descriptions from replacing those of the
// class.
void OvDoxygenXmlDocReader::CompoundDef::merge(const QDomElement& element)
{
  const bool own = element.attribute(QStringLiteral("id")) == id;
  // After a merge, baseIds names the bases of the compound just merged, not the sum of all.
  // loadClassInfo relies on this when it queues the next bases after each load.
  baseIds.clear();
  for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
    const QDomElement childElement = child.toElement();
    if (childElement.isNull())
      continue;
    const QString tag = childElement.tagName();
    if (tag == QLatin1String("basecompoundref")) {
      baseIds.append(childElement.attribute(QStringLiteral("refid")));
    } else if (tag == QLatin1String("sectiondef")) {
      for (QDomNode memberNode = childElement.firstChild(); !memberNode.isNull();
           memberNode = memberNode.nextSibling()) {
        const QDomElement member = memberNode.toElement();
        if (member.isNull() || member.tagName() != QLatin1String("memberdef"))
          continue;
        if (member.attribute(QStringLiteral("kind")) != QLatin1String("function") ||
            member.attribute(QStringLiteral("prot")) != QLatin1String("public"))
          continue;
        MemberDef definition(member);
        // emplace does not overwrite an entry already stored. The class is merged before its
        // bases, so its own text for an overridden method is not replaced by the inherited one.
        members.emplace(definition.name, definition);
      }
    } else if (own && tag == QLatin1String("briefdescription")) {
      briefDescription = childElement.text();
    } else if (own && tag == QLatin1String("detaileddescription")) {
      detailedDescription = childElement.text();
    }
  }
}

// ---- Reader

OvDoxygenXmlDocReader::OvDoxygenXmlDocReader(const std::string& directory)
{
  mIsValid = loadIndex(directory);
}

OvDoxygenXmlDocReader::~OvDoxygenXmlDocReader() = default;

OvDoxygenXmlDocReader* OvDoxygenXmlDocReader::create(const std::string& directory)
{
  return new OvDoxygenXmlDocReader(directory);
}

OvDoxygenXmlDocReader* OvDoxygenXmlDocReader::cast(OvObject* object)
{
  return dynamic_cast<OvDoxygenXmlDocReader*>(object);
}

OV_CLASS_DEFINITION(OvDoxygenXmlDocReader, "OvDoxygenXmlDocReader", OvObject, 0) {}

bool OvDoxygenXmlDocReader::loadIndex(const std::string& directory)
{
  mDirectory = directory;
  const QString path =
      QStringLiteral("%1%2index.xml").arg(QString::fromLocal8Bit(directory.c_str())).arg(QDir::separator());
  QDomDocument document;
  if (!loadDocDomDocument(path, document))
    return false;
  // Reached only once the new index has parsed, so a failed load returns before touching the
  // table.
  mIndex.clear();
  static const QRegExp sScope(QStringLiteral("^.*::"));
  const QDomElement root = document.documentElement();
  for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const QDomElement element = node.toElement();
    CompoundRef ref;
    if (!element.isNull() && element.tagName() == QLatin1String("compound")) {
      ref.refId = element.attribute(QStringLiteral("refid"));
      ref.kind = element.attribute(QStringLiteral("kind"));
    }
    // Only names directly under the compound are indexed; names nested inside its member entries
    // are not.
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
      const QDomElement childElement = child.toElement();
      if (childElement.isNull() || childElement.tagName() != QLatin1String("name"))
        continue;
      QString name = childElement.text();
      mIndex.emplace(docText(name), ref);
      // The name is also stored without its scope, cut after the last "::". For "ns::A::B" the
      // keys are "ns::A::B" and "B", while "A::B" is not found.
      name.remove(sScope);
      mIndex.emplace(docText(name), ref);
    }
  }
  return true;
}

QString OvDoxygenXmlDocReader::getClassRefId(const std::string& className) const
{
  // The first entry of equal keys is the compound listed first.
  auto found = mIndex.find(className);
  // An empty id stands for a class that is not in the index; loadClassInfo tests for it before
  // building any path.
  return found != mIndex.end() ? found->second.refId : QString();
}

// Reads the file of one id into the record: the first compounddef creates it when current is null,
// later ones are merged into it. True means the file was read, and current can still be null if it
// held no compounddef.
bool OvDoxygenXmlDocReader::loadClassRefCompound(const QString& refId, std::unique_ptr<CompoundDef>& current) const
{
  if (!isPlainDocRefId(refId))
    return false;
  const QString path =
      QStringLiteral("%1%2%3.xml").arg(QString::fromLocal8Bit(mDirectory.c_str())).arg(QDir::separator()).arg(refId);
  QDomDocument document;
  if (!loadDocDomDocument(path, document))
    return false;
  const QDomElement root = document.documentElement();
  for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const QDomElement element = node.toElement();
    if (element.isNull() || element.tagName() != QLatin1String("compounddef"))
      continue;
    if (current == nullptr)
      current = std::make_unique<CompoundDef>(element);
    else
      current->merge(element);
  }
  return true;
}

bool OvDoxygenXmlDocReader::loadClassInfo(const std::string& className) const
{
  const QString refId = getClassRefId(className);
  if (refId.isEmpty())
    return false;
  // Asking for the class and then its members reads the files once, while switching to another
  // class reads them again. An unknown class returns earlier and leaves the cached record in
  // place.
  if (mCurrent != nullptr && mCurrent->id == refId)
    return true;
  mCurrent.reset();
  bool read = loadClassRefCompound(refId, mCurrent);
  if (mCurrent != nullptr) {
    // Depth first, last-listed base first. Each compound is merged once: a base listed
    // twice or reached through a cycle of bases is passed over.
    std::set<QString> visited{refId, mCurrent->id};
    std::vector<QString> work(mCurrent->baseIds.begin(), mCurrent->baseIds.end());
    while (!work.empty() && read) {
      // Taking from the back gives the depth-first order. For bases A then B, B and B's own bases
      // are merged before A, so when A and B both have a method f, B's text is stored first.
      const QString baseId = work.back();
      work.pop_back();
      if (!visited.insert(baseId).second)
        continue;
      read = loadClassRefCompound(baseId, mCurrent);
      if (read) {
        // The reader's own line for each merged base, on the standard output.
        std::cout << "Loaded: " << docText(baseId) << std::endl;
        for (const QString& next : mCurrent->baseIds)
          work.push_back(next);
      }
    }
  }
  // A base that cannot be read ends the walk but not the lookup: what was merged so far is kept,
  // cached and used.
  return mCurrent != nullptr;
}

bool OvDoxygenXmlDocReader::getCompoundDoc(const std::string& className, std::string& doc) const
{
  if (!loadClassInfo(className) || mCurrent == nullptr)
    return false;
  // The detailed text serves only when the brief one is empty. A class with neither still gives
  // true, with an empty doc.
  doc = docText(mCurrent->briefDescription.isEmpty() ? mCurrent->detailedDescription : mCurrent->briefDescription);
  return true;
}

bool OvDoxygenXmlDocReader::getMemberDoc(const std::string& className, const std::string& memberName,
                                         std::string& doc) const
{
  if (!loadClassInfo(className))
    return false;
  const QString name = QString::fromUtf8(memberName.c_str(), static_cast<int>(memberName.size()));
  // Members are keyed by the bare name Doxygen gives them, so overloads share one key and
  // inherited public functions are found under the derived class too.
  auto found = mCurrent->members.find(name);
  if (found == mCurrent->members.end())
    return false;
  doc = docText(found->second.detailedDescription);
  return true;
}
