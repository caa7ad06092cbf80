/*
 * Puts a server into and out of service, coordinating its TCP server, its UDP announcements, the
 * heavy client's delegations and the subscribed participants. MettreEnService consults
 * participants and delegations before it opens the servers; ArreterMiseEnService checks and warns
 * the clients before it closes them. FTransitionEnCours refuses a transition asked for during
 * another and also holds back the creation of delegations whose metadata arrive meanwhile. The
 * setters change the TCP server or the UDP settings in memory, then store the whole set through
 * Enregistrer, without restarting the announcement server.
 */
#include "controller/administration/AdminServeurPublication.h"


#include "comm/administration/ErreursActivationDesactivationServeur.h"
#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "controller/gestionbu/DonneesAnnexesBaseUTI.h"
#include "framework/base/Exception.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "security/I_NotifCSDeconnexion.h"

namespace ql {

namespace {

// Clears a transition's flag however it ends.
class TGardeTransition {
 public:
  // Build it only after DebuterTransition has passed: built earlier, it would make the check
  // refuse its own transition, and a refused nested call would clear the flag of the one still
  // running.
  explicit TGardeTransition(bool& AEnCours) : FEnCours(AEnCours) { FEnCours = true; }
  ~TGardeTransition() { FEnCours = false; }
  // A copy would clear the flag at its own end, in the middle of the transition.
  TGardeTransition(const TGardeTransition&) = delete;
  TGardeTransition& operator=(const TGardeTransition&) = delete;

 private:
  bool& FEnCours;
};

IPtr<IAbonneGestionPublication> Participants(const IPtr<IInvocateurMultipleInterface>& AAbonnes) {
  return AAbonnes->InvocateurDe<IAbonneGestionPublication>();
}

}  // namespace

TAdminServeurPublication::TAdminServeurPublication(
    IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionSessionsUtilisateurs> ASessions, IPtr<IServeur> AServeurTcp,
    uint16_t APortUdp, IPtr<IStockageParametresConnexionServeur> AStockage, IPtr<IAdminJournalEvenement> AJournal,
    std::vector<IPtr<IInterface>> AParticipants, IPtr<IGestionDelegationDAuthentification> ADelegation,
    IPtr<IGestionnaireMiseAjourFichiers> AMiseAJourFichiers)
    : TImplemente(true),
      FAbonnes(ListeAbonnesGestionPublication()),
      FServeurTcp(std::move(AServeurTcp)),
      FParametresUdp(TParamSignalementUdp::CreateStd(APortUdp)),
      FStockage(std::move(AStockage)),
      FJournal(std::move(AJournal)),
      FDelegation(std::move(ADelegation)),
      // During a transition the putting into service looks again at its end.
      FAttenteMetadata(FDelegation.Get(), std::move(AMiseAJourFichiers),
                       [this](int32_t AStatut, StringView ATexte) { Journaliser(AStatut, ATexte); },
                       [this] { return !FTransitionEnCours && EstEnService(); }),
      FInterlocuteur(std::move(AInterlocuteur)),
      FSessions(std::move(ASessions)),
      FAbonnesInitiaux(std::move(AParticipants)),
      FPortUdpInitial(APortUdp) {
  // The port and address are noted before the stored settings can replace them: built on port 2000
  // with 3000 in storage, the server uses 3000, and InitialiserParametres brings back 2000.
  if (FServeurTcp) {
    FPortTcpInitial = FServeurTcp->GetPortLocal();
    FAdresseEcouteInitiale = FServeurTcp->GetAdresseLocale();
  }
  if (FStockage && FServeurTcp) FStockage->LireParametresConnexion(*FServeurTcp, &FParametresUdp);
  for (const IPtr<IInterface>& participant : FAbonnesInitiaux) FAbonnes->AjouterAbonne(participant);
}

TAdminServeurPublication::~TAdminServeurPublication() { Liberer(); }

// Virtual calls made from a base destructor no longer reach the derived class, so a derived
// destructor calls this first, while its texts still apply. FLibere then makes the base
// destructor's call do nothing.
void TAdminServeurPublication::Liberer() noexcept {
  if (FLibere) return;
  FLibere = true;
  try {
    // Only the servers are stopped: no client check, no warning to the clients, and no change of
    // state sent to the participants.
    ArreterPublication();
  } catch (const std::exception&) {
    // Going away: the servers are stopped as far as they let themselves.
  }
  for (const IPtr<IInterface>& participant : FAbonnesInitiaux)
    static_cast<void>(FAbonnes->RetirerAbonne(participant));
  // A separate try, so that a failure to stop the servers does not keep the delegations from being
  // withdrawn.
  try {
    RetirerDelegations();
  } catch (const std::exception&) {
    // The delegation manager may be closing too.
  }
}

void TAdminServeurPublication::Journaliser(int32_t AStatut, StringView ATexte) {
  if (FJournal) FJournal->AjouterEvenement({String(kCategorieJournalHistorique)}, AStatut, ATexte);
}

bool TAdminServeurPublication::MessageExceptionInterne(const std::exception& AException, String& AMessage) {
  const auto* const imbriquee = dynamic_cast<const std::nested_exception*>(&AException);
  // rethrow_nested ends the process when nothing is nested, so the pointer is tested first.
  if (imbriquee == nullptr || !imbriquee->nested_ptr()) return false;
  try {
    // Rethrowing is how the nested exception gets back its type, and so its message. One that does
    // not derive from std::exception gives no message, and AMessage is left as it was.
    imbriquee->rethrow_nested();
  } catch (const std::exception& e) {
    AMessage = MessageException(e);
    return true;
  } catch (...) {
    return false;
  }
  return false;
}

void TAdminServeurPublication::DebuterTransition() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Only tests the flag; the guard that the caller builds next sets it.
  if (FTransitionEnCours) throw Exception(ChargerChaineRessource(AdminServeurPublication_RS_TransitionEnCours));
}

