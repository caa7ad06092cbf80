/*
 * Exercises the metadata fetcher: a first question about an address starts a download and returns
 * unfinished, the manager's notification settles the result, and later questions read it until its
 * time runs out. The fixture's tests use a manual clock and a manager whose deliveries and
 * failures they trigger themselves, so they need neither network nor waiting. They recompute the
 * key of an address with CleUrlMetadata to end a given download. The last test runs the same path
 * over the real manager and a local HTTPS server.
 */
#include "controller/delegation/VerificateurMetadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "controller/miseajour/GestionnaireMiseAJourFichiers.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/commun/BlocsIpAutorisesDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/controller/delegation/GestionnaireMiseAJourDeTest.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_VerificateurMetadata {
namespace {

using TGestionnaireEssai = test::TGestionnaireMiseAJourDeTest;

// Fresh names in a folder; the cache entries recorded.
class TFichiersTemporairesEssai : public TImplemente<TObjetInterfacable, IFournisseurFichierTemporaireApplicatif> {
 public:
  explicit TFichiersTemporairesEssai(std::filesystem::path ADossier) : TImplemente(true), FDossier(std::move(ADossier)) {}
  String NouveauNomFichier(StringView AExtension) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    // The counter is raised before use, so the first name is t1. The extension is appended as
    // given, without adding a dot: an empty one leaves plain t1.
    return Utf8VersString((FDossier / ("t" + std::to_string(++FNumero))).string()) + String(AExtension);
  }
  String GetFichierCache(StringView) override { return {}; }
  String NouveauRepertoire() override { return {}; }
  void AjouterFichierCache(StringView AIdentifiant, StringView AFichier, int32_t ADuree) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    // Identifier, file and duration are joined by spaces, so that one string comparison checks all
    // three.
    Cache.push_back(String(AIdentifiant) + u" " + String(AFichier) + u" " + Utf8VersString(std::to_string(ADuree)));
  }
  std::vector<String> Cache;

 private:
  std::mutex FVerrou;
  std::filesystem::path FDossier;
  int FNumero = 0;
};

constexpr char16_t kUrl[] = u"https://idp.example.org/metadata";

struct VerificateurMetadata : ::testing::Test {
  // The order of these members matters. Temporaires needs the folder's path and Verificateur needs
  // the three objects before it; destruction runs in reverse, so the fetcher's reference is
  // dropped while the folder still exists.
  TDossierTemporaireTest Dossier;
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  IPtr<TGestionnaireEssai> Gestionnaire = Creer<TGestionnaireEssai>();
  IPtr<TFichiersTemporairesEssai> Temporaires = Creer<TFichiersTemporairesEssai>(Dossier.Chemin());
  IPtr<TVerificateurMetadata> Verificateur =
      Creer<TVerificateurMetadata>(nullptr, Gestionnaire, Temporaires, Horloge);

  struct Reponse {
    bool Fini;
    bool Reussi;
    String Fichier;
  };
  Reponse Demander(StringView AUrl = kUrl) {
    // Value initialisation gives a false Reussi and an empty Fichier, so the tests read defined
    // values even when VerifierUrl leaves its output arguments alone.
    Reponse r{};
    r.Fini = Verificateur->VerifierUrl(AUrl, r.Reussi, r.Fichier);
    return r;
  }
};

TEST_F(VerificateurMetadata, TheKeyIsTheMd5OfTheAddressInMemoryOrder) {
  const auto octets = CleUrlMetadata(kUrl).EnOctets();
  // The expected text pins the raw bytes of the key, so a change of byte order would show as well
  // as a change of hash.
  EXPECT_EQ(StringVersUtf8(OctetsEnHexa(octets.data(), octets.size(), false)), "4546f784813da9430117610c1a6b1ffa");
  // Spelling counts: the same host in capitals gives another key, so the address is not folded to
  // lower case before hashing.
  EXPECT_NE(CleUrlMetadata(u"https://IDP.example.org/metadata"), CleUrlMetadata(kUrl));
}

