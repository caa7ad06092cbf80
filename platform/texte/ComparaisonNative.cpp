#include "platform/texte/ComparaisonNative.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <string>
#include <unordered_map>
#include <wchar.h>
#include <wctype.h>

#include "platform/texte/IdentifiantsLocales.h"
#include "platform/texte/MappageTexte.h"

namespace ql::platform {

namespace {

locale_t OuvrirLocale(const std::string& ANomC) {
  return newlocale(LC_ALL_MASK, ANomC.c_str(), static_cast<locale_t>(nullptr));
}

locale_t LocaleInvariante() {
  static const locale_t locale = [] {
    const locale_t utf8 = OuvrirLocale("C.UTF-8");
    return utf8 ? utf8 : OuvrirLocale("C");
  }();
  return locale;
}

// The C library's locale of a platform name, nullptr when not installed.
// Opened once per name and kept for the life of the process (the table too:
// comparisons may still come while static objects are destroyed).
locale_t LocaleInstallee(const char* ANomLocale) {
  static std::mutex& verrou = *new std::mutex;
  static auto& locales = *new std::unordered_map<std::string, locale_t>;
  const std::string nom = ANomLocale ? ANomLocale : kNomLocaleUtilisateur;
  if (nom.empty()) return nullptr;
  const std::lock_guard<std::mutex> garde(verrou);
  const auto trouvee = locales.find(nom);
  if (trouvee != locales.end()) return trouvee->second;
  std::string nomC = nom;
  std::replace(nomC.begin(), nomC.end(), '-', '_');
  const locale_t locale = OuvrirLocale(nomC + ".UTF-8");
  locales.emplace(nom, locale);
  return locale;
}

locale_t LocalePourNom(const char* ANomLocale) {
  if (ANomLocale == nullptr || std::strcmp(ANomLocale, kNomLocaleUtilisateur) == 0) {
    // The user's locale: most comparisons, resolved once without the lock.
    static const locale_t utilisateur = LocaleInstallee(nullptr);
    return utilisateur ? utilisateur : LocaleInvariante();
  }
  const locale_t locale = LocaleInstallee(ANomLocale);
  return locale ? locale : LocaleInvariante();
}

bool EstAscii(std::u16string_view ATexte) {
  return std::all_of(ATexte.begin(), ATexte.end(), [](char16_t c) { return c < 0x80; });
}

// towlower_l of each ASCII character in ALocale, asked of the C library once
// per locale and thread (a locale's answer for "I" differs in some), so that
// folding the usual ASCII texts gives the same characters without a call per
// character. Locales stay open for the life of the process: the last one's
// address names its table.
const wchar_t* MinusculesAsciiLocale(locale_t ALocale) {
  thread_local locale_t locale = nullptr;
  thread_local wchar_t minuscules[0x80];
  if (locale != ALocale) {
    for (wint_t c = 0; c < 0x80; ++c) minuscules[c] = static_cast<wchar_t>(towlower_l(c, ALocale));
    locale = ALocale;
  }
  return minuscules;
}

// The text as the C library's wide characters, folded as the flags ask, into
// AResultat (a buffer of the thread, reused from one comparison to the next).
void Preparer(std::u16string_view ATexte, uint32_t AOptions, locale_t ALocale, std::wstring& AResultat) {
  std::u16string sansMarques;
  // An ASCII text holds no non-spacing mark and decomposes to itself.
  if ((AOptions & NORM_IGNORENONSPACE) && !EstAscii(ATexte)) {
    sansMarques = SansMarquesNonEspacantes(ATexte);
    ATexte = sansMarques;
  }
  const bool replier = AOptions & NORM_IGNORECASE;
  const wchar_t* minuscules = replier ? MinusculesAsciiLocale(ALocale) : nullptr;
  AResultat.clear();
  for (std::size_t i = 0; i < ATexte.size();) {
    if (ATexte[i] < 0x80) {
      const char16_t ascii = ATexte[i++];
      AResultat.push_back(replier ? minuscules[ascii] : static_cast<wchar_t>(ascii));
      continue;
    }
    UChar32 point;
    U16_NEXT(ATexte.data(), i, ATexte.size(), point);
    wint_t caractere = static_cast<wint_t>(point);
    if (replier) caractere = towlower_l(caractere, ALocale);
    AResultat.push_back(static_cast<wchar_t>(caractere));
  }
}

// wcscoll stops at a zero character: the parts between zeros are compared
// in turn (by AComparerPartie, over two zero-terminated parts), and a text
// that runs out of parts first sorts first. A and B end with a zero.
template <class F>
int ComparerParties(std::wstring_view A, std::wstring_view B, F&& AComparerPartie) {
  std::size_t debutA = 0;
  std::size_t debutB = 0;
  for (;;) {
    const int ordre = AComparerPartie(A.data() + debutA, B.data() + debutB);
    if (ordre != 0) return ordre < 0 ? -1 : 1;
    debutA += wcslen(A.data() + debutA);
    debutB += wcslen(B.data() + debutB);
    const bool finA = debutA == A.size();
    const bool finB = debutB == B.size();
    if (finA || finB) return finA == finB ? 0 : (finA ? -1 : 1);
    ++debutA;
    ++debutB;
  }
}

}  // namespace

// Sort keys: parts up to this length are transformed in one call, into
// room for this many weights per character (the French locale writes about
// five).
constexpr std::size_t kLongueurPartieEcriteDirectement = 1024;
constexpr std::size_t kPoidsParCaractere = 6;

namespace {

// The C library's four-level transform of a text of ASCII characters, in
// the locales that write it character by character: the first weights of
// the characters that have the first three, then 1; their second weights,
// then 1; their third weights, then 1; then, for every character, 1 and its
// fourth weight. A key of such a part is written from the characters'
// weights, read once per locale, rather than by wcsxfrm_l (thousands of
// instructions a key). A locale is taken only once each character, every
// pair of characters and a set of longer texts transform exactly as
// composed, so that the composed key is the one wcsxfrm_l writes; any other
// locale, and every part holding another character, keeps wcsxfrm_l.
struct TPoidsAscii {
  // [character][level]; the first three are 0 for a character that has only
  // the fourth.
  wchar_t Poids[0x80][4] = {};
  bool Compose = false;
  // Compose, and the C library's comparison orders ASCII texts as
  // ComparerTextesAscii does (checked on every pair of characters with the
  // first three weights and on sets of longer texts).
  bool ComparaisonComposee = false;
};

// ACaractere as the comparison weighs it (folded through AMinuscules when
// Replier): 0 for a zero or a character out of ASCII.
template <bool Replier, class C>
[[gnu::always_inline]] inline uint32_t CaractereAscii(C ACaractere, const wchar_t* AMinuscules) {
  const auto code = static_cast<uint32_t>(ACaractere);
  if (code >= 0x80) return 0;
  const auto replie = Replier ? static_cast<uint32_t>(AMinuscules[code]) : code;
  return replie < 0x80 ? replie : 0;
}

// A and B, texts of ASCII characters without zeros, compared from their
// characters' weights as their composed keys compare: first the first
// weights of the characters that have them, a text whose weights begin the
// other's sorting first; when those are the same and every character has
// the first three weights (both texts as long then), the first difference
// of the second, third and fourth weights. False, AOrdre untouched, for any
// other text, and for texts of the same first weights holding characters of
// the fourth weight alone (punctuation, spaces, controls), which the C
// library weighs by their places as the keys do not.
template <bool Replier, class C>
bool ComparerTextesAscii(const TPoidsAscii& APoids, std::basic_string_view<C> A, std::basic_string_view<C> B,
                         const wchar_t* AMinuscules, int& AOrdre) {
  const auto premier = [&](C ACaractere) { return APoids.Poids[CaractereAscii<Replier>(ACaractere, AMinuscules)][0]; };
  bool legers = false;
  for (const std::basic_string_view<C> texte : {A, B}) {
    for (const C c : texte) {
      const uint32_t caractere = CaractereAscii<Replier>(c, AMinuscules);
      if (caractere == 0) return false;
      legers = legers || APoids.Poids[caractere][0] == 0;
    }
  }
  if (legers) {
    std::size_t i = 0;
    std::size_t j = 0;
    for (;; ++i, ++j) {
      while (i < A.size() && premier(A[i]) == 0) ++i;
      while (j < B.size() && premier(B[j]) == 0) ++j;
      const bool finA = i == A.size();
      const bool finB = j == B.size();
      if (finA && finB) return false;
      if (finA || finB) {
        AOrdre = finA ? -1 : 1;
        return true;
      }
      if (premier(A[i]) != premier(B[j])) {
        AOrdre = premier(A[i]) < premier(B[j]) ? -1 : 1;
        return true;
      }
    }
  }
  // The sign of the first difference of levels 2, 3 and 4.
  int differences[3] = {};
  const std::size_t commun = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < commun; ++i) {
    const wchar_t* poidsA = APoids.Poids[CaractereAscii<Replier>(A[i], AMinuscules)];
    const wchar_t* poidsB = APoids.Poids[CaractereAscii<Replier>(B[i], AMinuscules)];
    if (poidsA[0] != poidsB[0]) {
      AOrdre = poidsA[0] < poidsB[0] ? -1 : 1;
      return true;
    }
    for (int niveau = 1; niveau < 4; ++niveau) {
      if (differences[niveau - 1] == 0 && poidsA[niveau] != poidsB[niveau])
        differences[niveau - 1] = poidsA[niveau] < poidsB[niveau] ? -1 : 1;
    }
  }
  if (A.size() != B.size()) {
    AOrdre = A.size() < B.size() ? -1 : 1;
    return true;
  }
  AOrdre = 0;
  for (const int difference : differences) {
    if (difference != 0) {
      AOrdre = difference;
      break;
    }
  }
  return true;
}

bool EstPartieAscii(const wchar_t* APartie, std::size_t ALongueur) {
  for (std::size_t i = 0; i < ALongueur; ++i) {
    if (static_cast<uint32_t>(APartie[i]) >= 0x80) return false;
  }
  return true;
}

// The composed transform of ALongueur ASCII characters, the i-th weighed as
// APoids.Poids[ACaractere(i)] (none a zero), written after what ACle holds,
// in one pass once the characters with the first three weights are counted
// (each level's place is known then).
template <class TCaractere>
void ComposerNiveauxAscii(const TPoidsAscii& APoids, std::size_t ALongueur, const TCaractere& ACaractere,
                          std::wstring& ACle) {
  if (ALongueur == 0) return;  // an empty part transforms to nothing
  std::size_t pesants = 0;
  for (std::size_t i = 0; i < ALongueur; ++i) pesants += APoids.Poids[ACaractere(i)][0] != 0;
  const std::size_t place = ACle.size();
  ACle.resize(place + 3 * pesants + 3 + 2 * ALongueur);
  wchar_t* niveau1 = ACle.data() + place;
  wchar_t* niveau2 = niveau1 + pesants + 1;
  wchar_t* niveau3 = niveau2 + pesants + 1;
  wchar_t* niveau4 = niveau3 + pesants + 1;
  niveau2[-1] = niveau3[-1] = niveau4[-1] = 1;
  for (std::size_t i = 0; i < ALongueur; ++i) {
    const wchar_t* poids = APoids.Poids[ACaractere(i)];
    if (poids[0] != 0) {
      *niveau1++ = poids[0];
      *niveau2++ = poids[1];
      *niveau3++ = poids[2];
    }
    *niveau4++ = 1;
    *niveau4++ = poids[3];
  }
}

// The composed transform of a zero-free ASCII part written after what ACle
// holds.
void ComposerPartieAscii(const TPoidsAscii& APoids, const wchar_t* APartie, std::size_t ALongueur,
                         std::wstring& ACle) {
  ComposerNiveauxAscii(
      APoids, ALongueur, [APartie](std::size_t AIndice) { return static_cast<uint32_t>(APartie[AIndice]); }, ACle);
}

// Texts up to this length are keyed as they stand (ComposerTexteAscii).
constexpr std::size_t kLongueurTexteAsciiCompose = 256;

// The key of a text of ASCII characters without zeros that fold (through
// AMinuscules when Replier) to ASCII characters without zeros again, in a
// composed locale: what ComposerPartieAscii writes of the folded text,
// written after what ACle holds straight from the text, without the folded
// copy nor buffers of its own (the weights tell the text, which may be a
// login: they go only into the key, which its owner wipes). False, ACle
// untouched, for any other text and past kLongueurTexteAsciiCompose.
template <bool Replier>
bool ComposerTexteAscii(const TPoidsAscii& APoids, std::u16string_view ATexte, const wchar_t* AMinuscules,
                        std::wstring& ACle) {
  const std::size_t longueur = ATexte.size();
  if (longueur > kLongueurTexteAsciiCompose) return false;
  const auto replie = [&](std::size_t AIndice) {
    const char16_t c = ATexte[AIndice];
    return static_cast<uint32_t>(Replier ? AMinuscules[c] : static_cast<wchar_t>(c));
  };
  for (std::size_t i = 0; i < longueur; ++i) {
    if (ATexte[i] == 0 || ATexte[i] >= 0x80) return false;
    if (replie(i) == 0 || replie(i) >= 0x80) return false;
  }
  ComposerNiveauxAscii(APoids, longueur, replie, ACle);
  return true;
}

std::wstring TransformerNatif(const std::wstring& ATexte, locale_t ALocale) {
  const std::size_t longueur = wcsxfrm_l(nullptr, ATexte.c_str(), 0, ALocale);
  std::wstring resultat(longueur + 1, L'\0');
  wcsxfrm_l(resultat.data(), ATexte.c_str(), longueur + 1, ALocale);
  resultat.resize(longueur);
  return resultat;
}

bool ComposeCommeNatif(const TPoidsAscii& APoids, const std::wstring& ATexte, locale_t ALocale) {
  std::wstring compose;
  ComposerPartieAscii(APoids, ATexte.data(), ATexte.size(), compose);
  return compose == TransformerNatif(ATexte, ALocale);
}

// Whether wcscoll_l orders ASCII texts as ComparerTextesAscii does
// wherever it answers, in a locale whose keys are composed: every pair of
// characters with the first three weights, then random texts of them, and
// random texts of any ASCII character but zero, each against the same text
// with a character changed, its case changed, cut short or lengthened, or
// against another text.
bool ComparaisonComposeeCommeNatif(const TPoidsAscii& APoids, locale_t ALocale) {
  std::wstring pesants;
  for (wchar_t c = 1; c < 0x80; ++c) {
    if (APoids.Poids[c][0] != 0) pesants.push_back(c);
  }
  if (pesants.empty()) return false;
  const auto accordent = [&](const std::wstring& A, const std::wstring& B) {
    int ordre = 0;
    if (!ComparerTextesAscii<false>(APoids, std::wstring_view(A), std::wstring_view(B), nullptr, ordre)) return true;
    const int natif = wcscoll_l(A.c_str(), B.c_str(), ALocale);
    return ordre == (natif > 0) - (natif < 0);
  };
  std::wstring a(1, L'\0');
  std::wstring b(1, L'\0');
  for (const wchar_t x : pesants) {
    for (const wchar_t y : pesants) {
      a[0] = x;
      b[0] = y;
      if (!accordent(a, b)) return false;
    }
  }
  uint32_t graine = 0x2545F491u;
  const auto tirer = [&graine](std::size_t ANombre) {
    graine = graine * 1664525u + 1013904223u;
    return static_cast<std::size_t>(graine >> 8) % ANombre;
  };
  for (int essai = 0; essai < 2048; ++essai) {
    // Half of letters and digits, half of any character.
    const auto caractere = [&] {
      return essai % 2 == 0 ? pesants[tirer(pesants.size())] : static_cast<wchar_t>(1 + tirer(0x7F));
    };
    a.resize(1 + tirer(24));
    for (wchar_t& c : a) c = caractere();
    b = a;
    switch (essai / 2 % 5) {
      case 0:
        b[tirer(b.size())] = caractere();
        break;
      case 1:
        for (wchar_t& c : b) {
          if (tirer(3) != 0) continue;
          if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
          else if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        }
        break;
      case 2:
        b.resize(tirer(b.size()));
        break;
      case 3:
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(tirer(b.size() + 1)), caractere());
        break;
      default:
        b.resize(1 + tirer(24));
        for (wchar_t& c : b) c = caractere();
    }
    if (!accordent(a, b) || !accordent(b, a)) return false;
  }
  return true;
}

