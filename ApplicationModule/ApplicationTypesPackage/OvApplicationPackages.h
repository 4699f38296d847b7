#pragma once

#include "OvApplicationExport.h"

#include <streambuf>

namespace OvFoundation {
class OvResource;
}

namespace OvApplication {

// Package steps of the library start-up, run by OvApplicationLibrary::initialize and
// finalize only.

// The Qt value converters and the "qrc" scheme, through which engine resources read files
// compiled into the Qt resources. Buffers still open at finalize are released.
OV_APPLICATION_API void initializeQtConverters();
OV_APPLICATION_API void finalizeQtConverters();

// The editor types: the settings-editor manager, the style-parameter types and the
// field-editor table.
OV_APPLICATION_API void initializeEditorTypes();
OV_APPLICATION_API void finalizeEditorTypes();

// The "qrc" scheme's buffer functions, called by OvResource::openStreamBuffer and
// closeStreamBuffer. A resource has at most one open buffer; the bridge owns it until it is
// closed. Read mode only. Failures are reported and give null or change nothing.
OV_APPLICATION_API std::streambuf* qtStreamBufferCreator(OvFoundation::OvResource& resource, unsigned mode);
OV_APPLICATION_API void qtStreamBufferDestructor(OvFoundation::OvResource& resource);

// The number of "qrc" buffers open now.
OV_APPLICATION_API unsigned getNbOpenQtResourceBuffers();

} // namespace OvApplication
