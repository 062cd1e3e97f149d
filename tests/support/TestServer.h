// A loopback HTTP or HTTPS server on a free port of 127.0.0.1 with scripted answers, for
// tests. Each connection carries one request (answers say "Connection: close", unless they
// keep the connection alive for the next request) and is served
// on its own thread; the destructor ends every answer at once, hanging ones included, and
// joins all its threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zanbo::test {

struct Response {
  int status = 200;
  std::string contentType = "text/html";  // empty: no Content-Type header
  std::string body{};
  std::vector<std::pair<std::string, std::string>> headers{};  // extra headers, in this order
  bool noContentLength = false;  // the body ends when the connection closes
  bool gzip = false;             // the body is sent gzip-encoded with Content-Encoding: gzip
  std::string redirectTo{};      // non-empty: a redirect (302 unless status is a 3xx) to this
  int delayMs = 0;               // wait before answering
  bool hang = false;             // never answers (until the server is destroyed)
  // >= 0: sends the headers and this many bytes of the body, then hangs.
  int64_t hangAfterBodyBytes = -1;
  // >= 0: sends the headers and this many bytes of the body, then closes the connection
  // (shorter than its Content-Length), with a reset when resetOnCut.
  int64_t cutAfterBodyBytes = -1;
  bool resetOnCut = false;
  // > 0: the body goes out in pieces of this many bytes, pieceGapMs apart.
  size_t pieceBytes = 0;
  int pieceGapMs = 0;
  // The body is sent again and again, pieceGapMs apart, until the server is destroyed.
  bool endless = false;
  // No "Connection: close": the connection stays open for the client's next request.
  bool keepAlive = false;
};

class TestServer {
 public:
  enum class Tls { None, Trusted, Expired, WrongHost, UnknownIssuer };

  explicit TestServer(Tls tls = Tls::None);  // listening when it returns
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // The answer for this exact request target ("/a?b=1"); unknown targets get a 404 page.
  void Add(const std::string& pathAndQuery, Response response);
  std::string Url(const std::string& pathAndQuery) const;  // "http(s)://127.0.0.1:PORT/..."
  int RequestCount(const std::string& pathAndQuery) const;
  // The header lines of the last request for this target as received, each ending "\r\n"
  // (request line and blank line left out).
  std::string LastRequestHeaders(const std::string& pathAndQuery) const;
  int ConnectionCount() const;  // connections accepted so far

  static std::string TrustedCaFile();  // the test CA's PEM, for SetHttpCaBundle

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zanbo::test
