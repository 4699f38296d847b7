#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QByteArray;

namespace Talvessa {

// The elements a content server holds, one JSON file per element in a data folder:
// <folder>/<kind>/<identifier>.json with the kinds "lg", "sla", "la" and "lm". Every change
// is written to its file (replaced atomically once every byte is on the disk; in a kind folder
// that refuses new entries, a writable element file is written in place, its previous content
// copied aside first) before it is taken into memory, so what a client was told is stored
// survives a restart. A folder without any kind folder is a first
// start: it receives the sample scenario.
//
// Identifiers are the element identifier form (24 lower-case hexadecimal digits): they name
// files, so nothing else is accepted. Used on one thread.
class TvsContentStore
{
public:
  enum Kind
  {
    eLearningGraphs = 0,
    eSmartLearningAtoms,
    eLearningActions,
    eLearningMaterials,
    eNbKinds
  };

  // Element files larger than this are skipped when the folder is read.
  static constexpr qint64 cMaxElementFileSize = 16 * 1024 * 1024;

  explicit TvsContentStore(const QString& folder);

  // Reads the folder, or creates it with the sample scenario on a first start. False, with
  // the reason in `error`, when the folder cannot be created or the sample not written.
  // Files that cannot be used are skipped and listed in getSkippedFiles().
  bool open(QString& error);

  const QString& getFolder() const { return mFolder; }
  QStringList getSkippedFiles() const { return mSkippedFiles; }

  bool contains(Kind kind, const QString& id) const;
  QJsonObject getElement(Kind kind, const QString& id) const;
  // In identifier order.
  QList<QJsonObject> getElements(Kind kind) const;
  int getNbElements(Kind kind) const;

  // Writes the element (its "_id" names it) to its file, then keeps it. False, with the
  // reason in `error`, when the identifier is not in the element form or the file cannot be
  // written; nothing changes then.
  bool store(Kind kind, const QJsonObject& element, QString& error);

  // The folder name of a kind: "lg", "sla", "la" or "lm".
  static QString getKindFolderName(Kind kind);
  static bool isValidIdentifier(const QString& id);
  // The size in bytes of the element's file (JSON in Qt's indented form), counted without
  // writing it: indentation grows with the depth of every value, so an element of a few
  // megabytes can indent to more than memory holds.
  static qint64 getFileSize(const QJsonObject& element);
  // Checks the bytes of one element file: a JSON object of at most cMaxElementFileSize bytes
  // whose "_id" is `expectedId`. False with the reason otherwise.
  static bool readElement(const QByteArray& bytes, const QString& expectedId, QJsonObject& element, QString& reason);

private:
  bool createWithSample(QString& error);
  void readKindFolder(Kind kind);
  QString getElementPath(Kind kind, const QString& id) const;

  QString mFolder;
  QMap<QString, QJsonObject> mElements[eNbKinds];
  QStringList mSkippedFiles;
};

} // namespace Talvessa
