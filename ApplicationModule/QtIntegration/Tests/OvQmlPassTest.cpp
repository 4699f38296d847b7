/*
 * Checks OvQmlPass, a graphics pass that renders a QML document into a framebuffer object, by
 * running frames on it and comparing pixels read back, signal counts and error reports with what
 * is expected. A case usually makes a pass, connects a listener to it, writes a document into the
 * fixture's temporary folder, runs frames and then looks at the result. The first group needs no
 * OpenGL context; the second group's fixture skips its cases unless they run on xcb. Error reports
 * are shared state: what a case leaves untaken fails it in TearDown. The QML engine is shared
 * between passes and deleted at the end of a suite. The cases that need a Qt device replace the
 * default graphics device while their window lives.
 */
#include "QtIntegration/OvGraphicsDevice_qt5.h"
#include "QtIntegration/OvQOpenGLWindow.h"
#include "QtIntegration/OvQWindow.h"
#include "QtIntegration/OvQmlPass.h"
#include "QtIntegration/OvQmlRenderControl.h"
#include "QtIntegration/OvQtPassEventHandler.h"

#include "OvApplicationTestEnvironment.h"
#include "OvCanvasPixel.h"
#include "OvLocalHttpServer.h"
#include "OvPassClick.h"
#include "OvXcbTest.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_glx.h"
#include "ObjectPackage/OvInputEvent.h"
#include "ObjectPackage/OvSlot.h"
#include "ResourcePackage/OvTexture.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvPassEventHandler.h"
#include "ViewPackage/OvScreenPass.h"

#include <QFileInfo>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QKeyEvent>
#include <QOpenGLFunctions>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>
#include <QWindow>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace OvGraphics;

namespace OvApplication {
namespace {

using OvFoundation::OvColor;
using Pixel = std::array<int, 4>;

// The channels stand in the order red, green, blue, alpha and run from 0 to 255, as bytes() fills
// them. Transparent is what a pass reads when it has a framebuffer object but no document drawn in
// it.
const Pixel cTransparent = {0, 0, 0, 0};
const Pixel cQmlRed = {255, 0, 0, 255};
const Pixel cQmlGreen = {0, 255, 0, 255};
// White is the answer of a read-back that has nothing to read: no framebuffer object yet, no
// context, or a point outside the framebuffer object. The cases use it to tell "nothing there"
// from "nothing drawn", which reads as cTransparent.
const Pixel cWhite = {255, 255, 255, 255};
// The border of the error page.
const Pixel cErrorBorder = {0xCE, 0x4B, 0x4A, 255};

// The root item states no size, so its halves show the size the pass gives it. With red above
// green a swapped y axis shows at once: at 64 x 32 the rows 0 to 15 are red and 16 to 31 green.
const char* const cRedOverGreen = "import QtQuick 2.2\n"
                                  "Item {\n"
                                  "  Rectangle { width: parent.width; height: parent.height / 2; color: '#ff0000' }\n"
                                  "  Rectangle { y: parent.height / 2; width: parent.width; height: parent.height / 2;"
                                  " color: '#00ff00' }\n"
                                  "}\n";
const char* const cBroken = "import QtQuick 2.2\nItem {\n  Rectangle { colour: 'red' }\n}\n";

// Rounds each channel to the nearest byte, since a cast alone cuts off the fraction. A stored 128
// comes back as about 0.50196; times 255 that may fall just below 128, which the added 0.5 lifts
// to about 128.5 and the cast turns into 128.
Pixel bytes(const OvColor& color)
{
  const auto byte = [](float value) { return static_cast<int>(value * 255.0f + 0.5f); };
  return {byte(color.getRed()), byte(color.getGreen()), byte(color.getBlue()), byte(color.getAlpha())};
}

// Deletes an unreferenced pass.
struct OvPassDestroyer
{
  // A pass ends through the engine's destroy, so a plain unique_ptr, which calls delete, does not
  // fit. Put only a pass into OvPassPointer that no view holds; the passes made by
  // createQmlPassOverlayView stay raw pointers for that reason.
  void operator()(OvQmlPass* pass) const { pass->destroy(true); }
};
using OvPassPointer = std::unique_ptr<OvQmlPass, OvPassDestroyer>;

// Counts the pass's engine signals.
struct OvPassListener : public OvFoundation::OvHasSlots
{
  // Counting starts with the construction, so signals raised before it are missed. The slots point
  // at this object; the cases declare a listener after its pass, which makes it go before the pass
  // does.
  explicit OvPassListener(OvQmlPass& pass)
  {
    pass.editNeedUpdateSignal().connect(
        OvFoundation::OvSlot1<OvPassListener, const OvQmlPass*>(this, &OvPassListener::needUpdate));
    pass.editTextureHandleModifiedSignal().connect(
        OvFoundation::OvSlot0<OvPassListener>(this, &OvPassListener::textureHandleModified));
    pass.editQmlLoadedSignal().connect(OvFoundation::OvSlot0<OvPassListener>(this, &OvPassListener::qmlLoaded));
  }
  void needUpdate(const OvQmlPass* pass)
  {
    ++mNeedUpdates;
    // Kept to be compared with the pass's address only; it is not followed anywhere.
    mLastPass = pass;
  }
  void textureHandleModified() { ++mTextureHandles; }
  void qmlLoaded() { ++mLoaded; }
  unsigned mNeedUpdates = 0;
  unsigned mTextureHandles = 0;
  unsigned mLoaded = 0;
  const OvQmlPass* mLastPass = nullptr;
};

// Records what reaches the desktop's URL opening.
class OvUrlRecorder : public QObject
{
  Q_OBJECT

public slots:
  // QDesktopServices finds this slot by the text "open" through the meta-object. Its name, its
  // QUrl parameter and the Q_OBJECT macro therefore belong together, and renaming it here alone
  // would leave the handlers without a target at run time.
  void open(const QUrl& url) { mUrls.append(url); }

public:
  // Addresses in the order they were opened. A case that checks several inputs clears the list
  // between them.
  QList<QUrl> mUrls;
};

// The schemes whose opening is diverted to the recorder. A scheme without a handler would go to
// the real desktop, where a wrong opening would start a browser or an editor instead of showing up
// as a failed expectation.
const char* const cRecordedSchemes[] = {"file", "http", "https", "ftp", "qrc"};

class OvQmlPassTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    // Without a folder no document could be written. A fatal failure in SetUp keeps GoogleTest
    // from running the body of the case, while TearDown still runs.
    ASSERT_TRUE(mFolder.isValid());
  }
  void TearDown() override
  {
    // Clean-ups of destroyed passes run through the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A report that a case expects must be fetched with takeReports inside the case, which also
    // removes it; what is left here counts as unexpected. The loop comes after the deferred
    // deletions so that reports raised by a clean-up are caught as well.
    for (const std::string& report : takeReports())
      ADD_FAILURE() << report;
    OvApplication::Testing::OvApplicationTest::TearDown();
  }
  // The library's start-up may have registered the type already: it is then left to it.
  static void SetUpTestSuite()
  {
    // Read before initializeClass, because afterwards msType no longer tells who registered the
    // type. TearDownTestSuite unregisters it only when it was missing here.
    msTypeRegisteredHere = OvQmlPass::msType == nullptr;
    OvQmlPass::initializeClass();
  }
  static void TearDownTestSuite()
  {
    // The order matters: pending clean-ups of passes run while the engine still exists, then the
    // engine goes, and the type is unregistered last.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With false the engine is only asked for and not made, as the expectation after it shows. If
    // no case of the suite made one, the pointer is null and delete does nothing.
    delete OvQmlPass::getQmlEngine(false);
    EXPECT_EQ(nullptr, OvQmlPass::getQmlEngine(false)) << "a deleted engine is no longer shared";
    if (msTypeRegisteredHere)
      OvQmlPass::finalizeClass();
  }

  // Writes the text under the given name in the temporary folder and returns the path. An existing
  // file is replaced, which is how the cases imitate a user saving a document again. The file is
  // closed when the function returns, so the content is on disk before a pass reads it. A
  // subfolder in the name has to exist already.
  QString writeFile(const QString& name, const char* text)
  {
    const QString path = mFolder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
  }
  // A default QSize is invalid, so without an argument setFboSize is not called and the pass takes
  // its size from the viewport given to adaptView. With a valid size the framebuffer object keeps
  // that size whatever the viewport is.
  static OvPassPointer makePass(const QSize& size = QSize())
  {
    OvPassPointer pass(OvQmlPass::create());
    if (size.isValid())
      pass->setFboSize(size);
    return pass;
  }
  // Runs one frame directly on the pass, without a view or canvas. preRender has to come first,
  // since it prepares what doRender draws with; the Quick window, for example, exists after it. A
  // failing document needs more than one frame until its error page is drawn, hence the repeated
  // calls in those cases.
  static void frame(OvQmlPass& pass)
  {
    pass.preRender();
    pass.doRender();
    pass.postRender();
  }
  // Here x and y count framebuffer pixels from the top left corner. No view is passed, so no view
  // position or scaling enters the result.
  static Pixel pixel(OvQmlPass& pass, unsigned x, unsigned y) { return bytes(pass.getPixelColor(nullptr, x, y)); }
  // Frames (with the events between them) until the condition holds, for up to 5 seconds.
  static bool framesUntil(OvQmlPass& pass, const std::function<bool()>& condition)
  {
    // qWaitFor handles events between its tries, which lets file watchers and network replies
    // reach the pass. The condition is asked after the frame, so it sees what that frame did. On a
    // timeout the result is false, and the callers must check it.
    return QTest::qWaitFor(
        [&] {
          frame(pass);
          return condition();
        },
        5000);
  }

  // GoogleTest makes a new fixture object for each case, so each case starts with an empty folder,
  // and the folder is removed together with the object.
  QTemporaryDir mFolder;
  // Static, because the suite's set-up and tear-down are static functions and run without a
  // fixture object.
  inline static bool msTypeRegisteredHere = false;
};

// ---- Without an OpenGL context

TEST_F(OvQmlPassTest, IsRegisteredByNameAsAGraphicsPassWithoutMembers)
{
  OvGraphics::Testing::expectRegisteredAsTabled({"OvQmlPass", "OvGraphicsPass", 0, false, {}, {}, {}});
  OvPassPointer pass = makePass();
  EXPECT_EQ(pass.get(), OvQmlPass::cast(pass.get()));
  EXPECT_EQ(nullptr, OvQmlPass::cast(nullptr));
  // The clone comes back as a base pointer and is a second object to be destroyed, so it gets its
  // own OvPassPointer. Comparing the type shows that the copy is a QML pass and not just a copy of
  // its base part.
  OvPassPointer copy(static_cast<OvQmlPass*>(pass->clone()));
  EXPECT_EQ(&OvQmlPass::getType(), &copy->getObjectType());
}

