#include "PropertyEditors/OvQUrlEditor.h"

#include "PropertyEditors/OvAttributeModelItems.h"
#include "PropertyEditors/OvQFileDialogs.h"
#include "QtIntegration/OvQtConversions.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvURLText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegExpValidator>

#include <limits>

namespace OvApplication {

using OvFoundation::OvField;
using OvFoundation::OvURL;

namespace {

const char* const cLocationExpression =
    "^((http://[^/?#\\s]*[^?#\\s]*(?:\\?[^#\\s]*)?(?:#\\S*)?)|(file:[^:\\*?\"<>|]*))";

} // namespace

namespace {

// Makes a line edit as wide as its text, with its margins, cursor and frame.
void fitText(QLineEdit* line)
{
  QStyleOptionFrame option;
  option.initFrom(line);
  option.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
  const QMargins margins = line->textMargins();
  // 2 on each side inside the line, and the cursor.
  const QSize contents(line->fontMetrics().horizontalAdvance(line->text()) + 5 + margins.left() + margins.right(),
                       line->sizeHint().height());
  line->setMinimumWidth(line->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, line).width());
}

} // namespace

OvQUrlWidget::OvQUrlWidget(QWidget* parent, OvFieldItem* item)
  : QWidget(parent)
  , mFieldItem(item)
{
  OvURL url;
  if (item != nullptr) {
    const OvField value = item->getValue();
    if (value.isOfType<OvURL>())
      url = value.getValue<OvURL>();
  }
  mBrowseButton = new QPushButton(tr("..."), this);
  mBrowseButton->setMinimumWidth(20);
  mBrowseButton->setMaximumWidth(20);
  mBrowseButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(mBrowseButton, &QPushButton::clicked, this, &OvQUrlWidget::clickedSlot);
  mLineEdit = new QLineEdit(this);
  // A line edit keeps 32767 characters unless told otherwise: a longer location would be cut
  // on loading and written back cut.
  mLineEdit->setMaxLength(std::numeric_limits<int>::max());
  mLineEdit->setValidator(new QRegExpValidator(QRegExp(QLatin1String(cLocationExpression)), this));
  mLineEdit->installEventFilter(this);
  installEventFilter(this);
  // The line keeps the width its text needs, as the cell showing the same text does.
  connect(mLineEdit, &QLineEdit::textChanged, mLineEdit, [line = mLineEdit]() { fitText(line); });
  if (!url.toString().empty())
    setUrl(url);
  mLayout = new QHBoxLayout();
  mLayout->setContentsMargins(0, 0, 0, 0);
  mLayout->setSpacing(0);
  mLayout->addWidget(mLineEdit);
  mLayout->addWidget(mBrowseButton);
  setLayout(mLayout);
  setFocusProxy(mBrowseButton);
}

bool OvQUrlWidget::eventFilter(QObject* watched, QEvent* event)
{
  return QWidget::eventFilter(watched, event);
}

// The location is shown in the text that reads back as the same URL: a file name's '#', '?'
// and '%' stand escaped, as the cell shows them.
void OvQUrlWidget::setUrl(const OvURL& url)
{
  const QString text = toQString(OvFoundation::OvURLText::toText(url));
  mLineEdit->setText(text);
  mLineEdit->setToolTip(text);
}

OvURL OvQUrlWidget::getUrl() const
{
  OvURL url;
  // Engine text is UTF-8: a location with characters beyond Latin-1 keeps them.
  OvFoundation::OvURLText::fromText(url, toOvString(mLineEdit->text()));
  return url;
}

void OvQUrlWidget::clickedSlot(bool)
{
  QString folder = toQString(getUrl().getLocalPath());
  const OvFoundation::OvAttributeInterface* attribute = mFieldItem != nullptr ? mFieldItem->getAttribute() : nullptr;
  std::string defaultPath;
  std::string filters;
  int options = 0;
  if (attribute != nullptr) {
    OvFoundation::OvMetaData* metaData = attribute->getMetaDataObject();
    defaultPath = metaData->getStringValue("url_default_path", "", true);
    filters = metaData->getStringValue("url_filters", "", true);
    options = int(metaData->getNumericValue("url_dialog_options", 0.0, true));
  }
  if (mLineEdit->text().isEmpty() && mFieldItem != nullptr)
    folder = QCoreApplication::applicationDirPath() + QStringLiteral("/") + toQString(defaultPath);
  // The dialog runs its own event loop, in which the host may delete this widget (the editor
  // turned to other objects): a file picked then has no row to go to.
  const QPointer<OvQUrlWidget> guard(this);
  const QString file = OvQFileDialogs::getOpenFileName(nullptr, tr("Select URL"), QDir(folder).absoluteFilePath(folder),
                                                       toQString(filters), QFileDialog::Options(options));
  if (guard.isNull() || file.isEmpty() || file == mLineEdit->text())
    return;
  OvURL url;
  url.fromString(toOvString(file), OvURL::eLocalPath);
  setUrl(url);
  emit urlChanged(file);
}

OvQUrlEditor::OvQUrlEditor() = default;

QWidget* OvQUrlEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  if (item == nullptr || !item->getValue().isOfType<OvURL>())
    return nullptr;
  OvQUrlWidget* widget = new OvQUrlWidget(parent, item);
  connect(widget, &OvQUrlWidget::urlChanged, this, &OvQUrlEditor::urlChangedSlot);
  return widget;
}

void OvQUrlEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  OvQUrlWidget* widget = qobject_cast<OvQUrlWidget*>(editor);
  const OvField value = item->getValue();
  if (widget != nullptr && value.isOfType<OvURL>())
    widget->setUrl(value.getValue<OvURL>());
}

void OvQUrlEditor::setModelData(QWidget* editor, OvFieldItem* item) const
{
  OvQUrlWidget* widget = qobject_cast<OvQUrlWidget*>(editor);
  if (widget == nullptr)
    return;
  // A line still showing the row's location writes nothing: a row whose objects disagree
  // shows an empty location, which would otherwise replace every object's own. Once the user
  // typed there, though, the line holds the user's choice for all of them, an empty one too.
  const OvField current = item->getValue();
  const bool typedOverDisagreement = widget->getLineEdit()->isModified() && item->isValueUndefined();
  if (current.isOfType<OvURL>() && widget->getUrl().toString() == current.getValue<OvURL>().toString() &&
      !typedOverDisagreement)
    return;
  item->setValue(OvField(widget->getUrl()));
}

QString OvQUrlEditor::getText(OvFieldItem* item)
{
  // The cell shows what the line edit shows.
  const OvField value = item->getValue();
  if (value.isOfType<OvURL>())
    return toQString(OvFoundation::OvURLText::toText(value.getValue<OvURL>()));
  std::string text = value.toString();
  OvURL::percentDecoding(text);
  return toQString(text);
}

void OvQUrlEditor::urlChangedSlot(QString /*pUrl*/)
{
  OvQUrlWidget* widget = qobject_cast<OvQUrlWidget*>(sender());
  if (widget == nullptr)
    return;
  OvFieldItem* item = getFieldItem(widget);
  if (item != nullptr)
    setModelData(widget, item);
}

} // namespace OvApplication