TPoidsAscii LirePoidsAscii(locale_t ALocale) {
  TPoidsAscii poids;
  for (wchar_t c = 1; c < 0x80; ++c) {
    const std::wstring seul = TransformerNatif(std::wstring(1, c), ALocale);
    const auto estPoids = [](wchar_t APoids) { return APoids > 1; };
    if (seul.size() == 8 && seul[1] == 1 && seul[3] == 1 && seul[5] == 1 && seul[6] == 1 && estPoids(seul[0]) &&
        estPoids(seul[2]) && estPoids(seul[4]) && estPoids(seul[7])) {
      poids.Poids[c][0] = seul[0];
      poids.Poids[c][1] = seul[2];
      poids.Poids[c][2] = seul[4];
      poids.Poids[c][3] = seul[7];
    } else if (seul.size() == 5 && seul[0] == 1 && seul[1] == 1 && seul[2] == 1 && seul[3] == 1 &&
               estPoids(seul[4])) {
      poids.Poids[c][3] = seul[4];
    } else {
      return poids;
    }
  }
  // Contractions, levels read backward or positions would show in pairs;
  // longer texts of every character check the rest.
  std::wstring texte(2, L'\0');
  for (wchar_t a = 1; a < 0x80; ++a) {
    for (wchar_t b = 1; b < 0x80; ++b) {
      texte[0] = a;
      texte[1] = b;
      if (!ComposeCommeNatif(poids, texte, ALocale)) return poids;
    }
  }
  uint32_t graine = 0x9E3779B9u;
  for (int essai = 0; essai < 256; ++essai) {
    texte.clear();
    const int longueur = 3 + essai % 61;
    for (int i = 0; i < longueur; ++i) {
      graine = graine * 1664525u + 1013904223u;
      texte.push_back(static_cast<wchar_t>(1 + (graine >> 16) % 0x7F));
    }
    if (!ComposeCommeNatif(poids, texte, ALocale)) return poids;
  }
  poids.Compose = true;
  poids.ComparaisonComposee = ComparaisonComposeeCommeNatif(poids, ALocale);
  return poids;
}

