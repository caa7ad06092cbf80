/*
 * Sends a login token along with a service call and puts it in force on the receiving side while
 * the call runs. Ecrire writes the token; Lire reads it back and answers a transaction whose
 * Commencer installs it and whose Terminer restores the earlier state. The token's holder is
 * either the connected-user manager given at construction or the token memory that Deserialiser
 * finds in the serialisation context.
 */
#include "controller/messagerie/bbee/GestionDonneesAnnexesBBEE.h"

#include <utility>

#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/Exception.h"
#include "framework/serialisation/I_ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

namespace {

// The constant below runs this constructor during static initialisation, so the class is declared
// without an explicit call.
struct TInitialisationGestionDonneesAnnexesBBEE {
  TInitialisationGestionDonneesAnnexesBBEE() { QL_DECLARER_META_INFO_CLASSE(TGestionDonneesAnnexesBBEE); }
} const InitialisationGestionDonneesAnnexesBBEE;

// Calls run without a session or without mode checks carry no token.
bool SansJetonAnnexeBBEE(uint32_t AOptions) {
  // One of the two bits is enough. Ecrire and Lire must receive the same ones: otherwise one side
  // would write a cardinal the other does not read, shifting all that follows in the stream.
  return (AOptions & (kOptionSansControleModes | kOptionSansSession)) != 0;
}

[[noreturn]] void RefuserAccesEmailsNonAuthentifie() {
  throw Exception(ChargerChaineRessource(GestionDonneesAnnexesBBEE_RS_AccesEmailsInterditNonAuthentifies));
}

}  // namespace

TGestionDonneesAnnexesBBEE::TGestionDonneesAnnexesBBEE(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

TGestionDonneesAnnexesBBEE::TGestionDonneesAnnexesBBEE(
    IPtr<IGestionUtilisateurConnecteBBEE> AGestionUtilisateurConnecte)
    : TImplemente(true), FGestionUtilisateurConnecte(std::move(AGestionUtilisateurConnecte)) {}

void TGestionDonneesAnnexesBBEE::Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) {
  if (SansJetonAnnexeBBEE(AAutorisations)) return;
  TypeJetonLoginBBEE jeton = kAucunJetonLoginBBEE;
  if (FMemorisationJetonLogin) {
    jeton = FMemorisationJetonLogin->GetJeton();
  } else if (FGestionUtilisateurConnecte) {
    bool chargee = false;
    FGestionUtilisateurConnecte->GetEtat(jeton, chargee);
  }
  // Also reached when there is no holder at all, as jeton then keeps its initial value. Nothing
  // has been written yet.
  if (jeton == kAucunJetonLoginBBEE) RefuserAccesEmailsNonAuthentifie();
  AFormateur.EcrireCardinal(jeton);
}

IPtr<ITransactionBackendServices> TGestionDonneesAnnexesBBEE::Lire(IFormatter& AFormateur, uint32_t AAutorisations) {
  if (SansJetonAnnexeBBEE(AAutorisations)) return nullptr;
  const TypeJetonLoginBBEE jeton = AFormateur.LireCardinal();
  if (jeton == kAucunJetonLoginBBEE) RefuserAccesEmailsNonAuthentifie();
  if (FGestionUtilisateurConnecte)
    return Creer<TTransactionBackendGestionUtilisateurConnecteBBEE>(FGestionUtilisateurConnecte, jeton);
  // With neither holder, the token could not be installed anywhere, so the call is refused.
  if (!FMemorisationJetonLogin) RefuserAccesEmailsNonAuthentifie();
  return Creer<TTransactionBackendMemorisationJetonLoginBBEE>(FMemorisationJetonLogin, jeton);
}

void TGestionDonneesAnnexesBBEE::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  // Both are cleared first, so an object read again keeps no earlier holder. If the context or its
  // entry is missing they stay null, and a call needing a token is refused later.
  FGestionUtilisateurConnecte = nullptr;
  FMemorisationJetonLogin = nullptr;
  IPtr<IInterface> memorisation;
  const IPtr<IContexteSerialisation> contexte = AFormateur.GetContexteSerialisation();
  if (contexte && contexte->TryGetInterface(kNomMemorisationJetonLoginBBEEContexte, memorisation))
    Supports<IMemorisationJetonLoginBBEE>(memorisation, FMemorisationJetonLogin);
}

TTransactionBackendGestionUtilisateurConnecteBBEE::TTransactionBackendGestionUtilisateurConnecteBBEE(
    IPtr<IGestionUtilisateurConnecteBBEE> AGestion, TypeJetonLoginBBEE AJeton)
    : TImplemente(true), FGestion(std::move(AGestion)), FJeton(AJeton) {}

int32_t TTransactionBackendGestionUtilisateurConnecteBBEE::Commencer(const IPtr<IJournalInvocationsServices>&) {
  FGestion->GetEtat(FJetonPrecedent, FChargeePrecedente);
  // Set once the earlier state is saved and before the token changes, so Terminer can restore even
  // if SetJeton raises.
  FCommence = true;
  FGestion->SetJeton(FJeton);
  return 0;
}

void TTransactionBackendGestionUtilisateurConnecteBBEE::Terminer(bool) {
  // Without a Commencer, or on a second call, there is nothing to restore. The argument is
  // ignored: success and failure restore alike.
  if (!FCommence) return;
  FCommence = false;
  FGestion->SetEtat(FJetonPrecedent, FChargeePrecedente);
}

TTransactionBackendMemorisationJetonLoginBBEE::TTransactionBackendMemorisationJetonLoginBBEE(
    IPtr<IMemorisationJetonLoginBBEE> AMemorisation, TypeJetonLoginBBEE AJeton)
    : TImplemente(true), FMemorisation(std::move(AMemorisation)), FJeton(AJeton) {}

int32_t TTransactionBackendMemorisationJetonLoginBBEE::Commencer(const IPtr<IJournalInvocationsServices>&) {
  FJetonPrecedent = FMemorisation->GetJeton();
  // With 12 in force and 12 asked for, nothing changes and Terminer does nothing. With 15 asked
  // for, the login of 12 is saved, 15 is stored with an empty login, and Terminer puts back 12
  // with its login.
  if (FJetonPrecedent == FJeton) return 0;
  FLoginPrecedent = FMemorisation->GetLogin();
  FRemplace = true;
  FMemorisation->MemoriserJeton(FJeton, TypeLoginOffusque());
  return 0;
}

void TTransactionBackendMemorisationJetonLoginBBEE::Terminer(bool) {
  if (!FRemplace) return;
  FRemplace = false;
  FMemorisation->MemoriserJeton(FJetonPrecedent, FLoginPrecedent);
}

}  // namespace ql
