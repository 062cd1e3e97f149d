// Certificates for the loopback HTTPS server, made once per test process with OpenSSL into a
// temporary folder that is removed at exit: a test CA, and leaves for 127.0.0.1 that are
// trusted, expired, issued for another host name, or self-signed (an issuer nobody trusts).
#pragma once

#include <string>

namespace zanbo::test {

enum class LeafKind { Trusted, Expired, WrongHost, UnknownIssuer };

struct LeafFiles {
  std::string certificate;  // PEM
  std::string key;          // PEM
};

// The test CA's certificate (PEM), which signs every leaf but the self-signed one.
const std::string& TestCaFile();
const LeafFiles& TestLeafFiles(LeafKind kind);

}  // namespace zanbo::test
