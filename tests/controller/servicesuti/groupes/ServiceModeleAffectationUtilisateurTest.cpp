// The assignment-model service on a real user base: one record per (model,
// user), the potential administrators' rule of GA_Admin groups, the right it
// asks; it never announces a resynchronisation.
#include "controller/servicesuti/groupes/ServiceModeleAffectationUtilisateur.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/logins/DroitsApplicationUTI.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/groupes/AffectationsDeTest.h"

namespace ql::test_ServiceModeleAffectationUtilisateur {
namespace {

// Each set adds one function to the one before, so a super administrator here is also a potential
// administrator.
const TypeFonctionsUtilisateur kSimple{FU_UtilisateurBase};
const TypeFonctionsUtilisateur kPotentiel{FU_UtilisateurBase, FU_AdminBasePotentiel};
const TypeFonctionsUtilisateur kSuperAdministrateur{FU_UtilisateurBase, FU_AdminBasePotentiel, FU_SuperAdministrateur};
const char16_t kNonAdministrateur[] = u"utilisateur non administrateur !!!";

// Without bit 1 of the base's options: the model's rule does not depend on it.
class ServiceModeleAffectationUtilisateur : public ::testing::Test {
 protected:
  // This body runs after the default member initialisers below, so the model and the three groups
  // exist before the session opens.
  ServiceModeleAffectationUtilisateur() { Banc.OuvrirSession(Creer<TDroitGestionServeurApplication>()); }

  // An AModele of 0 stands for the fixture's own model. The number comes back through the
  // service's out parameter, and an exception from the service passes straight to the caller.
  uint32_t Affecter(uint32_t AUtilisateur, uint32_t AGroupe, uint32_t AModele = 0) {
    uint32_t numero = 0;
    Banc.Modeles->AffecterUtilisateurAuGroupe(AModele != 0 ? AModele : Modele, AUtilisateur, AGroupe, numero);
    return numero;
  }
  // Reads the table directly rather than through the service, so it shows what is stored whatever
  // right the session holds.
  uint32_t GroupeDansModele(uint32_t ANumero) const {
    return Banc.TableModeles().GetArticle(ANumero).NumeroGroupeUtilisateurs;
  }

