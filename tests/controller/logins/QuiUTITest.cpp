/*
 * Checks that the who-object of a logged-in user answers from the user base as it stands, not from
 * what was read at login. The fixture stores one user and builds a TQuiUTI from the base manager
 * and the user's Ident; the tests then delete the record, swap or remove the base, or destroy the
 * who-object, and look at which answers change. The order of the steps matters: many tests read an
 * answer before the change so that a stale one would show afterwards. The last test does the same
 * for the variant that learns its data server from a product base.
 */
#include "controller/logins/QuiUTI.h"

#include <gtest/gtest.h>

#include <memory>

#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_QuiUTI {
namespace {

// The data server of a product base, counting the questions.
class TAccesseurBaseProduitDeTest : public TImplemente<TObjetInterfacable, IAccesseurBaseProduit> {
  QL_CLASSE(TAccesseurBaseProduitDeTest, TObjetInterfacable)

 public:
  explicit TAccesseurBaseProduitDeTest(uint32_t AServeur) : TImplemente(true), Serveur(AServeur) {}
  uint32_t GetNumeroServeurDonnees(bool AEnCache) override {
    // A caller that does not ask for the cached number fails the test here, but still gets its
    // answer.
    EXPECT_TRUE(AEnCache);
    ++Questions;
    return Serveur;
  }

  uint32_t Serveur;
  // Compared with 1 and then 2 to prove that the number is held between questions and asked for
  // again after a reset.
  int Questions = 0;
};

// A user base holding Anne Durand (super administrator, potential base
// administrator, an e-mail address), the manager over it and her who-object.
struct TQuiDurand : TBaseUtilisateursDeTest {
  // The inherited base and the manager already exist when this body runs. The who-object comes
  // last because it is built from the Ident, known only once the record is created.
  TQuiDurand() {
    TypeUtilisateur durand = UtilisateurNomme(u"Durand", {FU_SuperAdministrateur, FU_AdminBasePotentiel});
    durand.Prenom = u"Anne";
    durand.SecretAuthentification.SurNouvelUtilisateur(TypeLoginOffusque(u"adurand"));
    durand.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseOffusque(u"secret"));
    // Stored encrypted by the table, while GetEmail is expected to give back the plain address.
    durand.Email = Utilisateurs->ChiffrerChaineSensible(u"anne.durand@exemple.fr");
    Numero = Utilisateurs->CreerArticle(durand);
    Ident = Utilisateurs->GetIdent(Numero);
    Qui = std::make_unique<TQuiUTI>(Gestion, static_cast<int32_t>(Ident));
  }
  IPtr<IQuiUtilisateurUTI> Interface() const {
    IPtr<IQuiUtilisateurUTI> utilisateur;
    EXPECT_TRUE(Supports<IQuiUtilisateurUTI>(Qui.get(), utilisateur));
    return utilisateur;
  }
  // Name, login, e-mail and the functions read empty or false.
  void AttendreReponsesNeutres() const {
    // The number and the Ident are left to the caller because they vary: after a deletion the
    // number is still t.Numero, without a base it is 0.
    EXPECT_EQ(Qui->GetIdentite(kFormeIdentiteAffichage), u"");
    EXPECT_EQ(Qui->GetLogin().GetValeur(), u"");
    EXPECT_EQ(Qui->GetEmpreinteMotDePasse().GetValeur(), u"");
    EXPECT_EQ(Qui->GetEmail(), u"");
    EXPECT_FALSE(Qui->EstSuperAdministrateur());
    EXPECT_FALSE(Qui->EstAdminBasePotentiel());
    EXPECT_EQ(Qui->GetIdentifiantCAS(), u"");
  }

  // Built on a bare pointer to the inherited Base, so a test that destroys Base must first give
  // the manager another one.
  IPtr<TGestionBaseUtilisateursDeTest> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Base.get());
  uint32_t Numero = 0;
  uint32_t Ident = 0;
  std::unique_ptr<TQuiUTI> Qui;
};

