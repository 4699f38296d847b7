#pragma once

#include "FrontendApplication/TvsFrontendApplicationExport.h"

#include <QLocale>
#include <QMap>
#include <QWidget>

class QGroupBox;
class QHBoxLayout;
class QPushButton;

namespace Talvessa {

// A row of flag buttons through which the author picks the interface language. At most one
// flag is selected; clicking another one announces its language, clicking the selected one
// deselects it without a word.
class TVS_FRONTEND_APPLICATION_API TvsQLanguageSelectionWidget : public QWidget
{
  Q_OBJECT

public:
  explicit TvsQLanguageSelectionWidget(QWidget* parent = nullptr);
  ~TvsQLanguageSelectionWidget() override;

  // Appends a toggle button with the icon at that path, its tool tip the language's name in its
  // own words; a language that has one already is ignored.
  void addLanguage(QLocale::Language language, const QString& iconPath);
  // Selects the language's flag (deselecting the former one) without announcing it;
  // languages without a flag are ignored.
  void setLanguage(QLocale::Language language);

signals:
  void languageSelectionChanged(QLocale::Language pLanguage);

protected slots:
  void buttonToggled(bool pChecked);

private:
  struct Form
  {
    QHBoxLayout* horizontalLayout = nullptr;
    QGroupBox* mButtonsBox = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
  };

  void setupForm();

  Form mForm;
  QMap<QLocale::Language, QPushButton*> mButtons;
  QPushButton* mSelectedButton = nullptr;
};

} // namespace Talvessa
