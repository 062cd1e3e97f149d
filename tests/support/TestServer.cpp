/*
 * Serves scripted HTTP answers on loopback so tests can exercise a client against known replies.
 * Add turns each Response into a prepared Answer, with its head and body built once, and stores it
 * by exact request target in a map guarded by the mutex. The accept thread polls the listening
 * socket and an eventfd, and gives each accepted socket its own thread running Serve. Serve wraps
 * the socket in a Channel, which does the TLS handshake when a context exists, then reads request
 * heads and answers them through Respond until an answer ends the connection. Every wait goes
 * through one condition variable on stopped, which is how the destructor ends hanging answers
 * before it joins all threads.
 */
#include "support/TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <list>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/TestCertificates.h"

namespace zanbo::test {
namespace {

// ReadRequest checks the size before each receive, so a head without a blank line can grow past
// this by up to one 4096-byte chunk before it is refused.
constexpr size_t kMaxRequestHead = 64 * 1024;
constexpr char kNotFoundPage[] =
    "<html><head><title>404 Not Found</title></head>"
    "<body><h1>Not Found</h1></body></html>";

// A windowBits of 15 + 16 makes zlib write a gzip header and trailer instead of a zlib wrapper.
// The whole input goes through one deflate call with Z_FINISH, and anything but Z_STREAM_END
// throws.
std::string Gzip(const std::string& data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound gives the worst-case compressed size, so the single Z_FINISH call always has room
  // to finish the stream.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

// Any status not listed, such as 204 or 401, still gets a well-formed status line with the phrase
// "Status".
const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// The answer as it goes on the wire, made once when it is added.
struct Answer {
  std::string head;  // status line and headers, blank line included
  std::string body;
  Response script;  // delays and hangs; its body is not used
};

// Header order is Content-Type, Content-Length, Content-Encoding, Location, the extra headers,
// then Connection: close unless keepAlive. For example, status 200 with redirectTo "/x" goes out
// as "302 Found" with "Location: /x", while 301 keeps its own code.
std::shared_ptr<const Answer> Prepare(Response response) {
  auto answer = std::make_shared<Answer>();
  int status = response.status;
  if (!response.redirectTo.empty() && status / 100 != 3) status = 302;
  // Content-Length is taken from this body afterwards, so with gzip it counts the compressed
  // bytes.
  answer->body = response.gzip ? Gzip(response.body) : std::move(response.body);
  std::string& head = answer->head;
  head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  if (!response.contentType.empty()) head += "Content-Type: " + response.contentType + "\r\n";
  if (!response.noContentLength)
    head += "Content-Length: " + std::to_string(answer->body.size()) + "\r\n";
  if (response.gzip) head += "Content-Encoding: gzip\r\n";
  if (!response.redirectTo.empty()) head += "Location: " + response.redirectTo + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += response.keepAlive ? "\r\n" : "Connection: close\r\n\r\n";
  // The gzip branch leaves the original body in response, so clearing it keeps only the wire body
  // in the Answer.
  response.body.clear();
  answer->script = std::move(response);
  return answer;
}

// One accepted socket, plain or TLS. Blocking calls end when the server shuts the socket
// down.
class Channel {
 public:
  // A null context means plain TCP. Otherwise the handshake blocks right here, and a failure only
  // marks the channel, so Serve's loop never reads from it. Clearing the error queue keeps
  // OpenSSL's per-thread errors from leaking into later calls on this thread.
  Channel(int fd, SSL_CTX* context) : fd_(fd) {
    if (!context) return;
    ssl_ = SSL_new(context);
    if (ssl_ && SSL_set_fd(ssl_, fd) == 1 && SSL_accept(ssl_) == 1) return;
    ERR_clear_error();
    failed_ = true;
  }
  ~Channel() {
    // close_notify is sent only on a session that has not failed or been reset.
    if (ssl_ && !failed_) SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  bool Ready() const { return !failed_; }

  // The close then resets the connection instead of ending it in order.
  void ResetOnClose() {
    // Linger on with a zero timeout makes close() send a RST and drop any unsent data.
    linger hard{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    failed_ = true;  // no TLS close either
  }

  // A positive result is a byte count, and zero or below means closed or failed; ReadRequest
  // treats both as the end.
  long Receive(char* data, size_t n) {
    if (ssl_) {
      int got = SSL_read(ssl_, data, static_cast<int>(n));
      if (got <= 0) ERR_clear_error();
      return got;
    }
    return recv(fd_, data, n, 0);
  }

  bool SendAll(const char* data, size_t n) {
    while (n > 0) {
      // SSL_write takes an int length, so each TLS write is capped at 1 MiB. Plain sends use
      // MSG_NOSIGNAL, so a closed peer gives an error instead of a signal.
      long sent = ssl_ ? SSL_write(ssl_, data, static_cast<int>(std::min<size_t>(n, 1 << 20)))
                       : send(fd_, data, n, MSG_NOSIGNAL);
      if (sent <= 0) {
        if (ssl_) ERR_clear_error();
        // Marking the channel failed also stops the destructor from trying a TLS shutdown on a
        // broken session.
        failed_ = true;
        return false;
      }
      data += sent;
      n -= static_cast<size_t>(sent);
    }
    return true;
  }

 private:
  int fd_;
  SSL* ssl_ = nullptr;
  bool failed_ = false;
};

struct Request {
  std::string target;
  std::string headers;
  bool head = false;  // a HEAD request: no body in the answer
};

// Bytes after the blank line are discarded, so a pipelined second request or a request body is
// lost. For "GET /a?b=1 HTTP/1.1\r\nHost: x\r\n\r\n", first is 3 and second is 10, giving target
// "/a?b=1" and headers "Host: x\r\n". With no header lines, lineEnd equals end and headers is
// empty.
bool ReadRequest(Channel& channel, Request& request) {
  std::string data;
  char chunk[4096];
  size_t end;
  while ((end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxRequestHead) return false;
    long got = channel.Receive(chunk, sizeof chunk);
    if (got <= 0) return false;
    data.append(chunk, static_cast<size_t>(got));
  }
  size_t lineEnd = data.find("\r\n");
  std::string line = data.substr(0, lineEnd);
  size_t first = line.find(' ');
  size_t second = line.find(' ', first + 1);
  if (first == std::string::npos || second == std::string::npos) return false;
  // The comparison covers exactly the method token, so only "HEAD" matches, not a method that
  // merely starts with it.
  request.head = line.compare(0, first, "HEAD") == 0;
  request.target = line.substr(first + 1, second - first - 1);
  request.headers = data.substr(lineEnd + 2, end + 2 - (lineEnd + 2));
  return true;
}

}  // namespace

struct TestServer::Impl {
  // Connections live in a std::list so the reference each serving thread holds stays valid while
  // other elements are added or erased.
  struct Connection {
    std::thread thread;
    int fd;
    bool finished = false;
  };
  struct Seen {
    int count = 0;
    std::string headers;
  };

  Tls tls;
  SSL_CTX* context = nullptr;
  int listenFd = -1;
  int wakeFd = -1;
  int port = 0;
  std::thread acceptThread;

  mutable std::mutex mutex;
  std::condition_variable stopping;
  bool stopped = false;
  // Answers are shared and const, so a Respond still sending one keeps it alive even if Add
  // replaces it meanwhile.
  std::map<std::string, std::shared_ptr<const Answer>> answers;
  std::map<std::string, Seen> seen;
  std::list<Connection> connections;
  // Counts every accepted socket and is never lowered by reaping.
  int accepted = 0;

  // The zeroed address has port 0, so bind takes a free port and getsockname reads it back.
  explicit Impl(Tls kind) : tls(kind) {
    // A client that goes away mid-answer must not kill the test process (TLS writes through
    // write(), which cannot be told MSG_NOSIGNAL).
    std::signal(SIGPIPE, SIG_IGN);
    if (tls != Tls::None) MakeContext();
    listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listenFd < 0 || bind(listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listenFd, 64) != 0 ||
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("test server: cannot listen");
    port = ntohs(address.sin_port);
    wakeFd = eventfd(0, EFD_CLOEXEC);
    if (wakeFd < 0) throw std::runtime_error("test server: eventfd");
    // The thread starts last, once port and wakeFd are set, so AcceptLoop never sees them unset.
    acceptThread = std::thread([this] { AcceptLoop(); });
  }

  // The order matters. Setting stopped first makes every wait return. The eventfd write wakes
  // poll. Joining the accept thread guarantees no new connection, and only then are the open
  // sockets shut down.
  ~Impl() {
    {
      std::lock_guard lock(mutex);
      stopped = true;
    }
    stopping.notify_all();
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wakeFd, &one, sizeof one);
    acceptThread.join();
    {
      // No connection is added any more; waking their blocked reads and writes ends them.
      std::lock_guard lock(mutex);
      // Serve sets fd to -1 under this same mutex after closing it, so a number the kernel may
      // already have reused is never shut down.
      for (Connection& c : connections)
        if (c.fd >= 0) shutdown(c.fd, SHUT_RDWR);
    }
    // The joins run outside the lock because each Serve takes the mutex as its last step.
    for (Connection& c : connections) c.thread.join();
    close(wakeFd);
    close(listenFd);
    SSL_CTX_free(context);
  }

  void MakeContext() {
    // Only called when tls is not Tls::None, so the last branch covers UnknownIssuer alone.
    LeafKind kind = tls == Tls::Trusted     ? LeafKind::Trusted
                    : tls == Tls::Expired   ? LeafKind::Expired
                    : tls == Tls::WrongHost ? LeafKind::WrongHost
                                            : LeafKind::UnknownIssuer;
    const LeafFiles& files = TestLeafFiles(kind);
    context = SSL_CTX_new(TLS_server_method());
    if (!context ||
        SSL_CTX_use_certificate_file(context, files.certificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, files.key.c_str(), SSL_FILETYPE_PEM) != 1)
      throw std::runtime_error("test server: TLS context");
  }

  void AcceptLoop() {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
      // A failed poll, for instance one interrupted by a signal, is simply retried.
      if (poll(fds, 2, -1) < 0) continue;
      // Any event on the eventfd means shutdown; its counter is never read.
      if (fds[1].revents) return;
      int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex);
      // Joining here waits only briefly, because finished is set as Serve's last step.
      ReapFinished();
      ++accepted;
      Connection& c = connections.emplace_back();
      c.fd = fd;
      c.thread = std::thread([this, &c] { Serve(c); });
    }
  }

