/*
 * Manages services as systemd units: it writes unit files into the units folder and runs systemctl
 * for what needs the manager. A creation validates the definition, makes the account through
 * systemd-sysusers, writes the files, reloads and enables; reads combine the text of the unit file
 * with the properties systemctl shows. FEnvironnement decides how much touches the running system:
 * with a root folder, or where systemd is not running, units are still written and enabled, but
 * none is started or queried. Failures of systemctl are turned into ErreurPlateforme codes. The
 * one state kept from call to call is FSuivi, under FVerrouSuivi.
 */
#include "platform/services/GestionServicesSystemd.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include <sys/stat.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Descripteur.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/services/NotificationServiceSysteme.h"
#include "platform/systeme/ComptesSysteme.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql::platform {

namespace {

// Bounds on what is read back: a unit file of ours is a few hundred bytes,
// systemctl's answers a few lines.
constexpr int64_t kTailleMaxUniteLue = 64 * 1024;
constexpr size_t kTailleMaxReponseSystemctl = 1024 * 1024;
// A file name may hold 255 bytes: 247 for the name and 8 for ".service". The shorter ".timer" then
// fits too.
constexpr size_t kLongueurMaxNomUnite = 255 - 8;  // room for ".service"
constexpr size_t kLongueurMaxCompte = 32;

constexpr std::string_view kSuffixesUnites[] = {".service", ".target", ".socket", ".mount", ".timer", ".path",
                                                 ".device", ".slice", ".scope", ".swap", ".automount"};

bool FinitParSystemd(std::string_view ATexte, std::string_view AFin) {
  return ATexte.size() >= AFin.size() && ATexte.substr(ATexte.size() - AFin.size()) == AFin;
}

// Letters, digits and ":_.-" (plus "@" where AArobase): what a unit name of
// ours may hold, so that it is never a path nor an escape.
bool EstNomUniteValide(std::string_view ANom, bool AArobase) {
  // A leading "-" would read as an option, a leading "." as a hidden file or a parent folder.
  if (ANom.empty() || ANom.size() > kLongueurMaxNomUnite || ANom.front() == '.' || ANom.front() == '-') return false;
  for (const char c : ANom) {
    const bool permis = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
                        c == '_' || c == '.' || c == '-' || (AArobase && c == '@');
    if (!permis) return false;
  }
  return true;
}

// The name is written unquoted into User= and into the ExecStartPre= command, so a space or a "%"
// must not get through.
bool EstCompteValide(std::string_view ACompte) {
  if (ACompte.empty() || ACompte.size() > kLongueurMaxCompte || ACompte.front() == '-') return false;
  for (const char c : ACompte) {
    const bool permis = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-';
    if (!permis) return false;
  }
  return true;
}

// A value on one line of a unit file: no control character (a line break
// would add a directive) and no final backslash (it would join the next line).
void VerifierValeurUnite(std::string_view AValeur) {
  for (const char c : AValeur) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from turning negative where char is
    // signed and being refused as control characters. Tabs are refused as well, and an empty value
    // passes.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) throw ErreurPlateforme("CreateService", ERROR_INVALID_PARAMETER);
  }
  if (!AValeur.empty() && AValeur.back() == '\\') throw ErreurPlateforme("CreateService", ERROR_INVALID_PARAMETER);
}

// systemd expands "%" specifiers in most values: "%%" is a percent sign.
std::string EchapperSpecificateurs(std::string_view AValeur) {
  std::string resultat;
  for (const char c : AValeur) {
    resultat += c;
    if (c == '%') resultat += '%';
  }
  return resultat;
}

// Undoes EchapperSpecificateurs: "50%%" gives "50%" and "%%%%" gives "%%", since each pair is
// consumed at once. A lone "%", as a hand-edited file may hold, stays.
std::string SansEchappementSpecificateurs(std::string_view AValeur) {
  std::string resultat;
  for (size_t i = 0; i < AValeur.size(); ++i) {
    resultat += AValeur[i];
    if (AValeur[i] == '%' && i + 1 < AValeur.size() && AValeur[i + 1] == '%') ++i;
  }
  return resultat;
}