// Signals can be reached by name and by index. Indices of the base class come first and the pass's
// own three follow, so if the base had 5 signals, the own ones would be 5, 6 and 7, and 8 would
// answer null.
TEST_F(OvQmlPassTest, ItsThreeEngineSignalsAreReflectedByNameAndIndex)
{
  OvPassPointer pass = makePass();
  OvFoundation::OvObject& object = *pass;
  // The qualified call goes past the override in OvQmlPass and gives the count of the base class
  // alone. Taking it at run time keeps the case valid when the base class gains a signal.
  const unsigned inherited = pass->OvGraphicsPass::getNbSignals(true);
  EXPECT_EQ(3u, object.getNbSignals(false));
  EXPECT_EQ(inherited + 3, object.getNbSignals(true));
  // The position of a row is the signal's offset behind the inherited ones, so the order of the
  // rows is part of what is checked.
  const std::vector<std::pair<std::string, OvFoundation::OvSignal*>> rows = {
      {"needUpdate", &pass->editNeedUpdateSignal()},
      {"textureHandleModified", &pass->editTextureHandleModifiedSignal()},
      {"qmlLoaded", &pass->editQmlLoadedSignal()}};
  for (unsigned i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].first);
    EXPECT_EQ(rows[i].second, object.editSignal(rows[i].first));
    EXPECT_EQ(rows[i].second, object.editSignal(inherited + i));
    EXPECT_EQ(rows[i].first, object.getSignalName(*rows[i].second));
    EXPECT_EQ(2u, object.getSignalAccess(*rows[i].second));
  }
  EXPECT_EQ(nullptr, object.editSignal(inherited + 3));

  // Raising a signal by its member calls the connected slots.
  OvPassListener listener(*pass);
  pass->needUpdate(pass.get());
  pass->textureHandleModified();
  pass->qmlLoaded();
  EXPECT_EQ(1u, listener.mNeedUpdates);
  EXPECT_EQ(pass.get(), listener.mLastPass);
  EXPECT_EQ(1u, listener.mTextureHandles);
  EXPECT_EQ(1u, listener.mLoaded);
}

TEST_F(OvQmlPassTest, TheFrameBufferIsTheAdoptingOneAndCannotBeReplaced)
{
  OvPassPointer pass = makePass();
  OvFrameBuffer* frameBuffer = pass->editFrameBuffer();
  ASSERT_NE(nullptr, frameBuffer);
  EXPECT_TRUE(frameBuffer->isPersistent());
  ASSERT_EQ(1u, frameBuffer->getNbColorTexture());
  OvTexture* texture = pass->getTexture();
  ASSERT_NE(nullptr, texture);
  EXPECT_EQ(OvTexture::eMagLinear, texture->getMagnifyFilter());
  EXPECT_EQ(OvTexture::eMinLinear, texture->getMinifyFilter());
  // The pass refuses the offered frame buffer and does not take it over, so the case still owns it
  // and destroys it itself.
  OvFrameBuffer* other = OvFrameBuffer::create();
  static_cast<OvGraphicsPass&>(*pass).setFrameBuffer(other, false);
  EXPECT_EQ(frameBuffer, pass->editFrameBuffer());
  other->destroy(true);

  // Nothing rendered yet: no context, opaque white everywhere.
  EXPECT_EQ(cWhite, pixel(*pass, 0, 0));
  EXPECT_EQ(QUrl("qrc:///qml/QMLErrorsReport"), pass->getErrorsReport());
  EXPECT_EQ(nullptr, pass->getQuickWindow());
  // Before a host window is set the control answers null, and it accepts a null offset pointer as
  // well. With a host it answers that window.
  OvQmlRenderControl control;
  EXPECT_EQ(nullptr, control.renderWindow(nullptr));
  QWindow host;
  control.setRenderWindow(&host);
  QPoint offset(3, 4);
  EXPECT_EQ(&host, control.renderWindow(&offset));
  EXPECT_EQ(QPoint(3, 4), offset) << "the offset is left as it is";
}

// The flag and the signal step by step: a new pass is already marked, so marking it raises
// nothing. After it is cleared, setQml marks it and raises signal 1. The second setQml and
// setNeedUpdate(true) find it marked and stay silent. Clearing and marking once more raises signal
// 2.
TEST_F(OvQmlPassTest, NeedUpdateFiresOncePerChangeFromFalseToTrue)
{
  OvPassPointer pass = makePass();
  OvPassListener listener(*pass);
  EXPECT_TRUE(pass->isNeedUpdate()) << "a new pass wants its first frame";
  pass->setNeedUpdate(true);
  EXPECT_EQ(0u, listener.mNeedUpdates);
  pass->setNeedUpdate(false);
  pass->setQml(writeFile("Red.qml", cRedOverGreen));
  EXPECT_EQ(1u, listener.mNeedUpdates);
  pass->setQml(QUrl("qrc:///none.qml"), false);
  pass->setNeedUpdate(true);
  EXPECT_EQ(1u, listener.mNeedUpdates);
  pass->setNeedUpdate(false);
  pass->setNeedUpdate(true);
  EXPECT_EQ(2u, listener.mNeedUpdates);
}

// Calls the slot that the error page uses to open the file of an error. An address goes to the
// desktop only if it names an existing local file; everything else in the table leaves the
// recorder empty and leads to exactly one report.
TEST_F(OvQmlPassTest, OnlyLocalFilesThatExistAreOpened)
{
  OvUrlRecorder recorder;
  for (const char* scheme : cRecordedSchemes)
    QDesktopServices::setUrlHandler(scheme, &recorder, "open");
  const QString existing = writeFile("Broken.qml", cBroken);
  struct Row
  {
    const char* name;
    // A QVariant, so that a row can hold a QUrl, the same address as text, or nothing.
    QVariant url;
    bool opened;
  };
  const std::vector<Row> rows = {
      {"an existing local file", QUrl::fromLocalFile(existing), true},
      {"the same as text", QUrl::fromLocalFile(existing).toString(), true},
      {"a missing local file", QUrl::fromLocalFile(mFolder.filePath("Missing.qml")), false},
      {"a folder", QUrl::fromLocalFile(mFolder.path()), false},
      {"a web document", QUrl("http://example.com/Broken.qml"), false},
      {"a secure web document", QUrl("https://example.com/Broken.qml"), false},
      {"a resource", QUrl("qrc:///qml/QMLErrorsReport"), false},
      {"a relative path", QUrl("Broken.qml"), false},
      {"no url", QVariant(), false},
  };
  OvPassPointer pass = makePass();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Emptied for each row, otherwise the address opened by an earlier row would be counted again.
    recorder.mUrls.clear();
    QVariantMap error;
    // An invalid variant leaves the key out, so the last row passes an error without any url
    // instead of one with an empty url.
    if (row.url.isValid())
      error.insert("url", row.url);
    // The slot is called by name, as QML would do it. Its parameter is a QVariant, so the map is
    // wrapped in one; with another argument type invokeMethod would not find the slot and would
    // return false.
    ASSERT_TRUE(QMetaObject::invokeMethod(pass.get(), "onOpenError", Q_ARG(QVariant, error)));
    const std::vector<std::string> reports = takeReports();
    if (row.opened) {
      ASSERT_EQ(1, recorder.mUrls.size());
      EXPECT_EQ(QUrl::fromLocalFile(existing), recorder.mUrls.front());
      EXPECT_TRUE(reports.empty());
    } else {
      EXPECT_TRUE(recorder.mUrls.isEmpty());
      ASSERT_EQ(1u, reports.size());
      // A position of 0 means that the report starts with this text. The rest holds the refused
      // address, which differs from row to row.
      EXPECT_EQ(0u, reports[0].find("OvQmlPass::onOpenError() : Refused to open '")) << reports[0];
    }
  }
  // URL handlers belong to the whole process, while the recorder is a local object, so they are
  // taken off before it ends.
  for (const char* scheme : cRecordedSchemes)
    QDesktopServices::unsetUrlHandler(scheme);
}

// One row per argument pair of the builder.
struct OvQmlOverlayRow
{
  // Becomes the last part of the case's name through the generator given to
  // INSTANTIATE_TEST_SUITE_P. GoogleTest wants such names to be unique and free of spaces and
  // punctuation.
  const char* name;
  bool blendOverParent;
  bool withParent;
  bool handleEvents;
};

// Derives from the common fixture, so the engine handling of the suite and the check for untaken
// reports hold for the parametrised cases too.
class OvQmlPassOverlayViewTest : public OvQmlPassTest, public ::testing::WithParamInterface<OvQmlOverlayRow>
{
};

TEST_P(OvQmlPassOverlayViewTest, BuildsTheQmlPassAndABlendingScreenPass)
{
  const OvQmlOverlayRow& row = GetParam();
  OvGraphicsViewMultiPass* parent = row.withParent ? OvGraphicsViewMultiPass::create() : nullptr;
  // An untouched view, made only to read the default clear order from. An overlay that does not
  // blend must keep that default.
  OvGraphicsViewMultiPass* fresh = OvGraphicsViewMultiPass::create();
  OvGraphicsViewMultiPass* view = OvQmlPass::createQmlPassOverlayView(parent, row.blendOverParent, row.handleEvents);
  ASSERT_NE(nullptr, view);
  EXPECT_EQ("OverlayQmlPass", view->getName());
  OvQmlPass* pass = OvQmlPass::cast(view->editMainPass());
  ASSERT_NE(nullptr, pass);
  EXPECT_EQ(-1.0f, pass->getPriority());
  // Without handleEvents the view gives its main pass the plain handler, which forwards
  // nothing to Qt.
  ASSERT_EQ(1u, pass->getNbEventHandlers());
  // The Qt handler is itself an OvPassEventHandler, so a cast to the base class would accept both
  // kinds. The typeid comparison below therefore asks for exactly the base class when handleEvents
  // is off.
  OvPassEventHandler* handler = pass->editEventHandler(0);
  if (row.handleEvents)
    EXPECT_NE(nullptr, OvQtPassEventHandler::cast(handler)) << "the Qt handler with handleEvents";
  else
    EXPECT_EQ(typeid(OvPassEventHandler), typeid(*handler)) << "no Qt handler without handleEvents";
  // The list holds the additional passes without the main pass, so its only entry is the screen
  // pass that draws the document's texture.
  ASSERT_EQ(1u, view->getAllPasses().size());
  OvScreenPass* screen = dynamic_cast<OvScreenPass*>(view->getAllPasses()[0]);
  ASSERT_NE(nullptr, screen);
  EXPECT_EQ(0.0f, screen->getPriority());
  EXPECT_FALSE(screen->isVerticalFlipEnabled());
  EXPECT_FALSE(screen->getSplitStereoUV());
  EXPECT_EQ(OvColor(0, 0, 0, 0), screen->getBackgroundColor());
  const OvShader* shader = screen->getShader();
  ASSERT_NE(nullptr, shader);
  ASSERT_NE(nullptr, shader->getProgramState());
  // The factors suit colours already multiplied by their alpha. Half red is stored as (128, 0, 0,
  // 128); over blue the result is red 128 * 1 and blue 255 * (1 - 128 / 255) = 127. With the
  // source alpha as first factor red would be multiplied twice and end near 64.
  if (row.blendOverParent) {
    EXPECT_EQ(0u, view->getClearOrder());
    EXPECT_EQ(OvFoundation::eEnabled, shader->getBlendFunctionActivation());
    EXPECT_EQ(OvBlendFunction::eOne, shader->getBlendFunction().getSource()) << "the content is premultiplied";
    EXPECT_EQ(OvBlendFunction::eInvSrcAlpha, shader->getBlendFunction().getDestination());
    EXPECT_EQ(OvBlendFunction::eAdd, shader->getBlendFunction().getOperation());
  } else {
    EXPECT_EQ(fresh->getClearOrder(), view->getClearOrder());
    EXPECT_NE(OvFoundation::eEnabled, shader->getBlendFunctionActivation());
  }
  EXPECT_EQ(parent, view->editParent());
  // Destroying the parent takes the overlay view with it, so the view is destroyed on its own only
  // when it has no parent. Doing both would end it twice.
  if (parent != nullptr) {
    ASSERT_EQ(1u, parent->getNbGraphicsViewsMultiPass());
    EXPECT_EQ(view, parent->getGraphicsViewMultiPass(0));
    parent->destroy();
  } else {
    view->destroy();
  }
  fresh->destroy();
}

