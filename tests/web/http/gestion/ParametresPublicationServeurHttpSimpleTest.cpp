/*
 * Checks that the publication parameters of an HTTP server can be changed after creation and that
 * the next read reflects it. One object goes through creation, a table of settings, then its
 * remaining setters; after each step it is read back through its interface and, for the listen
 * settings, through the URL that TGestionServeurHttp::UrlEcoute builds from them.
 */
#include "web/http/gestion/ParametresPublicationServeurHttpSimple.h"

#include <gtest/gtest.h>

#include "framework/reseau/UtilitairesWinsock.h"
#include "web/http/gestion/GestionServeurHttp.h"

namespace ql::test_ParametresPublicationServeurHttpSimple {
namespace {

struct TEcoute {
  bool Chiffre = false;
  uint16_t Port = 0;
  String Adresse;
  String Racine;
  String Complement;
  String NomMachine;
};

// GetParametresEcoute fills six output arguments; gathering them in one value lets a test compare
// a single field.
TEcoute Lire(IParametresPublicationServeurHttp& AParametres) {
  TEcoute ecoute;
  AParametres.GetParametresEcoute(ecoute.Chiffre, ecoute.Port, ecoute.Adresse, ecoute.Racine, ecoute.Complement,
                                  ecoute.NomMachine);
  return ecoute;
}

// The listen URL the server's manager builds from the parameters as they
// are at its start.
String UrlEcoute(IParametresPublicationServeurHttp& AParametres) {
  const TEcoute ecoute = Lire(AParametres);
  return TGestionServeurHttp::UrlEcoute(ecoute.Chiffre, ecoute.Adresse, ecoute.Port, ecoute.Racine);
}

TEST(ParametresPublicationServeurHttpSimple, TheListenUrlFollowsTheParametersAsTheyAreSet) {
  const IPtr<TParametresPublicationServeurHttpSimple> parametres =
      Creer<TParametresPublicationServeurHttpSimple>(false, 8080, u"", u"", u"complement", true);
  const TEcoute creation = Lire(*parametres);
  EXPECT_EQ(creation.Complement, u"complement");
  EXPECT_EQ(creation.NomMachine, GetNomDNSPoste());
  EXPECT_TRUE(parametres->GetOption());
  EXPECT_EQ(UrlEcoute(*parametres), u"http://+:8080/");

  const struct {
    bool Chiffre;
    const char16_t* Adresse;
    uint16_t Port;
    const char16_t* Racine;
    const char16_t* RacineLue;
    const char16_t* Url;
  } cas[] = {
      {false, u"0.0.0.0", 80, u"", u"", u"http://+:80/"},
      {true, u"", 443, u"kx", u"kx", u"https://+:443/kx/"},
      {false, u"192.168.1.10", 8295, u"/kx/administration/", u"kx/administration",
       u"http://192.168.1.10:8295/kx/administration/"},
      {true, u"10.0.0.1", 0, u"//", u"", u"https://10.0.0.1:0/"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Url));
    // The object is shared by all the cases, so each one sets all four values and inherits none
    // from the case before.
    parametres->SetChiffre(c.Chiffre);
    parametres->SetAdresseEcoute(c.Adresse);
    parametres->SetPortTcp(c.Port);
    parametres->SetRacine(c.Racine);
    EXPECT_EQ(Lire(*parametres).Racine, c.RacineLue);
    EXPECT_EQ(UrlEcoute(*parametres), c.Url);
  }

  parametres->SetAdresseSupplementaire(u"autre");
  parametres->SetOption(false);
  EXPECT_EQ(parametres->GetAdresseSupplementaire(), u"autre");
  EXPECT_EQ(Lire(*parametres).Complement, u"autre");
  EXPECT_FALSE(parametres->GetOption());
  // The machine name has no setter here and must survive every change made above.
  EXPECT_EQ(Lire(*parametres).NomMachine, creation.NomMachine);
}

}  // namespace
}  // namespace ql::test_ParametresPublicationServeurHttpSimple
