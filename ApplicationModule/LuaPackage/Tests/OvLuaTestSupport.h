#pragma once

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvScriptEngine.h"

#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OvApplication {
namespace Testing {

// A test on the library's script engine: the messages of the print callback are kept, and
// the stack is checked to be empty again at the end.
class OvLuaTest : public OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplicationTest::SetUp();
    messages().clear();
    OvScriptEngine::setPrintCallback(&keep);
  }
  void TearDown() override
  {
    OvScriptEngine::setPrintCallback(nullptr);
    EXPECT_EQ(0, lua_gettop(engine().editLuaState()));
    lua_settop(engine().editLuaState(), 0);
    OvApplicationTest::TearDown();
  }

  static OvScriptEngine& engine() { return OvScriptEngine::get(); }
  static lua_State* state() { return OvScriptEngine::get().editLuaState(); }

  static std::vector<std::string>& messages()
  {
    static std::vector<std::string> sMessages;
    return sMessages;
  }
  static void keep(const std::string& message) { messages().push_back(message); }

  // The text of `tostring(expression)`; the error text when it fails.
  static std::string text(const std::string& expression)
  {
    std::vector<OvFoundation::OvField> results;
    const size_t before = messages().size();
    if (!engine().executeChunktWithReturnValues("return tostring(" + expression + ")", results) || results.size() != 1)
      return messages().size() > before ? "error: " + messages().back() : "error";
    return results[0].getValue<std::string>();
  }

  // The value of a number expression; NaN when it is not one.
  static double number(const std::string& expression)
  {
    std::vector<OvFoundation::OvField> results;
    if (!engine().executeChunktWithReturnValues("return " + expression, results) || results.size() != 1 ||
        !results[0].isOfType<double>())
      return std::nan("");
    return results[0].getValue<double>();
  }

  // The error text of running `chunk` in protected mode from Lua; empty when it succeeds.
  static std::string failure(const std::string& chunk)
  {
    std::vector<OvFoundation::OvField> results;
    engine().executeChunktWithReturnValues("local ok, message = pcall(function() " + chunk +
                                               " end) if ok then return '' end return tostring(message)",
                                           results);
    return results.size() == 1 ? results[0].getValue<std::string>() : std::string("no result");
  }
};

} // namespace Testing
} // namespace OvApplication
