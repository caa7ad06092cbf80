#include "controller/gestionbu/GestionBaseUtilisateurs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/contrats/I_ServiceImportBaseUtilisateurs.h"
#include "controller/gestionbu/EvenementsBaseUtilisateurs.h"
#include "controller/logins/GestionnairesIdentificationQuorlane.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/format/FichierReseau.h"
#include "data/format/NetDatabaseFormatter.h"
#include "data/netdonnees/NetException.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/configuration/I_PileGestionMessageSimple.h"
#include "framework/invocation/ImplGestionGlobaleEvenements.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/systeme/LigneDeCommande.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/login/IdentificationUtilisateur.h"
#include "platform/fichiers/Fichier.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/baseutilisateurs/serveurs/ServicesServeursDeTest.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"
#include "tests/commun/GestionMessageSimpleDeTest.h"

namespace ql::test_GestionBaseUtilisateurs {
namespace {

namespace fs = std::filesystem;

TEST(GestionBaseUtilisateurs, TheMainBaseTheAnnexBaseAndTheCreationOption) {
  const IPtr<IInstanciateurBase> instanciateur = Creer<TInstanciateurBaseUTIDeTest>(nullptr, nullptr);
  const IPtr<TGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateurs>(instanciateur, 3);
  EXPECT_EQ(gestion->GetInstanciateurBase().Get(), instanciateur.Get());
  EXPECT_TRUE(gestion->GetOptionCreation());
  EXPECT_FALSE(Creer<TGestionBaseUtilisateurs>(instanciateur, 2)->GetOptionCreation());
  EXPECT_EQ(gestion->GetBase(), nullptr);
  // Registered under both interfaces, it answers both.
  EXPECT_TRUE(Supports<IGestionBaseUtilisateurs>(gestion));
  EXPECT_TRUE(Supports<IGestionNetBaseUtilisateurs>(gestion));
  // The console's has no file.
  EXPECT_EQ(gestion->OuvrirFichier(true, false, false), 0);

  gestion->InstancierBase(0);
  TBaseXiUTI* principale = gestion->GetBase();
  ASSERT_NE(principale, nullptr);
  EXPECT_FALSE(gestion->BaseAnnexeInstanciee());
  TBaseXi* base = nullptr;
  IPtr<TNetBase> annexe;
  gestion->InstancierNouvelleBase(base, annexe);
  EXPECT_EQ(annexe->GetGenre(), 1);
  EXPECT_EQ(base, annexe->GetBase());
  EXPECT_TRUE(gestion->BaseAnnexeInstanciee());
  EXPECT_TRUE(gestion->GetNouvelleBase());
  EXPECT_EQ(gestion->GetBase(), principale);

  gestion->Ouvrir();
  EXPECT_TRUE(principale->GetOuverte());
  gestion->InstancierBase(0);
  EXPECT_FALSE(gestion->BaseAnnexeInstanciee());
  gestion->Fermer();
  EXPECT_EQ(gestion->GetBase(), nullptr);
}

// ---- On a real "Planning.profils"

// The file instantiator of tests, each base writing 10.0.0.1 as PQL_KX.
class TInstanciateurGestionDeTest : public tests::TInstanciateurBaseUTIFichierDeTest {
 public:
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TInstanciateurBaseUTIFichierDeTest::InstancierBase(AGenre, ABase, ANetBase);
    TNetBaseUTI::DefinirProduitEtVersion(dynamic_cast<TNetBaseUTI&>(*ANetBase), PQL_KX, 1, 0);
  }
};

// The same, each base journalling its commands to its file as the
// controller's do (its file command writer, journalling on).
class TInstanciateurJournaliseDeTest : public TInstanciateurGestionDeTest {
 public:
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TInstanciateurGestionDeTest::InstancierBase(AGenre, ABase, ANetBase);
    auto& netBase = dynamic_cast<TNetBaseUTI&>(*ANetBase);
    InstallerJournalisationCommandes(netBase, netBase.CreerEcrivainCommandesFichier(), nullptr);
  }
};

// The simple-message facility of the process while it lives: what it is
// asked to show.
class TMessagesAffiches : public test::TGestionMessageSimpleDeTest<IPileGestionMessageSimple> {
 public:
  int32_t Afficher(StringView AMessage, StringView) override {
    Messages.emplace_back(AMessage);
    return kResultatMessageOk;
  }
  bool GetIndicateur() override { return false; }
  void Empiler(IPtr<IGestionMessageSimple>) override {}
  void Depiler() override {}
  std::vector<String> Messages;
};

using TOctets = std::vector<uint8_t>;

TOctets LireOctets(const fs::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return TOctets(std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>());
}
void EcrireOctets(const fs::path& AChemin, const TOctets& AOctets) {
  std::ofstream(AChemin, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(AOctets.data()), static_cast<std::streamsize>(AOctets.size()));
}
std::vector<std::string> CopiesDatees(const fs::path& ADossier) {
  std::vector<std::string> noms;
  for (const auto& entree : fs::directory_iterator(ADossier))
    if (entree.path().extension() == ".xprofils") noms.push_back(entree.path().filename().string());
  return noms;
}
std::vector<String> NomsUtilisateurs(TBaseXiUTI* ABase) {
  std::vector<String> noms;
  if (ABase == nullptr) return noms;
  const TXiUtilisateur& utilisateurs = *ABase->GetTable<TXiUtilisateur>();
  for (const uint32_t numero : utilisateurs.GetNumerosArticles()) noms.push_back(utilisateurs.GetArticle(numero).Nom);
  std::sort(noms.begin(), noms.end());
  return noms;
}

