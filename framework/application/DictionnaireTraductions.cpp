/*
 * Merges the attached MO catalogues, an optional map file and the program's declared resource
 * strings into one table of texts, with a slot per language under a lower-cased key. Attaching a
 * catalogue drops the current dictionary and installs a translator; the next text read on the main
 * thread builds a new dictionary from the attached catalogues and publishes it through an atomic
 * pointer for the other threads. Catalogue texts stay as raw UTF-8 until first read, and that
 * decoding writes into the entry, so even lookups take the dictionary's lock. Without a
 * dictionary, readers fall back on the built-in texts.
 */
#include "framework/application/DictionnaireTraductions.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/systeme/LanguesInterface.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/CatalogueMO.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FinsDeLigne.h"
#include "platform/texte/IdentifiantsLocales.h"

namespace ql {

namespace {

// The largest map file read: a program's map is a few hundred kilobytes.
constexpr int64_t kTailleMaxFichierDrc = 16 * 1024 * 1024;

// Keys compare without regard to case: they are ASCII identifiers, so the
// ASCII lower case is the locale's.
std::string CleDictionnaireMinuscule(std::string_view ACle) {
  // Only A to Z change, so the bytes of a multi-byte UTF-8 character pass through as they are.
  std::string cle(ACle);
  // Indexes, not iterators: a program's start folds thousands of keys, and
  // unoptimised builds call a function per iterator step.
  char* const debut = cle.data();
  for (size_t i = 0, n = cle.size(); i < n; ++i)
    if (debut[i] >= 'A' && debut[i] <= 'Z') debut[i] = static_cast<char>(debut[i] - 'A' + 'a');
  return cle;
}

// The test is made on the key as the catalogue spells it, capitals included, before any folding. A
// key that contains the marker keeps an empty prefix.
bool CleSansPrefixeTraduction(std::string_view ACle) { return ACle.find("_RS_SP_") != std::string_view::npos; }

bool ContexteDecimalTraduction(std::string_view AContexte) {
  // An empty context must not count as a number, or its texts would get a prefix made of a lone
  // space.
  if (AContexte.empty()) return false;
  for (const char c : AContexte)
    if (c < '0' || c > '9') return false;
  return true;
}

bool CommandeDemandeNumerosCles() {
  // The switch is recognised wherever its text occurs inside a parameter, with case respected.
  const String recherche = String(u"-") + kParametreNumerosClesTraduction;
  for (int32_t i = 0; i <= TLigneDeCommande::ParamCount(); ++i)
    if (TLigneDeCommande::ParamStr(i).find(recherche) != String::npos) return true;
  return false;
}

int ValeurHexaTraduction(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  // A negative answer ends the run of digits in DecoderLitteralDrc.
  return -1;
}

// The wide C literal starting after its opening quote at APosition, decoded
// up to its closing quote.
String DecoderLitteralDrc(StringView ATexte, size_t APosition) {
  // For example caf\x00E9 followed by the closing quote gives "café": the four digits build 0, 0,
  // 14, then 14 * 16 + 9 = 233, which is U+00E9. The end of the text also ends the literal when no
  // closing quote comes.
  String texte;
  for (size_t i = APosition; i < ATexte.size() && ATexte[i] != u'"'; ++i) {
    if (ATexte[i] != u'\\' || i + 1 >= ATexte.size()) {
      texte += ATexte[i];
      continue;
    }
    // The escaped character is consumed here, so an escaped quote never reaches the loop's test
    // for the closing quote.
    const char16_t echappe = ATexte[++i];
    switch (echappe) {
      case u'r': texte += u'\r'; break;
      case u'n': texte += u'\n'; break;
      case u't': texte += u'\t'; break;
      case u'x': {
        int code = 0;
        size_t lus = 0;
        for (; lus < 4 && i + 1 + lus < ATexte.size(); ++lus) {
          const int chiffre = ValeurHexaTraduction(ATexte[i + 1 + lus]);
          if (chiffre < 0) break;
          code = code * 16 + chiffre;
        }
        if (lus == 4) {
          texte += static_cast<char16_t>(code);
          // Moves to the last of the four digits; the loop's own increment then steps past it.
          i += 4;
        } else {
          // With fewer than four digits nothing is skipped: the x is kept and the digits that were
          // looked at are read again as ordinary characters.
          texte += u'x';
        }
        break;
      }
      // Covers the escaped quote and the escaped backslash: the backslash is dropped and the
      // character kept.
      default: texte += echappe;
    }
  }
  return texte;
}

}  // namespace

// ---- TChaineMultilingue ----

TChaineMultilingue::TChaineMultilingue(const TListeLanguesTraductions& ALangues) : FLangues(ALangues.size()) {}

// Gives the slot with its text ready to read, converting it on the first call only; nil when the
// index is out of range or the language has no text. Although const, it changes the slot, so
// callers that share the entry between threads must hold the dictionary's lock.
TChaineMultilingue::TTraductionLangue* TChaineMultilingue::Decodee(size_t AIndiceLangue) const {
  if (AIndiceLangue >= FLangues.size()) return nullptr;
  TTraductionLangue& langue = FLangues[AIndiceLangue];
  switch (langue.Source) {
    case TSourceTraduction::Aucune: return nullptr;
    case TSourceTraduction::Utf8:
      langue.Texte = String(Rogner(NormaliserFinsDeLigne(Utf8VersString(langue.Utf8))));
      break;
    case TSourceTraduction::Statique:
      langue.Texte = String(Rogner(NormaliserFinsDeLigne(langue.Statique)));
      break;
    case TSourceTraduction::Decodee: return &langue;
  }
  // From here on the slot answers from Texte and its source is not read again, which is what
  // allows LibererCatalogues to let the catalogues go.
  langue.Source = TSourceTraduction::Decodee;
  return &langue;
}

// The result tells "no text" from "empty text": a translation made only of blanks is trimmed to
// nothing yet still answers true.
bool TChaineMultilingue::GetTraductionDeLangue(size_t AIndiceLangue, String& AValeur) const {
  if (const TTraductionLangue* langue = Decodee(AIndiceLangue)) {
    AValeur = langue->Texte;
    return true;
  }
  AValeur.clear();
  return false;
}

// Looks at the source only, so asking does not trigger the decoding.
bool TChaineMultilingue::EstDefinieDansLangue(size_t AIndiceLangue) const {
  return AIndiceLangue < FLangues.size() && FLangues[AIndiceLangue].Source != TSourceTraduction::Aucune;
}

// Stores the text exactly as given, without the trimming and line-end treatment of Decodee, so the
// caller does that beforehand. An index beyond the languages raises the out-of-range exception of
// at().
void TChaineMultilingue::SetTraductionDeLangue(size_t AIndiceLangue, String AValeur) {
  TTraductionLangue& langue = FLangues.at(AIndiceLangue);
  langue.Texte = std::move(AValeur);
  langue.Source = TSourceTraduction::Decodee;
}

// Conversion waits for the first read, so the bytes must remain valid until Decodee has run on
// this slot. A second call for the same language replaces the first text.
void TChaineMultilingue::SetTraductionUtf8DeLangue(size_t AIndiceLangue, std::string_view AUtf8) {
  TTraductionLangue& langue = FLangues.at(AIndiceLangue);
  langue.Utf8 = AUtf8;
  langue.Source = TSourceTraduction::Utf8;
}

// The text must outlive the entry or at least its first read.
void TChaineMultilingue::SetTraductionStatiqueDeLangue(size_t AIndiceLangue, const char16_t* ATexte) {
  TTraductionLangue& langue = FLangues.at(AIndiceLangue);
  langue.Statique = ATexte;
  langue.Source = TSourceTraduction::Statique;
}

// Slots with a static source are left alone, since their text does not depend on a catalogue.
void TChaineMultilingue::DecoderTextesUtf8() {
  for (size_t indice = 0; indice < FLangues.size(); ++indice)
    if (FLangues[indice].Source == TSourceTraduction::Utf8) static_cast<void>(Decodee(indice));
}

String TChaineMultilingue::GetTraduction(const TListeLanguesTraductions& ALangues, size_t AIndiceLangueParDefaut,
                                         bool AAjouterPrefixe) const {
  String texte;
  // The dictionary always adds the default language when no catalogue brings it, so a single
  // language is the default one and there is nothing to choose. This path returns the text without
  // prefix.
  if (ALangues.size() == 1) {
    GetTraductionDeLangue(0, texte);
    return texte;
  }
  bool trouve = false;
  for (const uint16_t langue : LanguesInterfacePreferees()) {
    // Languages match on the exact identifier, and one that is offered but has no text for this
    // key leaves trouve false, so the search goes on. With languages 1036 and 2060, preferences
    // 2060 then 1036, and a key translated only in 1036, the first pass fails and the second
    // answers.
    for (size_t indice = 0; indice < ALangues.size() && !trouve; ++indice)
      if (ALangues[indice] == langue) trouve = GetTraductionDeLangue(indice, texte);
    if (trouve) break;
  }
  // When the default language has no text either, the call clears texte and the result is empty
  // apart from the prefix.
  if (!trouve) GetTraductionDeLangue(AIndiceLangueParDefaut, texte);
  return AAjouterPrefixe ? FPrefixe + texte : texte;
}

TListeLanguesTraductions TChaineMultilingue::LanguesEvaluees(const TListeLanguesTraductions& ALangues,
                                                             size_t AIndiceLangueParDefaut) {
  if (ALangues.size() == 1) return ALangues;
  // Keeps the order in which GetTraduction tries the languages, without repeats. The default is
  // added only when no preferred language is offered, whereas GetTraduction also falls back on it
  // for a single key that the preferred languages lack.
  TListeLanguesTraductions evaluees;
  for (const uint16_t langue : LanguesInterfacePreferees())
    if (std::find(ALangues.begin(), ALangues.end(), langue) != ALangues.end() &&
        std::find(evaluees.begin(), evaluees.end(), langue) == evaluees.end())
      evaluees.push_back(langue);
  if (evaluees.empty() && AIndiceLangueParDefaut < ALangues.size()) evaluees.push_back(ALangues[AIndiceLangueParDefaut]);
  return evaluees;
}

// Answers true once per entry, which lets the dictionary detect a key registered twice.
bool TChaineMultilingue::Referencer() {
  if (FDejaReferencee) return false;
  FDejaReferencee = true;
  return true;
}

void TChaineMultilingue::PersonnaliserTraductions(IPersonnalisationTraductions& APersonnalisation,
                                                  size_t AIndiceLangue, uint16_t AIdLangue) {
  TTraductionLangue* langue = Decodee(AIndiceLangue);
  if (langue == nullptr) return;
  // The first customisation saves the original text and later ones start again from it, so they
  // replace each other instead of piling up. If "Client" became "Patient", the next customisation
  // receives "Client" again.
  if (!langue->Personnalisee) {
    langue->TexteInit = langue->Texte;
    langue->Personnalisee = true;
  } else {
    langue->Texte = langue->TexteInit;
  }
  APersonnalisation.Personnaliser(langue->Texte, AIdLangue);
}

// ---- The catalogues' languages ----

uint16_t LangueDuCatalogue(const TCatalogueMO& ACatalogue) {
  const std::optional<String> nom = ACatalogue.ChampEnTete("Language");
  // A catalogue that does not state its language is taken to be in the default one.
  if (!nom || nom->empty()) return kLangueParDefautTraductions;
  const std::string nomUtf8 = StringVersUtf8(*nom);
  uint32_t identifiant = 0;
  if (platform::IdentifiantDepuisNomLocale(nomUtf8, identifiant)) return static_cast<uint16_t>(identifiant);
  // A bare primary language ("en"): the neutral identifier of the first
  // locale of that language.
  if (nomUtf8.find_first_of("-_") == std::string::npos) {
    // Names in the table carry a region, so the part before the hyphen is compared. For "en", the
    // name "en-US" has its hyphen at 2, the length of "en", and its identifier 1033 gives the
    // neutral identifier 9. The pseudo-identifiers are skipped because they stand for a setting,
    // not for a language.
    for (uint32_t id = 1; id < 0x10000; ++id) {
      std::string nomTable;
      if (id == platform::LOCALE_INVARIANT || id == platform::LOCALE_USER_DEFAULT ||
          id == platform::LOCALE_SYSTEM_DEFAULT || !platform::NomLocaleDepuisIdentifiant(id, nomTable))
        continue;
      const size_t tiret = nomTable.find('-');
      if (tiret == nomUtf8.size() && platform::IdentifiantDepuisNomLocale(nomTable, identifiant) &&
          CleDictionnaireMinuscule(nomTable.substr(0, tiret)) == CleDictionnaireMinuscule(nomUtf8))
        return LangueNeutre(static_cast<uint16_t>(id));
    }
  }
  throw EDictionnaireTraductions(u"Language: " + *nom);
}

// ---- TDictionnaireTraductions ----

TDictionnaireTraductions::TDictionnaireTraductions(const TCataloguesTraductions& ACatalogues,
                                                   const String& ANomFichierDrcACharger)
    : TImplemente(true),
      FCatalogues(ACatalogues),
      FNomFichierDrcACharger(ANomFichierDrcACharger),
      FAjouterPrefixe(CommandeDemandeNumerosCles()) {
  if (ACatalogues.empty())
    throw EDictionnaireTraductions(ChargerChaineRessource(DictionnaireTraductions_RS_InstallationIncorrecte));
  // Runs parallel to FLangues: the catalogue at an index holds the language at the same index. The
  // default language may be appended to FLangues afterwards, at the end, so the pairs stay
  // aligned.
  std::vector<const TCatalogueMO*> cataloguesParLangue;
  for (const auto& catalogue : ACatalogues) {
    const uint16_t langue = LangueDuCatalogue(*catalogue);
    // One catalogue per language: the first attached wins.
    if (std::find(FLangues.begin(), FLangues.end(), langue) != FLangues.end()) continue;
    FLangues.push_back(langue);
    cataloguesParLangue.push_back(catalogue.get());
  }
  const auto defaut = std::find(FLangues.begin(), FLangues.end(), kLangueParDefautTraductions);
  // When the default language is missing this equals the number of languages, which is the very
  // index the push_back below gives it: with two catalogues in other languages, 2. It is computed
  // first because push_back may invalidate the iterator.
  FIndiceLangueParDefaut = static_cast<size_t>(defaut - FLangues.begin());
  if (defaut == FLangues.end()) {
    FLangues.push_back(kLangueParDefautTraductions);
    FLangueDevAjoutee = true;
  }
  // The sum is an upper bound, since a key translated in two languages counts twice but makes one
  // entry.
  size_t messages = 0;
  for (const TCatalogueMO* catalogue : cataloguesParLangue) messages += catalogue->Nombre();
  FDictParCle.reserve(messages);
  FDictParModuleEtIdRessource.reserve(messages);
  // FLangues must be complete by now: an entry gets its number of slots when it is created.
  for (size_t indice = 0; indice < cataloguesParLangue.size(); ++indice)
    ChargerChaines(*cataloguesParLangue[indice], indice);
  // Comes after the catalogues because texts from the map file and the declarations only fill a
  // default slot that is still empty.
  ChargerDrc();
}

TChaineMultilingue& TDictionnaireTraductions::ChaineDeCle(std::string_view ACle) {
  // Returns the existing entry or creates one without text. FDictParModuleEtIdRessource keeps
  // pointers to these entries, so the container must not move them when it grows.
  return FDictParCle.try_emplace(CleDictionnaireMinuscule(ACle), FLangues).first->second;
}

void TDictionnaireTraductions::ChargerChaines(const TCatalogueMO& ACatalogue, size_t AIndiceLangue) {
  for (uint32_t index = 0; index < ACatalogue.Nombre(); ++index) {
    const TCatalogueMO::TMessageMO message = ACatalogue.Message(index);
    // The header entry, and gettext's empty translation meaning "not
    // translated", give no text.
    if (message.Cle.empty() || message.Traduction.empty()) continue;
    TChaineMultilingue& chaine = ChaineDeCle(message.Cle);
    // Each catalogue that has the key sets the prefix anew, so the last one loaded decides. A
    // context of "123" gives the prefix "123 ", shown only when FAjouterPrefixe is set; a context
    // that is not a number clears it.
    if (!CleSansPrefixeTraduction(message.Cle))
      chaine.FPrefixe = ContexteDecimalTraduction(message.Contexte)
                            ? Utf8VersString(message.Contexte) + u" "
                            : String();
    // The catalogue lives as long as the dictionary (FCatalogues).
    chaine.SetTraductionUtf8DeLangue(AIndiceLangue, message.Traduction);
  }
}

void TDictionnaireTraductions::ChargerDrc() {
  if (!FNomFichierDrcACharger.empty()) {
    TFileStream flux(FNomFichierDrcACharger, fmOpenRead);
    const int64_t taille = flux.GetSize();
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (taille > kTailleMaxFichierDrc) throw EDictionnaireTraductions(u"DRC: " + FNomFichierDrcACharger);
    std::vector<uint8_t> octets(static_cast<size_t>(taille));
    flux.ReadBuffer(octets.data(), taille);
    AnalyserDrc(TEncoding::ANSI()->GetString(octets), kModuleProgramme);
  }
  // Runs with or without a map file. Referencer refuses a key that is already registered, so a key
  // may come from the map file or from a declaration, but not from both.
  for (const TChaineRessourceDeclaree& declaree : ChainesRessourceDeclarees()) {
    TChaineMultilingue& chaine = ChaineDeCle(declaree.Cle);
    Referencer(declaree.Cle, kModuleProgramme, declaree.IdRessource, chaine);
    // A declaration's text is static.
    if (!chaine.EstDefinieDansLangue(FIndiceLangueParDefaut))
      chaine.SetTraductionStatiqueDeLangue(FIndiceLangueParDefaut, declaree.Texte);
  }
}

void TDictionnaireTraductions::Referencer(std::string_view ACle, uint64_t AModule, uint64_t AIdRessource,
                                         TChaineMultilingue& AChaine) {
  // Entries are found without regard to case, so two keys that differ only in case count as
  // duplicates. The check bears on the key alone: a module and identifier pair seen again points
  // to the latest entry.
  if (!AChaine.Referencer())
    throw EDictionnaireTraductions(Format(DictionnaireTraductions_RS_CleEnDoublon, Utf8VersString(ACle)));
  FDictParModuleEtIdRessource[{AModule, AIdRessource}] = &AChaine;
}

// Reads two parts of one text: lines such as "#define A_RS_B 65001", which give the identifiers,
// and further on the table entries that hold the literals. Each definition is registered first,
// then its literal is looked up if the default slot is still empty.
void TDictionnaireTraductions::AnalyserDrc(StringView ATexte, uint64_t AModule) {
  static constexpr StringView kDefine = u"#define ";
  size_t finExtraction = 0;
  size_t debutLigne = 0;
  while (debutLigne < ATexte.size()) {
    size_t finLigne = ATexte.find(u'\n', debutLigne);
    if (finLigne == StringView::npos) finLigne = ATexte.size();
    const StringView ligne = ATexte.substr(debutLigne, finLigne - debutLigne);
    debutLigne = finLigne + 1;
    if (!ligne.starts_with(kDefine)) continue;
    const StringView reste = ligne.substr(kDefine.size());
    const size_t espace = reste.find(u' ');
    // Five digits must follow the space: in "A_RS_B 65001" the space is at 6 and the length is 12,
    // just enough. Characters after the fifth digit are not looked at, so a trailing carriage
    // return does no harm.
    if (espace == StringView::npos || reste.size() < espace + 6) continue;
    const StringView cle = reste.substr(0, espace);
    uint64_t id = 0;
    bool nombre = true;
    for (const char16_t c : reste.substr(espace + 1, 5)) {
      if (c < u'0' || c > u'9') nombre = false;
      // A character that is not a digit makes the value meaningless, but the line is then dropped
      // by the test on nombre.
      id = id * 10 + static_cast<uint64_t>(c - u'0');
    }
    if (!nombre) continue;
    const std::string cleUtf8 = StringVersUtf8(cle);
    TChaineMultilingue& chaine = ChaineDeCle(cleUtf8);
    Referencer(cleUtf8, AModule, id, chaine);
    // The text of a default-language catalogue takes precedence over the map file, yet the
    // identifier above is registered either way.
    if (chaine.EstDefinieDansLangue(FIndiceLangueParDefaut)) continue;
    // The tab before and the comma after the key keep it from matching inside a longer key.
    const String debutEntree = u"\t" + String(cle) + u",\tL\"";
    // The search resumes at the last literal found instead of the top, which relies on the entries
    // following the order of the definitions. A key that is not found leaves the position
    // unchanged, so the next one is searched from the same place.
    const size_t entree = ATexte.find(debutEntree, finExtraction);
    if (entree == StringView::npos) continue;
    const size_t debutLitteral = entree + debutEntree.size();
    const String litteral = DecoderLitteralDrc(ATexte, debutLitteral);
    finExtraction = debutLitteral;
    chaine.SetTraductionDeLangue(FIndiceLangueParDefaut, String(Rogner(NormaliserFinsDeLigne(litteral))));
  }
}

void TDictionnaireTraductions::LibererCatalogues() {
  const std::scoped_lock verrou(FSectionCritique);
  // Must precede the clear below: slots still waiting to be decoded refer to bytes inside the
  // catalogues. Afterwards the dictionary goes on answering from its decoded texts.
  for (auto& [cle, chaine] : FDictParCle) chaine.DecoderTextesUtf8();
  FCatalogues.clear();
}

TListeLanguesTraductions TDictionnaireTraductions::Langues() {
  const std::scoped_lock verrou(FSectionCritique);
  return FLangues;
}

TListeLanguesTraductions TDictionnaireTraductions::LanguesEvaluees() {
  const std::scoped_lock verrou(FSectionCritique);
  return TChaineMultilingue::LanguesEvaluees(FLangues, FIndiceLangueParDefaut);
}

String TDictionnaireTraductions::TraductionParCle(std::string_view ACle) {
  const std::scoped_lock verrou(FSectionCritique);
  // An unknown key gets a new entry without text here, so a lookup can change the map and needs
  // the exclusive lock.
  return ChaineDeCle(ACle).GetTraduction(FLangues, FIndiceLangueParDefaut, FAjouterPrefixe);
}

String TDictionnaireTraductions::TraductionParModuleEtIdRessource(uint64_t AModule, uint64_t AIdRessource) {
  const std::scoped_lock verrou(FSectionCritique);
  const auto trouve = FDictParModuleEtIdRessource.find({AModule, AIdRessource});
  // Unlike a lookup by key, an unknown pair adds nothing and gives an empty text.
  if (trouve == FDictParModuleEtIdRessource.end()) return {};
  return trouve->second->GetTraduction(FLangues, FIndiceLangueParDefaut, FAjouterPrefixe);
}

void TDictionnaireTraductions::PersonnaliserTraductions(IPersonnalisationTraductions& APersonnalisation,
                                                        uint16_t AIdLangue) {
  const std::scoped_lock verrou(FSectionCritique);
  // Customises the texts of one language and returns its index, or the number of languages when it
  // is not offered. The callback runs while the map is being walked, so it must not look up keys
  // in this dictionary, which could insert an entry.
  const auto personnaliserLangue = [&](uint16_t ALangue) -> size_t {
    const auto position = std::find(FLangues.begin(), FLangues.end(), ALangue);
    if (position == FLangues.end()) return FLangues.size();
    const size_t indice = static_cast<size_t>(position - FLangues.begin());
    for (auto& [cle, chaine] : FDictParCle) chaine.PersonnaliserTraductions(APersonnalisation, indice, ALangue);
    return indice;
  };
  const size_t indice = personnaliserLangue(AIdLangue);
  const uint16_t neutre = LangueNeutre(AIdLangue);
  const auto positionNeutre = std::find(FLangues.begin(), FLangues.end(), neutre);
  // The neutral language is customised too when it has a slot of its own: 2060 is followed by 12.
  // If 2060 is not offered, indice is past the end and 12 is still done; if 12 itself was asked
  // for, the indexes are equal and the second pass is skipped.
  if (positionNeutre != FLangues.end() && static_cast<size_t>(positionNeutre - FLangues.begin()) != indice)
    personnaliserLangue(neutre);
}

bool TDictionnaireTraductions::EstCharge() {
  const std::scoped_lock verrou(FSectionCritique);
  return !FDictParCle.empty() && !FDictParModuleEtIdRessource.empty();
}

// ---- The process's dictionary ----

namespace {

// Held until the end of the process; the translator is uninstalled first, so
// a text read later gets its built-in French.
struct TEtatDictionnaireTraductions {
  TCataloguesTraductions Catalogues;
  String NomFichierDrc;
  IPtr<IDictionnaireTraductions> Dictionnaire;
  // Points to the object owned by Dictionnaire, so that readers reach it without a lock.
  std::atomic<IDictionnaireTraductions*> Publie{nullptr};
  // Limits the building to one attempt until Reinitialiser clears it; a failure is therefore not
  // repeated at each text read.
  bool CreationTentee = false;
  // A text requested while the dictionary is being built gets nil, hence the built-in text,
  // instead of starting a second build.
  bool CreationEnCours = false;
  bool TraducteurInstalle = false;