// Covers the four combinations of blending and parent without event handling, and one row that
// turns the handling on. The lambda turns the row's name into the name of the case.
INSTANTIATE_TEST_SUITE_P(Arguments, OvQmlPassOverlayViewTest,
                         ::testing::Values(OvQmlOverlayRow{"BlendingIntoAParent", true, true, false},
                                           OvQmlOverlayRow{"OpaqueWithoutParent", false, false, false},
                                           OvQmlOverlayRow{"BlendingWithoutParent", true, false, false},
                                           OvQmlOverlayRow{"OpaqueIntoAParent", false, true, false},
                                           OvQmlOverlayRow{"HandlingEvents", true, true, true}),
                         [](const ::testing::TestParamInfo<OvQmlOverlayRow>& info) { return info.param.name; });

// ---- With OpenGL contexts: the cases run on xcb

// The largest texture side GL makes here; 0 without a context.
GLint largestTextureSize()
{
  // Uses a context and an offscreen surface of its own, so the limit is known before any window
  // has a context. Afterwards no context is current on the thread, whatever was current before;
  // call it before making another one current.
  GLint largest = 0;
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  // The 0 lets the caller stop with ASSERT_GT, before it derives a size such as largest + 1 from a
  // limit that was never read.
  if (!context.create() || !context.makeCurrent(&surface))
    return 0;
  context.functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  context.doneCurrent();
  return largest;
}

class OvQmlPassXcbTest : public OvQmlPassTest
{
protected:
  void SetUp() override
  {
    // The common set-up runs before the skip, because TearDown runs for a skipped case as well and
    // relies on it. Skipping inside SetUp keeps the body of the case from running.
    OvQmlPassTest::SetUp();
    OV_SKIP_UNLESS_ON_XCB();
  }
};

TEST_F(OvQmlPassXcbTest, ReadsTransparentWithoutDocumentAndTheTopRowOfADocument)
{
  OvPassPointer pass = makePass(QSize(64, 32));
  OvPassListener listener(*pass);
  // A frame without a document still makes the framebuffer object, which explains the one texture
  // handle signal, and leaves it cleared to transparent.
  frame(*pass);
  EXPECT_EQ(cTransparent, pixel(*pass, 10, 10)) << "no document";
  EXPECT_EQ(1u, listener.mTextureHandles);

  pass->setQml(writeFile("Red.qml", cRedOverGreen));
  frame(*pass);
  EXPECT_EQ(1u, listener.mLoaded);
  ASSERT_NE(nullptr, pass->getQuickItem());
  // The document gives its root no size, so 64 x 32 comes from the framebuffer object. Valid
  // points therefore run from (0, 0) to (63, 31), and the reads at x = 64 and y = 32 below lie
  // just outside.
  EXPECT_EQ(64.0, pass->getQuickItem()->width());
  EXPECT_EQ(32.0, pass->getQuickItem()->height());
  EXPECT_EQ(cQmlRed, pixel(*pass, 0, 0)) << "y counts from the top";
  EXPECT_EQ(cQmlRed, pixel(*pass, 63, 0));
  EXPECT_EQ(cQmlGreen, pixel(*pass, 63, 31));
  EXPECT_EQ(cWhite, pixel(*pass, 64, 0)) << "x = W";
  EXPECT_EQ(cWhite, pixel(*pass, 0, 32)) << "y = H";
  // Without a view there is nothing to convert, and the point comes back unchanged as floats.
  const OvFoundation::OvVec2<float> position = pass->getScenePosition(nullptr, OvFoundation::OvVec2<int>(7, 9));
  EXPECT_EQ(7.0f, position.x);
  EXPECT_EQ(9.0f, position.y);

  // An unchanged document renders nothing and keeps its content.
  frame(*pass);
  // The frame clears the mark. Only because of that can the property change below raise the signal
  // again.
  EXPECT_FALSE(pass->isNeedUpdate());
  EXPECT_EQ(cQmlRed, pixel(*pass, 5, 0));
  // A changed property of the document asks for one frame.
  const unsigned asked = listener.mNeedUpdates;
  QQmlProperty::write(pass->getQuickItem()->childItems().at(0), "color", QColor(0, 0, 255));
  EXPECT_EQ(asked + 1, listener.mNeedUpdates);
  QQmlProperty::write(pass->getQuickItem()->childItems().at(1), "color", QColor(0, 0, 255));
  EXPECT_EQ(asked + 1, listener.mNeedUpdates) << "already marked";
  frame(*pass);
  EXPECT_EQ(Pixel({0, 0, 255, 255}), pixel(*pass, 5, 0));

  // A document whose root is not a visual item shows nothing.
  pass->setQml(writeFile("Plain.qml", "import QtQml 2.2\nQtObject {}\n"));
  // Such a document compiles and is created without an error, so it also leaves no report;
  // TearDown would fail the case otherwise. What was drawn before is cleared away all the same.
  frame(*pass);
  frame(*pass);
  EXPECT_EQ(nullptr, pass->getQuickItem());
  EXPECT_EQ(cTransparent, pixel(*pass, 5, 0));
}

// Follows the count of new framebuffer objects: 1 for the viewport of 40 x 20, still 1 for the
// same size, 2 for 80 x 30, 3 for the fixed 16 x 8, and still 3 when the viewport grows to 100 x
// 50. Frame buffer, root item and Quick window have to change size together, otherwise the
// document would be cut off or stretched.
TEST_F(OvQmlPassXcbTest, ANewViewportSizeRecreatesTheFboButAFixedSizeIgnoresIt)
{
  OvPassPointer pass = makePass();
  OvPassListener listener(*pass);
  pass->setQml(writeFile("Red.qml", cRedOverGreen));
  pass->adaptView(40, 20, false, OvFoundation::OvRect<float>(0, 0, 40, 20), nullptr);
  frame(*pass);
  EXPECT_EQ(1u, listener.mTextureHandles);
  EXPECT_EQ(40, pass->editFrameBuffer()->getWidth());
  EXPECT_EQ(cQmlGreen, pixel(*pass, 39, 19));
  EXPECT_EQ(cWhite, pixel(*pass, 40, 19));
  frame(*pass);
  EXPECT_EQ(1u, listener.mTextureHandles) << "the same size keeps the framebuffer object";

  const unsigned asked = listener.mNeedUpdates;
  // The return value tells that the viewport changed. The framebuffer object itself is replaced
  // only in the next frame.
  EXPECT_TRUE(pass->adaptView(80, 30, false, OvFoundation::OvRect<float>(0, 0, 80, 30), nullptr));
  EXPECT_EQ(asked + 1, listener.mNeedUpdates) << "a new viewport marks the pass";
  frame(*pass);
  EXPECT_EQ(2u, listener.mTextureHandles);
  EXPECT_EQ(80, pass->editFrameBuffer()->getWidth());
  EXPECT_EQ(30, pass->editFrameBuffer()->getHeight());
  EXPECT_EQ(80.0, pass->getQuickItem()->width());
  EXPECT_EQ(30, static_cast<QQuickWindow*>(pass->getQuickWindow())->height());
  EXPECT_EQ(cQmlGreen, pixel(*pass, 79, 29));

  // From here on the given size wins over the viewport. The last pixel of a row is now x = 15, and
  // x = 16 reads white although the viewport is 100 wide.
  pass->setFboSize(QSize(16, 8));
  EXPECT_EQ(QSize(16, 8), pass->getFboSize());
  frame(*pass);
  EXPECT_EQ(3u, listener.mTextureHandles);
  pass->adaptView(100, 50, false, OvFoundation::OvRect<float>(0, 0, 100, 50), nullptr);
  frame(*pass);
  EXPECT_EQ(3u, listener.mTextureHandles) << "the fixed size ignores the viewport";
  EXPECT_EQ(16.0, pass->getQuickItem()->width());
  EXPECT_EQ(cQmlRed, pixel(*pass, 15, 0));
  EXPECT_EQ(cWhite, pixel(*pass, 16, 0));
}

// The report of each error of a document: the pass, the document's address and line, then the
// error as Qt's debug stream writes it.
std::vector<std::string> qmlErrorReports(const QList<QQmlError>& errors)
{
  // Builds the expected reports from the errors the pass holds. For a local file Qt's stream also
  // quotes the source line, which it reads from the file at that moment, so call this before the
  // file is written again with other text.
  std::vector<std::string> reports;
  for (const QQmlError& error : errors) {
    QString described;
    // The temporary stream writes straight into the string, and trimmed() drops the blanks it may
    // leave at the ends.
    QDebug(&described) << error;
    reports.push_back("OvQmlPass: QUrl(\"" + error.url().toString().toStdString() + "\") line " +
                      std::to_string(error.line()) + " " + described.trimmed().toStdString());
  }
  return reports;
}

// A good document is shown first, so that the transparent pixel later proves a removal and not
// just an empty start. The exact comparison of the reports at the end also shows that the second
// frame does not report the same errors again.
TEST_F(OvQmlPassXcbTest, AFailingDocumentWithoutTheErrorPageLeavesTheOverlayTransparent)
{
  OvPassPointer pass = makePass(QSize(32, 32));
  OvPassListener listener(*pass);
  pass->setEnableErrorsReport(false);
  pass->setQml(writeFile("Red.qml", cRedOverGreen));
  frame(*pass);
  ASSERT_EQ(cQmlRed, pixel(*pass, 0, 0));
  ASSERT_EQ(1u, listener.mLoaded);
  pass->setQml(writeFile("Broken.qml", cBroken));
  frame(*pass);
  frame(*pass);
  EXPECT_EQ(cTransparent, pixel(*pass, 0, 0)) << "the earlier document is no longer drawn";
  EXPECT_EQ(1u, listener.mLoaded);
  EXPECT_FALSE(pass->getErrors().isEmpty());
  EXPECT_EQ(QUrl::fromLocalFile(mFolder.filePath("Broken.qml")), pass->getErrors().front().url());
  EXPECT_EQ(qmlErrorReports(pass->getErrors()), takeReports());
}

