#pragma once

#include "OvApplicationExport.h"
#include "ToolsPackage/OvQFormWidget.h"

#include "ui_OvQParticleEditorWidget.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <memory>
#include <string>

namespace OvFoundation {
class OvObject;
}
namespace OvScene {
class OvCameraNode;
class OvParticleConfigurator;
class OvParticleSystemNodeInterface;
} // namespace OvScene

namespace OvApplication {

// How particle systems are drawn for one camera. "Shadowed" switches the "Shadow" program
// label of every particle shader (engine-wide, whatever the camera). "Soft Particle"
// installs soft particles on the camera the first time it is checked: a particle pass at the
// chosen frame size and a compose pass; unchecking only disables both. The softness reaches
// every particle system of the particle pass, also those the pass reports later; the opacity
// reaches the compose pass.
//
// The camera is not owned and may be null. The editor owns its configurator (made on the
// first check); deleting the editor leaves the passes in the camera's scene. Moving to another
// camera takes the passes out of the former camera's scene and installs a new pair on the new
// one, enabled as "Soft Particle" shows. A camera that ends meanwhile is forgotten. A pair that
// an earlier editor left for the camera is taken up and shown as it is, not installed a second
// time. GUI thread.
class OV_APPLICATION_API OvQParticleEditorWidget : public OvQFormWidget<Ui_OvQParticleEditorWidget>,
                                                   public OvFoundation::OvHasSlots
{
  Q_OBJECT

public:
  explicit OvQParticleEditorWidget(QWidget* parent = nullptr);
  OvQParticleEditorWidget(OvScene::OvCameraNode* camera, QWidget* parent);
  ~OvQParticleEditorWidget() override;

  void setCameraNode(OvScene::OvCameraNode* camera);
  OvScene::OvCameraNode* getCameraNode() const { return mCameraNode; }
  // Null until soft particles are first switched on.
  OvScene::OvParticleConfigurator* getConfigurator() const { return mConfigurator.get(); }

  // Act as the user's edits of the controls do.
  void setSoftParticleEnabled(bool enabled);
  void setSoftness(double softness);
  void setOpacityFactor(double opacity);

protected:
  // Gives a particle system the particle pass reports the current softness.
  void particleSystemNodeAddedSlot(OvScene::OvParticleSystemNodeInterface* node);

protected slots:
  void onShadowedCheckBoxStateChanged(int pState);
  void onSoftParticleGroupBoxToggled(bool pState);
  void onSoftnessChanged(double pValue);
  void onOpacityFactorChanged(double pValue);
  void onFramSizeCurrentIndexChanged(int pIndex);

private:
  void initialize();
  void connectParticlePass(bool connect);
  void showFrameSize();
  void pushControlValues();
  // Takes up the pair that an earlier editor left for the camera and shows it as it is: on or
  // off, its frame size, softness and opacity. Nothing while the editor has a configurator.
  // True when a pair was taken up.
  bool takeUpPair();
  // A camera that ends while shown is forgotten, so that it is never reached again.
  void followCamera();
  void cameraModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                      const std::string& name, unsigned index);

  OvScene::OvCameraNode* mCameraNode = nullptr;
  std::unique_ptr<OvScene::OvParticleConfigurator> mConfigurator;
};

} // namespace OvApplication
