// The SOAP port ConfigurationLoginsServicesServeurLicences, served over HTTP
// on 127.0.0.1 and called by python3-zeep under a super administrator's
// session, over the controller's memory of the services' logins: each
// account lands in its server kind's table, saved at once, the password in
// its obfuscated form only.
#include "controller/soap/SWConfigurationLoginsServicesServeurLicences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/logins/MemorisationLoginsServices.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWConfigurationLoginsServicesServeurLicences {
namespace {

// A fixed clear text, used in three ways: to build the form sent, to check the password read back,
// and to search the saved file for it.
constexpr char16_t kMotDePasse[] = u"Mot-De-Passe-Du-Service-7";

// The served store and the one that reads back share nothing but the parameters file, so what the
// tests find there was really saved.
class SWConfigurationLoginsServicesServeurLicences : public ::testing::Test {
 protected:
  // The store must be registered under its interface for the port to reach it; it works on its own
  // opening of the test file.
  SWConfigurationLoginsServicesServeurLicences() {
    FServeur.Extensions.AjouterExtension(IMemorisationLoginsServices::IID,
                                         Creer<TMemorisationLoginsServices>(FFichier.Ouvrir()));
    FServeur.Demarrer(u"ConfigurationLoginsServicesServeurLicences",
                      ISWConfigurationLoginsServicesServeurLicences::IID);
  }
  std::vector<std::string> Appeler(const IPtr<ISessionUtilisateur>& ASession, const std::string& AAppels) {
    return FServeur.AppelerZeep(u"ConfigurationLoginsServicesServeurLicences", ASession, AAppels);
  }
  // One call's JSON: AOperation with the service, the login and the
  // password in their hexadecimal storage forms.
  static std::string Appel(const std::string& AOperation, const std::string& AService, StringView ALogin,
                           const std::string& AEmpreinteHexa = {}) {
    // An empty AEmpreinteHexa means the valid form of kMotDePasse. Any other text is sent
    // unchanged, which lets a test pass a malformed value such as "zz".
    const std::string empreinte =
        AEmpreinteHexa.empty() ? StringVersUtf8(TypeMotDePasseOffusque(kMotDePasse).GetValeurHexa()) : AEmpreinteHexa;
    // The JSON is joined by hand without escaping, so AService must hold no quote or backslash.
    // The login and the default password are hexadecimal and need none.
    return "[\"" + AOperation + "\", {\"AIdentService\": \"" + AService + "\", \"ALogin\": \"" +
           StringVersUtf8(TypeLoginOffusque(ALogin).GetValeurHexa()) + "\", \"AEmpreinte\": \"" + empreinte + "\"}]";
  }
  // The login a store reading the saved file remembers for AService in the
  // table of data servers (or of secondary servers); "absent" without one.
  std::string LoginRelu(bool AServeurDonnees, StringView AService) {
    // A new store over a new opening of the file: the answer comes from what was saved, not from
    // the memory of the store behind the port.
    const IPtr<TMemorisationLoginsServices> relue = Creer<TMemorisationLoginsServices>(FFichier.Ouvrir());
    TypeInfosLoginService infos;
    const bool trouve = AServeurDonnees ? relue->TrouverInfosLoginServeurDonnees(AService, {}, {}, infos)
                                        : relue->TrouverInfosLoginServeurSecondaire(AService, {}, {}, infos);
    // Leaves before the password check, which makes sense only for an account that was found.
    if (!trouve) return "absent";
    // Every account found is also checked for its password, so each test that reads a login back
    // verifies both.
    EXPECT_TRUE(infos.Empreinte.MemeValeurQue(kMotDePasse));
    return StringVersUtf8(infos.Login.GetValeur());
  }

  // Declared before the server so that it is destroyed after it, and with it the store the server
  // holds.
  test::TFichierParametresDeTest FFichier;
  test::TPetitServiceSoapDeTest FServeur;
};

TEST_F(SWConfigurationLoginsServicesServeurLicences, EachAccountIsSavedInItsServerKindsTable) {
  // The first and third calls name the same service in the same table, with "compte-d" then
  // "compte-d2"; the second goes to the other table. None returns a value, hence three nulls.
  EXPECT_EQ(Appeler(FServeur.SessionSuper, "[" + Appel("SetInfosLoginServiceServeurDonnees", "SvcDonnees", u"compte-d") +
                                               ", " +
                                               Appel("SetInfosLoginServiceServeurSecondaire", "SvcSecondaire", u"compte-s") +
                                               ", " + Appel("SetInfosLoginServiceServeurDonnees", "SvcDonnees", u"compte-d2") +
                                               "]"),
            std::vector<std::string>(3, R"({"retour":null})"));
  // The later login has replaced the earlier one. The four reads ask for each service in both
  // tables, so an account written to the wrong one, or to both, would be seen.
  EXPECT_EQ(LoginRelu(true, u"SvcDonnees"), "compte-d2");
  EXPECT_EQ(LoginRelu(false, u"SvcDonnees"), "absent");
  EXPECT_EQ(LoginRelu(false, u"SvcSecondaire"), "compte-s");
  EXPECT_EQ(LoginRelu(true, u"SvcSecondaire"), "absent");
  // Searches the raw bytes of the file, whatever element or attribute might hold the password.
  EXPECT_EQ(FFichier.Octets().find(StringVersUtf8(kMotDePasse)), std::string::npos);
}

TEST_F(SWConfigurationLoginsServicesServeurLicences, AnEmptyServiceOrAMalformedFormIsRefusedAndNothingSaved) {
  // The literal is cut before "cimale" because "c" is a hexadecimal digit and would extend the
  // \xA9 escape. The "x" after the first \xA9 is not one and needs no cut.
  const std::string incorrecte = test::FauteZeep("Valeur h\xC3\xA9xad\xC3\xA9" "cimale incorrecte");
  const std::string mauvaiseUtilisation =
      test::FauteZeep("ERREUR INTERNE : Mauvaise utilisation de MemoriserInfosLogin ()");
  // The first two calls have valid forms but no service name, one for each table; the third has a
  // name but "zz" as its password form. The faults are expected in that order, each refusal
  // leaving the next call to run.
  EXPECT_EQ(Appeler(FServeur.SessionSuper,
                    "[" + Appel("SetInfosLoginServiceServeurDonnees", "", u"compte") + ", " +
                        Appel("SetInfosLoginServiceServeurSecondaire", "", u"compte") + ", " +
                        Appel("SetInfosLoginServiceServeurDonnees", "Svc", u"compte", "zz") + "]"),
            (std::vector<std::string>{mauvaiseUtilisation, mauvaiseUtilisation, incorrecte}));
  EXPECT_EQ(LoginRelu(true, u"Svc"), "absent");
  // Covers what the read above cannot: an entry saved under the empty service name. The file is
  // printed if one is found.
  EXPECT_EQ(FFichier.Octets().find("<Infos"), std::string::npos) << FFichier.Octets();
}

TEST_F(SWConfigurationLoginsServicesServeurLicences, OnlyASuperAdministratorSetsTheAccounts) {
  EXPECT_EQ(Appeler(FServeur.SessionPotentiel,
                    "[" + Appel("SetInfosLoginServiceServeurDonnees", "Svc", u"compte") + "]"),
            std::vector<std::string>{test::FauteZeep("Droits insuffisants")});
  // The form sent was valid, so only the missing role can explain that nothing was saved.
  EXPECT_EQ(LoginRelu(true, u"Svc"), "absent");
}

}  // namespace
}  // namespace ql::test_SWConfigurationLoginsServicesServeurLicences