  ~TEtatDictionnaireTraductions() {
    if (TraducteurInstalle) InstallerTraducteurRessources(nullptr);
  }
};

TEtatDictionnaireTraductions& EtatDictionnaireTraductions() {
  static TEtatDictionnaireTraductions etat;
  return etat;
}

class TTraducteurDictionnaire final : public ITraducteurRessources {
 public:
  bool Traduire(const char* ACle, String& ATexte) const override {
    IDictionnaireTraductions* dictionnaire = TSingletonDictionnaireTraductions::GetDictionnaire();
    // False makes the caller use the built-in text. Once a dictionary exists the answer is true
    // without a check, as ChargerDrc gave the declared strings at least their default text.
    if (dictionnaire == nullptr) return false;
    ATexte = dictionnaire->TraductionParCle(ACle);
    return true;
  }
};

const TTraducteurDictionnaire GTraducteurDictionnaire;

}  // namespace

IDictionnaireTraductions* TSingletonDictionnaireTraductions::GetDictionnaire() {
  TEtatDictionnaireTraductions& etat = EtatDictionnaireTraductions();
  if (IDictionnaireTraductions* publie = etat.Publie.load(std::memory_order_acquire)) return publie;
  // Only the main thread builds. Other threads get nil until the dictionary is published and show
  // the built-in texts meanwhile.
  if (!TBouclePrincipale::EstThreadPrincipal() || etat.CreationTentee || etat.CreationEnCours) return nullptr;
  etat.CreationTentee = true;
  etat.CreationEnCours = true;
  try {
    etat.Dictionnaire = Creer<TDictionnaireTraductions>(etat.Catalogues, etat.NomFichierDrc);
    // Published only once fully built; the release store pairs with the acquire load above, so a
    // thread that sees the pointer also sees the finished tables.
    etat.Publie.store(etat.Dictionnaire.Get(), std::memory_order_release);
  } catch (const std::exception&) {
    // The built-in texts serve from now on; no new attempt is made.
  }
  etat.CreationEnCours = false;
  return etat.Publie.load(std::memory_order_acquire);
}

void TSingletonDictionnaireTraductions::SetNomFichierDrcACharger(const String& ANom) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  // Read when a dictionary is built, so it has no effect on one that already exists until
  // Reinitialiser is called.
  EtatDictionnaireTraductions().NomFichierDrc = ANom;
}

