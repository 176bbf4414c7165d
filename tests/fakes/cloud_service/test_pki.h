// A certificate authority made at test time, and a server certificate it
// signed for 127.0.0.1 (an IP address entry only: "localhost" is not
// covered). Made once per process; the CA's PEM file is removed at exit.
#pragma once

#include <string>

#include <openssl/ssl.h>

namespace fc::fakes {

struct TestPki {
  std::string ca_file;   // PEM of the CA certificate
  std::string cert_pem;  // the server certificate
  std::string key_pem;   // its private key
};

const TestPki& test_pki();

// A TLS server context with the server certificate loaded (caller frees).
SSL_CTX* make_server_context();

}  // namespace fc::fakes
