// Blocking HTTP(S) fetches over libcurl in the shape of an internet-session file: open
// (request sent, redirects followed, headers received), size, read, close. For worker
// threads: a file is used on the thread that opened it and never shared.
//
// A terminate of the opening worker thread (ThreadHandle::Terminate) ends a blocked Open or
// Read at once: Open then gives null and Read -1, and so does every later Read. While a file
// is open it holds the thread's abort hook, so a thread keeps at most one file open at a time.
//
// A thread's files share its connections: a file closed after its whole body was read leaves
// its connection open, and the thread's next file to the same server reuses it (HTTP/1.1
// keep-alive; HTTPS offers HTTP/2). A file closed early closes its connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/NetFailure.h"

namespace zanbo {

struct HttpRequest {
  // GBK bytes; http:// or https:// only. Spaces, control and non-ASCII bytes are sent
  // percent-encoded.
  std::string url{};
  // A fresh fetch past any cache: adds "Cache-Control: no-cache" and "Pragma: no-cache".
  bool reload = false;
  // Extra raw header lines, each ending "\r\n" (may be empty). They are sent in this order
  // after Host; a line naming User-Agent, Accept or Accept-Encoding replaces our own.
  std::string headerText{};
  // Undo a gzip or deflate Content-Encoding of the body. Off: the body is read exactly as
  // the server sent it.
  bool decodeContent = true;
};

class HttpFile {
 public:
  // Sends the request with the agent "Mozilla/5.0", follows up to 20 redirects that stay on
  // http and https, and waits for the final response's headers. Null on any network error
  // before them (refused, name not found, certificate refused, too many or forbidden
  // redirects) and when the calling thread is terminated; a body cut short is Read's error. Any
  // HTTP status is a success: a 404 page is read like any other body. HTTPS verifies the
  // certificate chain but accepts a wrong date or name. When given, failure receives why
  // Open gave null (None when it did not).
  static std::unique_ptr<HttpFile> Open(const HttpRequest& request, NetFailure* failure = nullptr);

  HttpFile(const HttpFile&) = delete;
  HttpFile& operator=(const HttpFile&) = delete;
  ~HttpFile();

  // The final response's HTTP status (200, 404...).
  long Status() const;
  // Why the last Read gave -1 (None while none has).
  NetFailure ReadFailure() const;
  // Content-Length as the server reported it (before any decoding), -1 when it sent none.
  int64_t Size() const;
  // The Content-Type header of the final response as sent ("text/html; charset=gbk"),
  // empty when there was none.
  std::string ContentType() const;
  // The address the answer came from, after the redirects followed (as curl sent it).
  std::string FinalUrl() const;
  // n bytes of the body, blocking until they are all there; fewer only at the body's end
  // (0 once it has ended); -1 when the connection failed (including a body cut short) or the
  // thread was terminated. A slow server keeps one read waiting, so a time-out on the read
  // bounds the whole transfer's pace, and a long body is cut where the caller asked.
  long Read(char* buffer, size_t n);

 private:
  struct Transfer;  // the curl handles and the receive buffer

  explicit HttpFile(std::unique_ptr<Transfer> transfer);
  std::unique_ptr<Transfer> transfer_;
};

// Trusts the CA certificates of this PEM file as well as the system's (tests use their own
// CA). Process-wide; affects files opened afterwards. Empty to stop.
void SetHttpCaBundle(std::string path);

// Sends this agent on every request, in place of ours and of any User-Agent line the
// request names; empty to stop. Process-wide, for files opened afterwards.
void SetHttpUserAgent(std::string agent);

// False: HTTPS accepts any certificate, not only a chain to a trusted root. Process-wide,
// for files opened afterwards.
void SetHttpCertificateCheck(bool verifyChain);

}  // namespace zanbo
