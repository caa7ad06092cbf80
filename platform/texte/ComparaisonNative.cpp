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

// The text as the C library's wide characters, folded as the flags ask, into
// AResultat (a buffer of the thread, reused from one comparison to the next).
void Preparer(std::u16string_view ATexte, uint32_t AOptions, locale_t ALocale, std::wstring& AResultat) {
  std::u16string sansMarques;
  if (AOptions & NORM_IGNORENONSPACE) {
    sansMarques = SansMarquesNonEspacantes(ATexte);
    ATexte = sansMarques;
  }
  AResultat.clear();
  for (std::size_t i = 0; i < ATexte.size();) {
    UChar32 point;
    U16_NEXT(ATexte.data(), i, ATexte.size(), point);
    wint_t caractere = static_cast<wint_t>(point);
    if (AOptions & NORM_IGNORECASE) caractere = towlower_l(caractere, ALocale);
    AResultat.push_back(static_cast<wchar_t>(caractere));
  }
}

// wcscoll stops at a zero character: the parts between zeros are compared
// in turn, and a text that runs out of parts first sorts first.
int ComparerParties(const std::wstring& A, const std::wstring& B, locale_t ALocale) {
  std::size_t debutA = 0;
  std::size_t debutB = 0;
  for (;;) {
    const int ordre = wcscoll_l(A.c_str() + debutA, B.c_str() + debutB, ALocale);
    if (ordre != 0) return ordre < 0 ? -1 : 1;
    debutA += wcslen(A.c_str() + debutA);
    debutB += wcslen(B.c_str() + debutB);
    const bool finA = debutA == A.size();
    const bool finB = debutB == B.size();
    if (finA || finB) return finA == finB ? 0 : (finA ? -1 : 1);
    ++debutA;
    ++debutB;
  }
}

}  // namespace

int ComparerChainesNatif(const char* ANomLocale, uint32_t AOptions, std::u16string_view A, std::u16string_view B) {
  const locale_t locale = LocalePourNom(ANomLocale);
  thread_local std::wstring texteA;
  thread_local std::wstring texteB;
  Preparer(A, AOptions, locale, texteA);
  Preparer(B, AOptions, locale, texteB);
  return ComparerParties(texteA, texteB, locale);
}

bool LocaleNativeInstallee(const char* ANomLocale) {
  return (ANomLocale != nullptr && *ANomLocale == '\0') || LocaleInstallee(ANomLocale) != nullptr;
}

}  // namespace ql::platform
