/*
 * Makes a served user base in two calls and follows it until it goes. InstancierBase builds the
 * base, gives it to a database object, installs the commands' journal and subscribes to the
 * database object's events. PublierBaseCreee, called afterwards on the result, fills the service
 * list of the base's interlocutor and publishes the base of identifier 0. When the destruction
 * event comes, the base is unpublished if it was the published one, and its service list is
 * emptied. The callback roles and the mail sender are kept from construction for use at
 * publication.
 */
#include "controller/servicesuti/InstanciateurBaseUTIServeur.h"

#include <memory>
#include <utility>

#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"
#include "controller/gestionbu/DonneesAnnexesBaseUTI.h"
#include "controller/servicesuti/BesoinsSynchroBaseProduit.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "data/transactions/InvocateursCommandesNotifications.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"

namespace ql {

TInstanciateurBaseUTIServeur::TInstanciateurBaseUTIServeur(IPtr<IInformationApplication> AInformation,
                                                           IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
                                                           IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
                                                           uint8_t AGenreBase, uint32_t ARolesCallbacks,
                                                           IPtr<IGestionEnvoiMail> AEnvoiMail)
    : TInstanciateurBaseUTI(std::move(AInformation), nullptr, std::move(AGestionSessions), std::move(ANotifieurEvents),
                            nullptr, AGenreBase),
      FRolesCallbacks(ARolesCallbacks),
      FEnvoiMail(std::move(AEnvoiMail)) {}

void TInstanciateurBaseUTIServeur::InstancierBase(uint32_t AIdentifiant, uint8_t AOptions,
                                                  uint8_t AOptionServeursDonnees,
                                                  const IPtr<IInstanciateurNotifiantCommandesModifications>& ANotifiant,
                                                  TBaseXiUTI*& ABase, IPtr<TNetBaseUTI>& ANetBase) {
  const auto identifiant = static_cast<int32_t>(AIdentifiant);
  IPtr<IAccesseurLectureSessionCourante> accesseur;
  // Without a session manager the accessor stays nil, and the base is made with that nil accessor.
  if (GetGestionSessions()) accesseur = GetGestionSessions()->GetAccesseurSessionCourante();
  std::unique_ptr<TBaseXiUTI> base =
      CreerBaseXi<TBaseXiUTI>(identifiant, accesseur, GetNotifieurEvents(), GetOptions(), AOptions);
  // Taken before the move below, which empties the unique_ptr: the later steps and ABase still
  // need the typed pointer.
  TBaseXiUTI* baseUTI = base.get();
  IPtr<TNetBaseUTI> netBase = CreerNetBase<TNetBaseUTI>(identifiant, std::move(base), true,
                                                        IPtr<IPersonnalisationNetBase>(this), GetInformation());
  // The data servers of a served base resynchronise after its committed changes.
  netBase->SetOptions(kOptionNetBaseAnnonceBesoinsSynchro);
  baseUTI->GetTable<TXiServeurDonnees>()->SetModeMonoServeur(AOptionServeursDonnees != 0);
  InstallerJournalisationCommandes(*netBase, netBase->CreerEcrivainCommandesFichier(), ANotifiant);
  // The engine never calls the closing hooks of a served base: its release
  // is followed here (the instantiator outlives the bases it makes).
  netBase->GetEvenements()->AjouterAbonne(
      TEvenementNetBase::De<&TInstanciateurBaseUTIServeur::SurEvenementNetBase>(this));
  // The outputs are written last, so a step that throws leaves the caller's two variables as they
  // were.
  ABase = baseUTI;
  ANetBase = std::move(netBase);
}

void TInstanciateurBaseUTIServeur::PublierBaseCreee(TNetBaseUTI& ANetBase) {
  TBaseXiUTI& base = *ANetBase.GetBaseUTI();
  const IPtr<IInterlocuteur>& interlocuteur = ANetBase.GetInterlocuteur();
  TListeProxiesServicesInvocables& services = *interlocuteur->GetServices();
  const IPtr<IFabriqueInvocateursInterlocuteurs> fabrique =
      Creer<TFabriqueInvocateursCommandesNotificationsCallbacks>(ANetBase, static_cast<int32_t>(FRolesCallbacks));
  CreerServicesBaseUtilisateurs(&services, &base, &ANetBase, fabrique, FEnvoiMail);
  // The hook runs before the identifier test, so what a derived class adds is also there on bases
  // that are not published.
  ApresCreationServices(services);
  if (ANetBase.GetGenre() != 0) return;
  DeclarerProxiesNotificationsBaseUTI(base, ANetBase);
  // Without a session manager (bases made for a check) the calls carry no
  // annex data.
  auto* interlocuteurBase = dynamic_cast<TInterlocuteur*>(interlocuteur.Get());
  // An interlocutor of another class than TInterlocuteur is passed over without error, and the
  // publication goes on.
  if (interlocuteurBase != nullptr && GetGestionSessions())
    interlocuteurBase->SetGestionDonneesAnnexes(CreerGestionDonneesAnnexesBaseUTI(false, GetGestionSessions()));
  // Marked published on its own interlocutor; it reaches the receiving
  // interlocutors when the user base is put into service.
  PublierBase(&ANetBase, false);
}

IPtr<IInterlocuteur> TInstanciateurBaseUTIServeur::GetInterlocuteurPublication() {
  return ChercherInterlocuteurParRoles(kRolesReceveursBaseUTI);
}

void TInstanciateurBaseUTIServeur::AvantFermetureNetBase(TNetBase* ANetBase) { DepublierBase(ANetBase); }

// The comparison keeps the end of one base from withdrawing another that is published. The closing
// hook and the destruction event can therefore both call this for a base that is not the published
// one, with no effect.
void TInstanciateurBaseUTIServeur::DepublierBase(TNetBase* ANetBase) {
  if (ANetBase == GetBasePubliee()) PublierBase(nullptr, false);
}

// Acts on the destruction event and ignores the others. The interlocutor and its list are each
// tested, so a base lacking either is still unpublished.
void TInstanciateurBaseUTIServeur::SurEvenementNetBase(TNetBase* ANetBase, TypeEvenementNetBase AEvenement) {
  if (AEvenement != evt_DestructionBase) return;
  DepublierBase(ANetBase);
  // The services hold the base by address: they go before it.
  if (const IPtr<IInterlocuteur>& interlocuteur = ANetBase->GetInterlocuteur())
    if (TListeProxiesServicesInvocables* services = interlocuteur->GetServices()) services->Vider();
}

}  // namespace ql
