// Drives the form loading that scripts call (loadUi) with a fuzzed form description, not
// fuzzed bytes: each input is read as a tree of widgets (classes Qt knows and one it does not,
// in layouts or not) with properties whose values are the elements of a form file (texts,
// numbers, rectangles, addresses, pictures beside the form, palettes of colour groups, colour
// roles, brushes of every style, gradients), each of which may lack the child the form builder
// reads without checking; then the data path and the form's path (absolute, relative to the
// data path or to the current folder, through "..", missing). The form is always well-formed
// XML, so that every input reaches the project's own code: the path resolved against the data
// path, the check that every property value is complete, the current folder set to the form's
// and given back.
// The laws checked, beside the sanitizers: a form with a value the check must refuse gives no
// widget and the report naming the form; a complete form at a path that resolves gives a
// widget named as its top widget; a path that resolves to no file gives no widget and the
// report; the current folder is the one before.
//
// Seeds: runs of bytes (rising, falling, repeated, all low or all high), from which every
// choice of the input is reached within seconds; also the form with a gradient stop without
// its colour that took Qt's form builder down before the check refused it.

#include "LuaPackage/OvQtLuaBinding.h"
#include "QtIntegration/Tests/Fuzz/OvQtFuzzSupport.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvModuleManager.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using OvFuzzing::require;

namespace {

QTemporaryDir* gFolder = nullptr;
std::stringbuf* gReports = nullptr;
OvFoundation::OvExceptionHandler* gHandler = nullptr;

template <size_t N> const char* pick(FuzzedDataProvider& input, const char* const (&choices)[N])
{
  return choices[input.ConsumeIntegralInRange<size_t>(0, N - 1)];
}

// Writes form elements, and remembers whether one lacks a child the check requires.
class OvFormWriter
{
public:
  explicit OvFormWriter(FuzzedDataProvider& input)
    : mInput(input)
  {
  }

  std::string form()
  {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\"><class>Form</class>";
    text += widget(0, mTopName);
    text += "</ui>\n";
    return text;
  }

  bool isComplete() const { return mComplete; }
  const std::string& topName() const { return mTopName; }
  // Whether the top widget is of a class the form builder knows.
  bool isTopKnown() const { return mTopKnown; }

private:
  // A child that may be left out: leaving it out makes the form incomplete when the check
  // asks for it.
  bool keep(bool required)
  {
    const bool kept = mInput.ConsumeIntegralInRange(0, 7) != 0;
    if (!kept && required)
      mComplete = false;
    return kept;
  }

  std::string number(int low, int high) { return std::to_string(mInput.ConsumeIntegralInRange(low, high)); }

  std::string color()
  {
    return "<color alpha=\"" + number(0, 255) + "\"><red>" + number(0, 255) + "</red><green>" + number(0, 255) +
           "</green><blue>" + number(0, 255) + "</blue></color>";
  }

  std::string gradient()
  {
    static const char* const types[] = {"LinearGradient", "RadialGradient", "ConicalGradient", "NoGradient"};
    std::string text = std::string("<gradient startx=\"0\" starty=\"0\" endx=\"1\" endy=\"1\" centralx=\"0.5\" "
                                   "centraly=\"0.5\" radius=\"") +
                       number(0, 2) + "\" focalx=\"0\" focaly=\"0\" angle=\"" + number(0, 360) + "\" type=\"" +
                       pick(mInput, types) + "\" spread=\"PadSpread\" coordinatemode=\"ObjectBoundingMode\">";
    for (int stops = mInput.ConsumeIntegralInRange(0, 3); stops > 0; --stops) {
      text += "<gradientstop position=\"" + std::to_string(mInput.ConsumeIntegralInRange(0, 4) / 4.0) + "\">";
      if (keep(true))
        text += color();
      text += "</gradientstop>";
    }
    return text + "</gradient>";
  }

