#pragma once

#include "OvApplicationExport.h"

#include <QMap>
#include <QString>

namespace OvApplication {

// Keys of the system strings readSettings hands back.
extern OV_APPLICATION_API const QString cSystemInformationGPUVendor;  // "GPU Vendor"
extern OV_APPLICATION_API const QString cSystemInformationGPUName;    // "GPU Name"
extern OV_APPLICATION_API const QString cSystemInformationGPUDriver;  // "GPU Driver"
extern OV_APPLICATION_API const QString cSystemInformationOGLVersion; // "OpenGL Version"

// Reads a GPU rules file: every "Rule" of its "Settings" element whose conditions hold for
// graphics board 0 (vendor, renderer, drivers, OpenGL version), the system "LINUX" and the
// application name writes its "RenderMode" and "Setting" values into the application
// settings manager; then GPU skinning follows the setting "GPUSkinning" (on without it).
// A missing, unparsable or rootless file gives false, changes no setting and, when asked,
// sets errorMessage. systemInformation, when given, receives the board's strings. Without a
// board the board's strings are empty. GUI thread, with the graphics library started.
OV_APPLICATION_API bool readSettings(const QString& fileName, QString* errorMessage = nullptr,
                                     QMap<QString, QString>* systemInformation = nullptr);

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::readSettings;
} // namespace OvGraphics
