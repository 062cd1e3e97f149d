/*
 * Builds a throwaway certificate set once per process. A P-256 CA and four leaf certificates
 * (trusted, expired, wrong host and self-signed) are made with OpenSSL and written as PEM files
 * into a temporary folder. TheCertificates keeps them in a function-local static, so the first
 * call to TestCaFile or TestLeafFiles creates them and later calls return the same paths. Any
 * OpenSSL failure throws through Check.
 */
#include "support/TestCertificates.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "support/TempDir.h"

namespace zanbo::test {
namespace {

constexpr long kDay = 24 * 60 * 60;

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key MakeKey() {
  Key key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  Check(extension && X509_add_ext(cert, extension, -1) == 1, "extension");
  X509_EXTENSION_free(extension);
}

struct CertProfile {
  const char* commonName;
  const char* altName;  // null for the CA
  long fromDays;        // validity relative to now
  long toDays;
};

// Signs with issuerKey as issuer; a null issuer makes the certificate self-signed.
Cert MakeCert(const CertProfile& profile, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey) {
  Cert cert(X509_new());
  Check(cert != nullptr, "certificate");
  X509* x = cert.get();
  // Version value 2 means X.509 v3, which the extensions added below require.
  X509_set_version(x, 2);
  unsigned char serial[8];
  Check(RAND_bytes(serial, sizeof serial) == 1, "serial");
  // Clearing the top bit keeps the 8 random bytes a positive serial, since ASN.1 integers are
  // signed.
  serial[0] &= 0x7F;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(x));
  BN_free(number);
  // Offsets are seconds from now: the trusted leaf's -1 and 365 run from a day ago to a year
  // ahead, while the expired leaf's -730 and -365 ended a year ago.
  X509_gmtime_adj(X509_getm_notBefore(x), profile.fromDays * kDay);
  X509_gmtime_adj(X509_getm_notAfter(x), profile.toDays * kDay);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(profile.commonName), -1, -1, 0);
  // With no issuer the certificate names itself as issuer and is signed with its own key.
  X509* signer = issuer ? issuer : x;
  X509_set_issuer_name(x, X509_get_subject_name(signer));
  // A profile without an alternative name is treated as the CA and gets CA:TRUE with
  // certificate-signing key usage; leaves get serverAuth and their subject alternative name.
  bool isCa = profile.altName == nullptr;
  AddExtension(x, signer, NID_basic_constraints, isCa ? "critical,CA:TRUE" : "CA:FALSE");
  AddExtension(x, signer, NID_key_usage,
               isCa ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
  AddExtension(x, signer, NID_subject_key_identifier, "hash");
  if (!isCa) {
    AddExtension(x, signer, NID_ext_key_usage, "serverAuth");
    AddExtension(x, signer, NID_subject_alt_name, profile.altName);
  }
  Check(X509_sign(x, issuer ? issuerKey : key, EVP_sha256()) > 0, "signature");
  return cert;
}

void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "w");
  Check(file != nullptr, "file");
  // A non-null cert writes the certificate; otherwise the private key is written unencrypted.
  bool ok = cert ? PEM_write_X509(file, cert) == 1
                 : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose runs before ok is checked, so the file is closed even when the write failed.
  Check(std::fclose(file) == 0 && ok, "write");
}

class Certificates {
 public:
  Certificates() {
    Key caKey = MakeKey();
    Cert ca = MakeCert({"Zanbo Test CA", nullptr, -1, 3650}, caKey.get(), nullptr, nullptr);
    caFile_ = folder_ / "ca.pem";
    WritePem(caFile_, ca.get(), nullptr);

    struct {
      LeafKind kind;
      const char* name;
      CertProfile profile;
      bool selfSigned;
    } const leaves[] = {
        {LeafKind::Trusted, "trusted", {"127.0.0.1", "IP:127.0.0.1", -1, 365}, false},
        {LeafKind::Expired, "expired", {"127.0.0.1", "IP:127.0.0.1", -730, -365}, false},
        {LeafKind::WrongHost, "wronghost", {"other.test", "DNS:other.test", -1, 365}, false},
        {LeafKind::UnknownIssuer, "unknown", {"127.0.0.1", "IP:127.0.0.1", -1, 365}, true},
    };
    // The unknown-issuer leaf is self-signed, so its chain never reaches the test CA; every other
    // leaf is signed with caKey.
    for (const auto& leaf : leaves) {
      Key key = MakeKey();
      Cert cert = leaf.selfSigned ? MakeCert(leaf.profile, key.get(), nullptr, nullptr)
                                  : MakeCert(leaf.profile, key.get(), ca.get(), caKey.get());
      // LeafKind values index leaves_, so they must lie in 0..3.
      LeafFiles& files = leaves_[static_cast<int>(leaf.kind)];
      files.certificate = folder_ / (std::string(leaf.name) + ".pem");
      files.key = folder_ / (std::string(leaf.name) + ".key");
      WritePem(files.certificate, cert.get(), nullptr);
      WritePem(files.key, nullptr, key.get());
    }
  }

  const std::string& caFile() const { return caFile_; }
  const LeafFiles& leaf(LeafKind kind) const { return leaves_[static_cast<int>(kind)]; }

 private:
  TempDir folder_;
  std::string caFile_;
  LeafFiles leaves_[4];
};

const Certificates& TheCertificates() {
  // The static is built on first use and only once even if threads race on it; its TempDir, and
  // with it the files, lasts until the process exits.
  static const Certificates certificates;
  return certificates;
}

}  // namespace

const std::string& TestCaFile() { return TheCertificates().caFile(); }

const LeafFiles& TestLeafFiles(LeafKind kind) { return TheCertificates().leaf(kind); }

}  // namespace zanbo::test
