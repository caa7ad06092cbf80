/*
 * Checks a family of access-right classes by asking them the same questions for seven acting users
 * and, where they exist, for the two fixed flavours "application" and "import". TBaseDroits builds
 * one user base with servers, profiles and users; CreerDroit turns a column into the matching
 * right object; VerifierReponses asks each question and compares the answer with one character of
 * the expected row. The remaining tests change that base first: no open base, no password-right
 * manager, a missing profile, a promoted or deleted user, a single data server. Acting users and
 * rights go through the shared Gestion, so replacing its base changes what rights already created
 * will answer.
 */
#include "controller/logins/DroitsAdministratifsUTI.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/logins/EnsembleDroitsFonctionnels.h"
#include "controller/logins/GestionDroitsFonctionnelsAdmin.h"
#include "controller/logins/GestionnaireDroitModifMdPUtilisateurKX.h"
#include "controller/logins/I_GestionDroitsFonctionnelsAdmin.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_DroitsAdministratifsUTI {
namespace {

// The data server of a product base.
class TAccesseurBaseProduitDroits : public TImplemente<TObjetInterfacable, IAccesseurBaseProduit> {
  QL_CLASSE(TAccesseurBaseProduitDroits, TObjetInterfacable)

 public:
  explicit TAccesseurBaseProduitDroits(uint32_t AServeur) : TImplemente(true), Serveur(AServeur) {}
  // The flag has no influence here: the number given at construction comes back for either value.
  uint32_t GetNumeroServeurDonnees(bool) override { return Serveur; }

  uint32_t Serveur;
};

// The acting users, in the columns' order of the answer tables.
enum TActeur : size_t { Simple, Potentiel, AdminSD1, AdminSD1Sans111, AdminSD1NonPotentiel, Super, SPR, kNombreActeurs };
// The two fixed flavours follow the acting users.
constexpr size_t kApplication = kNombreActeurs;
// With seven acting users the application column is 7 and import is 8, so a full row of answers
// has nine characters once its spaces are removed.
constexpr size_t kImport = kNombreActeurs + 1;
// Indexed by column number in the failure traces, so the names must stay in the order of TActeur,
// followed by application and import.
constexpr const char* kNomsColonnes[] = {"plain user",  "potential administrator", "administrator of SD1",
                                         "administrator of SD1 without the password right",
                                         "administrator of SD1 without FU_AdminBasePotentiel",
                                         "super-administrator", "SPR user", "application", "import"};

// A user base of two data servers (SD1, SD2) with a secondary server each,
// three profiles (Admins: GA_Admin with the password right; AutresAdmins:
// GA_Admin without it; Modif: GA_Modif), the acting users:
// - Simple: no function, in Modif on SD1;
// - Potentiel: FU_AdminBasePotentiel, no profile;
// - AdminSD1: FU_AdminBasePotentiel, in Admins on SD1;
// - AdminSD1Sans111: FU_AdminBasePotentiel, in AutresAdmins on SD1;
// - AdminSD1NonPotentiel: no function, in Admins on SD1;
// - Super: FU_SuperAdministrateur only, no profile;
// - SPR: the table's SPR user, FU_AdminBasePotentiel only, no profile;
// and two users acted upon: Cible (no function) and SuperCible
// (FU_SuperAdministrateur). The password-right manager is registered in the
// base's extension dictionary as the controller's instantiator does, over
// the real functional-rights manager.
struct TBaseDroits : TBaseUtilisateursDeTest {
  // Each step uses numbers returned by an earlier one: servers come before the secondary servers
  // and assignments that refer to them, profiles before the users put into them, and users before
  // the acting-user objects. Moving a step up would pass on a number that is still 0.
  TBaseDroits() {
    TXiServeurDonnees* serveurs = Base->GetTable<TXiServeurDonnees>();
    SD1 = serveurs->CreerArticle(ServeurDonnees(u"G1", u"SD1"));
    SD2 = serveurs->CreerArticle(ServeurDonnees(u"G2", u"SD2"));
    TXiServeurSecondaire* secondaires = Base->GetTable<TXiServeurSecondaire>();
    // Each secondary server hangs from a different data server, which lets the table ask about SS1
    // and SS2 and see the answers follow SD1 and SD2.
    SS1 = secondaires->CreerArticle(ServeurSecondaire(u"GS1", u"SS1", GSS_ServeurHttp, SD1));
    SS2 = secondaires->CreerArticle(ServeurSecondaire(u"GS2", u"SS2", GSS_ServeurHttp, SD2));
    // The bound contains right 220, the password right, and the default GA_Admin set does not.
    // That is the difference between the two administrator profiles, and it shows in the
    // PeutAffecterMotDePasse rows: AdminSD1 gets '1' on SD1 where AdminSD1Sans111 gets '0'.
    Admins = CreerGroupeDroits(u"Admins", GA_Admin, BorneDroitsAdministrateur());
    AutresAdmins = CreerGroupeDroits(u"AutresAdmins", GA_Admin, DroitsFonctionnelsAdminParDefaut(GA_Admin));
    Modif = CreerGroupeDroits(u"Modif", GA_Modif, DroitsFonctionnelsAdminParDefaut(GA_Modif));

    Numeros[Simple] = CreerUtilisateur(u"simple");
    // Simple is given a profile on purpose: belonging to SD1 through a GA_Modif profile must not
    // open the rights that a GA_Admin profile opens.
    AffecterSurServeur(SD1, Modif, Numeros[Simple]);
    Numeros[Potentiel] = CreerUtilisateur(u"potentiel", {FU_AdminBasePotentiel});
    Numeros[AdminSD1] = CreerUtilisateur(u"admin", {FU_AdminBasePotentiel});
    AffecterSurServeur(SD1, Admins, Numeros[AdminSD1]);
    Numeros[AdminSD1Sans111] = CreerUtilisateur(u"admin-sans-111", {FU_AdminBasePotentiel});
    AffecterSurServeur(SD1, AutresAdmins, Numeros[AdminSD1Sans111]);
    // Administers SD1 by profile alone. Comparing this column with AdminSD1 separates the answers
    // that need FU_AdminBasePotentiel, such as PeutCreerServeur, from those that only need the
    // profile, such as PeutGererAffectations(SD1).
    Numeros[AdminSD1NonPotentiel] = CreerUtilisateur(u"admin-non-potentiel");
    AffecterSurServeur(SD1, Admins, Numeros[AdminSD1NonPotentiel]);
    Numeros[Super] = CreerUtilisateur(u"super", {FU_SuperAdministrateur});
    Numeros[SPR] = CreerUtilisateur(u"spr", {FU_AdminBasePotentiel});
    // The SPR user is designated by number in the users table, not by a function or a profile, so
    // the user must exist before this call.
    Utilisateurs->SetNumeroSPR(Numeros[SPR]);
    Cible = CreerUtilisateur(u"cible");
    SuperCible = CreerUtilisateur(u"super-cible", {FU_SuperAdministrateur});
    for (size_t acteur = 0; acteur < kNombreActeurs; ++acteur) {
      // Acting users are identified by their Ident, while assignments and questions use the
      // article number. The Ident is read back from the table, so this loop has to follow the
      // creation of all seven users.
      Quis[acteur] = std::make_unique<TQuiUTI>(Gestion, static_cast<int32_t>(Utilisateurs->GetIdent(Numeros[acteur])));
    }

    // Two dictionaries are chained here. The functional-rights manager goes into Application, and
    // the password-right manager is built over Application to find it there.
    Application.AjouterExtension(IGestionDroitsFonctionnelsAdmin::IID,
                                 IPtr<IInterface>(Creer<TGestionDroitsFonctionnelsAdmin>(Gestion)));
    // The password-right manager itself is registered in the base's own dictionary. Removing it
    // from there is how a later test takes the password right away from administrators while
    // leaving Application untouched.
    Base->GetDictionnaireExtensions().AjouterExtension(
        IGestionnaireDroitModifMdPUtilisateur::IID,
        IPtr<IInterface>(Creer<TGestionnaireDroitModifMdPUtilisateurKX>(Application)));
  }