TEST_F(VerificateurMetadata, OneDownloadAnswersEveryQuestionThenIsForgottenAfterItsTime) {
  EXPECT_FALSE(Demander().Fini);
  // A question asked while the download is pending must join it; the single request counted next
  // proves it.
  EXPECT_FALSE(Demander().Fini);
  ASSERT_EQ(Gestionnaire->Demandes.size(), 1u);
  const TGUID cle = CleUrlMetadata(kUrl);
  // This is a reference into a vector. It may be read only until the next request is pushed, which
  // can move the elements; that happens with the question asked after expiry, and the checks after
  // it use the copies cle and fichier instead.
  const TGestionnaireEssai::TDemande& demande = Gestionnaire->Demandes[0];
  EXPECT_EQ(demande.Dossier, Utf8VersString(Dossier.Chemin().string()) + u"/");
  EXPECT_EQ(demande.Nom, u"t1");
  EXPECT_EQ(demande.Chemin, u"");
  EXPECT_EQ(demande.Pool, std::vector<String>{kUrl});
  EXPECT_FALSE(demande.Chiffrer || demande.TracerEchec);
  EXPECT_EQ(Temporaires->Cache, std::vector<String>{cle.EnTexte() + u" " + demande.Dossier + u"t1 600"});

  Gestionnaire->Livrer(cle);
  // The end of the download also ends the subscription, so finished addresses leave no subscriber
  // behind.
  EXPECT_TRUE(Gestionnaire->Abonnes.empty());
  // The clock lands exactly on the limit, where the result is still valid; the single unit added
  // further down is what makes it expire.
  Horloge->Maintenant += kDureeResultatMetadataMs;
  const auto connu = Demander();
  EXPECT_TRUE(connu.Fini);
  EXPECT_TRUE(connu.Reussi);
  EXPECT_EQ(connu.Fichier, demande.Dossier + u"t1");
  const std::string fichier = StringVersUtf8(connu.Fichier);
  EXPECT_TRUE(std::filesystem::exists(fichier));

  Horloge->Maintenant += 1;
  // This one question does three things, checked below: it drops the old file, withdraws the key
  // from the manager and asks for a second download.
  EXPECT_FALSE(Demander().Fini);
  EXPECT_FALSE(std::filesystem::exists(fichier));
  EXPECT_EQ(Gestionnaire->Retraits, std::vector<TGUID>{cle});
  EXPECT_EQ(Gestionnaire->Demandes.size(), 2u);
}

TEST_F(VerificateurMetadata, AKnownSuccessWhoseFileIsGoneIsFetchedAgain) {
  EXPECT_FALSE(Demander().Fini);
  Gestionnaire->Livrer(CleUrlMetadata(kUrl));
  const auto connu = Demander();
  ASSERT_TRUE(connu.Reussi);
  // The file vanishes while the clock stands still, so only the check that it exists can make the
  // next question start over.
  std::filesystem::remove(StringVersUtf8(connu.Fichier));
  EXPECT_FALSE(Demander().Fini);
  EXPECT_EQ(Gestionnaire->Demandes.size(), 2u);
  Gestionnaire->Livrer(CleUrlMetadata(kUrl));
  EXPECT_TRUE(Demander().Reussi);
}

TEST_F(VerificateurMetadata, AFailureIsRememberedForItsTime) {
  EXPECT_FALSE(Demander().Fini);
  Gestionnaire->Echouer(CleUrlMetadata(u"https://autre.example.org/"));  // another key: nothing
  // Echouer passed the foreign key to the pending subscriber too, so an unfinished answer here
  // shows that the subscriber compares keys.
  EXPECT_FALSE(Demander().Fini);
  Gestionnaire->Echouer(CleUrlMetadata(kUrl));
  Horloge->Maintenant += kDureeResultatMetadataMs;
  const auto echec = Demander();
  EXPECT_TRUE(echec.Fini);
  EXPECT_FALSE(echec.Reussi);
  EXPECT_EQ(echec.Fichier, u"");
  // The failure was answered from memory, at exactly the limit, without a new request; one unit
  // later the address is asked for again.
  EXPECT_EQ(Gestionnaire->Demandes.size(), 1u);
  Horloge->Maintenant += 1;
  EXPECT_FALSE(Demander().Fini);
  EXPECT_EQ(Gestionnaire->Demandes.size(), 2u);
}

TEST_F(VerificateurMetadata, OnlyHttpsAddressesOfPublicHostsAreFetched) {
  // The cases cover other schemes, a missing scheme or host, plain http, loopback as a name, in
  // IPv4 and in IPv6, a private address and a link-local one.
  for (const char16_t* adresse :
       {u"ftp://idp.example.org/m", u"file:///etc/passwd", u"javascript:alert(1)", u"", u"https://", u"/etc/passwd",
        u"http://idp.example.org/m", u"https://127.0.0.1/m", u"https://localhost/m", u"https://[::1]/m",
        u"https://10.1.2.3/m", u"https://169.254.169.254/m"}) {
    // A fault naming the address, and no download asked.
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(Demander(adresse)); }).rfind(u"Adresse refusée : ", 0), 0u)
        << StringVersUtf8(adresse);
  }
  EXPECT_EQ(Gestionnaire->Demandes.size(), 0u);
  // The scheme is compared without regard to case, so the capitals are accepted and a download
  // starts.
  EXPECT_FALSE(Demander(u"HTTPS://idp.example.org/m").Fini);
  EXPECT_EQ(Gestionnaire->Demandes.size(), 1u);
}

TEST_F(VerificateurMetadata, DestroyingTheFetcherDeletesItsFilesAndEndsItsSubscriptions) {
  EXPECT_FALSE(Demander().Fini);
  EXPECT_FALSE(Demander(u"https://encours.example.org/").Fini);
  Gestionnaire->Livrer(CleUrlMetadata(kUrl));
  // The path is copied before the fetcher goes, because the check that the file was deleted needs
  // it afterwards.
  const std::string fichier = StringVersUtf8(Gestionnaire->Fichiers.at(CleUrlMetadata(kUrl)));
  ASSERT_TRUE(std::filesystem::exists(fichier));
  // Dropping the fixture's reference must run the destructor at once, as the checks below look at
  // its effects. One download is finished and one still pending at this point.
  Verificateur = nullptr;
  EXPECT_FALSE(std::filesystem::exists(fichier));
  // Only the finished download is withdrawn; the pending one shows its end in the empty list of
  // subscribers.
  EXPECT_EQ(Gestionnaire->Retraits, std::vector<TGUID>{CleUrlMetadata(kUrl)});
  EXPECT_TRUE(Gestionnaire->Abonnes.empty());
}