// One word of ExecStart=: in double quotes, with backslash, quote, "%" and
// "$" escaped, so that systemd passes it as it stands.
std::string MotExecStart(std::string_view AMot) {
  std::string resultat = "\"";
  for (const char c : AMot) {
    if (c == '\\' || c == '"') resultat += '\\';
    resultat += c;
    // Backslash and quote take a backslash, while "%" and "$" are doubled: the word a"b$c becomes
    // "a\"b$$c".
    if (c == '%' || c == '$') resultat += c;
  }
  return resultat + '"';
}

// "network-online.target" stays as it is and "postgresql" becomes "postgresql.service". A dot that
// starts no known suffix does not count: "app.v2" gives "app.v2.service".
std::string UniteDependance(const std::string& ANom) {
  for (const std::string_view suffixe : kSuffixesUnites) {
    if (FinitParSystemd(ANom, suffixe)) return ANom;
  }
  return ANom + ".service";
}

std::string TexteFichierUnite(const std::string& AChemin) {
  TFichier fichier(OuvrirFichierOrdinaireLecture(AChemin));
  const int64_t taille = fichier.Taille();
  if (taille > kTailleMaxUniteLue) throw ErreurPlateforme("QueryServiceConfig", ERROR_INVALID_PARAMETER);
  std::string texte(static_cast<size_t>(taille), '\0');
  // The file may have shrunk since its size was taken, so the text is cut to the bytes read.
  texte.resize(static_cast<size_t>(fichier.Lire(texte.data(), taille)));
  return texte;
}

// The value of AClef in a unit file's text (the last one given); nothing
// when absent.
std::optional<std::string> ValeurUnite(std::string_view ATexte, std::string_view AClef) {
  std::optional<std::string> valeur;
  while (!ATexte.empty()) {
    const size_t fin = ATexte.find('\n');
    std::string_view ligne = ATexte.substr(0, fin);
    ATexte = fin == std::string_view::npos ? std::string_view() : ATexte.substr(fin + 1);
    // The "=" must follow the key directly: "ExecStart" does not match the ExecStartPre= line that
    // TexteUniteService also writes, nor "Description" the X-Description= line. Section headings
    // are ignored, and an empty value counts as a value, not as an absence.
    if (ligne.size() > AClef.size() && ligne.substr(0, AClef.size()) == AClef && ligne[AClef.size()] == '=') {
      valeur = std::string(ligne.substr(AClef.size() + 1));
    }
  }
  return valeur;
}

// The text with the line of AClef replaced by AClef=AValeur (added after
// the line of AApres when absent).
std::string RemplacerValeurUnite(std::string_view ATexte, std::string_view AClef, std::string_view AValeur,
                                 std::string_view AApres) {
  std::string resultat;
  bool remplace = false;
  std::string ligneNouvelle = std::string(AClef) + "=" + std::string(AValeur) + "\n";
  while (!ATexte.empty()) {
    const size_t fin = ATexte.find('\n');
    const std::string_view ligne = ATexte.substr(0, fin);
    ATexte = fin == std::string_view::npos ? std::string_view() : ATexte.substr(fin + 1);
    const auto commencePar = [&](std::string_view AAutre) {
      return ligne.size() > AAutre.size() && ligne.substr(0, AAutre.size()) == AAutre && ligne[AAutre.size()] == '=';
    };
    if (commencePar(AClef)) {
      if (!remplace) resultat += ligneNouvelle;
      remplace = true;
      continue;
    }
    resultat.append(ligne);
    resultat += '\n';
    // With Description=A then X-Description=B, the new X-Description line goes in after the first,
    // and the old one is dropped when the loop reaches it, so one remains. Where neither key is
    // found, the lines come back unchanged.
    if (!remplace && commencePar(AApres)) {
      resultat += ligneNouvelle;
      remplace = true;
    }
  }
  return resultat;
}

bool EstFichierRegulier(const std::string& AChemin) {
  struct stat etat {};
  // stat follows links, so a link to a regular file counts; a missing file or a failed call gives
  // false.
  return ::stat(AChemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode);
}

