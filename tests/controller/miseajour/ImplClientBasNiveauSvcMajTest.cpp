#include "controller/miseajour/ImplClientBasNiveauSvcMaj.h"

#include <gtest/gtest.h>

#include "framework/systeme/LigneDeCommande.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ImplClientBasNiveauSvcMaj {
namespace {

// Without the update service: started or not, never connected; it knows no
// version and refuses to download or install; the switch "maj" of the
// command line is its update mode.
TEST(ImplClientBasNiveauSvcMaj, SansServiceDeMiseAJour) {
  for (const bool modeMaj : {false, true}) {
    SCOPED_TRACE(modeMaj);
    const TSimulationLigneDeCommande ligne(modeMaj ? std::vector<String>{u"/opt/velmora/castellan", u"-maj"}
                                                   : std::vector<String>{u"/opt/velmora/castellan"});
    TypeParamClientSvcMaj parametres;
    parametres.HeureMaj = 120;
    const IPtr<TClientBasNiveauSvcMajNonGraphique> client =
        Creer<TClientBasNiveauSvcMajNonGraphique>(nullptr, nullptr, nullptr, nullptr, parametres, nullptr);
    EXPECT_EQ(client->EstLanceEnModeMaj(), modeMaj);
    EXPECT_EQ(client->GetParam(), parametres);
    client->Demarrer();
    EXPECT_TRUE(client->EstDemarre());
    EXPECT_FALSE(client->EstConnecte());
    EXPECT_TRUE(client->ChercherDerniereVersion(true).EstVide());
    EXPECT_EQ(MessageLeve([&] { client->InstallerVersion(TypeVersion::Create({2026, 0})); }),
              u"Le service de mise à jour n'est pas disponible.");
    client->Arreter();
    EXPECT_FALSE(client->EstDemarre());
  }
}

}  // namespace
}  // namespace ql::test_ImplClientBasNiveauSvcMaj
