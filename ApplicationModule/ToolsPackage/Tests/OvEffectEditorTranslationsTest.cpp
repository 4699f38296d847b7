#include "ToolsPackage/OvQFXAAEditorWidget.h"
#include "ToolsPackage/OvQFakeHDREditorWidget.h"
#include "ToolsPackage/OvQGlowEditorWidget.h"
#include "ToolsPackage/OvQGraphicsDeviceBoardEditor.h"
#include "ToolsPackage/OvQGraphicsDeviceEditor.h"
#include "ToolsPackage/OvQGraphicsEffectEditorWidget.h"
#include "ToolsPackage/OvQGraphicsPipeEditor.h"
#include "ToolsPackage/OvQLuaDebuggerEditor.h"
#include "ToolsPackage/OvQParticleEditorWidget.h"
#include "ToolsPackage/OvQPerfCountersEditor.h"
#include "ToolsPackage/OvQPerfCountersTreeWidget.h"
#include "ToolsPackage/OvQSymptomEditorWidget.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QToolBox>
#include <QTranslator>
#include <QXmlStreamReader>

#include <functional>
#include <memory>
#include <vector>

namespace OvApplication {
namespace {

const char* const cLanguages[] = {"French", "Spanish", "Greek", "Italian"};

// True for a widget inside another editor nested in `editor`: its texts are that form's.
bool inNestedEditor(const QWidget* widget, const QWidget& editor)
{
  for (const QWidget* w = widget->parentWidget(); w != nullptr && w != &editor; w = w->parentWidget())
    if (QByteArray(w->metaObject()->className()).startsWith("OvApplication::"))
      return true;
  return false;
}

// Every text an editor's own form shows: window title, labels, buttons, group box titles,
// tool box items, tool tips; not the labels named in `values`, which show the edited object.
QStringList shownTexts(QWidget& editor, const QStringList& values = {})
{
  QStringList texts{editor.windowTitle()};
  for (QLabel* label : editor.findChildren<QLabel*>())
    if (!inNestedEditor(label, editor) && !values.contains(label->objectName()))
      texts << label->text();
  for (QAbstractButton* button : editor.findChildren<QAbstractButton*>())
    if (!button->text().isEmpty() && !inNestedEditor(button, editor) &&
        button->metaObject()->className() != QByteArray("QToolBoxButton"))
      texts << button->text();
  for (QGroupBox* box : editor.findChildren<QGroupBox*>())
    if (!inNestedEditor(box, editor))
      texts << box->title();
  for (QToolBox* box : editor.findChildren<QToolBox*>())
    for (int i = 0; i < box->count(); ++i)
      texts << box->itemText(i);
  for (QWidget* widget : editor.findChildren<QWidget*>())
    if (!widget->toolTip().isEmpty() && !inNestedEditor(widget, editor))
      texts << widget->toolTip();
  return texts;
}

struct OvTranslatedForm
{
  const char* context;
  std::function<QWidget*()> make;
  // Texts that are names of shader values or of the method, or units, alike in some language.
  QStringList alike;
  // Labels that show the values of the edited object rather than texts of the form.
  QStringList values = {};
  // Labels, buttons and group boxes the form shows at least.
  int minTexts = 3;
};

const std::vector<OvTranslatedForm>& translatedForms()
{
  static const std::vector<OvTranslatedForm> forms = {
      {"OvQFXAAWidget", [] { return new OvQFXAAEditorWidget(nullptr); }, {"SPAN_MAX", "REDUCE_MUL", "SUBPIX_SHIFT"}},
      {"OvQFakeHDREditorWidget", [] { return new OvQFakeHDREditorWidget(nullptr); }, {"Gamma"}},
      {"OvQGlowEditorWidget", [] { return new OvQGlowEditorWidget(nullptr); }, {}},
      {"OvQSymptomEditorWidget", [] { return new OvQSymptomEditorWidget(nullptr); }, {}},
      {"OvQParticleEditorWidget", [] { return new OvQParticleEditorWidget(nullptr); }, {}},
      {"OvQGraphicsEffectEditorWidget", [] { return new OvQGraphicsEffectEditorWidget(nullptr, nullptr); }, {"FXAA"}},
      {"GraphicsDeviceBoardEditor",
       [] { return new OvQGraphicsDeviceBoardEditor(nullptr, true); },
       {},
       {"mName", "mNbClipPlanes", "mNbLightUnits", "mNbTextureUnits", "mMaxTextureWidth", "mMaxTextureHeight",
        "mMaxTextureDepth", "mMaxAnisotropyDegree", "mVPProfile", "mFPProfile"}},
      {"GraphicsDevice", [] { return new OvQGraphicsDeviceEditor(nullptr, true); }, {}},
      {"QGraphicsPipeEditor",
       [] { return new OvQGraphicsPipeEditor(nullptr); },
       {"Tri", "kTri/s", "ko", "Mo/s", "Com", "Com/s"}},
      // The tool tips of the counters' window are French already.
      {"PerfCounterEditor",
       [] { return new OvQPerfCountersEditor(nullptr); },
       {"remet \u00e0 z\u00e9ro les valeurs", "efface l'arbre", "Sauvegarde les performances au format XML"}},
      {"OvQLuaDebuggerEditorWidget", [] { return new OvQLuaDebuggerEditor(nullptr); }, {}, {}, 2},
  };
  return forms;
}

// Each form's texts in each language: every text has a finished translation in the form's
// context, the editor shows it after a language change, and nothing stays English unless
// it is a name.
TEST(OvEffectEditorTranslationsTest, EveryFormTextIsTranslatedInEveryLanguage)
{
  for (const char* language : cLanguages) {
    SCOPED_TRACE(language);
    QTranslator translator;
    ASSERT_TRUE(translator.load(QString::fromLatin1(OV_TOOLS_TRANSLATIONS_DIR "OvToolsPackage_%1.qm").arg(language)));
    for (const OvTranslatedForm& form : translatedForms()) {
      SCOPED_TRACE(form.context);
      std::unique_ptr<QWidget> editor(form.make());
      const QStringList english = shownTexts(*editor, form.values);
      ASSERT_FALSE(english.isEmpty());
      QStringList expected;
      for (const QString& text : english) {
        const QString translated = translator.translate(form.context, text.toUtf8().constData());
        EXPECT_FALSE(translated.isEmpty()) << "no translation of \"" << text.toStdString() << "\"";
        if (!form.alike.contains(text)) {
          EXPECT_NE(translated, text) << "\"" << text.toStdString() << "\" stays English";
        }
        expected << (translated.isEmpty() ? text : translated);
      }
      ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
      QEvent change(QEvent::LanguageChange);
      QCoreApplication::sendEvent(editor.get(), &change);
      EXPECT_EQ(shownTexts(*editor, form.values), expected);
      QCoreApplication::removeTranslator(&translator);
    }
  }
}

// The texts of every form read whole where the form first shows them, in English and in each
// language: no label, button or group box title narrower than its text needs.
TEST(OvEffectEditorTranslationsTest, EveryFormTextReadsWholeInEveryLanguage)
{
  std::vector<QString> languages{QString()};
  for (const char* language : cLanguages)
    languages.push_back(QString::fromLatin1(language));
  for (const QString& language : languages) {
    SCOPED_TRACE(language.isEmpty() ? std::string("English") : language.toStdString());
    QTranslator translator;
    if (!language.isEmpty()) {
      ASSERT_TRUE(translator.load(QString::fromLatin1(OV_TOOLS_TRANSLATIONS_DIR "OvToolsPackage_%1.qm").arg(language)));
      ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    }
    for (const OvTranslatedForm& form : translatedForms()) {
      SCOPED_TRACE(form.context);
      std::unique_ptr<QWidget> editor(form.make());
      QEvent change(QEvent::LanguageChange);
      QCoreApplication::sendEvent(editor.get(), &change);
      editor->show();
      QCoreApplication::processEvents();
      QStringList cut;
      int texts = 0;
      for (QWidget* widget : editor->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(editor.get()))
          continue;
        QLabel* label = qobject_cast<QLabel*>(widget);
        QAbstractButton* button = qobject_cast<QAbstractButton*>(widget);
        QGroupBox* box = qobject_cast<QGroupBox*>(widget);
        texts += label != nullptr || button != nullptr || box != nullptr;
        if (label != nullptr && !label->wordWrap() && !label->text().isEmpty() &&
            label->width() < label->sizeHint().width())
          cut << label->objectName() + ": " + label->text();
        else if (button != nullptr && !button->text().isEmpty() && button->width() < button->sizeHint().width() &&
                 button->metaObject()->className() != QByteArray("QToolBoxButton"))
          cut << button->objectName() + ": " + button->text();
        else if (box != nullptr && !box->title().isEmpty() && box->width() < box->minimumSizeHint().width())
          cut << box->objectName() + ": " + box->title();
      }
      EXPECT_GE(texts, form.minTexts);
      EXPECT_EQ(cut.join(QStringLiteral(" | ")).toStdString(), "");
    }
    if (!language.isEmpty())
      QCoreApplication::removeTranslator(&translator);
  }
}

// The .ts sources hold no unfinished or empty entry, as lupdate would mark a new text.
TEST(OvEffectEditorTranslationsTest, TranslationSourcesHoldNoUnfinishedEntry)
{
  for (const char* language : cLanguages) {
    SCOPED_TRACE(language);
    QFile file(QString::fromLatin1(OV_TOOLS_TS_DIR "OvToolsPackage_%1.ts").arg(language));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    unsigned messages = 0;
    QString source;
    while (!reader.atEnd()) {
      if (reader.readNext() != QXmlStreamReader::StartElement)
        continue;
      if (reader.name() == QLatin1String("message"))
        ++messages;
      else if (reader.name() == QLatin1String("source"))
        source = reader.readElementText();
      else if (reader.name() == QLatin1String("translation")) {
        const QString type = reader.attributes().value("type").toString();
        EXPECT_TRUE(type.isEmpty()) << source.toStdString() << " is " << type.toStdString();
        EXPECT_FALSE(reader.readElementText().isEmpty()) << source.toStdString();
      }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_GT(messages, 0u);
  }
}

} // namespace
} // namespace OvApplication