// Documents that fail later than their compilation, or that are not there, are failures too:
// each error is reported, an earlier document is no longer drawn and, when enabled, the error
// page tells of them.
TEST_F(OvQmlPassXcbTest, ADocumentThatCannotBeCreatedOrFoundIsReportedLikeABrokenOne)
{
  // The first document compiles, but nobody gives its required property a value, so it fails only
  // when the item is created. The second fails because there is no file to load. Both have to end
  // like a document with a syntax error.
  const struct
  {
    const char* name;
    const char* file;
    const char* text; // null: the file is not written
  } rows[] = {
      {"a root property that must be given", "Required.qml",
       "import QtQuick 2.15\nItem {\n  required property int size\n}\n"},
      {"a missing file", "Missing.qml", nullptr},
  };
  for (const auto& row : rows) {
    for (const bool page : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (page ? " with the error page" : " without the error page"));
      // A new pass for each combination, so neither its errors nor its error page carry over into
      // the next one.
      OvPassPointer pass = makePass(QSize(200, 120));
      OvPassListener listener(*pass);
      pass->setEnableErrorsReport(page);
      pass->setQml(writeFile("Red.qml", cRedOverGreen));
      frame(*pass);
      ASSERT_EQ(cQmlRed, pixel(*pass, 0, 0));
      const QString path = row.text != nullptr ? writeFile(row.file, row.text) : mFolder.filePath(row.file);
      pass->setQml(path);
      // The failure found in one frame brings the error page in a later one. The same three frames
      // run without the page, so both variants are compared after equal work.
      frame(*pass);
      frame(*pass);
      frame(*pass);
      EXPECT_EQ(1u, listener.mLoaded);
      ASSERT_FALSE(pass->getErrors().isEmpty());
      EXPECT_EQ(QUrl::fromLocalFile(path), pass->getErrors().front().url());
      EXPECT_EQ(qmlErrorReports(pass->getErrors()), takeReports());
      if (page) {
        ASSERT_NE(nullptr, pass->getQuickItem()) << "the error page is shown";
        // The point lies at the left edge, halfway down the 120 rows, where the page draws its
        // border.
        EXPECT_EQ(cErrorBorder, pixel(*pass, 1, 60));
        EXPECT_EQ(QFileInfo(path).fileName(), pass->getQmlContext()->contextProperty("qmlError").toString());
      } else {
        EXPECT_EQ(cTransparent, pixel(*pass, 0, 0)) << "the earlier document is no longer drawn";
        EXPECT_EQ(cTransparent, pixel(*pass, 199, 119));
      }
    }
  }
}

// A left click at a document position, delivered to the pass's Qt Quick window.
void click(OvQmlPass& pass, const QPoint& position)
{
  // Sends the events to the Quick window directly, past the engine's event handling. sendEvent
  // returns after delivery, so the effect of the click can be checked right afterwards.
  QObject* window = pass.getQuickWindow();
  for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // Qt separates the button that caused an event from the buttons held after it. A move has
    // neither, a press has the left button in both, and a release names the left button as cause
    // while none is held any more.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    // Local, window and screen position are the same, since the point is simply a document
    // position counted from the top left corner.
    QMouseEvent event(type, position, position, position, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
  }
}

// Walks through the life of a failing document: error page, click on an entry, reload by the file
// watcher, a second failure and the page's own retry. The steps build on each other through the
// one file Broken.qml and the running count of qmlLoaded.
TEST_F(OvQmlPassXcbTest, AFailingDocumentShowsTheErrorPageUntilTheSavedFixReloadsIt)
{
  OvPassPointer pass = makePass(QSize(200, 120));
  OvPassListener listener(*pass);
  const QString path = writeFile("Broken.qml", cBroken);
  pass->setQml(path);
  frame(*pass);
  frame(*pass);
  QQuickItem* page = pass->getQuickItem();
  ASSERT_NE(nullptr, page) << "the error page is shown";
  EXPECT_EQ(0u, listener.mLoaded) << "the error page emits no qmlLoaded";
  EXPECT_EQ(cErrorBorder, pixel(*pass, 1, 60));
  EXPECT_EQ(cErrorBorder, pixel(*pass, 199, 119));

  const QVariantList errors = pass->getQmlContext()->contextProperty("qmlPathErrors").toList();
  ASSERT_EQ(1, errors.size());
  const QVariantMap error = errors.front().toMap();
  // A QVariantMap keeps its keys sorted, so the expected list is alphabetical whatever the order
  // of insertion was.
  EXPECT_EQ(QStringList({"column", "description", "line", "url"}), error.keys());
  EXPECT_EQ(3, error.value("line").toInt());
  EXPECT_EQ(QUrl::fromLocalFile(path), error.value("url").toUrl());
  EXPECT_FALSE(error.value("description").toString().isEmpty());
  EXPECT_GT(error.value("column").toInt(), 0);
  EXPECT_EQ("Broken.qml", pass->getQmlContext()->contextProperty("qmlError").toString());
  EXPECT_EQ(qmlErrorReports(pass->getErrors()), takeReports());

  // A click on the error entry asks to open its file: it goes to the desktop.
  OvUrlRecorder recorder;
  QDesktopServices::setUrlHandler("file", &recorder, "open");
  click(*pass, QPoint(100, 80));
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_EQ(QList<QUrl>({QUrl::fromLocalFile(path)}), recorder.mUrls);

  // The saved fix reaches the watcher, which loads the document again.
  writeFile("Broken.qml", cRedOverGreen);
  // The notice of the changed file arrives through the event loop some time later, so a fixed
  // number of frames would not do. The error page emits no qmlLoaded, so a count of 1 can only
  // come from the document.
  EXPECT_TRUE(framesUntil(*pass, [&] { return listener.mLoaded == 1; }));
  frame(*pass);
  EXPECT_EQ(cQmlRed, pixel(*pass, 0, 0));
  EXPECT_EQ(cQmlGreen, pixel(*pass, 199, 119));

  // Broken again, then fixed behind the watcher's back: the page's "Refresh" retries it.
  writeFile("Broken.qml", cBroken);
  // Waits for the border to come back, which shows both that the watcher saw the second change and
  // that the page was drawn again.
  EXPECT_TRUE(framesUntil(*pass, [&] { return pixel(*pass, 1, 60) == cErrorBorder; }));
  EXPECT_EQ(qmlErrorReports(pass->getErrors()), takeReports());
  // The other address in between makes the second call a change back to the document. No frame
  // runs between the two calls, and the reports compared below are those of Broken.qml alone. Set
  // with false, the file is no longer watched, so writing it again stays unnoticed until "Refresh"
  // is clicked.
  pass->setQml(QUrl::fromLocalFile(mFolder.filePath("Other.qml")), true);
  pass->setQml(QUrl::fromLocalFile(path), false);
  frame(*pass);
  frame(*pass);
  ASSERT_EQ(cErrorBorder, pixel(*pass, 1, 60));
  EXPECT_EQ(qmlErrorReports(pass->getErrors()), takeReports());
  writeFile("Broken.qml", cRedOverGreen);
  // "Refresh", at the top right of the header.
  click(*pass, QPoint(180, 18));
  frame(*pass);
  frame(*pass);
  // One load came from the watcher and one from "Refresh"; the failures in between added none.
  EXPECT_EQ(2u, listener.mLoaded);
  EXPECT_EQ(cQmlRed, pixel(*pass, 0, 0));
}

// The error page is broken as well. If the pass answered this failure with the error page too, it
// would load the page over and over; the four frames give such a loop time to show. Nothing is
// drawn, and the errors kept are those of the page.
TEST_F(OvQmlPassXcbTest, AFailingErrorPageIsNotReplacedByItself)
{
  OvPassPointer pass = makePass(QSize(32, 32));
  OvPassListener listener(*pass);
  pass->setErrorsReport(QUrl::fromLocalFile(writeFile("Page.qml", cBroken)));
  pass->setQml(writeFile("Broken.qml", cBroken));
  for (int i = 0; i < 4; ++i)
    frame(*pass);
  EXPECT_EQ(cTransparent, pixel(*pass, 0, 0));
  EXPECT_EQ(0u, listener.mLoaded);
  EXPECT_EQ(QUrl::fromLocalFile(mFolder.filePath("Page.qml")), pass->getErrors().front().url());
  // The document's errors, then the page's.
  const std::vector<std::string> reports = takeReports();
  const std::vector<std::string> page = qmlErrorReports(pass->getErrors());
  // Guards the subtraction below: with fewer reports than page errors the iterator would point
  // before the beginning of the list.
  ASSERT_GE(reports.size(), page.size());
  EXPECT_EQ(page, std::vector<std::string>(reports.end() - page.size(), reports.end()));
}

// A document's address may carry the password of its server. Neither the reports of its
// errors nor the error page show it, in any of its spellings; the user name stays, as Qt shows
// such an address. The document is asked of a real server, which has no such page.
TEST_F(OvQmlPassXcbTest, TheErrorsOfADocumentWhoseAddressHoldsAPasswordShowNoneOfIt)
{
  // The rows differ in how an address spells the password: plain letters look the same in each
  // form, a space turns into %20 when encoded, letters beyond ASCII become several percent codes,
  // and the last row uses signs that have a meaning of their own in an address.
  const struct
  {
    const char* name;
    QString password;
  } rows[] = {
      {"letters and digits", QStringLiteral("s3cretWord")},
      {"a space and a sign", QStringLiteral("open sesame+1")},
      {"letters beyond ASCII", QStringLiteral("m\u00f6tley\u00e9")},
      {"a colon and an at sign", QStringLiteral("a:b@c")},
  };
  OvApplication::Testing::OvLocalHttpServer server;
  for (const auto& row : rows) {
    for (const bool page : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (page ? " with the error page" : " without the error page"));
      QUrl address(server.url(QStringLiteral("/Missing.qml")));
      address.setUserName(QStringLiteral("author"));
      address.setPassword(row.password);
      ASSERT_TRUE(address.isValid());
      // Collects the password as Qt writes it fully encoded, readable and fully decoded. A text
      // counts as showing it if any of these forms occurs, since a search for the plain form alone
      // would miss an encoded one.
      std::vector<QString> spellings;
      for (const QUrl::ComponentFormattingOptions form : {QUrl::FullyEncoded, QUrl::PrettyDecoded, QUrl::FullyDecoded})
        spellings.push_back(address.password(form));
      const auto showsPassword = [&spellings](const QString& text) {
        for (const QString& spelling : spellings)
          if (text.contains(spelling))
            return true;
        return false;
      };

      OvPassPointer pass = makePass(QSize(200, 120));
      pass->setEnableErrorsReport(page);
      pass->setQml(address, true);
      // The answer comes over the network, so the case runs frames until errors have arrived and,
      // where the page is enabled, until its item exists as well. The pass is new and had no
      // document before, so an item can only be the error page.
      ASSERT_TRUE(QTest::qWaitFor(
          [&] {
            frame(*pass);
            return !pass->getErrors().isEmpty() && (!page || pass->getQuickItem() != nullptr);
          },
          20000));
      const std::vector<std::string> reports = takeReports();
      ASSERT_FALSE(reports.empty());
      for (const std::string& report : reports) {
        EXPECT_FALSE(showsPassword(QString::fromStdString(report))) << report;
        // User name and host must still be readable. That shows the password was taken out of the
        // address, and the address was not simply dropped from the report.
        EXPECT_NE(std::string::npos, report.find("author@127.0.0.1")) << report;
      }
      if (page) {
        // The page reads its list from this context property, so checking the property covers what
        // the page can show.
        const QVariantList shown = pass->getQmlContext()->contextProperty("qmlPathErrors").toList();
        ASSERT_FALSE(shown.isEmpty());
        for (const QVariant& entry : shown) {
          const QVariantMap error = entry.toMap();
          for (const char* key : {"url", "description"}) {
            // As the page writes it: a text of the value.
            const QString text = error.value(key).toString();
            EXPECT_FALSE(showsPassword(text)) << key << ": " << text.toStdString();
          }
          EXPECT_EQ(QStringLiteral("author"), error.value("url").toUrl().userName());
        }
        EXPECT_EQ(QStringLiteral("Missing.qml"), pass->getQmlContext()->contextProperty("qmlError").toString());
      }
      // Opening the document from the page is refused, and the refusal does not show it either.
      QVariantMap open;
      // The full address goes in here, password included, so the pass itself has to remove it
      // before it reports the refusal.
      open.insert("url", address);
      ASSERT_TRUE(QMetaObject::invokeMethod(pass.get(), "onOpenError", Q_ARG(QVariant, open)));
      const std::vector<std::string> refusals = takeReports();
      ASSERT_EQ(1u, refusals.size());
      EXPECT_FALSE(showsPassword(QString::fromStdString(refusals[0]))) << refusals[0];
      EXPECT_NE(std::string::npos, refusals[0].find("author@127.0.0.1")) << refusals[0];
    }
  }
  // Without this check the errors could come from a failure before any request was sent. The
  // requests of all rows are taken at once after the loops.
  const QList<OvApplication::Testing::OvLocalHttpServer::Request> requests = server.takeRequests();
  EXPECT_FALSE(requests.isEmpty()) << "the document is asked of the server";
  for (const OvApplication::Testing::OvLocalHttpServer::Request& request : requests)
    EXPECT_EQ(QByteArray("/Missing.qml"), request.path);
}