// The weights of a locale, read at its first key and kept for the life of
// the process, as the locales are.
const TPoidsAscii& PoidsAsciiLocale(locale_t ALocale) {
  thread_local locale_t derniereLocale = nullptr;
  thread_local const TPoidsAscii* derniersPoids = nullptr;
  if (derniereLocale == ALocale && derniersPoids != nullptr) return *derniersPoids;
  static std::mutex& verrou = *new std::mutex;
  static auto& tables = *new std::unordered_map<locale_t, const TPoidsAscii*>;
  const std::lock_guard<std::mutex> garde(verrou);
  const TPoidsAscii*& table = tables[ALocale];
  if (table == nullptr) table = new TPoidsAscii(LirePoidsAscii(ALocale));
  derniereLocale = ALocale;
  derniersPoids = table;
  return *table;
}

// The C library's transform of a zero-free part written after what ACle
// holds. A short part is written at once into room for a few weights per
// character (the C library answers the length it needs, written only when
// it fits); otherwise, and when that room was short, its size is asked
// first.
void TransformerPartieNatif(const wchar_t* APartie, std::size_t ALongueur, locale_t ALocale, std::wstring& ACle) {
  const std::size_t place = ACle.size();
  std::size_t longueur = 0;
  std::size_t espace = 0;
  if (ALongueur <= kLongueurPartieEcriteDirectement) {
    espace = kPoidsParCaractere * ALongueur + kPoidsParCaractere;
    ACle.resize(place + espace);
    longueur = wcsxfrm_l(ACle.data() + place, APartie, espace, ALocale);
  }
  if (espace == 0 || longueur >= espace) {
    longueur = wcsxfrm_l(nullptr, APartie, 0, ALocale);
    ACle.resize(place + longueur + 1);
    wcsxfrm_l(ACle.data() + place, APartie, longueur + 1, ALocale);
  }
  ACle.resize(place + longueur);
}

}  // namespace

