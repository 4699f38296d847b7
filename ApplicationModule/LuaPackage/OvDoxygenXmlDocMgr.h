#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvObject.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

class QDomElement;

namespace OvFoundation {
class OvType;
} // namespace OvFoundation

namespace OvApplication {

class OvDoxygenXmlDocReader;

// The reference documentation of the engine's classes for the Lua editing aids, read from
// Doxygen XML output directories ("index.xml" and one file per compound). The manager is
// a singleton alive between initializeClass and finalizeClass of the application library;
// it owns one reader per directory ever added, also for a directory whose index failed.
// Look-ups ask the readers in ascending directory order (byte order) and stop at the first
// answer. Texts come back in UTF-8, as Doxygen wrote them. Nothing is
// reported on failure: a look-up that finds nothing answers false. GUI thread only.
class OV_APPLICATION_API OvDoxygenXmlDocMgr : public OvFoundation::OvObject
{
public:
  static OvDoxygenXmlDocMgr& get() { return *msDocMgr; }
  // Whether the singleton exists (between initializeClass and finalizeClass).
  static bool exists() { return msDocMgr != nullptr; }
  static OvDoxygenXmlDocMgr* cast(OvFoundation::OvObject* object);

  // True when the directory's index was read. A directory already added answers as its
  // reader did then: a failed directory is not retried.
  bool addDocRepository(const std::string& directory);
  bool getCompoundDoc(const std::string& className, std::string& doc) const;
  bool getMemberDoc(const std::string& className, const std::string& memberName, std::string& doc) const;
  // The type's name without "class ", "struct " and template arguments
  // (OvFoundation::OvVec3<float> gives "OvFoundation::OvVec3").
  std::string extractName(const std::type_info& type) const;

protected:
  OvDoxygenXmlDocMgr();
  ~OvDoxygenXmlDocMgr() override;

private:
  static void staticInitialize();
  static void staticFinalize();
  static OvFoundation::OvObject* factory();

  // Owned readers, by directory.
  std::map<std::string, OvFoundation::OvDestroyingPointer<OvDoxygenXmlDocReader>> mRepositories;

  OV_CLASS_REGISTRATION(OvDoxygenXmlDocMgr)

private:
  static OvDoxygenXmlDocMgr* msDocMgr;
};

// One documentation directory. The index is read once, at creation; one compound (a class
// with the public functions of its bases merged in) is cached and replaced whenever a
// look-up names another class. A reference identifier is data, never a path: one holding
// "/", "\\" or ".." reads no file. Const look-ups change only the cached compound.
class OV_APPLICATION_API OvDoxygenXmlDocReader : public OvFoundation::OvObject
{
public:
  struct CompoundRef
  {
    QString refId;
    QString kind; // kept, not consulted
  };

  struct MemberDef
  {
    MemberDef() = default;
    explicit MemberDef(const QDomElement& element);
    QString name;
    QString detailedDescription;
  };

  struct CompoundDef
  {
    explicit CompoundDef(const QDomElement& element);
    // Adds the element's public functions and replaces the base identifiers by its bases';
    // the descriptions are taken only from the class's own compound (same id).
    void merge(const QDomElement& element);

    QString id;
    QStringList baseIds; // of the compound merged last
    QString briefDescription;
    QString detailedDescription;
    std::multimap<QString, MemberDef> members; // equal names keep their insertion order
  };

  // Never null; the reader is invalid when the index could not be read.
  static OvDoxygenXmlDocReader* create(const std::string& directory);
  static OvDoxygenXmlDocReader* cast(OvFoundation::OvObject* object);

  bool isValid() const { return mIsValid; }
  const std::string& getDirectory() const { return mDirectory; }
  // Brief description, else the detailed one (possibly empty).
  bool getCompoundDoc(const std::string& className, std::string& doc) const;
  // The detailed description of the first public function of that name.
  bool getMemberDoc(const std::string& className, const std::string& memberName, std::string& doc) const;

protected:
  explicit OvDoxygenXmlDocReader(const std::string& directory);
  ~OvDoxygenXmlDocReader() override;

private:
  bool loadIndex(const std::string& directory);
  QString getClassRefId(const std::string& className) const;
  bool loadClassInfo(const std::string& className) const;
  bool loadClassRefCompound(const QString& refId, std::unique_ptr<CompoundDef>& current) const;

  bool mIsValid = false;
  std::string mDirectory;
  std::multimap<std::string, CompoundRef> mIndex;
  // The compound of the class last looked up, with its bases merged in.
  mutable std::unique_ptr<CompoundDef> mCurrent;

  OV_CLASS_REGISTRATION(OvDoxygenXmlDocReader)
};

} // namespace OvApplication
