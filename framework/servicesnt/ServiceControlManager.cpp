/*
 * Installs, removes, lists and queries system services, and changes their state, through the
 * platform's service layer. An operation on a registered service opens the manager first and then
 * the service, and both handles close with their owners. Platform failures end as a false result,
 * an empty value or the text of a report, except in ChangerEtatServiceNT, which lets failed
 * openings and orders out as exceptions. State 0 stands for a service that could not be reached,
 * and it is also the state to ask for in order to delete one.
 */
#include "framework/servicesnt/ServiceControlManager.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "framework/application/VersionFichier.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/boucle/Attente.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

using platform::ErreurPlateforme;
using platform::TAccesServices;
using platform::TGestionnaireServicesSysteme;
using platform::THandleService;

// The pause between an order and the first look at its effect, and between two looks after that.
constexpr int64_t kPauseServiceMs = 1000;
// The time allowed without progress when the service gives no wait hint of its own.
constexpr int64_t kIndicationAttenteParDefautMs = 10000;

// A handle of the service layer, closed with its owner.
class THandleServiceAFermer {
 public:
  // Shares ownership of the service layer, so the layer outlives the handle it has to close.
  // AHandle may be 0 after a failed opening; the owner then tests Handle() before using it.
  THandleServiceAFermer(std::shared_ptr<TGestionnaireServicesSysteme> AGestion, THandleService AHandle)
      : FGestion(std::move(AGestion)), FHandle(AHandle) {}
  ~THandleServiceAFermer() { Fermer(); }
  // A copy would close the same handle a second time.
  THandleServiceAFermer(const THandleServiceAFermer&) = delete;
  THandleServiceAFermer& operator=(const THandleServiceAFermer&) = delete;

  THandleService Handle() const { return FHandle; }
  void Remplacer(THandleService AHandle) {
    Fermer();
    FHandle = AHandle;
  }
  // Resetting to 0 marks the handle as closed, which lireStatut in ChangerEtatServiceNT relies on
  // to know that it must open the service again. FermerHandle also receives 0, after a failed
  // opening or an earlier Fermer.
  void Fermer() {
    FGestion->FermerHandle(FHandle);
    FHandle = 0;
  }

 private:
  std::shared_ptr<TGestionnaireServicesSysteme> FGestion;
  THandleService FHandle;
};

// The French message of a platform failure, for a report.
String MessageEchecService(const ErreurPlateforme& AErreur) {
  // The platform's own text serves when there is no French message for the failure.
  return MessageErreurPlateforme(AErreur).value_or(Utf8VersString(AErreur.what()));
}

// The manager opened with AAcces; 0 when it cannot be, the failure's message
// in AErreur when given.
THandleService OuvrirGestionnaireOuZero(TGestionnaireServicesSysteme& AGestion, TAccesServices AAcces,
                                        String* AErreur = nullptr) {
  try {
    return AGestion.OuvrirGestionnaire(AAcces);
  } catch (const ErreurPlateforme& erreur) {
    if (AErreur) *AErreur = MessageEchecService(erreur);
    return 0;
  }
}

// A report's place and manner from what the platform answered.
void RemplirCompteRendu(TCompteRenduServiceNT& ACompteRendu, const platform::TPriseEnCompteService& APriseEnCompte) {
  ACompteRendu.Emplacement = Utf8VersString(APriseEnCompte.Emplacement);
  ACompteRendu.EmplacementMinuterie = Utf8VersString(APriseEnCompte.EmplacementMinuterie);
  ACompteRendu.Compte = Utf8VersString(APriseEnCompte.Compte);
  ACompteRendu.EtatCompte = APriseEnCompte.EtatCompte;
  ACompteRendu.EtatGroupe = APriseEnCompte.EtatGroupe;
  ACompteRendu.PriseEnCompteDifferee = APriseEnCompte.Differee;
}

