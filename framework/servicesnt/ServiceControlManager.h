// The system's service manager for the console and the controller: installs
// the controller as a system service, removes it, reads a service's
// configuration, state and executable version, lists the maker's services,
// and asks a service to start, stop or be deleted while waiting for the
// result through a cancellable wait object. Over the platform's service
// layer (platform/services/GestionServicesSysteme.h: systemd, or the scripted one
// tests put in place).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/I_Attente.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/services/GestionServicesSysteme.h"

namespace ql {

QL_RESOURCESTRING(ServiceControlManager_RS_EtatArrete, u"Arrêté")
QL_RESOURCESTRING(ServiceControlManager_RS_EtatDemarrageEnCours, u"Démarrage en cours")
QL_RESOURCESTRING(ServiceControlManager_RS_EtatArretEnCours, u"Arrêt en cours")
QL_RESOURCESTRING(ServiceControlManager_RS_EtatDemarre, u"Démarré")
QL_RESOURCESTRING(ServiceControlManager_RS_EtatRedemarrageEnCours, u"Redémarrage en cours")
QL_RESOURCESTRING(ServiceControlManager_RS_EtatVaEtreSuspendu, u"Va être suspendu")
QL_RESOURCESTRING(ServiceControlManager_RS_EtatSuspendu, u"Suspendu")
QL_RESOURCESTRING(ServiceControlManager_RS_ModeAutomatique, u"Automatique")
QL_RESOURCESTRING(ServiceControlManager_RS_ModeManuel, u"Manuel")
QL_RESOURCESTRING(ServiceControlManager_RS_ModeDesactive, u"Désactivé")
QL_RESOURCESTRING(ServiceControlManager_RS_PrefixeTitreQuorlane, u"Quorlane - %s")
QL_RESOURCESTRING(ServiceControlManager_RS_Supprime_S,
                  u"Le service %s a été supprimé, il n'est plus enregistré comme service Windows.")
QL_RESOURCESTRING(ServiceControlManager_RS_Arrete_S,
                  u"Le service %s est arrêté, vous devez fermer le gestionnaire des services Windows et recommencer "
                  u"l'opération ou redémarrer Windows.")
QL_RESOURCESTRING(ServiceControlManager_RS_DemarrageEnCours_S, u"Le service %s est en cours de démarrage ...")
QL_RESOURCESTRING(ServiceControlManager_RS_ArretEnCours_S, u"Le service %s est en cours d'arrêt ...")
QL_RESOURCESTRING(ServiceControlManager_RS_Lance_S, u"Le service %s est lancé ...")
QL_RESOURCESTRING(ServiceControlManager_RS_RedemarrageEnCours_S, u"Le service %s est en cours de redémarrage ...")
QL_RESOURCESTRING(ServiceControlManager_RS_VaEtreSuspendu_S, u"Le service %s va être suspendu ...")
QL_RESOURCESTRING(ServiceControlManager_RS_Suspendu_S, u"Le service %s est suspendu ...")
QL_RESOURCESTRING(ServiceControlManager_RS_ExecutableRefuse_SSS,
                  u"Le programme %s n'est pas exécutable par le compte de service %s : %s Copiez le programme, avec "
                  u"les fichiers qui l'accompagnent, dans un dossier accessible (par exemple /usr/local/lib/castellan) "
                  u"ou installez-le (cmake --install).")
QL_RESOURCESTRING(ServiceControlManager_RS_ExecutableIntrouvable, u"il n'existe pas ou n'est pas un fichier.")
QL_RESOURCESTRING(ServiceControlManager_RS_DossierInaccessible_S, u"le dossier %s n'est pas accessible à ce compte.")
QL_RESOURCESTRING(ServiceControlManager_RS_ExecutionNonPermise,
                  u"les droits du fichier ne permettent pas à ce compte de l'exécuter.")
QL_RESOURCESTRING(ServiceControlManager_RS_MontageNoexec,
                  u"le système de fichiers qui le porte est monté sans droit d'exécution (noexec).")

// A handle on the service manager (0: none).
using THandleGestionnaireServices = platform::THandleService;

// One installed service.
struct TypeInfosServiceNT {
  String Ident;        // the service's name
  String Titre;        // its display name
  String Description;
  TypeVersion Version;  // of its executable; empty when it cannot be read
  String Executable;   // the registered command line
  uint32_t Etat = 0;   // 1 stopped ... 7 paused; 0 when it cannot be read
  uint32_t ModeDemarrage = 0;  // 2 automatic, 3 on demand, 4 disabled; 5 unreadable

  // "Arrêté", "Démarré"...; empty for another state.
  String LibelleEtatServiceNT() const;
  // "Automatique", "Manuel", "Désactivé"; empty for another mode.
  String LibelleModeDemarrageServiceNT() const;
};

// One entry of an enumeration of services.
struct TypeEntreeServiceNT {
  String Identifiant;
  String Titre;
  uint32_t Etat = 0;
};

// The result of one enumeration of the services.
class TListeServices {
 public:
  // Enumerates the services of the manager AHandleGestionnaire (every type
  // for AServiceType 0); false when the enumeration failed.
  bool Charger(THandleGestionnaireServices AHandleGestionnaire, uint32_t AServiceType);
  // The entry at the 1-based AIndice; none for 0 or past the count.
  const TypeEntreeServiceNT* GetService(uint32_t AIndice) const;
  uint32_t Nombre() const { return static_cast<uint32_t>(FServices.size()); }

