// The product's managers of a new user base's groups and security policies,
// over a real user base whose services are small fakes that write the
// article they are asked for (or fail when told to).
#include "controller/servicesuti/GestionnairesArticlesInitiauxKX.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/I_ServicesBaseUtilisateurs.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/logins/EnsembleDroitsFonctionnels.h"
#include "framework/base/Exception.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"

namespace ql::test_GestionnairesArticlesInitiauxKX {
namespace {

using TAppels = std::vector<std::string>;

// Writes each group it is asked to create into the base's table.
class TServiceGroupesDeTest : public TImplemente<TObjetInterfacable, IServiceGroupeUtilisateurs>,
                              public test::TServiceGroupeUtilisateursEnregistreur {
 public:
  explicit TServiceGroupesDeTest(TBaseXiUTI& ABase) : TImplemente(true), FBase(ABase) {}

  void Creer(TypeGenreAutorisation AAutorisation, const String& ANom,
             const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
             const TypeDroitsGenreClientMetier& ADroits, uint32_t& ANumeroCree) override {
    Appels.push_back("Creer " + StringVersUtf8(ANom));
    if (Echec) throw Exception(u"service refusé");
    TXiGroupeUtilisateurs* groupes = FBase.GetTable<TXiGroupeUtilisateurs>();
    TypeGroupeUtilisateurs groupe;
    groupes->PreparerNouvelArticle(&groupe);
    groupe.Nom = ANom;
    groupe.Autorisations = AAutorisation;
    groupe.ConnexionAutorisee = AConnexionAutorisee;
    groupe.Droits = ADroits;
    ANumeroCree = groupes->CreerArticle(groupe);
  }

  TAppels Appels;
  bool Echec = false;

 private:
  void Noter(const char* AOperation, std::vector<std::string>) override { Appels.push_back(AOperation); }

  TBaseXiUTI& FBase;
};

// The rights of a group in the stored form, from the inclusive ranges.
std::vector<uint8_t> Octets(std::initializer_list<std::pair<size_t, size_t>> APlages) {
  return OctetsDepuisEnsembleDroits(EnsembleDroitsFonctionnels(APlages));
}

class GestionnairesArticlesInitiauxKX : public ::testing::Test {
 protected:
  void SetUp() override {
    Interlocuteur->OffrirService<IServiceGroupeUtilisateurs>(IPtr<IServiceGroupeUtilisateurs>(Groupes));
    TSetupBaseXi::SetFournisseurServices(*Base.Base, Interlocuteur, nullptr);
  }
  TAppels Appels() { return std::exchange(Groupes->Appels, {}); }
  TypeGroupeUtilisateurs Groupe(StringView ANom) const {
    const uint32_t numero = Base.Groupes->ChercherNumeroParNom(ANom);
    EXPECT_NE(numero, 0u) << StringVersUtf8(ANom);
    return numero != 0 ? Base.Groupes->GetArticle(numero) : TypeGroupeUtilisateurs{};
  }

