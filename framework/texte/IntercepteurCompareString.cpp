#include "framework/texte/IntercepteurCompareString.h"

#include <memory>
#include <utility>

#include "framework/base/ComparaisonLocale.h"

namespace ql {

namespace {

// The run-time comparison's replacement while an interceptor is installed:
// hands each call to the interceptor, holding one counted reference to it.
class TRelaisIntercepteur final : public TRemplacantCompareString {
 public:
  explicit TRelaisIntercepteur(IPtr<IIntercepteurCompareString> AIntercepteur)
      : FIntercepteur(std::move(AIntercepteur)) {}

  int32_t CompareString(uint32_t ALocale, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                        const char16_t* AChaine2, int32_t ALongueur2) override {
    return FIntercepteur->CompareString(ALocale, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
  }
  int32_t CompareStringEx(const char16_t* ANomLocale, uint32_t AOptions, const char16_t* AChaine1,
                          int32_t ALongueur1, const char16_t* AChaine2, int32_t ALongueur2) override {
    return FIntercepteur->CompareStringEx(ANomLocale, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
  }

  const IPtr<IIntercepteurCompareString>& Intercepteur() const { return FIntercepteur; }

 private:
  IPtr<IIntercepteurCompareString> FIntercepteur;
};

}  // namespace

void InstallerIntercepteurCompareString(const IPtr<IIntercepteurCompareString>& AIntercepteur) {
  std::unique_ptr<TRelaisIntercepteur> relais;
  if (AIntercepteur) relais = std::make_unique<TRelaisIntercepteur>(AIntercepteur);
  // The replaced relay, and with it the reference to its interceptor, goes here.
  const std::unique_ptr<TRemplacantCompareString> ancien(RemplacerCompareString(relais.release()));
}

IPtr<IIntercepteurCompareString> IntercepteurCompareString() {
  const auto* relais = dynamic_cast<const TRelaisIntercepteur*>(RemplacantCompareString());
  return relais ? relais->Intercepteur() : IPtr<IIntercepteurCompareString>();
}

}  // namespace ql