// A unit file holds no secret and is read by the tools of every user.
void EcrireFichierUnite(const std::string& AChemin, const std::string& ATexte, const char* AOperation) {
  try {
    RemplacerFichier(AChemin, ATexte.data(), static_cast<int64_t>(ATexte.size()));
  } catch (const ErreurPlateforme& erreur) {
    throw ErreurPlateforme(AOperation, erreur.Code());
  }
  if (::chmod(AChemin.c_str(), 0644) != 0) LeverDerniereErreur(AOperation);
}

// The code that systemctl's message stands for.
int32_t CodeMessageSystemctl(std::string_view AMessage) {
  // Refusals are looked for first, so a message with both kinds of words counts as a refusal. The
  // match is on exact case, and text that is not recognised becomes EIO.
  for (const std::string_view refus : {"Access denied", "Interactive authentication required", "Permission denied",
                                       "authentication", "not privileged"}) {
    if (AMessage.find(refus) != std::string_view::npos) return CodeDepuisErrno(EACCES);
  }
  for (const std::string_view absent : {"not found", "not loaded", "does not exist", "No such file"}) {
    if (AMessage.find(absent) != std::string_view::npos) return ERROR_SERVICE_DOES_NOT_EXIST;
  }
  return CodeDepuisErrno(EIO);
}

}  // namespace

TEnvironnementSystemd TEnvironnementSystemd::DuProcessus() {
  TEnvironnementSystemd environnement;
  const char* racine = std::getenv(kVariableRacineSystemd);
  // A variable set to nothing counts as unset and keeps the default folders. With /mnt/image the
  // units go to /mnt/image/etc/systemd/system.
  if (racine != nullptr && *racine != '\0') {
    environnement.Racine = racine;
    environnement.DossierUnites = environnement.Racine + "/etc/systemd/system";
  }
  return environnement;
}

TGestionnaireServicesSystemd::TGestionnaireServicesSystemd(TEnvironnementSystemd AEnvironnement)
    : FEnvironnement(std::move(AEnvironnement)) {}

// A root folder holds another system's files, which the running manager does not serve. With
// VerifierSysteme off, systemd is taken as running without being asked. sd_booted answers a
// negative number on failure, hence the comparison with 0.
bool TGestionnaireServicesSystemd::SystemdActif() const {
  return FEnvironnement.Racine.empty() && (!FEnvironnement.VerifierSysteme || sd_booted() > 0);
}

