// TArbreDependencesJS: the require tree of one space of a development web
// project, and the script and style-sheet groups that follow from it.
//
// The root stands for the space and has no file; every other node stands for
// one file reached from the space's initial requires. A file reached through
// several requires has one node, listed as a child by each parent that
// requires it (its parent is the first one); only a file that two initial
// requires of the space name directly gets a second node.
//
// Building the tree checks it and appends to the message list:
// "Fichier non trouvé : <name> [<requiring identifier>]" (with
// " DOUBLON! : il faut preciser le chemin" when the name belongs to several
// files), "<file> a un require de mauvais niveau : <name>" (a script needing
// a script of a later source folder, unless its require carries
// "derogation_ordre_repertoire"), "<identifier> => .ts, .tsx, ou .d.ts
// source non trouvé" (a compiled TypeScript output whose map exists but whose
// source does not, with the source-map search on), "[<identifier>] ressource
// dupliquée : <name>" and "Cycles > a.js - b.js - a.js". None of them stops
// the building or the distribution into groups.
//
// The groups: every file goes to the group its require names, else to the
// group of the file that required it, else to "default"; a style sheet (any
// file but a ".js") always to the style-sheet group "default". A script
// required by two groups moves to the earlier one, its requires following it
// unless they name their own group; a script shared by two deferred groups
// goes to a deferred group "predefer_<name>" that both name in NomPreDefer.
// A group loaded with the page is placed just before the group that first
// requires it; a deferred group goes last unless a deferred group requires
// it. Within a group a file comes after what it requires. A file that a
// require cycle reaches again while its own requires are being placed stays
// where it is, so that no file is listed in two groups.
//
// Ownership: the root owns every node of its tree in one container; children
// are plain references to nodes of that container, so a node shared by
// several parents is freed once, with the root. Walks over the tree (the
// building, the cycle search, the resource collection, the distribution into
// groups) keep their own stack instead of recursing: a chain of any length
// costs heap, not the thread's stack.
//
// Paths keep the "\" separator of the declarations (Type_DeclarationProjetHttp.h).
// A tree is built and read by one thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/containers/Generics.Ensemble.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/Type_DeclarationProjetHttp.h"

namespace ql {

class TStringList;
class TDeclarationProjetHttp;
class TArbreDependencesJS;

QL_RESOURCESTRING(ArbreDependencesJS_RS_FichierNonTrouve, u"Fichier non trouvé : %s [%s]")
QL_RESOURCESTRING(ArbreDependencesJS_RS_Doublon, u"%s DOUBLON! : il faut preciser le chemin")
QL_RESOURCESTRING(ArbreDependencesJS_RS_MauvaisNiveau, u"%s a un require de mauvais niveau : %s")
QL_RESOURCESTRING(ArbreDependencesJS_RS_SourceTSNonTrouvee, u"%s => .ts, .tsx, ou .d.ts source non trouvé")
QL_RESOURCESTRING(ArbreDependencesJS_RS_RessourceDupliquee, u"[%s] ressource dupliquée : %s")
QL_RESOURCESTRING(ArbreDependencesJS_RS_Cycles, u"Cycles > %s")

// The prefix of the name of a group that deferred groups share.
inline constexpr StringView kPrefixeGroupePreDeferHttp = u"predefer_";

// Groups by name (lower case): one dictionary for the script groups, one for
// the style-sheet groups. The caller owns them.
using TDictionnaireGroupesHttp = std::map<String, TOrdreDescriptionsFichier>;
// Resources (images, fonts, source maps...) by lower-case name.
using TDictionnaireRessourcesHttp = std::map<String, TypeDecriptionFichier>;

// One child of a node: the node (owned by the tree's root) and the group its
// parent hands it, lower case, empty when none.
struct TFilsArbre {
  TArbreDependencesJS* Arbre = nullptr;
  String NomBloc;
};
using TListeFils = std::vector<TFilsArbre>;

// Where one file was placed while the groups are distributed: the group that
// holds it and the chain of group names from the root to that group.
struct TypeDependanceGroupe {
  String NomGroupeCourant;
  std::vector<String> CheminGroupes;
};

class TArbreDependencesJS {
 public:
  // An empty node. AErreurs receives every message and must outlive the
  // tree. AAvecMappingTS: look for the source maps and TypeScript sources of
  // compiled scripts and, in development, add the ".scss" sources as
  // resources (off for a production build). AAvecControlesRequire: run the
  // folder-level and cycle checks.
  TArbreDependencesJS(bool AAvecMappingTS, TStringList& AErreurs, bool AAvecControlesRequire);
  TArbreDependencesJS(const TArbreDependencesJS&) = delete;
  TArbreDependencesJS& operator=(const TArbreDependencesJS&) = delete;
  ~TArbreDependencesJS();

  // Builds under this node (the root) the tree of the space ANomEspace of
  // the declaration (started), in production or development mode, then runs
  // the checks. Initial requires naming no file are skipped silently;
  // requires that do not hold for the space or the mode are not followed.
  // Every file reached is marked Utilise in the declaration, which must
  // outlive the tree. Called once.
  void Demarrer(TDeclarationProjetHttp& ADeclarationProjetHttp, const String& ANomEspace, bool AProd);

  // Adds every resource of the tree that ARessources lacks (children before
  // their parent, the first entry met for a name wins); nothing when
  // ARessources is nil.
  void RemplirRessources(TDictionnaireRessourcesHttp* ARessources) const;

  // Fills the script groups (AListeJs) and style-sheet groups (AListeCss)
  // with the tree's files, creating the groups it needs with their
  // positions, deferred flags and pre-defer names.
  void RemplirListeDependances(TDictionnaireGroupesHttp& AListeJs, TDictionnaireGroupesHttp& AListeCss) const;

  // The group names of AListe in ascending OrdreApparition.
  [[nodiscard]] static std::vector<String> GetGroupessTries(const TDictionnaireGroupesHttp& AListe);

  // The node's file (empty for the root), the node through which it was
  // first reached (nil for the root), its children in require order, and
  // the resources its file uses by lower-case name.
  const TypeDecriptionFichier& Description() const { return FDescription; }
  const TArbreDependencesJS* Parent() const { return FParent; }
  const TListeFils& Fils() const { return FFils; }
  const TDictionnaireRessourcesHttp& Ressources() const { return FRessources; }

 private:
  struct TConstructionArbreJS;
  struct TPlacementGroupesJS;

  void AjouterFils(TArbreDependencesJS& AFils, const String& ANomBloc);
  [[nodiscard]] TArbreDependencesJS& CreerNoeud();
  void RechercherCycles() const;

  TypeDecriptionFichier FDescription;
  TArbreDependencesJS* FParent = nullptr;
  TListeFils FFils;
  TDictionnaireRessourcesHttp FRessources;
  TDeclarationProjetHttp* FDeclarationProjetHttp = nullptr;
  bool FProd = false;
  bool FAvecMappingTS;
  TStringList& FErreurs;
  bool FAvecControlesRequire;
  // Every node below the root, owned by the root (empty in the other nodes).
  std::vector<std::unique_ptr<TArbreDependencesJS>> FNoeuds;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