void TSingletonDictionnaireTraductions::Reinitialiser() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  TEtatDictionnaireTraductions& etat = EtatDictionnaireTraductions();
  // A reader of another thread may still hold the old one: it is kept alive
  // by the previous reference until the process ends.
  static std::vector<IPtr<IDictionnaireTraductions>> anciens;
  if (etat.Dictionnaire) {
    // Without the catalogues the next one is built from.
    if (auto* dictionnaire = dynamic_cast<TDictionnaireTraductions*>(etat.Dictionnaire.Get()))
      dictionnaire->LibererCatalogues();
    // Kept before the published pointer is cleared, so a reader that loads the old pointer in
    // between still finds a living object.
    anciens.push_back(std::move(etat.Dictionnaire));
  }
  etat.Publie.store(nullptr, std::memory_order_release);
  etat.CreationTentee = false;
}

// The catalogue must not be null, as it is read at once. Nothing is built here: the next text read
// on the main thread does that.
void AttacherCatalogueTraductions(std::shared_ptr<const TCatalogueMO> ACatalogue) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  TEtatDictionnaireTraductions& etat = EtatDictionnaireTraductions();
  // A catalogue of a language already attached replaces the earlier one.
  const auto langueOuAucune = [](const TCatalogueMO& ACatalogueLu) -> std::optional<uint16_t> {
    try {
      return LangueDuCatalogue(ACatalogueLu);
    } catch (const EDictionnaireTraductions&) {
      return std::nullopt;
    }
  };
  const std::optional<uint16_t> langue = langueOuAucune(*ACatalogue);
  // The test on langue matters: two catalogues whose language cannot be determined both give
  // nullopt and would otherwise count as the same language.
  std::erase_if(etat.Catalogues, [&](const auto& AAttache) { return langue && langueOuAucune(*AAttache) == langue; });
  etat.Catalogues.push_back(std::move(ACatalogue));
  TSingletonDictionnaireTraductions::Reinitialiser();
  InstallerTraducteurRessources(&GTraducteurDictionnaire);
  etat.TraducteurInstalle = true;
}

