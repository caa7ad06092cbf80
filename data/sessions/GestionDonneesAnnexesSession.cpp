/*
 * Sends the caller's session identifier with a call and runs the call under that session. Ecrire
 * takes the identifier from the current context; Lire turns it into a transaction whose Commencer
 * activates the session and whose Terminer restores the previous context. The session manager is
 * given at construction, found in the serialization context, or obtained on first use. Reading an
 * identifier only rejects an empty one; whether it names a live session is decided in Commencer.
 */
#include "data/sessions/GestionDonneesAnnexesSession.h"

#include "data/sessions/ContexteSerialisationSessionUtilisateur.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/serialisation/I_ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/Serialisation.h"
#include "security/securisationcompte/I_GestionSecurisationCompteServeur.h"

namespace ql {

namespace {

struct TInitialisationGestionDonneesAnnexesSession {
  TInitialisationGestionDonneesAnnexesSession() { QL_DECLARER_META_INFO_CLASSE(TGestionDonneesAnnexesSession); }
} const InitialisationGestionDonneesAnnexesSession;

// The identifier travels as the GUID's 16 bytes as laid out in memory.
static_assert(sizeof(TGUID) == 16);

bool SansSessionAnnexe(uint32_t AOptions) {
  // Any one of the three options is enough. Ecrire and Lire both use this test, so the 16 bytes
  // are either written and read or absent on both sides.
  return (AOptions & (kOptionSansControleModes | kOptionSansSession | kOptionSansDonneesAnnexes)) != 0;
}

// Switches to the caller's session from Commencer to Terminer.
class TTransactionBackendServicesIdSession : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
  QL_CLASSE(TTransactionBackendServicesIdSession, TObjetInterfacable)

 public:
  TTransactionBackendServicesIdSession(IPtr<IGestionSessionsUtilisateurs> AGestion, const TGUID& AIdSession,
                                       bool AVerifier)
      : TImplemente(true), FGestion(std::move(AGestion)), FIdSession(AIdSession), FVerifier(AVerifier) {}

  int32_t Commencer(const IPtr<IJournalInvocationsServices>& AJournal) override {
    // Captured before the activation, as it is what Restaurer puts back.
    FPrecedente = FGestion->GetContexteSessionCourante();
    // An identifier naming no live session is refused like the empty one:
    // the call never runs without a valid session.
    const IPtr<ISessionUtilisateur> session = FGestion->GetSession(FIdSession);
    if (!session) RefuserAccesNonAuthentifie();
    FGestion->ActiverSession(FIdSession, true);
    // Set once the activation has returned, so a refusal before it leaves Restaurer nothing to
    // undo.
    FActivee = true;
    IPtr<IGestionSecurisationCompteServeur> securisation;
    // The validity test applies when verification was requested and the session carries this
    // extension.
    if (FVerifier && session->GetExtensions().TryGet<IGestionSecurisationCompteServeur>(securisation) &&
        !securisation->EstValide()) {
      // The session is already active here, so the previous context is put back before raising; a
      // later Terminer then does nothing.
      Restaurer();
      RefuserAccesNonAuthentifie();
    }
    if (AJournal)
      AJournal->TracerInformation(Format(GestionDonneesAnnexesSession_RS_InvocationPourSession, FIdSession.EnTexte()));
    return 0;
  }

  void Terminer(bool) override { Restaurer(); }

 private:
  void Restaurer() {
    if (!FActivee) return;
    // Cleared before the restoration, so the saved context is put back at most once per
    // activation.
    FActivee = false;
    FGestion->RestaurerContexteSessionCourante(FPrecedente);
  }

  IPtr<IGestionSessionsUtilisateurs> FGestion;
  TGUID FIdSession;
  bool FVerifier;
  bool FActivee = false;
  TypeContexteSessionCourante FPrecedente;
};

}  // namespace

void RefuserAccesNonAuthentifie() {
  throw Exception(ChargerChaineRessource(GestionDonneesAnnexesSession_RS_AccesInterditNonAuthentifies));
}

TGestionDonneesAnnexesSession::TGestionDonneesAnnexesSession(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

TGestionDonneesAnnexesSession::TGestionDonneesAnnexesSession(IPtr<IGestionSessionsUtilisateurs> AGestion,
                                                             bool AVerifierAuthentification)
    : TImplemente(true), FGestion(std::move(AGestion)), FVerifierAuthentification(AVerifierAuthentification) {}

IGestionSessionsUtilisateurs& TGestionDonneesAnnexesSession::Gestion() {
  // Fetched on first use and then kept, which lets an instance be built or deserialized without a
  // manager.
  if (!FGestion) FGestion = GetGestionSessionsUtilisateurs();
  return *FGestion;
}

void TGestionDonneesAnnexesSession::Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) {
  if (SansSessionAnnexe(AAutorisations)) return;
  const TGUID id = Gestion().GetContexteSessionCourante().IdSession;
  // Raised before anything is written, so a call without a current session adds no identifier to
  // the stream.
  if (id == TGUID{}) RefuserAccesNonAuthentifie();
  AFormateur.EcrireBuffer(&id, sizeof(id));
}

IPtr<ITransactionBackendServices> TGestionDonneesAnnexesSession::Lire(IFormatter& AFormateur,
                                                                      uint32_t AAutorisations) {
  if (SansSessionAnnexe(AAutorisations)) return nullptr;
  TGUID id;
  AFormateur.LireBuffer(&id, sizeof(id));
  if (id == TGUID{}) RefuserAccesNonAuthentifie();
  // Called for its effect: it fills FGestion, which is passed directly below and may still be
  // null.
  Gestion();
  // Verification needs both the member set and the option bit clear; either one alone can turn it
  // off.
  return Creer<TTransactionBackendServicesIdSession>(
      FGestion, id, FVerifierAuthentification && (AAutorisations & kOptionSansVerificationAuthentification) == 0);
}

void TGestionDonneesAnnexesSession::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  // Neither member is read from the stream. The manager comes from the context when it offers one
  // under the agreed name; otherwise it stays null and Gestion() obtains it later.
  FGestion = nullptr;
  FVerifierAuthentification = false;
  IPtr<IInterface> gestion;
  const IPtr<IContexteSerialisation> contexte = AFormateur.GetContexteSerialisation();
  if (contexte && contexte->TryGetInterface(kNomGestionSessionsUtilisateursContexte, gestion))
    Supports<IGestionSessionsUtilisateurs>(gestion, FGestion);
}

}  // namespace ql
