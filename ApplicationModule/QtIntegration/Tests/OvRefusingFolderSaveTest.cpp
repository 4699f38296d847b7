#include "QtIntegration/OvFileHelpers.h"
#include "QtIntegration/OvQDomDocument.h"

#include "OvApplicationTestEnvironment.h"

#include "PlatformLayer/OvPlatformFile.h"
#include "PlatformLayer/Tests/OvRefusingFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using OvFoundation::Platform::OvFileReplacement;
using OvFoundation::Testing::OvRefusingFolder;

// The writers of this library that replace a file the author points at: a file copied over
// it, and an XML document saved to it. Each gives whether it says it saved.
struct Writer
{
  const char* mName;
  std::function<bool(const QString& source, const QString& target, const QByteArray& content)> mWrite;
};

const Writer cWriters[] = {
    {"copy over a file",
     [](const QString& source, const QString& target, const QByteArray& content) {
       QFile file(source);
       if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
         return false;
       file.close();
       return OvApplication::copyRecursively(source, target, true);
     }},
    {"XML document save",
     [](const QString&, const QString& target, const QByteArray& content) {
       OvQDomDocument document(target);
       if (!document.load(QString::fromUtf8(content)))
         return false;
       return document.save();
     }},
};

void PrintTo(const Writer& writer, std::ostream* out)
{
  *out << writer.mName;
}

class OvRefusingFolderSaveTest : public OvApplication::Testing::OvApplicationTest,
                                 public ::testing::WithParamInterface<Writer>
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    ASSERT_TRUE(mRoot.isValid());
    ASSERT_TRUE(QDir(mRoot.path()).mkpath("shared"));
    ASSERT_TRUE(QDir(mRoot.path()).mkpath("temporary"));
    // The copies made aside while writing in place go to the temporary folder: this one, so
    // that what stays there can be seen.
    const char* temporary = std::getenv("TMPDIR");
    mHadTemporary = temporary != nullptr;
    if (mHadTemporary)
      mSavedTemporary = temporary;
    ::setenv("TMPDIR", QFile::encodeName(path("temporary")).constData(), 1);
  }
  void TearDown() override
  {
    if (mHadTemporary)
      ::setenv("TMPDIR", mSavedTemporary.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    OvApplication::Testing::OvApplicationTest::TearDown();
  }

  QString path(const QString& relative) const { return mRoot.filePath(relative); }

  static QByteArray bytesOf(const QString& file)
  {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
  }

  static void write(const QString& file, const QByteArray& bytes)
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(bytes), bytes.size());
  }

  static QStringList entries(const QString& folder)
  {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }

  QTemporaryDir mRoot;
  bool mHadTemporary = false;
  std::string mSavedTemporary;
};

// A writable file in a folder that refuses new entries (made so for real) is saved in place and
// nothing else is left in the folder. When the file itself refuses writing, or writing it in
// place fails, it keeps its previous content byte for byte; when giving that content back fails
// too, a report names the copy that holds it. A new file cannot be made in such a folder.
TEST_P(OvRefusingFolderSaveTest, AWritableFileInAFolderThatRefusesNewEntriesIsSavedInPlace)
{
  struct Case
  {
    const char* mName;
    OvFileReplacement::OvStep mStep;
    QFileDevice::Permissions mMode;
    bool mSaved;
    // The previous content stays only in a copy of the temporary folder that a report names.
    bool mCopyStays;
  };
  const QFileDevice::Permissions writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
  const Case cases[] = {
      {"saved", OvFileReplacement::eNoStep, writable, true, false},
      {"the file itself is read-only", OvFileReplacement::eNoStep, readOnly, false, false},
      {"writing in place fails", OvFileReplacement::eInPlaceWriteStep, writable, false, false},
      {"writing in place and giving the content back fail", OvFileReplacement::eRestoreStep, writable, false, true},
  };
  const QString target = path("shared/scene.xml");
  const QString source = path("new.xml");
  const QByteArray previous = "<scene v='the author&apos;s last good file'/>\n";
  // Larger than one write chunk, so that a failure in place leaves the file half written.
  const QByteArray next = "<scene v='" + QByteArray(300000, 'n') + "'/>\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    ASSERT_TRUE(QFile::setPermissions(target, writable) || !QFile::exists(target));
    write(target, previous);
    ASSERT_TRUE(QFile::setPermissions(target, c.mMode));
    takeReports();
    bool saved = false;
    {
      OvRefusingFolder refusing(QFile::encodeName(path("shared")).toStdString());
      if (!refusing.refuses())
        GTEST_SKIP() << OvRefusingFolder::skipReason();
      OvFileReplacement::failReplacementStepForTesting(c.mStep);
      saved = GetParam().mWrite(source, target, next);
      OvFileReplacement::failReplacementStepForTesting(OvFileReplacement::eNoStep);
    }
    EXPECT_EQ(saved, c.mSaved);
    EXPECT_EQ(entries(path("shared")), QStringList{QStringLiteral("scene.xml")});
    const std::vector<std::string> reports = takeReports();
    const QStringList left = entries(path("temporary"));
    if (c.mSaved) {
      // The document writer indents what it writes: its content is read back as XML.
      QDomDocument written;
      ASSERT_TRUE(written.setContent(bytesOf(target)));
      EXPECT_EQ(written.documentElement().attribute("v").size(), 300000);
    } else if (!c.mCopyStays) {
      EXPECT_EQ(bytesOf(target), previous);
    }
    if (c.mCopyStays) {
      ASSERT_EQ(left.size(), 1);
      const QString copy = path("temporary/") + left[0];
      EXPECT_EQ(bytesOf(copy), previous);
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_NE(reports[0].find("its previous content is in '" + QFile::encodeName(copy).toStdString() + "'"),
                std::string::npos)
          << reports[0];
      QFile::remove(copy);
    } else {
      EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
      EXPECT_TRUE(reports.empty());
    }
  }

  // A new file cannot be made in the folder: the save says so and makes nothing.
  const QString fresh = path("shared/fresh.xml");
  {
    OvRefusingFolder refusing(QFile::encodeName(path("shared")).toStdString());
    if (!refusing.refuses())
      GTEST_SKIP() << OvRefusingFolder::skipReason();
    EXPECT_FALSE(GetParam().mWrite(source, fresh, next));
  }
  EXPECT_EQ(entries(path("shared")), QStringList{QStringLiteral("scene.xml")});
  EXPECT_TRUE(entries(path("temporary")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Writers, OvRefusingFolderSaveTest, ::testing::ValuesIn(cWriters),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                           std::string name;
                           for (const char* letter = info.param.mName; *letter != '\0'; ++letter)
                             if (*letter != ' ')
                               name += *letter;
                           return name;
                         });

} // namespace