// What the definition brings into the text is checked before it is written, so that no value can
// add a line to the unit. A bad definition throws; a partial text is never returned.
std::string TGestionnaireServicesSystemd::TexteUniteService(const TDefinitionService& ADefinition) {
  if (!EstNomUniteValide(ADefinition.Identifiant, false)) throw ErreurPlateforme("CreateService", ERROR_INVALID_NAME);
  VerifierValeurUnite(ADefinition.Titre);
  VerifierValeurUnite(ADefinition.Description);
  VerifierValeurUnite(ADefinition.LigneDeCommande);
  bool fermee = false;
  const std::vector<std::string> mots = MotsLigneDeCommande(ADefinition.LigneDeCommande, &fermee);
  // The first word must be an absolute path. The order of the tests matters: front() is undefined
  // on an empty list or an empty word.
  if (!fermee || mots.empty() || mots.front().empty() || mots.front().front() != '/') {
    throw ErreurPlateforme("CreateService", ERROR_INVALID_PARAMETER);
  }
  const std::string compte = CompteDuService(ADefinition);
  if (!EstCompteValide(compte)) throw ErreurPlateforme("CreateService", ERROR_INVALID_NAME);

  std::string dependances;
  for (const std::string& dependance : ADefinition.Dependances) {
    if (!EstNomUniteValide(dependance, true)) throw ErreurPlateforme("CreateService", ERROR_INVALID_NAME);
    if (!dependances.empty()) dependances += ' ';
    dependances += UniteDependance(dependance);
  }

  std::string texte = "[Unit]\nDescription=" + EchapperSpecificateurs(ADefinition.Titre) + "\n";
  // systemd ignores keys that begin with X-, so no specifier is expanded here, and the description
  // is written and read back unescaped.
  texte += "X-Description=" + ADefinition.Description + "\n";
  // Requires= starts the dependencies with the service but sets no order; After= makes it wait for
  // them. {"postgresql", "network.target"} gives "postgresql.service network.target" in both.
  if (!dependances.empty()) texte += "Requires=" + dependances + "\nAfter=" + dependances + "\n";
  // systemd reads the start limits in [Unit], so they must come before [Service]. Three starts are
  // allowed in 1800 seconds: with RestartSec=60s below, a service that crashes at once starts at
  // about 0, 60 and 120 seconds, and the fourth start is refused.
  if (ADefinition.RedemarrerSurEchec) texte += "StartLimitIntervalSec=1800\nStartLimitBurst=3\n";
  texte += "\n[Service]\nType=notify\nExecStart=";
  for (size_t i = 0; i < mots.size(); ++i) texte += (i > 0 ? " " : "") + MotExecStart(mots[i]);
  texte += "\nUser=" + compte + "\nGroup=" + kGroupeServiceProduit + "\n";
  texte += std::string("StateDirectory=") + kDossierEtatServiceProduit + "\nStateDirectoryMode=0700\n";
  // The "+" runs install with full privileges despite User=, so it can set the owner. Mode 2770
  // has the setgid bit, so that new files take the folder's group.
  texte += std::string("ExecStartPre=+/usr/bin/install -d -m 2770 -o ") + compte + " -g " + kGroupeServiceProduit +
           " " + kDossierPartageServiceProduit + "\n";
  // 3770 adds the sticky bit to setgid: members of the group may create entries but not remove
  // each other's.
  texte += std::string("RuntimeDirectory=") + kDossierExecutionServiceProduit + "\nRuntimeDirectoryMode=3770\n";
  texte += "LimitNOFILE=" + std::to_string(kLimiteFichiersOuvertsService) + "\n";
  if (ADefinition.RedemarrerSurEchec) texte += "Restart=on-failure\nRestartSec=60s\n";
  // A delayed service has no [Install] section: its timer is what gets enabled for boot, and
  // systemd calls the service "static".
  if (!ADefinition.DebutDiffere) texte += "\n[Install]\nWantedBy=multi-user.target\n";
  return texte;
}

std::string TGestionnaireServicesSystemd::TexteUniteMinuterie(const TDefinitionService& ADefinition) {
  if (!EstNomUniteValide(ADefinition.Identifiant, false)) throw ErreurPlateforme("CreateService", ERROR_INVALID_NAME);
  VerifierValeurUnite(ADefinition.Titre);
  // The timer fires once, two minutes after boot, and starts the service named by Unit=.
  return "[Unit]\nDescription=" + EchapperSpecificateurs(ADefinition.Titre) + "\n\n[Timer]\nOnBootSec=2min\nUnit=" +
         ADefinition.Identifiant + ".service\n\n[Install]\nWantedBy=timers.target\n";
}

// Answers 0 for a state outside the list, which ServiceExiste does not take as a sign that the
// service is there. A failed service counts as stopped; LireStatutNomme reads its exit status
// separately.
uint32_t TGestionnaireServicesSystemd::EtatDepuisActiveState(const std::string& AActiveState) {
  if (AActiveState == "inactive" || AActiveState == "failed") return SERVICE_STOPPED;
  if (AActiveState == "activating") return SERVICE_START_PENDING;
  if (AActiveState == "deactivating") return SERVICE_STOP_PENDING;
  if (AActiveState == "active") return SERVICE_RUNNING;
  if (AActiveState == "reloading") return SERVICE_CONTINUE_PENDING;
  return 0;
}

uint32_t TGestionnaireServicesSystemd::ModeDepuisUnitFileState(const std::string& AUnitFileState) {
  if (AUnitFileState == "enabled" || AUnitFileState == "enabled-runtime") return SERVICE_AUTO_START;
  if (AUnitFileState == "disabled" || AUnitFileState == "masked" || AUnitFileState == "masked-runtime") {
    return SERVICE_DISABLED;
  }
  if (AUnitFileState == "static" || AUnitFileState == "indirect") return SERVICE_DEMAND_START;
  return kModeDemarrageIllisible;
}