  // Creates a profile holding exactly the given rights, converted to their stored bytes, and
  // returns its number for later assignments.
  uint32_t CreerGroupeDroits(String ANom, TypeGenreAutorisation AAutorisation,
                             const TypeEnsembleDroitsFonctionnels& ADroits) {
    TypeGroupeUtilisateurs groupe;
    // Runs before the three fields are set, so that nothing it writes into the record can replace
    // them.
    Groupes->PreparerNouvelArticle(&groupe);
    groupe.Nom = std::move(ANom);
    groupe.Autorisations = AAutorisation;
    groupe.Droits = OctetsDepuisEnsembleDroits(ADroits);
    return Groupes->CreerArticle(groupe);
  }
  // A created number of 0 counts as a failure. ASSERT_NE only leaves this helper, so the calling
  // constructor goes on, but the test is still marked as failed.
  void AffecterSurServeur(uint32_t AServeur, uint32_t AGroupe, uint32_t AUtilisateur) {
    ASSERT_NE(Base->GetTable<TXiAffectationUtilisateur>()->CreerArticle(
                  TypeAffectationUtilisateur{0, AServeur, AGroupe, AUtilisateur, false}),
              0u);
  }
  // The base serves SD1 alone (a product's user base).
  void ServirSD1Seul() {
    // Both settings go together: the first switches the table to single-server mode, the second
    // names SD1 as that server. SD2 and its secondary server stay in their tables. Call it before
    // asking the questions that depend on the base having a data server of its own.
    TXiServeurDonnees* serveurs = Base->GetTable<TXiServeurDonnees>();
    serveurs->SetModeMonoServeur(true);
    serveurs->SetNumeroServeurDonneesUnique(SD1);
  }
  IPtr<IGestionBaseUtilisateurs> GetGestion() const { return IPtr<IGestionBaseUtilisateurs>(Gestion); }
  IPtr<IQuiUtilisateurUTI> QuiUtilisateur(size_t AActeur) const {
    IPtr<IQuiUtilisateurUTI> qui;
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(Supports<IQuiUtilisateurUTI>(Quis[AActeur].get(), qui));
    return qui;
  }

