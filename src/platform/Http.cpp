#include "platform/Http.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/PercentEscape.h"
#include "platform/Thread.h"

namespace zanbo {
namespace {

constexpr long kMaxRedirects = 20;
// Network reads as large as the curl program's. curl keeps reading while the socket has
// data and hands it over in pieces of CURL_MAX_WRITE_SIZE; a piece that does not fit pauses
// the transfer until Read has emptied the buffer.
constexpr long kReceiveSize = 102400;
constexpr size_t kBufferSize = 2 * kReceiveSize;
// curl's own timers shorten a wait, and a terminate ends it through curl_multi_wakeup; the
// bound is long so that a lost wake-up shows in the tests.
constexpr int kPollMs = 10000;

// The process-wide choices, read once per opened file.
struct ProcessChoices {
  std::string caBundle;
  std::string userAgent;  // empty: our own agents
  bool verifyChain = true;
  // Bumped when the certificate rules change: connections verified under older ones are not
  // reused.
  uint64_t tlsGeneration = 0;
};
std::mutex g_choicesMutex;
ProcessChoices g_choices;

ProcessChoices Choices() {
  std::lock_guard lock(g_choicesMutex);
  return g_choices;
}

// The curl handles of one thread, kept from one transfer to the next. The multi handle holds
// the connection cache, so the next download from the same server goes over the kept-alive
// connection instead of a new one; worker threads are pooled, so a crawl's downloads mostly
// find one waiting. Used and released on its own thread only.
struct ThreadHandles {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  std::unique_ptr<char[]> buffer;
  uint64_t caGeneration = 0;
  bool lent = false;

  ~ThreadHandles() { Drop(); }
  void Drop() {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    easy = nullptr;
    multi = nullptr;
  }
};
thread_local ThreadHandles t_handles;

void InitCurlOnce() {
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)init;
}

// curl refuses spaces and control bytes in an address, and GBK bytes must reach the server
// the way a browser sends them.
std::string EncodeUrl(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7F) {
      AppendPercentEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

bool IsHeader(std::string_view line, std::string_view name) {
  return StartsWithNoCase(line, name) && line.size() > name.size() && line[name.size()] == ':';
}

bool HasHeader(std::string_view headerText, std::string_view name) {
  size_t pos = 0;
  while (pos < headerText.size()) {
    size_t next = headerText.find('\n', pos);
    if (next == std::string_view::npos) next = headerText.size();
    if (IsHeader(headerText.substr(pos, next - pos), name)) return true;
    pos = next + 1;
  }
  return false;
}

}  // namespace

struct HttpFile::Transfer {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  ThreadHandles* borrowed = nullptr;  // the thread's handles, when they were free
  curl_slist* headers = nullptr;
  CancelToken* token = nullptr;  // whose abort hook we hold
  std::atomic<bool> aborted{false};
  std::string caBundle;

  std::unique_ptr<char[]> ownBuffer;
  char* buffer = nullptr;
  size_t begin = 0;  // unread bytes are [begin, end)
  size_t end = 0;
  bool paused = false;

  bool done = false;
  CURLcode result = CURLE_OK;

  // The response whose headers are arriving; redirects and interim answers are skipped.
  long status = 0;
  bool hasLocation = false;
  bool finalHeaders = false;

  ~Transfer() {
    // Removed first: the hook must never wake a multi handle that is being destroyed.
    if (token) token->SetAbortHook(nullptr);
    // A transfer removed before its end takes its connection with it; a finished one leaves
    // the connection in the cache.
    if (multi && easy) curl_multi_remove_handle(multi, easy);
    if (borrowed) {
      borrowed->lent = false;
    } else {
      if (easy) curl_easy_cleanup(easy);
      if (multi) curl_multi_cleanup(multi);
    }
    curl_slist_free_all(headers);
  }

  bool Aborted() const {
    return aborted.load(std::memory_order_acquire) || CurrentThreadCancelled();
  }

