/*
 * Compares the text getDemangledTypeName gives for a std::type_info with an exact spelling, so a
 * toolchain that words a type differently fails here.
 */
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvTypeName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvFoundation;

TEST(OvTypeNameTest, DemangledNames)
{
  EXPECT_EQ("int", getDemangledTypeName(typeid(int)));
  EXPECT_EQ("long", getDemangledTypeName(typeid(int64_t))) << "int64_t is long on this platform";
  EXPECT_EQ("OvFoundation::OvType", getDemangledTypeName(typeid(OvType)));
  EXPECT_EQ("OvFoundation::OvType const*", getDemangledTypeName(typeid(const OvType*)));
  // The default allocator and the space in "> >" belong to the expected text.
  EXPECT_EQ("std::vector<double, std::allocator<double> >", getDemangledTypeName(typeid(std::vector<double>)));
}
