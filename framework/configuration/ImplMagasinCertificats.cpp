#include "framework/configuration/ImplMagasinCertificats.h"

#include <algorithm>
#include <chrono>

#include "framework/application/DossiersApplication.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/systeme/QLPath.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/systeme/MagasinRegistre.h"

namespace ql {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kSecondes1601A1970 = 11644473600;
constexpr std::size_t kLongueurMaxNomMagasin = 64;

// The stores the system always has.
constexpr std::u16string_view kMagasinsSysteme[] = {u"MY", u"ROOT", u"CA", u"TRUST", u"DISALLOWED",
                                                     u"TRUSTEDPEOPLE", u"TRUSTEDPUBLISHER", u"AUTHROOT"};

int64_t SecondesUnixEnMillisecondes1601(int64_t ASecondes) { return (ASecondes + kSecondes1601A1970) * 1000; }

int64_t MaintenantEnMillisecondes1601() {
  const auto depuis1970 = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return depuis1970.count() + kSecondes1601A1970 * 1000;
}

// The name in upper case, or nothing when it holds other characters than
// letters, digits, "_" and "-".
std::optional<String> NomDossierMagasin(StringView ANom) {
  if (ANom.empty() || ANom.size() > kLongueurMaxNomMagasin) return std::nullopt;
  String nom;
  for (char16_t c : ANom) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-')) return std::nullopt;
    nom += c;
  }
  return nom;
}

[[noreturn]] void LeverOuvertureMagasinImpossible(StringView ANom, int32_t ACode) {
  throw Exception(Format(ImplMagasinCertificats_RS_OuvertureImpossible_SDS, String(ANom), ACode,
                         MessageSystemeErreur(ACode)));
}

}  // namespace

String DossierMagasinCertificats(StringView ANom, bool AMachineLocale) {
  const std::optional<String> nom = NomDossierMagasin(ANom);
  const String base = AMachineLocale ? DossierDonneesMachine()
                                     : Utf8VersString(platform::DossierConfigurationUtilisateur());
  return TPath::Combine({base, kNomDossierSociete, u"Certificats", nom ? *nom : String(ANom)});
}

IPtr<IMagasinCertificats> OuvrirMagasinCertificats(StringView ANom, bool AMachineLocale) {
  const std::optional<String> nom = NomDossierMagasin(ANom);
  if (!nom) LeverOuvertureMagasinImpossible(ANom, platform::ERROR_INVALID_PARAMETER);
  const bool systeme = std::find(std::begin(kMagasinsSysteme), std::end(kMagasinsSysteme), *nom) !=
                       std::end(kMagasinsSysteme);
  try {
    return Creer<TMagasinCertificats>(std::make_unique<platform::TMagasinCertificatsFichiers>(
        StringVersUtf8(DossierMagasinCertificats(*nom, AMachineLocale)), systeme));
  } catch (const platform::ErreurPlateforme& e) {
    LeverOuvertureMagasinImpossible(ANom, e.Code());
  }
}

std::vector<std::shared_ptr<const platform::TCertificatX509>> ContextesDesMagasins(StringView ANom) {
  std::vector<std::shared_ptr<const platform::TCertificatX509>> contextes;
  for (const bool machine : {true, false}) {
    try {
      for (const IPtr<ICertificat>& certificat : OuvrirMagasinCertificats(ANom, machine)->Certificats())
        contextes.push_back(certificat->Contexte());
    } catch (const Exception&) {
      // A store that cannot be read adds nothing.
    }
  }
  return contextes;
}

IPtr<ICertificat> CertificatDepuisContexte(std::shared_ptr<const platform::TCertificatX509> AContexte,
                                          uint32_t /*AProprietaire*/) {
  // The certificate is shared: it always outlives what it came from.
  if (!AContexte) return nullptr;
  return Creer<TCertificat>(std::move(AContexte));
}

TCertificat::TCertificat(std::shared_ptr<const platform::TCertificatX509> ACertificat)
    : TImplemente(true), FCertificat(std::move(ACertificat)) {}