int ComparerChainesNatif(const char* ANomLocale, uint32_t AOptions, std::u16string_view A, std::u16string_view B) {
  // The same code units fold the same and collate equal, part by part.
  if (A == B) return 0;
  const locale_t locale = LocalePourNom(ANomLocale);
  // ASCII texts, the usual names, compare from their weights where the C
  // library would answer the same (an ASCII text holds no mark to ignore).
  const TPoidsAscii& poids = PoidsAsciiLocale(locale);
  if (poids.ComparaisonComposee) {
    int ordre = 0;
    const bool pese = (AOptions & NORM_IGNORECASE)
                          ? ComparerTextesAscii<true>(poids, A, B, MinusculesAsciiLocale(locale), ordre)
                          : ComparerTextesAscii<false>(poids, A, B, nullptr, ordre);
    if (pese) return ordre;
  }
  thread_local std::wstring texteA;
  thread_local std::wstring texteB;
  Preparer(A, AOptions, locale, texteA);
  Preparer(B, AOptions, locale, texteB);
  return ComparerParties(std::wstring_view(texteA.c_str(), texteA.size()),
                         std::wstring_view(texteB.c_str(), texteB.size()),
                         [locale](const wchar_t* APartieA, const wchar_t* APartieB) {
                           return wcscoll_l(APartieA, APartieB, locale);
                         });
}

