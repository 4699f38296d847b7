#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"

#include "PropertyEditors/Tests/OvFileDialogLook.h"
#include "Support/TvsEventLoopWaiting.h"
#include "TvsWidgetDriving.h"

#include "Core/TvsJsonDocument.h"
#include "Core/TvsQNetworkRequestHandler.h"

#include <gtest/gtest.h>

#include <memory>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QTreeView>
#include <QtTest>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QScrollBar>
#include <QDoubleSpinBox>
#include <QContextMenuEvent>
#include <QTimer>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QMetaMethod>
#include <QTemporaryDir>
#include <QTranslator>

#include <string>

#include <sys/stat.h>

using namespace Talvessa;
using Talvessa::Testing::ModalAnswer;
using Talvessa::Testing::waitUntil;

namespace {

// The smallest editor: it counts its saves and asks before closing while it has changes.
class CountingEditor : public TvsQContentEditorWidgetInterface
{
public:
  CountingEditor()
    : TvsQContentEditorWidgetInterface(nullptr, nullptr)
  {
  }
  void initialize(const QString& pContentId) override
  {
    if (!pContentId.isEmpty())
      open(pContentId);
  }
  void open(const QString& pContentId) override { mContentId = pContentId; }
  bool ask(const QString& type, const QString& name) { return promptSave(type, name); }
  void commitReply(const QString& name, const RequestMetaData& metaData) { notifyCommitReply(name, metaData); }
  void fileSaveResult(const QString& name, const QString& path, TvsRetCode code)
  {
    notifyFileSaveResult(name, path, code);
  }
  QString askPath(const QString& proposed, const QString& filters) { return askSaveFilePath(proposed, filters); }
  void nothingToSave(const QString& name) { notifyNothingToSave(name); }
  QString askOpenPath(const QStringList& filters) { return askOpenFilePath(filters); }
  using TvsQContentEditorWidgetInterface::readElementFile;
  int saves = 0;

protected:
  void saveButtonClickedSlot() override { ++saves; }
};

struct PromptRow
{
  const char* name;
  QMessageBox::StandardButton pressed; // NoButton: the box is closed with Escape
  bool result;
  int saves;
};

class TvsQContentEditorWidgetPromptTest : public ::testing::TestWithParam<PromptRow>
{
};

TEST_P(TvsQContentEditorWidgetPromptTest, AsksBeforeClosing)
{
  const PromptRow& row = GetParam();
  CountingEditor editor;
  QString title;
  QString text;
  bool saveIsDefault = false;
  ModalAnswer answer([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    saveIsDefault = static_cast<QAbstractButton*>(box->defaultButton()) == box->button(QMessageBox::Save);
    if (row.pressed == QMessageBox::NoButton)
      QTest::keyClick(box, Qt::Key_Escape);
    else
      QTest::mouseClick(box->button(row.pressed), Qt::LeftButton);
  });
  EXPECT_EQ(editor.ask(QStringLiteral("Learning Scenario"), QStringLiteral("Fractions")), row.result);
  EXPECT_TRUE(answer.shown());
  EXPECT_EQ(editor.saves, row.saves);
  EXPECT_EQ(title, QStringLiteral("Save Learning Scenario"));
  EXPECT_EQ(text, QStringLiteral("Do you want to save the Learning Scenario Fractions?"));
  EXPECT_TRUE(saveIsDefault);
}

INSTANTIATE_TEST_SUITE_P(Answers, TvsQContentEditorWidgetPromptTest,
                         ::testing::Values(PromptRow{"Save", QMessageBox::Save, true, 1},
                                           PromptRow{"Discard", QMessageBox::Discard, true, 0},
                                           PromptRow{"Cancel", QMessageBox::Cancel, false, 0},
                                           PromptRow{"Escape", QMessageBox::NoButton, false, 0}),
                         [](const ::testing::TestParamInfo<PromptRow>& info) { return std::string(info.param.name); });

// The file dialogs start where the author last chose a file, in any editor (they showed the
// program's working folder); a folder gone since gives the home folder.
TEST(TvsQContentEditorWidgetInterfaceTest, FileDialogsStartInTheFolderLastChosen)
{
  auto folder = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(folder->isValid());
  const QString file = folder->filePath(QStringLiteral("tour.json"));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly));
  written.close();
  CountingEditor editor;
  CountingEditor other;
  QString shownFolder;
  const auto answer = [&](const QString& path) {
    return [&shownFolder, path](QWidget* modal) {
      shownFolder = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
      Talvessa::Testing::answerFileDialog(modal, path);
    };
  };
  {
    ModalAnswer typed(answer(file), "QFileDialog");
    ASSERT_EQ(editor.askOpenPath({}), file);
  }
  EXPECT_NE(shownFolder, QDir::currentPath());
  const QString saved = folder->filePath(QStringLiteral("copy.json"));
  {
    ModalAnswer typed(answer(saved), "QFileDialog");
    ASSERT_EQ(other.askPath(QStringLiteral("copy"), QStringLiteral("JSON files (*.json)")), saved);
  }
  EXPECT_EQ(shownFolder, QDir(folder->path()).absolutePath());
  folder.reset();
  {
    ModalAnswer typed(
        [&shownFolder](QWidget* modal) {
          shownFolder = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
          qobject_cast<QDialog*>(modal)->reject();
        },
        "QFileDialog");
    EXPECT_TRUE(editor.askOpenPath({}).isEmpty());
  }
  EXPECT_EQ(shownFolder, QDir::home().absolutePath());
}
// The file list of both dialogs writes sizes and dates in the author's language (Qt wrote
// them in the system's: "6 bytes" for a French author), and its columns take the width their
// texts need, within a dialog that fits the screen (the sizes, types and dates showed cut).
TEST(TvsQContentEditorWidgetInterfaceTest, FileDialogsListSizesAndDatesInTheAuthorsLanguageAndWhole)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("fractions.json"));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly));
  ASSERT_EQ(written.write("{\"a\":1}"), 7);
  written.close();
  const QDateTime modified = QFileInfo(file).lastModified();
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  CountingEditor editor;
  for (bool saving : {false, true}) {
    SCOPED_TRACE(saving ? "save" : "open");
    QStringList cells;
    bool whole = true;
    bool fits = false;
    ModalAnswer look(
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          ASSERT_NE(dialog, nullptr);
          dialog->setDirectory(folder.path());
          auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
          ASSERT_NE(details, nullptr);
          QAbstractItemModel* list = details->model();
          QModelIndex row;
          ASSERT_TRUE(waitUntil([&]() {
            row = list->index(0, 0, details->rootIndex());
            return row.isValid() && row.data().toString() == "fractions.json";
          }));
          for (int column = 1; column < 4; ++column)
            cells.append(row.siblingAtColumn(column).data().toString());
          dialog->show();
          QCoreApplication::processEvents();
          for (int column = 1; column < 4; ++column)
            whole = whole && details->header()->sectionSize(column) >=
                                 static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column);
          const QRect screen = dialog->screen()->availableGeometry();
          fits = dialog->width() <= screen.width() && dialog->height() <= screen.height() &&
                 details->header()->sectionSize(0) >= details->fontMetrics().horizontalAdvance("fractions.json");
          dialog->reject();
        },
        "QFileDialog");
    if (saving)
      editor.askPath(QStringLiteral("fractions"), QStringLiteral("JSON files (*.json)"));
    else
      editor.askOpenPath({});
    EXPECT_TRUE(look.shown());
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[0], QStringLiteral("7 octets"));
    EXPECT_EQ(cells[2], QLocale().toString(modified, QLocale::ShortFormat));
    EXPECT_TRUE(whole);
    EXPECT_TRUE(fits);
  }
  QLocale::setDefault(before);
}

