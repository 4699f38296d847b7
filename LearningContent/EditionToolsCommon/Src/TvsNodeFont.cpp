#include "EditionToolsCommon/TvsNodeFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>

namespace Talvessa {

void mapNodeFont()
{
  const QString family = QStringLiteral("MS Shell Dlg 2");
  if (!QFont::substitutes(family).isEmpty())
    return;
  // A font of no family takes the face whose name sorts first, whatever its hint asks: with a
  // mathematical or a serif face installed, the nodes were drawn in it.
  QFont sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  sans.setStyleHint(QFont::SansSerif);
  const QString face = QFontInfo(sans).family();
  if (!face.isEmpty() && face != family)
    QFont::insertSubstitution(family, face);
}

} // namespace Talvessa
