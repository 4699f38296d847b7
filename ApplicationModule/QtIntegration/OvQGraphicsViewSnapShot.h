#pragma once

#include "OvApplicationExport.h"

#include <QImage>

namespace OvApplication {

class OvQGraphicsView;

// A picture of the view, engine background and Qt items, drawn at width x height whatever
// the view's size on screen: the view is resized so that its viewport has that size (up to 20 tries while Qt settles; a view that
// cannot take the size is grabbed at the size it reached), drawn, its GL viewport's frame
// buffer grabbed without alpha, and its former size restored the same way. Processes pending
// events. GUI thread only; a null image when the viewport is not a QGLWidget.
OV_APPLICATION_API QImage snapShot(OvQGraphicsView& view, unsigned width, unsigned height);

} // namespace OvApplication
