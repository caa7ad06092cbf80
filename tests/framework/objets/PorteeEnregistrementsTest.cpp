#include "framework/objets/PorteeEnregistrements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"
#include "tests/commun/DictionnaireEspion.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_PorteeEnregistrements {
namespace {

struct IJournal : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3F6B1E20-7C44-4A0D-9E15-2B8C6D7E8F90}");
};
struct IHorloge : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8A1C2D3E-4F50-4617-8293-A4B5C6D7E8F9}");
};
struct IServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1B2C3D4E-5F60-4718-929A-B5C6D7E8F901}");
};

class TService : public TImplemente<TObjetInterfacable, IJournal, IHorloge, IServeur> {
 public:
  explicit TService(int* ADestructions = nullptr) : TImplemente(true), FDestructions(ADestructions) {}

 protected:
  ~TService() override {
    if (FDestructions != nullptr) ++*FDestructions;
  }

 private:
  int* FDestructions;
};

class PorteeEnregistrements : public ::testing::Test {
 protected:
  PorteeEnregistrements() {
    FDictionnaire.Nommer<IJournal>("IJournal").Nommer<IHorloge>("IHorloge").Nommer<IServeur>("IServeur");
  }
  // A step that writes its name into the spy's journal.
  platform::TFonctionDeplacable<void()> Etape(std::string ANom) {
    return [this, ANom = std::move(ANom)] { FDictionnaire.Journal.push_back(ANom); };
  }
  test::TDictionnaireEspion FDictionnaire;
};

// The entries are undone last first, each step at its place; an object under
// several identifiers is removed by them in the order given.
TEST_F(PorteeEnregistrements, DefaitSesEntreesEnOrdreInverse) {
  int destructions = 0;
  {
    TPorteeEnregistrements portee(FDictionnaire);
    portee.AuRetrait(Etape("apres IJournal"));
    portee.Enregistrer(IJournal::IID, Creer<TService>(&destructions));
    portee.Enregistrer({IHorloge::IID, IServeur::IID}, Creer<TService>(&destructions));
    portee.AuRetrait(Etape("avant IHorloge"));
    EXPECT_EQ(FDictionnaire.Journal, (std::vector<std::string>{"+IJournal", "+IHorloge", "+IServeur"}));
    EXPECT_EQ(destructions, 0);
    FDictionnaire.Journal.clear();
  }
  EXPECT_EQ(FDictionnaire.Journal, (std::vector<std::string>{"avant IHorloge", "-IHorloge", "-IServeur", "-IJournal",
                                                             "apres IJournal"}));
  EXPECT_TRUE(FDictionnaire.EstVide());
  EXPECT_EQ(destructions, 2);
}

// Retirer undoes now, once: the end of the scope then has nothing left. A
// nil extension is recorded nowhere.
TEST_F(PorteeEnregistrements, RetirerDefaitUneSeuleFois) {
  TPorteeEnregistrements portee(FDictionnaire);
  portee.Enregistrer(IJournal::IID, nullptr);
  EXPECT_TRUE(portee.EstVide());
  portee.Enregistrer(IHorloge::IID, Creer<TService>());
  portee.Retirer();
  EXPECT_TRUE(portee.EstVide());
  EXPECT_FALSE(FDictionnaire.Connait(IHorloge::IID));
  portee.Retirer();
  EXPECT_EQ(FDictionnaire.Journal, (std::vector<std::string>{"+IHorloge", "-IHorloge"}));
}

// A refused registration records nothing; a refusal halfway through several
// identifiers leaves those taken before it to undo.
TEST_F(PorteeEnregistrements, UnRefusDuDictionnaireNeLaisseQueCeQuiAEtePris) {
  const IPtr<IInterface> premier = Creer<TService>();
  FDictionnaire.AjouterExtension(IServeur::IID, premier);
  {
    TPorteeEnregistrements portee(FDictionnaire);
    EXPECT_THROW(portee.Enregistrer(IServeur::IID, Creer<TService>()), EListError);
    EXPECT_TRUE(portee.EstVide());
    EXPECT_THROW(portee.Enregistrer({IJournal::IID, IHorloge::IID, IServeur::IID}, Creer<TService>()), EListError);
    EXPECT_TRUE(FDictionnaire.Connait(IHorloge::IID));
    FDictionnaire.Journal.clear();
  }
  EXPECT_EQ(FDictionnaire.Journal, (std::vector<std::string>{"-IJournal", "-IHorloge"}));
  EXPECT_FALSE(FDictionnaire.Connait(IHorloge::IID));
  // What the scope never took stays.
  EXPECT_EQ(FDictionnaire.GetNonType(IServeur::IID, false), premier);
}

// A scope moves: the one moved from undoes nothing; one assigned to undoes
// what it held before taking the other's entries.
TEST_F(PorteeEnregistrements, SeDeplaceSansDefaireDeuxFois) {
  TPorteeEnregistrements source(FDictionnaire);
  source.Enregistrer(IJournal::IID, Creer<TService>());
  TPorteeEnregistrements cible(std::move(source));
  EXPECT_TRUE(source.EstVide());  // NOLINT(bugprone-use-after-move): moved from on purpose
  {
    TPorteeEnregistrements autre(FDictionnaire);
    autre.Enregistrer(IHorloge::IID, Creer<TService>());
    FDictionnaire.Journal.clear();
    cible = std::move(autre);
    EXPECT_EQ(FDictionnaire.Journal, (std::vector<std::string>{"-IJournal"}));
  }
  EXPECT_TRUE(FDictionnaire.Connait(IHorloge::IID));
  source.Retirer();
  EXPECT_TRUE(FDictionnaire.Connait(IHorloge::IID));
  cible.Retirer();
  EXPECT_EQ(FDictionnaire.Journal, (std::vector<std::string>{"-IJournal", "-IHorloge"}));
}

// A step that raises: Retirer lets the exception out and keeps the earlier
// entries for later; the end of a scope passes over it and undoes the rest.
TEST_F(PorteeEnregistrements, UneEtapeQuiEchoueNArretePasLaFinDeLaPortee) {
  {
    TPorteeEnregistrements portee(FDictionnaire);
    portee.Enregistrer(IJournal::IID, Creer<TService>());
    portee.AuRetrait([] { throw Exception(u"échec"); });
    portee.Enregistrer(IHorloge::IID, Creer<TService>());
    FDictionnaire.Journal.clear();
    EXPECT_THROW(portee.Retirer(), Exception);
    EXPECT_EQ(FDictionnaire.Journal, (std::vector<std::string>{"-IHorloge"}));
    EXPECT_TRUE(FDictionnaire.Connait(IJournal::IID));
    portee.Retirer();
    EXPECT_FALSE(FDictionnaire.Connait(IJournal::IID));
  }
  {
    TPorteeEnregistrements portee(FDictionnaire);
    portee.Enregistrer(IJournal::IID, Creer<TService>());
    portee.AuRetrait([] { throw Exception(u"échec"); });
    portee.Enregistrer(IHorloge::IID, Creer<TService>());
  }
  EXPECT_TRUE(FDictionnaire.EstVide());
}

// A scope belongs to its dictionary's thread.
TEST_F(PorteeEnregistrements, AppartientAuThreadDeSonDictionnaire) {
  TPorteeEnregistrements portee(FDictionnaire);
  portee.Enregistrer(IJournal::IID, Creer<TService>());
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { portee.AuRetrait([] {}); }), "thread [0-9]+\\.");
  portee.Retirer();
}

}  // namespace
}  // namespace ql::test_PorteeEnregistrements
