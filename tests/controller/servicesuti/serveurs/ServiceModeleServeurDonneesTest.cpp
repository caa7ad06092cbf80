// The data-server model service on a real user base whose registry holds the
// real model-assignment service: models copied from a data server's
// assignments, in one transaction; deletion of the model assignments before
// the model; the right it asks.
#include "controller/servicesuti/serveurs/ServiceModeleServeurDonnees.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "data/resultats/NetResultat.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/groupes/AffectationsDeTest.h"
#include "tests/controller/servicesuti/utilisateurs/ServiceUtilisateurDeTest.h"

namespace ql::test_ServiceModeleServeurDonnees {
namespace {

using TPaires = std::set<std::pair<uint32_t, uint32_t>>;  // (user, group)

// Notes, at each deletion of a model, how many model assignments of it were
// left.
class TEspionSuppressionModele : public test::TEspionEcrituresXi {
  QL_CLASSE(TEspionSuppressionModele, test::TEspionEcrituresXi)

 public:
  TEspionSuppressionModele(TXiModeleServeurDonnees& AModeles, TXiModeleAffectationUtilisateur& AAffectations)
      : TEspionEcrituresXi(AModeles), FAffectations(AAffectations) {}

  // Counts before handing the deletion on, because the order is what is being observed: a service
  // that deleted the model first would leave a count above zero here. One entry is added for each
  // model number.
  void SupprimerArticles(std::span<const uint32_t> ANumeros) override {
    for (const uint32_t numero : ANumeros) Restantes.push_back(FAffectations.GetNumerosDuModele(numero).size());
    TEspionEcrituresXi::SupprimerArticles(ANumeros);
  }

  std::vector<size_t> Restantes;

 private:
  // Held by reference and only read, so the table must outlive the spy.
  TXiModeleAffectationUtilisateur& FAffectations;
};

// Members are initialised in the order of their declaration: the bench, the service registered on
// it, then the groups and the data servers created in its base. Moving Banc below the others would
// make them use an object not yet built. The constructor's body opens the session last, once these
// records exist.
class ServiceModeleServeurDonnees : public ::testing::Test {
 protected:
  ServiceModeleServeurDonnees() { Banc.OuvrirSession(); }

  TXiModeleServeurDonnees& Modeles() const { return *Banc.Base->GetTable<TXiModeleServeurDonnees>(); }
  TXiModeleAffectationUtilisateur& ModelesAffectations() const {
    return *Banc.Base->GetTable<TXiModeleAffectationUtilisateur>();
  }
  uint32_t ServeurNomme(String AGUID, String ANomSysteme) {
    return Banc.Base->GetTable<TXiServeurDonnees>()->CreerArticle(
        TBaseUtilisateursDeTest::ServeurDonnees(std::move(AGUID), std::move(ANomSysteme)));
  }
  // Goes through the real assignment service instead of writing the table, so the assignments
  // copied later are ones that service accepted. The number it returns is not needed and is
  // dropped.
  void Affecter(uint32_t AServeur, uint32_t AUtilisateur, uint32_t AGroupe) {
    uint32_t numero = 0;
    GetServiceAffectationUtilisateur(*Banc.Base)->AffecterUtilisateurAuGroupe(AServeur, AUtilisateur, AGroupe, numero);
  }
  // A set makes the comparison independent of the table's order. It would also hide a pair present
  // twice, which is why the tests on copies count the table's articles as well.
  TPaires PairesDuModele(uint32_t AModele) const {
    TPaires paires;
    for (const uint32_t numero : ModelesAffectations().GetNumerosDuModele(AModele)) {
      const TypeModeleAffectationUtilisateur a = ModelesAffectations().GetArticle(numero);
      paires.emplace(a.NumeroUtilisateur, a.NumeroGroupeUtilisateurs);
    }
    return paires;
  }
  String NomModele(uint32_t AModele) const { return Modeles().GetArticle(AModele).NomModeleServeurDonnees; }