  TBaseUtilisateursDeTest Base;
  IPtr<TServiceGroupesDeTest> Groupes = Creer<TServiceGroupesDeTest>(*Base.Base);
  IPtr<TInterlocuteurEnregistreur> Interlocuteur =
      Creer<TInterlocuteurEnregistreur>("A", 8, std::make_shared<TJournalInterlocuteurs>());
  IPtr<TGestionnaireGroupesUtilisateursInitiauxKX> Gestionnaire =
      Creer<TGestionnaireGroupesUtilisateursInitiauxKX>(Base.Base.get());
};

// A new base gets its administrators' group, then "Modification" and
// "Consultation", each with its authorisation's default rights and allowed
// from the product's clients only; a second pass creates nothing.
TEST_F(GestionnairesArticlesInitiauxKX, ANewBaseGetsItsGroupsWithTheirDefaultRightsOnce) {
  Gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_EQ(Appels(), (TAppels{"Creer Administration", "Creer Modification", "Creer Consultation"}));
  struct TCas {
    StringView Nom;
    TypeGenreAutorisation Autorisation;
    std::vector<uint8_t> Droits;
  };
  const std::vector<TCas> cas{
      {u"Administration", GA_Admin, Octets({{1, 87}, {150, 193}})},
      {u"Modification", GA_Modif,
       Octets({{1, 33}, {38, 40}, {42, 65}, {67, 71}, {73, 73}, {75, 87}, {150, 153}, {155, 161}, {164, 172},
               {175, 178}, {180, 180}, {183, 183}, {190, 192}})},
      {u"Consultation", GA_Consult,
       Octets({{50, 55}, {62, 65}, {67, 71}, {75, 87}, {100, 104}, {185, 185}})},
  };
  for (const TCas& unCas : cas) {
    SCOPED_TRACE(StringVersUtf8(unCas.Nom));
    const TypeGroupeUtilisateurs groupe = Groupe(unCas.Nom);
    EXPECT_EQ(groupe.Autorisations, unCas.Autorisation);
    EXPECT_EQ(groupe.Droits, unCas.Droits);
    if (unCas.Autorisation != GA_Admin) {
      EXPECT_TRUE(groupe.ConnexionAutorisee[GCM_ZTB]);
      EXPECT_FALSE(groupe.ConnexionAutorisee[GCM_VIESCOLAIRE]);
    }
  }
  EXPECT_EQ(Base.Groupes->GetNbArticles(), 3);

  Gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_TRUE(Appels().empty());
  EXPECT_EQ(Base.Groupes->GetNbArticles(), 3);
}

// An existing group of one of the names is left as it is; while the
// journal's commands are replayed (flag true) nothing is created at all.
TEST_F(GestionnairesArticlesInitiauxKX, AnExistingGroupKeepsItsAuthorisationAndRights) {
  const uint32_t modification = Base.CreerGroupe(u"Modification", GA_Consult);
  TypeGroupeUtilisateurs avant = Base.Groupes->GetArticle(modification);
  avant.Droits = {0x01, 0x02};
  Base.Groupes->ModifierArticle(modification, avant);

  Gestionnaire->AssurerArticlesInitiaux(true);
  EXPECT_TRUE(Appels().empty());
  Gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_EQ(Appels(), (TAppels{"Creer Administration", "Creer Consultation"}));
  const TypeGroupeUtilisateurs apres = Base.Groupes->GetArticle(modification);
  EXPECT_EQ(apres.Autorisations, GA_Consult);
  EXPECT_EQ(apres.Droits, (std::vector<uint8_t>{0x01, 0x02}));
}

// A failed creation leaves the group missing and the next groups are still
// made; the next pass makes the missing one.
TEST_F(GestionnairesArticlesInitiauxKX, AFailedCreationLeavesTheGroupMissingUntilTheNextPass) {
  Groupes->Echec = true;
  Gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_EQ(Appels(), (TAppels{"Creer Administration", "Creer Modification", "Creer Consultation"}));
  EXPECT_EQ(Base.Groupes->GetNbArticles(), 0);
  Groupes->Echec = false;
  Gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_EQ(Appels(), (TAppels{"Creer Administration", "Creer Modification", "Creer Consultation"}));
  EXPECT_EQ(Base.Groupes->GetNbArticles(), 3);
}

// Writes each policy it is asked to create into the base's table.
class TServicePolitiquesDeTest : public TImplemente<TObjetInterfacable, IServicePolitiqueSecurite>,
                                 public test::TServicePolitiqueSecuriteEnregistreur {
 public:
  explicit TServicePolitiquesDeTest(TBaseXiUTI& ABase) : TImplemente(true), FBase(ABase) {}

  void CreerPolitiqueSecurite(TypeGenreIndividuAuthentifiable AGenre, int32_t ATailleMin,
                              TypeOptionsGenerationMotDePasse, bool, int32_t, TypePolitiqueChangementMotDePassePerime,
                              bool, TypeModesGestionDoubleAuthentification, bool, bool) override {
    Genres.push_back(AGenre);
    TypePolitiqueSecurite politique;
    politique.GenreIndividuAuthentifiable = AGenre;
    politique.TailleMinMotDePasse = ATailleMin;
    FBase.GetTable<TXiPolitiqueSecurite>()->CreerArticle(politique);
  }

  std::vector<TypeGenreIndividuAuthentifiable> Genres;

 private:
  void Noter(const char*, std::vector<std::string>) override {}

  TBaseXiUTI& FBase;
};

// Each of the seven kinds without a policy gets its default one, in the
// kinds' order; a kind that has one keeps it, and a second pass, or one
// while commands are replayed, creates nothing.
TEST(GestionnairePolitiqueSecuriteKX, EachKindWithoutPolicyGetsItsDefaultOnceInOrder) {
  TBaseUtilisateursDeTest base;
  const IPtr<TServicePolitiquesDeTest> service = Creer<TServicePolitiquesDeTest>(*base.Base);
  const IPtr<TInterlocuteurEnregistreur> interlocuteur =
      Creer<TInterlocuteurEnregistreur>("A", 8, std::make_shared<TJournalInterlocuteurs>());
  interlocuteur->OffrirService<IServicePolitiqueSecurite>(IPtr<IServicePolitiqueSecurite>(service));
  TSetupBaseXi::SetFournisseurServices(*base.Base, interlocuteur, nullptr);
  TXiPolitiqueSecurite& politiques = *base.Base->GetTable<TXiPolitiqueSecurite>();
  TypePolitiqueSecurite eleve;
  eleve.GenreIndividuAuthentifiable = GIAU_Eleve;
  eleve.TailleMinMotDePasse = 5;
  politiques.CreerArticle(eleve);
  const IPtr<TGestionnairePolitiqueSecuriteKX> gestionnaire =
      Creer<TGestionnairePolitiqueSecuriteKX>(base.Base.get());

  gestionnaire->AssurerArticlesInitiaux(true);
  EXPECT_TRUE(service->Genres.empty());
  gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_EQ(service->Genres,
            (std::vector<TypeGenreIndividuAuthentifiable>{GIAU_Administratif, GIAU_Appariteur, GIAU_Contact,
                                                          GIAU_Professeur, GIAU_Responsable, GIAU_MaitreDeStage}));
  EXPECT_EQ(politiques.GetPolitiqueParGenre(GIAU_Eleve).TailleMinMotDePasse, 5);
  EXPECT_EQ(politiques.GetNbArticles(), 7);
  EXPECT_FALSE(politiques.ExistePolitique(GIAU_Personnel));
  EXPECT_FALSE(politiques.ExistePolitique(GIAU_InspecteurPedagogique));
  gestionnaire->AssurerArticlesInitiaux(false);
  EXPECT_EQ(politiques.GetNbArticles(), 7);
  EXPECT_EQ(service->Genres.size(), 6u);
}

}  // namespace
}  // namespace ql::test_GestionnairesArticlesInitiauxKX