bool TAdminServeurPublication::EstEnService() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The TCP server alone decides; the state of the announcement server does not count.
  return FServeurTcp && FServeurTcp->EstActif();
}

bool TAdminServeurPublication::AccepteArretMiseEnService(TypeModeDeconnexionApplicatif, int32_t) {
  return EstEnService();
}

void TAdminServeurPublication::MettreEnService(const TypeContexteActivation& AContexte) {
  DebuterTransition();
  const TGardeTransition garde(FTransitionEnCours);
  try {
    const IPtr<IAbonneGestionPublication> participants = Participants(FAbonnes);
    // Participants and delegations come before DemarrerPublication, so that an exception from
    // either keeps the server from being opened.
    participants->SurPreMiseEnService();
    participants->QueryActivation(TypeContexteActivation(AContexte));
    VerifierDelegations();
    SurDebutMiseEnService();
    try {
      SurDemarragePublication();
      DemarrerPublication();
      participants->SurChangementPublication(true);
      SurChangementEtat(true);
    } catch (...) {
      // Also reached when SurDemarragePublication itself throws, so an override must cope with a
      // start that went only part of the way.
      SurArretPublication();
      throw;
    }
    // Metadata that arrived during the transition created nothing, since the condition given to
    // FAttenteMetadata is false while the flag is set; they are taken up here.
    FAttenteMetadata.CreerArrivees();
  } catch (const EErreurMiseEnServiceMdPAdminNonValide&) {
    // Leaves without a journal entry, as does a lack of memory. These handlers must stay before
    // the one for std::exception, which would otherwise take them.
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    Journaliser(kStatutJournalErreur, GetTexteEchecMiseEnService(e));
    throw;
  }
}

