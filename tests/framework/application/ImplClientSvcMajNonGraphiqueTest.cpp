// The update client without user interface, driven through a scripted
// low-level client that records what it is asked.
#include "framework/application/ImplClientSvcMajNonGraphique.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "framework/application/InformationApplication.h"
#include "framework/base/Format.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ImplClientSvcMajNonGraphique {
namespace {

// Accepts fewer than four numbers; some tests rely on short versions such as 3.3 or 3.3.0. The
// empty version is written TypeVersion() instead.
TypeVersion V(std::initializer_list<uint32_t> ANumeros) { return TypeVersion::Create(ANumeros); }

// What the update service knows and answers; every operation that changes
// something, or reaches the service, is written in Journal.
class TClientBasNiveauScripte : public TImplemente<TObjetInterfacable, IClientBasNiveauSvcMaj> {
 public:
  TClientBasNiveauScripte() : TImplemente(true) {}

  TypeVersion Courante = V({3, 2, 0, 17});
  // Empty until a test sets it: the service then knows of no version.
  TypeVersion Derniere;
  TypeParamClientSvcMaj Param;
  bool ModeMaj = false;
  std::vector<TypeVersion> Telechargees;
  // The versions for which InstallerVersionAEchoue answers true.
  std::vector<TypeVersion> EchecsRecents;
  bool ArretPossible = true;
  String RaisonRefus;
  // Set by InstallerVersion when ArretApresInstallation.
  bool ArretDemande = false;
  bool ArretApresInstallation = false;
  // The operation that raises, by name (Journal's first word).
  String OperationEnPanne;

  // One line per recorded operation, in call order. An operation that raises leaves no line,
  // because Noter raises before it writes.
  std::vector<String> Journal;
  TypeVersion Meilleure;
  // One entry for each query that succeeded, so its length also tells how many times the service
  // was asked.
  std::vector<bool> ForcesInterrogation;

