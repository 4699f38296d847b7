#pragma once

#include "OvApplicationExport.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SystemPackage/OvTask.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QImage;

namespace OvGraphics {
class OvTexture;
} // namespace OvGraphics

namespace OvApplication {

// A plain widget that shows one engine texture and follows it: an engine task that the
// scene engine runs before its renderer asks Qt for a repaint whenever the texture's
// modification count moved. Under an OpenGL paint engine the texture is drawn by its GL
// name; under any other engine it is copied once per change through the graphics device into
// an image and drawn from there. Without a texture, or while the copy fails, the widget shows
// its outline crossed by both diagonals. GUI thread only.
class OV_APPLICATION_API OvQtWidget : public QWidget, public OvFoundation::OvTask
{
  Q_OBJECT

public:
  explicit OvQtWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OvQtWidget() override;

  // The same texture changes nothing; another is referenced (the former released) and
  // copied again at the next raster paint.
  void setTexture(OvGraphics::OvTexture* texture);
  OvGraphics::OvTexture* getTexture() const { return mTexture.editPointer(); }
  // The last copied image; null before a copy succeeded.
  const QImage* getImage() const { return mImage.get(); }

  // The engine tick: a repaint request when the texture changed and has a device object.
  void update() override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void synchronizeQImageWithTexture();

private:
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTexture> mTexture;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTexture> mStagingTexture;
  std::unique_ptr<QImage> mImage;
  uint32_t mLastModificationCount = 0xFFFFFFFFu;
  // Modification count of the texture when it was last painted, by either paint engine: the
  // OpenGL engine draws it without a copy, so the copy's count alone would ask for a paint on
  // every tick.
  uint32_t mShownModificationCount = 0xFFFFFFFFu;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvQtWidget;
} // namespace OvGraphics