  uint32_t SD1 = 0, SD2 = 0, SS1 = 0, SS2 = 0;
  uint32_t Admins = 0, AutresAdmins = 0, Modif = 0;
  std::array<uint32_t, kNombreActeurs> Numeros{};
  uint32_t Cible = 0, SuperCible = 0;
  // Initialised from the inherited Base, which is already built at this point, and therefore ready
  // when the constructor body creates the acting users over it.
  IPtr<TGestionBaseUtilisateursDeTest> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Base.get());
  // The application's extension dictionary.
  TDictionnaireExtensions Application;
  // Declared after Gestion, so the acting users are destroyed before the fixture releases it.
  // Rights receive plain pointers to these objects, so the fixture has to outlive every right made
  // from it.
  std::array<std::unique_ptr<TQuiUTI>, kNombreActeurs> Quis;
};

// A question to a right (ASoi: the acting user's number) and its answer in
// each column: one character per column, '1' true, '0' false, '-' where the
// flavour has no such right; spaces are for the eye.
template <class I>
struct TQuestion {
  const char* Nom;
  // ASoi is passed in because "self" differs from column to column. A question about somebody else
  // ignores it and takes Cible or SuperCible from the base.
  std::function<bool(I&, const TBaseDroits&, uint32_t ASoi)> Poser;
  // The position of a character decides whom it concerns: in "0111001 1-" the '1' at position 6 is
  // the SPR user, the '1' after the space is the application and '-' says that import has no such
  // right.
  const char* Reponses;
};

// The right of a column; nil when the flavour has none.
template <class I>
IPtr<I> CreerDroit(const TBaseDroits& ABase, size_t AColonne);

// Exists in all nine columns, so its rows contain no '-'. The two fixed flavours take neither the
// base nor an acting user, which is why their answers stay the same when the base is closed.
template <>
IPtr<IDroitGestionSecuriteUTI> CreerDroit(const TBaseDroits& ABase, size_t AColonne) {
  if (AColonne == kApplication) return Creer<TDroitGestionSecuriteUTIApplication>();
  if (AColonne == kImport) return Creer<TDroitGestionSecuriteUTImportBaseUTI>();
  return Creer<TDroitGestionSecuriteUTIAdministratifKX>(ABase.GetGestion(), ABase.Quis[AColonne].get());
}
// The import flavour has no server right, hence the nil result and the '-' that ends every row of
// this table.
template <>
IPtr<IDroitGestionServeur> CreerDroit(const TBaseDroits& ABase, size_t AColonne) {
  if (AColonne == kApplication) return Creer<TDroitGestionServeurApplication>();
  if (AColonne == kImport) return nullptr;
  return Creer<TDroitGestionServeurAdministratifKX>(ABase.GetGestion(), ABase.Quis[AColonne].get());
}
// Unlike the neighbouring administrative rights, this one receives the acting user as an
// IQuiUtilisateurUTI interface and not as a pointer to the TQuiUTI object, so it goes through
// QuiUtilisateur.
template <>
IPtr<IDroitGestionNotifsApplicatives> CreerDroit(const TBaseDroits& ABase, size_t AColonne) {
  if (AColonne == kApplication) return Creer<TDroitGestionNotifsApplicativesApplication>();
  if (AColonne == kImport) return nullptr;
  return Creer<TDroitGestionNotifsApplicativesAdministratif>(ABase.GetGestion(), ABase.QuiUtilisateur(AColonne));
}
template <>
IPtr<IDroitsAdministration> CreerDroit(const TBaseDroits& ABase, size_t AColonne) {
  // One comparison rules out both fixed flavours, since kApplication equals kNombreActeurs and
  // kImport follows it. It also keeps the index into Quis within range.
  if (AColonne >= kNombreActeurs) return nullptr;
  return Creer<TDroitsAdministrationAdministratifConnecte>(ABase.GetGestion(), ABase.Quis[AColonne].get());
}
// Only the application has this right. The base stays unnamed because no column needs it.
template <>
IPtr<IDroitsImportExportBaseProduit> CreerDroit(const TBaseDroits&, size_t AColonne) {
  if (AColonne == kApplication) return Creer<TDroitsImportExportBaseProduitApplication>();
  return nullptr;
}

