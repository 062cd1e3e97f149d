// Why a network transfer failed, in the terms a user can act on.
#pragma once

namespace zanbo {

enum class NetFailure {
  None,
  HostNotFound,    // the name does not resolve
  Refused,         // nothing listens there
  TimedOut,        // no answer in time
  Certificate,     // the server's certificate is not trusted
  ConnectionLost,  // the connection broke, or the body ended short
  Other,
};

// The failure of a libcurl result code (a CURLcode).
NetFailure NetFailureOfCurlCode(int code);

}  // namespace zanbo