  std::string brush()
  {
    static const char* const styles[] = {
        "SolidPattern",           "NoBrush",        "Dense4Pattern", "LinearGradientPattern", "RadialGradientPattern",
        "ConicalGradientPattern", "TexturePattern", "CrossPattern"};
    const std::string style = pick(mInput, styles);
    std::string text = "<brush brushstyle=\"" + style + "\">";
    const bool gradientStyle = style.find("GradientPattern") != std::string::npos;
    if (gradientStyle) {
      if (keep(true))
        text += gradient();
    } else if (style == "TexturePattern") {
      if (mInput.ConsumeBool())
        text += "<texture>picture.png</texture>";
    } else if (keep(true)) {
      text += color();
    }
    return text + "</brush>";
  }

  std::string colorGroup(const char* name)
  {
    static const char* const roles[] = {"Window", "WindowText", "Base", "Text", "Button", "Highlight", "NoRole"};
    std::string text = std::string("<") + name + ">";
    for (int count = mInput.ConsumeIntegralInRange(0, 2); count > 0; --count) {
      text += std::string("<colorrole role=\"") + pick(mInput, roles) + "\">";
      if (keep(true))
        text += brush();
      text += "</colorrole>";
    }
    if (mInput.ConsumeBool())
      text += color();
    return text + "</" + name + ">";
  }

  std::string value()
  {
    switch (mInput.ConsumeIntegralInRange(0, 11)) {
    case 0:
      return "<string>text " + number(0, 99) + "</string>";
    case 1: {
      std::string text = "<url>";
      if (keep(true))
        text += mInput.ConsumeBool() ? "<string>file:picture.png</string>" : "<string>relative/page</string>";
      return text + "</url>";
    }
    case 2: {
      std::string text = "<palette>";
      for (const char* group : {"active", "inactive", "disabled"})
        if (keep(true))
          text += colorGroup(group);
      return text + "</palette>";
    }
    case 3:
      return "<pixmap>" + std::string(mInput.ConsumeBool() ? "picture.png" : "missing.png") + "</pixmap>";
    case 4: {
      std::string text = "<iconset>";
      if (mInput.ConsumeBool())
        text += "<normaloff>picture.png</normaloff>";
      if (mInput.ConsumeBool())
        text += "picture.png";
      return text + "</iconset>";
    }
    case 5:
      return "<rect><x>" + number(-10, 10) + "</x><y>" + number(-10, 10) + "</y><width>" + number(-5, 500) +
             "</width><height>" + number(-5, 500) + "</height></rect>";
    case 6:
      return "<size><width>" + number(-5, 100000) + "</width><height>" + number(-5, 100000) + "</height></size>";
    case 7:
      return mInput.ConsumeBool() ? "<bool>true</bool>" : "<number>" + number(-1000, 1000) + "</number>";
    case 8:
      return "<font><pointsize>" + number(-2, 40) + "</pointsize><bold>true</bold></font>";
    case 9:
      return color();
    case 10:
      return brush();
    default:
      return "<cursorShape>" + std::string(mInput.ConsumeBool() ? "PointingHandCursor" : "NoSuchCursor") +
             "</cursorShape>";
    }
  }

  std::string property()
  {
    static const char* const names[] = {"windowTitle", "text",       "toolTip", "geometry",        "minimumSize",
                                        "palette",     "pixmap",     "icon",    "enabled",         "font",
                                        "cursor",      "styleSheet", "source",  "backgroundBrush", "noSuchProperty"};
    return std::string("<property name=\"") + pick(mInput, names) + "\">" + value() + "</property>";
  }

  std::string widget(int depth, std::string& name)
  {
    static const char* const classes[] = {"QWidget",   "QLabel",        "QPushButton", "QLineEdit",
                                          "QGroupBox", "QTabWidget",    "QFrame",      "QCheckBox",
                                          "QComboBox", "QGraphicsView", "QDialog",     "NoSuchWidget"};
    name = "widget" + std::to_string(mWidgets++);
    const std::string type = pick(mInput, classes);
    if (depth == 0)
      mTopKnown = type != "NoSuchWidget";
    std::string text = "<widget class=\"" + type + "\" name=\"" + name + "\">";
    for (int count = mInput.ConsumeIntegralInRange(0, 3); count > 0; --count)
      text += property();
    if (depth < 3) {
      const bool layout = mInput.ConsumeBool();
      if (layout) {
        static const char* const layouts[] = {"QVBoxLayout", "QHBoxLayout", "QGridLayout", "QFormLayout"};
        text += std::string("<layout class=\"") + pick(mInput, layouts) + "\" name=\"layout" +
                std::to_string(mWidgets) + "\">";
      }
      // Each item in a cell of its own: Qt's form builder leaks the layout item of a widget put
      // into a cell of a form layout that is taken already.
      for (int count = mInput.ConsumeIntegralInRange(0, 2), row = 0; count > 0; --count, ++row) {
        std::string child;
        if (layout)
          text += "<item row=\"" + std::to_string(row) + "\" column=\"" + number(0, 1) + "\">" +
                  widget(depth + 1, child) + "</item>";
        else
          text += widget(depth + 1, child);
      }
      if (layout)
        text += "</layout>";
    }
    return text + "</widget>";
  }

