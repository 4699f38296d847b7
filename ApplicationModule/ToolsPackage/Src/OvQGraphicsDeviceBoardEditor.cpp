/*
 * Fills a read-only form with the identity and capabilities of one graphics board. The board comes
 * either from the combo box, whose slot looks it up in the device manager by index, or from a
 * caller through setGraphicsBoard. Both ways end in updateEditor, which copies the board's values
 * into the widgets. Nothing here writes back to the board.
 */
#include "ToolsPackage/OvQGraphicsDeviceBoardEditor.h"

#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"

#include <QEvent>

namespace OvApplication {

OvQGraphicsDeviceBoardEditor::OvQGraphicsDeviceBoardEditor(QWidget* parent, bool showBoardList)
  : QWidget(parent)
{
  setupUi(this);
  OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  // Without a manager the count is 0, which also keeps the later uses of the manager from running
  // on null.
  const unsigned nbBoards = manager != nullptr ? manager->getNbGraphicsBoard() : 0u;
  if (showBoardList) {
    // Items go in by board index, so an item's position is the index graphicsBoardChangeSLot hands
    // back to the manager.
    for (unsigned i = 0; i < nbBoards; ++i)
      mGraphicsDeviceBCombo->addItem(QString::fromStdString(manager->editGraphicsBoard(i)->getName()));
    if (nbBoards > 0)
      mGraphicsDeviceBCombo->setCurrentIndex(0);
    // Connected after the first selection, which thus calls no slot.
    connect(mGraphicsDeviceBCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OvQGraphicsDeviceBoardEditor::graphicsBoardChangeSLot);
  }
  if (nbBoards > 0) {
    // Board 0 matches the combo box's first item. With no board at all, nothing is assigned here.
    mGraphicsBoard = manager->editGraphicsBoard(0);
    updateEditor();
  }
  mGraphicsListLabel->setVisible(showBoardList);
  mGraphicsDeviceBCombo->setVisible(showBoardList);
  // The name label and the list exclude each other: the name is shown only when the user has no
  // list to read it from.
  mName->setVisible(!showBoardList);
  updateEditor();
}

OvQGraphicsDeviceBoardEditor::~OvQGraphicsDeviceBoardEditor() = default;

void OvQGraphicsDeviceBoardEditor::setGraphicsBoard(OvGraphics::OvGraphicsBoard* board)
{
  // Null is accepted, but updateEditor then returns at once, so the form goes on showing the
  // previous board's values.
  mGraphicsBoard = board;
  updateEditor();
}

void OvQGraphicsDeviceBoardEditor::updateEditor()
{
  if (mGraphicsBoard == nullptr)
    return;
  const OvGraphics::OvGraphicsDeviceCapabilities& capabilities = mGraphicsBoard->getCapabilities();
  // Vendor "A", name "B" and version "4.6" read "A - B - OpenGL v4.6".
  mName->setText(QString::fromStdString(mGraphicsBoard->getVendor()) + " - " +
                 QString::fromStdString(mGraphicsBoard->getName()) + " - OpenGL v" +
                 QString::fromStdString(mGraphicsBoard->getVersion()));
  mNbClipPlanes->setText(QString::number(capabilities.getNbClipPlanes()));
  mNbLightUnits->setText(QString::number(capabilities.getNbLightUnits()));
  mNbTextureUnits->setText(QString::number(capabilities.getNbTextureUnits()));
  mMaxTextureWidth->setText(QString::number(capabilities.getMaximumTextureWidth()));
  mMaxTextureHeight->setText(QString::number(capabilities.getMaximumTextureHeight()));
  mMaxTextureDepth->setText(QString::number(capabilities.getMaximumTextureDepth()));
  // Format 'g' with 6 significant digits drops trailing zeros, so 16.0 shows as "16".
  mMaxAnisotropyDegree->setText(QString::number(double(capabilities.getMaximumAnisotropyDegree()), 'g', 6));
  mVPProfile->setText(QString::fromStdString(capabilities.getVertexProgramProfile().name));
  mFPProfile->setText(QString::fromStdString(capabilities.getFragmentProgramProfile().name));
  mNPOTTexture->setChecked(capabilities.isNonPowerOfTwoTextureSupported());
  mNPOTTextureLimited->setChecked(capabilities.isLimitedNonPowerOfTwoTextureSupported());
  mDepthTexture->setChecked(capabilities.isDepthTextureSupported());
  mTextureMirrorOnce->setChecked(capabilities.isTextureMirrorOnceSupported());
  mS3TCCompression->setChecked(capabilities.isS3TCCompressionSupported());
  mVertexBufferObject->setChecked(capabilities.isVertexBufferObjectSupported());
  mPointSprite->setChecked(capabilities.isPointSpriteSupported());
  mFrameBufferObject->setChecked(capabilities.isFrameBufferObjectSupported());
}

void OvQGraphicsDeviceBoardEditor::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange) {
    // The form's texts come back as the form has them, the board's values among them.
    retranslateUi(this);
    updateEditor();
  }
  QWidget::changeEvent(event);
}

void OvQGraphicsDeviceBoardEditor::graphicsBoardChangeSLot(int pGraphicsBoardIndex)
{
  OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  // Qt sends -1 when a combo box loses its selection. An index without a board leaves the current
  // board in place.
  if (manager == nullptr || pGraphicsBoardIndex < 0 || unsigned(pGraphicsBoardIndex) >= manager->getNbGraphicsBoard())
    return;
  setGraphicsBoard(manager->editGraphicsBoard(unsigned(pGraphicsBoardIndex)));
}

} // namespace OvApplication
