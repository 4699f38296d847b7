#include "Core/TvsElementMap.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Talvessa;

namespace {

// Records its end in the log it was given, so that a test sees when the map destroys it.
class Tracked
{
public:
  Tracked(QStringList& log, const QString& name)
    : mLog(log)
    , mName(name)
  {
  }
  ~Tracked() { mLog.append(mName); }
  const QString& name() const { return mName; }

private:
  QStringList& mLog;
  QString mName;
};

} // namespace

// What the map holds it ends exactly once: when removed, replaced, cleared or with the map;
// what is taken out is the caller's.
TEST(TvsElementMapTest, EndsWhatItHoldsOnceAndHandsOverWhatIsTaken)
{
  QStringList ended;
  std::unique_ptr<Tracked> taken;
  {
    TvsElementMap<Tracked> map;
    Tracked* b = map.insert("b", std::make_unique<Tracked>(ended, "b1"));
    map.insert("a", std::make_unique<Tracked>(ended, "a"));
    map.insert("c", std::make_unique<Tracked>(ended, "c"));
    map.insert("d", std::make_unique<Tracked>(ended, "d"));
    EXPECT_EQ(map.value("b"), b);
    EXPECT_EQ(map.value("x"), nullptr);
    EXPECT_TRUE(map.contains("a"));
    EXPECT_FALSE(map.contains("x"));

    // In identifier order, as a QMap lists them.
    EXPECT_EQ(map.keys(), QStringList({"a", "b", "c", "d"}));
    QStringList names;
    for (const Tracked* element : map)
      names.append(element->name());
    EXPECT_EQ(names, QStringList({"a", "b1", "c", "d"}));
    QStringList pairs;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
      pairs.append(it.key() + "=" + it.value()->name());
    EXPECT_EQ(pairs, QStringList({"a=a", "b=b1", "c=c", "d=d"}));

    map.insert("b", std::make_unique<Tracked>(ended, "b2"));
    EXPECT_EQ(ended, QStringList({"b1"})) << "the element replaced ends";
    map.remove("a");
    map.remove("x");
    EXPECT_EQ(ended, QStringList({"b1", "a"}));
    taken = map.take("c");
    EXPECT_EQ(map.take("c"), nullptr);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(ended, QStringList({"b1", "a"})) << "a taken element is not ended";
  }
  // The rest ends with the map, in no particular order.
  ASSERT_EQ(ended.size(), 4);
  QStringList rest = ended.mid(2);
  rest.sort();
  EXPECT_EQ(rest, QStringList({"b2", "d"}));
  taken.reset();
  EXPECT_EQ(ended.last(), "c");

  TvsElementMap<Tracked> map;
  EXPECT_TRUE(map.isEmpty());
  map.insert("a", std::make_unique<Tracked>(ended, "again"));
  map.clear();
  EXPECT_TRUE(map.isEmpty());
  EXPECT_EQ(ended.last(), "again");
}
