#include "platform/loopback_trust.h"

#ifdef FC_TEST_AUTOMATION

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>

#include "base/os_error.h"

namespace fc::platform {

namespace {

// libcurl's hook for a connection's new TLS context: trusts every
// certificate of the bundle (`user`, the LoopbackTrust's text) there.
CURLcode trust_bundle(CURL*, void* ssl_ctx, void* user) {
  const auto& pem = *static_cast<const std::string*>(user);
  if (pem.size() > INT_MAX) return CURLE_SSL_CACERT_BADFILE;
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (bio == nullptr) return CURLE_OUT_OF_MEMORY;
  STACK_OF(X509_INFO)* infos = PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (infos == nullptr) return CURLE_SSL_CACERT_BADFILE;
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  int added = 0;
  for (int i = 0; i < sk_X509_INFO_num(infos); ++i) {
    const X509_INFO* info = sk_X509_INFO_value(infos, i);
    if (info->x509 != nullptr && X509_STORE_add_cert(store, info->x509) == 1) ++added;
  }
  sk_X509_INFO_pop_free(infos, X509_INFO_free);
  return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

constexpr const char* kDefaultBundle = "/etc/ssl/certs/ca-certificates.crt";

Result<std::string> read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot read " + path + ": " + os_error_text(errno));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return fail("cannot read " + path);
  return text;
}

}  // namespace

bool is_loopback_https_url(const std::string& url) {
  CURLU* h = curl_url();
  if (h == nullptr) return false;
  bool loopback = false;
  char* scheme = nullptr;
  char* host = nullptr;
  if (curl_url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(h, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(h, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    std::string s = scheme, n = host;
    for (auto* text : {&s, &n})
      for (auto& c : *text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    loopback = s == "https" && (n == "127.0.0.1" || n == "[::1]" || n == "localhost");
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(h);
  return loopback;
}

std::string system_ca_bundle_path() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if (info != nullptr && info->cainfo != nullptr && *info->cainfo != '\0') return info->cainfo;
  return kDefaultBundle;
}

Result<LoopbackTrust> load_loopback_trust(const std::string& test_ca_file, const std::string& system_bundle) {
  auto test_ca = read_text(test_ca_file);
  if (!test_ca) return fail("the test CA: " + test_ca.error());
  if (test_ca->find("-----BEGIN CERTIFICATE-----") == std::string::npos)
    return fail("the test CA " + test_ca_file + " holds no PEM certificate");
  auto system = read_text(system_bundle);
  std::string bundle = system ? std::move(system).value() : std::string();
  if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
  bundle += test_ca.value();
  return std::make_shared<const std::string>(std::move(bundle));
}

bool apply_loopback_trust(CURL* handle, const std::string& url, const LoopbackTrust& trust) {
  if (!trust || !is_loopback_https_url(url)) return false;
  curl_easy_setopt(handle, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
  // The bundle goes into each new connection's trust store and nowhere
  // else. As a CA blob, libcurl copied all of it (the system's store, some
  // 200 KB) twice for every request, reused connection or not: most of the
  // program's work in a restore of thousands of pages from a test service.
  if (curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &trust_bundle) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, const_cast<std::string*>(trust.get())) == CURLE_OK) {
    return true;
  }
  // A TLS library without that hook.
  curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, nullptr);
  curl_blob blob{const_cast<char*>(trust->data()), trust->size(), CURL_BLOB_COPY};
  curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
  return true;
}

}  // namespace fc::platform

#endif  // FC_TEST_AUTOMATION
