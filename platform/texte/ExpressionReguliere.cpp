/*
 * Wraps PCRE2's 16-bit library so that one compiled pattern serves many searches. The constructor
 * translates the option bits and compiles. Both public searches then pass through Rechercher,
 * which runs the engine and copies its offsets into the caller's ranges. ChercherSuivante takes
 * the previous ranges as its only cursor, so nothing about a search stays in the object. Engine
 * errors become ErreurExpressionReguliere, while a plain absence of match is a false return.
 */
#include "platform/texte/ExpressionReguliere.h"

#include <new>

// Must come before pcre2.h: it maps the generic names used below, such as pcre2_compile and
// PCRE2_SPTR, to their 16-bit variants.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace ql::platform {

namespace {

// Unites hands char16_t storage to the engine by a cast, without copying, which needs units of the
// same size.
static_assert(sizeof(char16_t) == sizeof(PCRE2_UCHAR), "PCRE2's code unit is a UTF-16 unit");

PCRE2_SPTR Unites(std::u16string_view ATexte) {
  // An empty view may have no storage at all; the engine wants a pointer.
  static constexpr char16_t kVide[1] = {0};
  return reinterpret_cast<PCRE2_SPTR>(ATexte.data() != nullptr ? ATexte.data() : kVide);
}

// The engine's texts are ASCII.
std::string MessageMoteur(int32_t ACode) {
  PCRE2_UCHAR tampon[256];
  // The size is asked in code units, not bytes, hence the division. A negative result (no text for
  // the code) skips the loop and leaves the message empty.
  const int longueur = pcre2_get_error_message(ACode, tampon, sizeof tampon / sizeof tampon[0]);
  std::string message;
  for (int i = 0; i < longueur; ++i) message += static_cast<char>(tampon[i] < 0x80 ? tampon[i] : '?');
  return message;
}

struct TLiberationContexte {
  void operator()(pcre2_compile_context* AContexte) const noexcept { pcre2_compile_context_free(AContexte); }
};

struct TLiberationDonnees {
  void operator()(pcre2_match_data* ADonnees) const noexcept { pcre2_match_data_free(ADonnees); }
};

// A character beyond U+FFFF is a high unit followed by a low one: U+1F600 is D83D DE00.
bool EstSurrogatHaut(char16_t AUnite) { return AUnite >= 0xD800 && AUnite <= 0xDBFF; }
bool EstSurrogatBas(char16_t AUnite) { return AUnite >= 0xDC00 && AUnite <= 0xDFFF; }

}  // namespace

ErreurExpressionReguliere::ErreurExpressionReguliere(const std::string& AMessage, int32_t ACode,
                                                     int64_t APosition)
    : std::runtime_error(AMessage), FCode(ACode), FPosition(APosition) {}

// Defined here so that the header needs no PCRE2 type. It frees the pattern even when the
// constructor throws, as FCode is already built by then; pcre2_code_free ignores null.
struct TExpressionReguliere::TCode {
  pcre2_code* Code = nullptr;
  ~TCode() { pcre2_code_free(Code); }
};

TExpressionReguliere::TExpressionReguliere(std::u16string_view AMotif, uint32_t AOptions)
    : FCode(std::make_unique<TCode>()), FOptions(AOptions) {
  // UTF with Unicode properties so that \w and caseless matching know
  // accented letters; invalid UTF-16 in a subject simply never matches;
  // \C could split a character, so it is refused.
  uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C;
  // erNonVide has no counterpart here: PCRE2 takes it at match time, so Rechercher adds it from
  // FOptions.
  if (AOptions & erInsensibleCasse) options |= PCRE2_CASELESS;
  if (AOptions & erMultiLigne) options |= PCRE2_MULTILINE;
  if (AOptions & erCaptureExplicite) options |= PCRE2_NO_AUTO_CAPTURE;
  if (AOptions & erLigneUnique) options |= PCRE2_DOTALL;
  if (AOptions & erIgnorerEspaces) options |= PCRE2_EXTENDED;

  // The line break is LF whatever the library was built with.
  const std::unique_ptr<pcre2_compile_context, TLiberationContexte> contexte(pcre2_compile_context_create(nullptr));
  if (!contexte) throw std::bad_alloc();
  pcre2_set_newline(contexte.get(), PCRE2_NEWLINE_LF);

  int code = 0;
  PCRE2_SIZE position = 0;
  FCode->Code = pcre2_compile(Unites(AMotif), AMotif.size(), options, &code, &position, contexte.get());
  if (FCode->Code == nullptr) {
    // The offset is never negative, which is how EnCompilation tells this error from a failed
    // search.
    throw ErreurExpressionReguliere(MessageMoteur(code), code, static_cast<int64_t>(position));
  }
  // Without machine code the interpreter runs: a failure here only costs speed.
  if (AOptions & erCompilee) pcre2_jit_compile(FCode->Code, PCRE2_JIT_COMPLETE);
}

// Defaulted here rather than in the header because unique_ptr needs the complete TCode to delete
// it.
TExpressionReguliere::~TExpressionReguliere() = default;