TEST(QuiUTI, AnswersFromTheUsersRecord) {
  TQuiDurand t;
  EXPECT_EQ(t.Qui->GetIdentUtilisateur(), t.Ident);
  EXPECT_EQ(t.Qui->GetIdentSecondaire(), t.Numero);
  EXPECT_EQ(t.Qui->GetGenreIndividu(), 0);
  EXPECT_FALSE(t.Qui->EstAdminServeur());
  // Form 0 gives the name alone and the display form adds the first name; form 256 gives an empty
  // text even though the user exists.
  EXPECT_EQ(t.Qui->GetIdentite(0), u"Durand");
  EXPECT_EQ(t.Qui->GetIdentite(kFormeIdentiteAffichage), u"Durand Anne");
  EXPECT_EQ(t.Qui->GetIdentite(256), u"");
  EXPECT_EQ(t.Qui->GetLogin().GetValeur(), u"adurand");
  // Asserted first so that the comparison below cannot pass on two undefined fingerprints.
  ASSERT_TRUE(t.Qui->GetEmpreinteMotDePasse().EstDefinie());
  EXPECT_TRUE(t.Qui->GetEmpreinteMotDePasse().MemeValeurQue(t.Utilisateurs->GetEmpreinteMotDePasse(t.Numero)));
  EXPECT_EQ(t.Qui->GetEmail(), u"anne.durand@exemple.fr");
  EXPECT_TRUE(t.Qui->EstSuperAdministrateur());
  EXPECT_TRUE(t.Qui->EstAdminBasePotentiel());
  EXPECT_EQ(t.Qui->GetBase(), t.Base.get());

  const IPtr<IQuiUtilisateurUTI> utilisateur = t.Interface();
  EXPECT_EQ(utilisateur->GetNumero(), t.Numero);
  EXPECT_EQ(utilisateur->GetIdent(), t.Ident);
}

// The number stays until the caches are reset, the rest follows the record.
TEST(QuiUTI, AUserDeletedAfterLoginReadsEmptyAndKeepsItsNumberUntilReset) {
  TQuiDurand t;
  // Read before the deletion so that the number is already held when the record goes.
  ASSERT_EQ(t.Qui->GetIdentSecondaire(), t.Numero);
  const uint32_t numeros[] = {t.Numero};
  ASSERT_TRUE(t.Utilisateurs->SupprimerArticles(numeros));

  t.AttendreReponsesNeutres();
  EXPECT_EQ(t.Qui->GetIdentSecondaire(), t.Numero);
  EXPECT_EQ(t.Interface()->GetNumero(), t.Numero);

  // With the held number dropped, the Ident is looked up again and finds no record, hence 0. The
  // Ident itself was given at construction and stays.
  t.Qui->ReinitialiserCaches(nullptr, nullptr, nullptr);
  EXPECT_EQ(t.Qui->GetIdentSecondaire(), 0u);
  EXPECT_EQ(t.Interface()->GetNumero(), 0u);
  EXPECT_EQ(t.Qui->GetIdentUtilisateur(), t.Ident);
}

// The table gives a deleted record's number to the next record it creates:
// the who-object of the deleted user does not answer for the new one.
TEST(QuiUTI, ANumberGivenToAnotherUserIsNotAnsweredForHim) {
  TQuiDurand t;
  ASSERT_EQ(t.Qui->GetIdentSecondaire(), t.Numero);
  const uint32_t numeros[] = {t.Numero};
  ASSERT_TRUE(t.Utilisateurs->SupprimerArticles(numeros));
  // The assertion makes sure the number really is reused. Martin has the same two functions as
  // Durand, so an answer taken from his record would read true where false is expected.
  ASSERT_EQ(t.CreerUtilisateur(u"Martin", {FU_SuperAdministrateur, FU_AdminBasePotentiel}), t.Numero);

  // Unlike after a plain deletion, the held number reads 0 without any reset, because the record
  // now under it is another user's.
  EXPECT_EQ(t.Qui->GetIdentSecondaire(), 0u);
  t.AttendreReponsesNeutres();
}

