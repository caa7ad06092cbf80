/*
 * Tests the manager that translates between a group's stored rights and an array of true/false
 * fields. Reading cuts the stored rights down to the bound of the group's authorisation; writing
 * sends them uncut through the group service. The fixture puts a recording service behind the
 * base's service provider, so a test can look at the call sent, at what a later read returns, or
 * at what a failure does. The field-to-right table is checked separately, because both directions
 * of the translation rest on it.
 */
#include "controller/logins/GestionDroitsFonctionnelsAdmin.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/contrats/I_ServicesGroupesAffectations.h"
#include "controller/logins/GestionnaireDroitModifMdPUtilisateurKX.h"
#include "data/tables/XiObj.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"

namespace ql::test_GestionDroitsFonctionnelsAdmin {
namespace {

using TAppels = std::vector<std::string>;

TypeDetailDroitsFonctionnels Tous(bool AValeur) {
  TypeDetailDroitsFonctionnels detail;
  detail.fill(AValeur);
  return detail;
}

// The group service of the test: writes each call down, then stores the
// rights in the base's groups table, or raises when told to.
class TServiceGroupesDeTest : public TImplemente<TObjetInterfacable, IServiceGroupeUtilisateurs>,
                              public test::TServiceGroupeUtilisateursEnregistreur {
 public:
  explicit TServiceGroupesDeTest(TXiGroupeUtilisateurs& AGroupes) : TImplemente(true), FGroupes(AGroupes) {}

  // Records first and stores second. When Echec is set, the recording step raises and the table
  // stays as it was; for an absent group the call is noted before reading the group fails. The
  // bytes are stored as received, without applying any bound.
  void ModifierDroits(uint32_t ANumeroGroupe, const TypeDroitsGenreClientMetier& ADroits) override {
    TServiceGroupeUtilisateursEnregistreur::ModifierDroits(ANumeroGroupe, ADroits);
    TypeGroupeUtilisateurs groupe = FGroupes.GetArticle(ANumeroGroupe);
    groupe.Droits = ADroits;
    static_cast<void>(FGroupes.ModifierArticle(ANumeroGroupe, groupe));
  }

  TAppels Appels;
  // Set by a test to make every later call fail after it has been noted.
  bool Echec = false;

 protected:
  // Writes a call as Operation(first, second). The text is added to the list before the exception
  // is raised, so a refused call still counts among the calls received.
  void Noter(const char* AOperation, std::vector<std::string> AArguments) override {
    std::string appel = std::string(AOperation) + "(";
    for (size_t i = 0; i < AArguments.size(); ++i) appel += (i > 0 ? ", " : "") + AArguments[i];
    Appels.push_back(appel + ")");
    if (Echec) throw Exception(u"Droits insuffisants");
  }

 private:
  TXiGroupeUtilisateurs& FGroupes;
};

class GestionDroitsFonctionnelsAdmin : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path that SetDroitsGroupe depends on: the base asks Interlocuteur for the group service
    // and Interlocuteur offers Service. Breaking either link makes every store answer false.
    Interlocuteur->OffrirService<IServiceGroupeUtilisateurs>(IPtr<IServiceGroupeUtilisateurs>(Service));
    TSetupBaseXi::SetFournisseurServices(*Base.Base, Interlocuteur, nullptr);
    ServeurDonnees = Base.Base->GetTable<TXiServeurDonnees>()->CreerArticle(
        TBaseUtilisateursDeTest::ServeurDonnees(u"SD", u"SD"));
  }

  // Writes straight into the groups table and not through the service, so preparing a test leaves
  // Service->Appels empty.
  uint32_t CreerGroupe(String ANom, TypeGenreAutorisation AAutorisation, const TypeEnsembleDroitsFonctionnels& ADroits) {
    TypeGroupeUtilisateurs groupe;
    Base.Groupes->PreparerNouvelArticle(&groupe);
    groupe.Nom = std::move(ANom);
    groupe.Autorisations = AAutorisation;
    groupe.Droits = OctetsDepuisEnsembleDroits(ADroits);
    return Base.Groupes->CreerArticle(groupe);
  }
  // A user of that group on the test's data server.
  uint32_t CreerMembre(String ANom, uint32_t AGroupe) {
    // The membership holds for this fixture's data server only; the same user has no group on any
    // other server number.
    const uint32_t utilisateur = Base.CreerUtilisateur(std::move(ANom));
    static_cast<void>(Base.Base->GetTable<TXiAffectationUtilisateur>()->CreerArticle(
        TypeAffectationUtilisateur{0, ServeurDonnees, AGroupe, utilisateur, false}));
    return utilisateur;
  }

