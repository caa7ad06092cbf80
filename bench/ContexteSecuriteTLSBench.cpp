// The TLS engine's throughput: a message of 1 KiB and one of 1 MiB
// encrypted by Chiffrer on a client context and decrypted by
// AjouterDonneesRecues on a server context (TLS 1.3, AES-256-GCM, in
// memory), against OpenSSL's SSL_write and SSL_read called directly on two
// connections joined by a BIO pair with the same protocol and suite. Bytes
// per second for each; their ratio is the engine's cost. The certificate is
// a P-256 one made at start.
#include <benchmark/benchmark.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "comm/tls/ContexteSecuriteTLS.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "platform/chiffrement/MagasinCertificats.h"

namespace ql {
namespace {

// The longest message measured.
constexpr std::size_t kTailleMessageBench = 1u << 20;

struct TCleEtCertificatBench {
  EVP_PKEY* Cle = nullptr;
  X509* Certificat = nullptr;
  std::filesystem::path Dossier;
};

// A self-signed certificate and its key, also as a PEM file in a
// temporary folder that holds the stores while the program runs.
const TCleEtCertificatBench& CertificatBench() {
  static const TCleEtCertificatBench resultat = [] {
    TCleEtCertificatBench r;
    r.Cle = EVP_EC_gen("P-256");
    r.Certificat = X509_new();
    X509_set_version(r.Certificat, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(r.Certificat), 1);
    X509_gmtime_adj(X509_getm_notBefore(r.Certificat), -3600);
    X509_gmtime_adj(X509_getm_notAfter(r.Certificat), 86400);
    X509_NAME* nom = X509_get_subject_name(r.Certificat);
    X509_NAME_add_entry_by_txt(nom, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("bench"), -1, -1, 0);
    X509_set_issuer_name(r.Certificat, nom);
    X509_set_pubkey(r.Certificat, r.Cle);
    X509_sign(r.Certificat, r.Cle, EVP_sha256());
    r.Dossier = std::filesystem::temp_directory_path() / ("ql-bench-tls-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(r.Dossier);
    // The stores of the machine and of the user stay in that folder.
    setenv("QL_DONNEES", r.Dossier.c_str(), 1);
    setenv("XDG_CONFIG_HOME", r.Dossier.c_str(), 1);
    FILE* pem = fopen((r.Dossier / "bench.pem").c_str(), "w");
    PEM_write_X509(pem, r.Certificat);
    PEM_write_PrivateKey(pem, r.Cle, nullptr, nullptr, 0, nullptr, nullptr);
    fclose(pem);
    return r;
  }();
  return resultat;
}

const std::vector<uint8_t>& OctetsBench() {
  static const std::vector<uint8_t> message = [] {
    std::vector<uint8_t> m(kTailleMessageBench);
    std::mt19937 alea(42);
    for (uint8_t& o : m) o = static_cast<uint8_t>(alea());
    return m;
  }();
  return message;
}

// The first ATaille bytes of the same random bytes.
std::vector<uint8_t> MessageBench(int64_t ATaille) {
  return {OctetsBench().begin(), OctetsBench().begin() + ATaille};
}

void Chiffrer_ContexteSecuriteTLS(benchmark::State& AEtat) {
  const TCleEtCertificatBench& pki = CertificatBench();
  platform::TMagasinCertificatsFichiers lecture((pki.Dossier / "lecture").string(), true);
  const IPtr<ICertificat> certificat =
      CertificatDepuisContexte(lecture.AjouterFichier((pki.Dossier / "bench.pem").string()), 1);
  const IPtr<IContexteSecuriteTLS> serveur =
      CreerContexteSecuriteTLS(CreerInfoIdentificationTLSServeur(certificat, false, 0x1001C));
  const IPtr<IContexteSecuriteTLS> client = CreerContexteSecuriteTLS(
      CreerInfoIdentificationTLSClient(u"bench", false, nullptr, 0x801C | ISC_REQ_MANUAL_CRED_VALIDATION));
  serveur->Demarrer();
  client->Demarrer();
  for (bool deplace = true; deplace;) {
    deplace = false;
    for (auto [source, destination] : {std::pair{client.Get(), serveur.Get()}, std::pair{serveur.Get(), client.Get()}}) {
      const std::vector<uint8_t> octets = source->ExtraireDonneesAEnvoyer();
      if (!octets.empty()) {
        destination->AjouterDonneesRecues(octets);
        deplace = true;
      }
    }
  }
  if (serveur->GetEtat() != kEtatTLSEtabli) {
    AEtat.SkipWithError("handshake");
    return;
  }
  const std::vector<uint8_t> message = MessageBench(AEtat.range(0));
  for (auto _ : AEtat) {
    client->Chiffrer(message);
    serveur->AjouterDonneesRecues(client->ExtraireDonneesAEnvoyer());
    benchmark::DoNotOptimize(serveur->ExtraireDonneesDechiffrees());
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations()) * AEtat.range(0));
}

void Chiffrer_OpensslDirect(benchmark::State& AEtat) {
  const TCleEtCertificatBench& pki = CertificatBench();
  SSL_CTX* contexteServeur = SSL_CTX_new(TLS_server_method());
  SSL_CTX* contexteClient = SSL_CTX_new(TLS_client_method());
  SSL_CTX_use_certificate(contexteServeur, pki.Certificat);
  SSL_CTX_use_PrivateKey(contexteServeur, pki.Cle);
  SSL* serveur = SSL_new(contexteServeur);
  SSL* client = SSL_new(contexteClient);
  BIO* cote1 = nullptr;
  BIO* cote2 = nullptr;
  BIO_new_bio_pair(&cote1, 2 * kTailleMessageBench, &cote2, 2 * kTailleMessageBench);
  SSL_set_bio(client, cote1, cote1);
  SSL_set_bio(serveur, cote2, cote2);
  SSL_set_connect_state(client);
  SSL_set_accept_state(serveur);
  for (int i = 0; i < 10 && (!SSL_is_init_finished(client) || !SSL_is_init_finished(serveur)); ++i) {
    SSL_do_handshake(client);
    SSL_do_handshake(serveur);
  }
  const std::vector<uint8_t> message = MessageBench(AEtat.range(0));
  const std::size_t taille = message.size();
  std::vector<uint8_t> recu(taille);
  for (auto _ : AEtat) {
    SSL_write(client, message.data(), static_cast<int>(taille));
    for (std::size_t lus = 0; lus < taille;) {
      const int n = SSL_read(serveur, recu.data() + lus, static_cast<int>(taille - lus));
      if (n <= 0) break;
      lus += static_cast<std::size_t>(n);
    }
    benchmark::DoNotOptimize(recu.data());
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations()) * AEtat.range(0));
  SSL_free(client);
  SSL_free(serveur);
  SSL_CTX_free(contexteClient);
  SSL_CTX_free(contexteServeur);
}

}  // namespace
}  // namespace ql

// A small message, then the longest.
#define QL_TAILLES_MESSAGES Arg(1024)->Arg(static_cast<int64_t>(ql::kTailleMessageBench))

BENCHMARK(ql::Chiffrer_ContexteSecuriteTLS)->QL_TAILLES_MESSAGES->Unit(benchmark::kMicrosecond);
BENCHMARK(ql::Chiffrer_OpensslDirect)->QL_TAILLES_MESSAGES->Unit(benchmark::kMicrosecond);

#undef QL_TAILLES_MESSAGES