// In the replacing base the same user (same Ident) has another number.
TEST(QuiUTI, AReplacedBaseIsReadAgainWithOrWithoutReset) {
  for (const bool reinitialiser : {true, false}) {
    SCOPED_TRACE(reinitialiser);
    TQuiDurand t;
    ASSERT_EQ(t.Qui->GetIdentSecondaire(), t.Numero);
    auto remplacante = std::make_unique<TBaseUtilisateursDeTest>();
    // Autre takes a number first, so that Dupont's differs from Durand's, and an Ident far from
    // the one wanted for Dupont.
    remplacante->Utilisateurs->SetCompteurIdent(1000);
    remplacante->CreerUtilisateur(u"Autre");
    // The next record gets the counter plus one: if t.Ident were 5, a counter of 4 would give
    // Dupont 5. The assertion below confirms it.
    remplacante->Utilisateurs->SetCompteurIdent(t.Ident - 1);
    const uint32_t numero = remplacante->CreerUtilisateur(u"Dupont");
    ASSERT_EQ(remplacante->Utilisateurs->GetIdent(numero), t.Ident);
    ASSERT_NE(numero, t.Numero);

    // The replaced base goes before the who-object hears of it.
    t.Gestion->SetBase(remplacante->Base.get());
    t.Base.reset();
    // In the second pass nothing tells the who-object of the change, so it must notice by itself
    // that the manager holds another base.
    if (reinitialiser) t.Qui->ReinitialiserCaches(nullptr, nullptr, nullptr);
    EXPECT_EQ(t.Qui->GetIdentSecondaire(), numero);
    EXPECT_EQ(t.Qui->GetIdentite(0), u"Dupont");
    // Dupont was created without functions, so true could only be left over from Durand.
    EXPECT_FALSE(t.Qui->EstSuperAdministrateur());
    EXPECT_EQ(t.Qui->GetBase(), remplacante->Base.get());
  }
}

TEST(QuiUTI, WithoutBaseEveryAnswerIsNeutral) {
  TQuiDurand t;
  // Read while the base is there, so that a kept true would show once it is gone.
  ASSERT_TRUE(t.Qui->EstSuperAdministrateur());
  t.Gestion->SetBase(nullptr);
  EXPECT_EQ(t.Qui->GetBase(), nullptr);
  EXPECT_EQ(t.Qui->GetIdentSecondaire(), 0u);
  t.AttendreReponsesNeutres();
  // Without a base the answer is a plain false, not the refusal that a base serving several data
  // servers gives.
  EXPECT_FALSE(t.Qui->EstAdministrateurServeurDonneesCourant());
  EXPECT_EQ(t.Interface()->GetNumero(), 0u);
  EXPECT_EQ(t.Interface()->GetIdent(), t.Ident);

  // A who-object without even a manager must answer neutrally too.
  TQuiUTI sansGestion(nullptr, 12);
  EXPECT_EQ(sansGestion.GetIdentSecondaire(), 0u);
  EXPECT_EQ(sansGestion.GetIdentite(0), u"");
  EXPECT_FALSE(sansGestion.EstSuperAdministrateur());
}

TEST(QuiUTI, TheCasIdentifierComesFromTheIdentifierSources) {
  TQuiDurand t;
  TXiIdSourceIdentifiant* sources = t.Base->GetTable<TXiIdSourceIdentifiant>();
  // Sources are tied to the user's number, not the Ident. An LDAP entry must not pass for a CAS
  // identifier.
  sources->CreerArticle(TypeIdSourceIdentifiant{0, t.Numero, SI_LDap, TypeLoginOffusque(u"cn=durand")});
  EXPECT_EQ(t.Interface()->GetIdentifiantCAS(), u"") << "no CAS identifier";
  // Added after an empty answer, which must therefore not have been kept.
  sources->CreerArticle(TypeIdSourceIdentifiant{0, t.Numero, SI_Cas, TypeLoginOffusque(u"AnneD")});
  EXPECT_EQ(t.Interface()->GetIdentifiantCAS(), u"AnneD");
  EXPECT_EQ(t.Qui->GetIdentifiantCAS(), u"AnneD");
}

