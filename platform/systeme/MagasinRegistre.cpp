/*
 * Keeps a registry-like tree of keys and values in one JSON file, as a flat list of full paths:
 * the hierarchy exists only in the path strings. No content is cached between calls: a read
 * decodes the file into a TContenuMagasin and searches it, while a change does the same inside the
 * locked callback, edits that content and encodes it back. Look-ups compare folded names, which
 * are computed at decoding or creation and are not written to the file. Pointers and references to
 * keys and values point into the content's vectors, so they hold only until those vectors change.
 */
#include "platform/systeme/MagasinRegistre.h"

#include <unicode/unistr.h>

#include <memory>
#include <optional>
#include <unordered_set>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/DocumentJson.h"
#include "platform/fichiers/DocumentVerrouille.h"
#include "platform/systeme/Processus.h"
#include "platform/texte/MappageTexte.h"

namespace ql::platform {

namespace {

// Format number of the store document.
constexpr int kFormatMagasinRegistre = 1;
// The deepest nesting a well-formed store has is 5 (document, keys, key,
// values, value); anything deeper is refused before it is built.
constexpr std::size_t kProfondeurMaxMagasinRegistre = 6;

// Repli is the folded Nom and is what look-ups compare, so the two must be set together.
struct TValeurMagasin {
  std::string Nom;
  std::u16string Repli;
  TValeurRegistre Valeur;
};

// Chemin is the full path from the root, without a leading "\" (empty for the root key), and Repli
// is that whole path folded.
struct TClefMagasin {
  std::string Chemin;
  std::u16string Repli;
  std::vector<TValeurMagasin> Valeurs;
};

// The order of Clefs is the order of creation, which encoding and decoding keep.
struct TContenuMagasin {
  std::vector<TClefMagasin> Clefs;
};

[[noreturn]] void LeverMagasinEndommage() { throw ErreurPlateforme("RegistreMagasin", ERROR_BADDB); }

// The case-free form names are compared by.
std::u16string ReplierNomRegistre(const std::string& ANom) {
  // ICU replaces malformed UTF-8 with U+FFFD instead of failing. The view below points into
  // texte's buffer, so texte must outlive the folding call.
  const icu::UnicodeString texte = icu::UnicodeString::fromUTF8(ANom);
  return MajusculesInvariantes(std::u16string_view(texte.getBuffer(), static_cast<std::size_t>(texte.length())));
}

// The names of a key path, without the one leading "\" it may have.
std::vector<std::string> NomsCheminClef(const std::string& AClef) {
  std::vector<std::string> noms;
  // "" and "\" both give no names, which stands for the root key. "\A\B" gives A and B, while "A\"
  // is refused because an empty name follows its last separator.
  std::size_t debut = !AClef.empty() && AClef[0] == '\\' ? 1 : 0;
  if (debut == AClef.size()) return noms;
  while (true) {
    const std::size_t fin = AClef.find('\\', debut);
    std::string nom = AClef.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
    if (nom.empty()) throw ErreurPlateforme("RegistreClef", ERROR_INVALID_PARAMETER);
    noms.push_back(std::move(nom));
    if (fin == std::string::npos) return noms;
    debut = fin + 1;
  }
}

// Joins the first ACompte names, which must not exceed the list's size; 0 gives the root's empty
// path. With A, B, C and 2, the result is "A\B".
std::string JoindreCheminClef(const std::vector<std::string>& ANoms, std::size_t ACompte) {
  std::string chemin;
  for (std::size_t i = 0; i < ACompte; ++i) {
    if (i) chemin += '\\';
    chemin += ANoms[i];
  }
  return chemin;
}

// Data that does not decode within the size limit counts as damage to the store, not as a caller's
// mistake.
std::vector<uint8_t> HexaEnOctetsRegistre(const std::string& AHexa) {
  std::optional<std::vector<uint8_t>> octets = HexaEnOctetsDocument(AHexa, kTailleMaxDonneesRegistre);
  if (!octets) LeverMagasinEndommage();
  return std::move(*octets);
}

constexpr char kOperationMagasinRegistre[] = "RegistreMagasin";

const nlohmann::json& ChampMagasin(const nlohmann::json& AObjet, const char* ANom) {
  return ChampDocumentJson(AObjet, ANom, kOperationMagasinRegistre);
}

const std::string& TexteMagasin(const nlohmann::json& AObjet, const char* ANom) {
  return TexteDocumentJson(AObjet, ANom, kOperationMagasinRegistre);
}

// Decoding is all or nothing: the first malformed key or value raises, so a change can't write
// back a partly read store.
TContenuMagasin DecoderMagasinRegistre(const std::string& ATexte) {
  const nlohmann::json document = LireDocumentJson(ATexte, static_cast<int>(kProfondeurMaxMagasinRegistre),
                                                   kFormatMagasinRegistre, kOperationMagasinRegistre);
  const nlohmann::json& clefs = ChampMagasin(document, "Clefs");
  if (!clefs.is_array()) LeverMagasinEndommage();
  TContenuMagasin contenu;
  // The folded names met so far, of the keys and of the current key's
  // values: a duplicate is found in one look-up, whatever the store's size.
  std::unordered_set<std::u16string> replisClefs(clefs.size());
  std::unordered_set<std::u16string> replisValeurs;
  for (const nlohmann::json& clef : clefs) {
    if (!clef.is_object()) LeverMagasinEndommage();
    TClefMagasin lue;
    lue.Chemin = TexteMagasin(clef, "Chemin");
    std::vector<std::string> noms;
    try {
      noms = NomsCheminClef(lue.Chemin);
    } catch (const ErreurPlateforme&) {
      // NomsCheminClef reports a bad path as an invalid parameter, but this path comes from the
      // file, so the error is turned into a damaged store.
      LeverMagasinEndommage();
    }
    // Stored paths are kept without a leading "\".
    if (JoindreCheminClef(noms, noms.size()) != lue.Chemin) LeverMagasinEndommage();
    lue.Repli = ReplierNomRegistre(lue.Chemin);
    // "Soft\App" and "SOFT\app" fold alike and are refused as duplicates; otherwise look-ups would
    // reach only the first one.
    if (!replisClefs.insert(lue.Repli).second) LeverMagasinEndommage();
    const nlohmann::json& valeurs = ChampMagasin(clef, "Valeurs");
    if (!valeurs.is_array()) LeverMagasinEndommage();
    // Value names have to be unique only within their key, so the set starts empty for each key.
    replisValeurs.clear();
    for (const nlohmann::json& valeur : valeurs) {
      if (!valeur.is_object()) LeverMagasinEndommage();
      TValeurMagasin v;
      v.Nom = TexteMagasin(valeur, "Nom");
      v.Repli = ReplierNomRegistre(v.Nom);
      if (!replisValeurs.insert(v.Repli).second) LeverMagasinEndommage();
      const nlohmann::json& type = ChampMagasin(valeur, "Type");
      // The range is checked before narrowing to 32 bits: 4294967296 would otherwise become type
      // 0. Negative and fractional numbers fail the unsigned test.
      if (!type.is_number_unsigned() || type.get<uint64_t>() > UINT32_MAX) LeverMagasinEndommage();
      v.Valeur.Type = type.get<uint32_t>();
      v.Valeur.Donnees = HexaEnOctetsRegistre(TexteMagasin(valeur, "Donnees"));
      lue.Valeurs.push_back(std::move(v));
    }
    contenu.Clefs.push_back(std::move(lue));
  }
  return contenu;
}

std::string EncoderMagasinRegistre(const TContenuMagasin& AContenu) {
  nlohmann::json clefs = nlohmann::json::array();
  for (const TClefMagasin& clef : AContenu.Clefs) {
    nlohmann::json valeurs = nlohmann::json::array();
    for (const TValeurMagasin& v : clef.Valeurs)
      valeurs.push_back({{"Nom", v.Nom}, {"Type", v.Valeur.Type}, {"Donnees", OctetsEnHexaDocument(v.Valeur.Donnees.data(), v.Valeur.Donnees.size())}});
    // nlohmann::json makes an object of a braced list when each element is a pair starting with a
    // string; a change to this shape could silently give an array.
    clefs.push_back({{"Chemin", clef.Chemin}, {"Valeurs", std::move(valeurs)}});
  }
  const nlohmann::json document = {{"Format", kFormatMagasinRegistre}, {"Clefs", std::move(clefs)}};
  try {
    return document.dump(1);
  } catch (const nlohmann::json::exception&) {
    // A name that is not UTF-8.
    throw ErreurPlateforme("RegistreMagasin", ERROR_INVALID_PARAMETER);
  }
}

// The store's content; an empty store when its file does not exist yet.
TContenuMagasin LireMagasinRegistre(const std::string& AChemin) {
  const std::optional<std::string> texte = LireDocumentBorne(AChemin, kTailleMaxMagasinRegistre, "RegistreMagasin");
  return texte ? DecoderMagasinRegistre(*texte) : TContenuMagasin();
}

// Linear search by folded path. The pointer is invalid once a key is added to or erased from
// AContenu.
TClefMagasin* TrouverClefMagasin(TContenuMagasin& AContenu, const std::u16string& ARepli) {
  for (TClefMagasin& clef : AContenu.Clefs) {
    if (clef.Repli == ARepli) return &clef;
  }
  return nullptr;
}

// As for keys, the pointer lasts only until the key's Valeurs changes.
TValeurMagasin* TrouverValeurMagasin(TClefMagasin& AClef, const std::u16string& ARepli) {
  for (TValeurMagasin& v : AClef.Valeurs) {
    if (v.Repli == ARepli) return &v;
  }
  return nullptr;
}

// The key of AClef in AContenu (the root key is found even when the store
// never named it); nothing when missing.
TClefMagasin* ClefDuMagasin(TContenuMagasin& AContenu, const std::string& AClef) {
  // Splitting and rejoining drops the leading "\", so "\A\B" and "A\B" find the same key, and it
  // rejects empty names before the search.
  const std::vector<std::string> noms = NomsCheminClef(AClef);
  const std::string chemin = JoindreCheminClef(noms, noms.size());
  if (TClefMagasin* clef = TrouverClefMagasin(AContenu, ReplierNomRegistre(chemin))) return clef;
  if (!noms.empty()) return nullptr;
  // A missing root key is added to the content in memory. A read throws that addition away, and a
  // change writes it out with the rest. The addition may move the other keys, so pointers taken
  // earlier must not be used after this call.
  AContenu.Clefs.push_back({std::string(), std::u16string(), {}});
  return &AContenu.Clefs.back();
}

// True when AClef lies below the key of folded path ARepliParent (the root
// key's is empty): any depth, or only one level down with AEnfantSeul.
bool EstSousClefMagasin(const TClefMagasin& AClef, const std::u16string& ARepliParent, bool AEnfantSeul) {
  // The root key lies below nothing, not even itself; without this test it would be listed as its
  // own subkey.
  if (AClef.Repli.empty()) return false;
  std::size_t debut = 0;
  if (!ARepliParent.empty()) {
    // The character after the prefix must be a separator: below "SOFT", "SOFT\APP" matches but
    // "SOFTWARE" does not.
    if (!AClef.Repli.starts_with(ARepliParent) || AClef.Repli.size() <= ARepliParent.size() ||
        AClef.Repli[ARepliParent.size()] != u'\\')
      return false;
    debut = ARepliParent.size() + 1;
  }
  // The search starts after the parent's separator. For parent "SOFT" debut is 5, so "SOFT\APP" is
  // a direct child and "SOFT\APP\X", with a further "\", is not.
  return !AEnfantSeul || AClef.Repli.find(u'\\', debut) == std::u16string::npos;
}

// AOperation is the operation name the exception carries, so each caller passes the one that fits
// its own action.
TClefMagasin& ClefExistante(TContenuMagasin& AContenu, const std::string& AClef, const char* AOperation) {
  TClefMagasin* clef = ClefDuMagasin(AContenu, AClef);
  if (!clef) throw ErreurPlateforme(AOperation, ERROR_FILE_NOT_FOUND);
  return *clef;
}

// Runs AModification on the store's content under the store's lock, then
// replaces the store with the result.
template <typename F>
void ModifierMagasinRegistre(const std::string& ADossier, const std::string& AChemin, F&& AModification) {
  ModifierDocumentVerrouille(ADossier, AChemin, kTailleMaxMagasinRegistre, "RegistreMagasin",
                             [&](const std::optional<std::string>& ATexte) -> std::optional<std::string> {
                               // The content is decoded here, under the lock, so the change
                               // applies to the current store. An exception from decoding or from
                               // AModification leaves before a new text is returned.
                               TContenuMagasin contenu = ATexte ? DecoderMagasinRegistre(*ATexte) : TContenuMagasin();
                               AModification(contenu);
                               return EncoderMagasinRegistre(contenu);
                             });
}

}  // namespace

// A relative XDG_CONFIG_HOME is ignored like an empty one. When HOME is missing or empty too, the
// result is ".config" under the temporary folder.
std::string DossierConfigurationUtilisateur() {
  const std::optional<std::string> config = VariableEnvironnement("XDG_CONFIG_HOME");
  if (config && !config->empty() && (*config)[0] == '/') return *config;
  const std::optional<std::string> home = VariableEnvironnement("HOME");
  return (home && !home->empty() ? *home : DossierTemporaire()) + "/.config";
}

// Only the paths are set here; the disk is not touched until a method reads or changes the store.
TMagasinRegistre::TMagasinRegistre(const std::string& ADossier)
    : FDossier(ADossier), FChemin(ADossier + "/" + kNomFichierMagasinRegistre) {}

bool TMagasinRegistre::ClefExiste(const std::string& AClef) const {
  // The content is not const because looking up the root key may add it. A damaged store raises
  // here instead of answering false.
  TContenuMagasin contenu = LireMagasinRegistre(FChemin);
  return ClefDuMagasin(contenu, AClef) != nullptr;
}

// This is a separate read of the store: another process may remove the key before the next call,
// which makes its own check.
void TMagasinRegistre::VerifierClef(const std::string& AClef) const {
  if (!ClefExiste(AClef)) throw ErreurPlateforme("RegOpenKey", ERROR_FILE_NOT_FOUND);
}

TValeurRegistre TMagasinRegistre::LireValeur(const std::string& AClef, const std::string& ANom) const {
  TContenuMagasin contenu = LireMagasinRegistre(FChemin);
  TValeurMagasin* valeur = TrouverValeurMagasin(ClefExistante(contenu, AClef, "RegOpenKey"), ReplierNomRegistre(ANom));
  if (!valeur) throw ErreurPlateforme("RegQueryValue", ERROR_FILE_NOT_FOUND);
  // The content is local and about to be destroyed, so the value's bytes can be moved out instead
  // of copied.
  return std::move(valeur->Valeur);
}

std::vector<std::string> TMagasinRegistre::NomsValeurs(const std::string& AClef) const {
  TContenuMagasin contenu = LireMagasinRegistre(FChemin);
  std::vector<std::string> noms;
  for (const TValeurMagasin& v : ClefExistante(contenu, AClef, "RegOpenKey").Valeurs) noms.push_back(v.Nom);
  return noms;
}

std::vector<std::string> TMagasinRegistre::NomsSousClefs(const std::string& AClef) const {
  TContenuMagasin contenu = LireMagasinRegistre(FChemin);
  // The parent is looked up before the loop because finding the root may add a key, which would
  // invalidate the loop's iterators.
  const std::u16string repli = ClefExistante(contenu, AClef, "RegOpenKey").Repli;
  std::vector<std::string> noms;
  for (const TClefMagasin& clef : contenu.Clefs) {
    // The last name follows the last "\". For a top-level key rfind gives npos, and npos + 1 wraps
    // to 0, so the whole path is taken.
    if (EstSousClefMagasin(clef, repli, true)) noms.push_back(clef.Chemin.substr(clef.Chemin.rfind('\\') + 1));
  }
  return noms;
}

void TMagasinRegistre::CreerClef(const std::string& AClef) {
  // The path is split before the store is locked, so an invalid one raises without touching the
  // file.
  const std::vector<std::string> noms = NomsCheminClef(AClef);
  ModifierMagasinRegistre(FDossier, FChemin, [&](TContenuMagasin& AContenu) {
    // Each missing level joins below its parent as the parent is spelled.
    std::string parent;
    // With "Soft" stored, creating "SOFT\App" finds "Soft" at n = 1 and takes it as the parent,
    // then adds "Soft\App" at n = 2. The parent's path is copied because adding a key may move the
    // others.
    for (std::size_t n = 1; n <= noms.size(); ++n) {
      const std::u16string repli = ReplierNomRegistre(JoindreCheminClef(noms, n));
      if (const TClefMagasin* clef = TrouverClefMagasin(AContenu, repli)) {
        parent = clef->Chemin;
        continue;
      }
      std::string chemin = parent.empty() ? noms[n - 1] : parent + '\\' + noms[n - 1];
      AContenu.Clefs.push_back({chemin, repli, {}});
      parent = std::move(chemin);
    }
  });
}

void TMagasinRegistre::EcrireValeur(const std::string& AClef, const std::string& ANom, const TValeurRegistre& AValeur) {
  // The decoder applies this same limit, so oversized data must be stopped before it gets into the
  // file.
  if (AValeur.Donnees.size() > kTailleMaxDonneesRegistre) throw ErreurPlateforme("RegSetValue", ERROR_INVALID_PARAMETER);
  const std::u16string repli = ReplierNomRegistre(ANom);
  ModifierMagasinRegistre(FDossier, FChemin, [&](TContenuMagasin& AContenu) {
    TClefMagasin& clef = ClefExistante(AContenu, AClef, "RegSetValue");
    // Type and data are replaced together, in the value's existing place; a new value goes to the
    // end, which keeps the creation order.
    if (TValeurMagasin* valeur = TrouverValeurMagasin(clef, repli))
      valeur->Valeur = AValeur;
    else
      clef.Valeurs.push_back({ANom, repli, AValeur});
  });
}

void TMagasinRegistre::SupprimerValeur(const std::string& AClef, const std::string& ANom) {
  const std::u16string repli = ReplierNomRegistre(ANom);
  ModifierMagasinRegistre(FDossier, FChemin, [&](TContenuMagasin& AContenu) {
    TClefMagasin& clef = ClefExistante(AContenu, AClef, "RegDeleteValue");
    const TValeurMagasin* valeur = TrouverValeurMagasin(clef, repli);
    if (!valeur) throw ErreurPlateforme("RegDeleteValue", ERROR_FILE_NOT_FOUND);
    // valeur points into this same vector, so subtracting data() gives its index. Erasing by
    // position keeps the order of the others.
    clef.Valeurs.erase(clef.Valeurs.begin() + (valeur - clef.Valeurs.data()));
  });
}

void TMagasinRegistre::SupprimerClef(const std::string& AClef) {
  // Both "" and "\" name the root and are refused before the store is locked.
  if (NomsCheminClef(AClef).empty()) throw ErreurPlateforme("RegDeleteKey", ERROR_ACCESS_DENIED);
  ModifierMagasinRegistre(FDossier, FChemin, [&](TContenuMagasin& AContenu) {
    // The folded path must be a copy: erase_if moves keys within the vector while comparing, so a
    // reference could change value midway.
    const std::u16string repli = ClefExistante(AContenu, AClef, "RegDeleteKey").Repli;
    std::erase_if(AContenu.Clefs, [&](const TClefMagasin& AAutre) {
      // Deleting "A" also removes "A\B" and "A\B\C" but leaves "AB".
      return AAutre.Repli == repli || EstSousClefMagasin(AAutre, repli, false);
    });
  });
}

}  // namespace ql::platform
