/*
 * Checks a registry that creates, names, finds and frees user personalisations. A factory builds
 * the registry and has it declare its classes, each with an instantiator; a request then looks a
 * personalisation up by class and name and, if asked to, has the instantiator create the absent
 * one. The test classes count declarations, instantiations, initialisations and destructions, so
 * the tests can tell a reused object from a new one.
 */
#include "data/sessions/PersonnalisationUtilisateur.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/commun/MessageLeve.h"

namespace ql::test_PersonnalisationUtilisateur {
namespace {

// The persistence of a list's columns, as far as the registry sees it:
// initialised once when created on demand, counted when freed.
class TPUColonnesTest : public TPersonnalisationUtilisateur {
  // The class name declared here is what GetNom answers for an unnamed object and what the
  // "introuvable" messages quote.
  QL_CLASSE(TPUColonnesTest, TPersonnalisationUtilisateur)

 public:
  explicit TPUColonnesTest(String ANom, std::shared_ptr<int> ADetruits = nullptr)
      : TPersonnalisationUtilisateur(0, 1, 0, std::move(ANom)), FDetruits(std::move(ADetruits)) {}
  ~TPUColonnesTest() override {
    // Objects the tests build directly have no counter, hence the null check; those from the
    // instantiator share its counter.
    if (FDetruits != nullptr) ++*FDetruits;
  }

  void Initialiser() override { ++Initialisations; }

  int Initialisations = 0;

 private:
  std::shared_ptr<int> FDetruits;
};

// Another declared class, never declared multiple in the registry.
class TPUAutreTest : public TPersonnalisationUtilisateur {
  QL_CLASSE(TPUAutreTest, TPersonnalisationUtilisateur)

 public:
  TPUAutreTest() : TPersonnalisationUtilisateur(0, 0, 0) {}
};

// Counts the registry's requests and, when AMauvaiseClasse is true, answers an object of a class
// other than the requested one, to exercise the registry's refusal.
class TInstanciateurTest : public TImplemente<TObjetInterfacable, IInstanciateurPU> {
 public:
  explicit TInstanciateurTest(bool AMauvaiseClasse = false) : TImplemente(true), FMauvaiseClasse(AMauvaiseClasse) {}

  TObjetPossede<TPersonnalisationUtilisateur> Instancier(StringView ANom) override {
    ++Appels;
    if (FMauvaiseClasse) return CreerPossede<TPUAutreTest>();
    return CreerPossede<TPUColonnesTest>(String(ANom), Detruits);
  }

  int Appels = 0;
  // Shared with what it creates, which may outlive it.
  std::shared_ptr<int> Detruits = std::make_shared<int>(0);

 private:
  bool FMauvaiseClasse;
};

// As the console's registry of one controller: the column persistence
// declared multiple.
class TRegistreTest : public TPersonnalisationsUtilisateurSimple {
 public:
  // Instanciateur has to be set before Declarer runs, since Declarer hands it to the registry. The
  // factory supplies the key ACle and passes on the other argument.
  TRegistreTest(TCleCreation ACle, IPtr<TInstanciateurTest> AInstanciateur)
      : TPersonnalisationsUtilisateurSimple(ACle), Instanciateur(std::move(AInstanciateur)) {}

  IPtr<TInstanciateurTest> Instanciateur;
  int Declarations = 0;

 protected:
  void Declarer() override {
    ++Declarations;
    DeclarerPUMultiple(ClasseInfoDeclaree<TPUColonnesTest>(), {}, Instanciateur);
  }
};

// The plainest registry: the inherited constructor.
class TRegistreSimple : public TPersonnalisationsUtilisateurSimple {
 public:
  using TPersonnalisationsUtilisateurSimple::TPersonnalisationsUtilisateurSimple;

