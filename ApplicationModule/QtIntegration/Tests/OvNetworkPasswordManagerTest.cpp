#include "QtIntegration/OvNetworkPasswordManager.h"

#include "OvApplicationTestEnvironment.h"

#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace OvApplication {
namespace {

using OvFoundation::OvURL;

// Each test gets an empty table: the manager is restarted around it.
class OvNetworkPasswordManagerTest : public Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    Testing::OvApplicationTest::SetUp();
    OvNetworkPasswordManager::finalizeClass();
    OvNetworkPasswordManager::initializeClass();
  }

  static OvNetworkPasswordManager& manager() { return OvNetworkPasswordManager::get(); }

  // "user|password" as getUserPassword leaves them from the given starting values, or
  // "none" when it gives false.
  static std::string credentialsFor(const std::string& url, std::string user = "u0", std::string password = "p0")
  {
    if (!manager().getUserPassword(OvURL(url), user, password))
      return "none";
    return user + "|" + password;
  }
};

TEST_F(OvNetworkPasswordManagerTest, FoldersProtectTheirPrefixesThenTheirParentsTree)
{
  manager().addProtectedUrl(OvURL("http://host/data/private/index.html"), "alice:secret");
  struct Case
  {
    const char* url;
    const char* expected;
  } cases[] = {
      {"http://host/data/private/file.txt", "alice|secret"},   // the folder itself
      {"http://host/data/private/x/file.txt", "alice|secret"}, // below it
      {"http://host/data/privateX/file.txt", "alice|secret"},  // text prefix, not whole names
      {"http://host/data/other/file.txt", "alice|secret"},     // the parent's tree, second pass
      {"http://host/other/file.txt", "none"},
      {"http://elsewhere/data/private/file.txt", "none"},
      // Another service or clear text of the host gets nothing.
      {"https://host/data/private/file.txt", "none"},
      {"http://host:8080/data/private/file.txt", "none"},
      {"ftp://host/data/private/file.txt", "none"},
      // The default port is the same port.
      {"http://host:80/data/private/file.txt", "alice|secret"},
      {"HTTP://HOST/data/private/file.txt", "alice|secret"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(credentialsFor(c.url), c.expected) << c.url;
}

TEST_F(OvNetworkPasswordManagerTest, ShorterKeysSortFirstAndTheRootProtectsEverything)
{
  manager().addProtectedUrl(OvURL("http://host/a/"), "outer:1");
  manager().addProtectedUrl(OvURL("http://host/a/b/"), "inner:2");
  EXPECT_EQ(credentialsFor("http://host/a/b/c/file"), "outer|1");
  // The parent of /a is the root: the whole host.
  EXPECT_EQ(credentialsFor("http://host/z/file"), "outer|1");

  manager().addProtectedUrl(OvURL("http://root/"), "root:3");
  EXPECT_EQ(credentialsFor("http://root/any/depth/file"), "root|3");
  EXPECT_EQ(credentialsFor("http://root/file"), "root|3");

  // A second registration of a folder replaces its credentials.
  manager().addProtectedUrl(OvURL("http://root/index.html"), "root:4");
  EXPECT_EQ(credentialsFor("http://root/file"), "root|4");
}

TEST_F(OvNetworkPasswordManagerTest, TheUrlsOwnUserInformationComesFirst)
{
  manager().addProtectedUrl(OvURL("http://host/"), "table:tablepw");
  struct Case
  {
    const char* url;
    const char* expected;
  } cases[] = {
      {"http://bob:pw@host/file", "bob|pw"},
      {"http://bob@host/file", "bob|p0"}, // a user name alone keeps the password output
      {"http://bob:@host/file", "bob|"},  // an empty password is a password
      {"http://host/file", "table|tablepw"},
      // The URL writes a ":" or "@" of the name or the password as an escape: each part is
      // split off first and then decoded; a "%" that begins no escape stays.
      {"http://us%40er:p%3Ass@host/file", "us@er|p:ss"},
      {"http://a%3Ab:c%3ad%40e@host/file", "a:b|c:d@e"},
      {"http://caf%C3%A9:100%25@host/file", "caf\xc3\xa9|100%"},
      {"http://bob:50%:%zz%4@host/file", "bob|50%:%zz%4"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(credentialsFor(c.url), c.expected) << c.url;

  // A stored user name alone, and empty credentials.
  manager().addProtectedUrl(OvURL("http://named/"), "carol");
  EXPECT_EQ(credentialsFor("http://named/file"), "carol|p0");
  manager().addProtectedUrl(OvURL("http://empty/"), "");
  EXPECT_EQ(credentialsFor("http://empty/file"), "none");
}

// A password is everything after the first ":", whatever characters it holds, and each host
// keeps its own credentials: hosts that merely look alike get nothing.
TEST_F(OvNetworkPasswordManagerTest, PasswordsKeepEveryCharacterAndStayWithTheirHost)
{
  const std::string password = "p@ss:w0rd #1 ?%/\xc3\xa9";
  manager().addProtectedUrl(OvURL("http://host/"), "erin:" + password);
  manager().addProtectedUrl(OvURL("http://other/"), "frank:other");
  struct Case
  {
    const char* url;
    std::string expected;
  } cases[] = {
      {"http://host/file", "erin|" + password},
      {"http://other/file", "frank|other"},
      {"http://host.evil/file", "none"},
      {"http://evil.host/file", "none"},
      {"http://hostx/file", "none"},
      {"http://hos/file", "none"},
      {"http://other.host/file", "none"},
      // The host named after an "@" of the query or the fragment is not the URL's host; the
      // port a scheme takes by default is the same port written out.
      {"http://evil/?next=@host/file", "none"},
      {"http://evil/#@host/file", "none"},
      {"http://host:80/file", "erin|" + password},
  };
  for (const Case& c : cases)
    EXPECT_EQ(credentialsFor(c.url), c.expected) << c.url;
}

TEST_F(OvNetworkPasswordManagerTest, TheTableNeverHoldsTheCredentialsInClear)
{
  const std::string credentials = "dave:very-secret-password";
  manager().addProtectedUrl(OvURL("http://host/data/private/"), credentials);
  manager().addProtectedUrl(OvURL("http://other/data/private/"), credentials);
  std::string* stored = nullptr;
  ASSERT_TRUE(manager().isPasswordProtected(OvURL("http://host/data/private/f"), stored));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->find("very-secret-password"), std::string::npos);
  EXPECT_EQ(stored->find("dave"), std::string::npos);
  // Equal credentials seal differently.
  std::string* other = nullptr;
  ASSERT_TRUE(manager().isPasswordProtected(OvURL("http://other/data/private/f"), other));
  EXPECT_NE(*stored, *other);
  EXPECT_EQ(credentialsFor("http://host/data/private/f"), "dave|very-secret-password");

  std::string* none = nullptr;
  EXPECT_FALSE(manager().isPasswordProtected(OvURL("http://host/public/f"), none));
  EXPECT_EQ(none, nullptr);
}

TEST_F(OvNetworkPasswordManagerTest, LookupsAndRegistrationsFromManyThreads)
{
  std::atomic<int> wrong(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      const std::string folder = "http://host/t" + std::to_string(t) + "/";
      for (int i = 0; i < 200; ++i) {
        const std::string expected = "user" + std::to_string(t) + ":pw" + std::to_string(i);
        OvNetworkPasswordManager::get().addProtectedUrl(OvURL(folder), expected);
        std::string user, password;
        if (!OvNetworkPasswordManager::get().getUserPassword(OvURL(folder + "f"), user, password) ||
            user + ":" + password != expected)
          ++wrong;
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

class OvAuthenticationAnswer : public OvFoundation::OvHasSlots
{
public:
  void answer(const OvURL& url, bool& flag)
  {
    mHost = url.getHost();
    flag = true;
  }
  std::string mHost;
};

TEST_F(OvNetworkPasswordManagerTest, SignalTableAndReflectedType)
{
  OvNetworkPasswordManager& object = manager();
  EXPECT_EQ(object.getNbSignals(false), 1u);
  EXPECT_EQ(object.getNbSignals(true), 2u);
  EXPECT_EQ(object.editSignal(0u), object.editSignal(std::string("modifiedSignal")));
  EXPECT_EQ(object.editSignal(1u), &object.authenticationSignal);
  EXPECT_EQ(object.editSignal(2u), nullptr);
  EXPECT_EQ(object.editSignal(std::string("authenticationSignal")), &object.authenticationSignal);
  EXPECT_EQ(object.editSignal(std::string("AuthenticationSignal")), nullptr);
  EXPECT_EQ(object.getSignalName(object.authenticationSignal), "authenticationSignal");
  EXPECT_EQ(object.getSignalAccess(object.authenticationSignal), 2u);
  EXPECT_EQ(object.getSignalName(*object.editSignal(0u)), "modifiedSignal");

  ASSERT_NE(OvNetworkPasswordManager::msType, nullptr);
  EXPECT_EQ(OvNetworkPasswordManager::getType().getName(), "OvNetworkPasswordManager");
  EXPECT_EQ(OvNetworkPasswordManager::getType().getParent(), &OvFoundation::OvObject::getType());
  EXPECT_EQ(object.getObjectType().getName(), "OvNetworkPasswordManager");
  EXPECT_EQ(OvNetworkPasswordManager::cast(&object), &object);

  // A repeated start keeps the one singleton and type.
  const OvFoundation::OvType* type = OvNetworkPasswordManager::msType;
  OvNetworkPasswordManager::initializeClass();
  EXPECT_EQ(&OvNetworkPasswordManager::get(), &object);
  EXPECT_EQ(OvNetworkPasswordManager::msType, type);

  OvAuthenticationAnswer answer;
  object.authenticationSignal.connect(
      OvFoundation::OvSlot2<OvAuthenticationAnswer, const OvURL&, bool&>(&answer, &OvAuthenticationAnswer::answer));
  bool flag = false;
  object.emitAuthenticationSignal(OvURL("http://asking/"), flag);
  EXPECT_TRUE(flag);
  EXPECT_EQ(answer.mHost, "asking");
}

} // namespace
} // namespace OvApplication
