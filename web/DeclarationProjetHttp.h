// TDeclarationProjetHttp: the development form of a web project. It reads
// the project's XML declaration ("main.xml": root "declarations"), scans the
// source folders it names, gives every file an identifier and keeps one
// TDescriptionFichierEtRequire per file, whose requires are read from its
// text only when first asked for; then it answers the lookups of the
// require tree by identifier or by path relative to a source folder.
//
// Elements of the declaration, children of "declarations": "identifiant",
// "cheminCssRegroupement" and "compilateurTS" (taken when there is exactly
// one), "exclusion" (starting with "\": a folder fragment, else a file name
// or path ending), "nomini" (files under a folder holding it are served as
// written and never read), "tsconfig", "chemin" (a source folder, numbered
// from 0 in document order) and "espace" (attributes "nom", "valeur",
// "espaceMobile"; each child element with content an initial require, its
// "nom" attribute the group).
//
// Identifiers: a file is first registered under its lower-case name; when a
// second file of that name appears, both move to their paths relative to
// their source folder, the name is recorded as a duplicate, and any later
// file of that name is registered under its relative path at once. A file
// reached twice through overlapping folders is registered once.
//
// Safe forms: a symbolic link to a folder is never followed (a link loop
// cannot hold the scan), nor is any entry that is neither file nor folder
// opened; folders deeper than kProfondeurMaxDossiersProjetHttp are not
// scanned; the declaration and every script are refused above the size
// limit; the platform DOM refuses a document type declaration, so no entity
// is ever read; a declaration element without text, an "espace" without
// "nom" or a "valeur" that is not an integer raise before anything is
// scanned. Entries of a folder are taken in the order of their names.
//
// Paths keep the "\" separator of the declarations (Type_DeclarationProjetHttp.h).
// A declaration is built and used by one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/containers/Generics.Ensemble.h"
#include "framework/containers/Generics.Liste.h"
#include "framework/objets/Interface.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/Type_DeclarationProjetHttp.h"

namespace ql {

class TStringList;
class TDescriptionFichierEtRequire;

QL_RESOURCESTRING(DeclarationProjetHttp_RS_ModuleJs,
                  u"QL.fModule({f:function(exports,require,module,global){%0:s},fn:'%1:s'%2:s});")
QL_RESOURCESTRING(DeclarationProjetHttp_RS_CheminCssProfondeur,
                  u"Le chemin css doit avoir la même profondeur que C_RepertoireOutCSS")
QL_RESOURCESTRING(DeclarationProjetHttp_RS_TsconfigIntrouvable, u"projet \"%s\" avec tsconfig introuvable - \"%s\"")
QL_RESOURCESTRING(DeclarationProjetHttp_RS_TraductionGenerer, u"Traduction.Generer : %s")
QL_RESOURCESTRING(DeclarationProjetHttp_RS_ErreurLectureFichier, u"Erreur lecture fichier : %s")
QL_RESOURCESTRING(DeclarationProjetHttp_RS_DeclarationNonChargee, u"Déclaration de projet %s non chargée : %s")
QL_RESOURCESTRING(DeclarationProjetHttp_RS_ElementSansTexte, u"Déclaration de projet %s : élément \"%s\" sans texte")
QL_RESOURCESTRING(DeclarationProjetHttp_RS_EspaceSansNom, u"Déclaration de projet %s : espace sans attribut \"nom\"")
QL_RESOURCESTRING(DeclarationProjetHttp_RS_DossierTropProfond, u"Dossier trop profond, non parcouru : %s")

// A declaration that cannot be read.
QL_DECLARER_EXCEPTION(EDeclarationProjetHttp, Exception)

// The deepest folder scanned below a source folder.
inline constexpr int32_t kProfondeurMaxDossiersProjetHttp = 64;

// The instance of the console's own resources.
inline constexpr StringView kInstanceRessourcesWeb = u"Web";

// The scanned files by identifier, in the order of their identifiers.
using TDictionnaireFichiersProjetHttp = std::map<String, std::unique_ptr<TDescriptionFichierEtRequire>>;

// A lookup by identifier (TDeclarationProjetHttp::RechercheIdentifiant).
using TFonctionRechercheIdentifiantHttp = std::function<bool(
    const String& AIdentifiant, bool AAvecRechercheExtension, TDescriptionFichierEtRequire*& ADescription,
    bool& AExtensionModifiee)>;

// Given the full paths of the scanned files once the scan is over.
struct ITraitementGenerationTraduction : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{05F9195E-9A30-4556-BC45-D8997628271F}");