void TAdminServeurPublication::ArreterMiseEnService(const TypeContexteDesactivation& AContexte) {
  DebuterTransition();
  const TGardeTransition garde(FTransitionEnCours);
  try {
    SurDebutArret(AContexte);
    // Before the warning and the stop, so that a refusal leaves the clients undisturbed and the
    // server running.
    if (AContexte.VerifierClients) VerifierClientsAvantArret();
    // The warning must go out before ArreterPublication, while the connections still stand.
    // MDA_Aucun stops without warning.
    if (AContexte.Motif != MDA_Aucun && FInterlocuteur)
      if (TGestionnaireInvocateursMultiplesCS* notifications = FInterlocuteur->GetNotificationsCS())
        notifications->GetInvocateur<INotifCSDeconnexion>()
            ->InvocateurDe<INotifCSDeconnexion>()
            ->SurDeconnexionImminente(AContexte.Motif);
    ArreterPublication();
    SurArretPublication();
    RetirerDelegations();
    Participants(FAbonnes)->SurChangementPublication(false);
    SurChangementEtat(false);
  } catch (const EErreurArretMiseEnServiceClientsConnectes&) {
    // A refusal because of connected clients is an answer to the caller, not a failed stop: it is
    // not journaled.
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    Journaliser(kStatutJournalErreur, GetTexteEchecArretMiseEnService(e));
    throw;
  }
}

void TAdminServeurPublication::DemarrerPublication() {
  if (FServeurTcp) FServeurTcp->Activer(false);
  // Written after the activation, so a TCP server that fails to open leaves no entry of a
  // successful start.
  Journaliser(kStatutJournalInformation, GetTexteMiseEnService());
  // A second putting into service replaces the announcement server: the
  // settings may have changed since the first.
  if (FServeurUdp) {
    const std::unique_ptr<TServeurSignalementUdp> ancien = std::move(FServeurUdp);
    ancien->Desactiver();
  }
  // The announcement is built from the TCP server's message, so without that server there is
  // nothing to announce.
  if (!FParametresUdp.AuMoinsUnProtocoleActif() || !FServeurTcp) return;
  auto serveurUdp = std::make_unique<TServeurSignalementUdp>(FParametresUdp, FServeurTcp->GetMessageSignalement());
  serveurUdp->Activer();
  // Kept only once active: if Activer throws, the local frees the server and FServeurUdp stays
  // empty.
  FServeurUdp = std::move(serveurUdp);
}

void TAdminServeurPublication::ArreterPublication() {
  if (FServeurTcp && FServeurTcp->EstActif()) FServeurTcp->Desactiver();
  Journaliser(kStatutJournalInformation, GetTexteArretMiseEnService());
  if (FServeurUdp) {
    // Freed whatever its stop does.
    const std::unique_ptr<TServeurSignalementUdp> serveurUdp = std::move(FServeurUdp);
    serveurUdp->Desactiver();
  }
}

void TAdminServeurPublication::VerifierDelegations() {
  // Waits left from an earlier putting into service are dropped, so that the list is built afresh,
  // even without a delegation manager.
  FAttenteMetadata.Oublier(dcLourd);
  if (!FDelegation) return;
  try {
    // Every active configuration serving a login mode gets its heavy
    // client's delegation; the first that cannot be made refuses the
    // putting into service (those made before it stay). One whose metadata
    // are still on their way waits for them instead.
    for (const IPtr<IParametresDelegationAuthentification>& parametres : FDelegation->GetTousLesParametres()) {
      // The order matters: Attendre is asked only about configurations that serve the heavy
      // client, and when it answers true the delegation is left for later.
      if (!ParametresServentClient(dcLourd, parametres) || FAttenteMetadata.Attendre(dcLourd, parametres)) continue;
      FDelegation->InstancierDelegation(dcLourd, parametres, false);
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    // The service is refused, so the waits already noted for it must not create delegations
    // afterwards.
    FAttenteMetadata.Oublier(dcLourd);
    throw EErreurMiseEnServiceParametresDelegationsIncorrects(MessageException(e));
  }
  // Listening starts only once the whole list has been gone through without error.
  FAttenteMetadata.Ecouter();
}

void TAdminServeurPublication::RetirerDelegations() {
  // Forgotten before the removal, so that metadata arriving late do not bring back a delegation
  // just removed.
  FAttenteMetadata.Oublier(dcLourd);
  if (FDelegation) FDelegation->SupprimerDelegations(dcLourd);
}

void TAdminServeurPublication::Enregistrer() {
  // TCP and UDP settings are stored together. Without a TCP server nothing is written, and a
  // changed UDP setting lives in memory only.
  if (FStockage && FServeurTcp) FStockage->EcrireParametresConnexion(*FServeurTcp, &FParametresUdp);
}

void TAdminServeurPublication::InitialiserParametres() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FParametresUdp = TParamSignalementUdp::CreateStd(FPortUdpInitial);
  if (FServeurTcp) {
    // Set directly on the server rather than through SetPortTCP and SetAdresseEcoute, so that the
    // settings are stored once, when all are in place.
    FServeurTcp->SetPortLocal(FPortTcpInitial);
    FServeurTcp->SetAdresseLocale(FAdresseEcouteInitiale);
  }
  Enregistrer();
}

