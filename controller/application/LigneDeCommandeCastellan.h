// The command line of the controller's program, examined before anything
// starts: a mode in first place (InstancierApplication.h), then the switches
// of one table, from which both the check and the help are made, so that they
// cannot disagree.
//
//   castellan --help       the launch forms and the switches, status 0
//   castellan --version    "castellan <version>", status 0
//   castellan -donees /x   « Option inconnue : -donees » and the help on the
//                          standard error, status kCodeSortieLigneDeCommandeRefusee
//
// The table holds every switch the program and its libraries read from the
// command line. A switch is "-" or "/" followed by its name, compared exactly
// (case included) but for "svc", as TLigneDeCommande and the service frame
// read them; a switch that takes a value is followed by it, which must be
// neither empty nor one of the table's switches. The parameters after a lone
// "--" are not examined: TLigneDeCommande does not show them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_OptionInconnue_S, u"Option inconnue : %s")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_ValeurManquante_S, u"Valeur manquante après l'option %s")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_VoirAide_SS, u"Liste des options : %s %s")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_TitreUsage, u"Usage :")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_TitreOptions, u"Options :")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_Options, u"[options]")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_RegleOptions,
                  u"Une option s'écrit « - » ou « / » suivi de son nom, en respectant la casse (sauf -svc) ; les "
                  u"paramètres après « -- » sont ignorés.")
// The launch forms.
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_FormeConsole,
                  u"Lance le contrôleur dans la console, hors du gestionnaire de services ; Ctrl+C l'arrête.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_FormeService,
                  u"Lance le contrôleur sous systemd (la commande de son unité de service).")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_FormeInstallationService,
                  u"Installe le contrôleur comme service systemd et le démarre (en root).")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_ValeurOrdres, u"<ordres>")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_FormeInstallationHebergee,
                  u"Installation hébergée : exécute les ordres donnés en un paramètre (service, administration web, "
                  u"dossier de données).")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_FormeSignalementAppAdmin,
                  u"Enregistre la présence de l'application d'administration.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_FormeFermetureAppSoeurs,
                  u"Arrête les autres copies de ce programme en cours d'exécution ; avec -RechercherUniquement, les "
                  u"compte sans les arrêter.")
// The switches and their values' names.
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_ValeurDossier, u"<dossier>")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_ValeurNom, u"<nom>")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_ValeurPort, u"<port>")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_ValeurLangue, u"<langue>")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_ValeurFaux, u"faux")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_ValeurSuffixe, u"<suffixe>")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_ValeurChemin, u"<chemin>")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_ValeurContexte, u"<contexte>")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideConsole,
                  u"Fonctionne dans la console, hors du gestionnaire de services.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideService,
                  u"Fonctionne sous le gestionnaire de services (systemd) et lui signale ses états.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideDonnees,
                  u"Racine des données ; sinon la variable d'environnement QL_DONNEES, sinon $XDG_DATA_HOME ou "
                  u"~/.local/share.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideInstance,
                  u"Nom de l'instance : son sous-dossier dans la racine des données.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideAdministration,
                  u"Active le serveur d'administration sur 127.0.0.1:<port> ; le port est écrit dans le fichier de "
                  u"paramètres pour les lancements suivants, et l'URL du serveur réservée à l'utilisateur qui lance "
                  u"le contrôleur.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideLocale,
                  u"Langue de l'interface : son identifiant numérique (1036 pour le français).")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideMettreAJourDll,
                  u"Ne met pas à jour le module de langue et n'en vérifie pas la version.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideForcerSuffixe,
                  u"Ajoute « _<suffixe> » au nom du fichier de paramètres de l'application.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideNumerosCles,
                  u"Affiche devant chaque texte traduit son numéro.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideRechercherUniquement,
                  u"Avec FERMETUREAPPSOEURS : compte les autres copies sans les arrêter.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideSAV, u"Connexion d'assistance, par jeton du service après-vente.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideMaj, u"Lancement par le service de mise à jour.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideCopieLocale,
                  u"Ce processus est la copie locale d'un programme lancé depuis un disque distant.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideExeOriginal,
                  u"Avec -CopieLocale : le programme d'origine, sur le disque distant.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideContexte, u"Avec -CopieLocale : le contexte de la copie.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideSimulerDistant,
                  u"Se comporte comme un programme lancé depuis un disque distant.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideAide, u"Affiche cette aide.")
QL_RESOURCESTRING(LigneDeCommandeCastellan_RS_AideVersion, u"Affiche le nom et la version du programme.")

// The program's name, in its version line and its help.
inline constexpr char16_t kNomProgrammeCastellan[] = u"castellan";
// The switches that answer the help (the first is the one the help names),
// and the one that answers the version.
inline constexpr const char16_t* kFormesOptionAide[] = {u"--help", u"-help", u"-h", u"/?"};
inline constexpr char16_t kOptionVersion[] = u"--version";

// The exit status of a refused command line (EX_USAGE of sysexits, apart
// from the installation's failure status 2).
inline constexpr int32_t kCodeSortieLigneDeCommandeRefusee = 64;

enum class [[nodiscard]] TypeReponseLigneDeCommande : uint8_t { Lancer, Aide, Version, Refuser };

struct TypeExamenLigneDeCommande {
  TypeReponseLigneDeCommande Reponse = TypeReponseLigneDeCommande::Lancer;
  // Refuser: the line that names the parameter at fault.
  String Motif;
};

// Examines the process's command line (TLigneDeCommande) from its first
// parameter on: the first help or version switch answers it, the first
// parameter that is neither a mode in first place (with its orders for
// INSTALLATION_HB) nor a switch of the table with its value refuses it;
// else the program starts.
[[nodiscard]] TypeExamenLigneDeCommande ExaminerLigneDeCommandeCastellan();

// The help's lines: the launch forms, the switches, one line each.
[[nodiscard]] std::vector<String> LignesAideCastellan();
// "castellan <version>": the version the build stamped on the program
// (VersionExecutable).
[[nodiscard]] String LigneVersionCastellan();
// The line that points to the help, under the launch guard's message.
[[nodiscard]] String LigneRenvoiAideCastellan();

// Answers the command line when it is no launch: the help or the version on
// the standard output (status 0), a refusal and the help on the standard
// error (status kCodeSortieLigneDeCommandeRefusee). Nothing when the program
// goes on to start.
[[nodiscard]] std::optional<int32_t> RepondreLigneDeCommandeCastellan();

}  // namespace ql