  // Must stay the first member: members are initialised in declaration order and the ones below
  // call it.
  test::TBancAffectations Banc{0};
  uint32_t Modele = Banc.CreerModeleServeurDonnees(u"Collège");
  uint32_t Admin = Banc.CreerGroupe(u"Administration", GA_Admin);
  uint32_t Modif = Banc.CreerGroupe(u"Modification", GA_Modif);
  uint32_t Consult = Banc.CreerGroupe(u"Consultation", GA_Consult);
};

TEST_F(ServiceModeleAffectationUtilisateur, OneRecordPerModelAndUserIsCreatedThenMovedAndNothingIsAnnounced) {
  const uint32_t utilisateur = Banc.CreerUtilisateur(u"Durand", kSimple);
  const uint32_t autreModele = Banc.CreerModeleServeurDonnees(u"Lycée");
  const uint32_t numero = Affecter(utilisateur, Modif);
  // 0 is the value Affecter starts from, so it would mean that no number was given; the reads
  // below need a real one, hence an assertion that stops the test.
  ASSERT_NE(numero, 0u);
  const TypeModeleAffectationUtilisateur cree = Banc.TableModeles().GetArticle(numero);
  EXPECT_EQ(cree.NumeroModeleServeurDonnees, Modele);
  EXPECT_EQ(cree.NumeroUtilisateur, utilisateur);
  EXPECT_EQ(cree.NumeroGroupeUtilisateurs, Modif);

  // Installed after the creation so that only later writes count: repeating the same group leaves
  // the count at 0, changing the group brings it to 1, and both calls return the first number.
  const IPtr<test::TEspionEcrituresXi> espion = Creer<test::TEspionEcrituresXi>(Banc.TableModeles());
  espion->Installer();
  EXPECT_EQ(Affecter(utilisateur, Modif), numero);
  EXPECT_EQ(espion->Ecritures, 0);
  EXPECT_EQ(Affecter(utilisateur, Consult), numero);
  EXPECT_EQ(espion->Ecritures, 1);
  espion->Retirer();
  EXPECT_EQ(GroupeDansModele(numero), Consult);

  // The same user in a second model gets a separate record, and the first model still lists only
  // its own.
  const uint32_t ailleurs = Affecter(utilisateur, Modif, autreModele);
  EXPECT_NE(ailleurs, numero);
  EXPECT_EQ(Banc.TableModeles().GetNumerosDuModele(Modele), std::vector<uint32_t>{numero});

  Banc.Modeles->Supprimer(numero);
  EXPECT_FALSE(Banc.TableModeles().ArticleExiste(numero));
  // Checked last, so that it covers the creations, the move and the deletion together.
  EXPECT_TRUE(Banc.Abonne->Appels.empty());
}

TEST_F(ServiceModeleAffectationUtilisateur, AnAdministrationGroupTakesOnlyPotentialAdministratorsWhateverTheOption) {
  const uint32_t simple = Banc.CreerUtilisateur(u"Durand", kSimple);
  // Without the option, the user's assignment on a data server is accepted...
  uint32_t affectation = 0;
  Banc.Affectations->AffecterUtilisateurAuGroupe(Banc.CreerServeurDonnees(u"{SERVEUR-1}"), simple, Admin, affectation);
  EXPECT_NE(affectation, 0u);
  // ...while the model's record for the same user and group is not.
  EXPECT_EQ(MessageLeve([&] { Affecter(simple, Admin); }), kNonAdministrateur);
  // The refusal comes before anything is stored: the model has no record at all.
  EXPECT_TRUE(Banc.TableModeles().GetNumerosDuModele(Modele).empty());

  // No super administrators' rule in models.
  struct TCas {
    const char16_t* Nom;
    TypeFonctionsUtilisateur Fonctions;
    uint32_t Groupe;
  };
  // Potential administrator into Admin, super administrator into Modif and plain user into
  // Consult: all three are accepted, and the stored group is the one asked for.
  for (const TCas& c : {TCas{u"Petit", kPotentiel, Admin}, TCas{u"Martin", kSuperAdministrateur, Modif},
                        TCas{u"Leroy", kSimple, Consult}}) {
    SCOPED_TRACE(StringVersUtf8(c.Nom));
    EXPECT_EQ(GroupeDansModele(Affecter(Banc.CreerUtilisateur(c.Nom, c.Fonctions), c.Groupe)), c.Groupe);
  }

  // Moving a record checks only that the group exists.
  const uint32_t numero = Affecter(simple, Modif);
  EXPECT_EQ(Affecter(simple, Admin), numero);
  EXPECT_EQ(GroupeDansModele(numero), Admin);
}

TEST_F(ServiceModeleAffectationUtilisateur, MissingRecordsRaiseArticleInexistant) {
  const uint32_t utilisateur = Banc.CreerUtilisateur(u"Durand", kSimple);
  const uint32_t numero = Affecter(utilisateur, Modif);
  const uint32_t absent = 9999;
  EXPECT_THROW(Banc.Modeles->Supprimer(absent), EExceptionArticleInexistant);
  // This user already has a record, so the missing group is met while moving it; the last check
  // shows that the record kept its group.
  EXPECT_THROW(Affecter(utilisateur, absent), EExceptionArticleInexistant);
  // With an administration group, an unknown user is reported as a missing record, not as a
  // non-administrator.
  EXPECT_THROW(Affecter(absent, Admin), EExceptionArticleInexistant);
  EXPECT_EQ(GroupeDansModele(numero), Modif);
}

TEST_F(ServiceModeleAffectationUtilisateur, EveryOperationAsksWhetherTheSessionMayCreateServers) {
  const uint32_t utilisateur = Banc.CreerUtilisateur(u"Durand", kSimple);
  // Created under the session opened by the constructor, before the loop replaces it, so that the
  // refused calls have an existing record to move or delete.
  const uint32_t numero = Affecter(utilisateur, Modif);
  const IPtr<test::TDroitGestionServeurDeTest> refus = Creer<test::TDroitGestionServeurDeTest>(false);
  // First a session with no such right, then one whose right answers no: both must end in the same
  // message.
  for (const IPtr<IDroitGestionServeur>& droit : {IPtr<IDroitGestionServeur>(), IPtr<IDroitGestionServeur>(refus)}) {
    SCOPED_TRACE(droit ? "refused" : "absent");
    Banc.OuvrirSession(droit);
    EXPECT_EQ(MessageLeve([&] { Affecter(utilisateur, Consult); }), u"Droits insuffisants");
    EXPECT_EQ(MessageLeve([&] { Banc.Modeles->Supprimer(numero); }), u"Droits insuffisants");
  }
  // The null pass has no object to question, so the two entries come from the second pass, one for
  // the assignment and one for the deletion.
  EXPECT_EQ(refus->Questions, (std::vector<std::string>{"PeutCreerServeur", "PeutCreerServeur"}));
  EXPECT_EQ(GroupeDansModele(numero), Modif);
}

}  // namespace
}  // namespace ql::test_ServiceModeleAffectationUtilisateur
