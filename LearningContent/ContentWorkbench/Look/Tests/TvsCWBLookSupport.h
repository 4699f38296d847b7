#pragma once

// The application of the look tests, started from the program's shipped settings, and what
// its start reported.

#include <QString>
#include <QStringList>

namespace Talvessa {

class TvsQFrontendApplication;

namespace Testing {

// The started application; null before the test program's main has started it.
TvsQFrontendApplication* lookApplication();
// The settings file the application was started from.
QString lookConfigFile();
// The engine reports and Qt warnings written while the application started.
QStringList startReports();
// The engine reports and Qt warnings written since the last call (start excluded).
QStringList takeReports();

} // namespace Testing
} // namespace Talvessa
