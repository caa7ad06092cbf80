// The rich client's connection file served to curl by a managed test
// server, from the controller's real settings of the rich clients'
// external connection (a settings file of the test's folder) registered in
// the process's extension dictionary.
#include "controller/http/TraitementRequeteInstallClientRiche.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controller/parametres/ParametresConnexionClientRiche.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/PorteeEnregistrements.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"

namespace ql::test_TraitementRequeteInstallClientRiche {
namespace {

TEST(TraitementRequeteInstallClientRiche, TheFileNamesTheExternalAddressAndPortOrIsEmpty) {
  test::TBancServeurHttpGere banc;
  test::TConfigurationServeurHttpGereDeTest configuration = banc.Configuration();
  configuration.DeclarerTraitements = [](TAiguilleurHttp& AAiguilleur) {
    AAiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteInstallClientRiche::kUrl,
                               std::make_unique<TTraitementRequeteInstallClientRiche>());
  };
  test::TServeurHttpGereDeTest& serveur = banc.CreerServeur(std::move(configuration));
  serveur.Demarrer();
  ASSERT_TRUE(serveur.EstActif());
  const auto demander = [&] { return banc.Demander(banc.Url("/ParamClient.pchp"), {"-H", "Accept-Encoding: identity"}); };

  // Without the settings: an empty body.
  const test::TReponseCurl sansReglages = demander();
  EXPECT_EQ(sansReglages.Code, 200);
  EXPECT_EQ(sansReglages.Corps, "");

  const IPtr<TParametresConnexionClientRiche> parametres =
      Creer<TParametresConnexionClientRiche>(banc.Persistance());
  TPorteeEnregistrements portee(TSingletonDictionnaireExtensions::GetDictionnaireExtensions());
  portee.Enregistrer(IParametresConnexionClientRiche::IID, parametres);
  const struct {
    const char16_t* Adresse;
    uint16_t Port;
    const char* Corps;
  } cas[] = {
      {u"name", 8080, "Controleur=name:8080"},
      {u"controleur.exemple.fr", 65535, "Controleur=controleur.exemple.fr:65535"},
      {u"192.0.2.7", 1, "Controleur=192.0.2.7:1"},
      {u"name", 0, ""},
      {u"", 8080, ""},
      {u"", 0, ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Adresse) + ":" + std::to_string(c.Port));
    parametres->SetAdresseExterne(c.Adresse);
    parametres->SetPortExterne(c.Port);
    // Public: no session is named.
    const test::TReponseCurl reponse = demander();
    EXPECT_EQ(reponse.Code, 200);
    EXPECT_EQ(reponse.Corps, c.Corps);
    if (*c.Corps != 0) {
      EXPECT_EQ(reponse.Entete("content-type").rfind("application/binary", 0), 0u) << reponse.Entete("content-type");
    }
  }
}

}  // namespace
}  // namespace ql::test_TraitementRequeteInstallClientRiche