// What is current on the thread, as Qt sees it.
struct OvCurrent
{
  // Both pointers serve for comparison only. The surface counts as well, because a context can be
  // current on the wrong surface and would then draw into the wrong place.
  QOpenGLContext* mContext;
  QSurface* mSurface;
  bool operator==(const OvCurrent& other) const { return mContext == other.mContext && mSurface == other.mSurface; }
};
OvCurrent current()
{
  QOpenGLContext* context = QOpenGLContext::currentContext();
  // Without a current context there is no surface to ask for, so both members are null. Two such
  // values compare equal, which the rows without a host context rely on.
  return {context, context != nullptr ? context->surface() : nullptr};
}

// The host may have its own context current, or none, when the pass works. Each step of the pass
// has to restore exactly that state, even if it fails halfway, otherwise the host's next OpenGL
// calls would go to the pass's context.
TEST_F(OvQmlPassXcbTest, EveryStepGivesTheThreadBackTheContextItHad)
{
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext host;
  ASSERT_TRUE(host.create());
  struct Row
  {
    const char* name;
    bool hostCurrent;
    QSize size;
  };
  // Crosses both starting states with a size that works and one that does not. The 100000 x 8 rows
  // drive the pass through the path where creating the framebuffer object fails.
  const std::vector<Row> rows = {{"a host context", true, QSize(32, 32)},
                                 {"no context", false, QSize(32, 32)},
                                 {"a host context and a size no framebuffer object takes", true, QSize(100000, 8)},
                                 {"no context and a size no framebuffer object takes", false, QSize(100000, 8)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.hostCurrent)
      ASSERT_TRUE(host.makeCurrent(&surface));
    else
      host.doneCurrent();
    const OvCurrent before = current();
    OvPassPointer pass = makePass(row.size);
    pass->setQml(writeFile("Red.qml", cRedOverGreen));
    pass->preRender();
    EXPECT_EQ(before, current()) << "after preRender";
    pass->doRender();
    pass->postRender();
    EXPECT_EQ(before, current()) << "after postRender";
    // The colour does not matter here; the read-back is called because it has to switch contexts.
    pass->getPixelColor(nullptr, 0, 0);
    EXPECT_EQ(before, current()) << "after a read-back";
    pass->cleanupGraphicsRessources(false);
    EXPECT_EQ(before, current()) << "after the clean-up";
    frame(*pass);
    EXPECT_EQ(before, current()) << "after a frame with new resources";
    // Tells the rows of 100000 x 8 from those of 32 x 32. Only the former report, and their pixels
    // read white since there is no framebuffer object. More than one frame ran, so the first
    // report is compared and the number is left open.
    if (row.size.width() > 16384) {
      const std::vector<std::string> reports = takeReports();
      ASSERT_FALSE(reports.empty());
      EXPECT_EQ("OvQmlPass::createFbo() : Cannot create a framebuffer object of 100000 x 8", reports.front());
      EXPECT_EQ(cWhite, pixel(*pass, 0, 0));
    } else {
      EXPECT_EQ(cQmlRed, pixel(*pass, 0, 0));
    }
    // Destroying the pass only schedules its clean-up. The next line delivers it, and the context
    // switch it needs must not be noticed by the host either.
    pass.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(before, current()) << "after the deferred clean-up";
  }
  host.doneCurrent();
}

// Takes away the pass's surface, so that its context cannot be made current, and then goes through
// a frame, a new size, a read-back and the clean-up. Each has to do nothing with OpenGL and leave
// the host's context and surface as they were.
TEST_F(OvQmlPassXcbTest, AFailingMakeCurrentSkipsTheStepAndKeepsTheHostContext)
{
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext host;
  ASSERT_TRUE(host.create());
  ASSERT_TRUE(host.makeCurrent(&surface));
  const OvCurrent before = current();
  OvPassPointer pass = makePass(QSize(32, 16));
  pass->setQml(writeFile("Red.qml", cRedOverGreen));
  // The pass's own surface, seen while Qt Quick renders on it.
  QSurface* own = nullptr;
  // The frame is split up here because the Quick window exists only after preRender, and the
  // connection has to be in place before doRender renders.
  pass->preRender();
  QObject::connect(static_cast<QQuickWindow*>(pass->getQuickWindow()), &QQuickWindow::afterRendering,
                   [&] { own = QOpenGLContext::currentContext()->surface(); });
  pass->doRender();
  pass->postRender();
  ASSERT_EQ(cQmlRed, pixel(*pass, 0, 0));
  ASSERT_NE(nullptr, own);
  // Confirms the kind of surface before the cast below. That cast then releases the surface's
  // platform part, while the object itself still belongs to the pass.
  ASSERT_EQ(QSurface::Offscreen, own->surfaceClass());
  // Without its surface the pass's context can no longer be made current.
  static_cast<QOffscreenSurface*>(own)->destroy();
  // Without the mark the frame would have nothing to render and would not even try to make the
  // context current.
  pass->setNeedUpdate(true);
  frame(*pass);
  EXPECT_EQ(before, current()) << "a frame";
  pass->setFboSize(QSize(40, 20));
  frame(*pass);
  EXPECT_EQ(before, current()) << "a frame that needs a new framebuffer object";
  EXPECT_EQ(cWhite, pixel(*pass, 0, 0));
  EXPECT_EQ(before, current()) << "a read-back";
  pass.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(before, current()) << "the clean-up";
  host.doneCurrent();
}

// Separates two kinds of clean-up by the count of qmlLoaded, which ends at 3: the first load, the
// item made again from the kept component after the graphics clean-up, and the full reload after
// the model clean-up dropped the component.
TEST_F(OvQmlPassXcbTest, CleaningUpRebuildsFromTheNextFrame)
{
  OvPassPointer pass = makePass(QSize(32, 16));
  OvPassListener listener(*pass);
  pass->setQml(writeFile("Red.qml", cRedOverGreen));
  frame(*pass);
  ASSERT_EQ(cQmlRed, pixel(*pass, 0, 0));
  pass->cleanupGraphicsRessources(true);
  EXPECT_EQ(nullptr, pass->getQuickItem());
  EXPECT_EQ(cWhite, pixel(*pass, 0, 0)) << "no context";
  frame(*pass);
  EXPECT_EQ(cQmlRed, pixel(*pass, 0, 0)) << "the item is made again from the ready component";
  pass->cleanupModelRessources(false);
  EXPECT_EQ(nullptr, pass->getQmlComponent());
  // The case marks the pass itself here, whereas the frame after the graphics clean-up rendered
  // without being asked to.
  pass->setNeedUpdate(true);
  frame(*pass);
  frame(*pass);
  EXPECT_EQ(cQmlRed, pixel(*pass, 0, 0)) << "the document is loaded again";
  EXPECT_EQ(3u, listener.mLoaded);
}

TEST_F(OvQmlPassXcbTest, TwoPassesShareOneEngine)
{
  OvPassPointer first = makePass(QSize(8, 8));
  OvPassPointer second = makePass(QSize(8, 8));
  EXPECT_EQ(OvQmlPass::getQmlEngine(false), first->getQmlContext()->engine());
  EXPECT_EQ(OvQmlPass::getQmlEngine(false), second->getQmlContext()->engine());
  // A module in an import path added once serves both.
  ASSERT_TRUE(QDir(mFolder.path()).mkpath("Shapes"));
  // QML looks for a module in a folder of the module's name below an import path, so this file
  // must be Shapes/qmldir. Its second line maps the type RedBox of version 1.0 to the file written
  // next.
  writeFile("Shapes/qmldir", "module Shapes\nRedBox 1.0 RedBox.qml\n");
  writeFile("Shapes/RedBox.qml", "import QtQuick 2.2\nRectangle { color: '#ff0000' }\n");
  // A static call, since the path goes to the shared engine and not to one pass. It comes before
  // setQml, so the import is found when the documents load.
  OvQmlPass::addImportPath(mFolder.path());
  const QString document = writeFile("UsesShapes.qml", "import QtQuick 2.2\nimport Shapes 1.0\n"
                                                       "Item { RedBox { anchors.fill: parent } }\n");
  first->setQml(document);
  second->setQml(document);
  frame(*first);
  frame(*second);
  EXPECT_EQ(cQmlRed, pixel(*first, 4, 4));
  EXPECT_EQ(cQmlRed, pixel(*second, 4, 4));
}

// Half-transparent red over blue, blended: (128, 0, 127) within rounding.
void expectBlendedRedOverBlue(const Pixel& pixel)
{
  // Half of 255 is 127.5 and may be rounded either way at several steps, hence the tolerance of 2.
  // Green occurs in neither colour and has to be exactly 0. Alpha is not compared.
  EXPECT_NEAR(128, pixel[0], 2);
  EXPECT_EQ(0, pixel[1]);
  EXPECT_NEAR(127, pixel[2], 2);
}

