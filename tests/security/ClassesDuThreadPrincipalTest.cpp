// The security classes that belong to the main thread stop the process when
// another thread calls them, once the main thread has used them.
#include <gtest/gtest.h>

#include <functional>

#include "framework/base/Chaine.h"
#include "security/blacklistage/BlacklistageAdminServeur.h"
#include "security/blacklistage/BlacklistageParLogin.h"
#include "security/blacklistage/GestionBlacklistageDoubleAuthentificationClientLourd.h"
#include "security/GestionCallbackPasserellesLogin.h"
#include "security/GestionEvenementsLogin.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ClassesDuThreadPrincipalSecurity {
namespace {

// Builds one object of each class on the main thread, then makes the same call on it from two
// threads in turn, so that the thread is the only difference between the accepted call and the
// refused one.
TEST(ClassesDuThreadPrincipal, ACallFromAnotherThreadStops) {
  const IPtr<TGestionCallbackPasserellesLogin> callbacks = Creer<TGestionCallbackPasserellesLogin>(nullptr);
  const IPtr<TGestionEvenementsLogin> evenements = Creer<TGestionEvenementsLogin>();
  IPtr<ICallbackPasserelleLogin> trouve;
  // The blacklisting: used from the one thread of the logins.
  const TDossierTemporaireTest dossier;
  const IPtr<TBlacklistageParLogin> logins = Creer<TBlacklistageParLogin>(nullptr, 3, 900000, 900000);
  // The folder is declared before this object and so destroyed after it: the path stays valid for
  // the object's whole life.
  const IPtr<TBlacklistageAdminServeur> postes =
      Creer<TBlacklistageAdminServeur>(nullptr, Utf8VersString(dossier.Chemin().string()));
  const IPtr<TGestionBlacklistageDoubleAuthentificationClientLourd> doubleAuthentification =
      Creer<TGestionBlacklistageDoubleAuthentificationClientLourd>(evenements, u"canal", TGUID{});
  const struct {
    const char* Nom;
    // One function type lets calls with different results share the table. The lambdas capture by
    // reference, which holds because they run only within this test.
    std::function<void()> Appel;
  } cas[] = {
      {"TGestionCallbackPasserellesLogin", [&] { static_cast<void>(callbacks->TrouverCallback(TGUID{}, trouve)); }},
      {"TGestionEvenementsLogin", [&] { static_cast<void>(evenements->GetGestionnaireInvocateurs()); }},
      {"TBlacklistageParLogin", [&] { static_cast<void>(logins->LoginAutorise(TypeLoginOffusque(u"Dupont"))); }},
      {"TBlacklistageAdminServeur", [&] { postes->ResultatLogin(TGUID{}, false); }},
      {"TGestionBlacklistageDoubleAuthentificationClientLourd",
       [&] { doubleAuthentification->ResultatVerificationCodePIN(true); }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // This first call must come from the main thread and must succeed. Without it the object would
    // not yet have been used there, and the call below would prove nothing.
    c.Appel();
    // The pattern expects a message that names a thread by its number, followed by a full stop.
    QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread(c.Appel), "thread [0-9]+\\.");
  }
}

}  // namespace
}  // namespace ql::test_ClassesDuThreadPrincipalSecurity
