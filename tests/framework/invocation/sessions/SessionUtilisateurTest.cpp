/*
 * Checks a user session built from a creation record: its refusals once invalidated, its stack of
 * sessions, its fillers, its permanent and volatile extensions, and the reset of caches. Small
 * doubles count the calls they receive, and NouvelleSession builds the sessions of most tests.
 * Fillers get their first chance during creation and another at each CompleterRemplissage, which
 * then tells the rights present. Lookups go to the volatile dictionary before the permanent one,
 * while a cache reset reaches the who object and the extensions of both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_SessionUtilisateur {
namespace {

constexpr TGUID kGuidDroit = QL_GUID("{0C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5E}");

class TDroitEssai : public TImplemente<TObjetInterfacable, IDroitAbonneChargementBase> {
 public:
  TDroitEssai() : TImplemente(true) {}
  // CompleterRemplissage ends up here, so the count tells how many completions have reached this
  // right.
  void SurChargementBase() override { ++Appels; }
  int Appels = 0;
};

// Concerns every session; fills a TDroitEssai once Pret.
class TRemplisseurEssai : public TImplemente<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
 public:
  // AConcerne decides whether the filler takes part at all, whereas Pret only decides when it may
  // fill.
  TRemplisseurEssai(bool AConcerne, const TGUID& AGuid) : TImplemente(true), FConcerne(AConcerne), FGuid(AGuid) {}
  bool ConcerneSession(const IPtr<ISessionUtilisateur>&) override { return FConcerne; }
  bool PeutRemplir(const IPtr<ISessionUtilisateur>&) override { return Pret; }
  void RemplirSession(const IPtr<ISessionUtilisateur>& ASession) override {
    // Droit stays null until this runs, which is how the tests tell a filler that has filled from
    // one that has not.
    Droit = Creer<TDroitEssai>();
    ASession->AjouterExtension(FGuid, Droit);
  }
  bool Pret = false;
  IPtr<TDroitEssai> Droit;

 private:
  bool FConcerne;
  TGUID FGuid;
};

// The record is moved into the session along with its who object and fillers. Fillers that are
// ready have already run when Creer returns.
IPtr<TSessionUtilisateur> NouvelleSession(std::vector<IPtr<IRemplisseurSessionUtilisateur>> ARemplisseurs = {}) {
  TCreationSessionUtilisateur creation;
  creation.Genre = gsClientHttp;
  creation.IdSession = QL_GUID("{12345678-9ABC-4DEF-8123-456789ABCDEF}");
  creation.Qui = std::make_unique<TQuiAdminServeur>(12);
  creation.Remplisseurs = std::move(ARemplisseurs);
  return TSessionUtilisateur::Creer(std::move(creation));
}

TEST(SessionUtilisateur, AnInvalidSessionRefusesItsDataButNotItsWhoObject) {
  const IPtr<TSessionUtilisateur> session = NouvelleSession();
  EXPECT_EQ(session->GetGenre(), gsClientHttp);
  session->Invalider(0, 0);
  EXPECT_TRUE(session->EstInvalide());
  // One loop covers reads, additions, removals and Toucher. The additions pass a null extension
  // and still raise, so validity is checked whatever the argument.
  for (const auto& lecture : std::vector<std::function<void()>>{
           [&] { session->GetGenre(); }, [&] { session->GetIdSession(); }, [&] { session->GetExtensions(); },
           [&] { session->GetDescripteurAcces(); }, [&] { session->AjouterExtension(kGuidDroit, nullptr); },
           [&] { session->AjouterExtensionVolatile(kGuidDroit, nullptr); },
           [&] { session->SupprimerExtensionVolatile(kGuidDroit); }, [&] { session->Toucher(); },
           [&] { session->ConnaitExtension(kGuidDroit); },
           [&] {
             IPtr<IInterface> extension;
             static_cast<void>(session->TryGetExtension(kGuidDroit, extension));
           }})
    EXPECT_EQ(MessageLeve(lecture), u"Session invalide");
  // The who object stays readable, so the user of an invalidated session can still be identified:
  // 12 is the number given in NouvelleSession.
  ASSERT_NE(session->GetQui(), nullptr);
  EXPECT_EQ(session->GetQui()->GetIdentUtilisateur(), 12u);
  EXPECT_EQ(session->GetQui()->GetIdentite(kFormeIdentiteAffichage), u"Admin");
}

TEST(SessionUtilisateur, TheStackGivesBackInReverseAndNothingWhenEmpty) {
  const IPtr<TSessionUtilisateur> session = NouvelleSession();
  // Popping an empty stack gives a null pointer instead of raising, and the depth stays at 0.
  EXPECT_FALSE(session->DepilerSession());
  EXPECT_EQ(session->GetProfondeurPile(), 0);
  const IPtr<TSessionUtilisateur> a = NouvelleSession();
  const IPtr<TSessionUtilisateur> b = NouvelleSession();
  session->EmpilerSession(a);
  session->EmpilerSession(b);
  EXPECT_EQ(session->GetProfondeurPile(), 2);
  EXPECT_EQ(session->DepilerSession(), b);
  EXPECT_EQ(session->DepilerSession(), a);
  EXPECT_EQ(session->GetProfondeurPile(), 0);
}

TEST(SessionUtilisateur, AFillerThatCannotFillYetFillsAtCompletionAndTheRightIsTold) {
  const IPtr<TRemplisseurEssai> pret =
      Creer<TRemplisseurEssai>(true, QL_GUID("{00000000-0000-0000-0000-000000000001}"));
  pret->Pret = true;
  const IPtr<TRemplisseurEssai> enAttente =
      Creer<TRemplisseurEssai>(true, QL_GUID("{00000000-0000-0000-0000-000000000002}"));
  const IPtr<TRemplisseurEssai> horsSujet =
      Creer<TRemplisseurEssai>(false, QL_GUID("{00000000-0000-0000-0000-000000000003}"));
  const IPtr<TSessionUtilisateur> session = NouvelleSession({pret, enAttente, horsSujet});
  EXPECT_TRUE(pret->Droit);
  EXPECT_FALSE(enAttente->Droit);
  // Of three fillers one waits: pret ran during creation, enAttente concerns the session but is
  // not ready, and horsSujet was turned away by ConcerneSession.
  EXPECT_EQ(session->NombreRemplisseursEnAttente(), 1);

  // Nothing new can be filled here, yet the right already present is told: completion does not
  // depend on a filler being ready.
  session->CompleterRemplissage();
  EXPECT_EQ(session->NombreRemplisseursEnAttente(), 1);
  EXPECT_EQ(pret->Droit->Appels, 1);

  enAttente->Pret = true;
  // Being ready is not enough: this filler was not retained at creation, so the completion below
  // passes it by.
  horsSujet->Pret = true;
  session->CompleterRemplissage();
  EXPECT_EQ(session->NombreRemplisseursEnAttente(), 0);
  ASSERT_TRUE(enAttente->Droit);
  EXPECT_FALSE(horsSujet->Droit);
  // The new right is told in the same completion that adds it, so filling comes before telling.
  // The older right is told again and goes from 1 to 2.
  EXPECT_EQ(enAttente->Droit->Appels, 1);
  EXPECT_EQ(pret->Droit->Appels, 2);
}

TEST(SessionUtilisateur, EmptyingTheTemporaryExtensionsKeepsThePermanentOnes) {
  const IPtr<TSessionUtilisateur> session = NouvelleSession();
  session->AjouterExtension(kGuidDroit, Creer<TDroitEssai>());
  // The same identifier may stand in both dictionaries at once, so the two checks below tell which
  // one was emptied.
  session->GetExtensionsVolatiles().AjouterExtension(kGuidDroit, Creer<TDroitEssai>());
  session->ViderExtensionsTemporaires();
  EXPECT_TRUE(session->GetExtensionsVolatiles().EstVide());
  EXPECT_TRUE(session->GetExtensions().Connait(kGuidDroit));
}

TEST(SessionUtilisateur, AnExtensionInBothDictionariesIsTakenFromTheVolatileOne) {
  // The extensions answer the identifier they are found under.
  const IPtr<TSessionUtilisateur> session = NouvelleSession();
  const IPtr<TDroitEssai> permanent = Creer<TDroitEssai>();
  const IPtr<TDroitEssai> volatil = Creer<TDroitEssai>();
  IPtr<IInterface> extension;
  EXPECT_FALSE(session->ConnaitExtension(IDroitAbonneChargementBase::IID));
  EXPECT_FALSE(session->TryGetExtension(IDroitAbonneChargementBase::IID, extension));

  session->AjouterExtension(IDroitAbonneChargementBase::IID, permanent);
  ASSERT_TRUE(session->TryGetExtension(IDroitAbonneChargementBase::IID, extension));
  // The lookup returns the root interface, so the object is brought back to its own class before
  // the pointers are compared.
  EXPECT_EQ(dynamic_cast<TDroitEssai*>(extension.Get()), permanent.Get());

  session->AjouterExtensionVolatile(IDroitAbonneChargementBase::IID, volatil);
  EXPECT_TRUE(session->ConnaitExtension(IDroitAbonneChargementBase::IID));
  ASSERT_TRUE(session->TryGetExtension(IDroitAbonneChargementBase::IID, extension));
  EXPECT_EQ(dynamic_cast<TDroitEssai*>(extension.Get()), volatil.Get());

  // The volatile entry hid the permanent one without replacing it; removing it brings the
  // permanent one back into view.
  session->SupprimerExtensionVolatile(IDroitAbonneChargementBase::IID);
  ASSERT_TRUE(session->TryGetExtension(IDroitAbonneChargementBase::IID, extension));
  EXPECT_EQ(dynamic_cast<TDroitEssai*>(extension.Get()), permanent.Get());
}

TEST(SessionUtilisateur, TouchingMovesTheDateToNow) {
  const IPtr<TSessionUtilisateur> session = NouvelleSession();
  const double creation = session->GetHeureCreation();
  // Read just before Toucher, in UTC and through a conversion from milliseconds; the comparison
  // allows equality because both readings may fall in the same millisecond.
  const double avant = HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
  session->Toucher();
  EXPECT_GE(session->GetHeureCreation(), avant);
  EXPECT_GE(session->GetHeureCreation(), creation);
}

// An extension that keeps a cache: counts the times it is told to forget;
// may remove an extension of its session when told.
class TExtensionAvecCaches : public TImplemente<TObjetInterfacable, IReinitialisationCachesSession> {
 public:
  TExtensionAvecCaches() : TImplemente(true) {}
  void ReinitialiserCachesSession() override {
    ++Reinitialisations;
    if (AuMoment) AuMoment();
  }
  int Reinitialisations = 0;
  // Empty by default. It runs after the count is raised, so the call stays recorded whatever the
  // callback removes.
  std::function<void()> AuMoment;
};

// Records the arguments its hook receives.
class TQuiAvecCaches : public TQuiAdminServeur {
 public:
  explicit TQuiAvecCaches(std::vector<TObject*>* AArguments) : TQuiAdminServeur(5), FArguments(AArguments) {}
  // Assigned, not appended: the vector holds the three pointers of the latest call and stays empty
  // if the hook is not reached.
  void ReinitialiserCaches(TObject* AEmetteur, TObject* ABase, TObject* ABaseStockee) override {
    *FArguments = {AEmetteur, ABase, ABaseStockee};
  }

 private:
  // Belongs to the test, which must keep it alive as long as the session that owns this object.
  std::vector<TObject*>* FArguments;
};

TEST(SessionUtilisateur, ResettingCachesTellsTheWhoObjectThenEachCachingExtensionOfBothDictionariesOnce) {
  constexpr TGUID kAutreGuid = QL_GUID("{6B1E0F4A-2C7D-4E93-A5B8-1F0C3D2E4A96}");
  enum TPlace { Permanente, Volatile, LesDeux, DeuxIdentifiants };
  struct TCas {
    const char* Nom;
    TPlace Place;
    bool AvecCaches;
    bool Invalidee;
    int Reinitialisations;
  };
  // An object found twice is told once, whether it stands in both dictionaries or under two
  // identifiers of one. In the row without a cache a TDroitEssai is registered instead, so the
  // counter stays at 0. The last row shows that invalidation does not block the reset.
  const TCas cas[] = {
      {"permanent", Permanente, true, false, 1},
      {"volatile", Volatile, true, false, 1},
      {"in both dictionaries", LesDeux, true, false, 1},
      {"under two identifiers", DeuxIdentifiants, true, false, 1},
      {"keeping no cache", Permanente, false, false, 0},
      {"of an invalidated session", LesDeux, true, true, 1},
  };
  for (const TCas& c : cas) {
    // Declared before the session, whose who object keeps a pointer to it.
    std::vector<TObject*> arguments;
    TCreationSessionUtilisateur creation;
    creation.Qui = std::make_unique<TQuiAvecCaches>(&arguments);
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
    const IPtr<TExtensionAvecCaches> extension = Creer<TExtensionAvecCaches>();
    const IPtr<IInterface> enregistree =
        c.AvecCaches ? IPtr<IInterface>(extension) : IPtr<IInterface>(Creer<TDroitEssai>());
    // LesDeux passes the first two conditions, giving one object in both dictionaries;
    // DeuxIdentifiants passes the first and third, giving two permanent entries for one object.
    if (c.Place != Volatile) session->AjouterExtension(kGuidDroit, enregistree);
    if (c.Place == Volatile || c.Place == LesDeux) session->AjouterExtensionVolatile(kGuidDroit, enregistree);
    if (c.Place == DeuxIdentifiants) session->AjouterExtension(kAutreGuid, enregistree);
    if (c.Invalidee) session->Invalider(1, 2);

    TObject emetteur, base;
    session->ReinitialiserCaches(&emetteur, &base, nullptr);
    EXPECT_EQ(arguments, (std::vector<TObject*>{&emetteur, &base, nullptr})) << c.Nom;
    EXPECT_EQ(extension->Reinitialisations, c.Reinitialisations) << c.Nom;
  }
}

TEST(SessionUtilisateur, AnExtensionRemovingAnotherWhileCachesResetLeavesTheOtherToldAndGone) {
  const IPtr<TSessionUtilisateur> session = NouvelleSession();
  const IPtr<TExtensionAvecCaches> premiere = Creer<TExtensionAvecCaches>();
  const IPtr<TExtensionAvecCaches> seconde = Creer<TExtensionAvecCaches>();
  constexpr TGUID kGuidPremiere = QL_GUID("{00000000-0000-0000-0000-0000000000A1}");
  constexpr TGUID kGuidSeconde = QL_GUID("{00000000-0000-0000-0000-0000000000A2}");
  // Whichever is told first removes the other.
  premiere->AuMoment = [&] { session->SupprimerExtensionVolatile(kGuidSeconde); };
  seconde->AuMoment = [&] { session->SupprimerExtensionVolatile(kGuidPremiere); };
  session->AjouterExtensionVolatile(kGuidPremiere, premiere);
  session->AjouterExtensionVolatile(kGuidSeconde, seconde);
  // Each callback removes an entry while the session is going through its extensions, so the walk
  // must not depend on the dictionary staying unchanged.
  session->ReinitialiserCaches(nullptr, nullptr, nullptr);
  EXPECT_EQ(premiere->Reinitialisations, 1);
  EXPECT_EQ(seconde->Reinitialisations, 1);
  // The order does not matter: the first told removes the second, which is told all the same and
  // removes the first, leaving 0 + 0.
  EXPECT_EQ(session->ConnaitExtension(kGuidPremiere) + session->ConnaitExtension(kGuidSeconde), 0);
}

}  // namespace
}  // namespace ql::test_SessionUtilisateur