std::string TGestionnaireServicesSystemd::CheminUnite(const std::string& AIdentifiant, const char* ASuffixe) const {
  return FEnvironnement.DossierUnites + "/" + AIdentifiant + ASuffixe;
}

void TGestionnaireServicesSystemd::VerifierRoot(const char* AOperation) const {
  if (FEnvironnement.VerifierSysteme && ::geteuid() != 0) throw ErreurPlateforme(AOperation, CodeDepuisErrno(EACCES));
}

void TGestionnaireServicesSystemd::VerifierSystemdActif(const char* AOperation) const {
  if (!SystemdActif()) throw ErreurPlateforme(AOperation, ERROR_NOT_SUPPORTED);
}

std::string TGestionnaireServicesSystemd::Systemctl(const char* AOperation, const std::vector<std::string>& AArguments) {
  // The options come before AArguments, whose "--" ends option parsing. --no-ask-password keeps
  // systemctl from waiting for someone to type a password.
  std::vector<std::string> arguments = {"systemctl", "--no-ask-password"};
  if (!FEnvironnement.Racine.empty()) arguments.push_back("--root=" + FEnvironnement.Racine);
  arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
  return Executer(FEnvironnement.Systemctl, AOperation, arguments);
}

std::string TGestionnaireServicesSystemd::Executer(const std::string& AProgramme, const char* AOperation,
                                                   const std::vector<std::string>& AArguments) {
  TProcessusEnfant enfant(AProgramme, AArguments, true);
  enfant.FermerEntree();
  std::string reponse;
  // The output is read to its end before Attendre: a child blocked on a full pipe would never
  // exit.
  while (std::optional<std::string> ligne = enfant.LireLigne()) {
    if (reponse.size() + ligne->size() >= kTailleMaxReponseSystemctl) {
      enfant.Tuer();
      throw ErreurPlateforme(AOperation, ERROR_MORE_DATA);
    }
    reponse += *ligne;
    reponse += '\n';
  }
  const int statut = enfant.Attendre();
  if (statut == 127) throw ErreurPlateforme(AOperation, ERROR_FILE_NOT_FOUND);
  if (statut != 0) throw ErreurPlateforme(AOperation, CodeMessageSystemctl(reponse));
  return reponse;
}

void TGestionnaireServicesSystemd::CreerCompteService(const TDefinitionService& ADefinition,
                                                      TPriseEnCompteService& APriseEnCompte) {
  APriseEnCompte.Compte = CompteDuService(ADefinition);
  if (!FEnvironnement.VerifierSysteme) return;
  // Asked before systemd-sysusers runs: afterwards, a group or account just made could not be told
  // from one that was there.
  const bool groupeExistant = GroupeSystemeExiste(kGroupeServiceProduit, FEnvironnement.Racine);
  const bool compteExistant = CompteSystemeExiste(APriseEnCompte.Compte, FEnvironnement.Racine);
  std::vector<std::string> arguments = {"systemd-sysusers"};
  if (!FEnvironnement.Racine.empty()) arguments.push_back("--root=" + FEnvironnement.Racine);
  arguments.push_back("--inline");
  arguments.push_back(std::string("g ") + kGroupeServiceProduit + " -");
  // An account that the definition names is not made here, only the group is. When it is missing,
  // it is reported as Absent and the creation goes on.
  if (ADefinition.Compte.empty()) {
    // The account's own group is the product's group: the line above makes
    // it first, and the account takes the group of its name.
    static_assert(std::string_view(kCompteServiceProduit) == kGroupeServiceProduit);
    arguments.push_back(std::string("u ") + kCompteServiceProduit + " - \"Castellan\" " +
                        kDossierDonneesServiceProduit + " /usr/sbin/nologin");
  }
  Executer(FEnvironnement.Sysusers, "CreateService", arguments);
  APriseEnCompte.EtatGroupe = groupeExistant ? TEtatCompteService::Existant : TEtatCompteService::Cree;
  if (compteExistant) {
    APriseEnCompte.EtatCompte = TEtatCompteService::Existant;
  } else {
    APriseEnCompte.EtatCompte = ADefinition.Compte.empty() ? TEtatCompteService::Cree : TEtatCompteService::Absent;
  }
}

