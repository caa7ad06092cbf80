// The controller's remote services to the product's applications and the
// console: the mail profiles,
// whether the controller can send mail, the operations journal's text and
// the remote file system. The composition root creates each on the
// controller's interlocutor's service list, with the current session.
//
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/messagerie/I_GestionProfilsMessagerie.h"
#include "controller/servicesdistants/I_ServiceSystemeFichiersADistance.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/base/GUID.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/objets/Interface.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(ServicesApplicationsControleur_RS_CibleManquante, u"Cible manquante")
QL_RESOURCESTRING(ServicesApplicationsControleur_RS_DescripteurTropLong,
                  u"Le descripteur d'extraction compte %d champs (%d au plus)")
QL_RESOURCESTRING(ServicesApplicationsControleur_RS_ValeurDescripteurTropLongue,
                  u"La valeur du champ %d du descripteur d'extraction dépasse %d octets")

// Bounds of an extraction descriptor received from a caller.
inline constexpr size_t kNombreMaxChampsDescripteurExtraction = 256;
inline constexpr size_t kTailleMaxValeurDescripteurExtraction = 4096;  // bytes of UTF-8
QL_RESOURCESTRING(ServicesApplicationsControleur_RS_CibleControleurReservee,
                  u"La cible du contrôleur ne peut pas être remplacée.")
QL_RESOURCESTRING(ServicesApplicationsControleur_RS_TropDeCibles_D,
                  u"Trop de cibles de fichiers distants enregistrées (%d au plus).")
QL_RESOURCESTRING(ServicesApplicationsControleur_RS_CibleTropLongue_D,
                  u"Le nom d'une cible de fichiers distants compte %d caractères au plus.")

using TArrayProfilMessagerie = TypeProfilsMessagerie;

// The controller's sending profiles, to the product's applications: every
// kind of client, a live session each call.
struct IServiceProfilsMessagerie : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1330864F-3299-43DA-BD1D-46D3CA183B87}");

  // Every profile; the secrets blank but for the product's server processes.
  virtual TArrayProfilMessagerie RecupererListe() = 0;
  // Adds the profile under a new identifier, whatever it carries.
  virtual void AjouterProfil(const TypeProfilMessagerie& AProfil) = 0;
  // Stores the profile under AIdentifiant, added when absent.
  virtual void ModifierProfil(const String& AIdentifiant, const TypeProfilMessagerie& AProfil) = 0;
  // Removes the profile of that identifier; nothing when absent.
  virtual void SupprimerProfil(const String& AIdentifiant) = 0;
};
QL_SERVICE_INVOCABLE(IServiceProfilsMessagerie, (RecupererListe), (AjouterProfil, "AProfil"),
                     (ModifierProfil, "AIdentifiant, AProfil"), (SupprimerProfil, "AIdentifiant"))
// Any session lists; changing a profile asks the right to administer the
// server.
QL_DROITS_SERVICE_INVOCABLE(IServiceProfilsMessagerie,
    (RecupererListe, DroitNiveau(nasSession)),
    (AjouterProfil, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (ModifierProfil, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (SupprimerProfil, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)))

// The text of an operations journal: the controller's, or an annex
// server's of the same machine.
struct IServiceFournisseurJournalEvenements : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C1EEFDEE-FE5F-4295-B9A7-D6C9F3F5ED68}");

  // The XML text of the controller's journal page AIndiceJournal for those
  // categories; empty when there is no such page.
  virtual String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) = 0;
  // The controller journal's extract the descriptor describes, made by the
  // journal's extractor; empty without one.
  virtual String GetExtractionJournal(const TypeDescripteurArticle& ADescripteur) = 0;
  // The same from the operations journal of the annex server of kind
  // AGenreServeur installed on the machine; empty when none is.
  virtual String GetJournalServeurAnnexe(TypeGenreApplicationQuorlane AGenreServeur,
                                         const std::vector<String>& ACategories, int32_t AIndiceJournal) = 0;
};
QL_SERVICE_INVOCABLE(IServiceFournisseurJournalEvenements, (GetJournal, "ACategories, AIndiceJournal"),
                     (GetExtractionJournal, "ADescripteur"), (GetJournalServeurAnnexe, "AGenreServeur, ACategories, AIndiceJournal"))
