/*
 * Checks a singly linked list that inserts at the front: its order, its removal by value, and the
 * independence of its copies.
 */
#include "ObjectPackage/OvSList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace OvFoundation;

namespace {

// Follows the links from the head, so the result shows the list's own order, newest first.
std::vector<int> values(const OvSList<int>& list)
{
  std::vector<int> result;
  for (const OvSList<int>::Node* node = list.getHead(); node; node = node->mNext)
    result.push_back(node->mValue);
  return result;
}

TEST(OvSList, NewestFirstAndRemovalOfTheFirstMatchOnly)
{
  OvSList<int> list;
  EXPECT_TRUE(list.isEmpty());
  for (int value : {1, 2, 1, 3})
    list.pushFront(value);
  EXPECT_EQ(values(list), (std::vector<int>{3, 1, 2, 1}));
  EXPECT_EQ(list.getNbElements(), 4u);

  // Of 3, 1, 2, 1 the first 1 goes and the older one stays at the tail. The later calls remove the
  // head, then the tail.
  EXPECT_TRUE(list.remove(1));
  EXPECT_EQ(values(list), (std::vector<int>{3, 2, 1}));
  EXPECT_FALSE(list.remove(7));
  EXPECT_EQ(list.getNbElements(), 3u);
  EXPECT_TRUE(list.remove(3));
  EXPECT_TRUE(list.remove(1));
  EXPECT_EQ(values(list), std::vector<int>{2});
  EXPECT_TRUE(list.contains(2));
  EXPECT_FALSE(list.contains(1));
}

TEST(OvSList, CopiesOwnTheirNodes)
{
  OvSList<int> list;
  list.pushFront(1);
  list.pushFront(2);
  OvSList<int> copy(list);
  OvSList<int> assigned;
  // Gives the target a node of its own, which the assignment must replace rather than keep.
  assigned.pushFront(9);
  assigned = list;
  list.clear();
  EXPECT_EQ(list.getNbElements(), 0u);
  EXPECT_EQ(values(copy), (std::vector<int>{2, 1}));
  EXPECT_EQ(values(assigned), (std::vector<int>{2, 1}));
  EXPECT_EQ(assigned.getNbElements(), 2u);
}

} // namespace