// The places of the file dialogs ("Computer", the home folder) and their labels show whole in
// every language of the program, also after a dialog in another language, whose width Qt keeps
// for the next one: the Greek "Υπολογιστής" was cut after an English dialog.
TEST(TvsQContentEditorWidgetInterfaceTest, FileDialogPlacesAndLabelsShowWholeInEveryLanguage)
{
  const struct
  {
    const char* module; // null: English, the texts of the sources
    const char* computer;
  } rows[] = {
      {nullptr, "Computer"},    {"French", "Ordinateur"}, {"Spanish", "Equipo"},
      {"Greek", "Υπολογιστής"}, {"Italian", "Computer"},  {nullptr, "Computer"},
  };
  CountingEditor editor;
  for (const auto& row : rows)
    for (bool saving : {false, true}) {
      SCOPED_TRACE(std::string(row.module != nullptr ? row.module : "English") + (saving ? ", save" : ", open"));
      QTranslator translator;
      if (row.module != nullptr) {
        ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsEditionToolsCommon_") +
                                    QLatin1String(row.module) + QStringLiteral(".qm")));
        QCoreApplication::installTranslator(&translator);
      }
      QStringList places;
      QStringList cut;
      ModalAnswer look(
          [&](QWidget* modal) {
            QCoreApplication::processEvents();
            const OvApplication::Testing::OvFileDialogLook seen =
                OvApplication::Testing::lookAtFileDialog(*static_cast<QDialog*>(modal));
            places = seen.places;
            cut = seen.cut;
            static_cast<QDialog*>(modal)->reject();
          },
          "QFileDialog");
      if (saving)
        editor.askPath(QStringLiteral("fractions"), QStringLiteral("JSON files (*.json)"));
      else
        editor.askOpenPath({});
      QCoreApplication::removeTranslator(&translator);
      EXPECT_TRUE(look.shown());
      EXPECT_TRUE(places.contains(QString::fromUtf8(row.computer))) << places.join(", ").toStdString();
      EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
    }
}

