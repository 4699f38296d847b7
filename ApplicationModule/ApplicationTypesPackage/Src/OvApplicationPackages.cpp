#include "ApplicationTypesPackage/OvApplicationPackages.h"

#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvStyleParameters.h"
#include "QtIntegration/OvFieldToQVariantConverter.h"
#include "QtIntegration/OvObjectToQVariantConverter.h"
#include "QtIntegration/OvQSettingsEditor.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvObject.h"
#include "SystemPackage/OvMemoryBuffer.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <map>

namespace OvApplication {

namespace {

const char* const cQtResourceScheme = "qrc";

// The converter of reflected objects, registered on both sides of the field/variant
// registry between initializeQtConverters and finalizeQtConverters; owned here.
OvObjectToQVariantConverter* gsObjectConverter = nullptr;

// The open "qrc" buffers by resource address; owns the buffers.
std::map<OvFoundation::OvResource*, OvFoundation::OvMemoryBuffer*> gsOpenBuffers;

} // namespace

std::streambuf* qtStreamBufferCreator(OvFoundation::OvResource& resource, unsigned mode)
{
  if (mode != OvFoundation::OvResource::eRead) {
    OvFoundation::OvException::create("qtStreamBufferCreator(): Qt resource files support Read mode only.");
    return nullptr;
  }
  if (gsOpenBuffers.count(&resource) != 0) {
    OvFoundation::OvException::create("qtStreamBufferCreator(): OvResource already opened.");
    return nullptr;
  }
  QString fileName = QStringLiteral(":") + QString::fromUtf8(resource.getURL().getPath().c_str());
  fileName.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    OvFoundation::OvException::create("qtStreamBufferCreator(): Unable to open the file.");
    return nullptr;
  }
  const QByteArray content = file.readAll();
  OvFoundation::OvMemoryBuffer* buffer = new OvFoundation::OvMemoryBuffer(content.size());
  buffer->sputn(content.constData(), content.size());
  buffer->pubseekpos(0, std::ios_base::in | std::ios_base::out);
  gsOpenBuffers[&resource] = buffer;
  return buffer;
}

void qtStreamBufferDestructor(OvFoundation::OvResource& resource)
{
  auto found = gsOpenBuffers.find(&resource);
  if (found == gsOpenBuffers.end()) {
    OvFoundation::OvException::create("qtStreamBufferDestructor(): OvResource not opened.");
    return;
  }
  delete found->second;
  gsOpenBuffers.erase(found);
}

unsigned getNbOpenQtResourceBuffers()
{
  return static_cast<unsigned>(gsOpenBuffers.size());
}

void initializeQtConverters()
{
  OvFieldToQVariantConvertersRepository::initializeSingleton();
  if (gsObjectConverter == nullptr) {
    gsObjectConverter = new OvObjectToQVariantConverter;
    OvFieldToQVariantConvertersRepository* repository = OvFieldToQVariantConvertersRepository::get();
    repository->registerConverter(&OvFoundation::OvObject::getType(),
                                  static_cast<OvFieldToQVariantConverter*>(gsObjectConverter));
    repository->registerConverter(QMetaType::QObjectStar, static_cast<QVariantToOvFieldConverter*>(gsObjectConverter));
  }
  OvFoundation::OvResource::OvSchemeManager manager;
  manager.mOpenFunction = &qtStreamBufferCreator;
  manager.mCloseFunction = &qtStreamBufferDestructor;
  OvFoundation::OvResource::addBufferCreator(cQtResourceScheme, manager);
}

void finalizeQtConverters()
{
  OvFoundation::OvResource::removeBufferCreator(cQtResourceScheme);
  if (gsObjectConverter != nullptr) {
    if (OvFieldToQVariantConvertersRepository* repository = OvFieldToQVariantConvertersRepository::get()) {
      repository->unregisterQVariantConverter(gsObjectConverter);
      repository->unregisterOvFieldConverter(gsObjectConverter);
    }
    delete gsObjectConverter;
    gsObjectConverter = nullptr;
  }
  OvFieldToQVariantConvertersRepository::finalizeSingleton();
  // The buffers are released here rather than through their resources: a resource whose
  // second open failed has forgotten its buffer and may be gone already, so its address must
  // not be followed.
  for (auto& entry : gsOpenBuffers)
    delete entry.second;
  gsOpenBuffers.clear();
}

void initializeEditorTypes()
{
  OvSettingsEditorManager::initializeClass();
  OvStyleParameters::initializeClass();
  OvQAttributeItemDelegate::initializeDefaultEditors();
}

void finalizeEditorTypes()
{
  OvQAttributeItemDelegate::finalizeEditors();
  OvStyleParameters::finalizeClass();
  OvSettingsEditorManager::finalizeClass();
}

} // namespace OvApplication
