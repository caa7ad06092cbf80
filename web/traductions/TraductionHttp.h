// The translations script "traductions.js" of the browser console, written
// at run time from the program's resource strings, so that a language module
// that replaces them translates the browser pages too.
//
// A block (TBlocTraductionHttp) writes one line per key, a("key", "value");
// the root block (TBlocTraductionRacineHttp) also carries the translation
// modules (TModuleTraductionHttp), each the texts of one script file written
// as a nested function; the cache (TCacheTraductionHttp) keeps the finished
// text and its content tag per space and language. Everything runs on the
// main thread.
//
// The finished text, for a page whose files hold "objetcalendrier":
//
//   module.exports.trad = function(a){
//   a("cle", "valeur");
//   a("$ObjetCalendrier", (b) => {
//     a(`${b}.ferieAbr`, "F");
//     a(`${b}.WAI`, (b) => {
//       a(`${b}.SelecPeriode`, "...");
//     });
//   });
//   }
//
// The browser's adder a(name, value, acceptsArray) calls a function value at
// once with the name, makes nested objects along a dotted name, and turns a
// name given twice into an array.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/containers/Generics.Ensemble.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

struct IInformationApplication;

QL_RESOURCESTRING(TraductionHttp_RS_FichierTropVolumineux_S, u"Fichier trop volumineux : %s")

// The first line of the script (followed by CR LF) and its last character.
inline constexpr char16_t kDebutScriptTraductions[] = u"module.exports.trad = function(a){";
inline constexpr char16_t kFinScriptTraductions[] = u"}";
// The markers of the generated part of a TypeScript source.
inline constexpr char16_t kDebutPartieProtegeeTraductions[] =
    u"/*»»»»»»»»»» PARTIE PROTÉGÉE TRADUCTIONS A NE PAS MODIFIER ! ««««««««««*/";
inline constexpr char16_t kFinPartieProtegeeTraductions[] =
    u"/*»»»»»»»»»» FIN PARTIE PROTÉGÉE TRADUCTIONS ««««««««««*/";
inline constexpr char16_t kImportTraductionsModule[] = u"import {TraductionsModule} from 'ObjetTraduction';";
// The largest TypeScript source whose declarations are rewritten.
inline constexpr int64_t kTailleMaxSourceTraductions = 16 * 1024 * 1024;

// The lower-cased bare names of the scripts of the page being served.
using TListeFichiersTraduction = TypeEnsemble<String>;

// One key line of a block: its key and the resource string of its value,
// followed by one space when EspaceFinale (the browser writes what follows
// right after it).
struct TChaineBlocTraductionHttp {
  const char16_t* Clef;
  const TResourceString* Texte;
  bool EspaceFinale = false;
};

// A block of key lines. Descendants write their keys in
// ConstruireTraductions; GenererBloc runs one block and frees it.
class TBlocTraductionHttp {
 public:
  TBlocTraductionHttp() = default;
  virtual ~TBlocTraductionHttp() = default;
  TBlocTraductionHttp(const TBlocTraductionHttp&) = delete;
  TBlocTraductionHttp& operator=(const TBlocTraductionHttp&) = delete;

  // Initialiser, ConstruireTraductions, then GetTexteFinal appended: the
  // block's text. The block is freed in every case; empty for none.
  [[nodiscard]] static String GenererBloc(std::unique_ptr<TBlocTraductionHttp> ABloc, uint32_t AEspace,
                                          const String& ANomEspace, const TListeFichiersTraduction& AListeFichiers);
  // Whether ANom, lower-cased, is in the set (compared exactly).
  [[nodiscard]] static bool FichierPresent(const TListeFichiersTraduction& AListe, StringView ANom);
  // Whether one of the names, lower-cased, is; the first hit stops.
  [[nodiscard]] static bool UnFichierPresent(const TListeFichiersTraduction& AListe,
                                             std::initializer_list<StringView> ANoms);