  // Has to stay the first member: Service takes a reference to its groups table, and Gestion is
  // built over its base.
  TBaseUtilisateursDeTest Base;
  uint32_t ServeurDonnees = 0;
  IPtr<TServiceGroupesDeTest> Service = Creer<TServiceGroupesDeTest>(*Base.Groupes);
  IPtr<TInterlocuteurEnregistreur> Interlocuteur =
      Creer<TInterlocuteurEnregistreur>("A", 8, std::make_shared<TJournalInterlocuteurs>());
  IPtr<TGestionDroitsFonctionnelsAdmin> Gestion =
      Creer<TGestionDroitsFonctionnelsAdmin>(Creer<TGestionBaseUtilisateursDeTest>(Base.Base.get()));
  // The application's, where the password-right manager finds Gestion.
  TDictionnaireExtensions Dictionnaire;
};

TEST(DroitsChampsFonctionnels, TheTableIsABijectionOfTheFieldsButTwoOntoRightsAboveZero) {
  // Collects the rights already met, so that a right used by two fields is caught at its second
  // insertion.
  std::set<int16_t> droits;
  for (size_t champ = 0; champ < kNombreChampsDroitsFonctionnels; ++champ) {
    SCOPED_TRACE(champ);
    const int16_t droit = kDroitsChampsFonctionnels[champ];
    // These two fields carry the marker for "no right" and skip the range checks, which they are
    // not meant to meet.
    if (champ == 122 || champ == 123) {
      EXPECT_EQ(droit, kChampSansDroit);
      continue;
    }
    EXPECT_GT(droit, 0);
    EXPECT_LT(droit, static_cast<int16_t>(kNombreDroitsFonctionnels));
    EXPECT_TRUE(droits.insert(droit).second) << "right " << droit << " shared";
  }
  EXPECT_EQ(droits.size(), kNombreChampsDroitsFonctionnels - 2);
  // Right 220 sits in byte 27, bit 4, since 27 × 8 + 4 = 220. It is the lone 10 near the end of
  // the byte string below.
  EXPECT_EQ(kDroitsChampsFonctionnels[kChampDroitModifMdPUtilisateurs], 220);
  // Every field true gives these bytes, worked out by hand from the table;
  // rights without field (2, 29, 54...) are lost on the way back.
  EXPECT_EQ(test::TexteOctets(OctetsDepuisEnsembleDroits(EnsembleDepuisDetailDroits(Tous(true)))),
            "FAFFFFDFFFFFBFFFFFFFFF00F0010000000080FFFFFF6FFF0300001000000000");
  // The way back from a full set: all 256 rights are present, yet fields 122 and 123 stay false
  // because no right feeds them.
  TypeDetailDroitsFonctionnels attendu = Tous(true);
  attendu[122] = attendu[123] = false;
  EXPECT_EQ(DetailDepuisEnsembleDroits(EnsembleDroitsFonctionnels({{0, 255}})), attendu);
  EXPECT_EQ(DetailDepuisEnsembleDroits(EnsembleDroitsFonctionnels({{2, 2}, {29, 29}, {54, 54}, {150, 150}})),
            Tous(false));
}

