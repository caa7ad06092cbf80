#include "security/chiffrement/CertificatsEnRessource.h"

#include <map>
#include <memory>
#include <utility>

#include "framework/base/Format.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "security/ressources/RessourcesSecurite.h"

namespace ql {

namespace {

struct TCacheChargementCertificatsEnRessource {
  // By resource name ("C" and the thumbprint in hexadecimal).
  std::map<String, IPtr<ICertificat>> CertificatsPrives;
  // By resource name; kept beside the private ones, filled by no one yet.
  std::map<String, IPtr<ICertificat>> CertificatsPublics;
};

std::unique_ptr<TCacheChargementCertificatsEnRessource>& CacheDuThread() {
  thread_local std::unique_ptr<TCacheChargementCertificatsEnRessource> cache;
  return cache;
}

TCacheChargementCertificatsEnRessource& CacheDuThreadCree() {
  std::unique_ptr<TCacheChargementCertificatsEnRessource>& cache = CacheDuThread();
  if (!cache) {
    cache = std::make_unique<TCacheChargementCertificatsEnRessource>();
    TClasseFinalisable::Recenser<TSingletonCacheChargementCertificatsEnRessource>(cfFinalisationThread);
  }
  return *cache;
}

}  // namespace

IPtr<ICertificat> TSingletonCacheChargementCertificatsEnRessource::ChargerCertificatPrive(
    const std::vector<uint8_t>& AEmpreinte, TypeOptionStockageClesPriveesPfx AStockage, bool AExportable) {
  const bool enCache = AStockage == oscProcessus && !AExportable;
  const String nom = NomRessourceCertificatPrive(AEmpreinte);
  if (enCache) {
    if (const std::unique_ptr<TCacheChargementCertificatsEnRessource>& cache = CacheDuThread()) {
      const auto trouve = cache->CertificatsPrives.find(nom);
      if (trouve != cache->CertificatsPrives.end()) return trouve->second;
    }
  }
  const IPtr<IMagasinCertificats> magasin =
      ImporterMagasinPfx(ConteneurCertificatEnRessource(AEmpreinte), MotDePasseConteneursRessources(), AStockage,
                         AExportable);
  IPtr<ICertificat> certificat = magasin->ParEmpreinte(AEmpreinte);
  // A container without the certificate it is named after would leave the
  // caller with nothing to use.
  if (!certificat)
    throw EResNotFound(Format(RessourcesProgramme_RS_RessourceIntrouvable_S, nom));
  if (enCache) CacheDuThreadCree().CertificatsPrives[nom] = certificat;
  return certificat;
}

void TSingletonCacheChargementCertificatsEnRessource::ViderCache() {
  // Freed after the cache no longer lists them: a certificate's release may
  // reach the cache again.
  std::map<String, IPtr<ICertificat>> prives;
  std::map<String, IPtr<ICertificat>> publics;
  if (const std::unique_ptr<TCacheChargementCertificatsEnRessource>& cache = CacheDuThread()) {
    prives.swap(cache->CertificatsPrives);
    publics.swap(cache->CertificatsPublics);
  }
}

void TSingletonCacheChargementCertificatsEnRessource::Finaliser() {
  const std::unique_ptr<TCacheChargementCertificatsEnRessource> cache = std::move(CacheDuThread());
}

IPtr<ICertificat> ChargerCertificatTicketSav() {
  const std::span<const uint8_t> octets = CertificatTicketSavEnRessource();
  return CertificatDepuisOctets(std::vector<uint8_t>(octets.begin(), octets.end()));
}

IPtr<ICertificat> ChargerCertificatPubEmploye() { return CertificatDepuisOctets(CertificatPubEmployeEnRessource()); }

}  // namespace ql