String TCertificat::NomEmetteur(uint32_t ATypeChaine) {
  return Utf8VersString(FCertificat->NomEmetteur(ATypeChaine != CERT_SIMPLE_NAME_STR));
}

String TCertificat::NomSujet(uint32_t ATypeChaine) {
  return Utf8VersString(FCertificat->NomSujet(ATypeChaine != CERT_SIMPLE_NAME_STR));
}

uint32_t TCertificat::UsagesEtendus() {
  const uint32_t usages = FCertificat->UsagesEtendus();
  uint32_t drapeaux = 0;
  if (usages & platform::kUsageAuthentificationClient) drapeaux |= kUsageEtenduAuthentificationClient;
  if (usages & platform::kUsageAuthentificationServeur) drapeaux |= kUsageEtenduAuthentificationServeur;
  if (usages & platform::kUsageConnexionCarteAPuce) drapeaux |= kUsageEtenduConnexionCarteAPuce;
  return drapeaux;
}

bool TCertificat::PossedeClePrivee() { return FCertificat->PossedeClePrivee(); }

int64_t TCertificat::DebutValidite() { return SecondesUnixEnMillisecondes1601(FCertificat->DebutValidite()); }

int64_t TCertificat::FinValidite() { return SecondesUnixEnMillisecondes1601(FCertificat->FinValidite()); }

std::vector<uint8_t> TCertificat::Empreinte(uint32_t AAlgorithme) {
  switch (AAlgorithme) {
    case kAlgorithmeEmpreinteMD5: return FCertificat->Empreinte(platform::TAlgorithmeEmpreinte::Md5);
    case kAlgorithmeEmpreinteSHA1: return FCertificat->Empreinte(platform::TAlgorithmeEmpreinte::Sha1);
    case kAlgorithmeEmpreinteSHA256: return FCertificat->Empreinte(platform::TAlgorithmeEmpreinte::Sha256);
    default: throw Exception(ChargerChaineRessource(Certificat_RS_FonctionnaliteNonImplementee));
  }
}

IPtr<ICertificat> TCertificat::Dupliquer() { return Creer<TCertificat>(FCertificat); }

bool TCertificat::EstValideLe(int64_t AMoment) { return DebutValidite() <= AMoment && AMoment < FinValidite(); }

bool TCertificat::VerifierValidite() {
  if (!EstValideLe(MaintenantEnMillisecondes1601()))
    throw Exception(ChargerChaineRessource(Certificat_RS_HorsPeriodeValidite));
  return true;
}

void TCertificat::VerifierClePrivee() {
  if (!PossedeClePrivee()) throw Exception(ChargerChaineRessource(Certificat_RS_ClePriveeInaccessible));
}

std::shared_ptr<const platform::TCertificatX509> TCertificat::Contexte() { return FCertificat; }

TMagasinCertificats::TMagasinCertificats(std::unique_ptr<platform::TMagasinCertificatsFichiers> AMagasin)
    : TImplemente(true), FMagasin(std::move(AMagasin)) {}

TMagasinCertificats::~TMagasinCertificats() = default;

std::vector<IPtr<ICertificat>> TMagasinCertificats::Certificats() {
  std::vector<IPtr<ICertificat>> certificats;
  for (auto& certificat : AppelerPlateforme([&] { return FMagasin->Certificats(); }))
    certificats.push_back(Creer<TCertificat>(std::move(certificat)));
  return certificats;
}

IPtr<ICertificat> TMagasinCertificats::ParEmpreinte(const std::vector<uint8_t>& AEmpreinte) {
  if (AEmpreinte.size() != 16 && AEmpreinte.size() != 20 && AEmpreinte.size() != 32)
    throw Exception(ChargerChaineRessource(Certificat_RS_TailleHachageIncorrecte));
  auto certificat = AppelerPlateforme([&] { return FMagasin->ParEmpreinte(AEmpreinte); });
  if (!certificat) return nullptr;
  return Creer<TCertificat>(std::move(certificat));
}

void TMagasinCertificats::Ajouter(const IPtr<ICertificat>& ACertificat) {
  AppelerPlateforme([&] { FMagasin->Ajouter(*ACertificat->Contexte()); });
}

}  // namespace ql