// The texts of a menu, without the shortcuts Qt writes after a tab and without separators.
QStringList textFieldMenuTexts(const QMenu& menu)
{
  QStringList texts;
  for (const QAction* action : menu.actions())
    if (!action->isSeparator())
      texts << action->text().section(QLatin1Char('\t'), 0, 0);
  return texts;
}

// The menu the author opens with a right click on a text field (the browsers' search fields,
// the name fields), in a text box (the description) or in a spin box (an edge's weight) speaks
// the language of the program, as does the menu of a scroll bar (the long trees): Qt translates it into French, Spanish and Italian, but has no
// Greek, so that this module's translation holds it in every language, with Qt's own words.
TEST(TvsQContentEditorWidgetInterfaceTest, TextFieldMenusSpeakTheAuthorsLanguage)
{
  const struct
  {
    const char* module; // null: English, the texts of the sources
    QStringList field;  // undo, redo, cut, copy, paste, delete, select all
    QStringList spin;   // select all, step up, step down
    QStringList scroll; // of an up and down bar: here, top, bottom, page up and down, up, down
  } rows[] = {
      {nullptr,
       {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"},
       {"&Select All", "&Step up", "Step &down"},
       {"Scroll here", "Top", "Bottom", "Page up", "Page down", "Scroll up", "Scroll down"}},
      {"French",
       {"&Annuler", "&Rétablir", "Co&uper", "Cop&ier", "Co&ller", "Supprimer", "Tout sélectionner"},
       {"Tout &sélectionner", "&Augmenter", "&Diminuer"},
       {"Défiler jusqu'ici", "Haut", "Bas", "Page précédente", "Page suivante", "Défiler vers le haut",
        "Défiler vers le bas"}},
      {"Spanish",
       {"&Deshacer", "&Rehacer", "Cor&tar", "&Copiar", "&Pegar", "Borrar", "Seleccionar todo"},
       {"&Seleccionar todo", "&Aumentar", "Re&ducir"},
       {"Desplazar hasta aquí", "Parte superior", "Parte inferior", "Una página hacia arriba", "Una página hacia abajo",
        "Desplazar hacia arriba", "Desplazar hacia abajo"}},
      {"Greek",
       {"&Αναίρεση", "&Επανάληψη", "Απο&κοπή", "Αντι&γραφή", "Επικό&λληση", "Διαγραφή", "Επιλογή όλων"},
       {"&Επιλογή όλων", "&Αύξηση", "&Μείωση"},
       {"Κύλιση εδώ", "Επάνω άκρο", "Κάτω άκρο", "Μία σελίδα επάνω", "Μία σελίδα κάτω", "Κύλιση επάνω", "Κύλιση κάτω"}},
      {"Italian",
       {"Ann&ulla", "&Rifai", "&Taglia", "&Copia", "&Incolla", "Elimina", "Seleziona tutto"},
       {"&Seleziona tutto", "&Aumenta", "&Diminuisci"},
       {"Scorri qui", "Cima", "Fondo", "Pagina su", "Pagina giù", "Scorri in alto", "Scorri in basso"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.module != nullptr ? row.module : "English");
    QTranslator translator;
    if (row.module != nullptr) {
      ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsEditionToolsCommon_") +
                                  QLatin1String(row.module) + QStringLiteral(".qm")));
      QCoreApplication::installTranslator(&translator);
    }
    QLineEdit field;
    const std::unique_ptr<QMenu> fieldMenu(field.createStandardContextMenu());
    QTextEdit box;
    const std::unique_ptr<QMenu> boxMenu(box.createStandardContextMenu());
    // The spin box and the scroll bar build their menus as the right click comes and show them
    // until they are closed.
    const auto rightClickMenu = [](QWidget& widget) {
      widget.show();
      QStringList texts;
      QTimer::singleShot(0, [&texts]() {
        waitUntil([]() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; });
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          texts = textFieldMenuTexts(*menu);
          menu->close();
        }
      });
      QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), widget.mapToGlobal(QPoint(2, 2)));
      QCoreApplication::sendEvent(&widget, &click);
      return texts;
    };
    QDoubleSpinBox spin;
    const QStringList spinTexts = rightClickMenu(spin);
    QScrollBar bar(Qt::Vertical);
    bar.resize(20, 200);
    const QStringList scrollTexts = rightClickMenu(bar);
    QCoreApplication::removeTranslator(&translator);
    const auto shown = [](const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); };
    EXPECT_EQ(shown(textFieldMenuTexts(*fieldMenu)), shown(row.field));
    EXPECT_EQ(shown(textFieldMenuTexts(*boxMenu)), shown(row.field));
    EXPECT_EQ(shown(spinTexts), shown(row.field.mid(0, 6) + row.spin));
    EXPECT_EQ(shown(scrollTexts), shown(row.scroll));
  }
}