TEST_F(GestionDroitsFonctionnelsAdmin, AGroupsStoredRightsAreReadWithinTheBoundOfItsAuthorisation) {
  // Storing every right makes the bound the only thing that can limit what is read back.
  const TypeEnsembleDroitsFonctionnels tout = EnsembleDroitsFonctionnels({{0, 255}});
  const struct {
    const char16_t* Nom;
    TypeGenreAutorisation Autorisation;
    const TypeEnsembleDroitsFonctionnels& Borne;
  } kCas[] = {{u"Admin", GA_Admin, BorneDroitsAdministrateur()},
              {u"Modif", GA_Modif, BorneDroitsModification()},
              {u"ModifRestreinte", GA_ModifRestreinte, BorneDroitsRestreinte()},
              {u"Consult", GA_Consult, BorneDroitsRestreinte()}};
  for (const auto& cas : kCas) {
    const String nom = cas.Nom;
    SCOPED_TRACE(StringVersUtf8(nom));
    // All rights cut to the bound leave the bound itself, so the fields read must equal the
    // bound's own fields.
    EXPECT_EQ(Gestion->GetDroitsGroupe(CreerGroupe(nom, cas.Autorisation, tout)), DetailDepuisEnsembleDroits(cas.Borne));
    const TypeDetailDroitsFonctionnels droit1 =
        Gestion->GetDroitsGroupe(CreerGroupe(nom + u"-1", cas.Autorisation, EnsembleDroitsFonctionnels({{1, 1}})));
    // Right 1 (field 0) is outside the restricted bound.
    EXPECT_EQ(droit1[0], cas.Autorisation == GA_Admin || cas.Autorisation == GA_Modif);
    // Only an administrators' group carries the password right.
    const TypeDetailDroitsFonctionnels droit220 =
        Gestion->GetDroitsGroupe(CreerGroupe(nom + u"-220", cas.Autorisation, EnsembleDroitsFonctionnels({{220, 220}})));
    // Right 220 is stored in each of these groups, including the GA_Modif one, whose bound leaves
    // it out; the reading hides it there.
    EXPECT_EQ(droit220[kChampDroitModifMdPUtilisateurs], cas.Autorisation == GA_Admin);
  }
  // A group made with the administrators' default set has no password right.
  EXPECT_FALSE(Gestion->GetDroitsGroupe(CreerGroupe(u"Défaut", GA_Admin, DroitsFonctionnelsAdminParDefaut(GA_Admin)))
                   [kChampDroitModifMdPUtilisateurs]);
  // A missing group raises when its rights are read, whereas a missing user, in the next test,
  // gets the modification bound.
  EXPECT_THROW(static_cast<void>(Gestion->GetDroitsGroupe(999)), EExceptionArticleInexistant);
}

TEST_F(GestionDroitsFonctionnelsAdmin, AUsersRightsComeFromItsGroupOnTheDataServer) {
  const uint32_t admins = CreerGroupe(u"Admins", GA_Admin, BorneDroitsAdministrateur());
  // Stored with every right, so the narrower result expected for its member shows that the bound
  // also applies when reading through a user.
  const uint32_t consultants = CreerGroupe(u"Consultants", GA_Consult, EnsembleDroitsFonctionnels({{0, 255}}));
  const uint32_t admin = CreerMembre(u"admin", admins);
  const uint32_t consultant = CreerMembre(u"consultant", consultants);
  const uint32_t sansGroupe = Base.CreerUtilisateur(u"sansgroupe");
  const uint32_t spr = Base.CreerUtilisateur(u"spr");
  Base.Utilisateurs->SetNumeroSPR(spr);
  const TypeDetailDroitsFonctionnels administrateur = DetailDepuisEnsembleDroits(BorneDroitsAdministrateur());
  const TypeDetailDroitsFonctionnels modification = DetailDepuisEnsembleDroits(BorneDroitsModification());
  // Built while the dictionary is still empty. The manager is looked up when a question is asked,
  // so the registration that follows is enough, and its later removal takes effect too.
  const IPtr<TGestionnaireDroitModifMdPUtilisateurKX> droitMdP = Creer<TGestionnaireDroitModifMdPUtilisateurKX>(
      Dictionnaire);
  Dictionnaire.AjouterExtension(IGestionDroitsFonctionnelsAdmin::IID, IPtr<IInterface>(Gestion));
  const struct {
    const char* Nom;
    uint32_t Utilisateur;
    uint32_t Serveur;
    TypeDetailDroitsFonctionnels Attendu;
  } kCas[] = {
      {"supervisor, on any data server", spr, ServeurDonnees, administrateur},
      {"supervisor, without server", spr, 0, administrateur},
      {"administrators' member", admin, ServeurDonnees, administrateur},
      {"consultants' member", consultant, ServeurDonnees, DetailDepuisEnsembleDroits(BorneDroitsRestreinte())},
      {"member on another server", admin, ServeurDonnees + 1, modification},
      {"user without group", sansGroupe, ServeurDonnees, modification},
      {"no such user", 999, ServeurDonnees, modification},
  };
  for (const auto& cas : kCas) {
    SCOPED_TRACE(cas.Nom);
    const TypeDetailDroitsFonctionnels droits = Gestion->GetDroitsUtilisateur(cas.Utilisateur, cas.Serveur);
    EXPECT_EQ(droits, cas.Attendu);
    // The password-right manager must agree with the corresponding field of the rights just read,
    // whichever path produced them.
    EXPECT_EQ(droitMdP->PeutModifierMotDePasse(cas.Utilisateur, cas.Serveur),
              cas.Attendu[kChampDroitModifMdPUtilisateurs]);
  }
  // The two outcomes differ in this field, so the comparison in the loop has seen both a granted
  // and a refused password right.
  EXPECT_TRUE(administrateur[kChampDroitModifMdPUtilisateurs]);
  EXPECT_FALSE(modification[kChampDroitModifMdPUtilisateurs]);
  // Without the process-wide manager nobody may.
  Dictionnaire.SupprimerExtension(IGestionDroitsFonctionnelsAdmin::IID);
  // Asked for the supervisor, who was granted the right in the loop above, so the refusal comes
  // from the missing manager alone.
  EXPECT_FALSE(droitMdP->PeutModifierMotDePasse(spr, ServeurDonnees));
}

