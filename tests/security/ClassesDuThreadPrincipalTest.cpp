// The security classes that belong to the main thread stop the process when
// another thread calls them, once the main thread has used them.
#include <gtest/gtest.h>

#include <functional>

#include "security/GestionCallbackPasserellesLogin.h"
#include "security/GestionEvenementsLogin.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_ClassesDuThreadPrincipalSecurity {
namespace {

TEST(ClassesDuThreadPrincipal, ACallFromAnotherThreadStops) {
  const IPtr<TGestionCallbackPasserellesLogin> callbacks = Creer<TGestionCallbackPasserellesLogin>(nullptr);
  const IPtr<TGestionEvenementsLogin> evenements = Creer<TGestionEvenementsLogin>();
  IPtr<ICallbackPasserelleLogin> trouve;
  const struct {
    const char* Nom;
    std::function<void()> Appel;
  } cas[] = {
      {"TGestionCallbackPasserellesLogin", [&] { static_cast<void>(callbacks->TrouverCallback(TGUID{}, trouve)); }},
      {"TGestionEvenementsLogin", [&] { static_cast<void>(evenements->GetGestionnaireInvocateurs()); }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    c.Appel();
    QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread(c.Appel), "thread [0-9]+\\.");
  }
}

}  // namespace
}  // namespace ql::test_ClassesDuThreadPrincipalSecurity