// What keeps the account from running the executable, as the end of the
// refusal's sentence.
String CauseRefusExecution(const platform::TRefusExecution& ARefus) {
  switch (ARefus.Cause) {
    case platform::TCauseRefusExecution::DossierInaccessible:
      return Format(ServiceControlManager_RS_DossierInaccessible_S, Utf8VersString(ARefus.Chemin));
    case platform::TCauseRefusExecution::NonExecutable:
      return ChargerChaineRessource(ServiceControlManager_RS_ExecutionNonPermise);
    case platform::TCauseRefusExecution::MontageNoexec:
      return ChargerChaineRessource(ServiceControlManager_RS_MontageNoexec);
    // Leaves the switch to share the last return with any cause not listed, so a refusal never
    // ends without an explanation.
    case platform::TCauseRefusExecution::Introuvable:
      break;
  }
  return ChargerChaineRessource(ServiceControlManager_RS_ExecutableIntrouvable);
}

// The service's definition as InstallerServiceNT registers it.
platform::TDefinitionService DefinitionServiceNT(const String& AIdentifiant, const String& ATitre,
                                                 const String& ADescription, const String& AExecutable,
                                                 const String& AParametresLigneDeCommande, const String& ANomCompte,
                                                 const std::vector<String>& ADependances, bool ADebutDiffere) {
  platform::TDefinitionService definition;
  definition.Identifiant = StringVersUtf8(AIdentifiant);
  definition.Titre = StringVersUtf8(ATitre);
  definition.Description = StringVersUtf8(ADescription);
  // The quotes keep a path with spaces in one piece, and ExecutableDeLigneDeCommande relies on
  // them to find the path again. The executable /opt/mon app/srv with the parameters x gives
  // "/opt/mon app/srv" x, followed by a dash and kParametreServiceSysteme. That switch comes last,
  // after the caller's parameters.
  definition.LigneDeCommande =
      StringVersUtf8(u"\"" + AExecutable + u"\" " + AParametresLigneDeCommande + u" -" + kParametreServiceSysteme);
  for (const String& dependance : ADependances) definition.Dependances.push_back(StringVersUtf8(dependance));
  // The password is not kept: the system starts a service as its account
  // without one.
  definition.Compte = StringVersUtf8(ANomCompte);
  definition.DebutDiffere = ADebutDiffere;
  definition.RedemarrerSurEchec = true;
  return definition;
}

// RefusExecutableServiceNT for ADefinition.
String RefusExecutionDefinitionNT(TGestionnaireServicesSysteme& AGestion,
                                  const platform::TDefinitionService& ADefinition) {
  const std::optional<platform::TRefusExecution> refus = AGestion.RefusExecutionService(ADefinition);
  // An empty string means no refusal; InstallerServiceNT tests for it before it goes on.
  if (!refus) return {};
  return Format(ServiceControlManager_RS_ExecutableRefuse_SSS,
                Utf8VersString(platform::ExecutableDuService(ADefinition)),
                Utf8VersString(platform::CompteDuService(ADefinition)), CauseRefusExecution(*refus));
}

// ChangerEtatServiceNT goes on polling while this holds. Stopped, running, paused and 0 are
// settled states and end its wait.
bool EstEtatTransitoire(uint32_t AEtat) {
  return AEtat == platform::SERVICE_START_PENDING || AEtat == platform::SERVICE_STOP_PENDING ||
         AEtat == platform::SERVICE_CONTINUE_PENDING || AEtat == platform::SERVICE_PAUSE_PENDING;
}

// The file version of a registered command line's executable; empty when it
// cannot be read.
TypeVersion VersionExecutableService(StringView ALigneDeCommande) {
  const String executable = ExecutableDeLigneDeCommande(ALigneDeCommande);
  if (executable.empty()) return {};
  // The version is extra information: a file that cannot be read must not make the whole query of
  // the service fail.
  try {
    return VersionFichier(executable);
  } catch (const std::exception&) {
    return {};
  }
}

