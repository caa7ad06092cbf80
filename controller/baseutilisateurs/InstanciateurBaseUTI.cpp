/*
 * Builds a client's user base in layers. The client instantiator creates the base, wraps it in its
 * NetBase, then attaches the command manager and the server-state subscriber before calling the
 * creation callback. The product's instantiator runs all of that first, then adds the product
 * identity, the single-server mode and the initial-article managers. Closing runs the other way:
 * the controller is told while the base can still give its services, and the inherited closing
 * comes last.
 */
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"

#include <utility>

#include "controller/baseutilisateurs/AbonneModificationEtatServeursUTI.h"
#include "controller/baseutilisateurs/GestionnairesArticlesInitiauxUTI.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/baseutilisateurs/fichier/NetFichierParametresUtilisateurs.h"
#include "data/administration/I_ServiceSignalementNetBaseDistante.h"

namespace ql {

TInstanciateurBaseUTI::TInstanciateurBaseUTI(
    IPtr<IInformationApplication> AInformation, IPtr<IObservateurInstanciateurBase> AObservateur,
    IPtr<IGestionSessionsUtilisateurs> AGestionSessions, IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
    IPtr<TGestionChiffrementAsymSecretChiffrementSymetriqueClient> AChiffrement, uint8_t AOptions)
    : TInstanciateurBaseAvecSession(std::move(AInformation), std::move(AObservateur), std::move(AGestionSessions),
                                    std::move(ANotifieurEvents)),
      FChiffrement(std::move(AChiffrement)),
      FOptions(AOptions) {}

IPtr<IInterface> TInstanciateurBaseUTI::CreerFichierNetBase(TNetBase* ANetBase) {
  auto* netBase = dynamic_cast<TNetBaseUTI*>(ANetBase);
  IPtr<IListeNetFormatterClass> liste = GetListeNetFormatterClass();
  // The class's own GetListeNetFormatterClass returns nil, so a file object is made only when a
  // derived class overrides it.
  if (netBase == nullptr || !liste) return nullptr;
  const IPtr<TNetFichierParametresUtilisateurs> fichier =
      TNetFichierParametresUtilisateurs::Creer(*netBase, std::move(liste), netBase->GetContexteSerialisation());
  return IPtr<IInterface>(static_cast<IFichierNetBase*>(fichier.Get()));
}

TInstanciateurBaseUTIClient::TInstanciateurBaseUTIClient(
    IPtr<IInformationApplication> AInformation, IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
    IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
    IPtr<TGestionChiffrementAsymSecretChiffrementSymetriqueClient> AChiffrement, uint8_t AOptions1, uint8_t AOptions2,
    IPtr<IFournisseurInterlocuteur> AFournisseur, uint32_t ARolesPublication,
    TCallbackCreationBaseUTI ACallbackCreation)
    : TInstanciateurBaseUTI(std::move(AInformation), nullptr, std::move(AGestionSessions), std::move(ANotifieurEvents),
                            std::move(AChiffrement), AOptions1),
      FOptions2(AOptions2),
      FFournisseur(std::move(AFournisseur)),
      FRolesPublication(ARolesPublication),
      FCallbackCreation(std::move(ACallbackCreation)) {}

void TInstanciateurBaseUTIClient::InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) {
  IPtr<IAccesseurLectureSessionCourante> accesseur;
  // Without a session manager the base is still created, with a null accessor.
  if (GetGestionSessions()) accesseur = GetGestionSessions()->GetAccesseurSessionCourante();
  std::unique_ptr<TBaseXiUTI> base =
      CreerBaseXi<TBaseXiUTI>(AGenre, accesseur, GetNotifieurEvents(), GetOptions(), FOptions2);
  // Taken before the move below, which leaves the unique_ptr empty; from then on this pointer only
  // observes the base.
  TBaseXiUTI* baseUTI = base.get();
  const IPtr<TNetBaseUTI> netBase = CreerNetBase<TNetBaseUTI>(
      AGenre, std::move(base), false, IPtr<IPersonnalisationNetBase>(this), GetInformation());
  // The copy follows the commands the controller publishes.
  TGestionNotificationsCommandesModifications::Installer(*netBase);
  TAbonneModificationEtatServeursUTI::Creer(*baseUTI);
  // Called once the command manager and the subscriber are in place, but before the caller's own
  // variables are set.
  if (FCallbackCreation) FCallbackCreation(baseUTI, netBase.Get());
  // Both results are assigned last, so an exception in an earlier step leaves the caller's
  // variables unchanged. ABase does not own the base, whose ownership went to CreerNetBase.
  ABase = baseUTI;
  ANetBase = netBase;
}

IPtr<IInterlocuteur> TInstanciateurBaseUTIClient::GetInterlocuteurPublication() {
  return FFournisseur ? FFournisseur->ChercherInterlocuteur(FRolesPublication) : nullptr;
}

void TInstanciateurBaseUTIClient::FermetureNetBase(TNetBase* ANetBase) {
  IPtr<IInterface> service;
  // A base without the signalling service goes straight to the inherited closing.
  if (ANetBase->GetBase()->TryGetService(IServiceSignalementNetBaseDistante::IID, service)) {
    Interroger<IServiceSignalementNetBaseDistante>(service)->SignalerFermeture();
  }
  TInstanciateurBaseUTI::FermetureNetBase(ANetBase);
}

void TInstanciateurBaseUTIKXClient::InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) {
  // The creation callback runs inside this call, so it sees the base before the product, the
  // single-server mode and the managers below are set.
  TInstanciateurBaseUTIClient::InstancierBase(AGenre, ABase, ANetBase);
  // Holds because the inherited method has just stored a TNetBaseUTI there.
  auto* netBase = static_cast<TNetBaseUTI*>(ANetBase.Get());
  TBaseXiUTI* base = netBase->GetBaseUTI();
  TNetBaseUTI::DefinirProduitEtVersion(*netBase, PQL_KX, 1, 0);
  // This product's base serves a single data server.
  base->GetTable<TXiServeurDonnees>()->SetModeMonoServeur(true);
  // This manager records the single server's number in the table whose mode was switched on just
  // above.
  netBase->SetGestionnaireServeursDonnees(Creer<TGestionnaireServeursDonneesInitiauxMonoServeur>(base));
  netBase->SetGestionnaireUtilisateurs(Creer<TGestionnaireUtilisateursInitiaux>(base, true));
  // The factories are read now, so SetFabriquesGestionnairesInitiaux must be called before the
  // base is instantiated; a later call only affects the following bases.
  netBase->SetGestionnaireGroupes(FFabriqueGroupes ? FFabriqueGroupes(base)
                                                   : Creer<TGestionnaireGroupesUtilisateursInitiaux>(base));
  if (FFabriquePolitiqueSecurite) netBase->SetGestionnairePolitiqueSecurite(FFabriquePolitiqueSecurite(base));
}

}  // namespace ql