  // The value of a key line: backslash doubled, CR LF as \n, a lone CR or
  // LF as \r or \n (so that every line stays one line of script), the
  // double quote escaped.
  [[nodiscard]] static String EchapperValeur(StringView AValeur);
  // The value of an HTML resource line, between single quotes: CR LF
  // removed, the single quote escaped, a backslash-double-quote pair made
  // three backslashes and the quote; a lone CR or LF as \r or \n.
  [[nodiscard]] static String EchapperRessourceHtml(StringView ATexte);

 protected:
  // Appended after ConstruireTraductions; none here.
  virtual String GetTexteFinal() { return {}; }
  virtual void Initialiser(uint32_t AEspace, const String& ANomEspace, const TListeFichiersTraduction& AListeFichiers);
  virtual void ConstruireTraductions() = 0;

  // a("AClef", "value"); with ",1" before ");" when AAccepteTableau and the
  // library option debug are both on. The key is written as it is.
  void AjouterTraduction(StringView AClef, StringView AValeur, bool AAccepteTableau = false);
  // Each row's key with its resource string's current text (and its
  // final space).
  void AjouterChaines(std::span<const TChaineBlocTraductionHttp> AChaines);
  // For a key given several times to make an array.
  void AjouterTraductionTableau(StringView AClef, StringView AValeur);
  // a("AClef", '...'); with the HTML text that the loaded language module
  // names ANomRessource; nothing when it has none or it is empty.
  void AjouterTraductionRessourceHtml(StringView AClef, StringView ANomRessource);
  // The nested block generated on this block's space and files, appended.
  void AjouterBloc(std::unique_ptr<TBlocTraductionHttp> ABloc);

  String FPage;
  TListeFichiersTraduction FListeFichiers;
  String FNomEspace;
  uint8_t FEspace = 0;
};

// The texts of one script file, published as one nested function.
struct IModuleTraductionHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A321B8C7-AD02-4236-9C1B-B86D1AB05547}");

  // The name the browser finds the texts under ("$" and the name).
  virtual String GetNom() = 0;
  // The script file that must be on the page.
  virtual String GetIdentifiant() = 0;
  // The texts as a script function "(b) => {...}".
  virtual String GenererScript(uint8_t AEspace) = 0;
  // Rewrites the module's declaration in the TypeScript source AFichier.
  virtual void EcrireDeclarationTS(const String& AFichier) = 0;
  virtual void SetInformationApplication(IPtr<IInformationApplication> AInformationApplication) = 0;
};

struct TNoeudTraductionHttp;

// How a module's text is written: as it stands, with each CR LF made
// "<br>", or that and then formatted with the product name.
enum class TMiseEnFormeTraduction : uint8_t { Texte, SautsEnBr, SautsEnBrEtProduit };

// One string key of a module and its resource string.
struct TChaineModuleTraductionHttp {
  const char16_t* Clef;
  const TResourceString* Texte;
  TMiseEnFormeTraduction MiseEnForme = TMiseEnFormeTraduction::Texte;
};

// A module: its keys are added by ConstruireTraductions into a tree that
// lives only while the script or the declaration is written. Members keep
// the order in which they were last set.
class TModuleTraductionHttp : public TImplemente<TObjetInterfacable, IModuleTraductionHttp> {
  QL_CLASSE(TModuleTraductionHttp, TObjetInterfacable)

 public:
  // An empty ANom makes the name the identifier.
  TModuleTraductionHttp(String AIdentifiant, String ANom = {});
  ~TModuleTraductionHttp() override;

  // Clears the export flag (the TypeScript declaration then exports
  // nothing); answers the module itself.
  TModuleTraductionHttp* SansExport();
  bool GetExport() const { return FExport; }

  String GetNom() override { return FNom; }
  String GetIdentifiant() override { return FIdentifiant; }
  String GenererScript(uint8_t AEspace) override;
  void EcrireDeclarationTS(const String& AFichier) override;
  void SetInformationApplication(IPtr<IInformationApplication> AInformationApplication) override;

  // The new text of a TypeScript source whose text is ATexte: the
  // declaration put between the markers (see EcrireDeclarationTS).
  [[nodiscard]] String TexteAvecDeclarationTS(const String& ATexte);

