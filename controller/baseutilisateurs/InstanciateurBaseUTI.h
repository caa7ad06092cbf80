// The user base's instantiators: the one both programs share, the server's
// (the base a controller serves), and the console's client of a
// controller's user base with its product flavour. The client's copy
// receives the base from the controller, follows the state of its data
// servers and tells the controller when it closes.
//
//   auto instanciateur = Creer<TInstanciateurBaseUTIKXClient>(information, sessions, notifieur, chiffrement,
//                                                               2, 2, fournisseur, 1024, nullptr);
//   instanciateur->InstancierBase(0, base, netBase);
#pragma once

#include <cstdint>
#include <functional>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "data/netbase/InstanciateurBaseAvecSession.h"
#include "data/netdonnees/CommandeModification.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/invocation/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"

namespace ql {

// Shared by both programs: the encryption client and an option byte. A
// user base gets the user-profiles file object when the instantiator gives
// formatter classes (none here).
class TInstanciateurBaseUTI : public TInstanciateurBaseAvecSession {
  QL_CLASSE(TInstanciateurBaseUTI, TInstanciateurBaseAvecSession)

 public:
  TInstanciateurBaseUTI(IPtr<IInformationApplication> AInformation, IPtr<IObservateurInstanciateurBase> AObservateur,
                        IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
                        IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
                        IPtr<TGestionChiffrementAsymSecretChiffrementSymetriqueClient> AChiffrement,
                        uint8_t AOptions);

  // A TNetFichierParametresUtilisateurs for a TNetBaseUTI when there are
  // formatter classes; nil otherwise.
  IPtr<IInterface> CreerFichierNetBase(TNetBase* ANetBase) override;
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override { return nullptr; }

  const IPtr<TGestionChiffrementAsymSecretChiffrementSymetriqueClient>& GetChiffrement() const { return FChiffrement; }
  uint8_t GetOptions() const { return FOptions; }

 private:
  IPtr<TGestionChiffrementAsymSecretChiffrementSymetriqueClient> FChiffrement;
  uint8_t FOptions;
};

// The server's: the base it serves with option set 2, its notification
// proxies declared once, its data servers not limited to one unless asked,
// the annex data of its services' calls, and its commands written to its
// own file and broadcast to the programs holding a copy.
class TInstanciateurBaseUTIServeur : public TInstanciateurBaseUTI {
  QL_CLASSE(TInstanciateurBaseUTIServeur, TInstanciateurBaseUTI)

 public:
  // ATypeClient: the kind of client the served base's callbacks act as
  // (the controller gives kTypeClientControleur).
  TInstanciateurBaseUTIServeur(IPtr<IInformationApplication> AInformation,
                               IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
                               IPtr<INotifieurEventImpactantSession> ANotifieurEvents, uint32_t ATypeClient);

  // The annex data the base's interlocutor reads with each call to the
  // base's services (the composition root gives the user base's, without
  // the current-session accessor); nil: none.
  void SetGestionDonneesAnnexes(IPtr<IGestionDonneesAnnexes> AGestion) { FGestionDonneesAnnexes = std::move(AGestion); }
  const IPtr<IGestionDonneesAnnexes>& GetGestionDonneesAnnexes() const { return FGestionDonneesAnnexes; }
  uint32_t GetTypeClient() const { return FTypeClient; }

 protected:
  // Creates the pair: a TBaseXiUTI and its TNetBaseUTI (not publishable),
  // the notification proxies, ModeMonoServeur := AModeMonoServeur, the
  // annex data on the base's interlocutor, then the commands' journal in
  // the base's file with the broadcaster ANotifiant makes (none when nil).
  void CreerBaseServeur(int32_t AGenre, bool AModeMonoServeur,
                        const IPtr<IInstanciateurNotifiantCommandesModifications>& ANotifiant, TBaseXiUTI*& ABase,
                        IPtr<TNetBaseUTI>& ANetBase);

 private:
  uint32_t FTypeClient;
  IPtr<IGestionDonneesAnnexes> FGestionDonneesAnnexes;
};

// Told of each base and NetBase the client creates.
using TCallbackCreationBaseUTI = std::function<void(TBaseXiUTI* ABase, TNetBaseUTI* ANetBase)>;

class TInstanciateurBaseUTIClient : public TInstanciateurBaseUTI {
  QL_CLASSE(TInstanciateurBaseUTIClient, TInstanciateurBaseUTI)

 public:
  // AOptions1 and AOptions2 are the user base's two option bytes (the
  // console gives 2 and 2); AFournisseur hands out the connection to the
  // administered controller, found by ARolesPublication (the console gives
  // 1024). ACallbackCreation may be empty.
  TInstanciateurBaseUTIClient(IPtr<IInformationApplication> AInformation,
                              IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
                              IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
                              IPtr<TGestionChiffrementAsymSecretChiffrementSymetriqueClient> AChiffrement,
                              uint8_t AOptions1, uint8_t AOptions2, IPtr<IFournisseurInterlocuteur> AFournisseur,
                              uint32_t ARolesPublication, TCallbackCreationBaseUTI ACallbackCreation);

  // A TBaseXiUTI with the session manager's accessor, its TNetBaseUTI, the
  // manager of the commands the controller publishes, and the subscriber
  // that follows the servers' states.
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override;
  // The provider's connection with the publication roles; nil when none.
  IPtr<IInterlocuteur> GetInterlocuteurPublication() override;
  // Tells the controller first when the base offers the signalling service;
  // a failure stops the closing there.
  void FermetureNetBase(TNetBase* ANetBase) override;

  uint32_t GetRolesPublication() const { return FRolesPublication; }

 private:
  uint8_t FOptions2;
  IPtr<IFournisseurInterlocuteur> FFournisseur;
  uint32_t FRolesPublication;
  TCallbackCreationBaseUTI FCallbackCreation;
};

// The product's client: the user base writing 10.0.0.1 as PQL_KX, with
// its four initial-article managers (the supervisor created when missing).
class TInstanciateurBaseUTIKXClient : public TInstanciateurBaseUTIClient {
  QL_CLASSE(TInstanciateurBaseUTIKXClient, TInstanciateurBaseUTIClient)

 public:
  using TInstanciateurBaseUTIClient::TInstanciateurBaseUTIClient;
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override;
};

}  // namespace ql
