/*
 * Compares the cost of typed attribute access through OvQDomDocument with the same work done on a
 * bare QDomDocument. Both benchmarks build a small document in each iteration, write attributes of
 * four types to one element, read them back into a sum and report the attributes handled. They
 * share the names and the choice of type by index, so a change to one loop has to be made in the
 * other for the figures to stay comparable.
 */
#include "QtIntegration/OvQDomDocument.h"

#include <benchmark/benchmark.h>

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

namespace {

const int cNbAttributes = 10000;

// The names of the attributes, made once: both sides spend the same on them.
const QStringList& attributeNames()
{
  static const QStringList names = [] {
    QStringList result;
    for (int i = 0; i < cNbAttributes; ++i)
      result.append(QStringLiteral("a") + QString::number(i));
    return result;
  }();
  return names;
}

// Writes and reads back 10,000 attributes of mixed types (int, float, double, bool) on one
// element of an OvQDomDocument.
void BM_TypedAttributesThroughDocument(benchmark::State& state)
{
  // Fetched before the timed loop, so building the names at the first call is not measured.
  const QStringList& names = attributeNames();
  for (auto _ : state) {
    OvQDomDocument document;
    document.load(QStringLiteral("<r><e/></r>"));
    QDomElement element = document.documentElement().firstChildElement(QStringLiteral("e"));
    for (int i = 0; i < cNbAttributes; ++i) {
      switch (i % 4) {
      case 0:
        OvQDomDocument::setAttribute(element, names[i], i);
        break;
      case 1:
        OvQDomDocument::setAttribute(element, names[i], float(i) * 0.5f);
        break;
      case 2:
        OvQDomDocument::setAttribute(element, names[i], double(i) * 0.25);
        break;
      default:
        // Only i % 4 == 3 gets here, so i % 8 is 3 or 7 and the values alternate: 3 gives true, 7
        // gives false, 11 gives true.
        OvQDomDocument::setAttribute(element, names[i], i % 8 == 3);
        break;
      }
    }
    double sum = 0;
    for (int i = 0; i < cNbAttributes; ++i) {
      switch (i % 4) {
      case 0:
        // The type of the last argument selects the overload, so 0, 0.0f, 0.0 and false must keep
        // matching the type written for the same index.
        sum += OvQDomDocument::getAttribute(element, names[i], 0);
        break;
      case 1:
        sum += OvQDomDocument::getAttribute(element, names[i], 0.0f);
        break;
      case 2:
        sum += OvQDomDocument::getAttribute(element, names[i], 0.0);
        break;
      default:
        sum += OvQDomDocument::getAttribute(element, names[i], false) ? 1 : 0;
        break;
      }
    }
    // Makes the sum count as used, so the compiler cannot drop the reads.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * cNbAttributes);
}

// The same attributes through a bare QDomDocument and QString::number in the same forms.
void BM_TypedAttributesThroughBareQDom(benchmark::State& state)
{
  const QStringList& names = attributeNames();
  for (auto _ : state) {
    QDomDocument document;
    document.setContent(QStringLiteral("<r><e/></r>"));
    QDomElement element = document.documentElement().firstChildElement(QStringLiteral("e"));
    for (int i = 0; i < cNbAttributes; ++i) {
      switch (i % 4) {
      case 0:
        element.setAttribute(names[i], QString::number(i, 10));
        break;
      case 1:
        // Fixed notation with 16 decimals: i = 5 gives 2.5, written as "2.5000000000000000".
        element.setAttribute(names[i], QString::number(double(float(i) * 0.5f), 'f', 16));
        break;
      case 2:
        element.setAttribute(names[i], QString::number(double(i) * 0.25, 'f', 16));
        break;
      default:
        element.setAttribute(names[i], i % 8 == 3 ? QStringLiteral("true") : QStringLiteral("false"));
        break;
      }
    }
    double sum = 0;
    for (int i = 0; i < cNbAttributes; ++i) {
      switch (i % 4) {
      case 0:
        sum += element.hasAttribute(names[i]) ? element.attribute(names[i]).toInt(nullptr, 10) : 0;
        break;
      case 1:
        sum += element.hasAttribute(names[i]) ? element.attribute(names[i]).toFloat() : 0.0f;
        break;
      case 2:
        sum += element.hasAttribute(names[i]) ? element.attribute(names[i]).toDouble() : 0.0;
        break;
      default:
        // The conditional binds last, so the presence test and the comparison together choose
        // between 1 and 0.
        sum += element.hasAttribute(names[i]) && element.attribute(names[i]) == QLatin1String("true") ? 1 : 0;
        break;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * cNbAttributes);
}

BENCHMARK(BM_TypedAttributesThroughDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedAttributesThroughBareQDom)->Unit(benchmark::kMillisecond);

} // namespace
