#pragma once

#include "OvSceneExport.h"
#include "ObjectPackage/OvDestroyingPointer.h"

#include <memory>

namespace OvGraphics {

class OvGraphicsPipePass;
class OvGraphicsPipeView;
class OvGraphicsViewMultiPass;
class OvPainter;
class OvSorter;
class OvView;

// What a pipe knows of the pass or view that renders through it. It owns the pipe's sorter
// and painter; the other pointers are not owned.
class OV_SCENE_API OvGraphicsPipeContext
{
public:
  OvGraphicsPipeContext() = default;
  // Destroys the sorter, then deletes the painter.
  virtual ~OvGraphicsPipeContext();

  OvGraphicsPipeView* getGraphicsPipeView() const { return mGraphicsPipeView; }
  void setGraphicsPipeView(OvGraphicsPipeView* view) { mGraphicsPipeView = view; }
  OvGraphicsViewMultiPass* getGraphicsViewMultiPass() const { return mGraphicsViewMultiPass; }
  void setGraphicsViewMultiPass(OvGraphicsViewMultiPass* view) { mGraphicsViewMultiPass = view; }
  OvGraphicsPipePass* getGraphicsPipePass() const { return mGraphicsPipePass; }
  void setGraphicsPipePass(OvGraphicsPipePass* pass) { mGraphicsPipePass = pass; }
  void setReferenceView(OvView* view) { mReferenceView = view; }

  const OvSorter* getSorter() const { return mSorter.get(); }
  OvSorter* editSorter() { return mSorter.get(); }
  // Takes the sorter over; the one held before is destroyed.
  void setSorter(OvSorter* sorter);
  const OvPainter* getPainter() const { return mPainter.get(); }
  OvPainter* editPainter() { return mPainter.get(); }
  // Takes the painter over; the one held before is deleted.
  void setPainter(OvPainter* painter);

  // The view of the pipe view, else that of the pipe pass, else null.
  OvView* getView() const;
  // The reference view when set, else getView.
  OvView* getReferenceView() const { return mReferenceView != nullptr ? mReferenceView : getView(); }

private:
  OvGraphicsPipeContext(const OvGraphicsPipeContext&) = delete;
  OvGraphicsPipeContext& operator=(const OvGraphicsPipeContext&) = delete;

  OvGraphicsPipeView* mGraphicsPipeView = nullptr;
  OvGraphicsViewMultiPass* mGraphicsViewMultiPass = nullptr;
  OvGraphicsPipePass* mGraphicsPipePass = nullptr;
  OvView* mReferenceView = nullptr;
  OvFoundation::OvDestroyingPointer<OvSorter> mSorter;
  std::unique_ptr<OvPainter> mPainter;
};

} // namespace OvGraphics
