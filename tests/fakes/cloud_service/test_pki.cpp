/*
 * Builds a throwaway certificate chain with OpenSSL: a self-signed CA, then a server certificate
 * signed with the CA's key. The first request for it creates everything and writes the CA
 * certificate to a fresh temporary directory; later requests share the same result. Server
 * contexts are loaded from the PEM text kept in memory. An OpenSSL call that is checked and fails
 * ends in an exception.
 */
#include "cloud_service/test_pki.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace fc::fakes {
namespace {

// One overload per OpenSSL type lets a single deleter serve every Owned pointer.
struct Deleter {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

Owned<EVP_PKEY> make_key() {
  Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key");
  return key;
}

// The context names issuer and subject because "hash" reads the subject's public key and "keyid"
// reads the issuer's key identifier. X509_add_ext stores a copy, so `ext` is freed here.
void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A null `issuer` and `issuer_key` make the certificate self-signed. The order matters: key and
// names come before the extensions that read them, and the signature comes last because it covers
// all the rest.
Owned<X509> make_cert(EVP_PKEY* key, const char* cn, long serial, X509* issuer, EVP_PKEY* issuer_key, bool ca) {
  Owned<X509> cert(X509_new());
  check(cert != nullptr, "cert");
  // Versions count from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Starts an hour in the past, so a clock slightly behind still finds the certificate valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (ca) {
    add_ext(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    add_ext(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_ext(cert.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    add_ext(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    add_ext(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    add_ext(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    add_ext(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1");
    // Copied from the CA's subject key identifier, so the CA must have been given its own first;
    // "always" makes a missing one an error.
    add_ext(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  }
  // X509_sign returns the signature's size, and zero on failure.
  check(X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()) > 0, "sign");
  return cert;
}

std::string pem_of_cert(X509* cert) {
  Owned<BIO> bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), cert);
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  // The bytes belong to the BIO, so they are copied before it is freed.
  return std::string(data, static_cast<std::size_t>(n));
}

std::string pem_of_key(EVP_PKEY* key) {
  Owned<BIO> bio(BIO_new(BIO_s_mem()));
  // No cipher is given, so make_server_context() can read the key back without a passphrase.
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

// Owns the directory for the life of the process. The CA's private key is dropped when the
// constructor ends, so nothing more can be signed by this CA.
struct PkiHolder {
  TestPki pki;
  std::filesystem::path dir;

  PkiHolder() {
    auto ca_key = make_key();
    auto ca = make_cert(ca_key.get(), "Feltcompass Test CA", 1, nullptr, nullptr, true);
    auto key = make_key();
    auto cert = make_cert(key.get(), "127.0.0.1", 2, ca.get(), ca_key.get(), false);
    pki.cert_pem = pem_of_cert(cert.get());
    pki.key_pem = pem_of_key(key.get());

    std::string tmpl = (std::filesystem::temp_directory_path() / "fc-test-ca-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string.
    check(::mkdtemp(tmpl.data()) != nullptr, "temp dir");
    dir = tmpl;
    pki.ca_file = (dir / "ca.pem").string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anyone gets its path.
    std::ofstream(pki.ca_file) << pem_of_cert(ca.get());
  }
  ~PkiHolder() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

const TestPki& test_pki() {
  // A local static is initialised once even when several threads call at the same time, and is
  // destroyed at normal exit.
  static PkiHolder holder;
  return holder.pki;
}

SSL_CTX* make_server_context() {
  const TestPki& pki = test_pki();
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  check(ctx != nullptr, "context");
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  Owned<BIO> cert_bio(BIO_new_mem_buf(pki.cert_pem.data(), static_cast<int>(pki.cert_pem.size())));
  Owned<X509> cert(PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr));
  Owned<BIO> key_bio(BIO_new_mem_buf(pki.key_pem.data(), static_cast<int>(pki.key_pem.size())));
  Owned<EVP_PKEY> key(PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr));
  // The context takes its own references, so the local certificate and key can be released on
  // return.
  check(cert && key && SSL_CTX_use_certificate(ctx, cert.get()) == 1 && SSL_CTX_use_PrivateKey(ctx, key.get()) == 1,
        "server certificate");
  return ctx;
}

}  // namespace fc::fakes
