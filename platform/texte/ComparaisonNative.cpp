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

int ComparerChainesNatif(const char* ANomLocale, uint32_t AOptions, std::u16string_view A, std::u16string_view B) {
  // The same code units fold the same and collate equal, part by part.
  if (A == B) return 0;
  const locale_t locale = LocalePourNom(ANomLocale);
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

// Sort keys: parts up to this length are transformed in one call, into
// room for this many weights per character (the French locale writes about
// five).
constexpr std::size_t kLongueurPartieEcriteDirectement = 1024;
constexpr std::size_t kPoidsParCaractere = 6;

std::wstring CleTriNatif(const char* ANomLocale, uint32_t AOptions, std::u16string_view ATexte) {
  const locale_t locale = LocalePourNom(ANomLocale);
  thread_local std::wstring texte;
  Preparer(ATexte, AOptions, locale, texte);
  std::wstring cle;
  std::size_t debut = 0;
  for (;;) {
    // The transformed part written after what the key holds. A short part
    // is written at once into room for a few weights per character (the C
    // library answers the length it needs, written only when it fits);
    // otherwise, and when that room was short, its size is asked first.
    const wchar_t* partie = texte.c_str() + debut;
    const std::size_t longueurPartie = wcslen(partie);
    const std::size_t place = cle.size();
    std::size_t longueur = 0;
    std::size_t espace = 0;
    if (longueurPartie <= kLongueurPartieEcriteDirectement) {
      espace = kPoidsParCaractere * longueurPartie + kPoidsParCaractere;
      cle.resize(place + espace);
      longueur = wcsxfrm_l(cle.data() + place, partie, espace, locale);
    }
    if (espace == 0 || longueur >= espace) {
      longueur = wcsxfrm_l(nullptr, partie, 0, locale);
      cle.resize(place + longueur + 1);
      wcsxfrm_l(cle.data() + place, partie, longueur + 1, locale);
    }
    cle.resize(place + longueur);
    debut += longueurPartie;
    if (debut == texte.size()) break;
    cle.push_back(L'\0');
    ++debut;
  }
  // The folded text is wiped: the texts keyed may be logins.
  std::fill(texte.begin(), texte.end(), L'\0');
  return cle;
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

bool LocaleNativeInstallee(const char* ANomLocale) {
  return (ANomLocale != nullptr && *ANomLocale == '\0') || LocaleInstallee(ANomLocale) != nullptr;
}

}  // namespace ql::platform