 protected:
  virtual void ConstruireTraductions() = 0;

  // A string member at the dotted path AClef (trimmed); its line breaks
  // made LF. A member already there is removed and the new one appended.
  void AjouterChaine(StringView AClef, StringView AValeur);
  // The same with an array of strings kept as they are.
  void AjouterTableau(StringView AClef, const std::vector<String>& AValeurs);
  // AjouterChaine of each entry, in order.
  void AjouterChaines(std::span<const TChaineModuleTraductionHttp> AChaines);

  // The product name of the module's application information (empty
  // without one).
  [[nodiscard]] String NomProduit() const;

  IPtr<IInformationApplication> FInformationApplication;

 private:
  [[nodiscard]] String DeclarationTS();
  void ConstruireArbre();

  String FNom;
  String FIdentifiant;
  std::unique_ptr<TNoeudTraductionHttp> FArbre;
  bool FExport = true;
  uint8_t FEspace = 0;
};

// The root block: its own keys, then one line per registered module whose
// script file is on the page, in ascending order of the lower-cased names.
class TBlocTraductionRacineHttp : public TBlocTraductionHttp {
 public:
  // Registers the fourteen modules of the console's scripts.
  explicit TBlocTraductionRacineHttp(IPtr<IInformationApplication> AInformationApplication);
  ~TBlocTraductionRacineHttp() override;

  // Registers AModule under its lower-cased name, replacing a module of
  // the same key, and gives it the application information.
  void AjouterModule(IPtr<TModuleTraductionHttp> AModule);
  // For each module, the first entry of AListe ending with "\" + the
  // identifier lower-cased + ".tsx" gets its declaration rewritten.
  void GenererFichiersTS(const std::vector<String>& AListe);

  const std::map<String, IPtr<TModuleTraductionHttp>>& GetModules() const { return FModules; }

 protected:
  String GetTexteFinal() override;

  IPtr<IInformationApplication> FInformationApplication;
  String FNomApplication;

 private:
  // The fourteen modules (ModulesTraductionHttp.cpp).
  void RecenserModules();

  std::map<String, IPtr<TModuleTraductionHttp>> FModules;
};

// Makes a fresh root block; may give none.
using TFuncBlocTraductionHttp = std::function<std::unique_ptr<TBlocTraductionRacineHttp>()>;

// The finished script and its content tag per space and language.
class TCacheTraductionHttp {
 public:
  explicit TCacheTraductionHttp(TFuncBlocTraductionHttp ACreateBloc);

  void ViderCache();
  // The script for the space AEspace named ANomEspace whose scripts are
  // AListeFichiersJS, in the language ALangue.
  [[nodiscard]] String GetContenu(uint32_t AEspace, const String& ANomEspace,
                                  const TListeFichiersTraduction& AListeFichiersJS, const String& ALangue);
  // Its content tag.
  [[nodiscard]] String GetCRC(uint32_t AEspace, const String& ANomEspace,
                              const TListeFichiersTraduction& AListeFichiersJS, const String& ALangue);
  // Rewrites the TypeScript declarations of the modules in the sources AListe.
  void GenererTS(const std::vector<String>& AListe);

  bool GetCacheActif() const { return FCacheActif; }
  void SetCacheActif(bool AValeur) { FCacheActif = AValeur; }

  // The space name, else the number, then "%%" and the language.
  [[nodiscard]] static String CleCache(uint32_t AEspace, const String& ANomEspace, const String& ALangue);
  // The script around the root block's text.
  [[nodiscard]] String GenererTexte(uint32_t AEspace, const String& ANomEspace,
                                    const TListeFichiersTraduction& AListeFichiersJS);

 private:
  void Calculer(uint32_t AEspace, const String& ANomEspace, const TListeFichiersTraduction& AListeFichiersJS,
                const String& ALangue, String& ATexte, String& ACRC);

  bool FCacheActif = false;
  std::map<String, String> FValeursTraductions;
  std::map<String, String> FValeursCRC;
  TFuncBlocTraductionHttp FFuncBlocTraductionHttp;
};

}  // namespace ql