// Asks every question of every column's right. ASansBase: every
// administrative answer is expected false.
template <class I>
void VerifierReponses(const TBaseDroits& ABase, std::span<const TQuestion<I>> AQuestions, bool ASansBase = false) {
  for (const TQuestion<I>& question : AQuestions) {
    std::string reponses(question.Reponses);
    // Spaces must go before anything is indexed, so that the character at position n belongs to
    // column n: "0111001 11" becomes "011100111".
    std::erase(reponses, ' ');
    // Fatal, because a shorter row would be indexed past its end in the loop below. Forgetting a
    // column in a new row stops here with the question's name.
    ASSERT_EQ(reponses.size(), kImport + 1) << question.Nom;
    for (size_t colonne = 0; colonne <= kImport; ++colonne) {
      SCOPED_TRACE(std::string(question.Nom) + ", " + kNomsColonnes[colonne]);
      const IPtr<I> droit = CreerDroit<I>(ABase, colonne);
      // Checks both directions: a right that exists where the row says '-' fails just like a
      // missing one. Being fatal, it also guarantees that the answer below is asked of an existing
      // right only where a '0' or '1' is expected.
      ASSERT_EQ(!droit, reponses[colonne] == '-');
      if (!droit) continue;
      // The fixed flavours have no acting user, so "self" falls back to Cible for them and their
      // self and other questions concern the same person.
      const uint32_t soi = colonne < kNombreActeurs ? ABase.Numeros[colonne] : ABase.Cible;
      // Without a base only the first seven columns are forced to false. The row "0111001 11" is
      // then checked as "0000000 11": application and import keep their own answers.
      const bool attendu = reponses[colonne] == '1' && !(ASansBase && colonne < kNombreActeurs);
      EXPECT_EQ(question.Poser(*droit, ABase, soi), attendu);
    }
  }
}

using TBase = const TBaseDroits&;

// Columns: plain, potential, admin SD1, admin SD1 without 111, admin SD1
// without FU_AdminBasePotentiel, super, SPR | application, import.
const TQuestion<IDroitGestionSecuriteUTI> kQuestionsSecurite[] = {
    {"PeutGererSecuriteCompte(self)", [](auto& d, TBase, uint32_t s) { return d.PeutGererSecuriteCompte(s); },
     "1111111 01"},
    {"PeutGererSecuriteCompte(other)", [](auto& d, TBase b, uint32_t) { return d.PeutGererSecuriteCompte(b.Cible); },
     "0000000 01"},
    {"PeutReinitialiserSecurite", [](auto& d, TBase, uint32_t) { return d.PeutReinitialiserSecurite(); },
     "0111001 11"},
    {"PeutModifierIdentification(self)", [](auto& d, TBase, uint32_t s) { return d.PeutModifierIdentification(s); },
     "1111111 11"},
    {"PeutModifierIdentification(other)",
     [](auto& d, TBase b, uint32_t) { return d.PeutModifierIdentification(b.Cible); }, "0111001 11"},
    {"PeutAffecterMotDePasse(other, SD1)",
     [](auto& d, TBase b, uint32_t) { return d.PeutAffecterMotDePasse(b.Cible, b.SD1); }, "0010111 11"},
    {"PeutAffecterMotDePasse(other, SD2)",
     [](auto& d, TBase b, uint32_t) { return d.PeutAffecterMotDePasse(b.Cible, b.SD2); }, "0000011 11"},
    {"PeutAffecterMotDePasse(super-administrator, SD1)",
     [](auto& d, TBase b, uint32_t) { return d.PeutAffecterMotDePasse(b.SuperCible, b.SD1); }, "0000010 11"},
    {"PeutAffecterMotDePasse(no such user, SD1)",
     [](auto& d, TBase b, uint32_t) { return d.PeutAffecterMotDePasse(999, b.SD1); }, "0000010 11"},
    {"PeutForcerChangementMotDePasse(other, SD1)",
     [](auto& d, TBase b, uint32_t) { return d.PeutForcerChangementMotDePasse(b.Cible, b.SD1); }, "0010111 11"},
    {"PeutForcerChangementMotDePasse(super-administrator, SD1)",
     [](auto& d, TBase b, uint32_t) { return d.PeutForcerChangementMotDePasse(b.SuperCible, b.SD1); }, "0000010 11"},
    {"PeutGererPolitiqueSecurite", [](auto& d, TBase, uint32_t) { return d.PeutGererPolitiqueSecurite(); },
     "0000010 10"},
};

