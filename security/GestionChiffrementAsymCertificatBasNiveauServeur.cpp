/*
 * Finds, makes and caches the cipher that goes with a certificate thumbprint. Enciphering first
 * picks the current thumbprint from the strategy and the settings, and hands it back with the
 * result; deciphering starts from the thumbprint that was kept with the data. Both then go through
 * ChiffreurPourEmpreinte, which looks in the cache and otherwise makes the cipher from the stores
 * or the resources. The lock protects the cache only.
 */
#include "security/GestionChiffrementAsymCertificatBasNiveauServeur.h"

#include <algorithm>
#include <optional>

#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/chiffrement/CertificatsEnRessource.h"
#include "security/chiffrement/ChiffreurCertificat.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/ressources/RessourcesSecurite.h"

namespace ql {

namespace {

// The shipped key (32 bytes) and IV (16 bytes) of the cipher of the empty
// thumbprint, in the hexadecimal storage form of their obfuscated bytes.
constexpr char16_t kCleEtIVSansCertificatLivres[] =
    u"B9FE9D20F8FCEB9C2E9EBB316CBB146D6DDF235FD8B20E2C8B13DE39C04404C1F9A6BDEED1E34A10C1B7D42417880F3EB9805FD0616B5F"
    u"60C9E2AEBF0F4FED225132CCD600000000";

constexpr size_t kTailleCleSansCertificat = 32;
constexpr size_t kTailleIVSansCertificat = 16;

}  // namespace

std::vector<uint8_t> CleEtIVChiffrementSansCertificat() {
  const String& reglage = OptionsLibrairies().certificatsressources.CleChiffrementSansCertificat;
  TypeValeurOffusquee valeur;
  valeur.SetValeurHexa(reglage.empty() ? StringView(kCleEtIVSansCertificatLivres) : StringView(reglage));
  std::vector<uint8_t> octets = DesoffusquerOctets(valeur.ValeurOffusquee);
  // The size is checked here because the caller cuts the bytes at fixed positions. Bytes of a
  // wrong length are wiped before the exception leaves, as they may still be part of a key.
  if (octets.size() != kTailleCleSansCertificat + kTailleIVSansCertificat) {
    EffacerOctets(octets);
    throw Exception(ChargerChaineRessource(ValeursOffusquees_RS_ErreurDesoffuscation));
  }
  return octets;
}

TGestionChiffrementAsymCertificatBasNiveauServeur::TGestionChiffrementAsymCertificatBasNiveauServeur(
    IPtr<IPersistanceEmpreinteCertificats> APersistance, uint8_t AOptionMagasin,
    IPtr<ICertificat> ACertificatInstallation)
    : TImplemente(true),
      FPersistance(std::move(APersistance)),
      FOptionMagasin(AOptionMagasin),
      FEmpreinteRessource(kEmpreinteCertificatAutoTest.begin(), kEmpreinteCertificatAutoTest.end()) {
  // Without an installation certificate the cache starts empty and the resource thumbprint set
  // above stays in force.
  if (!ACertificatInstallation) return;
  // Its cipher is found by its thumbprint like any other, first in the cache.
  FEmpreinteRessource = ACertificatInstallation->Empreinte(kAlgorithmeEmpreinteSHA1);
  IPtr<IChiffreur> chiffreur = CreerChiffreurCertificatOaep(ACertificatInstallation);
  platform::TPriseMutex prise(FVerrouCache);
  FCache.push_back({FEmpreinteRessource, std::move(chiffreur)});
}

// The caller must hold the lock. The result is a counted reference, so it stays valid once the
// lock is released, even if the vector grows.
IPtr<IChiffreur> TGestionChiffrementAsymCertificatBasNiveauServeur::ChiffreurEnCache(
    const std::vector<uint8_t>& AEmpreinte) const {
  const auto entree = std::ranges::find(FCache, AEmpreinte, &TypeCacheChiffreur::Empreinte);
  return entree == FCache.end() ? nullptr : entree->Chiffreur;
}

IPtr<IChiffreur> TGestionChiffrementAsymCertificatBasNiveauServeur::ChiffreurPourEmpreinte(
    const std::vector<uint8_t>& AEmpreinte) {
  {
    platform::TPriseMutex prise(FVerrouCache);
    if (IPtr<IChiffreur> chiffreur = ChiffreurEnCache(AEmpreinte)) return chiffreur;
  }
  // Made without the lock: it reads stores, files and resources.
  IPtr<IChiffreur> nouveau = CreerChiffreurPourEmpreinte(AEmpreinte);
  // A failure is not cached: a certificate installed later is found by the next call.
  if (!nouveau) return nullptr;
  platform::TPriseMutex prise(FVerrouCache);
  // Another thread may have cached one meanwhile: the first stays.
  if (IPtr<IChiffreur> chiffreur = ChiffreurEnCache(AEmpreinte)) return chiffreur;
  FCache.push_back({AEmpreinte, nouveau});
  return nouveau;
}

IPtr<IChiffreur> TGestionChiffrementAsymCertificatBasNiveauServeur::CreerChiffreurPourEmpreinte(
    const std::vector<uint8_t>& AEmpreinte) const {
  if (AEmpreinte.empty()) {
    std::vector<uint8_t> cleEtIV = CleEtIVChiffrementSansCertificat();
    // Bytes 0 to 31 become the key and bytes 32 to 47 the IV; the joined copy is then wiped.
    std::vector<uint8_t> cle(cleEtIV.begin(), cleEtIV.begin() + kTailleCleSansCertificat);
    std::vector<uint8_t> iv(cleEtIV.begin() + kTailleCleSansCertificat, cleEtIV.end());
    EffacerOctets(cleEtIV);
    // The key is moved into the cipher, but the IV is passed as a copy, which is why the local one
    // has to be wiped afterwards.
    IPtr<IChiffreur> chiffreur = CreerChiffreurAES(std::move(cle), iv);
    EffacerOctets(iv);
    return chiffreur;
  }
  // Both tests are negative so that a value other than 0 or 1 opens both stores; the loop then
  // visits the user's store first.
  const bool utilisateur = FOptionMagasin != 1;
  const bool machine = FOptionMagasin != 0;
  for (const bool machineLocale : {false, true}) {
    if (!(machineLocale ? machine : utilisateur)) continue;
    // The first certificate found ends the search. This stands outside the try below, so a
    // certificate that is present but refused raises to the caller instead of passing for a
    // missing one.
    if (IPtr<ICertificat> certificat = CertificatParEmpreinteDansMagasin(u"MY", AEmpreinte, 0, machineLocale))
      return CreerChiffreurCertificatOaep(certificat);
  }
  try {
    return CreerChiffreurCertificatOaep(
        TSingletonCacheChargementCertificatsEnRessource::ChargerCertificatPrive(AEmpreinte, oscProcessus, false));
  } catch (const Exception&) {
    // Not among the resources either (or its container does not open).
    return nullptr;
  }
}

// AEmpreinte is written only when a cipher is returned, so the two always belong together. A
// configured certificate for which no cipher can be made gives way to the resource one.
IPtr<IChiffreur> TGestionChiffrementAsymCertificatBasNiveauServeur::ChiffreurActuel(
    TypeStrategieCertificatChiffrement AStrategie, std::vector<uint8_t>& AEmpreinte) {
  if (AStrategie != SCC_ForcerCertificatRessource) {
    std::vector<uint8_t> configure = EmpreinteCertificatConfigure();
    // An empty thumbprint here means that none is configured. It must not reach
    // ChiffreurPourEmpreinte, which would take it for a request for the fixed-key AES cipher.
    if (!configure.empty()) {
      if (IPtr<IChiffreur> chiffreur = ChiffreurPourEmpreinte(configure)) {
        AEmpreinte = std::move(configure);
        return chiffreur;
      }
    }
  }
  std::vector<uint8_t> ressource = EmpreinteCertificatRessource();
  IPtr<IChiffreur> chiffreur = ChiffreurPourEmpreinte(ressource);
  if (chiffreur) AEmpreinte = std::move(ressource);
  return chiffreur;
}

std::vector<uint8_t> TGestionChiffrementAsymCertificatBasNiveauServeur::ChiffrerAvecCertificatActuel(
    const std::vector<uint8_t>& AOctets, TypeStrategieCertificatChiffrement AStrategie,
    std::vector<uint8_t>& AEmpreinte) {
  // A local thumbprint keeps the caller's AEmpreinte untouched if there is no cipher or if
  // enciphering raises.
  std::vector<uint8_t> empreinte;
  const IPtr<IChiffreur> chiffreur = ChiffreurActuel(AStrategie, empreinte);
  if (!chiffreur)
    throw Exception(ChargerChaineRessource(I_GestionChiffrementAsymCertificatBasNiveau_RS_CertificatManquant));
  std::vector<uint8_t> chiffre = chiffreur->Chiffrer(AOctets);
  AEmpreinte = std::move(empreinte);
  return chiffre;
}

std::vector<uint8_t> TGestionChiffrementAsymCertificatBasNiveauServeur::DechiffrerAvecCertificat(
    const std::vector<uint8_t>& AOctets, const std::vector<uint8_t>& AEmpreinte) {
  // The thumbprint given with the data decides, not the current certificate, so data enciphered
  // before a change of settings can still be opened while its certificate is found.
  const IPtr<IChiffreur> chiffreur = ChiffreurPourEmpreinte(AEmpreinte);
  if (!chiffreur)
    throw EExceptionCertificatInconnu(
        ChargerChaineRessource(I_GestionChiffrementAsymCertificatBasNiveau_RS_CertificatInconnu));
  return chiffreur->Dechiffrer(AOctets);
}

bool TGestionChiffrementAsymCertificatBasNiveauServeur::CertificatActuelDisponible(
    TypeStrategieCertificatChiffrement AStrategie) {
  // The thumbprint is dropped, but the cipher made for this test stays in the cache and serves the
  // next enciphering. The test can therefore be slow the first time, and it raises where making
  // the cipher raises.
  std::vector<uint8_t> empreinte;
  return ChiffreurActuel(AStrategie, empreinte) != nullptr;
}

std::vector<uint8_t> TGestionChiffrementAsymCertificatBasNiveauServeur::EmpreinteCertificatRessource() {
  return FEmpreinteRessource;
}

std::vector<uint8_t> TGestionChiffrementAsymCertificatBasNiveauServeur::EmpreinteCertificatConfigure() {
  return FPersistance ? FPersistance->GetEmpreinteCertificatChiffrement() : std::vector<uint8_t>{};
}

int32_t TGestionChiffrementAsymCertificatBasNiveauServeur::PeriodeRotationCles() {
  return FPersistance ? FPersistance->GetPeriodeRotationClesSym() : 0;
}

namespace {
// Built during static initialisation, it declares the meta info of the exception that
// DechiffrerAvecCertificat raises for an unknown thumbprint.
struct TDeclarationsGestionChiffrementAsymCertificatBasNiveau {
  TDeclarationsGestionChiffrementAsymCertificatBasNiveau() { QL_DECLARER_META_INFO_CLASSE(EExceptionCertificatInconnu); }
} gDeclarationsGestionChiffrementAsymCertificatBasNiveau;
}  // namespace

}  // namespace ql
