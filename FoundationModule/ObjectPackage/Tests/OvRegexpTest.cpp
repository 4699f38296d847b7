/*
 * Checks a regular expression class through its whole-text match, its search with and without
 * groups, and its replacement, both as a member and as a static call. Failure is an ordinary
 * answer throughout: an unusable pattern, or a match that is given up, yields false, -1 or the
 * unchanged text. The last tests cover copies, which must keep working without the original and
 * when several threads match for the first time together.
 */
#include "ObjectPackage/OvRegexp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace OvFoundation;

namespace {

// Each pair marks a range inside the searched string, so that string must stay alive and unchanged
// while the groups are read.
typedef std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> Groups;

std::string groupText(const Groups& groups, std::size_t i)
{
  return std::string(groups[i].first, groups[i].second);
}

TEST(OvRegexpTest, EmptyAndInvalidExpressionsNeverMatch)
{
  const OvRegexp expressions[] = {OvRegexp(""), OvRegexp("(a"), OvRegexp("a)"), OvRegexp("[z-a]"), OvRegexp("*")};
  for (const OvRegexp& e : expressions) {
    EXPECT_FALSE(e.exactMatch(""));
    EXPECT_FALSE(e.exactMatch("a"));
    // The text contains "(a" and "a)" literally, so falling back to a plain text search would be
    // noticed.
    EXPECT_EQ(e.search("a(a)", 0), -1);
    // Starts with one dummy group, so that the check below proves the failed search emptied the
    // vector.
    Groups groups{{std::string::const_iterator(), std::string::const_iterator()}};
    const std::string text("aa");
    EXPECT_EQ(e.search(text, groups, 0), -1);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(e.replace("a(a)", "x"), "a(a)");
  }
  EXPECT_EQ(OvRegexp::replace("a(a", "(a", "x"), "a(a");
  EXPECT_EQ(OvRegexp::replace("abc", "", "x"), "abc");
}

TEST(OvRegexpTest, ExactMatchNeedsTheWholeText)
{
  const OvRegexp e("a+", true);
  EXPECT_TRUE(e.exactMatch("aaa"));
  EXPECT_FALSE(e.exactMatch("aaab"));
  EXPECT_FALSE(e.exactMatch("Aaa"));
  EXPECT_TRUE(OvRegexp("a+", false).exactMatch("AaA"));
}

TEST(OvRegexpTest, SearchStartsAtTheGivenIndexAsIfTheTextBeganThere)
{
  struct Case
  {
    const char* pattern;
    const char* text;
    unsigned start;
    // Counted from the beginning of the whole text, not from the start index: "a+" in "aXa" from 2
    // gives 2, not 0.
    int expected;
  };
  const Case cases[] = {
      {"a+", "baaa", 0, 1},  {"a+", "aXa", 2, 2},
      {"a+", "aXa", 1, 2},   {"^a", "aXa", 2, 2}, // the start counts as the beginning for anchors
      {"\\bX", "aXa", 1, 1},                      // and for word boundaries
      {"a", "bbb", 0, -1},   {"a", "aaa", 3, -1},
      {"$", "ab", 2, 2},     {"a", "aaa", 4, -1}, // beyond the end: nothing, instead of reading past the text
  };
  for (const Case& c : cases)
    EXPECT_EQ(OvRegexp(c.pattern).search(c.text, c.start), c.expected)
        << c.pattern << " in " << c.text << " from " << c.start;
}

TEST(OvRegexpTest, GroupsHoldWholeMatchThenCaptures)
{
  const OvRegexp e("(a)(b)?");
  const std::string text("xac");
  Groups groups;
  ASSERT_EQ(e.search(text, groups, 0), 1);
  // The whole match plus two captures. The optional (b) took no part in the match, yet keeps its
  // place as an empty range, so group numbers do not shift.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groupText(groups, 0), "a");
  EXPECT_EQ(groupText(groups, 1), "a");
  EXPECT_EQ(groups[1].first - text.begin(), 1);
  EXPECT_EQ(groups[2].first, groups[2].second);

  // A failed search after a successful one leaves no stale groups behind.
  ASSERT_EQ(e.search(text, groups, 2), -1);
  EXPECT_TRUE(groups.empty());
}

TEST(OvRegexpTest, ReplaceUsesDefaultFormatSyntax)
{
  EXPECT_EQ(OvRegexp("(\\w+)@(\\w+)").replace("me@host you@there", "$2:$1"), "host:me there:you");
  EXPECT_EQ(OvRegexp("o").replace("foo", "[$&]"), "f[o][o]");
  // The member call here is case sensitive and finds no "b" in "ABC"; the static call below
  // ignores case and replaces the "B".
  EXPECT_EQ(OvRegexp("b", true).replace("ABC", "x"), "ABC");
  EXPECT_EQ(OvRegexp::replace("ABC", "b", "x"), "AxC");
}

TEST(OvRegexpTest, CopiesShareTheCompiledExpression)
{
  OvRegexp copy("x");
  {
    const OvRegexp original("[0-9]+");
    // The original is destroyed at the end of this block, so the copy must hold on to the
    // expression by itself, and no longer to "x".
    copy = original;
  }
  EXPECT_EQ(copy.search("ab12"), 2);
  const OvRegexp constructed(copy);
  EXPECT_TRUE(constructed.exactMatch("007"));
}

TEST(OvRegexpTest, ExhaustedMatchingIsNoMatchInsteadOfAnException)
{
  // Nested repetition can split 64 letters in an enormous number of ways, and without a "c" none
  // of them succeeds, so a backtracking matcher runs out of its limits.
  const std::string text(64, 'a');
  const OvRegexp e("(a*)*c");
  EXPECT_EQ(e.search(text + "b"), -1);
  EXPECT_FALSE(e.exactMatch(text));
  EXPECT_EQ(e.replace(text, "x"), text);
}

// The pattern compiles on the first match: copies handed to threads that all match at the
// same moment, before any other use, see one compiled form and the same answers as a lone
// caller. An invalid pattern stays unusable for every thread.
TEST(OvRegexpTest, CopiesFirstMatchedFromSeveralThreadsAtOnceAgree)
{
  struct OvCase
  {
    const char* pattern;
    bool caseSensitive;
    const char* text;
    // The expected answers of exactMatch, search and replace with "x". For "[0-9]+" in "ab12c"
    // they are false, 2 and "abxc".
    bool exact;
    int found;
    const char* replaced;
  };
  const OvCase cases[] = {{"[0-9]+", true, "ab12c", false, 2, "abxc"},
                          {"ab+", false, "ABBB", true, 0, "x"},
                          {"(a", true, "a(a", false, -1, "a(a"},
                          {"([a-z]+)=([0-9]+)", true, "k=7", true, 0, "x"}};
  const unsigned cThreads = 8;
  for (const OvCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    const OvRegexp original(c.pattern, c.caseSensitive);
    // Copied before the original has matched anything, so the first match is still to come for
    // every copy.
    std::vector<OvRegexp> copies(cThreads, original);
    std::atomic<unsigned> ready{0};
    std::atomic<unsigned> agreeing{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < cThreads; ++t)
      threads.emplace_back([&, t] {
        ready.fetch_add(1);
        // Spins until all threads have arrived, so that their first matches start as close
        // together as possible.
        while (ready.load() < cThreads) {
        }
        const OvRegexp& e = copies[t];
        const bool exact = e.exactMatch(c.text);
        const int found = e.search(c.text);
        const std::string replaced = e.replace(c.text, "x");
        // A thread counts only if all three answers are right; the main thread checks the total
        // once all have been joined.
        if (exact == c.exact && found == c.found && replaced == c.replaced)
          agreeing.fetch_add(1);
      });
    for (std::thread& thread : threads)
      thread.join();
    EXPECT_EQ(agreeing.load(), cThreads);
    EXPECT_EQ(original.exactMatch(c.text), c.exact);
    EXPECT_EQ(original.search(c.text), c.found);
  }
}

} // namespace
