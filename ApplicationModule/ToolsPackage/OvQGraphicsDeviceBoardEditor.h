#pragma once

#include "OvApplicationExport.h"

#include "ui_GraphicsDeviceBoardEditor.h"

#include <QWidget>

namespace OvGraphics {
class OvGraphicsBoard;
}

namespace OvApplication {

// A read-only panel showing what one graphics board of the device manager offers: its
// description and the capability record measured when the board was read. The board is not
// owned; the panel does not observe the device manager, so the host deletes or re-targets the
// panel before the board goes away. GUI thread only.
class OV_APPLICATION_API OvQGraphicsDeviceBoardEditor : public QWidget, private Ui_GraphicsDeviceBoardEditor
{
  Q_OBJECT

public:
  // With showBoardList the panel offers the list of the manager's boards (board 0 selected)
  // and hides the description line; without it the description line shows board 0.
  explicit OvQGraphicsDeviceBoardEditor(QWidget* parent = nullptr, bool showBoardList = false);
  ~OvQGraphicsDeviceBoardEditor() override;

  // Shows the board (not owned); a null board leaves the controls as they are.
  virtual void setGraphicsBoard(OvGraphics::OvGraphicsBoard* board);
  virtual OvGraphics::OvGraphicsBoard* getGraphicsBoard() const { return mGraphicsBoard; }
  // Fills the controls from the board; nothing without a board.
  virtual void updateEditor();

protected:
  // A language change shows the form's texts in the new language, and the board as before.
  void changeEvent(QEvent* event) override;

private slots:
  void graphicsBoardChangeSLot(int pGraphicsBoardIndex);

private:
  OvGraphics::OvGraphicsBoard* mGraphicsBoard = nullptr;
};

} // namespace OvApplication
