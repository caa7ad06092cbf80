/*
 * Sends each comparison to the installed replacement or, when there is none, to the platform's
 * collation, after turning the locale into the name the platform expects. Results travel as 1, 2
 * or 3, with 0 for a failure, and ComparerChainesLocale brings them back to -1, 0 or 1. The one
 * shared state is the atomic pointer GRemplacant, which also decides whether CleTriLocale may give
 * a key.
 */
#include "framework/base/ComparaisonLocale.h"

#include <atomic>
#include <limits>
#include <string>

namespace ql {

namespace {

// The installed replacement, owned here.
std::atomic<TRemplacantCompareString*> GRemplacant{nullptr};

StringView Vue(const char16_t* AChaine, int32_t ALongueur) {
  // Tested before the length, since a view built from a null pointer with no length would read
  // through it to find the terminator.
  if (AChaine == nullptr) return {};
  return ALongueur < 0 ? StringView(AChaine) : StringView(AChaine, static_cast<std::size_t>(ALongueur));
}

int32_t ComparerNatif(const char* ANomLocale, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                      const char16_t* AChaine2, int32_t ALongueur2) {
  // The platform's order is shifted around CSTR_EQUAL, 2: an order of -1 becomes 1 and an order of
  // 1 becomes 3.
  return CSTR_EQUAL + platform::ComparerChainesNatif(ANomLocale, AOptions, Vue(AChaine1, ALongueur1),
                                                     Vue(AChaine2, ALongueur2));
}

}  // namespace

int32_t CompareStringRtl(uint32_t ALocale, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                         const char16_t* AChaine2, int32_t ALongueur2) {
  // Loaded once, so that the pointer tested is the pointer called; the acquire makes what the
  // installing thread wrote before the exchange visible here.
  if (TRemplacantCompareString* remplacant = GRemplacant.load(std::memory_order_acquire))
    return remplacant->CompareString(ALocale, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
  if (ALocale == LOCALE_USER_DEFAULT)  // the usual case, without a name
    return ComparerNatif(nullptr, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
  std::string nom;
  if (!platform::NomLocaleDepuisIdentifiant(ALocale, nom)) return 0;
  return ComparerNatif(nom.c_str(), AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
}

int32_t CompareStringExRtl(const char16_t* ANomLocale, uint32_t AOptions, const char16_t* AChaine1,
                           int32_t ALongueur1, const char16_t* AChaine2, int32_t ALongueur2) {
  if (TRemplacantCompareString* remplacant = GRemplacant.load(std::memory_order_acquire))
    return remplacant->CompareStringEx(ANomLocale, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
  // Only null means the user's locale: an empty name goes through the conversion below and reaches
  // the platform as "".
  if (ANomLocale == nullptr) return ComparerNatif(nullptr, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
  const std::string nom = StringVersUtf8(ANomLocale);
  return ComparerNatif(nom.c_str(), AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
}

TRemplacantCompareString* RemplacerCompareString(TRemplacantCompareString* ARemplacant) {
  // The swap is a single step, so the previous pointer is handed to one caller only; nothing is
  // deleted here.
  return GRemplacant.exchange(ARemplacant, std::memory_order_acq_rel);
}

TRemplacantCompareString* RemplacantCompareString() { return GRemplacant.load(std::memory_order_acquire); }

int ComparerChainesLocale(uint32_t ALocale, uint32_t AOptions, StringView A, StringView B) {
  if (A.data() == B.data() && A.size() == B.size()) return 0;
  constexpr std::size_t kLongueurMax = std::numeric_limits<int32_t>::max();
  if (A.size() > kLongueurMax || B.size() > kLongueurMax) {
    // Beyond the call's 32-bit lengths: code unit order, still total.
    const int ordre = A.compare(B);
    // StringView's compare may answer a number of any size; this keeps its sign only.
    return (ordre > 0) - (ordre < 0);
  }
  // Views carry their lengths: a nil data pointer is an empty text here.
  const int32_t resultat = CompareStringRtl(ALocale, AOptions, A.empty() ? u"" : A.data(),
                                            static_cast<int32_t>(A.size()), B.empty() ? u"" : B.data(),
                                            static_cast<int32_t>(B.size()));
  // 0 is kept apart because subtracting 2 would turn an unknown locale into -2, which reads as
  // "less".
  return resultat == 0 ? 0 : resultat - CSTR_EQUAL;
}

bool CleTriLocale(uint32_t ALocale, uint32_t AOptions, StringView ATexte, std::wstring& ACle) {
  // Cleared before the tests, so that a reused buffer does not keep an old key when the answer is
  // false.
  ACle.clear();
  if (RemplacantCompareString() != nullptr || ATexte.size() > std::numeric_limits<int32_t>::max()) return false;
  if (ALocale == LOCALE_USER_DEFAULT) {
    platform::CleTriNatif(nullptr, AOptions, ATexte, ACle);
    return true;
  }
  std::string nom;
  if (!platform::NomLocaleDepuisIdentifiant(ALocale, nom)) return false;
  platform::CleTriNatif(nom.c_str(), AOptions, ATexte, ACle);
  return true;
}

}  // namespace ql