  test::TBancUtilisateursDeTest Banc;
  IPtr<TServiceModeleServeurDonnees> Service =
      CreerService<TServiceModeleServeurDonnees>(Banc.Services, Banc.Base, Banc.NetBase.Get());
  uint32_t Admin = Banc.CreerGroupe(u"Administration", GA_Admin);
  uint32_t Modif = Banc.CreerGroupe(u"Modification", GA_Modif);
  uint32_t Consult = Banc.CreerGroupe(u"Consultation", GA_Consult);
  uint32_t Lycee = ServeurNomme(u"{SERVEUR-LYCEE}", u"Lycée");
  uint32_t College = ServeurNomme(u"{SERVEUR-COLLEGE}", u"Collège");
};

// Makes three models in a row in the same base, then uses their names and counts to check the
// refusal of a duplicate name.
TEST_F(ServiceModeleServeurDonnees, AModelMadeFromADataServerCopiesItsAssignments) {
  const uint32_t petit = Banc.CreerUtilisateur(u"Petit", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const uint32_t durand = Banc.CreerUtilisateur(u"Durand");
  const uint32_t leroy = Banc.CreerUtilisateur(u"Leroy");
  Affecter(Lycee, petit, Admin);
  Affecter(Lycee, durand, Modif);
  Affecter(Lycee, leroy, Consult);
  // Leroy is also assigned in the other data server, under another group. The model must hold only
  // the pair with Consult, which shows that the copy is limited to the server asked for.
  Affecter(College, leroy, Modif);
  const TPaires attendues{{petit, Admin}, {durand, Modif}, {leroy, Consult}};
  // Taken after the assignments were made and before the first model, so the comparison at the end
  // covers just the model operations.
  const std::vector<std::string> annonces = Banc.Abonne->Appels;

  uint32_t depuisServeur = 0;
  Service->CreerDepuisServeurDonnees(Lycee, depuisServeur);
  ASSERT_NE(depuisServeur, 0u);
  EXPECT_EQ(NomModele(depuisServeur), u"Modèle Lycée");
  EXPECT_EQ(PairesDuModele(depuisServeur), attendues);

  uint32_t nomme = 0;
  // The given name is stored as it is, with its surrounding spaces and without the "Modèle "
  // prefix of the other method.
  Service->CreerDepuisServeurDonneesEtNom(Lycee, u" Rentrée ", nomme);
  EXPECT_EQ(NomModele(nomme), u" Rentrée ");
  EXPECT_EQ(PairesDuModele(nomme), attendues);

  // A data server without assignments still gives a model, which is simply empty.
  uint32_t vide = 0;
  Service->CreerDepuisServeurDonnees(ServeurNomme(u"{SERVEUR-VIDE}", u"Vide"), vide);
  EXPECT_EQ(NomModele(vide), u"Modèle Vide");
  EXPECT_TRUE(PairesDuModele(vide).empty());
  EXPECT_EQ(Modeles().GetNbArticles(), 3);

  // The service asks nothing of a name; the table's index keeps names unique.
  uint32_t homonyme = 77;
  EXPECT_EQ(MessageLeve([&] { Service->Creer(u"Modèle Lycée", homonyme); }),
            u"Erreur : création de l'article impossible");
  // The variable started at 77, so reading 0 proves that the service reset it despite the failure,
  // and a caller cannot mistake an old number for a new model.
  EXPECT_EQ(homonyme, 0u);
  // The name derived from this server is "Modèle Lycée", already taken by the first model, so a
  // second copy without a name of its own collides.
  EXPECT_EQ(MessageLeve([&] { Service->CreerDepuisServeurDonnees(Lycee, homonyme); }),
            u"Erreur : création de l'article impossible");
  EXPECT_EQ(Modeles().GetNbArticles(), 3);
  // Three assignments for each of the two copies of Lycée and none for the empty server make 6. A
  // refused creation that left its copies behind would raise this count.
  EXPECT_EQ(ModelesAffectations().GetNbArticles(), 6);
  // The data server's own assignments are left as they were.
  EXPECT_EQ(Banc.Base->GetTable<TXiAffectationUtilisateur>()->GetNumerosParServeurDonnees(Lycee).size(), 3u);
  EXPECT_EQ(Banc.Abonne->Appels, annonces);  // models are not announced to the data servers
}

TEST_F(ServiceModeleServeurDonnees, AnUnknownDataServerGivesTheMissingArticleResultAndNoModel) {
  using TCreation = void (*)(TServiceModeleServeurDonnees&, uint32_t&);
  // Lambdas without captures convert to plain function pointers, which lets both creation methods
  // go through the same checks.
  const TCreation creations[] = {
      [](TServiceModeleServeurDonnees& s, uint32_t& n) { s.CreerDepuisServeurDonnees(9999, n); },
      [](TServiceModeleServeurDonnees& s, uint32_t& n) { s.CreerDepuisServeurDonneesEtNom(9999, u"Nom", n); },
  };
  for (const TCreation creation : creations) {
    uint32_t numero = 77;
    try {
      creation(*Service, numero);
      ADD_FAILURE() << "nothing raised";
    } catch (EResultat& e) {
      // The kind of failure is recognised by the interface that the result supports, which a
      // caller can test without relying on the message.
      EXPECT_TRUE(Supports<IBaseArticleInexistant>(e.GetResultat()));
      EXPECT_EQ(e.Message(), u"Article Inexistant");
    }
    EXPECT_EQ(numero, 0u);
  }
  EXPECT_EQ(Modeles().GetNbArticles(), 0);
}

// Leroy's assignment is acceptable in a model and Durand's is not. Both tables must end empty, so
// the model's record, and a copy made before the refusal, have to be undone together.
TEST_F(ServiceModeleServeurDonnees, AFailingCopyLeavesNoHalfMadeModel) {
  // Without the base's option a plain user may sit in an administration
  // group of a data server, never in a model's.
  const uint32_t durand = Banc.CreerUtilisateur(u"Durand");
  const uint32_t leroy = Banc.CreerUtilisateur(u"Leroy");
  Affecter(Lycee, leroy, Modif);
  // Durand is created without FU_AdminBasePotentiel, the flag that lets Petit be copied into the
  // administration group in the first test.
  Affecter(Lycee, durand, Admin);
  uint32_t numero = 77;
  EXPECT_EQ(MessageLeve([&] { Service->CreerDepuisServeurDonnees(Lycee, numero); }),
            u"utilisateur non administrateur !!!");
  EXPECT_EQ(numero, 0u);
  EXPECT_EQ(Modeles().GetNbArticles(), 0);
  EXPECT_EQ(ModelesAffectations().GetNbArticles(), 0);
}

TEST_F(ServiceModeleServeurDonnees, DeletionRemovesTheModelAssignmentsBeforeTheModel) {
  const uint32_t durand = Banc.CreerUtilisateur(u"Durand");
  const uint32_t leroy = Banc.CreerUtilisateur(u"Leroy");
  Affecter(Lycee, durand, Modif);
  Affecter(Lycee, leroy, Consult);
  uint32_t supprime = 0;
  uint32_t garde = 0;
  Service->CreerDepuisServeurDonnees(Lycee, supprime);
  // A second model with the same pairs, to show that the deletion is limited to the assignments of
  // the model asked for.
  Service->CreerDepuisServeurDonneesEtNom(Lycee, u"Gardé", garde);
  ASSERT_EQ(PairesDuModele(supprime).size(), 2u);

  const IPtr<TEspionSuppressionModele> espion = Creer<TEspionSuppressionModele>(Modeles(), ModelesAffectations());
  // Installed after both models were made and removed right after the deletion, so the spy is in
  // place for that single call.
  espion->Installer();
  Service->Supprimer(supprime);
  espion->Retirer();
  // A single entry equal to 0 says two things: one model was deleted, and none of its assignments
  // was left at that moment.
  EXPECT_EQ(espion->Restantes, std::vector<size_t>{0});
  EXPECT_FALSE(Modeles().ArticleExiste(supprime));
  EXPECT_EQ(PairesDuModele(garde), (TPaires{{durand, Modif}, {leroy, Consult}}));

  // The record is gone, so deleting it a second time raises instead of passing silently.
  EXPECT_THROW(Service->Supprimer(supprime), EExceptionArticleInexistant);
}

TEST_F(ServiceModeleServeurDonnees, EveryOperationAsksWhetherTheSessionMayCreateServers) {
  const uint32_t durand = Banc.CreerUtilisateur(u"Durand");
  Affecter(Lycee, durand, Modif);
  uint32_t modele = 0;
  // Made under the fixture's own session, before the loop replaces it, so that Supprimer has an
  // existing model to refuse.
  Service->CreerDepuisServeurDonnees(Lycee, modele);
  const IPtr<test::TDroitGestionServeurDeTest> refus = Creer<test::TDroitGestionServeurDeTest>(false);
  // The first pass has no right in the session and the second has one that refuses. Both must give
  // the same message.
  for (const IPtr<IDroitGestionServeur>& droit : {IPtr<IDroitGestionServeur>(), IPtr<IDroitGestionServeur>(refus)}) {
    SCOPED_TRACE(droit ? "refused" : "absent");
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    if (droit) session->AjouterExtension(IDroitGestionServeur::IID, droit);
    Banc.Accesseur->Session = session;
    uint32_t numero = 77;
    EXPECT_EQ(MessageLeve([&] { Service->Creer(u"Nom", numero); }), u"Droits insuffisants");
    EXPECT_EQ(MessageLeve([&] { Service->CreerDepuisServeurDonnees(Lycee, numero); }), u"Droits insuffisants");
    // Data server 9999 does not exist, yet the message is about rights: the right is checked
    // before the server is looked up, so a session without it does not learn whether the server
    // exists.
    EXPECT_EQ(MessageLeve([&] { Service->CreerDepuisServeurDonneesEtNom(9999, u"Nom", numero); }),
              u"Droits insuffisants");
    EXPECT_EQ(MessageLeve([&] { Service->Supprimer(modele); }), u"Droits insuffisants");
    EXPECT_EQ(numero, 0u);
  }
  // Four operations in the refusing pass give four identical questions. The pass without a right
  // adds none, as this object was not in its session.
  EXPECT_EQ(refus->Questions, std::vector<std::string>(4, "PeutCreerServeur"));
  EXPECT_EQ(Modeles().GetNbArticles(), 1);
  // The refused deletions must leave the model's assignments in place as well as its record.
  EXPECT_EQ(PairesDuModele(modele), (TPaires{{durand, Modif}}));
}

}  // namespace
}  // namespace ql::test_ServiceModeleServeurDonnees