// The author names a file in the save dialog: a new file named without any of the filters'
// extensions takes the chosen filter's, so that the open dialogs list it again; a name with
// one, or of a file that exists, is kept. The proposed name is the element's, a '/' in it
// never taken for a folder. Taking the extension over an existing file asks first.
// What an author opens as an element file is read only when it is a file of a size the program
// takes from a server: a pipe would be waited on for ever and a device such as /dev/zero read
// until memory runs out, either hanging the editor. Each is refused at once as a file that
// cannot be read, and the document is left as it was.
TEST(TvsQContentEditorWidgetInterfaceTest, OnlyAFileOfAnElementsSizeIsReadAsAnElementFile)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString element = folder.filePath(QStringLiteral("Fractions.json"));
  {
    QFile file(element);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"name": "Fractions"})");
  }
  constexpr qint64 cLargest = TvsQNetworkRequestHandler::cDefaultMaxReplySize;
  // Sparse: they take no room on the disk.
  const auto sized = [&folder](const char* name, qint64 size) {
    const QString path = folder.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    return path;
  };
  const QString largest = sized("Largest.json", cLargest);
  const QString larger = sized("Larger.json", cLargest + 1);
  const QString pipe = folder.filePath(QStringLiteral("Pipe.json"));
  ASSERT_EQ(0, ::mkfifo(QFile::encodeName(pipe).constData(), 0600));
  const QString linkToDevice = folder.filePath(QStringLiteral("Zero.json"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), linkToDevice));

  const struct
  {
    const char* name;
    QString path;
    TvsRetCode expected;
  } rows[] = {
      {"an element file", element, RET_SUCCESS},
      {"a file of the largest size, not JSON", largest, RET_PARSE_ERROR},
      {"a file one byte larger", larger, RET_FILE_ERROR},
      {"a named pipe nobody writes", pipe, RET_FILE_ERROR},
      {"a device", QStringLiteral("/dev/zero"), RET_FILE_ERROR},
      {"a link to a device", linkToDevice, RET_FILE_ERROR},
      {"a folder", folder.path(), RET_FILE_ERROR},
      {"no file", folder.filePath(QStringLiteral("Missing.json")), RET_FILE_ERROR},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QJsonDocument document = Talvessa::parseJsonDocument(R"({"kept": true})");
    const TvsRetCode read = CountingEditor::readElementFile(row.path, document, "name");
    EXPECT_EQ(row.expected, read);
    if (row.expected == RET_SUCCESS) {
      EXPECT_EQ(QStringLiteral("Fractions"), document.object().value("name").toString());
    } else if (row.expected == RET_FILE_ERROR) {
      EXPECT_TRUE(document.object().value("kept").toBool()) << "the document is left as it was";
    }
  }
}