// Questions from several threads while the downloads end on others: each
// address is fetched once and ends known.
TEST_F(VerificateurMetadata, QuestionsAndNotificationsFromSeveralThreadsKeepOneDownloadPerAddress) {
  constexpr int kAdresses = 40;
  const auto adresse = [](int i) { return Utf8VersString("https://idp" + std::to_string(i) + ".example.org/m"); };
  // Threads 0 to 3 ask questions, thread 4 reports failures and thread 5 delivers files, all over
  // the same addresses.
  test::EnMemeTemps(6, [&](int AThread) {
    for (int tour = 0; tour < 3; ++tour)
      for (int i = 0; i < kAdresses; ++i) {
        if (AThread < 4) {
          bool reussi = false;
          String fichier;
          static_cast<void>(Verificateur->VerifierUrl(adresse(i), reussi, fichier));
        } else if (AThread == 4) {
          // The copy may hold a subscriber that has unsubscribed since, so the fetcher must also
          // bear a notification that arrives late.
          for (const auto& abonne : Gestionnaire->CopieAbonnes()) abonne->SurErreur(CleUrlMetadata(adresse(i)), u"x");
        } else {
          Gestionnaire->Livrer(CleUrlMetadata(adresse(i)));
        }
      }
  });
  for (int i = 0; i < kAdresses; ++i) {
    bool reussi = false;
    String fichier;
    // An address whose notifications all came before its request is still pending, so it is failed
    // here. Whether an address ends as a success or a failure depends on timing, which is why only
    // the finished state is checked.
    if (!Verificateur->VerifierUrl(adresse(i), reussi, fichier)) Gestionnaire->Echouer(CleUrlMetadata(adresse(i)));
    EXPECT_TRUE(Verificateur->VerifierUrl(adresse(i), reussi, fichier)) << i;
  }
  // Four asking threads, three rounds and 40 addresses make 480 questions, yet 40 requests. The
  // manual clock never moves, so no result expires and causes another.
  EXPECT_EQ(Gestionnaire->NombreDemandes(), static_cast<size_t>(kAdresses));
  EXPECT_TRUE(Gestionnaire->CopieAbonnes().empty());
}

// Over the real manager as the controller makes it, a document served over
// HTTPS on loopback (the test authority trusted, loopback allowed) is fetched into a copy only the service's user reads,
// and the question then finds it.
TEST(VerificateurMetadataAvecGestionnaire, ADocumentServedOnLoopbackIsFetchedIntoAPrivateCopy) {
  TMagasinsCertificatsDeTest magasins;
  magasins.InstallerAutorites();
  TServeurHttpLocal serveur(FichierCertificatServeurTLSDeTest());
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("metadata.xml", "<EntityDescriptor/>");
  TDossierTemporaireTest dossier;
  // Held in a named variable so that it lasts until the test ends; a temporary would be gone
  // before the download.
  const TBlocsIpAutorisesDeTest autorises;
  const IPtr<TGestionnaireMiseAJourFichiers> gestionnaire = Creer<TGestionnaireMiseAJourFichiers>(
      Creer<TSessionsClientsHttp>(nullptr, nullptr, false), nullptr, ReglagesMiseAJourMetadata());
  const IPtr<TVerificateurMetadata> verificateur =
      Creer<TVerificateurMetadata>(nullptr, gestionnaire, Creer<TFichiersTemporairesEssai>(dossier.Chemin()));
  const String url = Utf8VersString(serveur.Url("metadata.xml"));
  bool reussi = false;
  String fichier;
  ASSERT_FALSE(verificateur->VerifierUrl(url, reussi, fichier));
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool fini = false;
  while (!fini && std::chrono::steady_clock::now() < limite) {
    // The manager's service is run from this thread, one pass per turn, followed by a question.
    // The 60-second limit turns a stuck download into a failed test instead of a hang, and the
    // short sleep avoids a busy loop.
    static_cast<void>(gestionnaire->Service()->Executer());
    fini = verificateur->VerifierUrl(url, reussi, fichier);
    if (!fini) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(fini);
  ASSERT_TRUE(reussi);
  const std::filesystem::path copie = StringVersUtf8(fichier);
  EXPECT_EQ(copie.parent_path(), dossier.Chemin());
  std::ifstream flux(copie);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(flux), {}), "<EntityDescriptor/>");
  // The mask leaves out special bits such as set-user-id, and equality then demands exactly 0600:
  // a single group or other bit fails.
  EXPECT_EQ(std::filesystem::status(copie).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace ql::test_VerificateurMetadata