  virtual void Generer(const std::vector<String>& AFichiers) = 0;
};

// Supplies the requires of a file instead of its text, and is told of each
// file registered and of each earlier file moved to another identifier.
struct ITraitementGenerationRequire : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4B22FBBF-6833-45DC-8466-E190694841DF}");

  // AIdentifiant: as it stood before lower-casing.
  virtual void FichierAjoute(TDescriptionFichierEtRequire& ADescription, const String& AIdentifiant) = 0;
  virtual void FichierRenomme(const String& AIdentifiant, const String& ANouvelIdentifiant) = 0;
  [[nodiscard]] virtual std::vector<TypeRequire> GenererRequires(
      const String& AIdentifiant, TDescriptionFichierEtRequire& ADescription, const TypeListe<String>& AListeChemins,
      const TDictionnaireFichiersProjetHttp& AListeFichiers, const TFonctionRechercheIdentifiantHttp& ARecherche) = 0;
};

// One scanned file. Its requires, resource requires, deferred groups and
// module flag are read from its text at the first call of any of them, once:
// a script (".js") not under a "nomini" folder is read by its cased path;
// any other file has none and is no module.
class TDescriptionFichierEtRequire {
 public:
  // AErreurs may be nil: the messages of the reading are then dropped.
  explicit TDescriptionFichierEtRequire(TStringList* AErreurs, int64_t ATailleMax = kTailleMaxFichierProjetHttp)
      : FErreurs(AErreurs), FTailleMax(ATailleMax) {}
  TDescriptionFichierEtRequire(const TDescriptionFichierEtRequire&) = delete;
  TDescriptionFichierEtRequire& operator=(const TDescriptionFichierEtRequire&) = delete;

  const std::vector<TypeRequire>& ListeRequire();
  const std::vector<TypeRequire>& ListeRessources();
  const TypeEnsemble<String>& ListeGroupesDefer();
  bool PrivateJS();
  // Whether the text has been read (or the reading tried).
  bool Loaded() const { return FLoaded; }

  String CheminComplet;       // lower case
  String CheminRelatifCasse;  // relative to its source folder, no leading "\"
  String CheminCompletCasse;  // the case found on disk
  bool NoMinification = false;
  int32_t IndiceRepertoire = -1;
  bool Utilise = false;  // some require of the tree reached it

 private:
  void Charger();

  TStringList* FErreurs;
  std::vector<TypeRequire> FListeRequire;
  std::vector<TypeRequire> FListeRessources;
  TypeEnsemble<String> FListeGroupesDefer;
  bool FPrivateJS = false;
  bool FLoaded = false;
  int64_t FTailleMax;
};

class TDeclarationProjetHttp {
 public:
  // AErreurs receives every message and must outlive the declaration; the
  // hooks may be nil. Scripts and the declaration larger than ATailleMax
  // bytes are refused unread.
  TDeclarationProjetHttp(String AFichierXml, TStringList& AErreurs,
                         IPtr<ITraitementGenerationRequire> ATraitementGenerationRequire = {},
                         IPtr<ITraitementGenerationTraduction> ATraitementGenerationTraduction = {},
                         int64_t ATailleMax = kTailleMaxFichierProjetHttp);
  TDeclarationProjetHttp(const TDeclarationProjetHttp&) = delete;
  TDeclarationProjetHttp& operator=(const TDeclarationProjetHttp&) = delete;
  ~TDeclarationProjetHttp();

  // Reads the declaration and scans its folders. False when the file is
  // missing or does not load (the DOM's reason is added to the messages, as
  // "Echec lecture fichier " is for a file above the limit). Raises
  // EDeclarationProjetHttp for an element without text or a space without
  // name, EConvertError for a "valeur" that is not an integer: nothing is
  // scanned then.
  [[nodiscard]] bool Start();