std::wstring CleTriNatif(const char* ANomLocale, uint32_t AOptions, std::u16string_view ATexte) {
  std::wstring cle;
  CleTriNatif(ANomLocale, AOptions, ATexte, cle);
  return cle;
}

void CleTriNatif(const char* ANomLocale, uint32_t AOptions, std::u16string_view ATexte, std::wstring& ACle) {
  const locale_t locale = LocalePourNom(ANomLocale);
  const TPoidsAscii& poidsAscii = PoidsAsciiLocale(locale);
  ACle.clear();
  // The usual text, ASCII (no mark to remove), is keyed as it stands.
  if (poidsAscii.Compose && ((AOptions & NORM_IGNORECASE)
                                  ? ComposerTexteAscii<true>(poidsAscii, ATexte, MinusculesAsciiLocale(locale), ACle)
                                  : ComposerTexteAscii<false>(poidsAscii, ATexte, nullptr, ACle)))
    return;
  thread_local std::wstring texte;
  Preparer(ATexte, AOptions, locale, texte);
  std::size_t debut = 0;
  for (;;) {
    const wchar_t* partie = texte.c_str() + debut;
    const std::size_t longueurPartie = wcslen(partie);
    if (poidsAscii.Compose && EstPartieAscii(partie, longueurPartie))
      ComposerPartieAscii(poidsAscii, partie, longueurPartie, ACle);
    else
      TransformerPartieNatif(partie, longueurPartie, locale, ACle);
    debut += longueurPartie;
    if (debut == texte.size()) break;
    ACle.push_back(L'\0');
    ++debut;
  }
  // The folded text is wiped: the texts keyed may be logins.
  std::fill(texte.begin(), texte.end(), L'\0');
}

int ComparerClesTriNatif(const std::wstring& A, const std::wstring& B) {
  // ComparerParties over wcscmp, in one pass: the first differing
  // character decides as wcscmp does (a part's end is a zero); a key that
  // runs out where the other holds a zero (another part) sorts first.
  const std::size_t commun = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < commun; ++i) {
    if (A[i] != B[i]) return A[i] < B[i] ? -1 : 1;
  }
  if (A.size() == B.size()) return 0;
  const wchar_t suivant = A.size() < B.size() ? B[commun] : A[commun];
  const int plusCourtAvant = suivant == L'\0' || suivant > 0 ? -1 : 1;
  return A.size() < B.size() ? plusCourtAvant : -plusCourtAvant;
}

bool CleTriNatifComposee(const char* ANomLocale) { return PoidsAsciiLocale(LocalePourNom(ANomLocale)).Compose; }

bool LocaleNativeInstallee(const char* ANomLocale) {
  return (ANomLocale != nullptr && *ANomLocale == '\0') || LocaleInstallee(ANomLocale) != nullptr;
}

}  // namespace ql::platform
