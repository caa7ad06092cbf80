/*
 * Checks the rules kept by the reference tables of a user base: profiles, families, countries,
 * regions, towns and assignment models. The profile cases are functions held in a table, and one
 * parameterised test runs each of them on a base built from the case's option byte; the other
 * tests build their own base. A test fills the tables, keeps the numbers that the creations
 * return, then compares searches and sorted lists with those numbers. Refusals show up in several
 * forms, an exception, false or 0, and the tests pin down which one each operation uses.
 */
#include "controller/baseutilisateurs/TablesReferenceBU.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/texte/GestionIcu.h"
#include "framework/texte/IntercepteurCompareString.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_TablesReferenceBU {
namespace {

using TNumeros = std::vector<uint32_t>;

// The profiles' rules, each case on a base of its own with its option byte.
struct TCasGroupes {
  const char* Nom;
  // Handed to the base's constructor before Verifier runs. Bit 0 selects how the administrators'
  // profile is known: clear, it is found by kind and name; set, it must be designated.
  uint8_t Options;
  // A plain function pointer, so the lambdas below cannot capture anything: all they work on comes
  // through ABase.
  void (*Verifier)(TBaseUtilisateursDeTest& ABase);
};

// A case's position gives its test name, so a case inserted in the middle renames those after it.
const TCasGroupes kCasGroupes[] = {
    {"a new profile: GA_Modif, 7200 s without automatic disconnection, Synchronise, OCGU_Utilisateur", 0,
     [](TBaseUtilisateursDeTest& ABase) {
       // The record is filled with other values first, so the checks prove that
       // PreparerNouvelArticle resets a used record and does not merely complete an empty one.
       TypeGroupeUtilisateurs groupe;
       groupe.Nom = u"reste";
       groupe.Droits = {1, 2};
       groupe.ConnexionAutorisee[GCM_ZTB] = true;
       ABase.Groupes->PreparerNouvelArticle(&groupe);
       EXPECT_EQ(groupe.Nom, u"");
       EXPECT_EQ(groupe.Autorisations, GA_Modif);
       EXPECT_FALSE(groupe.DeconnexionAuto);
       EXPECT_EQ(groupe.DelaiDeconnexion, 7200u);
       EXPECT_TRUE(groupe.Synchronise);
       EXPECT_EQ(groupe.OrigineCreation, OCGU_Utilisateur);
       EXPECT_FALSE(groupe.ConnexionAutorisee[GCM_ZTB]);
       EXPECT_FALSE(groupe.ConnexionAutorisee[GCM_VIESCOLAIRE]);
       EXPECT_TRUE(groupe.Droits.empty());
       // The preparation emptied the name, so one is set before the creation. Reading the article
       // back shows that the prepared delay is stored with it.
       groupe.Nom = u"Vie scolaire";
       const uint32_t numero = ABase.Groupes->CreerArticle(groupe);
       EXPECT_EQ(ABase.Groupes->GetArticle(numero).DelaiDeconnexion, 7200u);
     }},
    {"administrator profiles coexist; a second system profile of one origin is refused", 0,
     [](TBaseUtilisateursDeTest& ABase) {
       // No origin is passed for these two; the check on b further down shows that they get
       // OCGU_Utilisateur, the origin that several profiles may share.
       const uint32_t a = ABase.CreerGroupe(u"Profs");
       const uint32_t b = ABase.CreerGroupe(u"Surveillants");
       const uint32_t cpe = ABase.CreerGroupe(u"CPE", GA_Modif, OCGU_CPE);
       EXPECT_NE(a, 0u);
       EXPECT_NE(b, 0u);
       // The name is new, so only the origin already held by cpe can cause the refusal.
       EXPECT_THROW(ABase.CreerGroupe(u"CPE bis", GA_Modif, OCGU_CPE), EExceptionCreationImpossible);
       // The same rule on a modification: b keeps its own name and takes only the origin of cpe.
       // The stored record must still show the former origin after the exception.
       TypeGroupeUtilisateurs groupe = ABase.Groupes->GetArticle(b);
       groupe.OrigineCreation = OCGU_CPE;
       EXPECT_THROW(ABase.Groupes->ModifierArticle(b, groupe), EExceptionModificationImpossible);
       EXPECT_EQ(ABase.Groupes->GetArticle(b).OrigineCreation, OCGU_Utilisateur);
       // The origin search never answers an administrator's profile.
       EXPECT_EQ(ABase.Groupes->ChercherNumeroParOrigineCreation(OCGU_Utilisateur), 0u);
       EXPECT_EQ(ABase.Groupes->ChercherNumeroParOrigineCreation(OCGU_CPE), cpe);
       EXPECT_EQ(ABase.Groupes->ChercherNumeroParOrigineCreation(OCGU_Mairie), 0u);
     }},
    {"names are unique whatever their case, found in any case, listed by kind in name order", 0,
     [](TBaseUtilisateursDeTest& ABase) {
       // Created in reverse name order, so the expected list {alpha, zeta} cannot come from the
       // order of creation. Its lower-case initial also shows that case does not push alpha behind
       // Zeta.
       const uint32_t zeta = ABase.CreerGroupe(u"Zeta", GA_Consult);
       const uint32_t alpha = ABase.CreerGroupe(u"alpha", GA_Consult);
       const uint32_t modif = ABase.CreerGroupe(u"Beta", GA_Modif);
       EXPECT_THROW(ABase.CreerGroupe(u"ZETA"), EExceptionCreationImpossible);
       EXPECT_EQ(ABase.Groupes->ChercherNumeroParNom(u"ALPHA"), alpha);
       EXPECT_EQ(ABase.Groupes->ChercherNumeroParNom(u"Gamma"), 0u);
       EXPECT_EQ(ABase.Groupes->GetNumerosParAutorisation(GA_Consult), (TNumeros{alpha, zeta}));
       EXPECT_EQ(ABase.Groupes->GetNumerosParAutorisation(GA_Modif), (TNumeros{modif}));
       EXPECT_TRUE(ABase.Groupes->GetNumerosParAutorisation(GA_Admin).empty());
     }},
    {"EstGroupeAdministrateurs reads the kind, and raises for no profile", 0,
     [](TBaseUtilisateursDeTest& ABase) {
       const uint32_t admin = ABase.CreerGroupe(u"Direction", GA_Admin);
       const uint32_t autre = ABase.CreerGroupe(u"Profs");
       EXPECT_TRUE(ABase.Groupes->EstGroupeAdministrateurs(admin));
       EXPECT_FALSE(ABase.Groupes->EstGroupeAdministrateurs(autre));
       // No profile has this number. The call must raise, since a plain false would make a missing
       // profile look like an ordinary one.
       EXPECT_THROW(ABase.Groupes->EstGroupeAdministrateurs(autre + 10), EExceptionArticleInexistant);
     }},
    {"without bit 0 the administrators' profile is the GA_Admin one first by name, and follows a renaming", 0,
     [](TBaseUtilisateursDeTest& ABase) {
       EXPECT_EQ(ABase.Groupes->GetNumeroGroupeAdministrateurs(), 0u);
       // A GA_Modif profile never counts, even with a name that sorts before the two administrator
       // profiles created next. Of those, beta wins over zeta although it was created later.
       ABase.CreerGroupe(u"Administratifs", GA_Modif);
       EXPECT_EQ(ABase.Groupes->GetNumeroGroupeAdministrateurs(), 0u);
       const uint32_t zeta = ABase.CreerGroupe(u"Zeta", GA_Admin);
       const uint32_t beta = ABase.CreerGroupe(u"Beta", GA_Admin);
       EXPECT_EQ(ABase.Groupes->GetNumeroGroupeAdministrateurs(), beta);
       TypeGroupeUtilisateurs groupe = ABase.Groupes->GetArticle(beta);
       // Beta becomes Zulu, which sorts after Zeta, so the answer must move to zeta without any
       // other call.
       groupe.Nom = u"Zulu";
       ABase.Groupes->ModifierArticle(beta, groupe);
       EXPECT_EQ(ABase.Groupes->GetNumeroGroupeAdministrateurs(), zeta);
     }},
    {"without bit 0 the designation is refused and changes nothing", 0,
     [](TBaseUtilisateursDeTest& ABase) {
       const uint32_t admin = ABase.CreerGroupe(u"Direction", GA_Admin);
       const uint32_t autre = ABase.CreerGroupe(u"Profs");
       // The whole text is compared, so rewording the message breaks this check.
       EXPECT_EQ(MessageLeve([&] { ABase.Groupes->SetNumeroGroupeAdministrateurs(autre); }),
                 u"Appel de cette fonction interdite dans ce contexte");
       // The refused call must leave no trace: the answer is still the GA_Admin profile found by
       // name, and autre has not become protected, so its deletion succeeds.
       EXPECT_EQ(ABase.Groupes->GetNumeroGroupeAdministrateurs(), admin);
       EXPECT_FALSE(ABase.Groupes->EstNumeroProtege(autre));
       EXPECT_TRUE(ABase.Groupes->SupprimerArticle(autre));
     }},
    {"with bit 0 the designated profile can be neither changed nor deleted, and an emptying forgets it only", 1,
     [](TBaseUtilisateursDeTest& ABase) {
       const uint32_t premier = ABase.CreerGroupe(u"Direction", GA_Admin);
       const uint32_t admin = ABase.CreerGroupe(u"Administrateurs", GA_Admin);
       // Two GA_Admin profiles exist, yet the answer stays 0: with bit 0 neither kind nor name
       // designates a profile, only the call below does.
       EXPECT_EQ(ABase.Groupes->GetNumeroGroupeAdministrateurs(), 0u);
       // Designating a profile also protects its number. The checks on premier show that another
       // profile of the same kind stays free.
       ABase.Groupes->SetNumeroGroupeAdministrateurs(admin);
       EXPECT_EQ(ABase.Groupes->GetNumeroGroupeAdministrateurs(), admin);
       EXPECT_FALSE(ABase.Groupes->ArticleModifiable(admin));
       EXPECT_FALSE(ABase.Groupes->ArticleSupprimable(admin));
       EXPECT_TRUE(ABase.Groupes->ArticleModifiable(premier));

       TypeGroupeUtilisateurs groupe = ABase.Groupes->GetArticle(admin);
       groupe.Nom = u"Autre nom";
       EXPECT_THROW(ABase.Groupes->ModifierArticle(admin, groupe), EExceptionModificationImpossible);
       EXPECT_EQ(ABase.Groupes->GetArticle(admin).Nom, u"Administrateurs");
       // A refused deletion answers false, whereas the refused modification just above raises;
       // callers have to handle both forms.
       EXPECT_FALSE(ABase.Groupes->SupprimerArticle(admin));
       EXPECT_TRUE(ABase.Groupes->ArticleExiste(admin));
       EXPECT_TRUE(ABase.Groupes->SupprimerArticle(premier));

       // ViderTable removes even the protected profile that SupprimerArticle refused to delete.
       // The designation falls back to 0, but the number stays protected, so ArticleModifiable
       // still answers false for it.
       ABase.Groupes->ViderTable();
       EXPECT_EQ(ABase.Groupes->GetNbArticles(), 0);
       EXPECT_EQ(ABase.Groupes->GetNumeroGroupeAdministrateurs(), 0u);
       EXPECT_TRUE(ABase.Groupes->EstNumeroProtege(admin));
       EXPECT_FALSE(ABase.Groupes->ArticleModifiable(admin));
     }},
    {"protected numbers: added once, and every one refuses deletion", 1,
     [](TBaseUtilisateursDeTest& ABase) {
       const uint32_t groupe = ABase.CreerGroupe(u"Invités", GA_Consult);
       // True means that the number was added, false that it was already in the list; a duplicate
       // is not an error.
       EXPECT_TRUE(ABase.Groupes->AjouterNumeroProtege(groupe));
       EXPECT_FALSE(ABase.Groupes->AjouterNumeroProtege(groupe));
       // Protecting a number by hand does not designate its profile.
       EXPECT_EQ(ABase.Groupes->GetNumeroGroupeAdministrateurs(), 0u);
       // Deletion by list obeys the same protection: the call answers false and the only profile
       // remains.
       const uint32_t liste[] = {groupe};
       EXPECT_FALSE(ABase.Groupes->SupprimerArticles(liste));
       EXPECT_EQ(ABase.Groupes->GetNbArticles(), 1);
     }},
    {"the designated profile follows the transactions; the protection stays", 1,
     [](TBaseUtilisateursDeTest& ABase) {
       const uint32_t a = ABase.CreerGroupe(u"A", GA_Admin);
       const uint32_t b = ABase.CreerGroupe(u"B", GA_Admin);
       ABase.Groupes->SetNumeroGroupeAdministrateurs(a);
       // Two nested levels: a is designated outside, b in the first transaction, and the table is
       // emptied in the second. Cancelling the inner one brings b back, cancelling the outer one
       // brings a back.
       ABase.Groupes->DebutTransaction();
       ABase.Groupes->SetNumeroGroupeAdministrateurs(b);
       ABase.Groupes->DebutTransaction();
       ABase.Groupes->ViderTable();
       ABase.Groupes->AnnulerTransaction();
       EXPECT_EQ(ABase.Groupes->GetNumeroGroupeAdministrateurs(), b);
       ABase.Groupes->AnnulerTransaction();
       EXPECT_EQ(ABase.Groupes->GetNumeroGroupeAdministrateurs(), a);
       // b was protected inside a transaction that has since been cancelled, and still is: a
       // cancellation restores the designation but not the list of protected numbers.
       EXPECT_TRUE(ABase.Groupes->EstNumeroProtege(b));
       ABase.Groupes->DebutTransaction();
       // b is already protected here, and designating it again is still accepted. This time the
       // transaction is validated, so b remains.
       ABase.Groupes->SetNumeroGroupeAdministrateurs(b);
       ABase.Groupes->ValiderTransaction();
       EXPECT_EQ(ABase.Groupes->GetNumeroGroupeAdministrateurs(), b);
     }},
};

// GoogleTest finds this function through the argument's namespace and prints the case's sentence
// when a test fails; without it the structure would be shown as raw bytes.
void PrintTo(const TCasGroupes& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

// Holds no base of its own, because the base's constructor needs the option byte of the current
// parameter.
class GroupesUtilisateurs : public testing::TestWithParam<TCasGroupes> {};

TEST_P(GroupesUtilisateurs, Cas) {
  TBaseUtilisateursDeTest base(GetParam().Options);
  GetParam().Verifier(base);
}

INSTANTIATE_TEST_SUITE_P(TablesReferenceBU, GroupesUtilisateurs, testing::ValuesIn(kCasGroupes),
                         [](const testing::TestParamInfo<TCasGroupes>& AInfo) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, which the sentences in Nom do not respect, so the index is
                           // used: the first case is Cas0.
                           return "Cas" + std::to_string(AInfo.index);
                         });

TEST(TablesReferenceBU, FamillesParGenreEnOrdreDeNomEtClesUniques) {
  TBaseUtilisateursDeTest base;
  // A family carries a set of kinds and is listed under each of them, so zones is expected in both
  // lists below. The last argument sets the GUID apart: reusing 2 is refused further down.
  const uint32_t zones = base.CreerFamille(u"Zones", {GFBU_Utilisateur, GFBU_GroupeUtilisateurs}, 1);
  const uint32_t classes = base.CreerFamille(u"Classes", {GFBU_Utilisateur}, 2);
  const uint32_t equipes = base.CreerFamille(u"Équipes", {GFBU_GroupeUtilisateurs}, 3);
  base.CreerFamille(u"Vide", {}, 4);

  // Équipes comes before Zones although the code of É is higher than that of Z, so the order is a
  // linguistic one and not that of the character codes.
  EXPECT_EQ(base.Familles->GetNumerosParGenre(GFBU_GroupeUtilisateurs), (TNumeros{equipes, zones}));
  EXPECT_EQ(base.Familles->GetNbParGenre(GFBU_GroupeUtilisateurs), 2);
  EXPECT_EQ(base.Familles->GetNumerosParGenre(GFBU_Utilisateur), (TNumeros{classes, zones}));
  EXPECT_TRUE(base.Familles->GetNumerosParGenre(static_cast<TypeGenreFamilleBU>(9)).empty());

  EXPECT_THROW(base.CreerFamille(u"Autre", {}, 2), EExceptionCreationImpossible);       // GUID
  EXPECT_THROW(base.CreerFamille(u"CLASSES", {}, 5), EExceptionCreationImpossible);     // name
  // The modification obeys the same unique name as the creation: zones clashes with Zones, which
  // another family holds.
  TypeFamilleBU famille = base.Familles->GetArticle(equipes);
  famille.Nom = u"zones";
  EXPECT_THROW(base.Familles->ModifierArticle(equipes, famille), EExceptionModificationImpossible);
}

TEST(TablesReferenceBU, LibellesDesGenres) {
  const struct {
    TypeGenresFamillesBU Genres;
    const char16_t* Attendu;
  } cas[] = {
      {{GFBU_Utilisateur, GFBU_GroupeUtilisateurs}, u"Profils d'utilisation, Utilisateurs"},
      {{GFBU_Utilisateur}, u"Utilisateurs"},
      {{}, u""},
  };
  // The first case lists the users' kind first and expects its label last: the text does not
  // follow the order in which the set was written.
  for (const auto& c : cas) EXPECT_EQ(LibelleGenresFamillesBU(c.Genres), c.Attendu);
  EXPECT_EQ(LibelleGenreFamilleBU(GFBU_GroupeUtilisateurs), u"Profils d'utilisation");
  EXPECT_EQ(LibelleGenreFamilleBU(static_cast<TypeGenreFamilleBU>(5)), u"");
  // A bit without a kind adds no label.
  TypeGenresFamillesBU avecInconnu{GFBU_Utilisateur};
  // Writes bit 7 straight into the set's first byte, next to the bit of GFBU_Utilisateur, which
  // must still get its label.
  avecInconnu.FOctets[0] |= 0x80;
  EXPECT_EQ(LibelleGenresFamillesBU(avecInconnu), u"Utilisateurs");
}

TEST(TablesReferenceBU, PaysRegionsVillesRefusentUnNomOuUneNationaliteDejaPris) {
  TBaseUtilisateursDeTest base;
  // The first field is left at 0; the tests use the number that CreerArticle returns.
  const uint32_t france = base.Pays->CreerArticle(TypePaysBU{0, u"FR", u"France", u"Française"});
  const uint32_t belgique = base.Pays->CreerArticle(TypePaysBU{0, u"BE", u"Belgique", u"Belge"});
  // Each refused country clashes on one key alone: Monaco has a new name but a nationality already
  // taken, the next one a new nationality but a name already taken. Both differ from the stored
  // text by case.
  EXPECT_THROW(base.Pays->CreerArticle(TypePaysBU{0, u"MC", u"Monaco", u"française"}), EExceptionCreationImpossible);
  EXPECT_THROW(base.Pays->CreerArticle(TypePaysBU{0, u"XX", u"FRANCE", u"Autre"}), EExceptionCreationImpossible);
  TypePaysBU pays = base.Pays->GetArticle(belgique);
  // Belgique keeps its own name, so the nationality alone causes the refusal, and the search below
  // must still lead to france.
  pays.Nationalite = u"Française";
  EXPECT_THROW(base.Pays->ModifierArticle(belgique, pays), EExceptionModificationImpossible);
  EXPECT_EQ(base.Pays->ChercherNumeroParNationalite(u"FRANÇAISE"), france);
  EXPECT_EQ(base.Pays->ChercherNumeroParNom(u"belgique"), belgique);
  EXPECT_EQ(base.Pays->ChercherNumeroParNom(u"Italie"), 0u);

  const uint32_t paris = base.Villes->CreerArticle(TypeVilleBU{0, u"Paris"});
  EXPECT_THROW(base.Villes->CreerArticle(TypeVilleBU{0, u"PARIS"}), EExceptionCreationImpossible);
  EXPECT_EQ(base.Villes->ChercherNumeroParNom(u"pArIs"), paris);
  EXPECT_EQ(base.Villes->ChercherNumeroParNom(u"Lyon"), 0u);

  const uint32_t bretagne = base.Regions->CreerArticle(TypeRegionBU{0, u"Bretagne"});
  EXPECT_THROW(base.Regions->CreerArticle(TypeRegionBU{0, u"bretagne"}), EExceptionCreationImpossible);
  EXPECT_EQ(base.Regions->ChercherNumeroParNom(u"BRETAGNE"), bretagne);
}

// As the programs compare once their ICU collation (fr-FR) is installed:
// case never makes a new key, accents do.
TEST(TablesReferenceBU, ClesDeNomsSousLaCollationIcu) {
  // Creating this object installs the comparison interceptor. The assertion stops the test if that
  // failed, since the expectations below depend on the collation.
  IPtr<IGestionIcu> gestion = Creer<TGestionIcu>(true);
  ASSERT_TRUE(IntercepteurCompareString());
  {
    // The inner block destroys the base before the collation is removed, so its name keys are
    // never compared under two different orders.
    TBaseUtilisateursDeTest base;
    const uint32_t evry = base.Villes->CreerArticle(TypeVilleBU{0, u"Évry"});
    EXPECT_THROW(base.Villes->CreerArticle(TypeVilleBU{0, u"ÉVRY"}), EExceptionCreationImpossible);
    // ÉVRY was refused just above, but Evry without its accent is a new key. Each search must then
    // find its own town: évry gives evry, EVRY gives sansAccent.
    const uint32_t sansAccent = base.Villes->CreerArticle(TypeVilleBU{0, u"Evry"});
    EXPECT_EQ(base.Villes->ChercherNumeroParNom(u"évry"), evry);
    EXPECT_EQ(base.Villes->ChercherNumeroParNom(u"EVRY"), sansAccent);

    const uint32_t zones = base.CreerFamille(u"Zones", {GFBU_GroupeUtilisateurs}, 1);
    const uint32_t equipes = base.CreerFamille(u"équipes", {GFBU_GroupeUtilisateurs}, 2);
    const uint32_t etudes = base.CreerFamille(u"Études", {GFBU_GroupeUtilisateurs}, 3);
    // The first letters é and É weigh the same here, so the second letter decides: q before t puts
    // équipes ahead of Études. Zones, created first, comes last.
    EXPECT_EQ(base.Familles->GetNumerosParGenre(GFBU_GroupeUtilisateurs), (TNumeros{equipes, etudes, zones}));
  }
  // Releasing the object removes the interceptor, which would otherwise change the comparisons of
  // later tests in the same process.
  gestion = nullptr;
  EXPECT_FALSE(IntercepteurCompareString());
}

TEST(TablesReferenceBU, ModelesAffectation) {
  TBaseUtilisateursDeTest base;
  const uint32_t modele = base.CreerModeleServeurDonnees(u"Lycée");
  const uint32_t autreModele = base.CreerModeleServeurDonnees(u"Collège");
  const uint32_t g1 = base.CreerGroupe(u"Profs");
  const uint32_t g2 = base.CreerGroupe(u"Vie scolaire");
  const uint32_t u1 = base.CreerUtilisateur(u"Ana");
  const uint32_t u2 = base.CreerUtilisateur(u"Bob");
  const uint32_t u3 = base.CreerUtilisateur(u"Chloé");
  // Three users into two profiles, the higher profile first.
  const uint32_t a3 = base.Affecter(modele, g2, u3);
  const uint32_t a1 = base.Affecter(modele, g2, u1);
  const uint32_t a2 = base.Affecter(modele, g1, u2);
  base.Affecter(autreModele, g1, u1);

  // g2 holds two users but is listed once, and after g1 although it was used first.
  EXPECT_EQ(base.Modeles->GetGroupesDuModele(modele), (TNumeros{g1, g2}));
  // The records come in the order of their users u1, u2, u3, not in that of their creation, which
  // was a3, a1, a2.
  EXPECT_EQ(base.Modeles->GetNumerosDuModele(modele), (TNumeros{a1, a2, a3}));
  EXPECT_EQ(base.Modeles->GetUtilisateursDuGroupeDansModele(modele, g2), (TNumeros{u1, u3}));
  EXPECT_EQ(base.Modeles->GetUtilisateursDuGroupeDansModele(autreModele, g2), TNumeros{});
  EXPECT_TRUE(base.Modeles->GetGroupesDuModele(modele + 10).empty());

  // One placement of a user per model.
  EXPECT_THROW(base.Affecter(modele, g1, u1), EExceptionCreationImpossible);
  TypeModeleAffectationUtilisateur affectation = base.Modeles->GetArticle(a2);
  // Moves a2 from u2 to u3, who already has a3 in the same model.
  affectation.NumeroUtilisateur = u3;
  EXPECT_THROW(base.Modeles->ModifierArticle(a2, affectation), EExceptionModificationImpossible);

  // Each reference must designate a live article.
  const struct {
    // Each row has one bad reference, either 0 or 99, which no article has. The row {modele, 0,
    // u3} would also place u3 twice in modele, so the expected exception shows that the bad
    // reference is reported ahead of the duplicate.
    uint32_t Modele, Groupe, Utilisateur;
  } invalides[] = {{0, g1, u3}, {modele, 0, u3}, {autreModele, g1, 0}, {99, g1, u3}, {autreModele, 99, u3},
                   {autreModele, g1, 99}};
  for (const auto& c : invalides)
    EXPECT_THROW(base.Affecter(c.Modele, c.Groupe, c.Utilisateur), EExceptionReferencementInvalide);

  // None of the three may go while a model record designates it.
  EXPECT_THROW(base.Groupes->SupprimerArticle(g1), EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(base.ModelesServeursDonnees->SupprimerArticle(autreModele),
               EExceptionReferencementArticleSurSuppression);
  // A referenced article makes the deletion raise, unlike a protected profile, whose deletion
  // answers false.
  EXPECT_THROW(base.Utilisateurs->SupprimerArticle(u2), EExceptionReferencementArticleSurSuppression);
  // a2 was the only record that designated u2, so once it is gone the user can be deleted.
  EXPECT_TRUE(base.Modeles->SupprimerArticle(a2));
  EXPECT_TRUE(base.Utilisateurs->SupprimerArticle(u2));
}

}  // namespace
}  // namespace ql::test_TablesReferenceBU