TEST_F(GestionDroitsFonctionnelsAdmin, RightsAreStoredThroughTheGroupServiceAsTheyStand) {
  // Both groups start with no rights, so whatever is read later was put there by SetDroitsGroupe.
  const uint32_t modificateurs = CreerGroupe(u"Modificateurs", GA_Modif, {});
  const uint32_t admins = CreerGroupe(u"Admins", GA_Admin, {});
  // No bound applies when writing: the password right reaches the store.
  EXPECT_TRUE(Gestion->SetDroitsGroupe(modificateurs, Tous(true)));
  EXPECT_EQ(Service->Appels,
            TAppels{"ModifierDroits(" + std::to_string(modificateurs) +
                    ", bytes:FAFFFFDFFFFFBFFFFFFFFF00F0010000000080FFFFFF6FFF0300001000000000)"});
  // The stored set still contains right 220, but the GA_Modif bound removes it on reading.
  // Changing the group's authorisation could therefore bring stored rights back into view.
  EXPECT_EQ(Gestion->GetDroitsGroupe(modificateurs),
            DetailDepuisEnsembleDroits(EnsembleDepuisDetailDroits(Tous(true)) & BorneDroitsModification()));
  // Fields 122 and 123 are never stored; rights 100-104 are outside the
  // administrator bound.
  EXPECT_TRUE(Gestion->SetDroitsGroupe(admins, Tous(true)));
  TypeDetailDroitsFonctionnels attendu = Tous(true);
  // Fields 4, 5, 6, 39 and 115 are the ones fed by rights 100 to 104. In the stored string these
  // are F0 in byte 12 and 01 in byte 13, where the administrator bound has zeros.
  for (size_t champ : {4, 5, 6, 39, 115, 122, 123}) attendu[champ] = false;
  EXPECT_EQ(Gestion->GetDroitsGroupe(admins), attendu);
}

TEST_F(GestionDroitsFonctionnelsAdmin, AFailedStoreAnswersFalse) {
  const uint32_t groupe = CreerGroupe(u"Groupe", GA_Admin, BorneDroitsModification());
  Service->Echec = true;
  EXPECT_FALSE(Gestion->SetDroitsGroupe(groupe, Tous(true)));
  // The call did reach the service, so the false above is its exception turned into an answer, and
  // it was not tried again.
  EXPECT_EQ(Service->Appels.size(), 1u);
  Service->Echec = false;
  // An absent group: the service's own refusal.
  EXPECT_FALSE(Gestion->SetDroitsGroupe(999, Tous(true)));
  // Neither failed attempt changed the existing group: it still reads as it was created.
  EXPECT_EQ(Gestion->GetDroitsGroupe(groupe), DetailDepuisEnsembleDroits(BorneDroitsModification()));
  // A base without group service, or no base at all.
  TSetupBaseXi::SetFournisseurServices(*Base.Base, nullptr, nullptr);
  // Without a service provider the manager does not write to the table itself; it answers false.
  EXPECT_FALSE(Gestion->SetDroitsGroupe(groupe, Tous(true)));
  const IPtr<TGestionDroitsFonctionnelsAdmin> sansBase =
      Creer<TGestionDroitsFonctionnelsAdmin>(Creer<TGestionBaseUtilisateursDeTest>(nullptr));
  EXPECT_FALSE(sansBase->SetDroitsGroupe(groupe, Tous(true)));
  // Reading without base: the modification bound, as for a base without
  // groups table.
  EXPECT_EQ(sansBase->GetDroitsGroupe(groupe), DetailDepuisEnsembleDroits(BorneDroitsModification()));
  EXPECT_EQ(sansBase->GetDroitsUtilisateur(1, 1), DetailDepuisEnsembleDroits(BorneDroitsModification()));
  // These four answers do not depend on a base being open.
  EXPECT_TRUE(sansBase->OperationReservee4() && sansBase->OperationReservee5() && sansBase->OperationReservee6() &&
              sansBase->OperationReservee7());
}

}  // namespace
}  // namespace ql::test_GestionDroitsFonctionnelsAdmin