  // Built from Courante at each call, so a test may change the running version after the client
  // exists.
  IPtr<IInformationApplication> GetInformationApplication() override {
    return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Client, Courante, win64, FRANCE, seAucune);
  }
  TypeParamClientSvcMaj GetParam() override { return Param; }
  void SetParam(const TypeParamClientSvcMaj& AParam) override { Param = AParam; }
  bool EstConnecte() override { return true; }
  bool EstLanceEnModeMaj() override { return ModeMaj; }
  TypeVersion GetMeilleureVersion() override { return Meilleure; }
  void SetMeilleureVersion(const TypeVersion& AVersion) override {
    Noter(u"SetMeilleureVersion", AVersion);
    Meilleure = AVersion;
  }
  bool GetNotificationMajProgrammee() override { return false; }
  // Activation and deactivation leave different lines, so a test can also tell that the planning
  // was not touched: neither line is there.
  void SetNotificationMajProgrammee(bool AActive) override {
    Journal.push_back(AActive ? u"Planification activée" : u"Planification désactivée");
  }
  bool GetArretPourMajDemande() override { return ArretDemande; }
  TypeVersion ChercherDerniereVersion(bool AForcerInterrogation) override {
    Noter(u"ChercherDerniereVersion", Derniere);
    ForcesInterrogation.push_back(AForcerInterrogation);
    return Derniere;
  }
  // Can raise but writes nothing in Journal, as it is a mere question.
  bool VersionDisponible(const TypeVersion& AVersion) override {
    Panne(u"VersionDisponible");
    return Contient(Telechargees, AVersion);
  }
  // From here on VersionDisponible answers true for this version, so a later request on the same
  // object goes straight to the installation.
  void TelechargerVersion(const TypeVersion& AVersion) override {
    Noter(u"TelechargerVersion", AVersion);
    Telechargees.push_back(AVersion);
  }
  // The stop is requested after Noter, hence not when the installation raises. Once set,
  // ArretDemande stays true until a test resets it.
  void InstallerVersion(const TypeVersion& AVersion) override {
    Noter(u"InstallerVersion", AVersion);
    if (ArretApresInstallation) ArretDemande = true;
  }
  // Also checks the caller: the client must ask with an interval of 5, and another value fails the
  // running test from here.
  bool InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) override {
    Noter(u"InstallerVersionAEchoue", AVersion);
    EXPECT_EQ(AIntervalle, 5);
    return Contient(EchecsRecents, AVersion);
  }
  // Not used by the decisions.
  int32_t NombreAutresClientsDeMemeExecutable() override { return 0; }
  bool ServiceTelechargementAccessible() override { return true; }
  bool DroitDEcrireDans(const String&) override { return true; }
  String GetJournal(std::span<const String>, int32_t) override { return {}; }
  String LaVersionEstInstallee(const TypeVersion&) override { return {}; }
  String InstallerVersionMajeure(const TypeVersion&) override { return {}; }
  void Demarrer() override {}
  void Arreter() override {}
  void AttendreConnexion() override {}
  void AjouterAbonne(const IPtr<IAbonneClientSvcMaj>&) override {}
  void EnleverAbonne(const IPtr<IAbonneClientSvcMaj>&) override {}
  bool MajProgrammee(TypeProduitQuorlane&, TypeGenreApplicationQuorlane&, TypeVersion&, int32_t&,
                     TypeNatureDelaiAvantMaj&) override {
    return false;
  }
  // The reason is emptied when stopping is possible, so no earlier text is left in the caller's
  // string.
  bool ArretPossiblePourMaj(String& ARaison) override {
    Panne(u"ArretPossiblePourMaj");
    ARaison = ArretPossible ? String() : RaisonRefus;
    return ArretPossible;
  }

  // The versions downloaded and installed, in order.
  std::vector<String> Actions() const {
    std::vector<String> actions;
    for (const String& ligne : Journal)
      if (ligne.starts_with(u"Telecharger") || ligne.starts_with(u"Installer "))
        actions.push_back(ligne);
    return actions;
  }
  bool PlanificationActivee() const { return Contient(Journal, String(u"Planification activée")); }
  bool PlanificationDesactivee() const { return Contient(Journal, String(u"Planification désactivée")); }

 private:
  template <class T>
  static bool Contient(const std::vector<T>& AListe, const T& AValeur) {
    for (const T& v : AListe)
      if (v == AValeur) return true;
    return false;
  }
  // Called first in each operation that can fail, so that a failure changes no state, as when the
  // service was never reached.
  void Panne(StringView AOperation) {
    if (OperationEnPanne == AOperation) throw Exception(String(u"Tube rompu"));
  }
  void Noter(StringView AOperation, const TypeVersion& AVersion) {
    Panne(AOperation);
    String ligne(AOperation);
    if (ligne == u"InstallerVersion") ligne = u"Installer";
    Journal.push_back(ligne + u" " + AVersion.EnChaine());
  }
};

class ClientSvcMajNonGraphique : public ::testing::Test {
 protected:
  // A new client over a new low-level client that knows ADerniere.
  void Recommencer(const TypeVersion& ADerniere, bool AModeMaj = false, bool AMajDemarrage = false) {
    // The client must be rebuilt along with the low-level client, or it would go on talking to the
    // old one. The settings below are filled in after construction, which works because the client
    // reads them when it is asked to update.
    bas = Creer<TClientBasNiveauScripte>();
    client = Creer<TClientSvcMajNonGraphiqueSecondaire>(IPtr<IClientBasNiveauSvcMaj>(bas));
    bas->Derniere = ADerniere;
    bas->ModeMaj = AModeMaj;
    bas->Param.MajDemarrage = AMajDemarrage;
  }

  // Declared before client, whose initialiser uses it.
  IPtr<TClientBasNiveauScripte> bas = Creer<TClientBasNiveauScripte>();
  IPtr<TClientSvcMajNonGraphiqueSecondaire> client = Creer<TClientSvcMajNonGraphiqueSecondaire>(
      IPtr<IClientBasNiveauSvcMaj>(bas));
};

constexpr bool kAutomatique = true;
constexpr bool kExplicite = false;

// ---- MettreAJour ----