void expectBlendedRedOverBlue(const QColor& colour)
{
  // Takes the colours of a grabbed image, which come as QColor, to the same comparison.
  expectBlendedRedOverBlue(Pixel{colour.red(), colour.green(), colour.blue(), colour.alpha()});
}

// The root is the rectangle itself and gets its size from the pass, so the colour covers the whole
// overlay and any point of it can be tested.
const char* const cHalfRed = "import QtQuick 2.2\nRectangle { color: Qt.rgba(1, 0, 0, 0.5) }\n";

// A canvas view clearing to blue with a blending QML overlay over it.
OvQmlPass* addOverlay(OvCanvas& canvas, const QString& document)
{
  // The document is drawn without event handling. The returned pass belongs to the overlay view,
  // the overlay to the parent and the parent to the canvas, so callers do not destroy it and must
  // not use it once the canvas is gone.
  OvGraphicsViewMultiPass* parent = OvGraphicsViewMultiPass::create();
  OvGraphicsPass* background = OvGraphicsPass::create();
  background->setBackgroundColor(OvColor(0, 0, 1, 1));
  parent->setMainPass(background, true);
  OvGraphicsViewMultiPass* overlay = OvQmlPass::createQmlPassOverlayView(parent, true, false);
  OvQmlPass* pass = OvQmlPass::cast(overlay->editMainPass());
  pass->setQml(document);
  EXPECT_TRUE(canvas.insertGraphicsViewMultiPass(parent, -1));
  return pass;
}

TEST_F(OvQmlPassXcbTest, AHalfTransparentRectangleBlendsOverAnEngineViewInAQtContext)
{
  // The former default device is held here while the Qt device takes its place, because it is set
  // again at the end of the case.
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> previous = OvGraphicsDevicePImp::getDefault();
  OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
  {
    // The window has a block of its own, so that it, its canvas and the passes in it are gone
    // before the default device changes back.
    OvQOpenGLWindow window(nullptr, Qt::WindowFlags(), false);
    window.resize(64, 48);
    OvQmlPass* pass = addOverlay(*window.editCanvas(), writeFile("HalfRed.qml", cHalfRed));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    expectBlendedRedOverBlue(centre);
    // This reads the pass's own texture, before any blending: full red times 0.5 gives 127.5,
    // stored as 128, next to an alpha of 128. The blended image above has blue in it, the texture
    // has none.
    EXPECT_EQ(Pixel({128, 0, 0, 128}), pixel(*pass, 32, 24)) << "Qt Quick's content is premultiplied";
    // With the window's context current, the read-back has to switch to the pass's context and
    // back. The comparison after it would find null or the other context if the way back were
    // missing.
    window.makeCurrent();
    EXPECT_EQ(window.context(), QOpenGLContext::currentContext());
    pass->getPixelColor(nullptr, 1, 1);
    EXPECT_EQ(window.context(), QOpenGLContext::currentContext()) << "the read-back gives the widget's context back";
    window.doneCurrent();
  }
  OvGraphicsDevicePImp::setDefault(previous.editPointer());
}

// The handler gives a click on an opaque part of the document to the item under it, at the
// document point under the pointer, and leaves a click on a transparent part to the engine.
TEST_F(OvQmlPassXcbTest, TheHandlerClicksTheDocumentWhereItIsOpaque)
{
  // The handler converts window points with the help of the view's canvas, so a view attached to a
  // canvas of the same 100 x 50 is enough and no window is needed.
  OvCanvas canvas(100, 50);
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->attachCanvas(&canvas);
  OvPassPointer pass = makePass(QSize(100, 50));
  OvQtPassEventHandler* handler = new OvQtPassEventHandler;
  pass->setEventHandler(handler);
  // The rectangle covers x 60 to 89 and y 10 to 39. The document adds the position of the
  // rectangle to that of the mouse, so pressed holds a point of the whole document: a click at
  // (70, 20) is (10, 10) in the mouse area and (60 + 10, 10 + 10) in the root. The start value
  // (-1, -1) is no point of the overlay.
  pass->setQml(writeFile("Button.qml",
                         "import QtQuick 2.2\n"
                         "Item {\n"
                         "  id: root\n"
                         "  property point pressed: Qt.point(-1, -1)\n"
                         "  property int clicks: 0\n"
                         "  Rectangle {\n"
                         "    x: 60; y: 10; width: 30; height: 30; color: '#ff0000'\n"
                         "    MouseArea {\n"
                         "      anchors.fill: parent\n"
                         "      onPressed: root.pressed = Qt.point(parent.x + mouse.x, parent.y + mouse.y)\n"
                         "      onClicked: ++root.clicks\n"
                         "    }\n"
                         "  }\n"
                         "}\n"));
  frame(*pass);
  ASSERT_NE(nullptr, pass->getQuickItem());

  // The result tells whether the document took the click; false leaves it to the engine.
  const auto click = [&](int x, int y) {
    return Testing::leftClickThrough(
        [&](OvFoundation::OvInputEvent& event) { return handler->handleEvent(event, view, pass.get()); }, x, y);
  };
  EXPECT_TRUE(click(70, 20));
  EXPECT_EQ(QPointF(70, 20), pass->getQuickItem()->property("pressed").toPointF());
  EXPECT_EQ(1, pass->getQuickItem()->property("clicks").toInt());
  // The last column and row of the rectangle, so a point that is off by one would already miss it.
  EXPECT_TRUE(click(89, 39));
  EXPECT_EQ(QPointF(89, 39), pass->getQuickItem()->property("pressed").toPointF());
  EXPECT_FALSE(click(10, 10)) << "a transparent part";
  EXPECT_FALSE(click(95, 20)) << "right of the rectangle";
  // Two clicks hit the rectangle. The refused ones must not have reached the document at all,
  // which the return value alone would not show.
  EXPECT_EQ(2, pass->getQuickItem()->property("clicks").toInt());
  // The canvas is a local object and the view knows it, so the two are separated before the view
  // is destroyed.
  view->detachCanvas();
  view->destroy();
}

// The first and the last pixel of each row and column of the overlay belong to the document:
// a click there reaches it at that very point, and one where the overlay is transparent stays
// with the engine.
TEST_F(OvQmlPassXcbTest, ClicksAtTheEdgesOfTheOverlayReachTheDocumentAtThoseEdges)
{
  OvCanvas canvas(100, 50);
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->attachCanvas(&canvas);
  OvPassPointer pass = makePass(QSize(100, 50));
  OvQtPassEventHandler* handler = new OvQtPassEventHandler;
  pass->setEventHandler(handler);
  // Opaque everywhere but the left column.
  pass->setQml(writeFile("Edges.qml",
                         "import QtQuick 2.2\n"
                         "Item {\n"
                         "  id: root\n"
                         "  property point pressed: Qt.point(-1, -1)\n"
                         "  Rectangle {\n"
                         "    anchors.fill: parent; anchors.leftMargin: 1; color: '#0000ff'\n"
                         "    MouseArea {\n"
                         "      anchors.fill: parent\n"
                         "      onPressed: root.pressed = Qt.point(parent.x + mouse.x, parent.y + mouse.y)\n"
                         "    }\n"
                         "  }\n"
                         "}\n"));
  frame(*pass);
  ASSERT_NE(nullptr, pass->getQuickItem());
  // At 100 x 50 the last column is 99 and the last row 49. The left margin of 1 keeps column 0
  // transparent, so the leftmost opaque points have x = 1 and the two clicks at x = 0 are not
  // delivered.
  const struct
  {
    const char* name;
    QPoint window;
    bool delivered;
  } rows[] = {
      {"top left", {1, 0}, true},
      {"top right", {99, 0}, true},
      {"bottom left", {1, 49}, true},
      {"bottom right", {99, 49}, true},
      {"top edge", {50, 0}, true},
      {"right edge", {99, 25}, true},
      {"bottom edge", {50, 49}, true},
      {"transparent left column", {0, 25}, false},
      {"transparent corner", {0, 49}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Reset for each row. Otherwise a click that was not delivered would find the point of the row
    // before it and the last two rows would fail.
    pass->getQuickItem()->setProperty("pressed", QPointF(-1, -1));
    const bool delivered = Testing::leftClickThrough(
        [&](OvFoundation::OvInputEvent& event) { return handler->handleEvent(event, view, pass.get()); },
        row.window.x(), row.window.y());
    EXPECT_EQ(row.delivered, delivered);
    // For a delivered click the document must name the same point as the window: at (1, 0) the
    // rectangle starts at x = 1 and the mouse is at 0 inside it, which adds up to 1.
    EXPECT_EQ(row.delivered ? QPointF(row.window) : QPointF(-1, -1),
              pass->getQuickItem()->property("pressed").toPointF());
  }
  view->detachCanvas();
  view->destroy();
}

// A frame buffer of a fixed size is stretched over the overlay's view: what is shown under a
// window point is the document point at the same place of the frame buffer, and the handler
// tests and clicks there.
TEST_F(OvQmlPassXcbTest, WithAFixedFrameBufferSizeAClickReachesTheItemShownUnderThePointer)
{
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> previous = OvGraphicsDevicePImp::getDefault();
  OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
  // Place and size are fractions of the root, so the rectangle appears at the same part of the
  // window for each frame buffer size. At 40 x 50 it starts at x = 24, which is shown at 24 / 0.4
  // = 60.
  const QString document =
      writeFile("Stretched.qml", "import QtQuick 2.2\n"
                                 "Item {\n"
                                 "  id: root\n"
                                 "  property point pressed: Qt.point(-1, -1)\n"
                                 "  property int clicks: 0\n"
                                 "  Rectangle {\n"
                                 "    x: root.width * 0.6; y: root.height * 0.2\n"
                                 "    width: root.width * 0.3; height: root.height * 0.6; color: '#ff0000'\n"
                                 "    MouseArea {\n"
                                 "      anchors.fill: parent\n"
                                 "      onPressed: root.pressed = Qt.point(parent.x + mouse.x, parent.y + mouse.y)\n"
                                 "      onClicked: ++root.clicks\n"
                                 "    }\n"
                                 "  }\n"
                                 "}\n");
  // In a window of 100 x 50 the rectangle is shown over x 60 to 89 and y 10 to 39, whatever
  // the size of the frame buffer.
  for (const QSize& fboSize : {QSize(100, 50), QSize(50, 25), QSize(200, 100), QSize(40, 50)}) {
    SCOPED_TRACE(std::to_string(fboSize.width()) + " x " + std::to_string(fboSize.height()));
    OvQOpenGLWindow window(nullptr, Qt::WindowFlags(), false);
    window.resize(100, 50);
    // Built by hand and not with addOverlay, because the overlay has to handle events here and its
    // frame buffer size must be set before the window is shown.
    OvGraphicsViewMultiPass* parent = OvGraphicsViewMultiPass::create();
    OvGraphicsPass* background = OvGraphicsPass::create();
    background->setBackgroundColor(OvColor(0, 0, 1, 1));
    parent->setMainPass(background, true);
    OvGraphicsViewMultiPass* overlay = OvQmlPass::createQmlPassOverlayView(parent, true, true);
    OvQmlPass* pass = OvQmlPass::cast(overlay->editMainPass());
    pass->setFboSize(fboSize);
    pass->setQml(document);
    ASSERT_TRUE(window.editCanvas()->insertGraphicsViewMultiPass(parent, -1));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The image counts device pixels, the events logical ones.
    const qreal ratio = window.devicePixelRatioF();
    const QImage image = window.grabFramebuffer();
    ASSERT_EQ(QSize(100, 50) * ratio, image.size());
    // The points keep a pixel away from the rectangle's edges because the texture is filtered
    // linearly. With a frame buffer 50 wide, the centre of window column 60 falls at 30.25,
    // between the transparent texel 29 and the red texel 30, and gives a mixture; column 61 falls
    // at 30.75, between two red texels.
    for (const QPoint& inside : {QPoint(61, 11), QPoint(88, 38), QPoint(75, 25)})
      EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(inside * ratio)) << inside.x() << ", " << inside.y();
    for (const QPoint& outside : {QPoint(10, 10), QPoint(95, 20), QPoint(75, 45)})
      EXPECT_EQ(QColor(0, 0, 255), image.pixelColor(outside * ratio)) << outside.x() << ", " << outside.y();
    ASSERT_NE(nullptr, pass->getQuickItem());

    ASSERT_NE(nullptr, pass->editEventHandler(0));
    // The event enters through the pass and not through the handler, so the way from the pass to
    // the handler set up by createQmlPassOverlayView is covered as well.
    const auto click = [&](int x, int y) {
      return Testing::leftClickThrough(
          [&](OvFoundation::OvInputEvent& event) { return pass->handleEvent(event, overlay); }, x, y);
    };
    // Document pixels per window pixel. With 40 x 50 these are 0.4 and 1, so a click at (61, 11)
    // is expected near (24.4, 11) in the document.
    const double scaleX = fboSize.width() / 100.0;
    const double scaleY = fboSize.height() / 50.0;
    for (const QPoint& inside : {QPoint(61, 11), QPoint(88, 38), QPoint(75, 25)}) {
      SCOPED_TRACE(std::to_string(inside.x()) + ", " + std::to_string(inside.y()));
      const int before = pass->getQuickItem()->property("clicks").toInt();
      EXPECT_TRUE(click(inside.x(), inside.y()));
      EXPECT_EQ(before + 1, pass->getQuickItem()->property("clicks").toInt());
      const QPointF pressed = pass->getQuickItem()->property("pressed").toPointF();
      // The allowance is the size of one window pixel in the document plus half a document pixel:
      // 0.4 + 0.5 = 0.9 for a width of 40, and 2.5 for a width of 200.
      EXPECT_NEAR(inside.x() * scaleX, pressed.x(), scaleX + 0.5);
      EXPECT_NEAR(inside.y() * scaleY, pressed.y(), scaleY + 0.5);
    }
    // Read after the clicks inside, so that an unchanged count shows that none of the clicks
    // outside arrived.
    const int clicks = pass->getQuickItem()->property("clicks").toInt();
    for (const QPoint& outside : {QPoint(10, 10), QPoint(95, 20), QPoint(75, 45)})
      EXPECT_FALSE(click(outside.x(), outside.y())) << "transparent at " << outside.x() << ", " << outside.y();
    EXPECT_EQ(clicks, pass->getQuickItem()->property("clicks").toInt());
  }
  OvGraphicsDevicePImp::setDefault(previous.editPointer());
}