TEST(TvsQContentEditorWidgetInterfaceTest, ASavedFileTakesTheExtensionOfItsFilter)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile existing(folder.filePath(QStringLiteral("kept")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  const QString filters = QStringLiteral("GRAPHSON files (*.graphson);;JSON files (*.json)");
  struct Row
  {
    const char* typed; // empty: the proposed name as it stands
    int filter;        // the filter chosen in the dialog
    const char* saved;
  };
  const Row rows[] = {
      {"Fractions first steps", 0, "Fractions first steps.graphson"},
      {"Fractions first steps", 1, "Fractions first steps.json"},
      {"Thirds 1.5", 0, "Thirds 1.5.graphson"},
      {"Thirds.JSON", 0, "Thirds.JSON"},
      {"tour.graphson", 1, "tour.graphson"},
      {"kept", 0, "kept"},
      {"", 0, "Halves - quarters.graphson"},
  };
  CountingEditor editor;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    QString proposed;
    // The dialog asks itself before it replaces a file named as it exists: Yes.
    ModalAnswer replace([](QWidget* modal) { Talvessa::Testing::clickButton(modal, QStringLiteral("Yes")); },
                        "QMessageBox");
    ModalAnswer typed(
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          ASSERT_NE(dialog, nullptr);
          proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
          dialog->setDirectory(folder.path());
          dialog->selectNameFilter(dialog->nameFilters().value(row.filter));
          Talvessa::Testing::answerFileDialog(modal, *row.typed ? QString::fromUtf8(row.typed) : proposed);
        },
        "QFileDialog");
    const QString path = editor.askPath(QStringLiteral("Halves / quarters"), filters);
    EXPECT_TRUE(typed.shown());
    EXPECT_EQ(replace.shown(), QFile::exists(folder.filePath(QString::fromUtf8(row.saved))));
    EXPECT_EQ(proposed, QStringLiteral("Halves - quarters"));
    EXPECT_EQ(path, folder.filePath(QString::fromUtf8(row.saved)));
  }

  // A file that the extension brings in is asked about: No gives no path, Yes that file.
  QFile taken(folder.filePath(QStringLiteral("taken.v2.json")));
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    QString question;
    ModalAnswer replace(
        [&](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          ASSERT_NE(box, nullptr);
          question = box->text();
          QTest::mouseClick(box->button(answer), Qt::LeftButton);
        },
        "QMessageBox");
    ModalAnswer typed(
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          dialog->setDirectory(folder.path());
          dialog->selectNameFilter(dialog->nameFilters().value(1));
          Talvessa::Testing::answerFileDialog(modal, QStringLiteral("taken.v2"));
        },
        "QFileDialog");
    const QString path = editor.askPath(QStringLiteral("Taken"), filters);
    EXPECT_TRUE(replace.shown());
    EXPECT_EQ(question, QStringLiteral("taken.v2.json already exists.\nDo you want to replace it?"));
    EXPECT_EQ(path, answer == QMessageBox::Yes ? folder.filePath(QStringLiteral("taken.v2.json")) : QString());
  }
}