// The settings' osmDerniereVersion chooses the latest version; otherwise the
// best version is resolved (the empty one through 0.0.0), as an explicit
// request that needs no download only when the service holds it.
TEST_F(ClientSvcMajNonGraphique, MettreAJourChoosesBetweenTheLatestAndTheBestVersion) {
  struct TCas {
    const char* Nom;
    bool DerniereVersion;
    TypeVersion Meilleure;
    std::vector<String> Actions;
    TypeVersion MeilleureApres;
  };
  const TCas cas[] = {
      {"latest", true, TypeVersion(), {u"TelechargerVersion 3.3.0.2", u"Installer 3.3.0.2"}, V({3, 3, 0, 2})},
      {"best, same three numbers", false, V({3, 3, 0, 1}), {u"TelechargerVersion 3.3.0.2", u"Installer 3.3.0.2"},
       V({3, 3, 0, 2})},
      {"best still empty", false, TypeVersion(), {}, V({0, 0, 0})},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Recommencer(V({3, 3, 0, 2}));
    if (c.DerniereVersion) bas->Param.OptionsMaj.Inclure(osmDerniereVersion);
    bas->Meilleure = c.Meilleure;
    // The result tells whether a stop for the update was requested. It is false even in the cases
    // that install, because ArretApresInstallation is off.
    EXPECT_FALSE(client->MettreAJour());
    EXPECT_EQ(bas->Actions(), c.Actions);
    EXPECT_EQ(bas->Meilleure, c.MeilleureApres);
    // Never the start-up check: the service's query is forced.
    EXPECT_EQ(bas->ForcesInterrogation, std::vector<bool>{true});
  }
}

// ---- MettreAJourDerniereVersion ----

TEST_F(ClientSvcMajNonGraphique, AtStartUpWithoutTheSettingANewerVersionIsOnlyRemembered) {
  // Neither update mode nor the start-up setting is on, so an automatic request has no permission
  // to install. It stores the version as the best one and still activates the planning.
  bas->Derniere = V({3, 3, 0, 2});
  EXPECT_FALSE(client->MettreAJourDerniereVersion(kAutomatique));
  EXPECT_EQ(bas->Meilleure, V({3, 3, 0, 2}));
  EXPECT_TRUE(bas->Actions().empty());
  // The check at start-up does not force the service's query.
  EXPECT_EQ(bas->ForcesInterrogation, std::vector<bool>{false});
  EXPECT_TRUE(bas->PlanificationActivee());
}