// Three patterns recur. "0111001" follows FU_AdminBasePotentiel, which Super does not have.
// "0011111" is for whoever administers SD1: its three administrators, Super and SPR. "0000011" is
// the same question on SD2, where only Super and SPR remain. A secondary server follows its data
// server, and one that does not exist is refused to all seven users, while the application still
// answers true.
const TQuestion<IDroitGestionServeur> kQuestionsServeur[] = {
    {"PeutCreerServeur", [](auto& d, TBase, uint32_t) { return d.PeutCreerServeur(); }, "0111001 1-"},
    {"PeutGererAffectations(SD1)", [](auto& d, TBase b, uint32_t) { return d.PeutGererAffectations(b.SD1); },
     "0011111 1-"},
    {"PeutGererAffectations(SD2)", [](auto& d, TBase b, uint32_t) { return d.PeutGererAffectations(b.SD2); },
     "0000011 1-"},
    {"PeutAffecterAuGroupe(SD1, Modif)",
     [](auto& d, TBase b, uint32_t) { return d.PeutAffecterAuGroupe(b.SD1, b.Modif); }, "0011111 1-"},
    // Into an administrators' profile: its members and super-administrators
    // (the SPR user's profile is the first administrators' one by name).
    {"PeutAffecterAuGroupe(SD1, Admins)",
     [](auto& d, TBase b, uint32_t) { return d.PeutAffecterAuGroupe(b.SD1, b.Admins); }, "0010111 1-"},
    {"PeutAffecterAuGroupe(SD1, AutresAdmins)",
     [](auto& d, TBase b, uint32_t) { return d.PeutAffecterAuGroupe(b.SD1, b.AutresAdmins); }, "0001010 1-"},
    {"PeutAffecterAuGroupe(SD2, Modif)",
     [](auto& d, TBase b, uint32_t) { return d.PeutAffecterAuGroupe(b.SD2, b.Modif); }, "0000011 1-"},
    {"PeutModifierServeurDonnees(SD1)", [](auto& d, TBase b, uint32_t) { return d.PeutModifierServeurDonnees(b.SD1); },
     "0011111 1-"},
    {"PeutModifierServeurDonnees(SD2)", [](auto& d, TBase b, uint32_t) { return d.PeutModifierServeurDonnees(b.SD2); },
     "0000011 1-"},
    {"PeutModifierServeurSecondaire(SS1 of SD1)",
     [](auto& d, TBase b, uint32_t) { return d.PeutModifierServeurSecondaire(b.SS1); }, "0011111 1-"},
    {"PeutModifierServeurSecondaire(SS2 of SD2)",
     [](auto& d, TBase b, uint32_t) { return d.PeutModifierServeurSecondaire(b.SS2); }, "0000011 1-"},
    {"PeutModifierServeurSecondaire(no such server)",
     [](auto& d, TBase, uint32_t) { return d.PeutModifierServeurSecondaire(999); }, "0000000 1-"},
};

// A notification to oneself alone is open to each acting user; other target lists need
// FU_AdminBasePotentiel, so Super is refused them with his single function. PeutGererCible goes
// the other way: it is granted for oneself and refused for another user, even to administrators,
// and the application is refused both.
const TQuestion<IDroitGestionNotifsApplicatives> kQuestionsNotifications[] = {
    {"PeutCreer(self)",
     [](auto& d, TBase, uint32_t s) {
       const uint32_t cibles[] = {s};
       return d.PeutCreer(cibles);
     },
     "1111111 1-"},
    {"PeutCreer(self, self)",
     [](auto& d, TBase, uint32_t s) {
       // Naming oneself twice is no longer the single-self case. The plain user drops from '1' to
       // '0' although no other person is concerned.
       const uint32_t cibles[] = {s, s};
       return d.PeutCreer(cibles);
     },
     "0111001 1-"},
    {"PeutCreer(other)",
     [](auto& d, TBase b, uint32_t) {
       const uint32_t cibles[] = {b.Cible};
       return d.PeutCreer(cibles);
     },
     "0111001 1-"},
    {"PeutCreer(no target)", [](auto& d, TBase, uint32_t) { return d.PeutCreer({}); }, "0111001 1-"},
    {"PeutSupprimer",
     [](auto& d, TBase, uint32_t) {
       // The fixture creates no notifications, so these numbers stand for nothing stored and the
       // expected answers vary with the acting user only.
       const uint32_t notifications[] = {1, 2};
       return d.PeutSupprimer(notifications);
     },
     "0111001 1-"},
    {"PeutSupprimerDeGenre", [](auto& d, TBase, uint32_t) { return d.PeutSupprimerDeGenre(); }, "0000000 1-"},
    {"PeutGererCible(self)", [](auto& d, TBase, uint32_t s) { return d.PeutGererCible(s); }, "1111111 0-"},
    {"PeutGererCible(other)", [](auto& d, TBase b, uint32_t) { return d.PeutGererCible(b.Cible); }, "0000000 0-"},
};

// SPR gets '0' here although he answers like Super in the SD2 rows of the server table: being the
// SPR user is not the same as holding FU_SuperAdministrateur.
const TQuestion<IDroitsAdministration> kQuestionsAdministration[] = {
    {"EstSuperAdministrateur", [](auto& d, TBase, uint32_t) { return d.EstSuperAdministrateur(); }, "0000010 --"},
};

const TQuestion<IDroitsImportExportBaseProduit> kQuestionsImportExport[] = {
    {"OperationReservee1 to 5",
     [](auto& d, TBase, uint32_t) {
       // The five answers are joined with &&, so a single false turns the whole row false, and the
       // failure message does not say which of the five it was.
       return d.OperationReservee1() && d.OperationReservee2() && d.OperationReservee3() && d.OperationReservee4() &&
              d.OperationReservee5();
     },
     "------- 1-"},
};

