// The user base's instantiators: the one both programs share (the server's,
// which creates the base's services, is in controller/servicesuti/), and the
// console's client of a controller's user base with its product flavour.
// The client's copy receives the base from the controller, follows the state
// of its data servers and tells the controller when it closes.
//
//   auto instanciateur = Creer<TInstanciateurBaseUTIKXClient>(information, sessions, notifieur, chiffrement,
//                                                               2, 2, fournisseur, 1024, nullptr);
//   instanciateur->InstancierBase(0, base, netBase);
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "data/bases/I_GestionnaireArticlesInitiaux.h"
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

// Makes the initial-article manager of one table of a base. The product's
// managers of the groups and security policies create through services and
// live with them (controller/servicesuti/GestionnairesArticlesInitiauxKX.h).
using TFabriqueGestionnaireInitialUTI = std::function<IPtr<IGestionnaireArticlesInitiaux>(TBaseXiUTI* ABase)>;

// The product's client: the user base writing 10.0.0.1 as PQL_KX, with
// its four initial-article managers (the supervisor created when missing).
class TInstanciateurBaseUTIKXClient : public TInstanciateurBaseUTIClient {
  QL_CLASSE(TInstanciateurBaseUTIKXClient, TInstanciateurBaseUTIClient)

 public:
  using TInstanciateurBaseUTIClient::TInstanciateurBaseUTIClient;
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override;

  // The managers of the groups and of the security policies of the next
  // bases; unset: the groups' common manager and no policy manager.
  void SetFabriquesGestionnairesInitiaux(TFabriqueGestionnaireInitialUTI AGroupes,
                                         TFabriqueGestionnaireInitialUTI APolitiqueSecurite) {
    FFabriqueGroupes = std::move(AGroupes);
    FFabriquePolitiqueSecurite = std::move(APolitiqueSecurite);
  }

 private:
  TFabriqueGestionnaireInitialUTI FFabriqueGroupes;
  TFabriqueGestionnaireInitialUTI FFabriquePolitiqueSecurite;
};

}  // namespace ql
