/*
 * Checks HttpFile, the HTTP and HTTPS client. Open sends the request and follows redirects, and
 * Size reports the length the server gave, or -1 when it gave none. Read fills the caller's buffer
 * until the body ends, returning 0 at the end and a negative value on failure. Tests run against a
 * local TestServer, whose routes say how to answer and which counts requests and connections.
 * SetHttpCaBundle chooses the CA file for HTTPS, and each test that sets it clears it again.
 * Connections are kept per thread, so tests that count them run their requests on a thread of
 * their own.
 */
#include "platform/Http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/AutoResetEvent.h"
#include "platform/Thread.h"
#include "support/TestServer.h"

namespace zanbo {
namespace {

using test::Response;
using test::TestServer;

// Milliseconds given to worker threads to signal or finish before the terminate test fails.
constexpr int kThreadBudgetMs = 5000;

struct Fetched {
  int64_t size;
  std::string body;
};

// Opens and reads to the end in chunks of chunkSize; nothing when Open or a Read fails.
std::optional<Fetched> Fetch(const HttpRequest& request, size_t chunkSize = 10240) {
  auto file = HttpFile::Open(request);
  if (!file) return std::nullopt;
  // Size is taken right after Open, before any of the body is read.
  Fetched fetched{file->Size(), {}};
  std::string chunk(chunkSize, '\0');
  for (;;) {
    long n = file->Read(chunk.data(), chunk.size());
    if (n < 0) return std::nullopt;
    // 0 means the body ended.
    if (n == 0) return fetched;
    fetched.body.append(chunk.data(), static_cast<size_t>(n));
  }
}

std::optional<Fetched> Get(const std::string& url) { return Fetch({.url = url}); }

// Repeats piece and then cuts to exactly bytes, so sizes need not be multiples of the piece.
std::string Repeated(const std::string& piece, size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  text.resize(bytes);
  return text;
}

class HttpTest : public ::testing::Test {
 protected:
  // The suite's servers are trusted through the test CA for the whole suite. The CA is cleared at
  // the end so other suites start without it.
  static void SetUpTestSuite() { SetHttpCaBundle(TestServer::TrustedCaFile()); }
  static void TearDownTestSuite() { SetHttpCaBundle(""); }

  TestServer server_;
};

// A 404 still opens and gives its page. A redirect, relative or absolute and with or without a
// body of its own, gives the target's body and size. A body sent without a length reports -1.
TEST_F(HttpTest, ReadsBodiesWhateverTheirFraming) {
  const std::string page = "<html><body>hello</body></html>";
  const std::string large = Repeated("0123456789abcdef", 700 * 1024);  // several buffers full
  struct Case {
    const char* name;
    std::string route;
    Response response;
    std::string requestPath;  // empty: the route itself
    std::string body;
    int64_t size;
  } cases[] = {
      {"page", "/page.htm", {.body = page}, "", page, int64_t(page.size())},
      {"large", "/large.bin", {.body = large}, "", large, int64_t(large.size())},
      {"no length", "/stream", {.body = large, .noContentLength = true}, "", large, -1},
      {"error page", "/missing", {.status = 404, .body = page}, "", page, int64_t(page.size())},
      {"redirect", "/old", {.redirectTo = "/page.htm"}, "", page, int64_t(page.size())},
      {"redirect to absolute address with a body",
       "/moved",
       {.status = 301, .body = "moved", .redirectTo = server_.Url("/stream")},
       "",
       large,
       -1},
      {"empty", "/empty", {.body = ""}, "", "", 0},
      {"slow answer", "/slow", {.body = page, .delayMs = 100}, "", page, int64_t(page.size())},
      {"GBK bytes and a space",
       "/%CD%F8.htm?q=a%20b",
       {.body = page},
       "/\xCD\xF8.htm?q=a b",
       page,
       int64_t(page.size())},
  };
  // The targets of the two redirect cases, added before the loop so they exist when followed.
  server_.Add("/page.htm", {.body = page});
  server_.Add("/stream", {.body = large, .noContentLength = true});
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Add(c.route, c.response);
    // In the GBK case the route is percent-encoded, while the request uses raw bytes and a space.
    // Open must encode them as %CD%F8 and %20.
    auto fetched = Get(server_.Url(c.requestPath.empty() ? c.route : c.requestPath));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->size, c.size);
    EXPECT_TRUE(fetched->body == c.body) << fetched->body.size() << " bytes";
  }
  // A route the server lacks still opens, with the server's own Not Found page as the body.
  auto unknown = Get(server_.Url("/nowhere"));
  ASSERT_TRUE(unknown);
  EXPECT_NE(unknown->body.find("Not Found"), std::string::npos);
}

