// The publication of a server's base: putting it into service starts the
// TCP server listening and, when an announcement protocol is on, the UDP
// announcement on the local network; taking it out of service warns the
// connected applications and stops both. The participants
// (IAbonneGestionPublication) are told before and asked first: the first
// exception stops putting into service. A failure is journalled ("HIST",
// status 2) with the flavour's text, except the refusals the asker corrects
// (no usable super administrator, applications connected).
//
// The TCP server holds the port, the listen address and the silent-client
// option; the object holds the announcement settings (made from the UDP port
// it is given). Both are loaded from the connection settings store when the
// object is made, and every setter saves them through it without stopping
// or restarting anything.
//
// A SAML or WS-Federation configuration whose provider's metadata are
// still awaited (the first download of a fresh data root has not ended)
// does not refuse the putting into service: it waits
// (AttenteMetadataDelegations.h) and its delegation is made when the
// metadata arrive, while the base is still in service.
//
// A flavour gives its journal texts and its check of the connected clients.
// Main thread only; a transition asked while another runs (a nested wait of
// one letting the next in) is refused, so that transitions never overlap.
#pragma once

#include <memory>
#include <vector>

#include "comm/signalement/ParamSignalementUdp.h"
#include "comm/signalement/ServeurSignalementUdp.h"
#include "comm/tcp/I_Serveur.h"
#include "controller/administration/I_AdministrationGestionPublication.h"
#include "controller/delegation/AttenteMetadataDelegations.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "controller/parametres/I_StockageParametresConnexionServeur.h"
#include "data/administration/I_AbonneGestionPublication.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(AdminServeurPublication_RS_TransitionEnCours,
                  u"Une mise en service ou un arrêt de la mise en service est déjà en cours.")
class TAdminServeurPublication : public TImplemente<TObjetInterfacable, IAdministrationGestionPublication> {
  QL_CLASSE(TAdminServeurPublication, TObjetInterfacable)

 public:
  // Loads the stored settings (when AStockage is given) into the TCP server
  // and the announcement settings, then registers AParticipants (each an
  // IAbonneGestionPublication) in order. ADelegation may be nil.
  TAdminServeurPublication(IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionSessionsUtilisateurs> ASessions,
                           IPtr<IServeur> AServeurTcp, uint16_t APortUdp,
                           IPtr<IStockageParametresConnexionServeur> AStockage, IPtr<IAdminJournalEvenement> AJournal,
                           std::vector<IPtr<IInterface>> AParticipants,
                           IPtr<IGestionDelegationDAuthentification> ADelegation,
                           IPtr<IGestionnaireMiseAjourFichiers> AMiseAJourFichiers = nullptr);
  ~TAdminServeurPublication() override;

  IPtr<IInvocateurMultipleInterface> GetAbonnes() override { return FAbonnes; }
  // The participants given at creation.
  const std::vector<IPtr<IInterface>>& GetParticipants() const { return FAbonnesInitiaux; }
  // Whether the announcement server runs.
  bool SignalementActif() const { return FServeurUdp != nullptr; }

  // True while the TCP server is active.
  bool EstEnService() override;
  void ArreterMiseEnService(const TypeContexteDesactivation& AContexte) override;
  void MettreEnService(const TypeContexteActivation& AContexte) override;
  // Whether the base is in service (the stop then has something to do).
  bool AccepteArretMiseEnService(TypeModeDeconnexionApplicatif AMotif, int32_t AOption) override;

  // The TCP server's port and listen address as they were when the object
  // was made (before the stored ones were loaded), the standard
  // announcement of the UDP port given; saved. A port of 0 would leave the
  // controller listening where no application looks for it.
  void InitialiserParametres() override;
  void DeconnecterSession(const TGUID& AIdSession) override;
  // The configurations whose delegation awaits their metadata.
  std::vector<TGUID> DelegationsEnAttente() const { return FAttenteMetadata.EnAttente(dcLourd); }
  bool GetActiverUDP() override;
  void SetActiverUDP(bool AActiver) override;
  uint16_t GetPortUDP() override;
  void SetPortUDP(uint16_t APortUDP) override;
  platform::TAdresseSocket GetAdresseGroupeMulticastIPV4() override;
  void SetAdresseGroupeMulticastIPV4(const platform::TAdresseSocket& AAdresse) override;
  uint16_t GetPortTCP() override;
  void SetPortTCP(uint16_t APortTCP) override;
  String GetAdresseEcoute() override;
  void SetAdresseEcoute(const String& AAdresseEcoute) override;
  bool GetDeconnecterClientsMorts() override;
  void SetDeconnecterClientsMorts(bool AValeur) override;

 protected:
  // Hooks, empty here.
  virtual void SurDebutArret(const TypeContexteDesactivation&) {}
  // Raises when the connected applications forbid the stop.
  virtual void VerifierClientsAvantArret() = 0;
  virtual void SurDebutMiseEnService() {}
  virtual void SurArretPublication() {}
  virtual void SurDemarragePublication() {}
  virtual void SurChangementEtat(bool) {}
  // The journal texts; empty here.
  virtual String GetTexteMiseEnService() { return {}; }
  virtual String GetTexteEchecMiseEnService(const std::exception&) { return {}; }
  virtual String GetTexteArretMiseEnService() { return {}; }
  virtual String GetTexteEchecArretMiseEnService(const std::exception&) { return {}; }

  // The destruction's steps (stop of the publication, journal entry,
  // participants unregistered, delegations of heavy clients removed): a
  // flavour calls it from its own destructor so that its texts are used;
  // once only.
  void Liberer() noexcept;

  const IPtr<IGestionSessionsUtilisateurs>& Sessions() const { return FSessions; }
  void Journaliser(int32_t AStatut, StringView ATexte);
  // The message of the exception AException carries (std::nested_exception);
  // false when it carries none.
  static bool MessageExceptionInterne(const std::exception& AException, String& AMessage);

 private:
  void DemarrerPublication();
  void ArreterPublication();
  void VerifierDelegations();
  void RetirerDelegations();
  void Enregistrer();
  void DebuterTransition();

  const IPtr<IInvocateurMultipleInterface> FAbonnes;
  IPtr<IServeur> FServeurTcp;
  TParamSignalementUdp FParametresUdp;
  std::unique_ptr<TServeurSignalementUdp> FServeurUdp;
  IPtr<IStockageParametresConnexionServeur> FStockage;
  IPtr<IAdminJournalEvenement> FJournal;
  IPtr<IGestionDelegationDAuthentification> FDelegation;
  TAttenteMetadataDelegations FAttenteMetadata;
  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IGestionSessionsUtilisateurs> FSessions;
  std::vector<IPtr<IInterface>> FAbonnesInitiaux;
  // What InitialiserParametres puts back.
  uint16_t FPortUdpInitial = 0;
  uint16_t FPortTcpInitial = 0;
  String FAdresseEcouteInitiale;
  bool FTransitionEnCours = false;
  bool FLibere = false;

 protected:
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