  // The first space whose name equals ANom in any case; an empty record when
  // none.
  [[nodiscard]] TypeDescriptifEspace GetDescriptifEspace(StringView ANom) const;
  // The name of the first space of that number; empty when none.
  [[nodiscard]] String GetNomDeNumero(uint32_t ANumeroEspace) const;
  // The file of that identifier (in any case). With AAvecRechercheExtension
  // an identifier ending with none of ".js", ".ts", ".tsx", ".map" is first
  // looked up with ".js" (AExtensionModifiee then tells it was found so);
  // an identifier not found is looked up among the paths relative to the
  // source folders, with and without a leading "\".
  [[nodiscard]] bool RechercheIdentifiant(const String& AIdentifiant, bool AAvecRechercheExtension,
                                          TDescriptionFichierEtRequire*& ADescription,
                                          bool& AExtensionModifiee) const;
  // AListeRequire replaced by what the require generator gives, when there
  // is one.
  void TraitementGenerationRequire(const String& AIdentifiant, TDescriptionFichierEtRequire& ADescription,
                                   std::vector<TypeRequire>& AListeRequire);

  // The name of the program resource holding the file ANomFichier of the
  // instance ANomInstance: "wwwroot\" removed (exact case), "\" and "."
  // written "_", the instance and "_" put first, all upper-cased, then "+"
  // written "_PLUS_" and "-" "_MOINS_".
  [[nodiscard]] static String GetNomRC(StringView ANomFichier, StringView ANomInstance);
  // The bytes of the file ANomFichier embedded among the program's
  // resources under its GetNomRC name; false when the program has none.
  [[nodiscard]] static bool TryGetRessource(StringView ANomFichier, StringView ANomInstance,
                                            std::span<const uint8_t>& AOctets);
  // A script's text wrapped as the module the browser's loader registers.
  // In development (not APourProd) "'use strict';" is put first unless the
  // text begins with "use strict" in double quotes, and CR LF is appended.
  // The identifier is written with "/" separators. AInitiateurJS changes
  // nothing.
  [[nodiscard]] static String ConstruireChaineFichier(const String& AContenu, const String& AIdentifiant,
                                                      bool AInitiateurJS, bool APourProd);

  const TypeListe<String>& ListeChemins() const { return FListeChemins; }
  const std::vector<TypeDescriptifEspace>& ListeEspaces() const { return FListeEspaces; }
  const String& CheminCssRegroupement() const { return FCheminCss; }
  const TypeEnsemble<String>& ListeDoublons() const { return FListeDoublons; }
  const TypeEnsemble<String>& IdentifiantsVirtuels() const { return FIdentifiantsVirtuels; }
  const TDictionnaireFichiersProjetHttp& ListeFichiers() const { return FListeFichiers; }
  const String& Identifiant() const { return FIdentifiant; }
  const TypeListe<String>& TSConfigsXml() const { return FTSConfigsXml; }
  const String& CompilateurTSXml() const { return FCompilateurTSXml; }

 private:
  struct TContenuDeclaration;

  [[nodiscard]] bool Charger(TContenuDeclaration& AContenu);
  void ParcourirDossier(const String& ADossier, int32_t AIndiceRepertoire, int32_t AProfondeur);
  void AjouterFichier(const String& ADossier, const String& ANom, int32_t AIndiceRepertoire);
  [[nodiscard]] bool Rechercher(const String& AIdentifiant, bool AAvecRechercheExtension,
                                TDescriptionFichierEtRequire*& ADescription, bool& AExtensionModifiee,
                                bool AParChemin) const;

  String FIdentifiant;
  String FFichierXml;
  TypeListe<String> FListeChemins;
  TypeListe<String> FListeExclusionsRep;
  TypeListe<String> FListeExclusionsFichiers;
  TypeListe<String> FListeNoMinificationRep;
  TypeEnsemble<String> FListeDejaTraites;
  String FCheminCss;
  String FCompilateurTSXml;
  TypeListe<String> FTSConfigsXml;
  std::vector<TypeDescriptifEspace> FListeEspaces;
  TDictionnaireFichiersProjetHttp FListeFichiers;
  std::map<String, String> FListeAvecCheminVersIdentifiant;
  TypeEnsemble<String> FIdentifiantsVirtuels;
  TypeEnsemble<String> FListeDoublons;
  TStringList& FErreurs;
  IPtr<ITraitementGenerationRequire> FTraitementGenerationRequire;
  IPtr<ITraitementGenerationTraduction> FTraitementGenerationTraduction;
  int64_t FTailleMax;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