TGestionnaireServicesSystemd::TProprietes TGestionnaireServicesSystemd::Proprietes(const char* AOperation,
                                                                                 const std::string& AUnite) {
  const std::string reponse =
      Systemctl(AOperation, {"show", "--property=LoadState,ActiveState,SubState,UnitFileState,ExecMainStatus", "--",
                             AUnite});
  TProprietes proprietes;
  std::string_view reste = reponse;
  while (!reste.empty()) {
    const size_t fin = reste.find('\n');
    const std::string_view ligne = reste.substr(0, fin);
    reste = fin == std::string_view::npos ? std::string_view() : reste.substr(fin + 1);
    const size_t egal = ligne.find('=');
    // Cut at the first "=", so a value may hold others. A line without one is skipped.
    if (egal != std::string_view::npos) proprietes[std::string(ligne.substr(0, egal))] = ligne.substr(egal + 1);
  }
  return proprietes;
}

bool TGestionnaireServicesSystemd::Recharger(const char* AOperation) {
  try {
    Systemctl(AOperation, {"daemon-reload"});
    return true;
  } catch (const ErreurPlateforme&) {
    // A failed reload is an error only for a running systemd. Otherwise false makes the caller set
    // Differee: the units will be read when systemd next starts.
    if (SystemdActif()) throw;
    return false;
  }
}

void TGestionnaireServicesSystemd::VerifierGestionnaire(TAccesServices AAcces) {
  // A relative root would put the units wherever the process happens to be.
  if (!FEnvironnement.Racine.empty() && FEnvironnement.Racine.front() != '/') {
    throw ErreurPlateforme("OpenSCManager", ERROR_INVALID_PARAMETER);
  }
  if (!FEnvironnement.VerifierSysteme) return;
  if (::access(FEnvironnement.Systemctl.c_str(), X_OK) != 0) LeverDerniereErreur("OpenSCManager");
  if (AAcces == TAccesServices::Total) VerifierRoot("OpenSCManager");
}

bool TGestionnaireServicesSystemd::ServiceExiste(const std::string& AIdentifiant) {
  // "@" is accepted here, unlike in a creation, so that instances such as app@1 can be found. A
  // bad name is answered false before it becomes part of a path.
  if (!EstNomUniteValide(AIdentifiant, true)) return false;
  if (EstFichierRegulier(CheminUnite(AIdentifiant, ".service"))) return true;
  if (!SystemdActif()) return false;
  try {
    TProprietes proprietes = Proprietes("OpenService", AIdentifiant + ".service");
    const uint32_t etat = EtatDepuisActiveState(proprietes["ActiveState"]);
    // A service deleted while running has lost its file, but its active state still makes it count
    // as existing.
    return proprietes["LoadState"] == "loaded" || (etat != 0 && etat != SERVICE_STOPPED);
  } catch (const ErreurPlateforme&) {
    return false;
  }
}

TPriseEnCompteService TGestionnaireServicesSystemd::CreerServiceNomme(const TDefinitionService& ADefinition) {
  VerifierRoot("CreateService");
  // The text is made before the account or any file, so a definition refused here changes nothing.
  const std::string texteService = TexteUniteService(ADefinition);
  const std::string service = CheminUnite(ADefinition.Identifiant, ".service");
  const std::string minuterie = CheminUnite(ADefinition.Identifiant, ".timer");
  TPriseEnCompteService priseEnCompte;
  CreerCompteService(ADefinition, priseEnCompte);
  try {
    if (ADefinition.DebutDiffere) {
      EcrireFichierUnite(minuterie, TexteUniteMinuterie(ADefinition), "CreateService");
      priseEnCompte.EmplacementMinuterie = minuterie;
    }
    EcrireFichierUnite(service, texteService, "CreateService");
    priseEnCompte.Emplacement = service;
    priseEnCompte.Differee = !Recharger("CreateService");
    // Enabling only links files: it works whether systemd runs or not.
    Systemctl("CreateService",
              {"enable", "--", ADefinition.Identifiant + (ADefinition.DebutDiffere ? ".timer" : ".service")});
    return priseEnCompte;
  } catch (...) {
    // A service that could not be registered whole leaves nothing behind.
    ::unlink(service.c_str());
    if (ADefinition.DebutDiffere) ::unlink(minuterie.c_str());
    // systemd may have loaded the files just removed, so it is told to read again. A failure here
    // is swallowed so that the throw below passes on the first error.
    if (SystemdActif()) {
      try {
        Systemctl("CreateService", {"daemon-reload"});
      } catch (const ErreurPlateforme&) {
      }
    }
    throw;
  }
}