// For "(a)(?<b>c)" this gives 2, or 1 under erCaptureExplicite, where "(a)" no longer captures.
int32_t TExpressionReguliere::NombreGroupes() const {
  uint32_t nombre = 0;
  pcre2_pattern_info(FCode->Code, PCRE2_INFO_CAPTURECOUNT, &nombre);
  return static_cast<int32_t>(nombre);
}

std::vector<std::pair<std::u16string, int32_t>> TExpressionReguliere::GroupesNommes() const {
  uint32_t nombre = 0;
  uint32_t tailleEntree = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(FCode->Code, PCRE2_INFO_NAMECOUNT, &nombre);
  pcre2_pattern_info(FCode->Code, PCRE2_INFO_NAMEENTRYSIZE, &tailleEntree);
  pcre2_pattern_info(FCode->Code, PCRE2_INFO_NAMETABLE, &table);
  // Each entry: the group's number, then its name ended by a zero.
  std::vector<std::pair<std::u16string, int32_t>> groupes;
  for (uint32_t i = 0; i < nombre; ++i) {
    // Entries have a fixed size in code units, set by the longest name. With groups "an" and
    // "mois" it is 6: one unit for the number, four for the letters, one for the zero.
    const PCRE2_SPTR entree = table + static_cast<size_t>(i) * tailleEntree;
    std::u16string nom;
    for (PCRE2_SPTR unite = entree + 1; *unite != 0; ++unite) nom += static_cast<char16_t>(*unite);
    groupes.emplace_back(std::move(nom), static_cast<int32_t>(entree[0]));
  }
  return groupes;
}

int32_t TExpressionReguliere::NumeroGroupe(std::u16string_view ANom) const {
  for (const auto& [nom, numero] : GroupesNommes()) {
    if (nom == ANom) return numero;
  }
  return -1;
}

bool TExpressionReguliere::Rechercher(std::u16string_view ATexte, size_t ADepart, uint32_t AOptionsRecherche,
                                      TPlagesCorrespondance& APlages) const {
  // A start equal to the size goes on, since an empty match can still be found at the end. Beyond
  // it the engine would report an error, not an absence.
  if (ADepart > ATexte.size()) return false;
  if (FOptions & erNonVide) AOptionsRecherche |= PCRE2_NOTEMPTY;
  // Allocated for each call, so concurrent searches of one object share no writable memory. Sized
  // from the pattern, it has room for every group.
  const std::unique_ptr<pcre2_match_data, TLiberationDonnees> donnees(
      pcre2_match_data_create_from_pattern(FCode->Code, nullptr));
  if (!donnees) throw std::bad_alloc();
  const int resultat =
      pcre2_match(FCode->Code, Unites(ATexte), ATexte.size(), ADepart, AOptionsRecherche, donnees.get(), nullptr);
  // APlages is written only after a success, so on false the caller still holds the previous
  // match.
  if (resultat == PCRE2_ERROR_NOMATCH) return false;
  if (resultat < 0) throw ErreurExpressionReguliere(MessageMoteur(resultat), resultat, -1);

  const PCRE2_SIZE* vecteur = pcre2_get_ovector_pointer(donnees.get());
  const size_t nombre = static_cast<size_t>(NombreGroupes()) + 1;
  APlages.assign(nombre, TPlageGroupe{});
  for (size_t i = 0; i < nombre && i < pcre2_get_ovector_count(donnees.get()); ++i) {
    // A group that took no part keeps the -1 bounds given by assign; converting PCRE2_UNSET would
    // not give a usable position.
    if (vecteur[2 * i] == PCRE2_UNSET) continue;
    APlages[i] = TPlageGroupe{static_cast<int64_t>(vecteur[2 * i]), static_cast<int64_t>(vecteur[2 * i + 1])};
  }
  return true;
}

bool TExpressionReguliere::Chercher(std::u16string_view ATexte, size_t ADepart, TPlagesCorrespondance& APlages) const {
  return Rechercher(ATexte, ADepart, 0, APlages);
}

// With "a*" on "baac", starting from Chercher at 0, the matches are [0,0), [1,3), [3,3) and [4,4);
// the next call returns false because the last one is empty and at the end of the text.
bool TExpressionReguliere::ChercherSuivante(std::u16string_view ATexte, TPlagesCorrespondance& APlages) const {
  if (APlages.empty() || !APlages[0].Trouve()) return false;
  size_t depart = static_cast<size_t>(APlages[0].Fin);
  if (APlages[0].Longueur() <= 0) {
    // After an empty match, first a non-empty match at the same place, then
    // a search one character further (a surrogate pair is one character).
    if (depart >= ATexte.size()) return false;
    if (Rechercher(ATexte, depart, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED, APlages)) return true;
    const bool paire = EstSurrogatHaut(ATexte[depart]) && depart + 1 < ATexte.size() &&
                       EstSurrogatBas(ATexte[depart + 1]);
    depart += paire ? 2 : 1;
  }
  return Rechercher(ATexte, depart, 0, APlages);
}

}  // namespace ql::platform

#undef PCRE2_CODE_UNIT_WIDTH