// A manager on "Planning.profils" in a temporary folder, with the event
// manager and the session-event notifier it tells, and the messages it shows.
class GestionBaseUtilisateursFichier : public ::testing::Test {
 protected:
  void SetUp() override { TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID}, Affiches); }
  void TearDown() override { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }

  IPtr<TGestionBaseUtilisateurs> Nouvelle(const fs::path& AChemin) {
    const IPtr<TGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateurs>(
        nullptr, Creer<TInstanciateurGestionDeTest>(), Evenements, Notifieur, nullptr, u"", false);
    gestion->SetCheminFichier(Utf8VersString(AChemin.string()));
    return gestion;
  }
  // One whose bases journal their commits to the file, loaded from AChemin.
  IPtr<TGestionBaseUtilisateurs> OuverteJournalisee(const fs::path& AChemin) {
    const IPtr<TGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateurs>(
        nullptr, Creer<TInstanciateurJournaliseDeTest>(), Evenements, Notifieur, nullptr, u"", false);
    gestion->SetCheminFichier(Utf8VersString(AChemin.string()));
    gestion->InstancierBase();
    EXPECT_EQ(gestion->OuvrirFichier(true, false, false), 1) << StringVersUtf8(gestion->GetMessageOuverture());
    return gestion;
  }
  // A file holding the users ANoms at AChemin, made through a manager.
  void CreerFichier(const fs::path& AChemin, const std::vector<String>& ANoms) {
    const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(AChemin);
    gestion->InstancierBase();
    ASSERT_EQ(gestion->OuvrirFichier(false, false, false), 4);
    for (const String& nom : ANoms)
      (void)gestion->GetBase()->GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(nom));
    ASSERT_TRUE(gestion->Enregistrer());
    gestion->LibererBase();
  }

  TDossierTemporaireTest Dossier;
  fs::path Chemin = Dossier.Chemin() / "Planning.profils";
  IPtr<TGestionGlobaleEvenements> Evenements = Creer<TGestionGlobaleEvenements>();
  IPtr<TNotifieurEventImpactantSession> Notifieur = Creer<TNotifieurEventImpactantSession>();
  IPtr<TMessagesAffiches> Affiches = Creer<TMessagesAffiches>();
};

// A missing file is created and loaded (4), read back by the next start (1).
TEST_F(GestionBaseUtilisateursFichier, AMissingFileIsCreatedThenReadBack) {
  CreerFichier(Chemin, {u"Alice", u"Bruno"});
  ASSERT_TRUE(fs::is_regular_file(Chemin));
  const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(Chemin);
  gestion->InstancierBase();
  EXPECT_EQ(gestion->OuvrirFichier(true, false, false), 1);
  EXPECT_EQ(gestion->GetMessageOuverture(), u"");
  EXPECT_TRUE(gestion->GetBase()->GetOuverte());
  const std::vector<String> attendus = {u"Alice", u"Bruno"};
  for (const String& nom : attendus) {
    const std::vector<String> noms = NomsUtilisateurs(gestion->GetBase());
    EXPECT_NE(std::find(noms.begin(), noms.end(), nom), noms.end()) << StringVersUtf8(nom);
  }
  ASSERT_NE(gestion->GetFluxFichier(), nullptr);
  EXPECT_EQ(gestion->GetFluxFichier()->GetSize(), static_cast<int64_t>(fs::file_size(Chemin)));
  EXPECT_TRUE(Affiches->Messages.empty());
  gestion->LibererBase();
  EXPECT_EQ(gestion->GetFluxFichier(), nullptr);
}

// The save asked after a creation fails on a failing disk: 6, the file made.
TEST_F(GestionBaseUtilisateursFichier, ACreationWhoseAskedSaveFailsAnswers6) {
  int64_t ecritures = 0;
  {
    // How many writes a creation makes, in another folder.
    TDossierTemporaireTest autre;
    platform::TInjectionFautesFichiers comptage(autre.Chemin().string() + "/");
    const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(autre.Chemin() / "Planning.profils");
    gestion->InstancierBase();
    ASSERT_EQ(gestion->OuvrirFichier(false, false, false), 4);
    ecritures = comptage.NombreOperations(platform::TOperationFichier::Ecriture);
    gestion->LibererBase();
  }
  ASSERT_GT(ecritures, 0);
  platform::TInjectionFautesFichiers injection(Dossier.Chemin().string() + "/");
  injection.Ajouter({platform::TOperationFichier::Ecriture, ecritures + 1, 1000});
  const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(Chemin);
  gestion->InstancierBase();
  EXPECT_EQ(gestion->OuvrirFichier(true, false, false), 6);
  EXPECT_GT(injection.NombreFautes(), 0);
  EXPECT_TRUE(fs::is_regular_file(Chemin));
}

