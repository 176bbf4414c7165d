// Against a real Secret Service; runs only with FC_REAL_KEYRING=1, inside a
// D-Bus session whose keyring is unlocked, for example (one line):
//   FC_REAL_KEYRING=1 dbus-run-session -- sh -c 'echo -n pw |
//     gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//     fc_tests --gtest_filter="RealKeyring*"'
#include <gtest/gtest.h>

#include <libsecret/secret.h>

#include <cstdlib>
#include <string>

#include "cloud/auth/pkce.h"
#include "cloud/session/session.h"
#include "platform/secret_store.h"

namespace fc::cloud {
namespace {

bool enabled() {
  const char* on = std::getenv("FC_REAL_KEYRING");
  return on != nullptr && std::string(on) == "1";
}

// A fresh installation id, so nothing of the user's is touched.
std::string fresh_installation() {
  std::string hex = random_token(24).value();
  for (char& c : hex) c = "0123456789abcdef"[static_cast<unsigned char>(c) % 16];
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

TEST(RealKeyring, ItemsAndTheMoveFromTheOlderService) {
  if (!enabled()) GTEST_SKIP() << "FC_REAL_KEYRING=1 runs this against the session's Secret Service";
  auto store = platform::system_secret_store();
  const std::string account = fresh_installation();

  auto missing = store->read(KEYCHAIN_SERVICE, account);
  ASSERT_TRUE(missing) << missing.error();
  EXPECT_FALSE(missing.value());

  const std::string secret =
      "r\xC3\xA9"
      "fresh-token";
  ASSERT_TRUE(store->write(LEGACY_KEYCHAIN_SERVICE, account, secret));
  Session session(store);
  ASSERT_TRUE(session.set_installation(account));
  {
    Session::Locked locked = session.lock();
    EXPECT_EQ(locked.load_refresh_token(), secret);
    EXPECT_TRUE(locked.data().keychain_ok);
  }
  EXPECT_EQ(store->read(KEYCHAIN_SERVICE, account).value(), secret);
  EXPECT_FALSE(store->read(LEGACY_KEYCHAIN_SERVICE, account).value());

  // A write replaces the secret of the one item.
  ASSERT_TRUE(store->write(KEYCHAIN_SERVICE, account, "second"));
  EXPECT_EQ(store->read(KEYCHAIN_SERVICE, account).value(), "second");

  session.lock().clear_refresh_token();
  EXPECT_FALSE(store->read(KEYCHAIN_SERVICE, account).value());
  EXPECT_TRUE(store->remove(KEYCHAIN_SERVICE, account));  // already gone: no failure
}

TEST(RealKeyring, LockedCollectionIsAFailure) {
  if (!enabled()) GTEST_SKIP() << "FC_REAL_KEYRING=1 runs this against the session's Secret Service";
  auto store = platform::system_secret_store();
  const std::string account = fresh_installation();
  ASSERT_TRUE(store->write(KEYCHAIN_SERVICE, account, "token"));

  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
  ASSERT_NE(service, nullptr);
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_NE(collection, nullptr);
  GList* objects = g_list_append(nullptr, collection);
  ASSERT_TRUE(secret_service_lock_sync(service, objects, nullptr, nullptr, &error));
  g_list_free(objects);

  // Nobody can answer the unlock prompt here: the item stays locked.
  auto locked = store->read(KEYCHAIN_SERVICE, account);
  EXPECT_FALSE(locked);
  Session session(store);
  ASSERT_TRUE(session.set_installation(account));
  {
    Session::Locked s = session.lock();
    EXPECT_FALSE(s.load_refresh_token());
    EXPECT_FALSE(s.data().keychain_ok);
  }
  g_object_unref(collection);
  g_object_unref(service);
}

}  // namespace
}  // namespace fc::cloud