bool TAdminServeurPublication::GetActiverUDP() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FParametresUdp.FEcouterIpV4;
}

void TAdminServeurPublication::SetActiverUDP(bool AActiver) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Both protocols are switched together; GetActiverUDP answers from the IPv4 flag alone.
  FParametresUdp.FEcouterIpV4 = AActiver;
  FParametresUdp.FEcouterIpV6 = AActiver;
  Enregistrer();
}

uint16_t TAdminServeurPublication::GetPortUDP() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FParametresUdp.FPortUdp;
}

void TAdminServeurPublication::SetPortUDP(uint16_t APortUDP) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FParametresUdp.FPortUdp = APortUDP;
  Enregistrer();
}

platform::TAdresseSocket TAdminServeurPublication::GetAdresseGroupeMulticastIPV4() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FParametresUdp.FAdresseGroupeMulticastV4;
}

void TAdminServeurPublication::SetAdresseGroupeMulticastIPV4(const platform::TAdresseSocket& AAdresse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The check comes before the assignment: if it throws, the former address stays and nothing is
  // stored.
  FParametresUdp.FAdresseGroupeMulticastV4 = VerifierFamilleIPv4(AAdresse);
  Enregistrer();
}

uint16_t TAdminServeurPublication::GetPortTCP() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Port 0 stands for the absence of a TCP server.
  return FServeurTcp ? FServeurTcp->GetPortLocal() : 0;
}

void TAdminServeurPublication::SetPortTCP(uint16_t APortTCP) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FServeurTcp) FServeurTcp->SetPortLocal(APortTCP);
  Enregistrer();
}

String TAdminServeurPublication::GetAdresseEcoute() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FServeurTcp ? FServeurTcp->GetAdresseLocale() : String();
}

void TAdminServeurPublication::SetAdresseEcoute(const String& AAdresseEcoute) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FServeurTcp) FServeurTcp->SetAdresseLocale(AAdresseEcoute);
  Enregistrer();
}

bool TAdminServeurPublication::GetDeconnecterClientsMorts() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FServeurTcp && FServeurTcp->GetDeconnecterClientsMorts();
}

void TAdminServeurPublication::SetDeconnecterClientsMorts(bool AValeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FServeurTcp) FServeurTcp->SetDeconnecterClientsMorts(AValeur);
  Enregistrer();
}

void TAdminServeurPublication::DeconnecterSession(const TGUID& AIdSession) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The zero GUID names no session and is ignored.
  if (!FSessions || AIdSession == TGUID{}) return;
  // Looked up at each call rather than kept, and the request is dropped when no manager is found.
  const IPtr<IGestionnaireInterlocuteurs> interlocuteurs =
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IGestionnaireInterlocuteurs>(true);
  // The ql:: prefix is needed: inside the class, the method of the same name hides the free
  // function.
  if (interlocuteurs) ql::DeconnecterSession(*interlocuteurs, *FSessions, AIdSession, MDA_DeconnexionParAdministrateur);
}

}  // namespace ql
