// Opening the members list of a reflected type with 200 documented methods, as the completer
// opens it, against filling and showing a plain QListWidget with the same texts and
// tooltips; in one run of the other Lua benchmarks (their main).

#include "LuaPackage/OvDoxygenXmlDocMgr.h"
#include "LuaPackage/OvQObjectMethodsListView.h"

#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <string>

namespace {

using namespace OvApplication;

// The popup's methods, the plain list's rows and the last-row check in the popup loop all use this
// count, so both benchmarks show equally many rows.
const int cPopupMethods = 200;

class OvBenchPopupNode : public OvFoundation::OvObject
{
public:
  const OvFoundation::OvType& getObjectType() const override { return *msType; }
  double measure(int count, const std::string& label) const { return count + double(label.size()); }
  void touch() {}

  // Null means the type is not built yet. popupType() tests this to do its setup once, and the
  // type then stays for the rest of the run.
  inline static OvFoundation::OvType* msType = nullptr;
};

QString methodName(int i)
{
  // Zero padding to three digits, so 7 gives "method007", makes alphabetical order match numeric
  // order as long as the count stays at 1000 or less.
  return QStringLiteral("method%1").arg(i, 3, 10, QLatin1Char('0'));
}

// The type, and its documentation as Doxygen writes it, made once.
const OvFoundation::OvType& popupType()
{
  // Static, because the folder is deleted with this object and the documentation manager is given
  // its path.
  static QTemporaryDir sFolder;
  if (OvBenchPopupNode::msType == nullptr) {
    OvBenchPopupNode::msType = new OvFoundation::OvType("OvBenchPopupNode", OvFoundation::OvObject::msType, 0);
    QByteArray members;
    for (int i = 0; i < cPopupMethods; ++i) {
      const std::string name = methodName(i).toStdString();
      // Even numbers get the signature with two arguments and a result, odd ones the empty one.
      // The plain list repeats this split in its texts, so change both together.
      OvBenchPopupNode::msType->pushMethod(
          name, i % 2 == 0 ? OvFoundation::createMemberMethod<OvBenchPopupNode>(&OvBenchPopupNode::measure)
                           : OvFoundation::createMemberMethod<OvBenchPopupNode>(&OvBenchPopupNode::touch));
      members += "<memberdef kind=\"function\" prot=\"public\"><name>" + QByteArray::fromStdString(name) +
                 "</name><detaileddescription><para>Measures the node, step " + QByteArray::number(i) +
                 ".</para></detaileddescription></memberdef>\n";
    }
    // The refid names the compound's file without its extension, so it has to agree with the file
    // name used below.
    QFile index(sFolder.path() + "/index.xml");
    index.open(QIODevice::WriteOnly);
    index.write("<doxygenindex><compound refid=\"classOvBenchPopupNode\" kind=\"class\">"
                "<name>OvBenchPopupNode</name></compound></doxygenindex>\n");
    index.close();
    QFile compound(sFolder.path() + "/classOvBenchPopupNode.xml");
    compound.open(QIODevice::WriteOnly);
    compound.write("<doxygen><compounddef id=\"classOvBenchPopupNode\" kind=\"class\" prot=\"public\">"
                   "<sectiondef kind=\"public-func\">\n" +
                   members +
                   "</sectiondef><briefdescription><para>A node.</para></briefdescription>"
                   "</compounddef></doxygen>\n");
    compound.close();
    // Registered after both files are closed, when their content is fully written out.
    OvDoxygenXmlDocMgr::get().addDocRepository(sFolder.path().toStdString());
  }
  return *OvBenchPopupNode::msType;
}

void BM_OpenMethodsPopup(benchmark::State& state)
{
  // Called before the timed loop, so building the type and writing the XML are not measured.
  const OvFoundation::OvType& type = popupType();
  int tooltips = 0;
  for (auto _ : state) {
    OvQObjectMethodsListView popup(&type, OvQObjectMethodsListView::eColon, false, Qt::darkGreen, Qt::darkRed, Qt::blue,
                                   Qt::darkYellow, nullptr);
    popup.excludeItems({});
    popup.resize(400, 200);
    popup.show();
    popup.moveEnsureVisible(QPoint(100, 100));
    popup.setCurrentRow(0);
    popup.scrollToTop();
    // Reading the last row's tooltip shows whether the documentation was found. Without it the
    // popup would do less work and the timing would mislead, so the run then ends as an error.
    tooltips = popup.item(cPopupMethods - 1)->toolTip().isEmpty() ? 0 : 1;
    benchmark::DoNotOptimize(tooltips);
  }
  if (tooltips == 0)
    state.SkipWithError("the methods were not documented");
  state.SetItemsProcessed(state.iterations() * cPopupMethods);
}

void BM_FillPlainListWidget(benchmark::State& state)
{
  // Texts and tooltips are prepared outside the loop, which leaves just the widget's own work in
  // the baseline.
  QStringList texts;
  QStringList tips;
  for (int i = 0; i < cPopupMethods; ++i) {
    texts << (i % 2 == 0 ? methodName(i) + "( int, string) : double" : methodName(i) + "() ");
    tips << QStringLiteral("Measures the node, step %1.").arg(i);
  }
  for (auto _ : state) {
    QListWidget list;
    list.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    for (int i = 0; i < cPopupMethods; ++i) {
      // Passing the list as parent appends the item and hands it over, so the list deletes it at
      // the end of the iteration.
      QListWidgetItem* item = new QListWidgetItem(texts[i], &list);
      item->setToolTip(tips[i]);
    }
    list.resize(400, 200);
    list.show();
    list.move(100, 100);
    list.setCurrentRow(0);
    benchmark::DoNotOptimize(list.count());
  }
  state.SetItemsProcessed(state.iterations() * cPopupMethods);
}

} // namespace

BENCHMARK(BM_OpenMethodsPopup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPlainListWidget)->Unit(benchmark::kMillisecond);