TPriseEnCompteService TGestionnaireServicesSystemd::SupprimerServiceNomme(const std::string& AIdentifiant) {
  VerifierRoot("DeleteService");
  const std::string service = CheminUnite(AIdentifiant, ".service");
  const std::string minuterie = CheminUnite(AIdentifiant, ".timer");
  if (!EstFichierRegulier(service)) {
    // Deleted already but still running, or a unit that is not ours.
    if (SystemdActif() && Proprietes("DeleteService", AIdentifiant + ".service")["LoadState"] == "loaded") {
      throw ErreurPlateforme("DeleteService", ERROR_ACCESS_DENIED);
    }
    throw ErreurPlateforme("DeleteService", ERROR_SERVICE_MARKED_FOR_DELETE);
  }
  TPriseEnCompteService priseEnCompte;
  if (EstFichierRegulier(minuterie)) {
    // The timer goes first, so that it cannot start the service midway. Each disable comes before
    // its file is removed, and --no-reload leaves the one reload to Recharger at the end.
    Systemctl("DeleteService", {"disable", "--no-reload", "--", AIdentifiant + ".timer"});
    // Where systemd does not run, no timer runs either.
    if (SystemdActif()) Systemctl("DeleteService", {"stop", "--no-block", "--", AIdentifiant + ".timer"});
    SupprimerFichier(minuterie);
    priseEnCompte.EmplacementMinuterie = minuterie;
  }
  Systemctl("DeleteService", {"disable", "--no-reload", "--", AIdentifiant + ".service"});
  // No stop is sent to the service itself: if it is running it goes on, and ServiceExiste still
  // finds it by its state.
  SupprimerFichier(service);
  priseEnCompte.Emplacement = service;
  priseEnCompte.Differee = !Recharger("DeleteService");
  return priseEnCompte;
}

std::optional<TRefusExecution> TGestionnaireServicesSystemd::RefusExecutionDefinition(
    const TDefinitionService& ADefinition) {
  return RefusExecution(ExecutableDuService(ADefinition),
                        IdentiteCompteService(CompteDuService(ADefinition), kGroupeServiceProduit));
}

TConfigurationService TGestionnaireServicesSystemd::LireConfigurationNommee(const std::string& AIdentifiant) {
  TConfigurationService configuration;
  const std::string service = CheminUnite(AIdentifiant, ".service");
  if (EstFichierRegulier(service)) {
    const std::string texte = TexteFichierUnite(service);
    configuration.Titre = SansEchappementSpecificateurs(ValeurUnite(texte, "Description").value_or(""));
    configuration.Description = ValeurUnite(texte, "X-Description").value_or("");
    configuration.LigneDeCommande = LigneDeCommandeDesMots(
        MotsLigneDeCommande(ValeurUnite(texte, "ExecStart").value_or(""), nullptr, true));
  }
  if (!SystemdActif()) return configuration;  // the start type stays unreadable
  // The start type is read from the unit that was enabled. A delayed service asked by its .service
  // would answer "static" and read as SERVICE_DEMAND_START, while its enabled .timer gives
  // SERVICE_AUTO_START.
  const bool differe = EstFichierRegulier(CheminUnite(AIdentifiant, ".timer"));
  configuration.ModeDemarrage = ModeDepuisUnitFileState(
      Proprietes("QueryServiceConfig", AIdentifiant + (differe ? ".timer" : ".service"))["UnitFileState"]);
  return configuration;
}

