// The WS-Federation client of one delegation: made once from its
// configuration, it turns the form data a provider posts after a sign-in
// (its "wresult", a WS-Trust response) into the SAML assertion it carries,
// decrypted when encrypted and whose signature by one of the provider's
// metadata certificates holds. It refuses to exist when the configuration
// cannot work: no metadata address, metadata not obtained, no offered claim
// for the unique identifier. The controller's flavour (ClientWsFedCastellan.h)
// also wants an encryption certificate.
//
// Safe form: the journal never holds the token. With TracesJetonWsFed on,
// the "Xml = " and "Result = " lines, and the failure line, carry the
// token's SHA-256 fingerprint and the assertion's ID, Issuer and validity
// instead of their texts. Posted data over kTailleMaxJetonDataLogin are
// refused before they are read.
//
// Safe form: ObtenirAssertion is the Part's reading and signature check; a
// login takes ObtenirAssertionValidee, which also binds the assertion to
// the delegation's realm, its validity and the replay cache
// (ValidationAssertionWsFed.h). Without a realm set it accepts nothing.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "framework/authentification/Type_ParamAuthWsFed.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/GUID.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/configuration/XMLUtils.h"
#include "controller/delegation/wsfed/ValidationAssertionWsFed.h"
#include "security/delegation/ClientAuthentification.h"
#include "security/delegation/Type_StatutContactServeur.h"
#include "security/login/I_IdentificationUtilisateur.h"

namespace ql {

QL_RESOURCESTRING(ClientWsFed_RS_AdresseConfigurationVide, u"L'adresse de configuration est vide.")
QL_RESOURCESTRING(ClientWsFed_RS_ServeurIndisponible, u"Le serveur Ws-Federation n'est pas disponible.")
QL_RESOURCESTRING(ClientWsFed_RS_IdentifiantUniqueIndisponible,
                  u"Il n'est pas possible de récupérer l'identifiant unique.")
QL_RESOURCESTRING(ClientWsFed_RS_JetonNonRecu_S, u"Le jeton n'a pas été reçu: %0:s")
QL_RESOURCESTRING(ClientWsFed_RS_AssertionImpossible, u"Impossible de récupérer l'assertion")
QL_RESOURCESTRING(ClientWsFed_RS_DonneesTropGrandes_D, u"Les données postées dépassent %d octets.")

class TClientWsFed : public TClientAuthentification {
  QL_CLASSE(TClientWsFed, TClientAuthentification)

 public:
  // Raises, in this order: no metadata address, metadata not contacted, no
  // claim for the unique identifier, that claim not offered by the provider.
  // ATracesJeton: the TracesJetonWsFed option.
  TClientWsFed(const TypeParamAuthWsFed& AParamAuthWsFed, const TGUID& AIdParametres, const TGUID& AIdSourceIdentifiant,
               IPtr<ICertificat> ACertificatChiffrement, std::vector<IPtr<ICertificat>> ACertificatsSignature,
               TypeStatutContactServeur AStatutMetadata, IPtr<ICustomJournal> AJournal,
               IPtr<IGestionnaireIdentification> AGestionnaireIdentification, bool ATracesJeton);

  // The verified assertion of the posted form data ADonnees; nothing (one
  // journal line, the data's fingerprint) without a "wresult". Reading and
  // signature failures are journalled ("Impossible de récupérer
  // l'assertion") and raised again.
  [[nodiscard]] TDocumentDOM ObtenirAssertion(StringView ADonnees);

  // ObtenirAssertion, then the assertion bound to the realm, valid at
  // AMaintenantUtcMs (as GetHorodatageUtcMs gives) and never seen before;
  // raises EReponseSamlRefusee.
  [[nodiscard]] TDocumentDOM ObtenirAssertionValidee(StringView ADonnees, int64_t AMaintenantUtcMs);
  // The realm the delegation sends, the clock skew, and the replay cache
  // (nil: the process-wide one, which outlives every client).
  void SetValidation(TParametresValidationAssertionWsFed AParametres, TCacheIdentifiantsSaml* AAssertionsVues);

  // Where each token's signing certificates are read: the configuration's,
  // which the provider's metadata fetched again keep up to date (a new
  // signing key). Without it, those given at creation.
  using TSourceCertificatsSignature = std::function<std::vector<IPtr<ICertificat>>()>;
  void SetSourceCertificatsSignature(TSourceCertificatsSignature ASource) { FSourceCertificats = std::move(ASource); }

  const IPtr<ICertificat>& GetCertificatChiffrement() const { return FCertificatChiffrement; }
  std::vector<IPtr<ICertificat>> GetCertificatsSignature() const {
    return FSourceCertificats ? FSourceCertificats() : FCertificatsSignature;
  }
  const TypeParamAuthWsFed& GetParamAuthWsFed() const { return FParamAuthWsFed; }
  const TGUID& GetIdParametres() const { return FIdParametres; }
  const TGUID& GetIdSourceIdentifiant() const { return FIdSourceIdentifiant; }
  const IPtr<IGestionnaireIdentification>& GestionnaireIdentification() const { return FGestionnaireIdentification; }

 private:
  void Journaliser(const String& ALigne) const;
  // ObtenirAssertion, the WS-Trust response read kept in AReponse.
  [[nodiscard]] TDocumentDOM LireJeton(StringView ADonnees, platform::TDocumentXml& AReponse);

  IPtr<ICertificat> FCertificatChiffrement;
  std::vector<IPtr<ICertificat>> FCertificatsSignature;
  TSourceCertificatsSignature FSourceCertificats;
  TypeParamAuthWsFed FParamAuthWsFed;
  TGUID FIdParametres;
  TGUID FIdSourceIdentifiant;
  IPtr<IGestionnaireIdentification> FGestionnaireIdentification;
  bool FTracesJeton;
  TParametresValidationAssertionWsFed FValidation;
  TCacheIdentifiantsSaml* FAssertionsVues = nullptr;
};

// The replay cache of the WS-Federation assertions of the process.
TCacheIdentifiantsSaml& CacheAssertionsWsFed();

}  // namespace ql
