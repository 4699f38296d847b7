/*
 * Checks the two shorter forms of invoke, one without arguments and one without a result, by
 * calling them on a probe whose override of the full form records what reaches it. The probe's
 * answer and the value it stores show what travels back to the caller.
 */
#include "AnimationPackage/OvFunction.h"

#include "FieldPackage/OvField.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace OvFoundation {
namespace {

// Records what it was handed, stores 42 into the result and answers mAnswer.
class OvProbeFunction : public OvFunction
{
public:
  using OvFunction::invoke;

  bool invoke(OvField& result, const std::vector<OvField>& arguments) const override
  {
    mNbArguments = arguments.size();
    mResultWasEmpty = result.isEmpty();
    result = OvField(42);
    return mAnswer;
  }
  unsigned getNbArguments() const override { return 0; }
  const std::type_info& getArgumentRTTIType(unsigned) const override { return typeid(void); }
  const OvType* getArgumentOvType(unsigned) const override { return nullptr; }
  const std::type_info& getResultRTTIType() const override { return typeid(int); }
  const OvType* getResultOvType() const override { return nullptr; }
  OvFunction* clone() const override { return new OvProbeFunction(*this); }

  bool mAnswer = true;
  // Starts at a count no test passes, so a call that never reaches the override cannot look like
  // an empty list. Mutable because invoke is const.
  mutable std::size_t mNbArguments = 99;
  mutable bool mResultWasEmpty = false;
};

TEST(OvFunctionTest, invokeWithoutArgumentsHandsAnEmptyArgumentList)
{
  // Both answers are tried, so a form that returned a constant would fail.
  for (const bool answer : {true, false}) {
    OvProbeFunction function;
    function.mAnswer = answer;
    OvField result;
    EXPECT_EQ(function.invoke(result), answer);
    EXPECT_EQ(function.mNbArguments, 0u);
    // The 42 arrives only if the caller's own field was handed on by reference.
    EXPECT_EQ(result.toInt(), 42);
  }
}

TEST(OvFunctionTest, invokeWithoutResultHandsAnEmptyScratchFieldAndDropsIt)
{
  for (const bool answer : {true, false}) {
    OvProbeFunction function;
    function.mAnswer = answer;
    const std::vector<OvField> arguments = {OvField(1), OvField(2.5)};
    EXPECT_EQ(function.invoke(arguments), answer);
    EXPECT_EQ(function.mNbArguments, 2u);
    EXPECT_TRUE(function.mResultWasEmpty);
  }
}

} // namespace
} // namespace OvFoundation