// A file that exists but cannot be read stays as it is, byte for byte: no
// base is loaded, no dated copy made, and the read message is shown (3).
TEST_F(GestionBaseUtilisateursFichier, AnUnreadableFileIsLeftAsItIsAndAnswers3) {
  CreerFichier(Chemin, {u"Alice"});
  const TOctets bon = LireOctets(Chemin);
  const auto& canary = TNetDatabaseFormatter::Canary();
  const auto marqueur = std::search(bon.begin(), bon.end(), canary.begin(), canary.end());
  ASSERT_NE(marqueur, bon.end());
  const size_t blocSecret = static_cast<size_t>(marqueur - bon.begin()) + canary.size() + 4;
  struct TCas {
    const char* Nom;
    TOctets Octets;
  };
  std::vector<TCas> cas;
  cas.push_back({"truncated", TOctets(bon.begin(), bon.begin() + static_cast<std::ptrdiff_t>(bon.size() / 2))});
  cas.push_back({"a flipped byte in the secret block", bon});
  cas.back().Octets[blocSecret + 30] ^= 0x5A;
  cas.push_back({"a file of another product", bon});
  tests::EcrireEntier32UTI(cas.back().Octets, tests::kPositionProduitEnteteUTI, 3);
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    EcrireOctets(Chemin, c.Octets);
    Affiches->Messages.clear();
    const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(Chemin);
    gestion->InstancierBase();
    EXPECT_EQ(gestion->OuvrirFichier(true, false, false), 3);
    const String message = gestion->GetMessageOuverture();
    EXPECT_EQ(message.rfind(u"Lecture de la base utilisateurs Planning.profils impossible (", 0), 0u)
        << StringVersUtf8(message);
    EXPECT_EQ(Affiches->Messages, std::vector<String>{message});
    EXPECT_FALSE(gestion->GetBase()->GetOuverte());
    EXPECT_TRUE(NomsUtilisateurs(gestion->GetBase()).empty());
    gestion->LibererBase();
    EXPECT_EQ(LireOctets(Chemin), c.Octets);
    EXPECT_TRUE(CopiesDatees(Dossier.Chemin()).empty());
  }
}

// A refused lock says why: read-only from the mode bits (whoever runs the
// test), in use when another process holds it; the file is untouched (3).
TEST_F(GestionBaseUtilisateursFichier, ALockedFileSaysWhyAndAnswers3) {
  CreerFichier(Chemin, {u"Alice"});
  const TOctets bon = LireOctets(Chemin);

  fs::permissions(Chemin, fs::perms(0444));
  {
    const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(Chemin);
    gestion->InstancierBase();
    EXPECT_EQ(gestion->OuvrirFichier(true, false, false), 3);
    EXPECT_EQ(gestion->GetMessageOuverture(), u"Le fichier Planning.profils est en lecture seule.");
    EXPECT_EQ(Affiches->Messages, std::vector<String>{u"Le fichier Planning.profils est en lecture seule."});
    EXPECT_FALSE(gestion->GetBase()->GetOuverte());
  }
  fs::permissions(Chemin, fs::perms(0600));

  Affiches->Messages.clear();
  const auto enfant =
      test::LancerRoleEnfant("GestionBaseUtilisateursRole.DISABLED_TenirFichier", {"-Fichier", Chemin.string()});
  ASSERT_EQ(test::LigneRoleEnfant(*enfant), "tenu");
  {
    const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(Chemin);
    gestion->InstancierBase();
    EXPECT_EQ(gestion->OuvrirFichier(true, false, false), 3);
    EXPECT_EQ(gestion->GetMessageOuverture(), u"Le fichier Planning.profils est en cours d'utilisation.");
    EXPECT_EQ(Affiches->Messages, std::vector<String>{u"Le fichier Planning.profils est en cours d'utilisation."});
  }
  enfant->Tuer();
  EXPECT_EQ(LireOctets(Chemin), bon);
}

// The base and the servers' runtime states go into a stream; read back,
// they replace what the base became meanwhile.
TEST_F(GestionBaseUtilisateursFichier, AStreamGivesBackTheRecordsAndTheServersStates) {
  const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(Chemin);
  gestion->InstancierBase();
  ASSERT_EQ(gestion->OuvrirFichier(false, false, false), 4);
  TBaseXiUTI& base = *gestion->GetBase();
  TXiServeurDonnees& serveurs = *base.GetTable<TXiServeurDonnees>();
  (void)base.GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Alice"));
  TypeServeurDonnees serveur;
  serveur.GUID = u"{GUID-Alpha}";
  serveur.NomSysteme = u"Alpha";
  const uint32_t ident = serveurs.GetIdent(serveurs.CreerArticle(serveur));
  TGUID utilisePar{};
  utilisePar.D1 = 0xA1B2C3D4;
  const auto donnerEtat = [&](TypeEtatServeur AEtat, const TGUID& AUtilisePar) {
    const uint32_t numero = serveurs.ChercherNumeroParIdent(ident);
    TypeServeurDonnees article = serveurs.GetArticle(numero);
    article.Etat = AEtat;
    article.UtilisePar = AUtilisePar;
    ASSERT_TRUE(serveurs.RemplacerArticle(numero, &article));
  };
  donnerEtat(ES_EnService, utilisePar);
  TMemoryStream flux;
  gestion->EcrireDansFlux(flux);
  ASSERT_GT(flux.GetSize(), 0);

  (void)base.GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Bruno"));
  donnerEtat(ES_Arrete, TGUID{});
  gestion->LireDepuisFlux(flux);
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());
  TBaseXiUTI& lue = *gestion->GetBase();
  const std::vector<String> noms = NomsUtilisateurs(&lue);
  EXPECT_NE(std::find(noms.begin(), noms.end(), u"Alice"), noms.end());
  EXPECT_EQ(std::find(noms.begin(), noms.end(), u"Bruno"), noms.end());
  const TXiServeurDonnees& serveursLus = *lue.GetTable<TXiServeurDonnees>();
  const uint32_t numero = serveursLus.ChercherNumeroParIdent(ident);
  ASSERT_NE(numero, 0u);
  EXPECT_EQ(serveursLus.GetArticle(numero).NomSysteme, u"Alpha");
  EXPECT_EQ(serveursLus.GetArticle(numero).Etat, ES_EnService);
  EXPECT_EQ(serveursLus.GetArticle(numero).UtilisePar, utilisePar);
}