// Negative, zero or positive as A sorts before, with or after B, the ASCII
// letters compared without case.
int ComparerTitresSansCasseAscii(StringView A, StringView B) {
  // Adding 32 turns A (65) into a (97). Accented letters are left alone and compared by their
  // code, so they sort after the unaccented ones.
  const auto minuscule = [](char16_t C) { return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + 32) : C; };
  const size_t longueur = std::min(A.size(), B.size());
  for (size_t i = 0; i < longueur; ++i) {
    const char16_t a = minuscule(A[i]);
    const char16_t b = minuscule(B[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // The common part is equal here, so the shorter title sorts first: "Ctrl" comes before "Ctrl
  // KX".
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// The line of DesinstallerServicesQuorlane for a service's state; empty for
// a state without one.
String LigneSuppressionService(uint32_t AEtat, const String& ATitre) {
  switch (AEtat) {
    case 0: return Format(ServiceControlManager_RS_Supprime_S, ATitre);
    case platform::SERVICE_STOPPED: return Format(ServiceControlManager_RS_Arrete_S, ATitre);
    case platform::SERVICE_START_PENDING: return Format(ServiceControlManager_RS_DemarrageEnCours_S, ATitre);
    case platform::SERVICE_STOP_PENDING: return Format(ServiceControlManager_RS_ArretEnCours_S, ATitre);
    case platform::SERVICE_RUNNING: return Format(ServiceControlManager_RS_Lance_S, ATitre);
    case platform::SERVICE_CONTINUE_PENDING: return Format(ServiceControlManager_RS_RedemarrageEnCours_S, ATitre);
    case platform::SERVICE_PAUSE_PENDING: return Format(ServiceControlManager_RS_VaEtreSuspendu_S, ATitre);
    case platform::SERVICE_PAUSED: return Format(ServiceControlManager_RS_Suspendu_S, ATitre);
    default: return {};
  }
}

// Gives a blocking wait to callers that pass none, so the code that follows can wait without
// testing for null.
IPtr<IAttente> AttenteOuBloquante(const IPtr<IAttente>& AAttente) {
  if (AAttente) return AAttente;
  return Creer<TAttenteBloquante>();
}

}  // namespace

String TypeInfosServiceNT::LibelleEtatServiceNT() const {
  switch (Etat) {
    case platform::SERVICE_STOPPED: return ChargerChaineRessource(ServiceControlManager_RS_EtatArrete);
    case platform::SERVICE_START_PENDING: return ChargerChaineRessource(ServiceControlManager_RS_EtatDemarrageEnCours);
    case platform::SERVICE_STOP_PENDING: return ChargerChaineRessource(ServiceControlManager_RS_EtatArretEnCours);
    case platform::SERVICE_RUNNING: return ChargerChaineRessource(ServiceControlManager_RS_EtatDemarre);
    case platform::SERVICE_CONTINUE_PENDING:
      return ChargerChaineRessource(ServiceControlManager_RS_EtatRedemarrageEnCours);
    case platform::SERVICE_PAUSE_PENDING: return ChargerChaineRessource(ServiceControlManager_RS_EtatVaEtreSuspendu);
    case platform::SERVICE_PAUSED: return ChargerChaineRessource(ServiceControlManager_RS_EtatSuspendu);
    // State 0 and values outside the list have no label.
    default: return {};
  }
}

String TypeInfosServiceNT::LibelleModeDemarrageServiceNT() const {
  switch (ModeDemarrage) {
    // The three modes that start a service without a request share one label.
    case platform::SERVICE_BOOT_START:
    case platform::SERVICE_SYSTEM_START:
    case platform::SERVICE_AUTO_START: return ChargerChaineRessource(ServiceControlManager_RS_ModeAutomatique);
    case platform::SERVICE_DEMAND_START: return ChargerChaineRessource(ServiceControlManager_RS_ModeManuel);
    case platform::SERVICE_DISABLED: return ChargerChaineRessource(ServiceControlManager_RS_ModeDesactive);
    default: return {};
  }
}

// Replaces the list rather than adding to it. When the enumeration or a conversion raises a
// platform failure, the entries already gathered are dropped, so false always comes with an empty
// list.
bool TListeServices::Charger(THandleGestionnaireServices AHandleGestionnaire, uint32_t) {
  FServices.clear();
  try {
    for (const platform::TEntreeService& entree : platform::GestionnaireServicesSysteme()->Enumerer(AHandleGestionnaire)) {
      FServices.push_back({Utf8VersString(entree.Identifiant), Utf8VersString(entree.Titre), entree.Etat});
    }
    return true;
  } catch (const ErreurPlateforme&) {
    FServices.clear();
    return false;
  }
}

// Indices run from 1 to the number of services: 1 gives the first entry, while 0 or anything
// beyond the last gives null. The pointer refers into the list's own storage, so it must not be
// used after another call to Charger.
const TypeEntreeServiceNT* TListeServices::GetService(uint32_t AIndice) const {
  if (AIndice == 0 || AIndice > FServices.size()) return nullptr;
  return &FServices[AIndice - 1];
}

// Returns the path without its quotes or arguments. "/opt/mon app/srv" -x gives /opt/mon app/srv,
// up to the closing quote; without quotes, /opt/srv -x gives /opt/srv, up to the first space or
// tab. When the closing quote or the separator is not found, substr receives npos and takes all
// that remains.
String ExecutableDeLigneDeCommande(StringView ALigneDeCommande) {
  if (ALigneDeCommande.empty()) return {};
  if (ALigneDeCommande.front() == u'"') {
    const StringView reste = ALigneDeCommande.substr(1);
    return String(reste.substr(0, reste.find(u'"')));
  }
  return String(ALigneDeCommande.substr(0, ALigneDeCommande.find_first_of(u" \t")));
}

bool TServiceControlManager::InstallerServiceNT(const String& AIdentifiant, const String& ATitre,
                                                const String& ADescription, const String& AExecutable,
                                                const String& AParametresLigneDeCommande, const String& ANomCompte,
                                                const String&, const std::vector<String>& ADependances,
                                                bool AAjouterPrefixeQuorlane, bool ADebutDiffere,
                                                TCompteRenduServiceNT* ACompteRendu) {
  // A local report takes the place of one the caller did not ask for, so the code below can fill
  // it without testing. The reset after it removes what an earlier call may have left in the
  // caller's report.
  TCompteRenduServiceNT sansCompteRendu;
  TCompteRenduServiceNT& compteRendu = ACompteRendu ? *ACompteRendu : sansCompteRendu;
  compteRendu = {};
  const std::shared_ptr<TGestionnaireServicesSysteme> gestion = platform::GestionnaireServicesSysteme();
  const THandleServiceAFermer gestionnaire(
      gestion, OuvrirGestionnaireOuZero(*gestion, TAccesServices::Total, &compteRendu.Erreur));
  if (!gestionnaire.Handle()) return false;

  const String titre =
      AAjouterPrefixeQuorlane ? Format(ServiceControlManager_RS_PrefixeTitreQuorlane, ATitre) : String(ATitre);
  const platform::TDefinitionService definition =
      DefinitionServiceNT(AIdentifiant, titre, ADescription, AExecutable, AParametresLigneDeCommande, ANomCompte,
                          ADependances, ADebutDiffere);
  // The check comes before the creation, so a refused executable leaves nothing registered.
  // Without a refusal the assignment leaves Erreur empty, as it must be on success.
  compteRendu.Erreur = RefusExecutionDefinitionNT(*gestion, definition);
  if (!compteRendu.Erreur.empty()) return false;
  try {
    platform::TPriseEnCompteService priseEnCompte;
    // The new service's handle is kept for nothing but its closing at the end of the block.
    const THandleServiceAFermer service(gestion,
                                        gestion->CreerService(gestionnaire.Handle(), definition, &priseEnCompte));
    RemplirCompteRendu(compteRendu, priseEnCompte);
    return true;
  } catch (const ErreurPlateforme& erreur) {
    compteRendu.Erreur = MessageEchecService(erreur);
    return false;
  }
}

String TServiceControlManager::RefusExecutableServiceNT(const String& AExecutable, const String& ANomCompte) {
  // Fills in just the executable and the account and goes through the same two functions as
  // InstallerServiceNT, so a caller can learn of a refusal beforehand in the same words. An empty
  // result means no refusal.
  return RefusExecutionDefinitionNT(*platform::GestionnaireServicesSysteme(),
                                    DefinitionServiceNT({}, {}, {}, AExecutable, {}, ANomCompte, {}, false));
}

// Sends no stop order of its own before the removal. True means that the platform accepted the
// removal, not that the service is already gone; the state has to be read back for that.
bool TServiceControlManager::DesinstallerServiceNT(const String& AIdentService, TCompteRenduServiceNT* ACompteRendu) {
  TCompteRenduServiceNT sansCompteRendu;
  TCompteRenduServiceNT& compteRendu = ACompteRendu ? *ACompteRendu : sansCompteRendu;
  compteRendu = {};
  const std::shared_ptr<TGestionnaireServicesSysteme> gestion = platform::GestionnaireServicesSysteme();
  const THandleServiceAFermer gestionnaire(
      gestion, OuvrirGestionnaireOuZero(*gestion, TAccesServices::Total, &compteRendu.Erreur));
  if (!gestionnaire.Handle()) return false;
  try {
    const THandleServiceAFermer service(
        gestion, gestion->OuvrirService(gestionnaire.Handle(), StringVersUtf8(AIdentService), TAccesServices::Total));
    platform::TPriseEnCompteService priseEnCompte;
    gestion->SupprimerService(service.Handle(), &priseEnCompte);
    RemplirCompteRendu(compteRendu, priseEnCompte);
    return true;
  } catch (const ErreurPlateforme& erreur) {
    compteRendu.Erreur = MessageEchecService(erreur);
    return false;
  }
}

void TServiceControlManager::DesinstallerServicesQuorlane(const String& ACritereTitre, String& AMessage,
                                                          const IPtr<IAttente>& AAttente) {
  AMessage.clear();
  const IPtr<IAttente> attente = AttenteOuBloquante(AAttente);
  // The list is complete before the first removal, so the removals cannot disturb the loop, and it
  // still supplies the title of a service that has gone. An empty ACritereTitre selects every
  // service whose title starts with the Quorlane prefix.
  for (const TypeInfosServiceNT& infos : ListerServicesQuorlane(ACritereTitre, {})) {
    // Whether the removal took is read back from the service's state below.
    static_cast<void>(DesinstallerServiceNT(infos.Ident));
    AttendreDelai(attente, kPauseServiceMs);
    // The state after the removal: 0 once the service is gone, its running
    // or stopped state while something still holds it.
    const String ligne = LigneSuppressionService(EtatDuServiceNT(infos.Ident), infos.Titre);
    if (!ligne.empty()) AjouterLigne(AMessage, ligne);
  }
}

// The form for a single query, with a manager handle of its own. A caller that already has one
// open, such as ListerServicesQuorlane, uses the other form and avoids an opening per service.
// Both empty AInfosServiceNT on failure.
bool TServiceControlManager::GetInfosServiceNT(const String& AIdentifiantServiceNT,
                                               TypeInfosServiceNT& AInfosServiceNT) {
  const std::shared_ptr<TGestionnaireServicesSysteme> gestion = platform::GestionnaireServicesSysteme();
  const THandleServiceAFermer gestionnaire(gestion, OuvrirGestionnaireOuZero(*gestion, TAccesServices::Lecture));
  if (!gestionnaire.Handle()) {
    AInfosServiceNT = {};
    return false;
  }
  return GetInfosServiceNT(gestionnaire.Handle(), AIdentifiantServiceNT, AInfosServiceNT);
}

// True means that the service could be opened, even if its details could not be read. The
// configuration and the status are read in separate try blocks, so the failure of one does not
// cost the other; what was not read keeps its reset value.
bool TServiceControlManager::GetInfosServiceNT(THandleGestionnaireServices AHandleGestionnaire,
                                               const String& AIdentifiantServiceNT,
                                               TypeInfosServiceNT& AInfosServiceNT) {
  AInfosServiceNT = {};
  const std::shared_ptr<TGestionnaireServicesSysteme> gestion = platform::GestionnaireServicesSysteme();
  THandleService handle = 0;
  try {
    handle = gestion->OuvrirService(AHandleGestionnaire, StringVersUtf8(AIdentifiantServiceNT), TAccesServices::Lecture);
  } catch (const ErreurPlateforme&) {
    return false;
  }
  const THandleServiceAFermer service(gestion, handle);
  AInfosServiceNT.Ident = AIdentifiantServiceNT;
  // Set before the reading, so that a configuration that cannot be read is not taken for a real
  // start mode.
  AInfosServiceNT.ModeDemarrage = platform::kModeDemarrageIllisible;
  try {
    const platform::TConfigurationService configuration = gestion->LireConfiguration(service.Handle());
    AInfosServiceNT.ModeDemarrage = configuration.ModeDemarrage;
    // This is the whole registered command line, quotes and arguments included, in spite of the
    // field's name. VersionExecutableService extracts the path from it, and ListerServicesQuorlane
    // strips the quotes before comparing.
    AInfosServiceNT.Executable = Utf8VersString(configuration.LigneDeCommande);
    AInfosServiceNT.Titre = Utf8VersString(configuration.Titre);
    AInfosServiceNT.Description = Utf8VersString(configuration.Description);
    AInfosServiceNT.Version = VersionExecutableService(AInfosServiceNT.Executable);
  } catch (const ErreurPlateforme&) {
  }
  try {
    AInfosServiceNT.Etat = gestion->LireStatut(service.Handle()).Etat;
  } catch (const ErreurPlateforme&) {
  }
  return true;
}

// The tests on title and identifier use what the enumeration already gave; only the entries that
// pass them are opened and queried. An empty criterion or an empty file name filters nothing. The
// result is empty, without an error, when the manager cannot be opened or the enumeration fails.
std::vector<TypeInfosServiceNT> TServiceControlManager::ListerServicesQuorlane(const String& ACritereTitre,
                                                                               const String& AFichierExe) {
  std::vector<TypeInfosServiceNT> services;
  const std::shared_ptr<TGestionnaireServicesSysteme> gestion = platform::GestionnaireServicesSysteme();
  const THandleServiceAFermer gestionnaire(gestion, OuvrirGestionnaireOuZero(*gestion, TAccesServices::Lecture));
  if (!gestionnaire.Handle()) return services;
  TListeServices liste;
  if (!liste.Charger(gestionnaire.Handle(), 0)) return services;

  // The titles' common beginning: the prefix formatted with no title.
  const String prefixe = Format(ServiceControlManager_RS_PrefixeTitreQuorlane, String());
  const String fichier = EnMinuscules(AFichierExe);
  // GetService counts from 1, so the last index is Nombre itself and the pointer is never null
  // here.
  for (uint32_t indice = 1; indice <= liste.Nombre(); ++indice) {
    const TypeEntreeServiceNT& entree = *liste.GetService(indice);
    // From position 0 rfind can match nowhere but at the very start, which makes this a "begins
    // with" test.
    if (entree.Titre.rfind(prefixe, 0) != 0) continue;
    // The criterion is case-sensitive and may appear anywhere in the title or the identifier. The
    // title still has its prefix at this point, so a criterion contained in the prefix keeps every
    // entry.
    if (!ACritereTitre.empty() && entree.Titre.find(ACritereTitre) == String::npos &&
        entree.Identifiant.find(ACritereTitre) == String::npos) {
      continue;
    }
    TypeInfosServiceNT infos;
    // A service may have been deleted since the enumeration; it is then left out.
    if (!GetInfosServiceNT(gestionnaire.Handle(), entree.Identifiant, infos)) continue;
    if (!fichier.empty()) {
      // Without its quotes the command line starts with the path: "/opt/App/srv" -x becomes
      // /opt/app/srv -x once lower-cased, and the file /opt/app/srv matches it. The arguments need
      // no removal, because only the beginning is compared; for the same reason a folder such as
      // /opt/app/ selects all the services run from it.
      String ligne = infos.Executable;
      std::erase(ligne, u'"');
      if (EnMinuscules(ligne).rfind(fichier, 0) != 0) continue;
    }
    // After the last title not greater: equal titles stay in the order of
    // enumeration.
    const auto position = std::upper_bound(services.begin(), services.end(), infos.Titre,
                                           [](const String& ATitre, const TypeInfosServiceNT& AAutre) {
                                             return ComparerTitresSansCasseAscii(ATitre, AAutre.Titre) < 0;
                                           });
    // Inserting at this position keeps the list sorted, which the next upper_bound requires.
    services.insert(position, std::move(infos));
  }
  return services;
}

bool TServiceControlManager::ServiceNTEstInstalle(const String& AIdentService) {
  return EtatDuServiceNT(AIdentService) != 0;
}

// The result is 0 when either the manager or the service cannot be opened, and
// ServiceNTEstInstalle then answers false in both cases.
uint32_t TServiceControlManager::EtatDuServiceNT(const String& AIdentService) {
  TypeInfosServiceNT infos;
  return GetInfosServiceNT(AIdentService, infos) ? infos.Etat : 0;
}

// Sends the order that leads to AEtatDemande, then polls until the service settles or stops making
// progress. 0 deletes the service, SERVICE_STOPPED stops it and SERVICE_RUNNING starts it; any
// other state sends no order and is merely waited for. AEtatObtenu receives the last state read,
// and the result is true when it equals the one asked for.
bool TServiceControlManager::ChangerEtatServiceNT(const String& AIdentService, uint32_t AEtatDemande,
                                                  const IPtr<IAttente>& AAttente, uint32_t& AEtatObtenu,
                                                  uint32_t& AExitCodeSpecifique, const IPtr<IHorlogeTicks>& AHorloge) {
  AExitCodeSpecifique = 0;
  const IPtr<IHorlogeTicks> horloge = HorlogeTicksOuSysteme(AHorloge);
  const IPtr<IAttente> attente = AttenteOuBloquante(AAttente);
  const std::shared_ptr<TGestionnaireServicesSysteme> gestion = platform::GestionnaireServicesSysteme();
  const std::string identifiant = StringVersUtf8(AIdentService);
  // Declared before the service's handle, so it is destroyed after it: the service closes first,
  // then the manager.
  const THandleServiceAFermer gestionnaire(
      gestion, AppelerPlateforme([&] { return gestion->OuvrirGestionnaire(TAccesServices::Total); }));
  // Not constant, unlike the other handles: a deletion closes it and lireStatut may put a new one
  // in its place.
  THandleServiceAFermer service(gestion, AppelerPlateforme([&] {
                                  return gestion->OuvrirService(gestionnaire.Handle(), identifiant, TAccesServices::Total);
                                }));

  // The status; state 0 when the service cannot be opened again (once
  // deleted) or queried.
  const auto lireStatut = [&]() -> platform::TStatutService {
    try {
      // The handle is 0 once the deletion has closed it, and opening the service again shows
      // whether it still exists. If the opening throws, Remplacer is not entered and the handle
      // stays 0, so the next reading tries again.
      if (!service.Handle()) {
        service.Remplacer(gestion->OuvrirService(gestionnaire.Handle(), identifiant, TAccesServices::Total));
      }
      return gestion->LireStatut(service.Handle());
    } catch (const ErreurPlateforme&) {
      return {};
    }
  };

  platform::TStatutService statut = lireStatut();
  AEtatObtenu = statut.Etat;
  if (AEtatObtenu == AEtatDemande) return true;

  switch (AEtatDemande) {
    case 0:
      AppelerPlateforme([&] { gestion->SupprimerService(service.Handle()); });
      // Under the Windows service rules a deleted service stays registered until its last handle
      // is closed, so this one must go before the state is read back.
      service.Fermer();
      break;
    case platform::SERVICE_STOPPED:
      try {
        gestion->Arreter(service.Handle());
      } catch (const ErreurPlateforme& erreur) {
        // A service already stopping cannot take the order: it is on its way.
        const bool dejaEnArret = erreur.Code() == platform::ERROR_SERVICE_CANNOT_ACCEPT_CTRL &&
                                 lireStatut().Etat == platform::SERVICE_STOP_PENDING;
        // Thrown again inside AppelerPlateforme, so that it reaches the caller by the same route
        // as the failures of the other orders.
        if (!dejaEnArret) AppelerPlateforme([&] { throw erreur; });
      }
      break;
    case platform::SERVICE_RUNNING:
      AppelerPlateforme([&] { gestion->Demarrer(service.Handle()); });
      break;
    default:
      break;
  }

  AttendreDelai(attente, kPauseServiceMs);
  statut = lireStatut();
  AEtatObtenu = statut.Etat;
  // In milliseconds, taken from the first status after the order and kept for the whole wait;
  // later hints are not looked at. A hint of 0 gives 10000.
  const int64_t indicationAttente =
      statut.IndicationAttente != 0 ? static_cast<int64_t>(statut.IndicationAttente) : kIndicationAttenteParDefautMs;
  uint32_t pointControle = statut.PointControle;
  int64_t echeance = horloge->GetTickCountMs() + indicationAttente;
  // The deadline limits the time without progress, not the whole wait. With a hint of 3000 and a
  // first deadline set at tick 50000, the loop gives up past 53000; if the checkpoint rises from 1
  // to 2 at 52000, the limit moves to 55000. A service that keeps raising its checkpoint is
  // therefore waited for as long as it does so.
  while (EstEtatTransitoire(AEtatObtenu)) {
    AttendreDelai(attente, kPauseServiceMs);
    statut = lireStatut();
    AEtatObtenu = statut.Etat;
    // Only a value above the highest seen so far counts as progress; a checkpoint that stays the
    // same or falls back does not move the deadline.
    if (statut.PointControle > pointControle) {
      pointControle = statut.PointControle;
      echeance = horloge->GetTickCountMs() + indicationAttente;
    } else if (horloge->GetTickCountMs() > echeance) {
      break;
    }
  }
  // The service's own exit code is handed out only for a start that did not succeed; in the other
  // cases it keeps the 0 set at the top.
  if (AEtatDemande == platform::SERVICE_RUNNING && AEtatObtenu != platform::SERVICE_RUNNING) {
    AExitCodeSpecifique = statut.CodeSortieSpecifique;
  }
  return AEtatObtenu == AEtatDemande;
}

// The answer is the same false whether the manager, the service or the change itself was refused;
// no message is kept.
bool TServiceControlManager::ChangerDescriptionServiceNT(const String& AIdentifiant, const String& ADescription) {
  const std::shared_ptr<TGestionnaireServicesSysteme> gestion = platform::GestionnaireServicesSysteme();
  const THandleServiceAFermer gestionnaire(gestion, OuvrirGestionnaireOuZero(*gestion, TAccesServices::Total));
  if (!gestionnaire.Handle()) return false;
  try {
    const THandleServiceAFermer service(
        gestion, gestion->OuvrirService(gestionnaire.Handle(), StringVersUtf8(AIdentifiant), TAccesServices::Total));
    gestion->ChangerDescription(service.Handle(), StringVersUtf8(ADescription));
    return true;
  } catch (const ErreurPlateforme&) {
    return false;
  }
}

}  // namespace ql