TEST_F(ClientSvcMajNonGraphique, WhoDecidesToInstallTheLatestVersion) {
  struct TCas {
    const char* Nom;
    bool Automatique, ModeMaj, MajDemarrage, EchecRecent, Telechargee;
    std::vector<String> Actions;
  };
  const std::vector<String> telechargerPuisInstaller{u"TelechargerVersion 3.3.0.2", u"Installer 3.3.0.2"};
  const std::vector<String> installer{u"Installer 3.3.0.2"};
  // An explicit request installs even after a recent failure. An automatic one needs update mode
  // or the start-up setting, and with the setting a recent failure holds it back, which avoids
  // repeating a failing installation at each start. A version already downloaded is not enough by
  // itself, as the last case shows.
  const TCas cas[] = {
      {"explicit", false, false, false, false, false, telechargerPuisInstaller},
      {"explicit, already downloaded", false, false, false, false, true, installer},
      {"explicit after a recent failure", false, false, false, true, false, telechargerPuisInstaller},
      {"update mode", true, true, false, false, false, telechargerPuisInstaller},
      {"start-up setting", true, false, true, false, false, telechargerPuisInstaller},
      {"start-up setting after a recent failure", true, false, true, true, false, {}},
      {"no setting", true, false, false, false, true, {}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Recommencer(V({3, 3, 0, 2}), c.ModeMaj, c.MajDemarrage);
    if (c.EchecRecent) bas->EchecsRecents.push_back(V({3, 3, 0, 2}));
    if (c.Telechargee) bas->Telechargees.push_back(V({3, 3, 0, 2}));
    EXPECT_FALSE(client->MettreAJourDerniereVersion(c.Automatique));
    EXPECT_EQ(bas->Actions(), c.Actions);
    // The one query made is forced exactly when the request is explicit.
    EXPECT_EQ(bas->ForcesInterrogation, std::vector<bool>{!c.Automatique});
  }
}

TEST_F(ClientSvcMajNonGraphique, ARunningVersionAsNewAsTheLatestInstallsNothing) {
  // The same version, an older build (9 against 17) and no version at all. The best version
  // follows the service's answer each time, even when that answer is older or empty.
  for (const TypeVersion& derniere : {V({3, 2, 0, 17}), V({3, 2, 0, 9}), TypeVersion()}) {
    bas->Derniere = derniere;
    EXPECT_FALSE(client->MettreAJourDerniereVersion(kExplicite));
    EXPECT_TRUE(bas->Actions().empty());
    EXPECT_EQ(bas->Meilleure, derniere);
  }
}

TEST_F(ClientSvcMajNonGraphique, ARefusalToStopRaisesItsReasonForAnExplicitRequestOnly) {
  bas->Derniere = V({3, 3, 0, 2});
  bas->ArretPossible = false;
  bas->RaisonRefus = u"Une sauvegarde est en cours.";
  EXPECT_EQ(MessageLeve([&] { client->MettreAJourDerniereVersion(kExplicite); }), u"Une sauvegarde est en cours.");
  // Update mode lets the automatic request get as far as asking whether a stop is possible.
  // Without it the request would return false for lack of permission, and the refusal would not be
  // tested.
  bas->ModeMaj = true;
  EXPECT_FALSE(client->MettreAJourDerniereVersion(kAutomatique));
  EXPECT_TRUE(bas->Actions().empty());
  // The scheduled path refuses the same way.
  EXPECT_EQ(MessageLeve([&] { client->MettreAJourVersion(V({3, 3, 0, 2}), false, kExplicite); }),
            u"Une sauvegarde est en cours.");
  EXPECT_FALSE(client->MettreAJourVersion(V({3, 3, 0, 2}), false, kAutomatique));
  EXPECT_TRUE(bas->Actions().empty());
}

TEST_F(ClientSvcMajNonGraphique, FailuresOfTheServiceAreRaisedWhenExplicitAndIgnoredWhenAutomatic) {
  // The order matters, since the low-level client is kept across the loop. The InstallerVersion
  // step succeeds in downloading first; were it placed before TelechargerVersion, the version
  // would already be held, no download would be asked for and no failure would come.
  for (const char16_t* operation : {u"ChercherDerniereVersion", u"VersionDisponible", u"TelechargerVersion",
                                    u"InstallerVersion", u"ArretPossiblePourMaj"}) {
    SCOPED_TRACE(StringVersUtf8(operation));
    bas->Derniere = V({3, 3, 0, 2});
    bas->ModeMaj = true;
    bas->OperationEnPanne = operation;
    // The planning checks search the whole Journal, so a line left by the previous operation would
    // make the first one fail. For the same reason the explicit request, which must not activate
    // the planning, comes before the automatic one, which must.
    bas->Journal.clear();
    EXPECT_EQ(MessageLeve([&] { client->MettreAJourDerniereVersion(kExplicite); }), u"Tube rompu");
    EXPECT_FALSE(bas->PlanificationActivee());
    EXPECT_FALSE(client->MettreAJourDerniereVersion(kAutomatique));
    EXPECT_TRUE(bas->PlanificationActivee());

    EXPECT_EQ(MessageLeve([&] { client->MettreAJourVersion(V({3, 3, 0, 2}), false, kExplicite); }),
              u"Tube rompu");
    EXPECT_FALSE(client->MettreAJourVersion(V({3, 3, 0, 2}), false, kAutomatique));
  }
}

TEST_F(ClientSvcMajNonGraphique, ThePlanningIsActivatedUnlessAStopForTheUpdateWasRequested) {
  bas->Derniere = V({3, 3, 0, 2});
  bas->ArretApresInstallation = true;
  EXPECT_TRUE(client->MettreAJourDerniereVersion(kExplicite));
  EXPECT_EQ(bas->Actions(), (std::vector<String>{u"TelechargerVersion 3.3.0.2", u"Installer 3.3.0.2"}));
  EXPECT_FALSE(bas->PlanificationActivee());
  // With a stop requested the planning is left as it was, neither activated nor deactivated.
  EXPECT_FALSE(bas->PlanificationDesactivee());

  // Both must be reset: ArretDemande stays true from the first installation, and
  // ArretApresInstallation would set it again. The second request finds the version already
  // downloaded and installs it without a stop.
  bas->ArretDemande = false;
  bas->ArretApresInstallation = false;
  EXPECT_FALSE(client->MettreAJourDerniereVersion(kExplicite));
  EXPECT_TRUE(bas->PlanificationActivee());
}

// ---- MettreAJourVersion ----

TEST_F(ClientSvcMajNonGraphique, TheTargetOfAnAnnouncedVersion) {
  struct TCas {
    const char* Nom;
    TypeVersion Annoncee, Derniere, Cible;
    bool Interroge;
  };
  const TCas cas[] = {
      {"the latest build of the announced version", V({3, 3, 0, 2}), V({3, 3, 0, 7}), V({3, 3, 0, 7}), true},
      {"another version: the announced one on three numbers", V({3, 3, 0, 2}), V({3, 4, 1, 2}), V({3, 3, 0}), true},
      {"a short announced version is completed", V({3, 3}), V({3, 3, 0, 5}), V({3, 3, 0, 5}), true},
      {"a special version as it is", V({3, 3, 0, 200}), V({3, 4, 0, 1}), V({3, 3, 0, 200}), false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Recommencer(c.Derniere);
    // The running version is given the same kind as the announced one, special or ordinary.
    // Otherwise the update would be refused before a target is chosen.
    bas->Courante = c.Annoncee.EstVersionSpeciale() ? V({3, 2, 0, 130}) : V({3, 2, 0, 17});
    EXPECT_FALSE(client->MettreAJourVersion(c.Annoncee, false, kExplicite));
    EXPECT_EQ(bas->Meilleure, c.Cible);
    EXPECT_EQ(bas->Actions(), (std::vector<String>{u"TelechargerVersion " + c.Cible.EnChaine(),
                                                   u"Installer " + c.Cible.EnChaine()}));
    // An explicit request forces the query; a special version asks nothing.
    EXPECT_EQ(bas->ForcesInterrogation, c.Interroge ? std::vector<bool>{true} : std::vector<bool>{});
  }
}

TEST_F(ClientSvcMajNonGraphique, WhoDecidesToInstallAScheduledUpdate) {
  struct TCas {
    const char* Nom;
    bool Automatique, ModeMaj, MajDemarrage, DisponibleSeulement, Telechargee, EchecRecent;
    std::vector<String> Actions;
  };
  const std::vector<String> telechargerPuisInstaller{u"TelechargerVersion 3.3.0.7", u"Installer 3.3.0.7"};
  const std::vector<String> installer{u"Installer 3.3.0.7"};
  // Unlike the latest-version path, a caller can ask for downloaded versions only. That limit
  // binds the start-up setting, but neither an explicit request nor update mode. A recent failure
  // stops the setting even when the version is already downloaded.
  const TCas cas[] = {
      {"explicit", false, false, false, true, false, true, telechargerPuisInstaller},
      {"update mode", true, true, false, true, false, false, telechargerPuisInstaller},
      {"setting, downloaded", true, false, true, true, true, false, installer},
      {"setting, not downloaded, any version", true, false, true, false, false, false, telechargerPuisInstaller},
      {"setting, not downloaded, downloaded only", true, false, true, true, false, false, {}},
      {"setting after a recent failure", true, false, true, false, true, true, {}},
      {"no setting", true, false, false, false, true, false, {}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Recommencer(V({3, 3, 0, 7}), c.ModeMaj, c.MajDemarrage);
    if (c.Telechargee) bas->Telechargees.push_back(V({3, 3, 0, 7}));
    if (c.EchecRecent) bas->EchecsRecents.push_back(V({3, 3, 0, 7}));
    EXPECT_FALSE(client->MettreAJourVersion(V({3, 3, 0, 2}), c.DisponibleSeulement, c.Automatique));
    EXPECT_EQ(bas->Actions(), c.Actions);
    // Holds for each case, including those that install nothing: a newer version is still waiting,
    // so the planning stays useful.
    EXPECT_TRUE(bas->PlanificationActivee());
  }
}

TEST_F(ClientSvcMajNonGraphique, AnAnnouncedVersionNotNewerDeactivatesThePlanning) {
  for (const TypeVersion& annoncee : {V({3, 2, 0, 17}), V({3, 1, 5, 3}), V({3, 2, 0})}) {
    SCOPED_TRACE(StringVersUtf8(annoncee.EnChaine()));
    // Without this, the deactivation line of the previous turn would satisfy the check in the next
    // one.
    bas->Journal.clear();
    bas->Derniere = V({3, 2, 0, 17});
    // Update mode together with an explicit request is the strongest permission to install, so
    // what stops the update here is the version alone.
    bas->ModeMaj = true;
    EXPECT_FALSE(client->MettreAJourVersion(annoncee, false, kExplicite));
    EXPECT_TRUE(bas->Actions().empty());
    EXPECT_TRUE(bas->PlanificationDesactivee());
    EXPECT_FALSE(bas->PlanificationActivee());
  }
}

TEST_F(ClientSvcMajNonGraphique, AScheduledUpdateNeverCrossesTheKindOfVersion) {
  bas->ModeMaj = true;
  // A special version announced to an ordinary running version.
  bas->Derniere = V({3, 4, 0, 1});
  EXPECT_FALSE(client->MettreAJourVersion(V({3, 3, 0, 200}), false, kExplicite));
  // An ordinary version announced to a special running one, though its
  // target (the latest build, 3.3.0.130) is special: the announced version
  // decides.
  bas->Courante = V({3, 2, 0, 150});
  bas->Derniere = V({3, 3, 0, 130});
  EXPECT_FALSE(client->MettreAJourVersion(V({3, 3, 0, 2}), false, kExplicite));
  // Journal covers both calls above, so a download or installation by either would show here.
  EXPECT_TRUE(bas->Actions().empty());
  EXPECT_TRUE(bas->PlanificationDesactivee());
  EXPECT_FALSE(bas->PlanificationActivee());
}

// ---- The secondary client ----

TEST_F(ClientSvcMajNonGraphique, TheSecondaryClientForwardsTheScheduledUpdateAndHasNoWindow) {
  IPtr<IClientSvcMajSecondaire> secondaire;
  // Both interfaces are asked of the same object through IInterface, as a caller holding just that
  // pointer would do.
  ASSERT_TRUE(Supports<IClientSvcMajSecondaire>(IPtr<IInterface>(client), secondaire));
  IPtr<IClientSvcMaj> principal;
  EXPECT_TRUE(Supports<IClientSvcMaj>(IPtr<IInterface>(client), principal));
  EXPECT_FALSE(secondaire->GetFenetreMaj());
  // The cast brings both sides to the same interface type, so the comparison shows that the very
  // object given at construction is handed back, not a copy or a wrapper.
  EXPECT_EQ(secondaire->GetClientBasNiveau().Get(), static_cast<IClientBasNiveauSvcMaj*>(bas.Get()));

  bas->Derniere = V({3, 3, 0, 7});
  bas->Param.MajDemarrage = true;
  // The second argument limits the update to downloaded versions. Nothing has been downloaded yet,
  // so the start-up setting does not suffice and no action follows.
  EXPECT_FALSE(secondaire->MettreAJourVersionProgrammee(V({3, 3, 0, 2}), true, kAutomatique));
  EXPECT_TRUE(bas->Actions().empty());  // not downloaded: only a downloaded version
  bas->ArretApresInstallation = true;
  EXPECT_TRUE(secondaire->MettreAJourVersionProgrammee(V({3, 3, 0, 2}), false, kAutomatique));
  EXPECT_EQ(bas->Actions(), (std::vector<String>{u"TelechargerVersion 3.3.0.7", u"Installer 3.3.0.7"}));
}

}  // namespace
}  // namespace ql::test_ImplClientSvcMajNonGraphique