  void ReapFinished() {
    for (auto it = connections.begin(); it != connections.end();) {
      if (it->finished) {
        it->thread.join();
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The inner block ends the Channel, with its TLS close and SSL_free, before the socket is
  // closed.
  void Serve(Connection& c) {
    {
      Channel channel(c.fd, context);
      Request request;
      while (channel.Ready() && ReadRequest(channel, request) && Respond(channel, request)) {
      }
    }
    std::lock_guard lock(mutex);
    close(c.fd);
    c.fd = -1;
    c.finished = true;
  }

  // True when the connection stays open for another request.
  bool Respond(Channel& channel, const Request& request) {
    std::shared_ptr<const Answer> answer;
    {
      std::lock_guard lock(mutex);
      Seen& s = seen[request.target];
      ++s.count;
      s.headers = request.headers;
      auto it = answers.find(request.target);
      if (it != answers.end()) answer = it->second;
    }
    if (!answer) {
      // Built once, on first use, by a thread-safe static initialisation.
      static const std::shared_ptr<const Answer> notFound =
          Prepare({.status = 404, .body = kNotFoundPage});
      answer = notFound;
    }
    const Response& script = answer->script;
    // A hang, or a delay cut short by shutdown, waits for the destructor and then closes without
    // sending a byte.
    if (script.hang || !WaitUnlessStopped(script.delayMs)) {
      WaitUntilStopped();
      return false;
    }
    // For HEAD the head still carries the full Content-Length, but no body bytes follow.
    size_t bodyBytes = request.head ? 0 : answer->body.size();
    bool hangAfter = script.hangAfterBodyBytes >= 0;
    bool cutAfter = script.cutAfterBodyBytes >= 0;
    // For example, a 1000-byte body with cutAfterBodyBytes 300 sends 300 bytes, and with 5000 it
    // sends all 1000. The flags guard the casts, so -1 is never converted.
    if (hangAfter) bodyBytes = std::min(bodyBytes, static_cast<size_t>(script.hangAfterBodyBytes));
    if (cutAfter) bodyBytes = std::min(bodyBytes, static_cast<size_t>(script.cutAfterBodyBytes));
    if (!channel.SendAll(answer->head.data(), answer->head.size())) return false;
    // An endless answer resends the (possibly shortened) body after each gap until the server
    // stops or the client fails. The bodyBytes > 0 test stops an empty body from looping without
    // ever sending anything.
    do {
      if (!SendBody(channel, script, answer->body.data(), bodyBytes)) return false;
    } while (script.endless && bodyBytes > 0 && WaitUnlessStopped(script.pieceGapMs));
    if (hangAfter) WaitUntilStopped();
    // Returning false closes the socket short of Content-Length, with a RST when resetOnCut is
    // set.
    if (cutAfter && script.resetOnCut) channel.ResetOnClose();
    return script.keepAlive && !hangAfter && !cutAfter && !script.endless;
  }

  // The body at once, or in paced pieces; false when the client or the server went away.
  bool SendBody(Channel& channel, const Response& script, const char* data, size_t n) {
    if (script.pieceBytes == 0) return channel.SendAll(data, n);
    for (size_t at = 0; at < n; at += script.pieceBytes) {
      if (at > 0 && !WaitUnlessStopped(script.pieceGapMs)) return false;
      if (!channel.SendAll(data + at, std::min(script.pieceBytes, n - at))) return false;
    }
    return true;
  }

  // False when the server stopped meanwhile.
  bool WaitUnlessStopped(int ms) {
    std::unique_lock lock(mutex);
    return !stopping.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped; });
  }

  void WaitUntilStopped() {
    std::unique_lock lock(mutex);
    stopping.wait(lock, [this] { return stopped; });
  }
};

TestServer::TestServer(Tls tls) : impl_(std::make_unique<Impl>(tls)) {}

TestServer::~TestServer() = default;

// Prepare runs outside the lock because gzip may take time. A later Add for the same target
// replaces the earlier answer for new requests only.
void TestServer::Add(const std::string& pathAndQuery, Response response) {
  auto answer = Prepare(std::move(response));
  std::lock_guard lock(impl_->mutex);
  impl_->answers[pathAndQuery] = std::move(answer);
}

std::string TestServer::Url(const std::string& pathAndQuery) const {
  return std::string(impl_->tls == Tls::None ? "http" : "https") +
         "://127.0.0.1:" + std::to_string(impl_->port) + pathAndQuery;
}

// Includes requests that got the 404 page.
int TestServer::RequestCount(const std::string& pathAndQuery) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->seen.find(pathAndQuery);
  return it == impl_->seen.end() ? 0 : it->second.count;
}

std::string TestServer::LastRequestHeaders(const std::string& pathAndQuery) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->seen.find(pathAndQuery);
  return it == impl_->seen.end() ? std::string() : it->second.headers;
}

// Counts connections, not requests, so keepAlive reuse shows up as a lower number here.
int TestServer::ConnectionCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->accepted;
}

std::string TestServer::TrustedCaFile() { return TestCaFile(); }

}  // namespace zanbo::test