  // The thread's own handles when no other file of this thread holds them, else a pair of
  // its own.
  bool MakeHandles(uint64_t generation) {
    ThreadHandles& mine = t_handles;
    if (!mine.lent) {
      if (mine.caGeneration != generation) mine.Drop();
      if (!mine.multi) mine.multi = curl_multi_init();
      if (!mine.easy) mine.easy = curl_easy_init();
      if (!mine.buffer) mine.buffer.reset(new char[kBufferSize]);
      if (mine.multi && mine.easy) {
        mine.caGeneration = generation;
        mine.lent = true;
        borrowed = &mine;
        multi = mine.multi;
        easy = mine.easy;
        buffer = mine.buffer.get();
        curl_easy_reset(easy);
        return true;
      }
    }
    easy = curl_easy_init();
    multi = curl_multi_init();
    ownBuffer.reset(new char[kBufferSize]);
    buffer = ownBuffer.get();
    return easy && multi;
  }

  bool Start(const HttpRequest& request) {
    const ProcessChoices choices = Choices();
    caBundle = choices.caBundle;
    if (!MakeHandles(choices.tlsGeneration)) return false;
    std::string_view text = request.headerText;
    for (size_t pos = 0; pos < text.size();) {
      size_t next = text.find('\n', pos);
      if (next == std::string_view::npos) next = text.size();
      std::string line(text.substr(pos, next - pos));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The user's agent is sent on every request, the picture requests' own included.
      const bool agentReplaced = !choices.userAgent.empty() && IsHeader(line, "User-Agent");
      if (!line.empty() && !agentReplaced && !Append(line.c_str())) return false;
      pos = next + 1;
    }
    if (request.reload && (!Append("Cache-Control: no-cache") || !Append("Pragma: no-cache")))
      return false;
    // With decoding on, curl would announce every encoding it knows; the server hears only
    // what the caller asked for ("Name:" without a value removes curl's own line).
    if (!HasHeader(text, "Accept-Encoding") && !Append("Accept-Encoding:")) return false;

    std::string url = EncodeUrl(request.url);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Cookies set along a redirect chain are sent on within it, as a browser would: a site
    // that sets one and redirects to check it would otherwise loop to the redirect limit.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    // A reused handle keeps the cookies of its last transfer; each transfer starts without.
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT,
                     choices.userAgent.empty() ? "Mozilla/5.0" : choices.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (request.decodeContent) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveSize);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, choices.verifyChain ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Transfer::OnSslContext);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return false;

    token = CurrentCancelToken();
    if (token) {
      token->SetAbortHook([this] {
        aborted.store(true, std::memory_order_release);
        curl_multi_wakeup(multi);
      });
    }
    return true;
  }

  bool Append(const char* line) {
    curl_slist* list = curl_slist_append(headers, line);
    if (!list) return false;
    headers = list;
    return true;
  }

  // Drives the transfer until ready() holds or the transfer ended; false when aborted.
  template <class Ready>
  bool RunUntil(Ready ready) {
    for (;;) {
      if (Aborted()) return false;
      int running = 0;
      if (curl_multi_perform(multi, &running) != CURLM_OK) Finish(CURLE_RECV_ERROR);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
        if (msg->msg == CURLMSG_DONE) Finish(msg->data.result);
      if (done || ready()) return !Aborted();
      curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
  }

  void Finish(CURLcode code) {
    done = true;
    result = code;
  }

  // Fills out with n bytes, or with what is left when the body ends first.
  long Read(char* out, size_t n) {
    size_t got = 0;
    for (;;) {
      if (Aborted()) return -1;
      size_t count = std::min(n - got, end - begin);
      std::memcpy(out + got, buffer + begin, count);
      begin += count;
      got += count;
      if (begin == end) begin = end = 0;
      if (got == n) return static_cast<long>(got);
      if (paused) {
        paused = false;
        // The callback may run inside this call and refill the (now empty) buffer.
        if (curl_easy_pause(easy, CURLPAUSE_CONT) != CURLE_OK) Finish(CURLE_RECV_ERROR);
        if (begin != end) continue;
      }
      if (done) return result == CURLE_OK ? static_cast<long>(got) : -1;
      if (!RunUntil([this] { return begin != end; })) return -1;
    }
  }

  static size_t OnBody(char* data, size_t, size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    if (kBufferSize - t->end < n) {
      std::memmove(t->buffer, t->buffer + t->begin, t->end - t->begin);
      t->end -= t->begin;
      t->begin = 0;
      // curl keeps the whole piece and offers it again after CURLPAUSE_CONT.
      if (kBufferSize - t->end < n) {
        t->paused = true;
        return CURL_WRITEFUNC_PAUSE;
      }
    }
    std::memcpy(t->buffer + t->end, data, n);
    t->end += n;
    return n;
  }

  // Tells the final response's headers from those of redirects curl follows and of interim
  // 1xx answers: Open returns once the final ones are complete.
  static size_t OnHeader(char* data, size_t, size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    std::string_view line(data, n);
    if (StartsWithNoCase(line, "HTTP/")) {
      size_t space = line.find(' ');
      t->status = space == std::string_view::npos ? 0 : std::atol(data + space + 1);
      t->hasLocation = false;
    } else if (StartsWithNoCase(line, "Location:")) {
      // curl ignores an empty Location and then does not follow.
      t->hasLocation = line.find_first_not_of(" \t\r\n", 9) != std::string_view::npos;
    } else if (line == "\r\n" || line == "\n") {
      bool interim = t->status / 100 == 1;
      bool followed = t->status / 100 == 3 && t->hasLocation;
      if (!interim && !followed) t->finalHeaders = true;
    }
    return n;
  }

  static CURLcode OnSslContext(CURL*, void* sslContext, void* self) {
    auto* t = static_cast<Transfer*>(self);
    auto* context = static_cast<SSL_CTX*>(sslContext);
    // The chain must lead to a trusted root, but an expired certificate is accepted.
    X509_VERIFY_PARAM_set_flags(SSL_CTX_get0_param(context), X509_V_FLAG_NO_CHECK_TIME);
    if (!t->caBundle.empty() && SSL_CTX_load_verify_file(context, t->caBundle.c_str()) != 1)
      return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
  }
};

