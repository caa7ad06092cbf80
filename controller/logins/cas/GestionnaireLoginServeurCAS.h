// The login manager of the CAS method. A heavy client's ticket is validated
// with the CAS server by the CAS client of the live delegation the client
// chose; the outcome comes back on the main thread (TAbonneEvenementCas),
// the delegation identifies the user, the pending login hears it, and the
// client's ICallbackLoginCas is answered with the renewed login data and
// its channel's new secret enciphered with the key of the ticket's UTF-8
// bytes. The administration mode's challenge on a CAS identifier goes
// through the sequence serving the client (TLogueurCompletCas). Main thread
// only, as its base.
//
// The challenge proves only that the client knows a CAS identifier, which
// is not a secret: it is granted only for the user a ticket validation on
// this controller identified, for the same caller (its interlocutor, or
// the channel source of its login data), within
// OptionsCommunProduits().DureeValiditeIdentificationCasSecondes.
//
// Every question the caller asked gets an answer: where the validation
// cannot be started (no live CAS delegation, no session), the call raises a
// message of ours; where its outcome cannot be delivered (the delegation or
// the session gone before the answer, a channel that cannot take a secret),
// the callback's SurErreur receives one. The journal lines never hold a
// ticket or a secret.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "controller/delegation/cas/ClientCas.h"
#include "controller/delegation/cas/DelegationAuthentificationCas.h"
#include "controller/logins/GestionnairesLoginServeur.h"
#include "controller/logins/I_GestionnairesLoginServeur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "security/login/I_ServicesLogin.h"

namespace ql {

QL_RESOURCESTRING(GestionnaireLoginServeurCAS_RS_DelegationInactive,
                  u"Aucune délégation CAS active ne correspond à la configuration demandée.")
QL_RESOURCESTRING(GestionnaireLoginServeurCAS_RS_SessionInconnue,
                  u"La session à vérifier n'existe pas ou n'existe plus.")

// The largest number of CAS identifications kept for the challenge of the
// administration mode; past it, the oldest goes.
inline constexpr size_t kNombreMaxIdentificationsCasRetenues = 4096;

class TGestionnaireLoginServeurCAS;

// The manager's subscriber to the outcome of its validations: a plain
// reference to it, cut when the manager goes, since a validation started
// before may end after it.
class TAbonneEvenementCas : public TImplemente<TObjetInterfacable, INotifEvenementCas> {
  QL_CLASSE(TAbonneEvenementCas, TObjetInterfacable)

 public:
  explicit TAbonneEvenementCas(TGestionnaireLoginServeurCAS* AGestionnaire)
      : TImplemente(true), FGestionnaire(AGestionnaire) {}

  // The callback of the call hears AMessage; the failure report stays here.
  void SurErreur(const TIdentifiantCasAsync& AIdentifiantAppel, StringView AMessage,
                 const TypeJournalisationEchecCASCP& AJournalisationEchec) override;
  void SurReussite(const TIdentifiantCasAsync& AIdentifiantAppel, StringView ATicketCas, const TNoeudDOM& AValidation,
                   bool ASaml) override;
  void Couper() { FGestionnaire = nullptr; }

 private:
  TGestionnaireLoginServeurCAS* FGestionnaire;
};

class TGestionnaireLoginServeurCAS : public TGestionnaireLoginServeurDelegue<IGestionnaireLoginServeurCAS, PL_CAS> {
  QL_CLASSE(TGestionnaireLoginServeurCAS, TGestionnaireLoginServeur)

 public:
  // AInterlocuteur: the controller's, through which a caller's channel
  // receives its new secret. ADonneesLogin: the login service's store of
  // opaque login data. AHorloge: nil for the system's tick clock.
  TGestionnaireLoginServeurCAS(IPtr<IInterlocuteur> AInterlocuteur,
                               IPtr<IGestionCallbackPasserellesLogin> ACallbacksPasserelles,
                               IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                               IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin, IPtr<ICustomJournal> AJournal,
                               IPtr<IGestionDelegationDAuthentification> ADelegation,
                               IPtr<IGestionSessionsUtilisateurs> ASessions, IPtr<IGestionDonneesLogin> ADonneesLogin,
                               IPtr<IObservateurLoginServeur> AObservateur = nullptr,
                               IPtr<IHorlogeTicks> AHorloge = nullptr);
  ~TGestionnaireLoginServeurCAS() override;