 private:
  std::vector<TypeEntreeServiceNT> FServices;
};

// What an installation or a removal tells besides its answer.
struct TCompteRenduServiceNT {
  // The failure's French message; empty when it succeeded.
  String Erreur;
  // Where the service is registered (its unit file); empty when unknown.
  String Emplacement;
  // Where its delayed start is registered (its timer's unit file), installed
  // or removed with it; empty when it has none.
  String EmplacementMinuterie;
  // An installation's account (the one the service runs as) and the
  // product's group: made now, there already, missing; unknown when the
  // manager does not tell.
  String Compte;
  platform::TEtatCompteService EtatCompte = platform::TEtatCompteService::Inconnu;
  platform::TEtatCompteService EtatGroupe = platform::TEtatCompteService::Inconnu;
  // The change stands, but the service manager, not running now, takes it
  // in only when it starts.
  bool PriseEnCompteDifferee = false;
};

// The switch that ends a service's registered command line: the program runs
// under the service manager. Read after "-" or "/", letter case ignored.
inline constexpr char16_t kParametreServiceSysteme[] = u"svc";

// The executable of a registered command line: the text between its first
// two double quotes when it starts with one, else its first word.
String ExecutableDeLigneDeCommande(StringView ALigneDeCommande);

class TServiceControlManager {
 public:
  TServiceControlManager() = delete;

  // Why the service's account (ANomCompte; empty: the product's own service
  // user) could not run AExecutable once the service starts, as one French
  // sentence that says what to do; empty when it can.
  [[nodiscard]]
  static String RefusExecutableServiceNT(const String& AExecutable, const String& ANomCompte);
  // Registers the service (command line: AExecutable in double quotes, a
  // space, AParametresLigneDeCommande, then " -svc", kParametreServiceSysteme;
  // title prefixed with "Quorlane - " when asked), started automatically
  // (after the boot when ADebutDiffere) and restarted after a failure. An
  // empty ANomCompte runs it as the product's own service user; AMotDePasse
  // is written nowhere. An
  // executable the account could not run (RefusExecutableServiceNT) is
  // refused before anything is made. True when the service was created;
  // ACompteRendu, when given, says why not, or where and how it was.
  [[nodiscard]]
  static bool InstallerServiceNT(const String& AIdentifiant, const String& ATitre, const String& ADescription,
                                 const String& AExecutable, const String& AParametresLigneDeCommande,
                                 const String& ANomCompte, const String& AMotDePasse,
                                 const std::vector<String>& ADependances, bool AAjouterPrefixeQuorlane,
                                 bool ADebutDiffere, TCompteRenduServiceNT* ACompteRendu = nullptr);
  // True when the system accepted the deletion (a running service goes on
  // until it stops); ACompteRendu as for InstallerServiceNT.
  [[nodiscard]]
  static bool DesinstallerServiceNT(const String& AIdentService, TCompteRenduServiceNT* ACompteRendu = nullptr);
  // Deletes every listed service of the maker matching ACritereTitre; one
  // line per service in AMessage (CR LF between lines), chosen by its state
  // read again after a pause of 1000 ms through AAttente (a blocking wait
  // when none).
  static void DesinstallerServicesQuorlane(const String& ACritereTitre, String& AMessage,
                                           const IPtr<IAttente>& AAttente = nullptr);
  // False when the manager or the service cannot be opened.
  static bool GetInfosServiceNT(const String& AIdentifiantServiceNT, TypeInfosServiceNT& AInfosServiceNT);
  static bool GetInfosServiceNT(THandleGestionnaireServices AHandleGestionnaire, const String& AIdentifiantServiceNT,
                                TypeInfosServiceNT& AInfosServiceNT);
  // The maker's services (title starting with "Quorlane - "), whose title or
  // name holds ACritereTitre when given and whose command line starts with
  // AFichierExe when given (both without case), sorted by title without
  // regard to ASCII case (equal titles in the order of enumeration).
  static std::vector<TypeInfosServiceNT> ListerServicesQuorlane(const String& ACritereTitre, const String& AFichierExe);
  static bool ServiceNTEstInstalle(const String& AIdentService);
  // The state; 0 when the manager or the service cannot be opened.
  static uint32_t EtatDuServiceNT(const String& AIdentService);
  // Asks AEtatDemande (0 deleted, 1 stopped, 4 running) and waits while the
  // service is in a pending state, a second at a time through AAttente,
  // giving up once its checkpoint has not grown for its wait hint (10 s
  // without one), read on AHorloge (the system's tick count when none).
  // True when the state asked for was reached. Raises the system-call
  // exception of the failed operation ("OpenSCManager", "OpenService",
  // "DeleteService", "ControlService", "StartService"); a cancellation raised
  // by AAttente passes through. Both handles are closed whatever happens.
  static bool ChangerEtatServiceNT(const String& AIdentService, uint32_t AEtatDemande, const IPtr<IAttente>& AAttente,
                                   uint32_t& AEtatObtenu, uint32_t& AExitCodeSpecifique,
                                   const IPtr<IHorlogeTicks>& AHorloge = nullptr);
  // Replaces the service's description; false when it cannot.
  static bool ChangerDescriptionServiceNT(const String& AIdentifiant, const String& ADescription);
};

}  // namespace ql