TEST_F(HttpTest, GzipBodyIsDecodedUnlessAskedNotTo) {
  // Compresses about a thousandfold: one network read decodes to more than the buffer holds.
  const std::string text = Repeated("<p>gzip</p>", 3 * 1024 * 1024);
  server_.Add("/z", {.body = text, .gzip = true});
  // The caller's Accept-Encoding line asks for gzip. With decodeContent left on, Read returns the
  // decoded text.
  HttpRequest request{.url = server_.Url("/z"), .headerText = "Accept-Encoding: gzip, deflate\r\n"};

  auto decoded = Fetch(request);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(decoded->body == text) << decoded->body.size() << " bytes";
  EXPECT_GT(decoded->size, 0);  // the encoded length, as the server reported it
  EXPECT_LT(decoded->size, int64_t(text.size()) / 100);

  // With decoding off, the body is the gzip stream itself: its size matches the reported length
  // and it starts with the gzip magic bytes.
  request.decodeContent = false;
  auto raw = Fetch(request);
  ASSERT_TRUE(raw);
  EXPECT_EQ(int64_t(raw->body.size()), raw->size);
  EXPECT_EQ(raw->body.substr(0, 2), "\x1F\x8B");
}

// Redirects to file: and ftp: are refused, and so are such URLs given directly. 20 redirects are
// followed and a 21st fails the Open, so /hop1, 20 hops from /hop21, succeeds and /hop0, 21 hops
// away, does not.
TEST_F(HttpTest, RefusesForbiddenAndEndlessRedirects) {
  server_.Add("/file", {.redirectTo = "file:///etc/passwd"});
  server_.Add("/ftp", {.redirectTo = "ftp://127.0.0.1/x"});
  server_.Add("/loop", {.redirectTo = "/loop"});
  for (int i = 0; i < 21; ++i)
    server_.Add("/hop" + std::to_string(i), {.redirectTo = "/hop" + std::to_string(i + 1)});
  server_.Add("/hop21", {.body = "end"});

  for (const char* path : {"/file", "/ftp", "/loop", "/hop0"})
    EXPECT_FALSE(HttpFile::Open({.url = server_.Url(path)})) << path;
  EXPECT_EQ(server_.RequestCount("/loop"), 21);  // the request and 20 redirects
  auto twentyHops = Get(server_.Url("/hop1"));
  ASSERT_TRUE(twentyHops);
  EXPECT_EQ(twentyHops->body, "end");
  EXPECT_FALSE(HttpFile::Open({.url = "ftp://127.0.0.1/x"}));
  EXPECT_FALSE(HttpFile::Open({.url = "file:///etc/passwd"}));
}

