// Test helpers for the updater: a test CA and a loopback HTTPS server
// (OpenSSL), update key pairs made at test time, signing, tar.gz packages
// and snapshots of a folder tree.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/plugins/update_signature.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace fc::testing {

namespace fs = std::filesystem;

// Gives the updater tests a release to fetch and a place to fetch it from, without fixed keys or
// outside servers. `tar_gz` turns a list of entries into package bytes, `UpdateKeyPair` signs them
// and yields the matching public key text, and `TlsServer` serves them under a certificate from
// `TestPki`, whose CA file the client is told to trust. `write_file` and `snapshot` lay out a
// folder and later show whether anything in it changed. A `TestPki` must exist before a server is
// built from it; routes can be set or replaced while the server runs.
inline void write_file(const fs::path& path, const std::string& content, mode_t mode = 0644) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  ::chmod(path.c_str(), mode);
}

using fc::testing::read_file;

// Every entry below `root`: relative path -> kind, mode and content or link target.
inline std::map<std::string, std::string> snapshot(const fs::path& root) {
  // A sorted map, so two snapshots compare equal whatever order the folder is read in.
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    // `lstat` describes a link itself; `stat` would describe its target and hide that a link
    // replaced a file.
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    // `st_mode` holds the kind as well as the permissions: a regular file with mode 0644 (octal
    // 100644) starts with "33188:". A lost exec bit therefore shows up as a change.
    std::string what = std::to_string(st.st_mode) + ":";
    if (S_ISLNK(st.st_mode)) what += fs::read_symlink(it->path()).string();
    else if (S_ISREG(st.st_mode)) what += read_file(it->path());
    out[fs::relative(it->path(), root).string()] = what;
  }
  return out;
}

// A tar entry of a test package.
struct TarEntry {
  // Name and content alone make a regular file with mode 0644. The types are those of tar: '0' a
  // file, '2' a symbolic link to `link`, '3' a character device, '5' a folder.
  TarEntry(std::string n, std::string c = "", char t = '0', unsigned m = 0644, std::string l = "")
      : name(std::move(n)), content(std::move(c)), type(t), mode(m), link(std::move(l)) {}
  std::string name;
  std::string content;
  char type;
  unsigned mode;
  std::string link;
};

