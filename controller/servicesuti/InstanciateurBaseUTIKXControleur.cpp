#include "controller/servicesuti/InstanciateurBaseUTIKXControleur.h"

#include <memory>
#include <utility>

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "controller/servicesuti/GestionnairesArticlesInitiauxKX.h"
#include "controller/baseutilisateurs/fichier/NetFormatterBaseUtilisateurs.h"
#include "controller/logins/GestionnaireDroitModifMdPUtilisateurKX.h"
#include "controller/messagerie/GestionNotificationsMailSecurite.h"
#include "controller/messagerie/notifications/NotifieurAnalyseSecurite.h"
#include "controller/messagerie/notifications/ServiceDemandeActivationNotificationDiagnostic.h"
#include "controller/messagerie/notifications/TachePurgeNotificationsApplicatives.h"
#include "controller/parametres/NoeudsParametres.h"
#include "controller/securisationcompte/JournalisationChangementsMdP.h"
#include "controller/securisationcompte/VerrouillageCodePIN.h"
#include "controller/servicesuti/InterventionsBaseUtilisateursKX.h"
#include "controller/servicesuti/serveurs/SurveillanceLancementServeursUTI.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/traces/TraceurAsyncLogStatistiques.h"
#include "security/securisationcompte/MemorisationJetonReconnexionAutoDoubleAuth.h"

namespace ql {

namespace {

// The invocation journal over a statistics-providing tracer in the data
// folder; writing nothing without the folder service.
IPtr<TJournalInvocationsServices> CreerJournalInvocationsBaseUTI(const TypeCollaborateursBaseUTIControleur& ACollab) {
  if (!ACollab.DossierSpecial) return Creer<TJournalInvocationsServices>(nullptr);
  return Creer<TJournalInvocationsServices>(CreerPossede<TTraceurAsyncLogStatistiques>(
      DossierJournalInvocationsServices(ACollab.DossierSpecial->GetDossierDonnees(),
                                        kJournalInvocationsServicesBaseUTI),
      kNbFichiersJournalInvocationsServices, ACollab.ListeFournisseursLogStatistiques,
      String(kJournalInvocationsServicesBaseUTI)));
}

}  // namespace

TInstanciateurBaseUTIKXControleur::TInstanciateurBaseUTIKXControleur(
    IPtr<IInformationApplication> AInformation, IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
    IPtr<INotifieurEventImpactantSession> ANotifieurEvents, TypeCollaborateursBaseUTIControleur ACollaborateurs)
    : TInstanciateurBaseUTIServeur(std::move(AInformation), std::move(AGestionSessions), std::move(ANotifieurEvents),
                                   kGenreBaseUTIServeur, kTypeClientControleur, ACollaborateurs.GestionEnvoiMail),
      FCollaborateurs(std::move(ACollaborateurs)),
      FListeFormatters(TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseUtilisateurs>(
          IPtr<IInterface>(FCollaborateurs.ChiffrementSecrets))),
      FJournalInvocations(CreerJournalInvocationsBaseUTI(FCollaborateurs)) {}

void TInstanciateurBaseUTIKXControleur::InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) {
  TBaseXiUTI* baseUTI = nullptr;
  IPtr<TNetBaseUTI> netBase;
  InstancierBase(static_cast<uint32_t>(AGenre), kOptionsBaseUTIControleur, kOptionServeursDonneesControleur,
                 Creer<TInstanciateurNotifiantCommandesModificationsNotificationsCS>(), baseUTI, netBase);
  TNetBaseUTI::DefinirProduitEtVersion(*netBase, PQL_KX, 1, 0);
  if (IPtr<IInterventionsBaseUtilisateurs> interventions = CreerInterventionsBaseUtilisateursKX(*baseUTI))
    netBase->SetInterventions(std::move(interventions));
  netBase->SetGestionnaireUtilisateurs(Creer<TGestionnaireUtilisateursInitiaux>(baseUTI, true));
  netBase->SetGestionnaireGroupes(Creer<TGestionnaireGroupesUtilisateursInitiauxKX>(baseUTI));
  netBase->SetGestionnairePolitiqueSecurite(Creer<TGestionnairePolitiqueSecuriteKX>(baseUTI));
  TDictionnaireExtensions& extensions = baseUTI->GetDictionnaireExtensions();
  extensions.AjouterExtension(IInformationApplication::IID, IPtr<IInterface>(GetInformation()));
  extensions.AjouterExtension(IGestionnaireDroitModifMdPUtilisateur::IID,
                              CreerGestionnaireDroitModifMdPUtilisateurKX(*baseUTI));
  CreerJournalisationChangementsMdPUTI(*baseUTI, *netBase);
  CreerTachePurgeNotificationsApplicatives(*baseUTI, *netBase);
  CreerNotifieurAnalyseSecuriteBaseUTI(*baseUTI, *netBase);
  CreerGestionNotificationsMailSecurite(*baseUTI, *netBase);
  // Owned by the base: saved to the data folder when the base goes.
  auto jetons = std::make_unique<TMemorisationJetonReconnexionAutoDoubleAuth>(kDelaiJetonsReconnexionBaseUTISecondes,
                                                                              FCollaborateurs.DossierSpecial);
  baseUTI->EnregistrerObjet<TMemorisationJetonReconnexionAutoDoubleAuth>(jetons.get(), true);
  static_cast<void>(jetons.release());  // the base's dictionary owns it now
  // The PIN lock-out of the base's users, its delay from the settings.
  auto verrouillage = TVerrouillageCodePIN::CreerSelonReglages();
  baseUTI->EnregistrerObjet<TVerrouillageCodePIN>(verrouillage.get(), true);
  static_cast<void>(verrouillage.release());
  CreerSurveillanceLancementServeursUTI(*baseUTI, *netBase);
  PublierBaseCreee(*netBase);
  ABase = baseUTI;
  ANetBase = netBase;
}