// The controller's user base serves every data server: the question has no
// answer there. A base of one data server answers it from the user's profile.
TEST(QuiUTI, AdministeringTheCurrentDataServerIsAskedOfABaseOfOneServer) {
  TQuiDurand t;
  EXPECT_EQ(MessageLeve([&] { (void)t.Qui->EstAdministrateurServeurDonneesCourant(); }), u"Test non pertinent");

  TXiServeurDonnees* serveurs = t.Base->GetTable<TXiServeurDonnees>();
  serveurs->SetModeMonoServeur(true);
  const uint32_t serveur = serveurs->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"s1", u"s1"));
  serveurs->SetNumeroServeurDonneesUnique(serveur);
  // Durand is a super administrator, yet that does not count here: only an assignment to the
  // server does.
  EXPECT_FALSE(t.Qui->EstAdministrateurServeurDonneesCourant()) << "no profile on the server";
  const uint32_t admins = t.CreerGroupe(u"Admins", GA_Admin, OCGU_Admin);
  // The assignment names, by number, the data server, the group and the user, in that order.
  t.Base->GetTable<TXiAffectationUtilisateur>()->CreerArticle(
      TypeAffectationUtilisateur{0, serveur, admins, t.Numero, false});
  EXPECT_TRUE(t.Qui->EstAdministrateurServeurDonneesCourant());
}

// Asked through the session's who-object, the interface never outlives what
// it reaches; other who-objects do not answer it.
TEST(QuiUTI, TheInterfaceOutlivesItsWhoObjectHarmlessly) {
  TQuiDurand t;
  const IPtr<IQuiUtilisateurUTI> utilisateur = t.Interface();
  EXPECT_EQ(utilisateur.Get(), t.Interface().Get()) << "one object per who-object";
  // The interface object lives on through its own pointer. Even the Ident then reads 0, whereas it
  // survives the loss of the base.
  t.Qui.reset();
  EXPECT_EQ(utilisateur->GetNumero(), 0u);
  EXPECT_EQ(utilisateur->GetIdent(), 0u);
  EXPECT_EQ(utilisateur->GetIdentifiantCAS(), u"");

  TQuiAdminServeur admin(7);
  IPtr<IQuiUtilisateurUTI> aucun;
  EXPECT_FALSE(Supports<IQuiUtilisateurUTI>(&admin, aucun));
  EXPECT_FALSE(Supports<IQuiUtilisateurUTI>(static_cast<TQui*>(nullptr), aucun));
  EXPECT_TRUE(admin.EstAdminServeur());
}

TEST(QuiUTIBaseProduit, IsRecognisedAndAsksItsBaseForItsDataServer) {
  TQuiDurand t;
  TXiServeurDonnees* serveurs = t.Base->GetTable<TXiServeurDonnees>();
  const uint32_t s1 = serveurs->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"s1", u"s1"));
  const uint32_t s2 = serveurs->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"s2", u"s2"));
  // Durand administers s1 only, so the answer tells which server number was used.
  t.Base->GetTable<TXiAffectationUtilisateur>()->CreerArticle(
      TypeAffectationUtilisateur{0, s1, t.CreerGroupe(u"Admins", GA_Admin, OCGU_Admin), t.Numero, false});
  const IPtr<TAccesseurBaseProduitDeTest> accesseur = Creer<TAccesseurBaseProduitDeTest>(s1);
  std::unique_ptr<TQui> qui =
      std::make_unique<TQuiUTIBaseProduit>(t.Gestion, static_cast<int32_t>(t.Ident), accesseur);

  TQuiUTIBaseProduit* produit = nullptr;
  ASSERT_TRUE(EstQuiUTIBaseProduit(qui.get(), produit));
  EXPECT_EQ(produit, qui.get());
  EXPECT_TRUE(produit->EstAdministrateurServeurDonneesProduit());
  EXPECT_TRUE(produit->EstAdministrateurServeurDonneesProduit());
  EXPECT_EQ(accesseur->Questions, 1) << "the data server is kept";
  // The new number is seen only after the reset, which brings the second question and, on s2, the
  // answer false.
  accesseur->Serveur = s2;
  qui->ReinitialiserCaches(nullptr, nullptr, nullptr);
  EXPECT_FALSE(produit->EstAdministrateurServeurDonneesProduit());
  EXPECT_EQ(accesseur->Questions, 2);
  t.Gestion->SetBase(nullptr);
  EXPECT_FALSE(produit->EstAdministrateurServeurDonneesProduit());

  // The pointer still holds the earlier result, so this also proves that a failed recognition sets
  // it to null.
  EXPECT_FALSE(EstQuiUTIBaseProduit(t.Qui.get(), produit));
  EXPECT_EQ(produit, nullptr);
  EXPECT_FALSE(EstQuiUTIBaseProduit(nullptr, produit));
}

}  // namespace
}  // namespace ql::test_QuiUTI