inline std::string tar_gz(const std::vector<TarEntry>& entries) {
  std::string tar;
  for (const auto& e : entries) {
    // One zeroed 512-byte header block for each entry. Fields left unset stay NUL, and the text
    // fields are cut to fit: a name holds at most 99 characters.
    char h[512] = {};
    std::snprintf(h, 100, "%s", e.name.c_str());
    // Numbers are octal text with a closing NUL, so 8 bytes hold seven digits: 0755 becomes
    // "0000755".
    std::snprintf(h + 100, 8, "%07o", e.mode);
    std::snprintf(h + 108, 8, "%07o", 0);
    std::snprintf(h + 116, 8, "%07o", 0);
    // Only a regular file announces a size, because only it is followed by content; a reader would
    // otherwise skip the next header as data. 600 bytes become "00000001130".
    std::snprintf(h + 124, 12, "%011llo", static_cast<unsigned long long>(e.type == '0' ? e.content.size() : 0));
    std::snprintf(h + 136, 12, "%011o", 0);
    h[156] = e.type;
    std::snprintf(h + 157, 100, "%s", e.link.c_str());
    // Six bytes, so the literal's closing NUL is copied too; it is part of the ustar magic.
    std::memcpy(h + 257, "ustar", 6);
    std::memcpy(h + 263, "00", 2);
    // The checksum counts its own field as eight spaces, so the spaces go in before the sum is
    // taken and the digits after it. All other fields must be final by now.
    std::memset(h + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    // Six digits and a NUL take seven bytes; the eighth keeps its space, which is the layout tar
    // expects.
    std::snprintf(h + 148, 8, "%06o", sum);
    tar.append(h, 512);
    if (e.type == '0') {
      tar += e.content;
      // Fills the last block: 600 bytes leave 88 in the second block, so 424 zeros follow. The
      // outer modulo makes a content of exactly 512 bytes add none, not a whole block.
      tar.append((512 - e.content.size() % 512) % 512, '\0');
    }
  }
  // Two zero blocks mark the end of the archive.
  tar.append(1024, '\0');
  z_stream z{};
  // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer instead of its
  // own.
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // `deflateBound` gives enough room for the whole output, which lets a single `Z_FINISH` call
  // complete it; the string is then cut to what was written.
  std::string out(deflateBound(&z, tar.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(tar.data());
  z.avail_in = static_cast<uInt>(tar.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// An update key pair made at test time.
class UpdateKeyPair {
 public:
  UpdateKeyPair() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) { RAND_bytes(id_.data(), 8); }
  // The destructor frees `key_`, so a copy would free it twice.
  UpdateKeyPair(const UpdateKeyPair&) = delete;
  ~UpdateKeyPair() { EVP_PKEY_free(key_); }

  shell::plugins::KeyId id() const { return id_; }
  // Lets a second pair claim another pair's id, to show that a matching id alone is not enough.
  void set_id(shell::plugins::KeyId id) { id_ = id; }

  // The updater's `pubkey` setting.
  std::string pubkey() const {
    unsigned char raw[32];
    std::size_t len = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_, raw, &len);
    // The inner line is 2 + 8 + 32 = 42 bytes: a tag, the key id and the raw public key. It is
    // base64 text below a comment line, and the two lines together are encoded once more.
    std::string line = "Ed" + std::string(reinterpret_cast<const char*>(id_.data()), 8) +
                       std::string(reinterpret_cast<const char*>(raw), 32);
    return shell::plugins::base64_encode("untrusted comment: test key id: " + shell::plugins::key_id_text(id_) + "\n" +
                                         shell::plugins::base64_encode(line) + "\n");
  }

  std::string sign_raw(const std::string& message) const {
    unsigned char sig[64];
    std::size_t len = sizeof sig;
    EVP_MD_CTX* c = EVP_MD_CTX_new();
    // No digest is named because Ed25519 hashes the message itself; it also has to be signed in
    // one call, not piece by piece.
    EVP_DigestSignInit(c, nullptr, nullptr, nullptr, key_);
    EVP_DigestSign(c, sig, &len, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    EVP_MD_CTX_free(c);
    return std::string(reinterpret_cast<const char*>(sig), 64);
  }

  // The manifest's `signature` of `package`, with `trusted_comment`.
  std::string sign(const std::string& package, const std::string& trusted_comment) const {
    // The signature covers the package's 64-byte Blake2b digest, not the package, so a reader can
    // hash the bytes as they arrive.
    shell::plugins::Blake2b512 hash;
    hash.update(package);
    auto digest = hash.finish();
    const std::string sig = sign_raw(std::string(reinterpret_cast<const char*>(digest.data()), digest.size()));
    // The second signature covers the first one followed by the comment, which binds the comment
    // to this package: changing either breaks it.
    const std::string global = sign_raw(sig + trusted_comment);
    // 2 + 8 + 64 = 74 bytes. The tag here is "ED", while the public key's line starts with "Ed".
    const std::string line = "ED" + std::string(reinterpret_cast<const char*>(id_.data()), 8) + sig;
    return shell::plugins::base64_encode("untrusted comment: signature from test key\n" +
                                         shell::plugins::base64_encode(line) + "\ntrusted comment: " + trusted_comment +
                                         "\n" + shell::plugins::base64_encode(global) + "\n");
  }

 private:
  EVP_PKEY* key_;
  shell::plugins::KeyId id_{};
};

// A test CA and a server certificate for 127.0.0.1 signed by it.
class TestPki {
 public:
  explicit TestPki(const fs::path& dir) {
    ca_key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    // The CA signs itself, hence the null issuer. It has to come first, since the server's
    // certificate takes its issuer name and key id from it.
    ca_ = make_cert(ca_key_, nullptr, ca_key_, "Feltcompass Test CA", true);
    server_key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    server_ = make_cert(server_key_, ca_, ca_key_, "127.0.0.1", false);
    ca_file_ = dir / "test-ca.pem";
    FILE* f = std::fopen(ca_file_.c_str(), "w");
    PEM_write_X509(f, ca_);
    std::fclose(f);
  }
  ~TestPki() {
    X509_free(server_);
    X509_free(ca_);
    EVP_PKEY_free(server_key_);
    EVP_PKEY_free(ca_key_);
  }
  const fs::path& ca_file() const { return ca_file_; }
  X509* server_cert() const { return server_; }
  EVP_PKEY* server_key() const { return server_key_; }

 private:
  static X509* make_cert(EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key, const char* cn, bool ca) {
    // Shared by all certificates of the process, so two from different `TestPki` objects do not
    // carry the same serial number.
    static std::atomic<long> serial{1};
    X509* cert = X509_new();
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Valid from an hour ago until a day from now, so a small clock difference does not matter.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    // A self-signed certificate takes its own subject as issuer, so the subject must be set before
    // this line.
    X509_set_issuer_name(cert, X509_get_subject_name(issuer != nullptr ? issuer : cert));
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer != nullptr ? issuer : cert, cert, nullptr, nullptr, 0);
    auto add = [&](int nid, const char* value) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    };
    add(NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    add(NID_subject_key_identifier, "hash");
    if (ca) {
      add(NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
      add(NID_authority_key_identifier, "keyid");
      add(NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
      add(NID_ext_key_usage, "serverAuth");
    }
    // Signed last, because the signature covers all the fields and extensions set above.
    X509_sign(cert, issuer_key, EVP_sha256());
    return cert;
  }

  EVP_PKEY* ca_key_ = nullptr;
  X509* ca_ = nullptr;
  EVP_PKEY* server_key_ = nullptr;
  X509* server_ = nullptr;
  fs::path ca_file_;
};

// What the server answers for a path.
struct Route {
  // Exact announces the body's size, None announces nothing so that the closed connection marks
  // the end, and Claim announces `claimed` whatever the body holds.
  enum class Length { Exact, None, Claim };
  // After the first `at_once` bytes of the body: the rest at once and the
  // connection closed; nothing more, the connection held open until the
  // client hangs up; or the rest one byte per 100 ms (at most 10 bytes/s,
  // whatever the machine's load).
  enum class Tail { Close, Silent, Trickle };
  Route(int s = 200, std::string b = "", Length l = Length::Exact, std::size_t c = 0)
      : status(s), body(std::move(b)), length(l), claimed(c) {}
  int status;
  std::string body;
  Length length;
  std::size_t claimed;  // Length::Claim: the announced length (longer than the body)
  // The default is larger than any body, so all of it goes out at once; with `Tail::Close` the
  // value is not looked at.
  std::size_t at_once = std::string::npos;
  Tail tail = Tail::Close;
};

// A loopback HTTPS server answering one request per connection.
class TlsServer {
 public:
  explicit TlsServer(const TestPki& pki) {
    // A client that hangs up mid-answer must not end the test (the program
    // itself ignores SIGPIPE too).
    std::signal(SIGPIPE, SIG_IGN);
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, pki.server_cert());
    SSL_CTX_use_PrivateKey(ctx_, pki.server_key());
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    // The port was left at 0, so the system picked a free one; it is read back here for `url`.
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last: the thread uses the context and the socket at once.
    thread_ = std::thread([this] { loop(); });
  }
  ~TlsServer() {
    // Set before the shutdown, which wakes the blocked `accept4`: the loop then sees the flag and
    // ends. The socket and the context are released only after the join, since the thread uses
    // both.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
    SSL_CTX_free(ctx_);
  }

  void route(const std::string& path, Route r) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(r);
  }
  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  int requests() const { return requests_; }

 private:
  void loop() {
    while (!stop_) {
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) {
        if (stop_) return;
        continue;
      }
      // One connection at a time: a silent route holds up the next client until this one hangs up
      // or the server stops.
      serve(c);
      ::close(c);
    }
  }

  void serve(int c) {
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, c);
    // A client that refuses the certificate ends here and is not counted in `requests_`.
    if (SSL_accept(ssl) <= 0) {
      SSL_free(ssl);
      return;
    }
    std::string request;
    char buf[4096];
    // Reads up to the blank line after the headers; a request body is not looked for.
    while (request.find("\r\n\r\n") == std::string::npos) {
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    ++requests_;
    std::string path;
    // The path lies between the first two spaces: in "GET /pkg.tar.gz HTTP/1.1" these are at 3 and
    // 15, which leaves 11 characters from position 4.
    if (auto sp = request.find(' '); sp != std::string::npos)
      path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
    Route r{404, "not found"};
    {
      std::lock_guard lock(mutex_);
      // The route is copied under the lock, so a slow answer does not block a test that replaces
      // it meanwhile.
      if (auto it = routes_.find(path); it != routes_.end()) r = it->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nConnection: close\r\n";
    if (r.length == Route::Length::Exact) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    if (r.length == Route::Length::Claim) head += "Content-Length: " + std::to_string(r.claimed) + "\r\n";
    head += "\r\n";
    // With 1000 bytes and `at_once` 400, the headers and 400 bytes go out together and `tail`
    // decides about the other 600.
    const std::size_t at_once = r.tail == Route::Tail::Close ? r.body.size() : std::min(r.at_once, r.body.size());
    const std::string all = head + r.body.substr(0, at_once);
    SSL_write(ssl, all.data(), static_cast<int>(all.size()));
    if (r.tail == Route::Tail::Silent) wait_for_hangup(c);
    if (r.tail == Route::Tail::Trickle)
      for (std::size_t i = at_once; i < r.body.size() && !stop_; ++i) {
        if (SSL_write(ssl, r.body.data() + i, 1) <= 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }

  // Until the client closes the connection (or the server stops).
  void wait_for_hangup(int c) {
    pollfd p{c, POLLIN, 0};
    while (!stop_) {
      // Data or a hang-up ends the wait; the 100 ms limit is there to look at `stop_` again.
      if (::poll(&p, 1, 100) > 0) return;
      p.revents = 0;
    }
  }

  SSL_CTX* ctx_ = nullptr;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::thread thread_;
};

}  // namespace fc::testing