// The name proposed for the file holds none of the characters that a file's name cannot hold
// on the product's platforms: the author who takes it as it stands saves a file of that name
// (the dialog read `Tour "el" test` as a list of names, and saved "el.graphson").
TEST(TvsQContentEditorWidgetInterfaceTest, TheProposedFileNameHoldsNoForbiddenCharacter)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A name longer than a file's name may be (255 bytes) is proposed cut, between characters,
  // to 200 bytes: 6 for "Watch " and 97 two-byte letters.
  std::string longName = "Watch ";
  std::string longProposed = longName;
  for (int i = 0; i < 2000; ++i)
    longName += "\xC3\xA9";
  for (int i = 0; i < 97; ++i)
    longProposed += "\xC3\xA9";
  longName += " end";
  const struct
  {
    const char* name;
    const char* proposed;
  } rows[] = {
      {"Tour \"el\" test", "Tour _el_ test"},
      {"Ratio 1:2 * 3? <yes> | no", "Ratio 1_2 _ 3_ _yes_ _ no"},
      {"Halves / quarters \\ thirds", "Halves - quarters - thirds"},
      {"Tab\there\nnewline", "Tab_here_newline"},
      {"Τάξη «Α» — κλάσματα", "Τάξη «Α» — κλάσματα"},
      {longName.c_str(), longProposed.c_str()},
  };
  CountingEditor editor;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name).substr(0, 40));
    QString proposed;
    ModalAnswer taken(
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          ASSERT_NE(dialog, nullptr);
          dialog->setDirectory(folder.path());
          auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          proposed = field->text();
          // The author takes the proposed name: Enter in its field. A dialog that refuses it
          // stays open; the author gives up.
          QTest::keyClick(field, Qt::Key_Return);
          if (dialog->isVisible())
            dialog->reject();
        },
        "QFileDialog");
    const QString path = editor.askPath(QString::fromUtf8(row.name), QStringLiteral("GRAPHSON files (*.graphson)"));
    EXPECT_TRUE(taken.shown());
    EXPECT_EQ(proposed, QString::fromUtf8(row.proposed));
    EXPECT_EQ(path, folder.filePath(QString::fromUtf8(row.proposed) + QStringLiteral(".graphson")));
  }
}

// The title and the question are each one sentence of the translation module, in every
// language: never English, never pieces put together.
TEST(TvsQContentEditorWidgetInterfaceTest, TheQuestionIsWholeSentencesInEveryLanguage)
{
  const struct
  {
    const char* module;
    const char* type; // as the editor that asks gives it, translated
    const char* title;
    const char* text;
  } rows[] = {
      {"French", "Scénario", "Enregistrer : Scénario", "Voulez-vous enregistrer « Fractions » (Scénario) ?"},
      {"Spanish", "Escenario", "Guardar: Escenario", "¿Desea guardar «Fractions» (Escenario)?"},
      {"Greek", "Σενάριο", "Αποθήκευση: Σενάριο", "Θέλετε να αποθηκεύσετε το «Fractions» (Σενάριο);"},
      {"Italian", "Scenario", "Salva: Scenario", "Salvare «Fractions» (Scenario)?"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.module);
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsEditionToolsCommon_") +
                                QLatin1String(row.module) + QStringLiteral(".qm")));
    QCoreApplication::installTranslator(&translator);
    CountingEditor editor;
    QString title;
    QString text;
    ModalAnswer answer([&](QWidget* modal) {
      title = modal->windowTitle();
      text = static_cast<QMessageBox*>(modal)->text();
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(editor.ask(QString::fromUtf8(row.type), QStringLiteral("Fractions")));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_TRUE(answer.shown());
    EXPECT_EQ(title, QString::fromUtf8(row.title));
    EXPECT_EQ(text, QString::fromUtf8(row.text));
  }
}