void DetacherCataloguesTraductions() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  TEtatDictionnaireTraductions& etat = EtatDictionnaireTraductions();
  // The translator goes first, so reading a resource string no longer asks for a dictionary while
  // this one is dropped. Afterwards the list is empty, which the dictionary's constructor refuses.
  InstallerTraducteurRessources(nullptr);
  etat.TraducteurInstalle = false;
  TSingletonDictionnaireTraductions::Reinitialiser();
  etat.Catalogues.clear();
}

std::optional<String> TexteHtmlCatalogues(std::string_view ANom) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  // A message with a context is keyed by the context, EOT and its key.
  std::string clef = kContexteHtmlCatalogues;
  clef += '\x04';
  clef += ANom;
  const TCataloguesTraductions& catalogues = EtatDictionnaireTraductions().Catalogues;
  // Walks backwards so that the catalogue attached last wins. The catalogues are read directly,
  // without the dictionary or the preferred languages, hence the restriction to the main thread.
  for (auto catalogue = catalogues.rbegin(); catalogue != catalogues.rend(); ++catalogue) {
    String texte;
    if (*catalogue && (*catalogue)->Chercher(clef, texte)) return texte;
  }
  return std::nullopt;
}

String TraductionRessource(uint64_t AModule, uint64_t AIdRessource) {
  if (IDictionnaireTraductions* dictionnaire = TSingletonDictionnaireTraductions::GetDictionnaire())
    return dictionnaire->TraductionParModuleEtIdRessource(AModule, AIdRessource);
  // Without a dictionary only the program's own strings can be answered, by their declared text;
  // another module or an unknown identifier gives an empty text.
  if (AModule == kModuleProgramme)
    for (const TChaineRessourceDeclaree& declaree : ChainesRessourceDeclarees())
      if (declaree.IdRessource == AIdRessource) return declaree.Texte;
  return {};
}

void VerifierModuleDeRessources() {
  // May build the dictionary itself when called on the main thread, so the catalogues have to be
  // attached beforehand.
  IDictionnaireTraductions* dictionnaire = TSingletonDictionnaireTraductions::GetDictionnaire();
  if (dictionnaire == nullptr || !dictionnaire->EstCharge())
    throw EDictionnaireTraductions(ChargerChaineRessource(DictionnaireTraductions_RS_InstallationIncorrecte));
}

}  // namespace ql