TStatutService TGestionnaireServicesSystemd::LireStatutNomme(const std::string& AIdentifiant) {
  // Nothing runs where systemd does not.
  if (!SystemdActif()) return {SERVICE_STOPPED};
  TProprietes proprietes = Proprietes("QueryServiceStatus", AIdentifiant + ".service");
  TStatutService statut;
  statut.Etat = EtatDepuisActiveState(proprietes["ActiveState"]);
  // The exit status stands for the service-specific code it was left with.
  statut.CodeSortieSpecifique = CodeSpecifiqueDeStatutSortie(
      static_cast<uint32_t>(std::strtoul(proprietes["ExecMainStatus"].c_str(), nullptr, 10)));
  // Locked only now, so that waiting for systemctl does not hold up the other queries.
  const std::lock_guard verrou(FVerrouSuivi);
  TSuiviSousEtat& suivi = FSuivi[AIdentifiant];
  const std::string& sousEtat = proprietes["SubState"];
  // The counter grows when SubState differs from the previous query, so a caller that polls can
  // see progress inside one state. Seen as start-pre, start-pre, start, it grows once, at the
  // third query. The first query only records the state.
  if (!suivi.SousEtat.empty() && suivi.SousEtat != sousEtat) ++suivi.PointControle;
  suivi.SousEtat = sousEtat;
  statut.PointControle = suivi.PointControle;
  return statut;
}

std::vector<TEntreeService> TGestionnaireServicesSystemd::EnumererServices() {
  std::vector<TEntreeService> entrees;
  for (const TEntreeDossier& entree : ListerDossier(FEnvironnement.DossierUnites)) {
    if (entree.EstDossier || !FinitParSystemd(entree.Nom, ".service")) continue;
    const std::string identifiant = entree.Nom.substr(0, entree.Nom.size() - 8);
    if (!EstNomUniteValide(identifiant, true)) continue;
    try {
      const std::string texte = TexteFichierUnite(CheminUnite(identifiant, ".service"));
      TEntreeService service{identifiant, SansEchappementSpecificateurs(ValeurUnite(texte, "Description").value_or("")),
                             0};
      service.Etat = SystemdActif()
                         ? EtatDepuisActiveState(Proprietes("EnumServicesStatus", entree.Nom)["ActiveState"])
                         : SERVICE_STOPPED;
      entrees.push_back(std::move(service));
    } catch (const ErreurPlateforme&) {
      // A unit removed or unreadable meanwhile is not listed.
    }
  }
  return entrees;
}

void TGestionnaireServicesSystemd::DemarrerNomme(const std::string& AIdentifiant) {
  // Root is checked first: an ordinary user gets the access error even where systemd is not
  // running.
  VerifierRoot("StartService");
  VerifierSystemdActif("StartService");
  // --no-block returns once the start is queued, so success here does not mean that the service
  // runs; LireStatutNomme tells how it goes.
  Systemctl("StartService", {"start", "--no-block", "--", AIdentifiant + ".service"});
}

void TGestionnaireServicesSystemd::ArreterNomme(const std::string& AIdentifiant) {
  VerifierRoot("ControlService");
  VerifierSystemdActif("ControlService");
  // Returns before the service has stopped, so a caller that needs it stopped must poll its
  // status.
  Systemctl("ControlService", {"stop", "--no-block", "--", AIdentifiant + ".service"});
}

void TGestionnaireServicesSystemd::ChangerDescriptionNommee(const std::string& AIdentifiant,
                                                            const std::string& ADescription) {
  VerifierRoot("ChangeServiceConfig2");
  const std::string service = CheminUnite(AIdentifiant, ".service");
  if (!EstFichierRegulier(service)) throw ErreurPlateforme("ChangeServiceConfig2", ERROR_SERVICE_MARKED_FOR_DELETE);
  try {
    // VerifierValeurUnite throws in the name of CreateService, so its code is carried over to this
    // operation. It runs before the file is read, and a refused description leaves the file
    // untouched.
    VerifierValeurUnite(ADescription);
  } catch (const ErreurPlateforme& erreur) {
    throw ErreurPlateforme("ChangeServiceConfig2", erreur.Code());
  }
  // systemd takes no notice of X-Description=, so no reload follows. A file without that key gets
  // it after Description=.
  EcrireFichierUnite(service,
                     RemplacerValeurUnite(TexteFichierUnite(service), "X-Description", ADescription, "Description"),
                     "ChangeServiceConfig2");
}

}  // namespace ql::platform