TEST_F(HttpTest, SendsTheCallersHeaderLinesInOrder) {
  server_.Add("/a.jpg", {.contentType = "image/jpeg", .body = "JPEG"});
  const std::string pictureBlock =
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
      "application/x-shockwave-flash, application/vnd.ms-powerpoint, application/msword, */*\r\n"
      "Referer: " +
      server_.Url("/a.jpg") +
      "\r\n"
      "Accept-Language: zh-cn\r\n"
      "Accept-Encoding: gzip, deflate\r\n"
      "User-Agent: Mozilla/4.0\r\n"
      "Connection: Keep-Alive\r\n";
  ASSERT_TRUE(Fetch({.url = server_.Url("/a.jpg"), .headerText = pictureBlock}));
  std::string sent = server_.LastRequestHeaders("/a.jpg");
  ASSERT_TRUE(sent.starts_with("Host: 127.0.0.1:")) << sent;
  // After the Host line the caller's block must arrive exactly as given, with no line added,
  // dropped or reordered.
  EXPECT_EQ(sent.substr(sent.find("\r\n") + 2), pictureBlock);

  // With reload and no caller headers, the default headers include a Mozilla/5.0 agent and both
  // no-cache headers.
  ASSERT_TRUE(Fetch({.url = server_.Url("/a.jpg"), .reload = true}));
  sent = server_.LastRequestHeaders("/a.jpg");
  EXPECT_NE(sent.find("User-Agent: Mozilla/5.0\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("Cache-Control: no-cache\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("Pragma: no-cache\r\n"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("Accept-Encoding"), std::string::npos) << sent;  // like the caller's
}

// Only the issuer is verified. An expired certificate and one for another host name are accepted;
// one from an unknown CA is refused.
TEST(Https, AcceptsWrongDateAndNameButNotAnUnknownIssuer) {
  SetHttpCaBundle(TestServer::TrustedCaFile());
  struct Case {
    TestServer::Tls tls;
    bool accepted;
  } cases[] = {
      {TestServer::Tls::Trusted, true},
      {TestServer::Tls::Expired, true},
      {TestServer::Tls::WrongHost, true},
      {TestServer::Tls::UnknownIssuer, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tls));
    TestServer server(c.tls);
    server.Add("/s", {.body = "secure"});
    auto fetched = Get(server.Url("/s"));
    ASSERT_EQ(fetched.has_value(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(fetched->body, "secure");
    }
  }
  SetHttpCaBundle("");
  // With the bundle cleared, the same server is refused.
  TestServer server(TestServer::Tls::Trusted);  // the test CA alone made it trusted
  EXPECT_FALSE(HttpFile::Open({.url = server.Url("/s")}));
}

// Files of one thread share its kept-alive connections; a file closed before its body ended,
// a server that closes, and a new CA bundle each make the next file connect afresh.
TEST(HttpConnections, AThreadsFilesReuseTheirConnection) {
  SetHttpCaBundle(TestServer::TrustedCaFile());
  for (auto tls : {TestServer::Tls::None, TestServer::Tls::Trusted}) {
    SCOPED_TRACE(static_cast<int>(tls));
    TestServer server(tls);
    server.Add("/a", {.body = "alive", .keepAlive = true});
    server.Add("/big", {.body = std::string(300000, 'b'), .keepAlive = true});
    server.Add("/closed", {.body = "closing"});
    // A fresh std::thread for each TLS mode starts with no kept connections. /a, /a and /big share
    // connection 1, and the file closed after 10 bytes discards it. /closed takes connection 2,
    // which the server closes, and /a then takes 3. Setting the bundle again, even to the same
    // file, makes /a open a fourth.
    std::thread([&] {
      EXPECT_EQ(Get(server.Url("/a"))->body, "alive");
      EXPECT_EQ(Get(server.Url("/a"))->body, "alive");
      EXPECT_EQ(Get(server.Url("/big"))->body.size(), 300000u);
      EXPECT_EQ(server.ConnectionCount(), 1);

      char some[10];
      auto early = HttpFile::Open({.url = server.Url("/big")});
      ASSERT_TRUE(early);
      EXPECT_EQ(early->Read(some, sizeof some), 10);
      early.reset();
      EXPECT_EQ(Get(server.Url("/closed"))->body, "closing");
      EXPECT_EQ(Get(server.Url("/a"))->body, "alive");
      EXPECT_EQ(server.ConnectionCount(), 3);

      SetHttpCaBundle(TestServer::TrustedCaFile());
      EXPECT_EQ(Get(server.Url("/a"))->body, "alive");
      EXPECT_EQ(server.ConnectionCount(), 4);
    }).join();
  }
  SetHttpCaBundle("");
}

// Cookies a server sets are not sent with the thread's next, unrelated file.
TEST(HttpConnections, AReusedHandleForgetsItsCookies) {
  TestServer server;
  server.Add("/set", {.body = "x", .headers = {{"Set-Cookie", "id=1; Path=/"}}, .keepAlive = true});
  server.Add("/next", {.body = "y", .keepAlive = true});
  // Both requests run on one thread over one connection, so only a kept cookie store could carry
  // id=1 over to /next.
  std::thread([&] {
    ASSERT_TRUE(Get(server.Url("/set")));
    ASSERT_TRUE(Get(server.Url("/next")));
  }).join();
  EXPECT_EQ(server.ConnectionCount(), 1);
  EXPECT_EQ(server.LastRequestHeaders("/next").find("Cookie"), std::string::npos);
}

TEST(Http, ConnectionRefusedGivesNull) {
  std::string url;
  {
    // The server is destroyed at the end of this block, so nothing listens on url's port
    // afterwards.
    TestServer gone;
    url = gone.Url("/");
  }
  EXPECT_FALSE(HttpFile::Open({.url = url}));
}

// However the network splits the body, a read gives all it asked for until the body ends.
TEST_F(HttpTest, AReadWaitsForTheBytesItAskedFor) {
  // 10,000 bytes come in 100-byte pieces 1 ms apart. Each 3,000-byte Read must gather many pieces,
  // giving three full reads and a last one of 1,000.
  const std::string body = Repeated("0123456789", 10000);
  for (bool withLength : {true, false}) {
    SCOPED_TRACE(withLength ? "with length" : "without length");
    server_.Add("/paced",
                {.body = body, .noContentLength = !withLength, .pieceBytes = 100, .pieceGapMs = 1});
    auto file = HttpFile::Open({.url = server_.Url("/paced")});
    ASSERT_TRUE(file);
    std::vector<long> reads;
    std::string got;
    char buffer[3000];
    for (long n; (n = file->Read(buffer, sizeof buffer)) > 0;) {
      reads.push_back(n);
      got.append(buffer, n);
    }
    EXPECT_EQ(reads, (std::vector<long>{3000, 3000, 3000, 1000}));
    EXPECT_EQ(got, body);
  }
}

TEST_F(HttpTest, BodyCutShortIsAReadError) {
  // The header promises 100,000 bytes, but the server sends 10 and closes. That must fail the Read
  // rather than look like the end of the body.
  server_.Add(
      "/cut",
      {.body = "0123456789", .headers = {{"Content-Length", "100000"}}, .noContentLength = true});
  EXPECT_FALSE(Get(server_.Url("/cut")));
}

// A terminate from another thread ends a blocked Open or Read at once: well within the
// budget, which is shorter than the file's own longest wait.
TEST_F(HttpTest, TerminateEndsABlockedOpenAndABlockedRead) {
  // /hang never answers, so Open blocks. /stall sends 1,000 body bytes and then stops, so the
  // second Read blocks.
  server_.Add("/hang", {.hang = true});
  server_.Add("/stall", {.body = std::string(2000, 'x'), .hangAfterBodyBytes = 1000});

  std::atomic<long> outcome{0};
  ThreadHandle opening = ThreadHandle::Start([&] {
    // -1 records that Open returned null after the terminate; 0 means it never returned.
    outcome = HttpFile::Open({.url = server_.Url("/hang")}) ? 1 : -1;
    return 0;
  });
  AutoResetEvent firstBytes;
  ThreadHandle reading = ThreadHandle::Start([&] {
    auto file = HttpFile::Open({.url = server_.Url("/stall")});
    char buffer[4096];
    // The return values 1 and 2 mark which step went wrong; 0 means the blocked Read ended with
    // -1.
    if (!file || file->Read(buffer, 1000) != 1000) return 1;
    firstBytes.Set();
    return file->Read(buffer, sizeof buffer) == -1 ? 0 : 2;
  });
  ASSERT_TRUE(opening && reading);

  // Waits until the server has seen the /hang request, so the opening thread is really inside
  // Open.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server_.RequestCount("/hang") == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(firstBytes.Wait(kThreadBudgetMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // both now wait in curl
  EXPECT_TRUE(opening.Alive());
  EXPECT_TRUE(reading.Alive());

  // Neither thread can finish on its own, so WaitForWorkerThreads must see both end within the
  // budget.
  opening.Terminate();
  reading.Terminate();
  ASSERT_TRUE(WaitForWorkerThreads(kThreadBudgetMs)) << "a terminated transfer kept waiting";
  EXPECT_EQ(outcome.load(), -1);
  EXPECT_EQ(reading.Result(), 0);
}

}  // namespace
}  // namespace zanbo
