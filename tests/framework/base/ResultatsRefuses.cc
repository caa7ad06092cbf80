// Dropped results the build refuses: a function returning a result object is
// [[nodiscard]] and the project compiles with -Werror=unused-result.
// tests/framework's CMakeLists checks this file once per case
// (-DQL_CAS_<case>), each run expected to fail with the compiler's refusal,
// and once without a case, expected to compile: that witness shows that each
// case fails by its dropped result alone. Not part of tests_framework (its
// name does not end in .cpp). No function is inline: g++ checks the body of
// an inline function only when it is used.
#include "framework/application/OptionsVerification.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

// What a caller does with a result: looks at it, hands it on, or drops it on
// purpose with a cast to void.
class TVerifiableTemoin : public TCustomVerifiable {
  QL_CLASSE(TVerifiableTemoin, TCustomVerifiable)

 public:
  [[nodiscard]] IPtr<IResultat> Verifier(const IPtr<IOptionsVerification>& AOptions) override;
};

IPtr<IResultat> TVerifiableTemoin::Verifier(const IPtr<IOptionsVerification>& AOptions) {
#if defined(QL_CAS_ResultatHeriteIgnore)
  TCustomVerifiable::Verifier(AOptions);
#endif
  if (IPtr<IResultat> resultat = TCustomVerifiable::Verifier(AOptions); resultat && resultat->EstErreur()) {
    return resultat;
  }
  return nullptr;
}

IPtr<IResultat> RendreResultat(IVerifiable& AVerifiable, const IPtr<IOptionsVerification>& AOptions) {
#if defined(QL_CAS_ResultatIgnoreParLInterface)
  AVerifiable.Verifier(AOptions);
#endif
  return AVerifiable.Verifier(AOptions);
}

void IgnorerExpres(TCustomVerifiable& AVerifiable, const IPtr<IOptionsVerification>& AOptions) {
#if defined(QL_CAS_ResultatIgnoreParLImplementation)
  AVerifiable.Verifier(AOptions);
#endif
  // Dropped on purpose: the form the build accepts.
  static_cast<void>(AVerifiable.Verifier(AOptions));
}

void LireResultatPorte(EResultat& AException) {
#if defined(QL_CAS_ResultatPorteParUneExceptionIgnore)
  AException.GetResultat();
#endif
#if defined(QL_CAS_ExceptionCreeeNonLevee)
  if (IPtr<IResultat> resultat = AException.GetResultat()) resultat->CreerException();
#endif
  if (IPtr<IResultat> resultat = AException.GetResultat(); resultat && resultat->EstErreur()) {
    resultat->CreerException()->Lever();
  }
}

}  // namespace ql