// The notices every editor gives of its saves, whole sentences in every language; failures
// are flagged as such while they are announced, a file written gives no notice.
TEST(TvsQContentEditorWidgetInterfaceTest, SaveNoticesAreWholeSentencesAndFlagFailures)
{
  const struct
  {
    const char* module; // null: no translation
    const char* saved;
    const char* notSaved;
    const char* notWritten;
    const char* nothing;
    QString noName;
  } rows[] = {
      {nullptr, "SUCCESS: Fractions has been successfully saved on server",
       "FAILURE: Fractions has not been saved on server (HTTP 500)",
       "FAILURE: Fractions has not been saved to /no/such.json (the file cannot be written)",
       "No changes to save in Fractions", QStringLiteral("(no name)")},
      {"French", "RÉUSSITE : enregistrement sur le serveur réussi pour « Fractions »",
       "ÉCHEC : impossible d'enregistrer Fractions sur le serveur (HTTP 500)",
       "ÉCHEC : impossible d'enregistrer Fractions dans /no/such.json (le fichier ne peut pas être écrit)",
       "Aucune modification à enregistrer dans « Fractions »", QStringLiteral("(sans nom)")},
      {"Spanish", "ÉXITO: Fractions se ha guardado correctamente en el servidor",
       "ERROR: Fractions no se ha guardado en el servidor (HTTP 500)",
       "ERROR: Fractions no se ha guardado en /no/such.json (no se puede escribir el archivo)",
       "No hay cambios que guardar en «Fractions»", QStringLiteral("(sin nombre)")},
      {"Greek", "ΕΠΙΤΥΧΙΑ: Fractions αποθηκεύτηκε με επιτυχία στον διακομιστή",
       "ΑΠΟΤΥΧΙΑ: Fractions δεν αποθηκεύτηκε στον διακομιστή (HTTP 500)",
       "ΑΠΟΤΥΧΙΑ: το Fractions δεν αποθηκεύτηκε στο /no/such.json (το αρχείο δεν μπορεί να γραφτεί)",
       "Δεν υπάρχουν αλλαγές προς αποθήκευση στο «Fractions»", QStringLiteral("(χωρίς όνομα)")},
      {"Italian", "RIUSCITO: salvataggio di Fractions sul server completato",
       "NON RIUSCITO: impossibile salvare Fractions sul server (HTTP 500)",
       "NON RIUSCITO: impossibile salvare Fractions in /no/such.json (impossibile scrivere il file)",
       "Nessuna modifica da salvare in «Fractions»", QStringLiteral("(senza nome)")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.module ? row.module : "English");
    QTranslator translator;
    if (row.module) {
      ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsEditionToolsCommon_") +
                                  QLatin1String(row.module) + QStringLiteral(".qm")));
      QCoreApplication::installTranslator(&translator);
    }
    CountingEditor editor;
    QStringList notices;
    QObject::connect(&editor, &TvsQContentEditorWidgetInterface::notifyInformation,
                     [&notices, &editor](const QString& message) {
                       notices.append((editor.isReportingFailure() ? "failure: " : "notice: ") + message);
                     });
    RequestMetaData saved;
    saved.success = true;
    RequestMetaData refused;
    refused.error = QStringLiteral("HTTP 500");
    editor.commitReply(QStringLiteral("Fractions"), saved);
    editor.commitReply(QStringLiteral("Fractions"), refused);
    editor.fileSaveResult(QStringLiteral("Fractions"), QStringLiteral("/no/such.json"), RET_SUCCESS);
    editor.fileSaveResult(QStringLiteral("Fractions"), QStringLiteral("/no/such.json"), RET_FILE_ERROR);
    editor.nothingToSave(QStringLiteral("Fractions"));
    // An element whose name the author emptied is named so (the notice read "SUCCESS:  has").
    editor.commitReply(QString(), saved);
    if (row.module)
      QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(
        notices,
        QStringList({"notice: " + QString::fromUtf8(row.saved), "failure: " + QString::fromUtf8(row.notSaved),
                     "failure: " + QString::fromUtf8(row.notWritten), "notice: " + QString::fromUtf8(row.nothing),
                     "notice: " + QString::fromUtf8(row.saved).replace(QStringLiteral("Fractions"), row.noName)}));
    EXPECT_FALSE(editor.isReportingFailure());
  }
}

