// The translation dictionary: every resource string of the program in every
// language of the attached language modules.
//
// Each attached catalogue (framework/texte/CatalogueMO) holds one language,
// named by its header field "Language" (a catalogue without it holds the
// default language, French). The program's resource-string declarations
// (QL_RESOURCESTRING) give each key its identifier and its French text. The
// dictionary is installed as the translator of every resource string
// (framework/base/ChaineRessource), so each load asks TraductionParCle for the
// text in the user's preferred language, without touching a call site. A test
// that attaches catalogues calls DetacherCataloguesTraductions in its set-up
// and tear-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TCatalogueMO;

QL_RESOURCESTRING(DictionnaireTraductions_RS_InstallationIncorrecte,
                  u"Installation incorrecte : impossible de charger le module de ressources.")
QL_RESOURCESTRING(DictionnaireTraductions_RS_CleEnDoublon, u"La clé de traduction %s est en doublon.")

QL_DECLARER_EXCEPTION(EDictionnaireTraductions, Exception)

// The default language: French, neutral sub-language.
inline constexpr uint16_t kLangueParDefautTraductions = 12;
// The switch that shows each text's number in front of it.
inline constexpr char16_t kParametreNumerosClesTraduction[] = u"NumerosClesTraduction";
// The module of every declared string: the program itself.
inline constexpr uint64_t kModuleProgramme = 1;

using TCataloguesTraductions = std::vector<std::shared_ptr<const TCatalogueMO>>;
using TListeLanguesTraductions = std::vector<uint16_t>;

// Rewrites in place every text of one language.
struct IPersonnalisationTraductions : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5E0A3C1B-8F47-4C2D-9B61-2D7E4A90C3F5}");
  virtual void Personnaliser(String& ATexte, uint16_t AIdLangue) = 0;
};

// A resource string as the run time names it.
struct TypeModuleEtIdRessource {
  uint64_t Module = 0;
  uint64_t IdRessource = 0;
  auto operator<=>(const TypeModuleEtIdRessource&) const = default;
};
struct THachageModuleEtIdRessource {
  size_t operator()(const TypeModuleEtIdRessource& ACle) const noexcept {
    return std::hash<uint64_t>()(ACle.Module * 0x9E3779B97F4A7C15ULL ^ ACle.IdRessource);
  }
};

// One translatable string in every language of the dictionary. A text may
// be given in its source form (a catalogue's UTF-8, a declaration's French):
// it is decoded (line breaks made CR LF, trimmed) the first time it is read,
// so that a program's start does not decode the thousands it never shows.
class TChaineMultilingue {
 public:
  explicit TChaineMultilingue(const TListeLanguesTraductions& ALangues);

  bool GetTraductionDeLangue(size_t AIndiceLangue, String& AValeur) const;
  bool EstDefinieDansLangue(size_t AIndiceLangue) const;
  void SetTraductionDeLangue(size_t AIndiceLangue, String AValeur);
  // The UTF-8 text AUtf8, which must outlive this string (a catalogue's).
  void SetTraductionUtf8DeLangue(size_t AIndiceLangue, std::string_view AUtf8);
  // The static text ATexte (a declaration's).
  void SetTraductionStatiqueDeLangue(size_t AIndiceLangue, const char16_t* ATexte);
  // Decodes the texts still in a catalogue's form.
  void DecoderTextesUtf8();
  // The text in the first preferred language that has one, else the default
  // language's; FPrefixe in front when AAjouterPrefixe and there are two
  // languages or more.
  String GetTraduction(const TListeLanguesTraductions& ALangues, size_t AIndiceLangueParDefaut,
                       bool AAjouterPrefixe) const;
  // The dictionary's languages in the user's order of preference (see above).
  static TListeLanguesTraductions LanguesEvaluees(const TListeLanguesTraductions& ALangues,
                                                  size_t AIndiceLangueParDefaut);
  // True the first time only.
  bool Referencer();
  // The personalisation applied to the text as loaded, each time.
  void PersonnaliserTraductions(IPersonnalisationTraductions& APersonnalisation, size_t AIndiceLangue,
                                uint16_t AIdLangue);

  String FPrefixe;

 private:
  enum class TSourceTraduction : uint8_t { Aucune, Utf8, Statique, Decodee };
  struct TTraductionLangue {
    String Texte;  // once decoded
    String TexteInit;  // as loaded, once personalised
    std::string_view Utf8;
    const char16_t* Statique = nullptr;
    TSourceTraduction Source = TSourceTraduction::Aucune;
    bool Personnalisee = false;
  };
  // The language's text decoded from its source, when it has one.
  TTraductionLangue* Decodee(size_t AIndiceLangue) const;

  // Decoded on first read, under the dictionary's lock.
  mutable std::vector<TTraductionLangue> FLangues;
  bool FDejaReferencee = false;
};