 protected:
  void Declarer() override {
    DeclarerPUMultiple(ClasseInfoDeclaree<TPUColonnesTest>(), {}, Creer<TInstanciateurTest>());
  }
};

// The registry comes from the factory rather than a plain constructor call, as Declarer has run by
// the time it is returned. A base constructor could not do this: a virtual call made there does
// not reach the derived override.
std::unique_ptr<TRegistreTest> NouveauRegistre(bool AMauvaiseClasse = false) {
  return TPersonnalisationsUtilisateur_::CreerRegistre<TRegistreTest>(Creer<TInstanciateurTest>(AMauvaiseClasse));
}

TEST(PersonnalisationUtilisateur, ANameIsTheClassNameUntilGivenAndChangesAreNotified) {
  TObjetPossede<TPUColonnesTest> sansNom = CreerPossede<TPUColonnesTest>(String());
  EXPECT_EQ(sansNom->GetNom(), u"TPUColonnesTest");
  EXPECT_EQ(CreerPossede<TPUColonnesTest>(u"ListeUtilisateurs")->GetNom(), u"ListeUtilisateurs");
  EXPECT_EQ(sansNom->GetNombre1(), 1);
  EXPECT_EQ(sansNom->GetNombre2(), 0);
  EXPECT_EQ(sansNom->GetOption(), 0);

  EXPECT_FALSE(sansNom->Modifie());
  IPtr<INotifieurChangementPU> notifieur;
  // The change is signalled through the interface while sansNom keeps ownership. The reference is
  // dropped before the flag is read, so the modified state is seen to belong to the object itself.
  ASSERT_TRUE(Supports<INotifieurChangementPU>(IPtr<TPUColonnesTest>(sansNom.get()), notifieur));
  notifieur->NotifierChangement();
  notifieur = nullptr;
  EXPECT_TRUE(sansNom->Modifie());
}

TEST(PersonnalisationUtilisateur, RequestsCreateOnePersonalisationPerNameOnce) {
  std::unique_ptr<TRegistreTest> registre = NouveauRegistre();
  EXPECT_EQ(registre->Declarations, 1);
  // This reference keeps the instantiator, and so its counters, readable after the registry is
  // reset.
  const IPtr<TInstanciateurTest> instanciateur = registre->Instanciateur;

  // The first flag accepts absence, giving null instead of an exception; the second asks for
  // creation when the name is absent.
  auto* liste = registre->GetPUMultiple<TPUColonnesTest>({u"ListeUtilisateurs"}, false, true);
  ASSERT_NE(liste, nullptr);
  EXPECT_EQ(registre->GetPUMultiple<TPUColonnesTest>({u"ListeUtilisateurs"}, false, true), liste);
  EXPECT_EQ(registre->GetPUMultiple<TPUColonnesTest>({u"ListeUtilisateurs"}, false, false), liste);
  EXPECT_EQ(instanciateur->Appels, 1);
  EXPECT_EQ(liste->Initialisations, 1);
  EXPECT_EQ(liste->GetNom(), u"ListeUtilisateurs");

  // Names joined with "/"; case counts.
  auto* jointe = registre->GetPUMultiple<TPUColonnesTest>({u"Serveur", u"Liste"}, false, true);
  EXPECT_EQ(jointe->GetNom(), u"Serveur/Liste");
  // Name parts are joined before the lookup, so the single part "Serveur/Liste" finds the object
  // created from "Serveur" and "Liste".
  EXPECT_EQ(registre->GetPUMultiple<TPUColonnesTest>({u"Serveur/Liste"}, false, false), jointe);
  EXPECT_EQ(registre->GetPUMultiple<TPUColonnesTest>({u"listeutilisateurs"}, true, false), nullptr);
  EXPECT_EQ(instanciateur->Appels, 2);

  // Freed with the registry.
  registre.reset();
  // The two are liste and jointe; the repeated requests created nothing more.
  EXPECT_EQ(*instanciateur->Detruits, 2);
}

TEST(PersonnalisationUtilisateur, ARegistryHasDeclaredItsClassesWhenCreated) {
  const std::unique_ptr<TRegistreSimple> registre = TPersonnalisationsUtilisateur_::CreerRegistre<TRegistreSimple>();
  EXPECT_NE(registre->GetInstanciateurPU(ClasseInfoDeclaree<TPUColonnesTest>()), nullptr);
  EXPECT_NE(registre->GetPUMultiple<TPUColonnesTest>({u"ListeUtilisateurs"}, false, true), nullptr);
}

TEST(PersonnalisationUtilisateur, AbsentNamesAndUndeclaredClasses) {
  std::unique_ptr<TRegistreTest> registre = NouveauRegistre();
  const TClasse colonnes = ClasseInfoDeclaree<TPUColonnesTest>();
  const TClasse autre = ClasseInfoDeclaree<TPUAutreTest>();

  // With both flags false an absent name raises, and the message quotes the joined name.
  EXPECT_EQ(MessageLeve([&] { registre->GetPUMultiple(colonnes, {u"Liste", u"A"}, false, false); }),
            u"Objet de classe TPUColonnesTest et de nom Liste/A introuvable");
  EXPECT_EQ(registre->GetPUMultiple(colonnes, {u"Liste"}, true, false), nullptr);
  // An undeclared class answers none, whatever is asked.
  EXPECT_EQ(registre->GetPUMultiple(autre, {u"Liste"}, false, true), nullptr);
  EXPECT_EQ(registre->GetInstanciateurPU(autre), nullptr);
  // Still zero: the declared class was only looked up without creation, and the undeclared one has
  // no instantiator to call.
  EXPECT_EQ(registre->Instanciateur->Appels, 0);

  // Adding by hand also requires the class to have been declared, and TPUAutreTest was not.
  EXPECT_EQ(MessageLeve([&] { registre->AjouterPUMultiple(CreerPossede<TPUAutreTest>()); }),
            u"Déclaration précoce obligatoire");
  // A personalisation added by hand is found by its name.
  TObjetPossede<TPUColonnesTest> ajoutee = CreerPossede<TPUColonnesTest>(u"Ajoutee");
  // The address is taken before the move, which leaves ajoutee without the object.
  TPUColonnesTest* adresse = ajoutee.get();
  registre->AjouterPUMultiple(std::move(ajoutee));
  EXPECT_EQ(registre->GetPUMultiple(colonnes, {u"Ajoutee"}, false, false), adresse);
}

TEST(PersonnalisationUtilisateur, ADeclarationAgainKeepsThePersonalisationsAndTheLastInstantiatorCounts) {
  std::unique_ptr<TRegistreTest> registre = NouveauRegistre();
  const TClasse colonnes = ClasseInfoDeclaree<TPUColonnesTest>();
  TPersonnalisationUtilisateur* avant = registre->GetPUMultiple(colonnes, {u"Avant"}, false, true);

  const IPtr<TInstanciateurTest> second = Creer<TInstanciateurTest>();
  registre->DeclarerPUMultiple(colonnes, {u"Liste*"}, second);
  EXPECT_EQ(registre->GetInstanciateurPU(colonnes), second);
  // The second declaration is appended to the first, not substituted for it, so its mask is found
  // at index 1.
  ASSERT_EQ(registre->GetInfosPUMultiples().size(), 2u);
  EXPECT_EQ(registre->GetInfosPUMultiples()[1].Masques, std::vector<String>{u"Liste*"});
  EXPECT_EQ(registre->GetPUMultiple(colonnes, {u"Avant"}, false, false), avant);
  // "Apres" does not match the mask "Liste*", yet the second instantiator creates it: the latest
  // declaration decides here, not the mask. The first instantiator stays at the one call made for
  // "Avant".
  registre->GetPUMultiple(colonnes, {u"Apres"}, false, true);
  EXPECT_EQ(second->Appels, 1);
  EXPECT_EQ(registre->Instanciateur->Appels, 1);
}

TEST(PersonnalisationUtilisateur, AnInstantiatorGivingAnotherClassCreatesNothing) {
  std::unique_ptr<TRegistreTest> registre = NouveauRegistre(true);
  const TClasse colonnes = ClasseInfoDeclaree<TPUColonnesTest>();
  // The object of the wrong class is discarded and the name counts as absent: null when absence is
  // accepted, the usual exception otherwise.
  EXPECT_EQ(registre->GetPUMultiple(colonnes, {u"Liste"}, true, true), nullptr);
  EXPECT_EQ(MessageLeve([&] { registre->GetPUMultiple(colonnes, {u"Liste"}, false, true); }),
            u"Objet de classe TPUColonnesTest et de nom Liste introuvable");
  // Each request called the instantiator again, so a failed creation is not remembered.
  EXPECT_EQ(registre->Instanciateur->Appels, 2);
}

}  // namespace
}  // namespace ql::test_PersonnalisationUtilisateur