// The product login's identification over the manager follows what a
// reload reads into the base in place (a stream) and what a replacement
// puts in a new base (another file).
TEST_F(GestionBaseUtilisateursFichier, TheIdentificationFollowsAReloadedOrReplacedBase) {
  const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(Chemin);
  gestion->InstancierBase();
  ASSERT_EQ(gestion->OuvrirFichier(false, false, false), 4);
  (void)gestion->GetBase()->GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Alice"));
  const IPtr<IGestionnaireIdentification> identification = Creer<TGestionnaireIdentificationQuorlane>(gestion);
  // The name of the user the typed login identifies; empty for nobody.
  const auto identifie = [&](StringView ASaisi) -> String {
    const std::vector<uint8_t> defi = OctetsAleatoires(16);
    const IPtr<IResultatIdentification> resultat = identification->Identifier(
        Creer<TInformationsIdentificationUtilisateurQuorlane>(
            KAP_Client, ML_ModeAdministratif, ML_Standard, defi,
            ChiffreurDepuisLogin(TypeLoginOffusque(ASaisi))->Chiffrer(defi), String(), GBD_Nul, String()));
    if (!resultat) return String();
    const TXiUtilisateur& table = *gestion->GetBase()->GetTable<TXiUtilisateur>();
    return table.GetArticle(table.ChercherNumeroParIdent(resultat->GetIdentUtilisateurBaseDemandee())).Nom;
  };
  EXPECT_EQ(identifie(u"alice"), u"Alice");
  TMemoryStream flux;
  gestion->EcrireDansFlux(flux);

  (void)gestion->GetBase()->GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Bruno"));
  EXPECT_EQ(identifie(u"BRUNO"), u"Bruno");
  gestion->LireDepuisFlux(flux);
  EXPECT_EQ(identifie(u"bruno"), u"");
  EXPECT_EQ(identifie(u"alice"), u"Alice");
  ASSERT_TRUE(gestion->Enregistrer());

  TDossierTemporaireTest ailleurs;
  const fs::path remplacant = ailleurs.Chemin() / "Autre.profils";
  CreerFichier(remplacant, {u"Chloé"});
  ASSERT_TRUE(gestion->RemplacerFichier(Utf8VersString(remplacant.string())));
  EXPECT_EQ(identifie(u"alice"), u"");
  EXPECT_EQ(identifie(u"chloe"), u"Chloé");
}

// The process in the time zone AFuseau while it lives.
class TFuseauHoraireDeTest {
 public:
  explicit TFuseauHoraireDeTest(const char* AFuseau) {
    FVariable.emplace("TZ", AFuseau);
    ::tzset();
  }
  ~TFuseauHoraireDeTest() {
    FVariable.reset();
    ::tzset();
  }

 private:
  std::optional<TVariableEnvironnementTemporaire> FVariable;
};

// What the manager's subscribers see, in order.
struct TAbonneBase {
  std::vector<std::string>* Journal;
  void SurCreation(TBaseXiUTI* ABase, TNetBase* ANetBase) {
    Journal->push_back(ABase != nullptr && ANetBase != nullptr && ABase == ANetBase->GetBase() ? "creation" : "?");
  }
  void SurLiberation(TBaseXiUTI* ABase, TNetBase* ANetBase) {
    Journal->push_back(ABase != nullptr && ANetBase != nullptr && ABase == ANetBase->GetBase() ? "liberation" : "?");
  }
};
class TAbonneSessions : public TImplemente<TObjetInterfacable, INotifImpactSessionsUtilisateur> {
 public:
  explicit TAbonneSessions(std::vector<std::string>& AJournal) : TImplemente(true), FJournal(AJournal) {}
  void SurEvenementImpactantSessions(TypeEventImpactantSession AEvenement) override {
    FJournal.push_back(AEvenement == EIS_RemplacementBase ? "remplacement" : "chargement");
  }
  void EntrerSectionImpersonnalisationEnTantQueApp(TypeContexteImpersonnalisation&) override {}
  void EntrerSectionImpersonnalisationEnTantQueClientLocale(TypeContexteImpersonnalisation&, bool) override {}
  void SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation&) override {}
  void BasculerSurLaSessionApplicative() override {}

 private:
  std::vector<std::string>& FJournal;
};

