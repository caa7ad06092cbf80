// The controller's instantiator of its user base: a served base of the
// product (writing 10.0.0.1 as PQL_KX, opening only files of its own
// product) with the initial users, groups and security policy made sure of,
// and no initial data server. The base's extension dictionary offers the
// application information and the password-change right manager; the
// reconnection tokens of two-factor logins live with the base and are saved
// when it goes; so does the lock-out of its users' PIN checks
// (TVerrouillageCodePIN, its delay read from the settings at each
// instantiation). It holds the collaborators the base's services will use and
// the journal of their invocations ("Journaux/InvocationsServicesBaseUTI/"
// of the data folder, a statistics provider while the instantiator lives).
// The base of identifier 0 is published with its services once it is made
// (its interlocutor reaches clients when the user base is put into service).
// Its formatter registry's secret source is the
// controller's secret-wrapping service, so that the base's file keeps its
// keys wrapped by the base-key certificates.
//
// The collaborators other subsystems make (interventions, password-change
// right manager and journal, notification purge, security analysis and
// mails, server-launch watcher) are created through the Creer... hooks
// below, each called once per instantiation, in the base's creation order.
// The interventions (the groups' functional rights brought up to date as
// they are read), the password-change right manager, the journalling of
// credential changes (with the collaborators' security journal, none
// without one), the security notifications' mailer (when the collaborators
// give a mail sender) and the server-launch watcher (last, with the
// collaborators' exception journal) are made; the other hooks make nothing
// until their subsystems fill them.
#pragma once

#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/servicesuti/InstanciateurBaseUTIServeur.h"
#include "controller/journaux/I_JournalChangementsMdP.h"
#include "controller/journaux/I_JournalException.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/parametres/I_InfosHebergement.h"
#include "data/sessions/I_GestionDeconnexions.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/objets/DeclarationsObjets.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "framework/traces/I_Journal.h"

namespace ql {

// The collaborators of the controller's user base.
struct TypeCollaborateursBaseUTIControleur {
  IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ChiffrementSecrets;
  IPtr<IGestionDeconnexions> GestionDeconnexions;
  IPtr<IInfosHebergement> InfosHebergement;
  IPtr<IJournalChangementsMdP> JournalChangementsMdP;
  IPtr<ICustomJournal> JournalGestionJetons;
  IPtr<IDossierSpecial> DossierSpecial;
  IPtr<IGestionEnvoiMail> GestionEnvoiMail;
  IPtr<IJournalException> JournalException;
  IPtr<IListeFournisseurLogStatistiques> ListeFournisseursLogStatistiques;
  IPtr<ISessionsClientsHttp> SessionsHttp;
  // The application's, where the process-wide functional-rights manager is
  // registered; it outlives the bases. Nil: no password-right manager.
  const TDictionnaireExtensions* DictionnaireApplication = nullptr;
};

// The journal of the invocations of the user base's services: its folder
// below "Journaux/" of the data folder and its statistics folder name.
inline constexpr char16_t kJournalInvocationsServicesBaseUTI[] = u"InvocationsServicesBaseUTI";
// How long a reconnection token of a two-factor login is kept.
inline constexpr int32_t kDelaiJetonsReconnexionBaseUTISecondes = 60;

class TInstanciateurBaseUTIKXControleur : public TInstanciateurBaseUTIServeur {
  QL_CLASSE(TInstanciateurBaseUTIKXControleur, TInstanciateurBaseUTIServeur)

 public:
  // Creates the invocation journal, writing only when the collaborators
  // give the folder service.
  TInstanciateurBaseUTIKXControleur(IPtr<IInformationApplication> AInformation,
                                    IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
                                    IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
                                    TypeCollaborateursBaseUTIControleur ACollaborateurs);

  using TInstanciateurBaseUTIServeur::InstancierBase;
  // The served base of the product, published (PublierBaseCreee) once its
  // companions are made.
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override;
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override { return FListeFormatters; }

  const TypeCollaborateursBaseUTIControleur& GetCollaborateurs() const { return FCollaborateurs; }
  const IPtr<TJournalInvocationsServices>& GetJournalInvocationsServices() const { return FJournalInvocations; }

 protected:
  // ---- Hooks of the collaborators other subsystems make, in call order.
  // The database's interventions; nil: none.
  virtual IPtr<IInterventionsBaseUtilisateurs> CreerInterventionsBaseUtilisateursKX(TBaseXiUTI& ABase);
  // Registered in the base's extension dictionary as
  // IGestionnaireDroitModifMdPUtilisateur; nil: not registered.
  virtual IPtr<IInterface> CreerGestionnaireDroitModifMdPUtilisateurKX(TBaseXiUTI& ABase);
  // Each attaches what it makes to ABase (or its database).
  virtual void CreerJournalisationChangementsMdPUTI(TBaseXiUTI& ABase, TNetBaseUTI& ANetBase);
  virtual void CreerTachePurgeNotificationsApplicatives(TBaseXiUTI& ABase, TNetBaseUTI& ANetBase);
  virtual void CreerNotifieurAnalyseSecuriteBaseUTI(TBaseXiUTI& ABase, TNetBaseUTI& ANetBase);
  // With the collaborators' mail sender and exception journal; nothing
  // without a mail sender.
  virtual void CreerGestionNotificationsMailSecurite(TBaseXiUTI& ABase, TNetBaseUTI& ANetBase);
  // With the collaborators' exception journal.
  virtual void CreerSurveillanceLancementServeursUTI(TBaseXiUTI& ABase, TNetBaseUTI& ANetBase);

 private:
  TypeCollaborateursBaseUTIControleur FCollaborateurs;
  IPtr<IListeNetFormatterClass> FListeFormatters;
  IPtr<TJournalInvocationsServices> FJournalInvocations;
};

}  // namespace ql
