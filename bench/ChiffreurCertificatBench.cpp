// RSA-2048 OAEP (SHA-1) decryption of a 32-byte key through
// TChiffreurCertificat (IChiffreur::EssayerDechiffrer of a certificate cipher
// over a certificate imported from a PKCS#12 container), against OpenSSL's
// EVP_PKEY_decrypt called directly with the same key and padding, a context
// made for each call as a direct caller makes it. Decryptions per second for
// each; their ratio is the cipher's cost. Key and certificate are made at
// start.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <vector>

#include "framework/configuration/ImplMagasinCertificats.h"
#include "security/chiffrement/ChiffreurCertificat.h"

namespace ql {
namespace {

struct TCleBench {
  EVP_PKEY* Cle = nullptr;
  std::vector<uint8_t> Pkcs12;  // password "bench"
};

// An RSA-2048 key, a self-signed certificate for key encipherment and both
// in a PKCS#12 container.
const TCleBench& CleBench() {
  static const TCleBench resultat = [] {
    TCleBench r;
    r.Cle = EVP_RSA_gen(2048);
    X509* certificat = X509_new();
    X509_set_version(certificat, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificat), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificat), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificat), 86400);
    X509_NAME* nom = X509_get_subject_name(certificat);
    X509_NAME_add_entry_by_txt(nom, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("bench"), -1, -1, 0);
    X509_set_issuer_name(certificat, nom);
    X509_set_pubkey(certificat, r.Cle);
    X509_EXTENSION* usage = X509V3_EXT_conf_nid(nullptr, nullptr, NID_key_usage, "critical,keyEncipherment");
    X509_add_ext(certificat, usage, -1);
    X509_EXTENSION_free(usage);
    X509_sign(certificat, r.Cle, EVP_sha256());
    PKCS12* paquet = PKCS12_create("bench", "bench", r.Cle, certificat, nullptr, 0, 0, 0, 0, 0);
    unsigned char* octets = nullptr;
    const int longueur = i2d_PKCS12(paquet, &octets);
    r.Pkcs12.assign(octets, octets + longueur);
    OPENSSL_free(octets);
    PKCS12_free(paquet);
    X509_free(certificat);
    return r;
  }();
  return resultat;
}

IPtr<IChiffreur> ChiffreurBench() {
  const IPtr<IMagasinCertificats> magasin =
      ImporterMagasinPfx(CleBench().Pkcs12, TypeMotDePasseOffusque(u"bench"), oscProcessus, false);
  return CreerChiffreurCertificatOaep(magasin->Certificats().at(0));
}

const std::vector<uint8_t> kCleAesBench(32, 0x5A);

void Dechiffrer_ChiffreurCertificat(benchmark::State& AEtat) {
  const IPtr<IChiffreur> chiffreur = ChiffreurBench();
  const std::vector<uint8_t> chiffre = chiffreur->Chiffrer(kCleAesBench);
  std::vector<uint8_t> clair;
  for (auto _ : AEtat) {
    if (!chiffreur->EssayerDechiffrer(chiffre, clair)) AEtat.SkipWithError("decryption failed");
    benchmark::DoNotOptimize(clair.data());
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(Dechiffrer_ChiffreurCertificat);

void Dechiffrer_EvpPkeyDecrypt(benchmark::State& AEtat) {
  EVP_PKEY* cle = CleBench().Cle;
  const std::vector<uint8_t> chiffre = ChiffreurBench()->Chiffrer(kCleAesBench);
  std::vector<uint8_t> clair(256);
  for (auto _ : AEtat) {
    EVP_PKEY_CTX* contexte = EVP_PKEY_CTX_new(cle, nullptr);
    std::size_t longueur = clair.size();
    if (EVP_PKEY_decrypt_init(contexte) != 1 || EVP_PKEY_CTX_set_rsa_padding(contexte, RSA_PKCS1_OAEP_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(contexte, EVP_sha1()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_mgf1_md(contexte, EVP_sha1()) <= 0 ||
        EVP_PKEY_decrypt(contexte, clair.data(), &longueur, chiffre.data(), chiffre.size()) != 1)
      AEtat.SkipWithError("decryption failed");
    EVP_PKEY_CTX_free(contexte);
    benchmark::DoNotOptimize(clair.data());
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(Dechiffrer_EvpPkeyDecrypt);

}  // namespace
}  // namespace ql
