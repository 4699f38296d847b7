#include "EditionToolsCommon/TvsNodeFont.h"

#include "ObjectPackage/Tests/OvTestCasesApart.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

using namespace Talvessa;

namespace {

// The font mapping and the faces are the process's own.
OV_TEST_CASES_APART(TvsNodeFontTest);

const QString cNodeFamily = QStringLiteral("MS Shell Dlg 2");

// A serif face whose name sorts before every other, as DejaVu Math TeX Gyre does where the
// extra DejaVu faces are installed: DejaVu Serif, renamed in its name records.
int addSerifSortingFirst()
{
  QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"));
  if (!file.open(QIODevice::ReadOnly))
    return -1;
  QByteArray face = file.readAll();
  const QString from = QStringLiteral("DejaVu Serif");
  const QString to = QStringLiteral("Aaaaaa Serif");
  face.replace(from.toLatin1(), to.toLatin1());
  QByteArray wideFrom;
  QByteArray wideTo;
  for (int i = 0; i < from.size(); ++i) {
    wideFrom.append('\0').append(from.at(i).toLatin1());
    wideTo.append('\0').append(to.at(i).toLatin1());
  }
  face.replace(wideFrom, wideTo);
  return QFontDatabase::addApplicationFontFromData(face);
}

// The nodes are drawn in the face the widgets' text takes, also with a face installed whose
// name sorts first (the nodes of every scenario were drawn in a mathematical serif face); a
// mapping the application made stays.
TEST(TvsNodeFontTest, TheNodeFontIsThePlatformsSansFaceWhicheverFaceSortsFirst)
{
  QFont::removeSubstitutions(cNodeFamily);
  const int added = addSerifSortingFirst();
  ASSERT_NE(added, -1);
  ASSERT_EQ(QFontDatabase::applicationFontFamilies(added), QStringList{QStringLiteral("Aaaaaa Serif")});
  mapNodeFont();
  // The tests' font configuration binds the sans face to DejaVu Sans (Qt keeps the names in
  // lower case).
  EXPECT_EQ(QFont::substitutes(cNodeFamily).join(QLatin1Char(',')).toStdString(), "dejavu sans");
  EXPECT_EQ(QFontInfo(QFont(cNodeFamily, 13)).family().toStdString(), "DejaVu Sans");

  QFont::removeSubstitutions(cNodeFamily);
  QFont::insertSubstitution(cNodeFamily, QStringLiteral("Liberation Sans"));
  mapNodeFont();
  EXPECT_EQ(QFont::substitutes(cNodeFamily).join(QLatin1Char(',')).toStdString(), "liberation sans");

  QFont::removeSubstitutions(cNodeFamily);
  QFontDatabase::removeApplicationFont(added);
}

} // namespace