// The document's root item follows the window's size: a rectangle over its upper left quarter
// covers the upper left quarter of the window before and after a resize.
TEST_F(OvQmlPassXcbTest, AnOverlayFollowsTheWindowToItsNewSize)
{
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> previous = OvGraphicsDevicePImp::getDefault();
  OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
  {
    OvQOpenGLWindow window(nullptr, Qt::WindowFlags(), false);
    window.resize(64, 48);
    OvQmlPass* pass = addOverlay(*window.editCanvas(),
                                 writeFile("Quarter.qml", "import QtQuick 2.2\n"
                                                          "Item { Rectangle { color: '#ff0000'; "
                                                          "width: parent.width / 2; height: parent.height / 2 } }\n"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first size is the one the window already has and checks the state before a resize. The
    // others grow it and then change its proportions, so width and height cannot be mixed up
    // unnoticed.
    for (const QSize& size : {QSize(64, 48), QSize(128, 96), QSize(40, 80)}) {
      SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
      window.resize(size);
      // Lets the pending resize events arrive before the image is taken.
      QCoreApplication::processEvents();
      const QImage image = window.grabFramebuffer();
      // The image and the frame buffer count device pixels.
      const qreal ratio = window.devicePixelRatioF();
      const QSize device = size * ratio;
      ASSERT_EQ(device, image.size());
      // The point where the quarter ends. At 40 x 80 with a ratio of 1 it is (20, 40), so (18, 38)
      // is red while (22, 38) and (18, 42) show the blue of the parent view. The distance of 2
      // keeps clear of the filtered edge.
      const int w = device.width() / 2;
      const int h = device.height() / 2;
      EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(w - 2, h - 2)) << "inside the quarter";
      EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(1, 1));
      EXPECT_EQ(QColor(0, 0, 255), image.pixelColor(w + 2, h - 2)) << "right of it";
      EXPECT_EQ(QColor(0, 0, 255), image.pixelColor(w - 2, h + 2)) << "below it";
      EXPECT_EQ(QColor(0, 0, 255), image.pixelColor(device.width() - 1, device.height() - 1));
      EXPECT_EQ(device.width(), pass->getFrameBuffer()->getWidth());
      EXPECT_EQ(device.height(), pass->getFrameBuffer()->getHeight());
      EXPECT_EQ(double(device.width()), pass->getQuickItem()->width());
    }
  }
  OvGraphicsDevicePImp::setDefault(previous.editPointer());
}

// A window moved into another top-level window gets a new context from Qt, which shares nothing
// with the former one: the overlay is built again on it and still blends over the engine view.
TEST_F(OvQmlPassXcbTest, AnOverlayMovedIntoAnotherWindowStillBlendsOverTheEngineView)
{
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> previous = OvGraphicsDevicePImp::getDefault();
  OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
  {
    // Away from the screen's origin, where the windows of the tests beside this one open.
    QWidget host;
    host.resize(200, 150);
    host.move(1040, 840);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    OvQOpenGLWindow window(nullptr, Qt::WindowFlags(), false);
    window.resize(64, 48);
    window.move(1100, 900);
    OvQmlPass* pass = addOverlay(*window.editCanvas(), writeFile("HalfRed.qml", cHalfRed));
    // The moves run in this order on the same window and pass, so each one starts from what the
    // previous context left behind.
    const struct
    {
      const char* name;
      QWidget* parent;
      QPoint place;
    } moves[] = {{"a window of its own", nullptr, QPoint(1100, 900)},
                 {"moved into a host window", &host, QPoint(0, 0)},
                 {"back to a window of its own", nullptr, QPoint(1100, 900)}};
    for (const auto& m : moves) {
      SCOPED_TRACE(m.name);
      // Qt hides a widget when its parent changes, and its position then counts from the new
      // parent. Size, place and show are therefore repeated after each move.
      window.setParent(m.parent);
      window.resize(64, 48);
      window.move(m.place);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
      // Marks the document, so that the grab renders it anew and cannot pass with content that was
      // drawn before the move.
      pass->setNeedUpdate(true);
      const QImage image = window.grabFramebuffer();
      ASSERT_FALSE(image.isNull());
      const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
      expectBlendedRedOverBlue(centre);
    }
  }
  OvGraphicsDevicePImp::setDefault(previous.editPointer());
}

// A frame buffer larger than OpenGL allows cannot be made: the failure is reported, the overlay
// keeps the frame buffer and the content it had, and a size that can be made is shown again.
TEST_F(OvQmlPassXcbTest, AFrameBufferThatCannotBeMadeLeavesTheOverlayAsItWas)
{
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> previous = OvGraphicsDevicePImp::getDefault();
  OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
  {
    OvQOpenGLWindow window(nullptr, Qt::WindowFlags(), false);
    window.resize(64, 48);
    OvQmlPass* pass = addOverlay(*window.editCanvas(), writeFile("HalfRed.qml", cHalfRed));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.makeCurrent();
    // The limit is asked of the window's own context, which has to be current for the call.
    GLint largest = 0;
    window.context()->functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    window.doneCurrent();
    ASSERT_GT(largest, 0);
    // The order matters: a size that works first gives the overlay content to keep, two failures
    // in a row show that the second does not lose it either, and the last row shows that the pass
    // recovers.
    const struct
    {
      const char* name;
      QSize size;
      bool made;
    } rows[] = {{"at the window's size", QSize(64, 48), true},
                {"wider than OpenGL allows", QSize(largest + 1, 48), false},
                {"still too wide", QSize(largest + 1, 48), false},
                {"at half the window's size", QSize(32, 24), true}};
    // What the overlay is expected to show. Both values change only in rows that can be made, so
    // during the two failures they stay at 64 x 48 and the first texture, and become 32 x 24 at
    // the end.
    QSize shown;
    unsigned texture = 0;
    for (const auto& row : rows) {
      SCOPED_TRACE(row.name);
      pass->setFboSize(row.size);
      pass->setNeedUpdate(true);
      const QImage image = window.grabFramebuffer();
      ASSERT_FALSE(image.isNull());
      const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
      expectBlendedRedOverBlue(centre);
      if (row.made) {
        shown = row.size;
        texture = pass->getTexture()->getDeviceObject();
      }
      EXPECT_EQ(texture, pass->getTexture()->getDeviceObject()) << "the texture shown so far";
      EXPECT_EQ(double(shown.width()), pass->getQuickItem()->width()) << "the document keeps the size it is shown at";
      // Empties the reports row by row. The number is left open, since a grab may render more than
      // one frame, but nothing except the failed creation may be reported.
      for (const std::string& report : takeReports())
        EXPECT_EQ(0u, report.find("OvQmlPass::createFbo() : Cannot create a framebuffer object of")) << report;
    }
  }
  OvGraphicsDevicePImp::setDefault(previous.editPointer());
}