// Replacing keeps the old file as a dated copy (local time), puts the given
// file's content at the user base's own path, leaves the given file as it
// was, and reloads; the sessions are told before, the base's life is
// published around it.
TEST_F(GestionBaseUtilisateursFichier, ReplacingKeepsTheOldFileAsADatedCopyAndReloads) {
  const TFuseauHoraireDeTest fuseau("Europe/Paris");
  CreerFichier(Chemin, {u"Ancien"});
  const TOctets ancien = LireOctets(Chemin);
  TDossierTemporaireTest ailleurs;
  const fs::path remplacant = ailleurs.Chemin() / "Autre.profils";
  CreerFichier(remplacant, {u"Nouveau"});
  const TOctets octetsRemplacant = LireOctets(remplacant);
  const auto contenuAilleurs = [&] {
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(ailleurs.Chemin())) noms.push_back(entree.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
  };
  const std::vector<std::string> avantAilleurs = contenuAilleurs();

  // Declared before the manager, whose end publishes a release.
  std::vector<std::string> journal;
  TAbonneBase abonne{&journal};
  const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(Chemin);
  // 2026-03-01 10:05:30 in Paris is 09:05:30 UTC.
  gestion->SetHorloge([] { return test::HorodatageUtc(2026, 3, 1, 9, 5, 30); });
  gestion->InstancierBase();
  ASSERT_EQ(gestion->OuvrirFichier(false, false, false), 1);

  TGestionnaireInvocateursMultiples& evenements = Evenements->GetGestionnaireInvocateurs();
  evenements.GetInvocateur<TEvenementCreationBaseUtilisateurs>()->AjouterAbonne(
      TEvenementCreationBaseUtilisateurs::De<&TAbonneBase::SurCreation>(&abonne));
  evenements.GetInvocateur<TEvenementLiberationBaseUtilisateurs>()->AjouterAbonne(
      TEvenementLiberationBaseUtilisateurs::De<&TAbonneBase::SurLiberation>(&abonne));
  const IPtr<TAbonneSessions> sessions = Creer<TAbonneSessions>(journal);
  Notifieur->GetInvocateur()->AjouterAbonne(IPtr<INotifImpactSessionsUtilisateur>(sessions));

  EXPECT_TRUE(gestion->RemplacerFichier(Utf8VersString(remplacant.string())));
  Notifieur->GetInvocateur()->RetirerAbonne(IPtr<INotifImpactSessionsUtilisateur>(sessions));
  EXPECT_EQ(journal,
            (std::vector<std::string>{"liberation", "creation", "remplacement", "liberation", "creation"}));
  EXPECT_EQ(CopiesDatees(Dossier.Chemin()), std::vector<std::string>{"20260301100530.xprofils"});
  EXPECT_EQ(LireOctets(Dossier.Chemin() / "20260301100530.xprofils"), ancien);
  EXPECT_EQ(LireOctets(remplacant), octetsRemplacant);
  EXPECT_EQ(contenuAilleurs(), avantAilleurs);
  EXPECT_TRUE(gestion->GetBase()->GetOuverte());
  const std::vector<String> noms = NomsUtilisateurs(gestion->GetBase());
  EXPECT_NE(std::find(noms.begin(), noms.end(), u"Nouveau"), noms.end());
  EXPECT_EQ(std::find(noms.begin(), noms.end(), u"Ancien"), noms.end());
  // Only the user-base file, its lock and the dated copy are in its folder.
  for (const auto& entree : fs::directory_iterator(Dossier.Chemin())) {
    const std::string nom = entree.path().filename().string();
    EXPECT_TRUE(nom == "Planning.profils" || nom == "Planning.profils.verrou" || nom == "20260301100530.xprofils")
        << nom;
  }
}

// Replacing with a file that cannot be read reloads the file in place,
// unchanged, and raises the read message.
TEST_F(GestionBaseUtilisateursFichier, ReplacingWithAnUnreadableFileReloadsTheFileInPlace) {
  CreerFichier(Chemin, {u"Ancien"});
  const TOctets ancien = LireOctets(Chemin);
  TDossierTemporaireTest ailleurs;
  const fs::path abime = ailleurs.Chemin() / "Abime.profils";
  EcrireOctets(abime, TOctets(ancien.begin(), ancien.begin() + static_cast<std::ptrdiff_t>(ancien.size() / 2)));

  const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(Chemin);
  gestion->InstancierBase();
  ASSERT_EQ(gestion->OuvrirFichier(false, false, false), 1);
  String message;
  try {
    (void)gestion->RemplacerFichier(Utf8VersString(abime.string()));
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message.rfind(u"Lecture de la base utilisateurs Abime.profils impossible (", 0), 0u)
      << StringVersUtf8(message);
  EXPECT_TRUE(gestion->GetBase()->GetOuverte());
  const std::vector<String> noms = NomsUtilisateurs(gestion->GetBase());
  EXPECT_NE(std::find(noms.begin(), noms.end(), u"Ancien"), noms.end());
  gestion->LibererBase();
  EXPECT_EQ(LireOctets(Chemin), ancien);
  // The working copy read in its place is gone.
  for (const auto& entree : fs::directory_iterator(Dossier.Chemin())) {
    const std::string nom = entree.path().filename().string();
    EXPECT_TRUE(nom == "Planning.profils" || nom == "Planning.profils.verrou") << nom;
  }
}