// Every question, administrative answers expected false when ASansBase.
void VerifierToutesReponses(const TBaseDroits& ABase, bool ASansBase) {
  // The right's interface is spelled out in each call because it cannot be deduced from a plain
  // array passed where a span is expected.
  VerifierReponses<IDroitGestionSecuriteUTI>(ABase, kQuestionsSecurite, ASansBase);
  VerifierReponses<IDroitGestionServeur>(ABase, kQuestionsServeur, ASansBase);
  VerifierReponses<IDroitGestionNotifsApplicatives>(ABase, kQuestionsNotifications, ASansBase);
  VerifierReponses<IDroitsAdministration>(ABase, kQuestionsAdministration, ASansBase);
  VerifierReponses<IDroitsImportExportBaseProduit>(ABase, kQuestionsImportExport, ASansBase);
}

TEST(DroitsAdministratifsUTI, EachRightAnswersByActingUserAndFlavour) {
  TBaseDroits base;
  VerifierToutesReponses(base, false);
}

// The base is withdrawn only after the fixture is complete, so the acting users were built from
// real Idents and it is the later questions that find no base.
TEST(DroitsAdministratifsUTI, WithoutOpenBaseEveryAdministrativeAnswerIsFalse) {
  TBaseDroits base;
  base.Gestion->SetBase(nullptr);
  VerifierToutesReponses(base, true);
  // Mode 2 is left out: the hosting-console test expects it to be false for every acting user even
  // with a base open.
  for (const uint8_t mode : {0, 1}) {
    EXPECT_FALSE(Creer<TDroitHebergementAdministratif>(base.GetGestion(), base.Quis[Super].get(), mode)
                     ->PeutAccederConsoleHebergement());
  }
  // Code 0x2000006 belongs to class 0, which a super-administrator holds when a base is open, so
  // the refusal here comes from the missing base and not from the code.
  EXPECT_FALSE(Creer<TDroitsAdministrationMetierAdministratifKX>(base.GetGestion(), base.Quis[Super].get())
                   ->PossedeDroit(0x2000006));
}

// Without the password-right manager in the base, only a super-administrator
// may set another user's password.
TEST(DroitsAdministratifsUTI, WithoutPasswordRightManagerOnlySuperAdministratorsSetPasswords) {
  TBaseDroits base;
  // Taken out of the base's dictionary before any right is created, so each right below works
  // without the manager from its first question.
  base.Base->GetDictionnaireExtensions().SupprimerExtension(IGestionnaireDroitModifMdPUtilisateur::IID);
  // With the manager present all three answer true for Cible on SD1, as the row "0010111" shows.
  // Here AdminSD1 and SPR must drop to false and Super alone keeps both answers.
  for (const TActeur acteur : {AdminSD1, SPR, Super}) {
    SCOPED_TRACE(kNomsColonnes[acteur]);
    const IPtr<TDroitGestionSecuriteUTIAdministratifKX> droit =
        Creer<TDroitGestionSecuriteUTIAdministratifKX>(base.GetGestion(), base.Quis[acteur].get());
    EXPECT_EQ(droit->PeutAffecterMotDePasse(base.Cible, base.SD1), acteur == Super);
    EXPECT_EQ(droit->PeutForcerChangementMotDePasse(base.Cible, base.SD1), acteur == Super);
  }
}

// Putting a user into a profile that does not exist is no refusal: the
// groups table says the profile is missing, once the data server is
// administered.
TEST(DroitsAdministratifsUTI, AssigningToAMissingProfileRaisesOnlyForAnAdministrator) {
  TBaseDroits base;
  const IPtr<TDroitGestionServeurAdministratifKX> admin =
      Creer<TDroitGestionServeurAdministratifKX>(base.GetGestion(), base.Quis[AdminSD1].get());
  // AdminSD1 administers SD1, so the question gets as far as looking up profile 999, and that
  // lookup raises. The cast discards a result that is never produced.
  EXPECT_THROW(static_cast<void>(admin->PeutAffecterAuGroupe(base.SD1, 999)), EExceptionArticleInexistant);
  // The same missing profile on SD2 gives a plain false: the data server is checked first, and the
  // refusal comes before the profile is looked up.
  EXPECT_FALSE(admin->PeutAffecterAuGroupe(base.SD2, 999));
}