// The right each operation needs, checked by the serving list before the
// call runs; an operation missing here is refused. Any session reads; a
// caller without one is refused with "Droits insuffisants".
QL_DROITS_SERVICE_INVOCABLE(IServiceFournisseurJournalEvenements,
    (GetJournal, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (GetExtractionJournal, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (GetJournalServeurAnnexe, DroitNiveau(nasSessionRefusDroitsInsuffisants)))

// Whether the controller itself can send mail, to the product's
// applications: every kind of client, a live session.
struct IServiceCapaciteEnvoiMailServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{ABC0174B-450F-444D-A3B7-0AB0EC44FEC0}");

  // True when the controller's SMTP parameters are complete; false, never
  // an exception, when they are missing or incomplete.
  virtual bool GetPermetEnvoi() = 0;
};
QL_SERVICE_INVOCABLE(IServiceCapaciteEnvoiMailServeur, (GetPermetEnvoi))
QL_DROITS_SERVICE_INVOCABLE(IServiceCapaciteEnvoiMailServeur, (GetPermetEnvoi, DroitNiveau(nasSession)))

QL_RESOURCESTRING(ServicesApplicationsControleur_RS_TropDeProfils_D,
                  u"Trop de profils d'envoi d'e-mails (%d au plus).")
QL_RESOURCESTRING(ServicesApplicationsControleur_RS_ChampProfilTropLong_SD,
                  u"Le champ %s du profil d'envoi d'e-mails compte %d caractères au plus.")
QL_RESOURCESTRING(ServicesApplicationsControleur_RS_ValeurProfilTropLongue_SD,
                  u"Le champ %s du profil d'envoi d'e-mails dépasse %d octets chiffrés.")

// Bounds of a profile received from a caller: the count of profiles stored,
// and the length of its identifier, name and each text of its SMTP
// configuration.
inline constexpr size_t kNombreMaxProfilsMessagerie = 64;
inline constexpr size_t kLongueurMaxChampProfilMessagerie = 2048;

// The profile manager's remote face. Listing is open to any session, but
// the profiles' four secrets (the SMTP password, the OAuth client secret,
// the access and refresh tokens) go only to the callers
// AccesProcessusServeurAutorise admits (the product's server processes,
// which send with them, the application itself, an administrator's
// console): every other session receives them blank. Adding, modifying and
// deleting ask the right to administer the server ("Droits insuffisants"
// otherwise) and refuse, storing nothing, a profile whose texts pass
// kLongueurMaxChampProfilMessagerie characters or that would make the
// store pass kNombreMaxProfilsMessagerie profiles. Nothing of a profile is
// traced. Main thread only.
class TServiceProfilsMessagerie : public TImplemente<TServiceInvocableAvecSession, IServiceProfilsMessagerie> {
  QL_CLASSE(TServiceProfilsMessagerie, TServiceInvocableAvecSession)

 public:
  TServiceProfilsMessagerie(TListeProxiesServicesInvocables* AListeProxies,
                            IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                            IPtr<IGestionProfilsMessagerie> AGestion);

  TArrayProfilMessagerie RecupererListe() override;
  void AjouterProfil(const TypeProfilMessagerie& AProfil) override;
  void ModifierProfil(const String& AIdentifiant, const TypeProfilMessagerie& AProfil) override;
  void SupprimerProfil(const String& AIdentifiant) override;

 protected:
  void DeclarerProxies() override;

 private:
  // The right check, then the bounds of AIdentifiant and AProfil, and of the
  // store once a profile of AIdentifiant (empty: a new one) is added.
  void VerifierModification(const String& AIdentifiant, const TypeProfilMessagerie* AProfil);

  IPtr<IGestionProfilsMessagerie> FGestion;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// Offered to every kind of client, it answers only a call that carries a
// live session ("Droits insuffisants" otherwise): the journals name the
// users and the machines. An annex server's journal is read from the folder
// recorded for its kind in the application-level settings, never from a
// path the caller gives. An extraction descriptor reaches the journal as the
// caller sent it, once its size is checked: at most
// kNombreMaxChampsDescripteurExtraction fields, each value at most
// kTailleMaxValeurDescripteurExtraction bytes. Main thread only.
class TServiceFournisseurJournalEvenements
    : public TImplemente<TServiceInvocableAvecSession, IServiceFournisseurJournalEvenements> {
  QL_CLASSE(TServiceFournisseurJournalEvenements, TServiceInvocableAvecSession)

 public:
  // AJournal: the controller's operations journal; APersistances: the
  // settings stores, whose application-level one records the annex
  // servers' folders.
  TServiceFournisseurJournalEvenements(TListeProxiesServicesInvocables* AListeProxies,
                                       IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                       IPtr<IAdminJournalEvenement> AJournal,
                                       IPtr<IListePersistanceParametresApplicatif> APersistances);

  String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override;
  String GetExtractionJournal(const TypeDescripteurArticle& ADescripteur) override;
  String GetJournalServeurAnnexe(TypeGenreApplicationQuorlane AGenreServeur, const std::vector<String>& ACategories,
                                 int32_t AIndiceJournal) override;

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IAdminJournalEvenement> FJournal;
  IPtr<IListePersistanceParametresApplicatif> FPersistances;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The remote file access: the controller's own worker
// (CreerWorkerSystemeFichiersADistance on the settings given, the data
// root of the process's special-folder service allowed) under the empty
// target, and the workers other applications register under their names
// (EnregistrementCible), names compared exactly (letter case counts).
//
// An administration surface: every forwarded operation first checks that
// the caller's session holds the right to administer the server (the right
// its declaration gives, kDroitOperationsSystemeFichiersADistance), since a
// remote worker of another application checks nothing itself; without it
// the callback receives SignalerEchec "Droits insuffisants" and no worker is
// called. A target
// without a worker answers SignalerEchec "Cible manquante". The operations
// never raise to the caller.
//
// EnregistrementCible replaces the worker of a name; a nil worker removes
// the name. Only the product's server processes may call it (its declared
// right, AccesProcessusServeur.h, checked by the serving list): any other
// caller, no session included, gets "Droits insuffisants" and nothing is
// registered, replaced or removed. It refuses the empty target, which stays the controller's own
// machine, a name longer than kLongueurMaxCibleSystemeFichiers and a new
// name past kNombreMaxCiblesSystemeFichiers registered names (the
// controller's own target aside). A worker whose application has gone
// stays under its name; calls to it fail as remote calls do. The service is
// offered to every kind of client.
//
// Main thread only.
inline constexpr size_t kNombreMaxCiblesSystemeFichiers = 256;
inline constexpr size_t kLongueurMaxCibleSystemeFichiers = 256;

class TServiceSystemeFichiersADistance
    : public TImplemente<TServiceInvocableAvecSession, IServiceSystemeFichiersADistance> {
  QL_CLASSE(TServiceSystemeFichiersADistance, TServiceInvocableAvecSession)

 public:
  // APersistance: the settings of level NDS_Societe, where the controller's
  // worker memorises the shares; nil registers no worker.
  TServiceSystemeFichiersADistance(TListeProxiesServicesInvocables* AListeProxies,
                                   IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                   IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique,
                                   IPtr<IPersistanceParametresApplicatif> APersistance);

  void EnregistrementCible(const String& ACible,
                           const IPtr<ICallbackWorkerServiceSystemeFichiersADistance>& AWorker) override;
  void GetInfosServeur(const String& ACible, const IPtr<ICallbackInfoServeur>& ACallback) override;
  void GetPartageMemorises(const String& ACible, const IPtr<ICallbackPartageMemorises>& ACallback) override;
  void TestAccesChemin(const String& ACible, const String& AChemin, bool ACheminEstUnFichier,
                       bool AVerifierDroitEcrire, const IPtr<ICallbackAccesChemin>& ACallback) override;
  void GetRepertoiresFils(const String& ACible, const String& ARepertoirePere, bool AFichiersCaches,
                          const IPtr<ICallbackListeRepertoire>& ACallback) override;
  void GetRepertoiresEtFichiers(const String& ACible, const String& ARepertoirePere,
                                const std::vector<String>& AFiltres, bool AFichiersCaches,
                                const IPtr<ICallbackListeRepertoiresEtFichiers>& ACallback) override;
  void CreerDossier(const String& ACible, const String& ADossierPere, const String& ANouveauRepertoire,
                    const IPtr<ICallbackStatutOperation>& ACallback) override;
  void RenommerDossier(const String& ACible, const String& ADossierPere, const String& AAncienNom,
                       const String& ANouveauNom, const IPtr<ICallbackStatutOperation>& ACallback) override;
  void EditerPartage(const String& ACible, const String& ANomPartage, bool APartage,
                     const IPtr<ICallbackStatutOperation>& ACallback) override;
  void RecupererContenuFichier(const String& ACible, const String& AChemin,
                               const IPtr<ICallbackContenuFichier>& ACallback) override;
  void EnregistrerContenuFichier(const String& ACible, const String& AChemin, const std::vector<uint8_t>& AContenu,
                                 const IPtr<ICallbackStatutOperation>& ACallback) override;

 protected:
  void DeclarerProxies() override;

 private:
  // The worker of ACible once the caller's right is checked; nil when the
  // right or the worker is missing, the callback then told.
  IPtr<ICallbackWorkerServiceSystemeFichiersADistance> Worker(const String& ACible,
                                                              const IPtr<ICallbackStatutOperation>& ACallback);

  IPtr<IFabriqueInvocateursInterlocuteurs> FFabrique;
  // By target, compared exactly.
  std::map<String, IPtr<ICallbackWorkerServiceSystemeFichiersADistance>> FWorkers;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The mail-sending manager's capability, read at each call; false without
// a manager. Main thread only.
class TServiceCapaciteEnvoiMailServeur
    : public TImplemente<TServiceInvocableAvecSession, IServiceCapaciteEnvoiMailServeur> {
  QL_CLASSE(TServiceCapaciteEnvoiMailServeur, TServiceInvocableAvecSession)

 public:
  TServiceCapaciteEnvoiMailServeur(TListeProxiesServicesInvocables* AListeProxies,
                                   IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                   IPtr<IGestionEnvoiMail> AGestion);

  bool GetPermetEnvoi() override;

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IGestionEnvoiMail> FGestion;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