HttpFile::HttpFile(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}

HttpFile::~HttpFile() = default;

std::unique_ptr<HttpFile> HttpFile::Open(const HttpRequest& request, NetFailure* failure) {
  InitCurlOnce();
  NetFailure ignored;
  NetFailure& why = failure ? *failure : ignored;
  why = NetFailure::Other;
  auto transfer = std::make_unique<Transfer>();
  if (!transfer->Start(request)) return nullptr;
  Transfer& t = *transfer;
  if (!t.RunUntil([&t] { return t.finalHeaders; })) return nullptr;
  // A transfer that failed after the final headers is a body cut short: Read reports it.
  if (t.done && t.result != CURLE_OK && !t.finalHeaders) {
    why = NetFailureOfCurlCode(t.result);
    return nullptr;
  }
  why = NetFailure::None;
  return std::unique_ptr<HttpFile>(new HttpFile(std::move(transfer)));
}

int64_t HttpFile::Size() const {
  curl_off_t length = -1;
  if (curl_easy_getinfo(transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
    return -1;
  return length;
}

std::string HttpFile::ContentType() const {
  const char* type = nullptr;
  if (curl_easy_getinfo(transfer_->easy, CURLINFO_CONTENT_TYPE, &type) != CURLE_OK || !type)
    return {};
  return type;
}

std::string HttpFile::FinalUrl() const {
  const char* url = nullptr;
  if (curl_easy_getinfo(transfer_->easy, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url)
    return {};
  return url;
}

long HttpFile::Status() const { return transfer_->status; }

NetFailure HttpFile::ReadFailure() const {
  const Transfer& t = *transfer_;
  if (t.done && t.result != CURLE_OK) return NetFailureOfCurlCode(t.result);
  return t.aborted ? NetFailure::Other : NetFailure::None;
}

long HttpFile::Read(char* buffer, size_t n) { return n == 0 ? 0 : transfer_->Read(buffer, n); }

void SetHttpCaBundle(std::string path) {
  std::lock_guard lock(g_choicesMutex);
  g_choices.caBundle = std::move(path);
  ++g_choices.tlsGeneration;
}

void SetHttpUserAgent(std::string agent) {
  std::lock_guard lock(g_choicesMutex);
  g_choices.userAgent = std::move(agent);
}

void SetHttpCertificateCheck(bool verifyChain) {
  std::lock_guard lock(g_choicesMutex);
  g_choices.verifyChain = verifyChain;
  ++g_choices.tlsGeneration;
}

}  // namespace zanbo