// ---- Import

struct TImportRecu {
  int Appels = 0;
  std::vector<uint8_t> Octets;
  TypeGenresClientMetier Genres;
  TypeOptionsRecuperation Options;
  bool Erreur = false;
};

class TServiceImportDeTest : public test::TServiceDeTest<IServiceImportBaseUtilisateurs> {
 public:
  TServiceImportDeTest(TListeProxiesServicesInvocables* AListe, test::TJournalAppels& AJournal, TImportRecu& ARecu)
      : TServiceDeTest(AListe, AJournal), FRecu(ARecu) {}
  IPtr<IResultat> RecupererDonnees(const std::vector<uint8_t>&, TypeGenresClientMetier, TypeOptionsRecuperation,
                                   uint32_t&, uint32_t&, uint32_t&, uint32_t&, bool&) override {
    ADD_FAILURE() << "RecupererDonnees";
    return nullptr;
  }
  IPtr<IResultat> FusionnerDonnees(const std::vector<uint8_t>& AOctets, TypeGenresClientMetier AGenres,
                                   TypeOptionsRecuperation AOptions, uint32_t& AGroupesCrees, uint32_t&,
                                   uint32_t& AUtilisateursCrees, uint32_t&) override {
    ++FRecu.Appels;
    FRecu.Octets = AOctets;
    FRecu.Genres = AGenres;
    FRecu.Options = AOptions;
    AGroupesCrees = 1;
    AUtilisateursCrees = 2;
    return FRecu.Erreur ? IPtr<IResultat>(Creer<TErreur>(u"refus")) : nullptr;
  }

 private:
  TImportRecu& FRecu;
};

// The file's bytes go to the base's import service with the client kinds
// {GCM_ZTB, GCM_VIESCOLAIRE} and the options {create, update, orphans}, the
// security policies too with the extended option; an error result is false.
TEST_F(GestionBaseUtilisateursFichier, ImportingHandsTheFileToTheImportService) {
  TDossierTemporaireTest ailleurs;
  const fs::path importe = ailleurs.Chemin() / "Import.profils";
  const TOctets octets = {1, 2, 3, 0, 255};
  EcrireOctets(importe, octets);
  const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(Chemin);
  gestion->InstancierBase();
  ASSERT_EQ(gestion->OuvrirFichier(false, false, false), 4);
  const IPtr<TInterlocuteurEnregistreur> interlocuteur =
      Creer<TInterlocuteurEnregistreur>("A", 8, std::make_shared<TJournalInterlocuteurs>());
  test::TJournalAppels journal;
  TImportRecu recu;
  CreerService<TServiceImportDeTest>(interlocuteur->GetServices(), journal, recu);
  TSetupBaseXi::SetFournisseurServices(*gestion->GetBase(), interlocuteur, nullptr);

  struct TCas {
    bool Etendue;
    bool Erreur;
    uint8_t Options;
  };
  for (const TCas& c : {TCas{false, false, 7}, TCas{true, false, 15}, TCas{false, true, 7}}) {
    recu.Erreur = c.Erreur;
    EXPECT_EQ(gestion->ImporterFichier(Utf8VersString(importe.string()), c.Etendue), !c.Erreur);
    EXPECT_EQ(recu.Octets, octets);
    EXPECT_EQ(recu.Genres.FOctets[0], 3);
    EXPECT_EQ(recu.Options.FOctets[0], c.Options);
  }
  EXPECT_EQ(recu.Appels, 3);
  EXPECT_EQ(LireOctets(importe), octets);
  TSetupBaseXi::SetFournisseurServices(*gestion->GetBase(), nullptr, nullptr);
}

// A file that claims more than the bound (a sparse file: nothing is on the
// disk) is refused before a byte is read, by the import and by the
// replacement, which reloads the file in place unchanged.
TEST_F(GestionBaseUtilisateursFichier, AFileLargerThanTheBoundIsRefusedBeforeItIsRead) {
  CreerFichier(Chemin, {u"Ancien"});
  const TOctets ancien = LireOctets(Chemin);
  TDossierTemporaireTest ailleurs;
  const fs::path enorme = ailleurs.Chemin() / "Enorme.profils";
  EcrireOctets(enorme, {1});
  fs::resize_file(enorme, static_cast<uintmax_t>(TGestionBaseUtilisateurs::kTailleMaxImport) + 1);

  const IPtr<TGestionBaseUtilisateurs> gestion = Nouvelle(Chemin);
  gestion->InstancierBase();
  ASSERT_EQ(gestion->OuvrirFichier(false, false, false), 1);
  const auto messageDe = [&](auto AOperation) {
    try {
      AOperation(Utf8VersString(enorme.string()));
    } catch (const Exception& e) {
      return e.Message();
    }
    return String();
  };
  EXPECT_NE(messageDe([&](const String& AChemin) { (void)gestion->ImporterFichier(AChemin, false); })
                .find(u"Le fichier Enorme.profils est trop volumineux"),
            String::npos);
  EXPECT_NE(messageDe([&](const String& AChemin) { (void)gestion->RemplacerFichier(AChemin); })
                .find(u"Le fichier Enorme.profils est trop volumineux"),
            String::npos);
  const std::vector<String> noms = NomsUtilisateurs(gestion->GetBase());
  EXPECT_NE(std::find(noms.begin(), noms.end(), u"Ancien"), noms.end());
  gestion->LibererBase();
  EXPECT_EQ(LireOctets(Chemin), ancien);
}