  FuzzedDataProvider& mInput;
  bool mComplete = true;
  bool mTopKnown = true;
  int mWidgets = 0;
  std::string mTopName;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  OvFuzzing::chooseOffscreenPlatform();
  OvFuzzing::startWidgetApplication(argc, argv);
  OvFoundation::Engine::initialize();
  gFolder = OvFuzzing::newFolder();
  QCoreApplication::setLibraryPaths({OvFuzzing::pluginFolderWithoutDesigner(*gFolder)});
  QDir().mkpath(gFolder->filePath(QStringLiteral("forms/sub")));
  QImage picture(4, 4, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  picture.save(gFolder->filePath(QStringLiteral("forms/picture.png")));
  OvFuzzing::keepReports(gReports, gHandler);
  OvFuzzing::discardQtMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  FuzzedDataProvider input(data, size);
  OvFormWriter writer(input);
  const std::string form = writer.form();
  const QString forms = gFolder->filePath(QStringLiteral("forms"));
  {
    QFile file(forms + QStringLiteral("/input.ui"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      std::abort();
    file.write(form.data(), qint64(form.size()));
  }
  // The data path, and the form's path from it; `found` is whether the two name the file.
  static const char* const dataPaths[] = {"", "forms", "forms/", "forms/sub", "elsewhere"};
  const std::string dataPath = pick(input, dataPaths);
  const std::string absoluteDataPath = dataPath.empty() ? dataPath : gFolder->path().toStdString() + "/" + dataPath;
  static const char* const formPaths[] = {"input.ui",       "./input.ui", "../input.ui", "sub/../input.ui",
                                          "forms/input.ui", "missing.ui", "ABSOLUTE"};
  std::string formPath = pick(input, formPaths);
  OvApplication::OvQtLuaBinding::setDataPath(absoluteDataPath);
  if (formPath == "ABSOLUTE")
    formPath = forms.toStdString() + "/input.ui";
  const QString base = dataPath.empty() ? gFolder->path() : gFolder->path() + "/" + QString::fromStdString(dataPath);
  const QString resolved = formPath[0] == '/' ? QString::fromStdString(formPath)
                                              : QDir(base).absoluteFilePath(QString::fromStdString(formPath));
  const bool found = QFileInfo(QDir::cleanPath(resolved)) == QFileInfo(forms + QStringLiteral("/input.ui"));

  // A relative form without a data path is found from the current folder: the process's own
  // for the load, the caller's (against which the fuzzer's paths resolve) again afterwards.
  const QString callers = QDir::currentPath();
  QDir::setCurrent(gFolder->path());
  const QString before = QDir::currentPath();
  QWidget* widget = OvApplication::loadUi(formPath);
  require(QDir::currentPath() == before);
  QDir::setCurrent(callers);
  const std::string reports = gReports->str();
  if (!found) {
    require(widget == nullptr && reports.find("Unable to load the loader file: " + formPath) != std::string::npos);
  } else if (!writer.isComplete()) {
    require(widget == nullptr && reports.find("does not complete: " + formPath) != std::string::npos);
  } else if (widget != nullptr || writer.isTopKnown()) {
    require(widget != nullptr && widget->objectName().toStdString() == writer.topName());
    OvApplication::setColor(widget, 10, 20, 30);
    require(widget->palette().color(QPalette::Window) == QColor(10, 20, 30));
  }
  delete widget;
  OvApplication::OvQtLuaBinding::setDataPath(std::string());
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}
