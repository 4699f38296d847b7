// Conversions between condition maps, condition arrays and the texts of the graph's nodes.

#include "LearningActionMaterializationEditor/TvsQLearningActionMaterializationEditorWidget.h"
#include "LearningActionMaterializationEditor/TvsQLAMConditionWidget.h"
#include "EditionToolsCommon/TvsOntologyTexts.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QJsonValue>

namespace Talvessa {

QJsonArray
TvsQLearningActionMaterializationEditorWidget::buildConditionsArray(const QMap<QString, QStringList>& conditions)
{
  QJsonArray array;
  for (auto it = conditions.cbegin(); it != conditions.cend(); ++it) {
    QJsonObject entry;
    entry.insert(QStringLiteral("type"), it.key());
    entry.insert(QStringLiteral("values"), QJsonArray::fromStringList(it.value()));
    array.append(entry);
  }
  return array;
}

QMap<QString, QStringList> TvsQLearningActionMaterializationEditorWidget::buildConditionsMap(const QVariant& conditions)
{
  QMap<QString, QStringList> map;
  const QJsonArray array = conditions.toJsonArray();
  for (const QJsonValue& element : array) {
    const QJsonObject entry = element.toObject();
    QStringList values;
    for (const QJsonValue& value : entry.value(QStringLiteral("values")).toArray())
      values.append(value.toString());
    map.insert(entry.value(QStringLiteral("type")).toString(), values);
  }
  return map;
}

namespace {

// A condition's category as the node names it: the title the conditions dialog gives it, in
// the author's language (the ontology's own name, which the materialization keeps, read
// "Learning_environment" where the dialog reads "Environment"). Its values as the ontology's
// terms show (ontologyTermText).
QString conditionCategoryLabel(const QString& type)
{
  const int position = conditionCategoryIds().indexOf(type);
  if (position < 0)
    return ontologyTermText(type);
  const QByteArray title = conditionCategoryTitles().at(position).toLatin1();
  return QCoreApplication::translate("Talvessa::TvsQLAMConditionWidget", title.constData());
}

// The device kinds that the allowed platform agents name, translated in the editor's context
// (in French the tooltip read "Types d'appareils autorisés : Desktop/Laptop/Mobile"). NAO and
// Turtlebot are robots' names and read as they are.
const char* const cEditorContext = "Talvessa::TvsQLearningActionMaterializationEditorWidget";
const char* const cDeviceTexts[] = {
    QT_TRANSLATE_NOOP("Talvessa::TvsQLearningActionMaterializationEditorWidget", "Mobile/Smartphone/Tablet"),
    QT_TRANSLATE_NOOP("Talvessa::TvsQLearningActionMaterializationEditorWidget", "Desktop/Laptop/Mobile"),
    QT_TRANSLATE_NOOP("Talvessa::TvsQLearningActionMaterializationEditorWidget", "Desktop/Laptop")};

QString deviceText(const QString& device)
{
  for (const char* known : cDeviceTexts)
    if (device == QLatin1String(known))
      return QCoreApplication::translate(cEditorContext, known);
  return ontologyTermText(device);
}

} // namespace

QString TvsQLearningActionMaterializationEditorWidget::buildConditionString(const QJsonArray& conditions)
{
  QString text;
  for (int i = 0; i < conditions.size(); ++i) {
    const QJsonObject entry = conditions.at(i).toObject();
    QString values;
    const QJsonArray entries = entry.value(QStringLiteral("values")).toArray();
    for (int j = 0; j < entries.size(); ++j) {
      if (j > 0)
        values += tr(" or ");
      values += ontologyTermText(entries.at(j).toString());
    }
    // The category and its values as a language sets them apart (French: a space before the
    // colon).
    text += tr("%1: %2").arg(conditionCategoryLabel(entry.value(QStringLiteral("type")).toString()), values);
    if (i + 1 < conditions.size())
      text += QLatin1Char('\n');
  }
  return text;
}

QString TvsQLearningActionMaterializationEditorWidget::buildTooltipString(const QString& identifier,
                                                                          const QString& description,
                                                                          const QStringList& interactions,
                                                                          const QStringList& devices)
{
  // Each line one text to translate, its value an argument: a language places it as it needs.
  // The values are the vocabulary's terms, shown in the author's language.
  const auto listed = [](const QStringList& values, QString (*shown)(const QString&)) {
    QString list;
    for (const QString& value : values)
      list += shown(value) + QStringLiteral(". ");
    return list;
  };
  QString text = tr("Identifier: %1").arg(identifier);
  text += QLatin1Char('\n') + tr("Description: %1").arg(description);
  if (!interactions.isEmpty())
    text += QLatin1Char('\n') + tr("Interactions: %1").arg(listed(interactions, ontologyTermText));
  if (!devices.isEmpty())
    text += QLatin1Char('\n') + tr("Device type allowed: %1").arg(listed(devices, deviceText));
  return text;
}

QStringList TvsQLearningActionMaterializationEditorWidget::getAllowedPlatformAgents(const QStringList& categories)
{
  static const QMap<QString, QString> devices{
      {QStringLiteral("Application_name"), QStringLiteral("Mobile/Smartphone/Tablet")},
      {QStringLiteral("URL"), QStringLiteral("Desktop/Laptop/Mobile")},
      {QStringLiteral("Filename"), QStringLiteral("Desktop/Laptop")},
      {QStringLiteral("NaoMark"), QStringLiteral("NAO")},
      {QStringLiteral("QRCode"), QStringLiteral("Turtlebot")},
  };
  QStringList allowed;
  for (const QString& category : categories) {
    const auto it = devices.constFind(category);
    if (it != devices.cend())
      allowed.append(it.value());
  }
  return allowed;
}

} // namespace Talvessa