// Rights keep no answer: a change of the base, or another base, is read at
// the next question, without the acting user's caches being reset.
TEST(DroitsAdministratifsUTI, ARightAskedAgainReadsTheBaseAsItIsNow) {
  TBaseDroits base;
  const IPtr<IGestionBaseUtilisateurs> gestion = base.GetGestion();
  // The plain user is chosen because all six questions below start out false for him, so any '1'
  // can only come from a later change.
  TQuiUTI* qui = base.Quis[Simple].get();
  // The four rights are created once and kept to the end of the test. Creating them again after
  // each change would hide an answer remembered from an earlier question.
  const IPtr<IDroitGestionServeur> serveur = Creer<TDroitGestionServeurAdministratifKX>(gestion, qui);
  const IPtr<IDroitGestionSecuriteUTI> securite = Creer<TDroitGestionSecuriteUTIAdministratifKX>(gestion, qui);
  const IPtr<IDroitsAdministration> administration = Creer<TDroitsAdministrationAdministratifConnecte>(gestion, qui);
  const IPtr<IDroitGestionNotifsApplicatives> notifications =
      Creer<TDroitGestionNotifsApplicativesAdministratif>(gestion, base.QuiUtilisateur(Simple));
  const uint32_t numero = base.Numeros[Simple];
  // Asks all six questions afresh at each call. The user appears twice in the target list because
  // a notification to himself alone would be granted from the start, and the first check expects
  // six refusals.
  const auto reponses = [&] {
    const uint32_t cibles[] = {numero, numero};
    return std::vector<bool>{serveur->PeutCreerServeur(), serveur->PeutGererAffectations(base.SD2),
                             securite->PeutModifierIdentification(base.Cible), securite->PeutGererPolitiqueSecurite(),
                             administration->EstSuperAdministrateur(), notifications->PeutCreer(cibles)};
  };
  const std::vector<bool> aucune(6, false);
  const std::vector<bool> toutes(6, true);
  ASSERT_EQ(reponses(), aucune);

  TypeUtilisateur utilisateur = base.Utilisateurs->GetArticle(numero);
  // Both functions are needed to turn all six answers true. FU_SuperAdministrateur opens the
  // assignments on SD2, the security policy and EstSuperAdministrateur; FU_AdminBasePotentiel
  // opens server creation, changing another user's identification and the two-target notification.
  utilisateur.FonctionsUtilisateur = {FU_SuperAdministrateur, FU_AdminBasePotentiel};
  ASSERT_TRUE(base.Utilisateurs->ModifierArticle(numero, utilisateur));
  EXPECT_EQ(reponses(), toutes) << "promoted";

  // Another base, where the same user (same Ident) is a plain user again.
  TBaseUtilisateursDeTest autre;
  // The counter is set one below the wanted value so that the next user created takes exactly that
  // Ident. The acting user is known by Ident, so without this he would match nobody here and the
  // answers would be false for the wrong reason.
  autre.Utilisateurs->SetCompteurIdent(base.Utilisateurs->GetIdent(numero) - 1);
  ASSERT_EQ(autre.Utilisateurs->GetIdent(autre.CreerUtilisateur(u"simple")), base.Utilisateurs->GetIdent(numero));
  base.Gestion->SetBase(autre.Base.get());
  EXPECT_EQ(reponses(), aucune) << "replaced base";
  // The promotion is still stored in the first base, so the six answers turn true again without
  // any new write. It also detaches Gestion from the second base before that one is destroyed.
  base.Gestion->SetBase(base.Base.get());
  EXPECT_EQ(reponses(), toutes) << "first base back";

  // The acting user deleted: his kept number answers nothing.
  TXiAffectationUtilisateur* affectations = base.Base->GetTable<TXiAffectationUtilisateur>();
  // The fixture's assignment on SD1 refers to this user, so it is found and deleted before he is.
  const uint32_t affectation[] = {affectations->ChercherNumero(base.SD1, numero)};
  ASSERT_TRUE(affectations->SupprimerArticles(affectation));
  const uint32_t numeros[] = {numero};
  ASSERT_TRUE(base.Utilisateurs->SupprimerArticles(numeros));
  EXPECT_EQ(reponses(), aucune) << "deleted";
}

