/*
 * Measures with Google Benchmark how long it takes to fill an attribute model from an object with
 * 1,000 attributes, and to repaint a tree view showing that model. Both benchmarks share the same
 * object and model builders, and need a live QApplication because the view is a widget.
 */
#include "PropertyEditors/OvCategoriesMetadata.h"
#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvQAttributeModel.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvDynamicObject.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include <memory>

namespace {

using OvApplication::OvQAttributeModel;

// 1,000 dynamic attributes of four value types on one object.
OvFoundation::OvDynamicObject* createObject()
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  for (int i = 0; i < 1000; ++i) {
    const std::string name = "Value" + std::to_string(i);
    // Cycling by index interleaves the types, 250 of each: 0 is an int, 1 the double 0.5, 2 a
    // string, 3 a bool.
    switch (i % 4) {
    case 0:
      object->addAttribute(false, name, OvFoundation::OvField(i), false, false);
      break;
    case 1:
      object->addAttribute(false, name, OvFoundation::OvField(i * 0.5), false, false);
      break;
    case 2:
      object->addAttribute(false, name, OvFoundation::OvField(std::string("text")), false, false);
      break;
    default:
      object->addAttribute(false, name, OvFoundation::OvField(i % 2 == 0), false, false);
      break;
    }
  }
  return object;
}

// The model keeps no ownership of the object, so the caller destroys it.
std::unique_ptr<OvQAttributeModel> buildModel(OvFoundation::OvDynamicObject* object,
                                              OvApplication::OvCategoriesMetadata& categories)
{
  std::unique_ptr<OvQAttributeModel> model(new OvQAttributeModel(nullptr, true, true, true, false, &categories));
  OvFoundation::OvObject::OvNamedAttributeVector attributes;
  object->getAllDynamicAttributes(attributes);
  for (const auto& entry : attributes)
    model->addItem(QString::fromStdString(entry.first), {{object, entry.second}}, nullptr);
  return model;
}

void BM_BuildModelOf1000Attributes(benchmark::State& state)
{
  OvFoundation::OvDynamicObject* object = createObject();
  OvApplication::OvCategoriesMetadata categories;
  // Each pass also times the attribute query and the destruction of the temporary model.
  for (auto _ : state)
    benchmark::DoNotOptimize(buildModel(object, categories));
  object->destroy();
}

// One full repaint of a tree showing the model, all rows expanded.
void BM_RepaintTreeOf1000Attributes(benchmark::State& state)
{
  OvFoundation::OvDynamicObject* object = createObject();
  OvApplication::OvCategoriesMetadata categories;
  std::unique_ptr<OvQAttributeModel> model = buildModel(object, categories);
  QTreeView view;
  view.setItemDelegate(new OvApplication::OvQAttributeItemDelegate(&view));
  view.setModel(model.get());
  view.expandAll();
  view.resize(600, 800);
  view.show();
  // Handles the pending show and layout events here, so that their cost stays out of the timed
  // loop.
  QApplication::processEvents();
  for (auto _ : state)
    view.viewport()->repaint();
  // Detaches the view first, since the model and view outlive the object until the function
  // returns.
  view.setModel(nullptr);
  object->destroy();
}

BENCHMARK(BM_BuildModelOf1000Attributes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintTreeOf1000Attributes)->Unit(benchmark::kMicrosecond);

} // namespace
