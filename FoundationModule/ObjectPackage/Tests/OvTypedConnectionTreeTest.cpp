// Qt connections in the application and learning-content libraries name their signals and slots
// as member-function pointers (or lambdas), which the compiler checks: this check reads the
// tree the build was made from (OV_SOURCE_ROOT) and names each SIGNAL() or SLOT() macro and
// each look-up of a method by its signature text (getMetaMethod, QMetaObject's indexOfMethod,
// indexOfSignal, indexOfSlot, normalizedSignature, invokeMethod by name) in the library code of
// ApplicationModule and LearningContent, outside the files listed below.

#include "OvSourceTreeScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

const char* const cCheckedModules[] = {"ApplicationModule/", "LearningContent/"};

// The files where a look-up by signature is the job, and why.
const std::map<std::string, const char*>& getLookupFiles()
{
  static const std::map<std::string, const char*> files = {
      {"LearningContent/Core/Src/TvsCoreDefs.cpp", "getMetaMethod itself, for callers outside that name a method"},
  };
  return files;
}

bool isChecked(const std::string& path)
{
  for (const char* module : cCheckedModules)
    if (path.compare(0, std::char_traits<char>::length(module), module) == 0)
      return true;
  return false;
}

// "line: what" for each connection by name in the text; comments are not read.
std::vector<std::string> findConnectionsByName(const std::string& text)
{
  static const std::regex cMacro(R"((^|[^\w])(SIGNAL|SLOT)\s*\()");
  // A call of getMetaMethod; its declaration and definition return a QMetaMethod.
  static const std::regex cGetMetaMethod(R"((^|[^\w])getMetaMethod\s*\()");
  static const std::regex cGetMetaMethodDeclaration(R"(QMetaMethod\s+(\w+::)?getMetaMethod\s*\()");
  static const std::regex cMetaObjectLookup(
      R"((^|[^\w])(indexOfMethod|indexOfSignal|indexOfSlot|normalizedSignature)\s*\()");
  static const std::regex cInvokeByName(R"(invokeMethod\s*\([^,;]*,\s*")");
  std::vector<std::string> found;
  long number = 0;
  std::string::size_type start = 0;
  while (start <= text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    const std::string code = line.substr(0, line.find("//"));
    // The expressions only run on the lines that can hold a finding: they are most of the
    // scan's time over the whole tree.
    static const char* const cWords[] = {"SIGNAL",      "SLOT", "getMetaMethod", "indexOf", "normalizedSignature",
                                         "invokeMethod"};
    if (std::none_of(std::begin(cWords), std::end(cWords),
                     [&code](const char* word) { return code.find(word) != std::string::npos; }))
      continue;
    const std::string where = std::to_string(number) + ": ";
    if (std::regex_search(code, cMacro))
      found.push_back(where + "SIGNAL()/SLOT() connection (name the signal and slot by member pointer)");
    if (std::regex_search(code, cGetMetaMethod) && !std::regex_search(code, cGetMetaMethodDeclaration))
      found.push_back(where + "getMetaMethod look-up by signature (connect by member pointer or lambda)");
    if (std::regex_search(code, cMetaObjectLookup))
      found.push_back(where + "meta-object look-up by signature (connect by member pointer or lambda)");
    if (std::regex_search(code, cInvokeByName))
      found.push_back(where + "invokeMethod by name (call the function)");
  }
  return found;
}

} // namespace

TEST(OvTypedConnectionTreeTest, TheRulesFindEachConnectionByName)
{
  struct Case
  {
    const char* name;
    const char* text;
    std::vector<long> refusedLines;
  };
  const Case cases[] = {
      {"the macros", "  connect(a, SIGNAL(changed(int)), this, SLOT(update(int)));\n  x();\n", {1}},
      {"a macro on its own line", "  connect(a, SIGNAL(changed()), this,\n          SLOT(update()));\n", {1, 2}},
      {"a look-up through getMetaMethod",
       "  QMetaMethod m = getMetaMethod(this, \"reply(const QUrl&)\");\n  Talvessa::getMetaMethod(o, s);\n",
       {1, 2}},
      {"getMetaMethod declared and defined",
       "TVS_CORE_API QMetaMethod getMetaMethod(const QObject* object, const char* signature);\n"
       "QMetaMethod getMetaMethod(const QObject* object, const char* signature)\n",
       {}},
      {"the meta-object's look-ups",
       "  meta->method(meta->indexOfMethod(name));\n  meta->indexOfSignal(\"changed()\");\n"
       "  int i = QObject::staticMetaObject.indexOfSlot(\"deleteLater()\");\n"
       "  QMetaObject::normalizedSignature(text);\n",
       {1, 2, 3, 4}},
      {"an invocation by name", "  QMetaObject::invokeMethod(object, \"refresh\", Qt::QueuedConnection);\n", {1}},
      {"typed connections and invocations",
       "  connect(a, &A::changed, this, &B::update);\n"
       "  connect(s, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) { set(v); });\n"
       "  QMetaObject::invokeMethod(object, [object]() { object->refresh(); });\n"
       "  QMetaMethod::fromSignal(&A::changed);\n",
       {}},
      {"comments and other names",
       "  // connect(a, SIGNAL(changed()), this, SLOT(update()));\n  mySIGNAL(x);\n  indexOfSlots(3);\n"
       "  int invokeMethodFunc(lua_State* state);\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<long> refused;
    for (const std::string& finding : findConnectionsByName(c.text))
      refused.push_back(std::stol(finding));
    EXPECT_EQ(refused, c.refusedLines);
  }
}

TEST(OvTypedConnectionTreeTest, ApplicationAndLearningContentConnectByMemberPointer)
{
  std::vector<std::string> violations;
  std::map<std::string, bool> lookups;
  for (const auto& file : getLookupFiles())
    lookups[file.first] = false;
  unsigned nbChecked = 0;
  OvSourceTreeScan::forEachLibrarySource([&](const std::string& path, const std::string& text) {
    if (!isChecked(path))
      return;
    ++nbChecked;
    const std::vector<std::string> found = findConnectionsByName(text);
    const auto listed = lookups.find(path);
    if (listed != lookups.end()) {
      listed->second = !found.empty();
      return;
    }
    for (const std::string& finding : found)
      violations.push_back(path + ":" + finding);
  });
  EXPECT_GT(nbChecked, 300u);
  // A listed file that no longer looks anything up by signature leaves the list.
  for (const auto& file : lookups)
    if (!file.second)
      violations.push_back(file.first + ": listed, but looks nothing up by signature any more");
  EXPECT_TRUE(violations.empty()) << OvSourceTreeScan::joinLines(violations);
}