IPtr<IInterventionsBaseUtilisateurs> TInstanciateurBaseUTIKXControleur::CreerInterventionsBaseUtilisateursKX(
    TBaseXiUTI& ABase) {
  return Creer<TInterventionsBaseUtilisateursKX>(&ABase);
}

IPtr<IInterface> TInstanciateurBaseUTIKXControleur::CreerGestionnaireDroitModifMdPUtilisateurKX(TBaseXiUTI&) {
  if (FCollaborateurs.DictionnaireApplication == nullptr) return nullptr;
  return Creer<TGestionnaireDroitModifMdPUtilisateurKX>(*FCollaborateurs.DictionnaireApplication);
}

void TInstanciateurBaseUTIKXControleur::CreerJournalisationChangementsMdPUTI(TBaseXiUTI& ABase, TNetBaseUTI&) {
  // Without the controller's security journal there is nothing to write to.
  if (!FCollaborateurs.JournalChangementsMdP) return;
  // Owned by the base, registered in its objects.
  static_cast<void>(TJournalisationChangementsMdPUTI::Creer(ABase, FCollaborateurs.JournalChangementsMdP));
}

void TInstanciateurBaseUTIKXControleur::CreerTachePurgeNotificationsApplicatives(TBaseXiUTI& ABase, TNetBaseUTI&) {
  // Owned by the base, registered in its objects.
  static_cast<void>(TTachePurgeNotificationsApplicatives::Creer(ABase));
}

void TInstanciateurBaseUTIKXControleur::CreerNotifieurAnalyseSecuriteBaseUTI(TBaseXiUTI& ABase, TNetBaseUTI&) {
  TNotifieurAnalyseSecuriteBaseUTI::TypeDemandesConseils demandes;
  // The diagnostic service is asked only at the address the options give
  // (the maker's own address is not built in): without it no advice is
  // emitted.
  demandes.Fabrique = [sessions = FCollaborateurs.SessionsHttp,
                       information = IPtr<IInformationApplication>(GetInformation())](
                          IEmetteurNotification& AEmetteur) -> IPtr<IDemandeActivationNotification> {
    const TypeOptionsCommunProduitsUrlTest& adresse = OptionsCommunProduits().demandeactivationnotification;
    if (!sessions || !information || !adresse.urltestactive || adresse.urltest.empty()) return nullptr;
    return Creer<TServiceDemandeActivationNotificationDiagnostic>(sessions, information, &AEmetteur,
                                                                  adresse.urltest);
  };
  // The hosted-customer number, read at each request: the hosting settings
  // port may change it while the base runs.
  demandes.IdentifiantClient =
      [parametres = FCollaborateurs.DictionnaireApplication
                        ? FCollaborateurs.DictionnaireApplication->Get<IListePersistanceParametresApplicatif>(true)
                        : IPtr<IListePersistanceParametresApplicatif>()]() { return LireNumeroHeberge(parametres.Get()); };
  // Owned by the base, registered in its objects.
  static_cast<void>(TNotifieurAnalyseSecuriteBaseUTI::Creer(ABase, std::move(demandes)));
}

void TInstanciateurBaseUTIKXControleur::CreerGestionNotificationsMailSecurite(TBaseXiUTI& ABase, TNetBaseUTI&) {
  // Without a mail sender there is nothing to mail with.
  if (!FCollaborateurs.GestionEnvoiMail) return;
  // Owned by the base, registered in its objects.
  static_cast<void>(TGestionNotificationsMailSecurite::Creer(ABase, FCollaborateurs.GestionEnvoiMail,
                                                             FCollaborateurs.JournalException));
}

void TInstanciateurBaseUTIKXControleur::CreerSurveillanceLancementServeursUTI(TBaseXiUTI& ABase, TNetBaseUTI&) {
  // Owned by the base, registered in its objects.
  static_cast<void>(TSurveillanceLancementServeursUTI::Creer(ABase, FCollaborateurs.JournalException));
}

}  // namespace ql