  // Configuration errors of the delegation's client (raised while starting
  // the validation) go back to the caller, as do a delegation identifier
  // that names no live CAS delegation and, for the verification, a session
  // that does not exist.
  void ValiderTicketCas(const TGUID& AIdInterlocuteurLogin, const TypeDonneesClientLogin& ADonneesClient,
                        const TypeLoginOffusque& ATicket, const TGUID& AIdentifiantDelegation,
                        const IPtr<ICallbackLoginCas>& ACallback) override;
  void ValiderTicketCasPourVerification(const TGUID& AIdSession, const TypeDonneesClientLogin& ADonneesClient,
                                        const TypeLoginOffusque& ATicket, const TGUID& AIdentifiantDelegation,
                                        const IPtr<ICallbackLoginCas>& ACallback) override;
  // RRL_LoginOk only when the sequence serving the client recognises the
  // user and a ticket validation identified that same user for the caller
  // within the bound (see above); the pending login and the subscribers
  // then hear the identification.
  [[nodiscard]] TypeResultatReponseLogin VerifierIdentifiantCAS(
      const TGUID& AIdInterlocuteur, const TypeDonneesClientLogin& ADonneesClient, const TGUID& AIdPasserelle,
      TypeGenreApplicationQuorlane AGenreClient, const std::vector<uint8_t>& ADefi,
      const std::vector<uint8_t>& ADefiChiffre, TypeModeDeLogin AModeDeLogin, uint8_t& AGenreUtilisateur,
      uint32_t& AIdentUtilisateur, uint32_t& AIdentUtilisateurBasePubliee, String& AIdentifiantCas) override;

  // The outcome of a validation (through TAbonneEvenementCas).
  void SurTicketValide(const TIdentifiantCasAsync& AIdentifiantAppel, StringView ATicketCas,
                       const TNoeudDOM& AValidation, bool ASaml);
  void SurErreurValidation(const TIdentifiantCasAsync& AIdentifiantAppel, StringView AMessage);

 private:
  // A user a ticket validation identified for a caller, and when.
  struct TIdentificationCasRetenue {
    uint8_t GenreUtilisateur = 0;
    uint32_t IdentUtilisateur = 0;
    int64_t InstantMs = 0;
  };

  [[nodiscard]] IPtr<IDelegationAuthentificationCas> DelegationCas(const TGUID& AIdentifiantDelegation);
  void Valider(const IPtr<IDelegationAuthentificationCas>& ADelegation, const TypeLoginOffusque& ATicket,
               const TIdentifiantCasAsync& AIdentifiantAppel);
  void VerifierUtilisateurSession(const TIdentifiantCasAsync& AIdentifiantAppel, const TNoeudDOM& AValidation,
                                  bool ASaml, const IPtr<ICallbackLoginCas>& ACallback);
  void IdentifierPourLogin(const TIdentifiantCasAsync& AIdentifiantAppel, StringView ATicketCas,
                           const TNoeudDOM& AValidation, bool ASaml, const IPtr<ICallbackLoginCas>& ACallback);
  // The pending login of the gateway hears the identification and the
  // authentication, then the subscribers.
  void SignalerIdentification(const String& ANomCanal, const TGUID& AIdPasserelle, const TGUID& AIdInterlocuteur,
                              uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateurBasePubliee,
                              const String& AIdentite);
  void RetenirIdentification(const TGUID& AIdAppelant, uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur);
  [[nodiscard]] bool IdentificationRetenue(const TGUID& AIdAppelant, uint8_t AGenreUtilisateur,
                                           uint32_t AIdentUtilisateur);

  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IGestionDonneesLogin> FDonneesLogin;
  IPtr<IHorlogeTicks> FHorloge;
  IPtr<TAbonneEvenementCas> FAbonne;
  std::map<TGUID, TIdentificationCasRetenue> FIdentificationsRetenues;
  QL_VERIFICATEUR_SEQUENCE(FSequenceCas);
};

}  // namespace ql
