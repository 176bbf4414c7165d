/*
 * Keeps secrets in the user's Secret Service through libsecret's blocking calls. Reading connects
 * to the service and searches for the item, which lets it tell a locked item from a missing one;
 * writing and deleting use libsecret's one-call password functions. All three pass the same schema
 * and the same two attributes, so they address the same items. The store object holds no state of
 * its own.
 */
#include "platform/secret_store.h"

#include <libsecret/secret.h>

#include "base/identity.h"
#include "platform/glib_error.h"

namespace fc::platform {
namespace {

// Items carry the two attributes "service" and "account" (and the schema
// name, which libsecret adds and matches).
const std::string kSchemaName = identifier_with("GenericPassword");
// Holds a pointer into kSchemaName, which therefore must be defined first and stay unchanged. The
// entry with a null name ends the attribute list.
const SecretSchema kSchema = {kSchemaName.c_str(),
                              SECRET_SCHEMA_NONE,
                              {
                                  {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                              },
                              0,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr};

std::string error_text(GError* error, const char* fallback) { return take_glib_error(error, fallback); }

struct Unref {
  void operator()(gpointer p) const {
    if (p != nullptr) g_object_unref(p);
  }
};

class LibsecretStore final : public SecretStore {
 public:
  Result<std::optional<std::string>> read(std::string_view service, std::string_view account) override {
    GError* error = nullptr;
    // Secrets travel through a session, so one is opened along with the connection.
    std::unique_ptr<SecretService, Unref> secrets(
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
    if (!secrets) return fail(error_text(error, "secret service unavailable"));

    // libsecret wants null-terminated strings, which a string_view does not promise.
    const std::string s(service), a(account);
    GHashTable* attributes = secret_attributes_build(&kSchema, "service", s.c_str(), "account", a.c_str(), nullptr);
    if (attributes == nullptr) return fail("secret attributes refused");
    // Without SECRET_SEARCH_ALL only the first match comes back; with UNLOCK a
    // locked item is unlocked first (which may prompt the user).
    GList* items = secret_service_search_sync(
        secrets.get(), &kSchema, attributes,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr, &error);
    g_hash_table_unref(attributes);
    if (error != nullptr) {
      g_list_free_full(items, g_object_unref);
      return fail(error_text(error, "secret search failed"));
    }
    // No error and no match: the item does not exist, which is a success holding nullopt.
    if (items == nullptr) return std::optional<std::string>();

    // Stands unless a branch below replaces it: the item can still be locked here, for instance
    // when the user dismissed the unlock prompt.
    Result<std::optional<std::string>> out = fail("secret item is locked");
    auto* item = static_cast<SecretItem*>(items->data);
    if (!secret_item_get_locked(item)) {
      if (SecretValue* value = secret_item_get_secret(item)) {
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        // Copied by length, so null bytes survive and an empty secret comes back as an empty
        // string, not as nullopt.
        out = std::optional<std::string>(std::string(bytes, length));
        secret_value_unref(value);
      } else {
        out = fail("secret item without a secret");
      }
    }
    g_list_free_full(items, g_object_unref);
    return out;
  }

  Status write(std::string_view service, std::string_view account, std::string_view secret) override {
    const std::string s(service), a(account);
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    GError* error = nullptr;
    // Storing under attributes that already match an item replaces that item's secret instead of
    // adding a second one.
    const gboolean stored =
        secret_password_store_binary_sync(&kSchema, SECRET_COLLECTION_DEFAULT, "Feltcompass cloud account", value,
                                          nullptr, &error, "service", s.c_str(), "account", a.c_str(), nullptr);
    secret_value_unref(value);
    if (!stored || error != nullptr) return fail(error_text(error, "secret not stored"));
    return {};
  }

  Status remove(std::string_view service, std::string_view account) override {
    const std::string s(service), a(account);
    GError* error = nullptr;
    secret_password_clear_sync(&kSchema, nullptr, &error, "service", s.c_str(), "account", a.c_str(), nullptr);
    // The call's own result is not consulted: false can also mean that nothing matched, which
    // counts as success here.
    if (error != nullptr) return fail(error_text(error, "secret not deleted"));
    return {};
  }
};

}  // namespace

std::shared_ptr<SecretStore> system_secret_store() { return std::make_shared<LibsecretStore>(); }

}  // namespace fc::platform