// ---- Committed changes on disk, and the journal compacted

// The user named ANom renamed ANouveau in one transaction, committed.
void RenommerUtilisateur(TBaseXiUTI& ABase, const String& ANom, const String& ANouveau) {
  TXiUtilisateur& utilisateurs = *ABase.GetTable<TXiUtilisateur>();
  for (const uint32_t numero : utilisateurs.GetNumerosArticles()) {
    if (utilisateurs.GetArticle(numero).Nom != ANom) continue;
    TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero);
    utilisateur.Nom = ANouveau;
    const IPtr<ITransactionBase> transaction = ABase.DemarrerTransaction(false);
    try {
      ASSERT_TRUE(utilisateurs.ModifierArticle(numero, utilisateur));
    } catch (...) {
      transaction->Rollback();
      throw;
    }
    transaction->Commit();
    return;
  }
  FAIL() << "no user " << StringVersUtf8(ANom);
}

TFichierNetBase& FichierDe(TGestionBaseUtilisateurs& AGestion) {
  return dynamic_cast<TFichierNetBase&>(*AGestion.GetNetBase()->GetFichier());
}

// A commit of one changed user makes one write and one sync of the file
// before it returns; when the disk refuses the sync, the commit raises, the
// user keeps its name in memory and in the file, and the next commit goes
// through.
TEST_F(GestionBaseUtilisateursFichier, ACommittedUserChangeIsSyncedBeforeTheCommitReturns) {
  CreerFichier(Chemin, {u"Alice", u"Bruno"});
  const IPtr<TGestionBaseUtilisateurs> gestion = OuverteJournalisee(Chemin);
  {
    platform::TInjectionFautesFichiers comptage(Chemin.string());
    RenommerUtilisateur(*gestion->GetBase(), u"Alice", u"Alix");
    EXPECT_EQ(comptage.NombreOperations(platform::TOperationFichier::Ecriture), 1);
    EXPECT_EQ(comptage.NombreOperations(platform::TOperationFichier::Synchronisation), 1);
  }
  const TOctets avant = LireOctets(Chemin);
  {
    platform::TInjectionFautesFichiers injection(Chemin.string());
    injection.Ajouter({platform::TOperationFichier::Synchronisation, 1, 1});
    EXPECT_THROW(RenommerUtilisateur(*gestion->GetBase(), u"Bruno", u"Bernard"), EExceptionEcritureFichier);
    EXPECT_EQ(injection.NombreFautes(), 1);
  }
  EXPECT_EQ(NomsUtilisateurs(gestion->GetBase()), (std::vector<String>{u"Alix", u"Bruno"}));
  EXPECT_EQ(LireOctets(Chemin), avant);
  RenommerUtilisateur(*gestion->GetBase(), u"Bruno", u"Benoît");
  gestion->LibererBase();
  EXPECT_EQ(NomsUtilisateurs(OuverteJournalisee(Chemin)->GetBase()), (std::vector<String>{u"Alix", u"Benoît"}));
}

// The system calls a commit makes, traced from outside the process (strace)
// in a role that changes one user of its file: the file's write, then its
// fdatasync, both before the commit returns.
TEST_F(GestionBaseUtilisateursFichier, TheSystemCallsOfACommitWriteThenSyncTheFile) {
  const fs::path trace = Dossier.Chemin() / "appels.txt";
  // The leak checker cannot run under a tracer.
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string optionsEnfant = std::string(options != nullptr ? options : "") + ":detect_leaks=0";
  platform::TProcessusEnfant strace(
      "/usr/bin/strace",
      {"strace", "-f", "--seccomp-bpf", "-y", "-qq", "-e", "trace=write,pwrite64,fsync,fdatasync", "-o",
       trace.string(), "-E", "ASAN_OPTIONS=" + optionsEnfant, platform::CheminExecutable(),
       "--gtest_filter=GestionBaseUtilisateursRole.DISABLED_ChangerUtilisateur", "--gtest_also_run_disabled_tests",
       "-Fichier", Chemin.string()},
      true);
  std::string sortie;
  while (std::optional<std::string> ligne = strace.LireLigne()) sortie += *ligne + "\n";
  const int statut = strace.Attendre();
  if (sortie.find("Operation not permitted") != std::string::npos) GTEST_SKIP() << "ptrace refused here: " << sortie;
  ASSERT_EQ(statut, 0) << sortie;
  // The calls on the user-base file between the role's two marks.
  std::ifstream lignes(trace);
  std::vector<std::string> appels;
  bool dedans = false;
  for (std::string ligne; std::getline(lignes, ligne);) {
    if (ligne.find("@@avant commit") != std::string::npos) {
      dedans = true;
    } else if (ligne.find("@@apres commit") != std::string::npos) {
      dedans = false;
    } else if (dedans && ligne.find("Planning.profils>") != std::string::npos) {
      const size_t debut = ligne.find_first_not_of("0123456789 ");
      appels.push_back(ligne.substr(debut, ligne.find('(') - debut));
    }
  }
  EXPECT_EQ(appels, (std::vector<std::string>{"write", "fdatasync"})) << sortie;
}