// The classes of the business-administration codes and who holds each.
TEST(DroitsAdministratifsUTI, BusinessCodesAreControlledByTheirClass) {
  TBaseDroits base;
  // Makes SD1 the base's own data server, the same one that the product accessor below reports.
  base.ServirSD1Seul();
  const IPtr<TDroitsAdministrationMetierAdministratifKX> kx =
      Creer<TDroitsAdministrationMetierAdministratifKX>(base.GetGestion(), base.Quis[Super].get());
  const IPtr<TDroitsAdministrationMetierAdministratif> commun =
      Creer<TDroitsAdministrationMetierAdministratif>(base.GetGestion(), base.Quis[Super].get());
  // A user of a product base served by SD1, who administers SD1.
  TQuiUTIBaseProduit produit(base.GetGestion(), static_cast<int32_t>(base.Utilisateurs->GetIdent(base.Numeros[AdminSD1])),
                             Creer<TAccesseurBaseProduitDroits>(base.SD1));
  const IPtr<TDroitsAdministrationMetierAdministratifKX> kxProduit =
      Creer<TDroitsAdministrationMetierAdministratifKX>(base.GetGestion(), &produit);
  // The same person as in kxProduit, but without a product base. The two rights differ only in
  // that, and this one is refused every known code.
  const IPtr<TDroitsAdministrationMetierAdministratifKX> kxAdmin =
      Creer<TDroitsAdministrationMetierAdministratifKX>(base.GetGestion(), base.Quis[AdminSD1].get());
  const struct {
    uint32_t Code;
    int Genre;        // in the product's class; -1: unknown
    int GenreCommun;  // in the shared class; -1: unknown
  } kCodes[] = {
      {0x2000001, 1, -1}, {0x2000005, 1, -1}, {0x2000006, 0, -1}, {0x2000007, 1, -1}, {0x2000009, 1, -1},
      {0x1000001, 1, 1},  {0x1000002, 0, 0},  {0x1000003, 0, 0},  {0x1FFFFFE, 2, 2},  {0x1FFFFFF, 1, 1},
      {0x2000000, -1, -1}, {0x200000A, -1, -1}, {0x1000000, -1, -1}, {0x1000004, -1, -1}, {0x3000000, -1, -1},
      {0, -1, -1},
  };
  for (const auto& cas : kCodes) {
    SCOPED_TRACE(cas.Code);
    if (cas.Genre < 0) {
      // Asking for a code outside the table raises and does not answer false. Neighbours of the
      // valid ranges are listed for this reason: 0x2000000 and 0x200000A surround 0x2000001 to
      // 0x2000009.
      EXPECT_THROW(static_cast<void>(kx->PossedeDroit(cas.Code)), Exception);
    } else {
      EXPECT_EQ(kx->GenreControle(cas.Code), cas.Genre);
      // A super-administrator holds class 0; classes 1 and 2 are only for
      // a user of a product base administering its data server.
      EXPECT_EQ(kx->PossedeDroit(cas.Code), cas.Genre == 0);
      // Administering the data server does not bring class 0. For 0x1FFFFFE, of class 2, kx
      // answers false, kxProduit true and kxAdmin false; for 0x2000006, of class 0, only kx
      // answers true.
      EXPECT_EQ(kxProduit->PossedeDroit(cas.Code), cas.Genre != 0);
      EXPECT_FALSE(kxAdmin->PossedeDroit(cas.Code));
    }
    // The shared class knows just the 0x1 codes of the list. 0x2000001 is therefore class 1 for kx
    // and raises in commun, whereas 0x1000001 is class 1 in both.
    if (cas.GenreCommun < 0) {
      EXPECT_THROW(static_cast<void>(commun->GenreControle(cas.Code)), Exception);
    } else {
      EXPECT_EQ(commun->GenreControle(cas.Code), cas.GenreCommun);
    }
  }
  // The message gives the code in hexadecimal without a prefix, so 0x3000000 reads as 3000000.
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(kx->PossedeDroit(0x3000000)); }), u"Droit non géré (3000000)");
}

TEST(DroitsAdministratifsUTI, TheHostingConsoleFollowsTheRecordOrTheBasesOwnDataServer) {
  TBaseDroits base;
  // One flagged user has no administrator role and the other is a super-administrator, which makes
  // it visible whether an answer follows the record's flag or the administration of a server.
  for (const TActeur acteur : {Potentiel, Super}) {
    TypeUtilisateur utilisateur = base.Utilisateurs->GetArticle(base.Numeros[acteur]);
    utilisateur.AutorisationAccesConsoleHebergement = true;
    ASSERT_TRUE(base.Utilisateurs->ModifierArticle(base.Numeros[acteur], utilisateur));
  }
  // Builds one character per acting user in the order of TActeur, with a new right each time, so
  // the result compares directly with a row such as "0100010".
  const auto reponses = [&](uint8_t AMode) {
    std::string texte;
    for (size_t acteur = 0; acteur < kNombreActeurs; ++acteur) {
      texte += Creer<TDroitHebergementAdministratif>(base.GetGestion(), base.Quis[acteur].get(), AMode)
                       ->PeutAccederConsoleHebergement()
                   ? '1'
                   : '0';
    }
    return texte;
  };
  // Positions 1 and 5 are Potentiel and Super, the two flagged records. The same string is
  // expected again after the switch to a single server, so mode 0 does not depend on it.
  EXPECT_EQ(reponses(0), "0100010");
  // The controller's base serves several data servers: it has none of its own.
  EXPECT_EQ(reponses(1), "0000000");
  EXPECT_EQ(reponses(2), "0000000");
  base.ServirSD1Seul();
  EXPECT_EQ(reponses(0), "0100010");
  // Mode 1 ignores the flag: Potentiel has it and gets '0'. The five who pass are those who
  // administer SD1, the same pattern as PeutGererAffectations(SD1) in the server table.
  EXPECT_EQ(reponses(1), "0011111");
  EXPECT_EQ(reponses(2), "0000000");
}

}  // namespace
}  // namespace ql::test_DroitsAdministratifsUTI
