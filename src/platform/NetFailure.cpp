/*
 * Maps a libcurl result code onto the few failure kinds a user can act on; any code not listed
 * here becomes Other.
 */
#include "platform/NetFailure.h"

#include <curl/curl.h>

namespace zanbo {

NetFailure NetFailureOfCurlCode(int code) {
  switch (static_cast<CURLcode>(code)) {
    case CURLE_OK:
      return NetFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return NetFailure::HostNotFound;
    case CURLE_COULDNT_CONNECT:
      return NetFailure::Refused;
    case CURLE_OPERATION_TIMEDOUT:
      return NetFailure::TimedOut;
    // A rejected peer certificate, an unusable certificate file and a failed TLS handshake all
    // count as certificate trouble.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CONNECT_ERROR:
      return NetFailure::Certificate;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
      return NetFailure::ConnectionLost;
    default:
      return NetFailure::Other;
  }
}

}  // namespace zanbo