struct IDictionnaireTraductions : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B3D96E52-1A07-4F8B-A2C4-7E15D08F6A39}");
  virtual TListeLanguesTraductions Langues() = 0;
  virtual TListeLanguesTraductions LanguesEvaluees() = 0;
  // A key not yet known gets a new string without text.
  virtual String TraductionParCle(std::string_view ACle) = 0;
  // The empty text for a pair no map holds.
  virtual String TraductionParModuleEtIdRessource(uint64_t AModule, uint64_t AIdRessource) = 0;
  virtual void PersonnaliserTraductions(IPersonnalisationTraductions& APersonnalisation, uint16_t AIdLangue) = 0;
  // Both maps hold at least one entry.
  virtual bool EstCharge() = 0;
};

// The language a catalogue holds: its header field "Language" read as a
// locale name ("en_US", or a bare primary language "en" giving its neutral
// identifier); the default language when the field is absent. A name no
// table knows raises EDictionnaireTraductions.
uint16_t LangueDuCatalogue(const TCatalogueMO& ACatalogue);

class TDictionnaireTraductions : public TImplemente<TObjetInterfacable, IDictionnaireTraductions> {
  QL_CLASSE(TDictionnaireTraductions, TObjetInterfacable)

 public:
  // Built from the catalogues in attach order, then the map file
  // ANomFichierDrcACharger (when not empty), then the program's declarations.
  // No catalogue raises "Installation incorrecte : ..."; a key declared twice
  // in the maps raises "La clé de traduction %s est en doublon.".
  TDictionnaireTraductions(const TCataloguesTraductions& ACatalogues, const String& ANomFichierDrcACharger);

  TListeLanguesTraductions Langues() override;
  TListeLanguesTraductions LanguesEvaluees() override;
  String TraductionParCle(std::string_view ACle) override;
  String TraductionParModuleEtIdRessource(uint64_t AModule, uint64_t AIdRessource) override;
  void PersonnaliserTraductions(IPersonnalisationTraductions& APersonnalisation, uint16_t AIdLangue) override;
  bool EstCharge() override;

  // One language's catalogue messages: key, text (line breaks made CR LF,
  // trimmed; an empty translation stays undefined) and prefix (a decimal
  // message context followed by a space, none for keys holding "_RS_SP_").
  void ChargerChaines(const TCatalogueMO& ACatalogue, size_t AIndiceLangue);
  // The map file, then the declarations of the program.
  void ChargerDrc();
  // A resource-string map in its text form ("#define <key> <five digits>"
  // lines, then "\t<key>,\tL\"...\"" lines) for the module AModule.
  void AnalyserDrc(StringView ATexte, uint64_t AModule);
  // Decodes every text still in its catalogue's form and lets the catalogues
  // go: a dictionary replaced by another, which a reader may still hold,
  // keeps no catalogue alive.
  void LibererCatalogues();

 private:
  TChaineMultilingue& ChaineDeCle(std::string_view ACle);
  void Referencer(std::string_view ACle, uint64_t AModule, uint64_t AIdRessource, TChaineMultilingue& AChaine);

  std::mutex FSectionCritique;
  TListeLanguesTraductions FLangues;
  bool FLangueDevAjoutee = false;
  size_t FIndiceLangueParDefaut = 0;
  // The catalogues whose texts the strings read when first asked for.
  TCataloguesTraductions FCatalogues;
  std::unordered_map<std::string, TChaineMultilingue> FDictParCle;
  std::unordered_map<TypeModuleEtIdRessource, TChaineMultilingue*, THachageModuleEtIdRessource>
      FDictParModuleEtIdRessource;
  String FNomFichierDrcACharger;
  bool FAjouterPrefixe = false;
};

// The process's dictionary, built on the first text asked for on the main
// thread from the attached catalogues.
class TSingletonDictionnaireTraductions {
 public:
  // The dictionary, or nullptr: before it is built on the main thread, and
  // for ever once its building failed (the built-in texts are used then).
  static IDictionnaireTraductions* GetDictionnaire();
  static void SetNomFichierDrcACharger(const String& ANom);
  // Forgets the dictionary and its failed attempt: the next text asked for on
  // the main thread builds it again. Main thread only.
  static void Reinitialiser();
};

// Adds a catalogue to the attached ones, forgets the dictionary built without
// it, and installs the dictionary as the translator of every resource string.
// Main thread only.
void AttacherCatalogueTraductions(std::shared_ptr<const TCatalogueMO> ACatalogue);
// Detaches every catalogue and uninstalls the translator. Main thread only.
void DetacherCataloguesTraductions();

// The named HTML texts a language module supplies: the message ANom under
// the context "HTML" (msgctxt) of the attached catalogues, the last attached
// first; none when no catalogue holds it. Main thread only.
inline constexpr char kContexteHtmlCatalogues[] = "HTML";
[[nodiscard]] std::optional<String> TexteHtmlCatalogues(std::string_view ANom);

// The text of a resource string: the dictionary's when there is one, else
// the declared French text (the empty text for an identifier no declaration
// holds).
String TraductionRessource(uint64_t AModule, uint64_t AIdRessource);

// The start-up check: raises "Installation incorrecte : ..." when there is no
// dictionary or it is empty.
void VerifierModuleDeRessources();

}  // namespace ql
