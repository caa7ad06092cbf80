// The records every part of the web console shares about a web project: its
// spaces, the initial requires of a space, a require read from a script, a
// file as the groups and the serving side know it, and a group of a space;
// with the silent aborts of a single-file project build and the bounded
// reading of a project's files.
//
// Paths inside a project keep the "\" separator and, for the lower-case
// forms, the lower case, as the declarations write them, so that every rule
// on their text ("\out\ts\", cuts at "\") works the same everywhere. They
// become native paths only where a file is opened or a folder listed
// (CheminNatifProjetHttp). A file is opened by its cased path: Linux names
// are case-sensitive.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/containers/Generics.Ensemble.h"
#include "framework/containers/Generics.Liste.h"

namespace ql {

// The largest script, style sheet or declaration a project reads, unless its
// owner sets another limit: a larger file is refused unread.
inline constexpr int64_t kTailleMaxFichierProjetHttp = 4 * 1024 * 1024;

// The name of the group of every file that names none, and of every style
// sheet.
inline constexpr StringView kNomGroupeParDefautHttp = u"default";

// One initial require of a space: the group in which the required file (and
// by default its dependencies) is placed, and the identifier or relative
// path of the required file.
struct TypeRequireEspace {
  String NomGroupe;
  String NomRequire;
};
QL_ARTICLE(TypeRequireEspace, NomGroupe, NomRequire)

// One space of a project (one entry page).
struct TypeDescriptifEspace {
  String Nom;  // lower case
  uint32_t Numero = 0;
  std::vector<TypeRequireEspace> ListeRequires;  // the initial requires (development form)
  bool EspaceMobile = false;
};
QL_ARTICLE(TypeDescriptifEspace, Nom, Numero, ListeRequires, EspaceMobile)

// One require read from a script.
struct TypeRequire {
  String NomRacine;  // lower case, "\" separators, quotes removed
  String NomBloc;    // the group named by "groupe=", case kept; empty when none
  // Spaces it holds for (empty: every space) and does not hold for, lower
  // case; "espaces" stands for every non-mobile space, "mobiles" for every
  // mobile one.
  TypeEnsemble<String> Espaces;
  TypeEnsemble<String> EspacesExclus;
  bool PourDev = false;
  bool PourProd = false;
  bool NoMinification = false;  // set only by a require generator
  String StrLigne;              // left empty by the extraction
  bool DerogationRepertoire = false;

  // NomRacine, followed by ".js" when AExtensionCorrigee.
  [[nodiscard]] String GetNom(bool AExtensionCorrigee) const;
};
QL_ARTICLE(TypeRequire, NomRacine, NomBloc, Espaces, EspacesExclus, PourDev, PourProd, NoMinification, StrLigne,
           DerogationRepertoire)

// One file as the groups and the serving side know it.
struct TypeDecriptionFichier {
  String Identifiant;         // lower case
  String CheminComplet;       // lower case
  String CheminCompletCasse;  // the case found on disk
  String CheminRelatifCasse;  // relative to its source folder, no leading "\"
  String Extension;           // with its dot, lower case
  bool NoMinification = false;
  int32_t IndiceRepertoire = -1;
  TypeEnsemble<String> ListeGroupesDefer;
  TypeEnsemble<String> ListePrioritesHorsGroupe;  // never filled
  bool EstInitiateurRequire = false;
  bool PrivateJS = false;
};
QL_ARTICLE(TypeDecriptionFichier, Identifiant, CheminComplet, CheminCompletCasse, CheminRelatifCasse, Extension,
           NoMinification, IndiceRepertoire, ListeGroupesDefer, ListePrioritesHorsGroupe, EstInitiateurRequire,
           PrivateJS)

// One group of a space; its key is its name, lower case.
struct TOrdreDescriptionsFichier {
  std::vector<TypeDecriptionFichier> Liste;  // load order
  int32_t OrdreApparition = 0;  // position among the space's groups of its kind
  bool Defer = false;
  String NomPreDefer;  // the pre-defer group loaded before this deferred one
  bool EstPreDefer = false;
};
QL_ARTICLE(TOrdreDescriptionsFichier, Liste, OrdreApparition, Defer, NomPreDefer, EstPreDefer)

// Told of each resource-library reference found in a style sheet: the name
// as written (lower case, still percent-encoded) and the extension.
using TypeFonctionControleRessourceDll = std::function<void(const String& ANom, const String& AExtension)>;

// Silent aborts of a single-file build of a development project.
QL_DECLARER_EXCEPTION(EAbortFichierUnique, EAbort)
QL_DECLARER_EXCEPTION(EAbortFichierUniqueNonTrouve, EAbortFichierUnique)
QL_DECLARER_EXCEPTION(EAbortFichierUniqueTraite, EAbortFichierUnique)

// The native path of a project path: each "\" written "/".
[[nodiscard]] String CheminNatifProjetHttp(StringView ACheminProjet);

// Reads the whole file of the project path ACheminProjet into AOctets unless
// it holds more than ATailleMax bytes: false then, nothing read. A file that
// cannot be opened, or anything other than a regular file under the name,
// raises Exception with the system's message.
[[nodiscard]] bool LireFichierProjetHttp(StringView ACheminProjet, int64_t ATailleMax, std::vector<uint8_t>& AOctets);

}  // namespace ql