// An element whose name the author emptied is asked about as one without a name (it closed
// without a word, and its changes were lost).
TEST(TvsQContentEditorWidgetInterfaceTest, AnEmptyNameIsAskedAboutAsNoName)
{
  CountingEditor editor;
  QString text;
  ModalAnswer answer([&text](QWidget* modal) {
    text = qobject_cast<QMessageBox*>(modal)->text();
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  EXPECT_FALSE(editor.ask(QStringLiteral("Learning Scenario"), QString()));
  EXPECT_TRUE(answer.shown());
  EXPECT_EQ(text, QStringLiteral("Do you want to save the Learning Scenario (no name)?"));
  EXPECT_EQ(editor.saves, 0);
}

// The questions quote names as the author wrote them, even one that looks like HTML: the
// element's in the save question, the file's in the question about replacing it.
TEST(TvsQContentEditorWidgetInterfaceTest, QuestionsQuoteNamesAsWritten)
{
  const QString name = QStringLiteral("Fractions & <b>x</b>");
  QString shown;
  const auto read = [&shown](QWidget* modal) {
    auto* text = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(text, nullptr);
    shown = Talvessa::Testing::shownText(text);
    QTest::keyClick(modal, Qt::Key_Escape);
  };
  CountingEditor editor;
  {
    ModalAnswer answer(read, "QMessageBox");
    EXPECT_FALSE(editor.ask(QStringLiteral("Learning Scenario"), name));
  }
  EXPECT_EQ(shown, QStringLiteral("Do you want to save the Learning Scenario Fractions & <b>x</b>?"));

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A file's name holds no '/'.
  const QString file = QStringLiteral("Fractions & <b>x");
  QFile taken(folder.filePath(file + QStringLiteral(".json")));
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  shown.clear();
  ModalAnswer replace(read, "QMessageBox");
  ModalAnswer typed(
      [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        dialog->setDirectory(folder.path());
        Talvessa::Testing::answerFileDialog(modal, file);
      },
      "QFileDialog");
  EXPECT_TRUE(editor.askPath(QStringLiteral("Taken"), QStringLiteral("JSON files (*.json)")).isEmpty());
  EXPECT_TRUE(replace.shown());
  EXPECT_EQ(shown, QStringLiteral("Fractions & <b>x.json already exists.\nDo you want to replace it?"));
}

TEST(TvsQContentEditorWidgetInterfaceTest, ANewEditorShowsNothingAndMayClose)
{
  CountingEditor editor;
  EXPECT_TRUE(editor.getContentId().isEmpty());
  EXPECT_TRUE(editor.closeRequested());
  editor.initialize(QStringLiteral("0123456789abcdef01234567"));
  EXPECT_EQ(editor.getContentId(), QStringLiteral("0123456789abcdef01234567"));
}

TEST(TvsQContentEditorWidgetInterfaceTest, MetaObjectListsTheSignalsAndSlotsInOrder)
{
  // The application connects to these by index and parameter name.
  const QMetaObject& meta = TvsQContentEditorWidgetInterface::staticMetaObject;
  const char* const expected[] = {
      "contentEditionRequested(DataType,QString)",
      "specificContentEditionRequested(TvsQContentEditorWidgetInterface*,QString)",
      "widgetNameChangeRequested(TvsQContentEditorWidgetInterface*,QString)",
      "notifyInformation(QString)",
      "saveButtonClickedSlot()",
      "metadataButtonClickedSlot()",
  };
  ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(meta.method(meta.methodOffset() + i).methodSignature().toStdString(), expected[i]) << i;
  EXPECT_EQ(meta.method(meta.methodOffset()).parameterNames(), (QList<QByteArray>{"pDataType", "pContentId"}));
}

} // namespace