// The manager compacts its base's journal, in the user base's write mode,
// once it passes the base written whole and 1 MiB. With a smaller floor, so
// that a few hundred commits pass it several times: the file stays bounded,
// what an open replays too, and a new manager reads every change back.
TEST_F(GestionBaseUtilisateursFichier, TheFileIsCompactedSoThatItsSizeAndItsOpenStayBounded) {
  CreerFichier(Chemin, {u"Alice", u"Bruno"});
  const IPtr<TGestionBaseUtilisateurs> gestion = OuverteJournalisee(Chemin);
  auto& netBase = dynamic_cast<TNetBaseTrans&>(*gestion->GetNetBase());
  ASSERT_TRUE(netBase.GetCompactageJournal().has_value());
  TypeCompactageJournalNetBase compactage = *netBase.GetCompactageJournal();
  EXPECT_EQ(compactage.ModeEcriture, 2);
  EXPECT_EQ(compactage.PourcentageCorps, 100);
  EXPECT_EQ(compactage.Plancher, 1024 * 1024);
  TFichierNetBase& fichier = FichierDe(*gestion);
  const int64_t corps = fichier.GetTailleCorps();
  ASSERT_GT(corps, 0);
  compactage.Plancher = corps / 2;
  netBase.SetCompactageJournal(compactage);
  String nom = u"Alice";
  RenommerUtilisateur(*gestion->GetBase(), nom, u"n0");
  nom = u"n0";
  const int64_t parCommit = fichier.GetLongueurJournal();
  ASSERT_GT(parCommit, 0);
  int32_t compactages = 0;
  int64_t plusGrande = 0;
  const int32_t commits = static_cast<int32_t>(3 * corps / parCommit + 10);
  for (int32_t i = 1; i <= commits; ++i) {
    const String nouveau = Format(u"n%d", i);
    RenommerUtilisateur(*gestion->GetBase(), nom, nouveau);
    nom = nouveau;
    if (fichier.GetLongueurJournal() == 0) ++compactages;
    plusGrande = std::max(plusGrande, fichier.Taille());
  }
  EXPECT_GE(compactages, 2);
  EXPECT_LE(plusGrande, 2 * corps + parCommit);
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(Chemin)), fichier.Taille());
  gestion->LibererBase();
  const IPtr<TGestionBaseUtilisateurs> relue = OuverteJournalisee(Chemin);
  EXPECT_EQ(NomsUtilisateurs(relue->GetBase()), (std::vector<String>{u"Bruno", nom}));
  EXPECT_LE(FichierDe(*relue).GetNombreCommandesLues(), corps / parCommit + 1);
}

}  // namespace

// The role that makes the file "-Fichier" with the user "Alice", then
// opens it as the controller does and renames her in one committed
// transaction, between two lines its tracer finds.
TEST(GestionBaseUtilisateursRole, DISABLED_ChangerUtilisateur) {
  test::LimiterDureeRoleEnfant(120);
  String chemin;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Fichier", chemin));
  {
    const IPtr<TGestionBaseUtilisateurs> creation =
        Creer<TGestionBaseUtilisateurs>(nullptr, Creer<TInstanciateurGestionDeTest>(), nullptr, nullptr, nullptr, u"", false);
    creation->SetCheminFichier(chemin);
    creation->InstancierBase();
    ASSERT_EQ(creation->OuvrirFichier(false, false, false), 4);
    (void)creation->GetBase()->GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Alice"));
    ASSERT_TRUE(creation->Enregistrer());
  }
  const IPtr<TGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateurs>(
      nullptr, Creer<TInstanciateurJournaliseDeTest>(), nullptr, nullptr, nullptr, u"", false);
  gestion->SetCheminFichier(chemin);
  gestion->InstancierBase();
  ASSERT_EQ(gestion->OuvrirFichier(false, false, false), 1) << StringVersUtf8(gestion->GetMessageOuverture());
  test::SignalerAuParent("avant commit");
  RenommerUtilisateur(*gestion->GetBase(), u"Alice", u"Alix");
  test::SignalerAuParent("apres commit");
  gestion->LibererBase();
}

// The role of another process holding the user-base file alone.
TEST(GestionBaseUtilisateursRole, DISABLED_TenirFichier) {
  test::LimiterDureeRoleEnfant(120);
  String chemin;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Fichier", chemin));
  const IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(chemin, GOF_LectureEcritureExclusive, false, false, false);
  test::SignalerAuParent("tenu");
  for (;;) ::pause();
}

}  // namespace ql::test_GestionBaseUtilisateurs