// An overlay whose first frame buffer cannot be made has shown nothing yet: the parent view
// shows through it, not black, until a size GL can make brings the document in.
TEST_F(OvQmlPassXcbTest, AnOverlayWithoutItsFirstFrameBufferLetsTheParentViewShow)
{
  // Read before the window exists, because the size that is too large has to be set before the
  // first frame.
  const GLint largest = largestTextureSize();
  ASSERT_GT(largest, 0);
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> previous = OvGraphicsDevicePImp::getDefault();
  OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
  {
    OvQOpenGLWindow window(nullptr, Qt::WindowFlags(), false);
    window.resize(64, 48);
    OvQmlPass* pass = addOverlay(*window.editCanvas(), writeFile("HalfRed.qml", cHalfRed));
    // Set before the window is shown, so not a single frame has had a framebuffer object to draw
    // from.
    pass->setFboSize(QSize(largest + 1, 48));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    pass->setNeedUpdate(true);
    const QImage image = window.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    // Two points near opposite corners and the centre are exactly the blue of the background, so
    // the overlay adds nothing, neither black nor white.
    for (const QPoint& point : {QPoint(2, 2), QPoint(32, 24), QPoint(61, 45)})
      EXPECT_EQ(QColor(0, 0, 255), image.pixelColor(point)) << point.x() << ", " << point.y();
    for (const std::string& report : takeReports())
      EXPECT_EQ(0u, report.find("OvQmlPass::createFbo() : Cannot create a framebuffer object of")) << report;

    // The same pass now gets a size that works and needs no other repair than a new frame.
    pass->setFboSize(QSize(64, 48));
    pass->setNeedUpdate(true);
    const QImage shown = window.grabFramebuffer();
    ASSERT_FALSE(shown.isNull());
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    expectBlendedRedOverBlue(centre);
  }
  OvGraphicsDevicePImp::setDefault(previous.editPointer());
}

// A clean-up deletes the framebuffer object with its context: until a new one is made, the
// engine frame buffer names nothing deleted and the overlay lets the parent view show, here
// while a size that cannot be made keeps the pass from making one.
TEST_F(OvQmlPassXcbTest, ACleanedUpOverlayNamesNoDeletedObjectUntilItsNextFrameBuffer)
{
  // Follows the texture handle signal: 1 when the 64 x 48 object is made, unchanged while the
  // larger size fails, 2 when the first clean-up takes the names away, and still 2 after the
  // second clean-up, which finds nothing left to take away.
  const GLint largest = largestTextureSize();
  ASSERT_GT(largest, 0);
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> previous = OvGraphicsDevicePImp::getDefault();
  OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
  {
    OvQOpenGLWindow window(nullptr, Qt::WindowFlags(), false);
    window.resize(64, 48);
    OvQmlPass* pass = addOverlay(*window.editCanvas(), writeFile("HalfRed.qml", cHalfRed));
    OvPassListener listener(*pass);
    pass->setFboSize(QSize(64, 48));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    pass->setNeedUpdate(true);
    const QImage shown = window.grabFramebuffer();
    ASSERT_FALSE(shown.isNull());
    const QColor blended = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    expectBlendedRedOverBlue(blended);
    ASSERT_EQ(1u, listener.mTextureHandles);
    // From here on the pass cannot make a new framebuffer object. The state after a clean-up,
    // which the next frame would normally end, thus lasts long enough to be looked at.
    pass->setFboSize(QSize(largest + 1, 48));
    pass->setNeedUpdate(true);
    ASSERT_FALSE(window.grabFramebuffer().isNull());
    for (const std::string& report : takeReports())
      EXPECT_EQ(0u, report.find("OvQmlPass::createFbo() : Cannot create a framebuffer object of")) << report;

    for (const char* step : {"a clean-up", "a second clean-up"}) {
      SCOPED_TRACE(step);
      pass->cleanupGraphicsRessources(false);
      // Frame buffer and texture have to lose their names together. OpenGL may give a deleted name
      // to a new object, and the screen pass would then draw something foreign.
      EXPECT_EQ(OvGraphicsObject::cInvalidDeviceObject, pass->editFrameBuffer()->getDeviceObject());
      EXPECT_EQ(OvGraphicsObject::cInvalidDeviceObject, pass->getTexture()->getDeviceObject());
      EXPECT_EQ(2u, listener.mTextureHandles) << "told once, when the names go";
      pass->setNeedUpdate(true);
      window.update();
      const QImage image = window.grabFramebuffer();
      ASSERT_FALSE(image.isNull());
      for (const QPoint& point : {QPoint(2, 2), QPoint(32, 24), QPoint(61, 45)})
        EXPECT_EQ(QColor(0, 0, 255), image.pixelColor(point)) << point.x() << ", " << point.y();
    }
    for (const std::string& report : takeReports())
      EXPECT_EQ(0u, report.find("OvQmlPass::createFbo() : Cannot create a framebuffer object of")) << report;
  }
  OvGraphicsDevicePImp::setDefault(previous.editPointer());
}

// Here the engine makes its context through GLX without Qt. The pass therefore cannot learn the
// current context from Qt and has to restore the engine's by other means.
TEST_F(OvQmlPassXcbTest, AHalfTransparentRectangleBlendsOverAnEngineViewInTheEnginesOwnGlxContext)
{
  ASSERT_TRUE(OvGraphicsDevice_glx::isAvailable());
  OvQWindow window(nullptr, "engine");
  window.resize(64, 48);
  OvCanvas* canvas = window.editCanvas();
  ASSERT_TRUE(
      canvas->initialize(OvGraphicsDeviceFormat(64, 48, 24, false, 0, 0, true, false, 0, 0, 4.5f, false), false));
  // Without automatic rendering the only frame is the one asked for with canvas->render(), so the
  // pixels read afterwards belong to a known frame.
  window.setAutoRenderEnabled(false);
  OvQmlPass* pass = addOverlay(*canvas, writeFile("HalfRed.qml", cHalfRed));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  canvas->render();
  expectBlendedRedOverBlue(Testing::canvasPixel(*canvas, 32, 24));
  EXPECT_EQ(nullptr, QOpenGLContext::currentContext()) << "Qt knows no context of the engine";
  OvGraphicsDeviceManager::get()->setCurrent(canvas->getGraphicsDevice(), false);
  // Noted before the read-backs and compared after them. The canvas pixel read at the end confirms
  // it in practice, as it would not show the blended colour from a foreign context.
  void* engineContext = canvas->getGraphicsDevice()->getDeviceRenderingContext();
  pass->getPixelColor(nullptr, 1, 1);
  EXPECT_EQ(Pixel({128, 0, 0, 128}), pixel(*pass, 32, 24));
  // The engine's own context is current again: the device reads its own canvas.
  EXPECT_EQ(engineContext, canvas->getGraphicsDevice()->getDeviceRenderingContext());
  expectBlendedRedOverBlue(Testing::canvasPixel(*canvas, 32, 24));
  pass->cleanupGraphicsRessources(false);
  // The read-back through the device tells of the image it makes.
  for (const std::string& report : takeReports())
    EXPECT_EQ(0u, report.find("OvAPITextureUnit::resizeImageFromCanvas() : Creating image")) << report;
}

// Keys that reach the overlay through the handler go to the document's focused item, as they
// would in a window of its own: first to the root item, then, once a click put the focus into a
// text field, to the field. A key without native scan code is not the user's and stays out.
TEST_F(OvQmlPassXcbTest, KeysThroughTheHandlerReachTheFocusedItemOfTheDocument)
{
  // Checks both where a key ends up and whether the handler claims it. The document records keys
  // that reach its root in keys, while the text field keeps what is typed into it, so a key in the
  // wrong place shows in one of the two.
  OvCanvas canvas(100, 50);
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->attachCanvas(&canvas);
  OvPassPointer pass = makePass(QSize(100, 50));
  OvQtPassEventHandler* handler = new OvQtPassEventHandler;
  pass->setEventHandler(handler);
  pass->setQml(writeFile("Keys.qml", "import QtQuick 2.2\n"
                                     "Rectangle {\n"
                                     "  color: '#ff0000'\n"
                                     "  focus: true\n"
                                     "  property string keys: ''\n"
                                     "  property alias typed: field.text\n"
                                     "  Keys.onPressed: keys += 'p' + event.text\n"
                                     "  Keys.onReleased: keys += 'r' + event.text\n"
                                     "  TextInput {\n"
                                     "    id: field\n"
                                     "    x: 50; width: 50; height: 50\n"
                                     "    MouseArea { anchors.fill: parent; onPressed: field.forceActiveFocus() }\n"
                                     "  }\n"
                                     "}\n"));
  frame(*pass);
  ASSERT_NE(nullptr, pass->getQuickItem());
  // The document is not loaded again in this case, so the root item stays the same and the pointer
  // can be kept.
  QQuickItem* document = pass->getQuickItem();

  // The last two members are the state of the document after the event, added up since the start
  // of the case, and not the effect of that one key.
  struct KeyRow
  {
    QEvent::Type type;
    quint32 scanCode;
    const char* text;
    bool handled;
    std::string keys;
    std::string typed;
  };
  const auto send = [&](const KeyRow& row) {
    const QString text = QString::fromLatin1(row.text);
    // Works for a single lower case letter: 'b' is one behind 'a', which gives Qt::Key_A + 1, that
    // is Key_B. The scan code comes from the row, since the handler decides by it.
    QKeyEvent key(row.type, Qt::Key_A + (text.at(0).unicode() - 'a'), Qt::NoModifier, row.scanCode,
                  text.at(0).unicode(), 0, text);
    OvFoundation::OvInputEvent event;
    // The engine's event only points at the Qt event, which lives until the end of the lambda.
    // That is enough, because the handler works on it during the call.
    event.mNativeEvent = &key;
    event.mType = row.type == QEvent::KeyPress ? OvFoundation::OvInputEvent::eEventKeyPressed
                                               : OvFoundation::OvInputEvent::eEventKeyReleased;
    return handler->handleEvent(event, view, pass.get());
  };
  // The root adds 'p' or 'r' and the letter: pressing a gives "pa", releasing it "para". The b has
  // scan code 0, so it is refused and the text stays as it was.
  const KeyRow toTheRoot[] = {
      {QEvent::KeyPress, 38, "a", true, "pa", ""},
      {QEvent::KeyRelease, 38, "a", true, "para", ""},
      {QEvent::KeyPress, 0, "b", false, "para", ""},
  };
  for (const KeyRow& row : toTheRoot) {
    SCOPED_TRACE(std::string(row.text) + (row.type == QEvent::KeyPress ? " pressed" : " released"));
    EXPECT_EQ(row.handled, send(row));
    EXPECT_EQ(row.keys, document->property("keys").toString().toStdString());
    EXPECT_EQ(row.typed, document->property("typed").toString().toStdString());
  }

  EXPECT_TRUE(Testing::leftClickThrough(
      [&](OvFoundation::OvInputEvent& event) { return handler->handleEvent(event, view, pass.get()); }, 75, 25));
  // After the click at (75, 25), inside the field that starts at x = 50, the letters go to the
  // field and keys stays "para". The c without a scan code is refused again, and the same letter
  // with one is typed, giving "bc".
  const KeyRow toTheField[] = {
      {QEvent::KeyPress, 56, "b", true, "para", "b"},
      {QEvent::KeyPress, 0, "c", false, "para", "b"},
      {QEvent::KeyPress, 54, "c", true, "para", "bc"},
  };
  for (const KeyRow& row : toTheField) {
    SCOPED_TRACE(std::string(row.text) + " in the field");
    EXPECT_EQ(row.handled, send(row));
    EXPECT_EQ(row.keys, document->property("keys").toString().toStdString());
    EXPECT_EQ(row.typed, document->property("typed").toString().toStdString());
  }
  view->detachCanvas();
  view->destroy();
}

} // namespace
} // namespace OvApplication

#include "OvQmlPassTest.moc"
