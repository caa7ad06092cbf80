// The controller's mail road in-process: the internet settings store over a
// real settings file in a temporary folder, the background sender with the
// synchronous SMTP method, the gateway; mails reach aiosmtpd on 127.0.0.1 and
// their results come back at idle time.
#include "controller/messagerie/GestionnaireEnvoiCourriersHtmlAsync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <filesystem>
#include <thread>

#include "comm/courriel/GestionnaireMethodeEnvoiEMail.h"
#include "comm/smtp/MethodeSmtp.h"
#include "controller/logins/GestionReinitialisationsCodePIN.h"
#include "controller/messagerie/GestionEnvoiMailControleur.h"
#include "controller/messagerie/StockageParametresInternet.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/comm/courriel/LectureCourriel.h"
#include "tests/comm/courriel/MethodeEnvoiDeTest.h"
#include "tests/comm/smtp/ServeurSmtpDeTest.h"
#include "tests/controller/messagerie/StockageParametresInternetDeTest.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_GestionnaireEnvoiCourriersHtmlAsync {
namespace {

namespace fs = std::filesystem;
using test::TServeurSmtpDeTest;

// Builds one separate mail per address, so two addresses count as two mails in the status and at
// the server. The number in the body is a marker: tests look for it in the delivered mail and
// check that it is missing from the journal.
std::unique_ptr<TEnvoiCourriersHtml> Lot(std::initializer_list<const char16_t*> AAdresses,
                                         const String& AObjet = u"Bonjour") {
  auto lot = std::make_unique<TEnvoiCourriersHtml>(u"VELMORA");
  for (const char16_t* adresse : AAdresses) {
    TCourrierHtml& courrier = lot->AjouterCourrier();
    courrier.FObjet = AObjet;
    courrier.SetContenuHtml(TCourrierHtml::DebutHTML(AObjet) + u"<p>Corps secret 734562</p>" + TCourrierHtml::FinHTML());
    courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", adresse), gdeDirect);
    // Finaliser comes last, once the subject, the content and the recipient are set.
    courrier.Finaliser(TCourrierHtml::GetDateRfc822());
  }
  return lot;
}

// A sending method that holds its thread until AFin answers true.
class TMethodeEnvoiBloquante : public test::TMethodeEnvoiDeTest {
 public:
  // ACommencee is kept by reference and AFin may capture locals of the test, so both must stay
  // alive until the sending has finished.
  TMethodeEnvoiBloquante(std::function<bool()> AFin, std::atomic<bool>& ACommencee)
      : FFin(std::move(AFin)), FCommencee(ACommencee) {}
  // Raises the flag before it starts to wait. A test that sees the flag knows that the batch has
  // left the queue and occupies the thread, so whatever it queues next has to wait. Once released,
  // the call goes to the base test method, and no SMTP server is contacted.
  IPtr<IResultat> Envoyer(const TypeCourriersSmtp& ACourriers, const IPtr<ICallbackEMail>& ACallback,
                          bool APrioritaire) override {
    FCommencee.store(true);
    while (!FFin()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return TMethodeEnvoiDeTest::Envoyer(ACourriers, ACallback, APrioritaire);
  }

 private:
  std::function<bool()> FFin;
  std::atomic<bool>& FCommencee;
};

// Builds the whole chain for each test: store, journal, background sender and gateway. No
// application loop runs here, so results arrive only when a test invokes the idle services itself.
class GestionnaireEnvoiCourriersHtmlAsync : public ::testing::Test {
 protected:
  // Changes only the store. A batch that is already queued keeps the port it was queued with, so a
  // test can call this again between two sendings.
  void Configurer(uint16_t APort) {
    TypeParametresSmtp parametres = test::ParametresExpediteur(u"Secrétariat", u"secretariat@exemple.fr");
    parametres.ConfigSmtp.PortTcpServeur = APort;
    parametres.ConfigSmtp.TimeOut = 5000;
    Stockage->SetParametresSmtp(parametres);
  }
  // Runs the idle services until the result of AIdentifiant is there.
  bool Attendre(StringView AIdentifiant, String& AStatut, bool& AEnEchec, String& AErreurs) {
    // Allows 1000 rounds with a 10 ms pause, so at least 10 seconds before giving up with false.
    // RecupererResultat answers false while the batch is pending but throws for an identifier it
    // does not know, so AIdentifiant must be one whose result has not yet been taken.
    for (int i = 0; i < 1000; ++i) {
      TServicesApplication::Invoquer(dsiIdle);
      if (Envoi->RecupererResultat(AIdentifiant, AStatut, AEnEchec, AErreurs)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Looks for ATexte anywhere in a line, not for a whole line, so a test can search for a fragment
  // or check that a secret is absent.
  bool JournalContient(StringView ATexte) const {
    for (const String& ligne : Journal->Lignes)
      if (ligne.find(ATexte) != String::npos) return true;
    return false;
  }

  // The order of these members matters, as C++ initialises them in declaration order: the store
  // needs the folder and the application information, the sender needs the journal, and the
  // gateway needs the sender and the store. Destruction runs the other way, so the folder goes
  // last.
  TDossierTemporaireTest FDossier;
  IPtr<IInformationApplication> FInformation = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64, FRANCE, seAucune);
  IPtr<IStockageParametresInternet> Stockage = test::StockageParametresInternetDeTest(FDossier.Chemin(), FInformation);
  IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  IPtr<TGestionnaireEnvoiCourriersHtmlAsync> Envoi = Creer<TGestionnaireEnvoiCourriersHtmlAsync>(Journal);
  IPtr<IGestionEnvoiMail> Passerelle = Creer<TGestionEnvoiMailControleur>(Envoi, Stockage);
};

TEST_F(GestionnaireEnvoiCourriersHtmlAsync, ABatchThroughTheGatewayReachesTheServerAndItsResultComesBackOnce) {
  TServeurSmtpDeTest serveur({});
  Configurer(serveur.Port());
  ASSERT_TRUE(Passerelle->GetPermetEnvoi());
  const String identifiant = Passerelle->Envoyer(Lot({u"a@exemple.fr", u"b@exemple.fr"}));
  EXPECT_EQ(identifiant.size(), 38u);
  String statut, erreurs;
  // Starts as true so that the EXPECT_FALSE below proves the call really wrote it.
  bool echec = true;
  ASSERT_TRUE(Attendre(identifiant, statut, echec, erreurs));
  EXPECT_FALSE(echec);
  EXPECT_TRUE(erreurs.empty());
  EXPECT_EQ(statut, u"Envoi d'e-mails : 2\r\n\r\nL'envoi s'est bien déroulé.");
  String encore;
  // Taking a result removes its entry: a second request for the same identifier throws instead of
  // answering false as for a pending batch.
  EXPECT_THROW((void)Envoi->RecupererResultat(identifiant, encore, echec, erreurs), EListError);
  ASSERT_EQ(Journal->Lignes.size(), 1u);
  EXPECT_EQ(Journal->Lignes[0], u"Statut OK (" + statut + u")");
  // The journal holds the status but nothing of the mail's body.
  EXPECT_FALSE(JournalContient(u"734562"));
  // The server is stopped before Courriers is read, here and in the other tests that look at it.
  serveur.Arreter();
  ASSERT_EQ(serveur.Courriers.size(), 2u);
  const test::TCourrielLu lu = test::LectureCourriel(serveur.Courriers[0].Donnees);
  EXPECT_TRUE(lu.Defauts.empty());
  EXPECT_EQ(lu.ValeursDecodees("Subject"), std::vector<std::string>{"Bonjour"});
  EXPECT_NE(serveur.Courriers[1].Donnees.find("734562"), std::string::npos);
}

TEST_F(GestionnaireEnvoiCourriersHtmlAsync, IncompleteSettingsForbidSendingAndProduceNoIdentifier) {
  // Configurer has not been called, so the store has no usable server or sender yet.
  EXPECT_FALSE(Passerelle->GetPermetEnvoi());
  EXPECT_THROW((void)Passerelle->Envoyer(Lot({u"a@exemple.fr"})), EAbort);
  // The sender makes its own check: called directly with empty settings it throws EParametresSmtp,
  // whereas the gateway throws EAbort.
  EXPECT_THROW((void)Envoi->Envoyer(Lot({u"a@exemple.fr"}), TypeParametresEmail()), EParametresSmtp);
  // Had one of the refused calls queued a batch, this is where its result could reach the journal.
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_TRUE(Journal->Lignes.empty());
}

TEST_F(GestionnaireEnvoiCourriersHtmlAsync, TokensToRefreshAreAskedFirst) {
  TypeParametresSmtp parametres = test::ParametresExpediteur(u"Secrétariat", u"secretariat@exemple.fr");
  parametres.ConfigSmtp.PortTcpServeur = 25;
  parametres.ConfigSmtp.AvecAuthentification = true;
  parametres.ConfigSmtp.GenreAuthentification = gasOAuth;
  parametres.ConfigSmtp.Identifiant.SetValeur(u"jean");
  parametres.ConfigSmtp.ConfigOAuth.AvecJetons = true;
  parametres.ConfigSmtp.ConfigOAuth.JetonAcces.SetValeur(u"acces");
  parametres.ConfigSmtp.ConfigOAuth.JetonActualisation.SetValeur(u"actualisation");
  parametres.ConfigSmtp.ConfigOAuth.IdClient.SetValeur(u"client");
  parametres.ConfigSmtp.ConfigOAuth.PointTermJeton = u"https://127.0.0.1/jeton";
  parametres.ConfigSmtp.ConfigOAuth.PointTermAutorisation = u"https://127.0.0.1/autorisation";
  parametres.ConfigSmtp.ConfigOAuth.Etendue = u"smtp";
  parametres.ConfigSmtp.ConfigOAuth.ExpirationJetonAcces = 1;  // long expired
  Stockage->SetParametresSmtp(parametres);
  // The settings must be complete, otherwise the refusal below could come from a missing field
  // instead of the expired token.
  ASSERT_FALSE(Stockage->GetParametresSmtp().ParametresIncomplets());
  // An expired token does not forbid sending: permission is still given, and it is Envoyer that
  // refuses with a message asking for the refresh.
  EXPECT_TRUE(Passerelle->GetPermetEnvoi());
  try {
    (void)Passerelle->Envoyer(Lot({u"a@exemple.fr"}));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Les jetons OAuth pour l'envoi des e-mails doivent d'abord être actualisés.");
  }
}

// Each batch leaves with the settings it was queued with, even when the
// settings change before the thread takes it.
TEST_F(GestionnaireEnvoiCourriersHtmlAsync, EachBatchLeavesWithTheSettingsItWasQueuedWith) {
  // Each server has its own port, so the server that receives a mail shows which settings the
  // batch used.
  TServeurSmtpDeTest premier({}), second({});
  Configurer(premier.Port());
  const String un = Passerelle->Envoyer(Lot({u"a@exemple.fr"}, u"Premier"));
  Configurer(second.Port());
  const String deux = Passerelle->Envoyer(Lot({u"b@exemple.fr"}, u"Second"));
  String statut, erreurs;
  bool echec = true;
  ASSERT_TRUE(Attendre(un, statut, echec, erreurs));
  EXPECT_FALSE(echec) << StringVersUtf8(statut);
  // The idle rounds spent waiting for the first batch may already have brought in the second
  // result; it stays in the table until it is asked for here.
  ASSERT_TRUE(Attendre(deux, statut, echec, erreurs));
  EXPECT_FALSE(echec) << StringVersUtf8(statut);
  premier.Arreter();
  second.Arreter();
  ASSERT_EQ(premier.Courriers.size(), 1u);
  ASSERT_EQ(second.Courriers.size(), 1u);
  EXPECT_NE(premier.Courriers[0].Donnees.find("Premier"), std::string::npos);
  EXPECT_NE(second.Courriers[0].Donnees.find("Second"), std::string::npos);
}

// A failing batch gives a failure result, journalled with its errors
// indented, and the thread goes on.
TEST_F(GestionnaireEnvoiCourriersHtmlAsync, AFailingBatchIsReportedAndTheThreadGoesOn) {
  TServeurSmtpDeTest serveur({});
  Configurer(serveur.Port());
  // An empty batch is accepted and gets an identifier; the error appears only in its result.
  const String vide = Passerelle->Envoyer(std::make_unique<TEnvoiCourriersHtml>(u"VELMORA"));
  const String plein = Passerelle->Envoyer(Lot({u"a@exemple.fr"}));
  String statut, erreurs;
  bool echec = false;
  ASSERT_TRUE(Attendre(vide, statut, echec, erreurs));
  EXPECT_TRUE(echec);
  EXPECT_EQ(erreurs, u"Il n'y a aucun courrier électronique à envoyer.");
  // The next Attendre reuses the variable, so the text is saved for the comparison with the
  // journal.
  const String erreursVide = erreurs;
  ASSERT_TRUE(Attendre(plein, statut, echec, erreurs));
  EXPECT_FALSE(echec);
  // Guards the three indexes below. The failure takes two lines, status then error, and the
  // success that follows takes the third, which also shows that the batches were handled in the
  // order they were queued.
  ASSERT_GE(Journal->Lignes.size(), 3u);
  // rfind with position 0 can match only at the start of the line, so a result of 0 means "begins
  // with".
  EXPECT_EQ(Journal->Lignes[0].rfind(u"Statut ECHEC (", 0), 0u);
  EXPECT_EQ(Journal->Lignes[1], u"Erreur : " + erreursVide);
  EXPECT_EQ(Journal->Lignes[2].rfind(u"Statut OK (", 0), 0u);
}

// The table is bounded: a batch beyond it is refused, never dropped.
TEST_F(GestionnaireEnvoiCourriersHtmlAsync, ABatchBeyondTheBoundIsRefused) {
  TServeurSmtpDeTest serveur({});
  Configurer(serveur.Port());
  // This sender has a table limited to 2 entries and gets no clock from the test. It shares the
  // fixture's journal but is separate from Envoi.
  const IPtr<TGestionnaireEnvoiCourriersHtmlAsync> borne =
      Creer<TGestionnaireEnvoiCourriersHtmlAsync>(Journal, nullptr, 2);
  const TypeParametresEmail parametres = Stockage->GetParametresEmail();
  // No idle service runs between these calls, so even if the thread sends the first two mails at
  // once, their results have not come back and both entries still count when the third batch
  // arrives.
  const String un = borne->Envoyer(Lot({u"a@exemple.fr"}), parametres);
  const String deux = borne->Envoyer(Lot({u"b@exemple.fr"}), parametres);
  try {
    (void)borne->Envoyer(Lot({u"c@exemple.fr"}), parametres);
    ADD_FAILURE() << "no refusal";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Trop d'envois d'e-mails en attente (2) : l'envoi est refusé.");
  }
  // The refusal must not push out an earlier entry to make room.
  EXPECT_TRUE(borne->Connait(un));
  EXPECT_TRUE(borne->Connait(deux));
}

// Stopping the service while batches of 3 and 2 wait gives one failure
// result for the 5 mails, with an empty identifier.
TEST_F(GestionnaireEnvoiCourriersHtmlAsync, StoppingWithBatchesWaitingReportsTheLostMails) {
  TServeurSmtpDeTest serveur({});
  Configurer(serveur.Port());
  TServeurEnvoiCourriersHtml& service = Envoi->Service();
  TypeParametresEmail parametres = Stockage->GetParametresEmail();
  // The first batch's method holds the thread until the stop is asked.
  std::atomic<bool> commencee{false};
  // A copy, so that only the first batch gets the blocking method; the two that follow keep the
  // ordinary settings.
  TypeParametresEmail bloquant = parametres;
  // The wait ends when the service is asked to stop, so the thread cannot reach the next batches
  // before SetActif(false). The loop below waits for the flag because the first batch must have
  // left the queue: if it were still waiting, its mail would be counted with the others, giving 6
  // instead of 5.
  bloquant.MethodeEnvoiEMail = Creer<TMethodeEnvoiBloquante>([&service] { return service.ArretDemande(); }, commencee);
  (void)Envoi->Envoyer(Lot({u"x@exemple.fr"}), bloquant);
  while (!commencee.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  (void)Envoi->Envoyer(Lot({u"a@exemple.fr", u"b@exemple.fr", u"c@exemple.fr"}), parametres);
  (void)Envoi->Envoyer(Lot({u"d@exemple.fr", u"e@exemple.fr"}), parametres);
  // Releases the blocked method and ends the service with batches of 3 and 2 mails still queued,
  // hence the 5 in the status.
  service.SetActif(false);
  String statut, erreurs;
  bool echec = false;
  // Asked for directly, without idle rounds: the loss report is already there when SetActif
  // returns.
  ASSERT_TRUE(Envoi->RecupererResultat(u"", statut, echec, erreurs));
  EXPECT_TRUE(echec);
  EXPECT_EQ(statut, u"5 e-mails n'ont pas pu être envoyés car la tâche d'envoi en arrière plan s'est arrêtée");
  EXPECT_TRUE(JournalContient(u"Statut ECHEC (5 e-mails n'ont pas pu"));
  EXPECT_TRUE(JournalContient(u"Erreur : 5 e-mails"));
  serveur.Arreter();
  // The five waiting mails were never sent, and the first batch went to the test method instead of
  // SMTP, so the server sees nothing.
  EXPECT_TRUE(serveur.Courriers.empty());
}

// Envoyer from the main loop while the thread sends, the idle processing
// taking results meanwhile: every batch gets its own result once. (The
// ThreadSanitizer run of tests/README.md watches this one.)
TEST_F(GestionnaireEnvoiCourriersHtmlAsync, BatchesQueuedWhileTheThreadSendsEachGetTheirResult) {
  TServeurSmtpDeTest serveur({});
  Configurer(serveur.Port());
  const TypeParametresEmail parametres = Stockage->GetParametresEmail();
  // commencee tells the test that the thread is held; liberee is how the test lets it go.
  std::atomic<bool> commencee{false}, liberee{false};
  TypeParametresEmail bloquant = parametres;
  bloquant.MethodeEnvoiEMail = Creer<TMethodeEnvoiBloquante>([&liberee] { return liberee.load(); }, commencee);
  TypeParametresEmail enregistreur = parametres;
  // Kept under its own type, because the settings expose only the interface and the test reads
  // Envois at the end.
  const IPtr<test::TMethodeEnvoiDeTest> methode = Creer<test::TMethodeEnvoiDeTest>();
  enregistreur.MethodeEnvoiEMail = methode;
  // The blocking batch's identifier is the first in the list, so its result is awaited with the
  // others.
  std::vector<String> identifiants{Envoi->Envoyer(Lot({u"x@exemple.fr"}), bloquant)};
  while (!commencee.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (int i = 0; i < 40; ++i) {
    // Half while the thread is held in a sending, half while it works
    // through the queue.
    if (i == 20) liberee.store(true);
    identifiants.push_back(Envoi->Envoyer(Lot({u"a@exemple.fr", u"b@exemple.fr"}, u"Lot"), enregistreur));
    // Takes results while more batches are being queued, so the table is used from both sides
    // during the second half of the loop.
    TServicesApplication::Invoquer(dsiIdle);
  }
  for (const String& identifiant : identifiants) {
    String statut, erreurs;
    bool echec = true;
    ASSERT_TRUE(Attendre(identifiant, statut, echec, erreurs)) << StringVersUtf8(identifiant);
    EXPECT_FALSE(echec) << StringVersUtf8(statut);
  }
  // One journal line per successful batch: 1 blocking and 40 recorded make 41. The recorder counts
  // only 40, because the blocking batch went through its own method object.
  EXPECT_EQ(Journal->Lignes.size(), identifiants.size());
  EXPECT_EQ(methode->Envois.size(), 40u);
}

// Results older than two whole days are purged at the next Envoyer; a
// pending entry never is; a result for a purged identifier is added again.
TEST_F(GestionnaireEnvoiCourriersHtmlAsync, TheTwoDayPurgeKeepsPendingEntries) {
  // The sender's clock, captured by reference: the test moves time forward by changing this
  // variable. It is declared before the sender and so outlives it.
  int64_t maintenant = 1'000'000'000;
  const IPtr<TGestionnaireEnvoiCourriersHtmlAsync> envoi =
      Creer<TGestionnaireEnvoiCourriersHtmlAsync>(Journal, [&maintenant] { return maintenant; });
  TServeurSmtpDeTest serveur({});
  Configurer(serveur.Port());
  const TypeParametresEmail parametres = Stockage->GetParametresEmail();
  // Stays pending to the end, because this test never runs the idle services that would bring its
  // result back.
  const String enAttente = envoi->Envoyer(Lot({u"z@exemple.fr"}), parametres);
  // Hands in a result for an identifier that was never queued; it is added to the table with the
  // clock's current time.
  envoi->TraiterResultat({Creer<TErreur>(u"ancien"), u"{ANCIEN}"});
  // One millisecond short of the limit: the purge made by the next Envoyer must keep the entry.
  maintenant += kDureeConservationResultatEnvoiMs - 1;
  (void)envoi->Envoyer(Lot({u"a@exemple.fr"}), parametres);
  EXPECT_TRUE(envoi->Connait(u"{ANCIEN}"));
  // The age is now exactly kDureeConservationResultatEnvoiMs, and that is enough for the entry to
  // go.
  maintenant += 1;
  (void)envoi->Envoyer(Lot({u"b@exemple.fr"}), parametres);
  EXPECT_FALSE(envoi->Connait(u"{ANCIEN}"));
  // This entry is as old as the purged one and is kept only because it has no result yet.
  EXPECT_TRUE(envoi->Connait(enAttente));
  envoi->TraiterResultat({Creer<TErreur>(u"tardif"), u"{ANCIEN}"});
  String statut, erreurs;
  bool echec = true;
  ASSERT_TRUE(envoi->RecupererResultat(u"{ANCIEN}", statut, echec, erreurs));
  EXPECT_EQ(statut, u"tardif");
  EXPECT_TRUE(echec);
}


// The store: the change counter, option 4, the default strategy restored.
TEST_F(GestionnaireEnvoiCourriersHtmlAsync, StoreCountsChangesAppliesItsOptionAndRestoresItsStrategies) {
  EXPECT_EQ(Stockage->GetOptions(), kOptionStockageSansEnvoiSurLeServeur);
  (void)Stockage->GetConfigSmtp();
  // The first read already counts as a change, taking the number to 1; a second read of the same
  // settings leaves it there.
  EXPECT_EQ(Stockage->GetNumeroConfigSmtp(), 1u);
  (void)Stockage->GetConfigSmtp();
  EXPECT_EQ(Stockage->GetNumeroConfigSmtp(), 1u);
  TypeConfigSmtp config = Stockage->GetConfigSmtp();
  config.NomServeur = u"smtp.exemple.fr";
  Stockage->SetConfigSmtp(config);
  EXPECT_EQ(Stockage->GetNumeroConfigSmtp(), 2u);
  // Writing the same settings again must not move the number, which follows the content and not
  // the number of calls.
  Stockage->SetConfigSmtp(config);
  EXPECT_EQ(Stockage->GetNumeroConfigSmtp(), 2u);

  TypeComptesExpediteur comptes =
      test::ParametresExpediteur(u"Secrétariat", u"secretariat@exemple.fr").ComptesExpediteur;
  // The flag exists at two levels, on the accounts as a whole and on each sender. Both are set so
  // the checks below can tell which one the option affects.
  comptes.EnvoyerSurLeServeur = true;
  comptes.InfoExpediteurs.front().EnvoyerSurLeServeur = true;
  // The settings file keeps no EnvoyerSurLeServeur: accounts of one's own.
  class TComptesEnMemoire : public TImplemente<TObjetInterfacable, IStrategieComptesExpediteur> {
   public:
    TComptesEnMemoire() : TImplemente(true) {}
    TypeComptesExpediteur Lire() override { return Comptes; }
    void Ecrire(const TypeComptesExpediteur& AComptes) override { Comptes = AComptes; }
    // Lire gives back exactly what Ecrire received, so any difference seen through the store comes
    // from the store itself.
    TypeComptesExpediteur Comptes;
  };
  Stockage->SetStrategieComptesExpediteur(Creer<TComptesEnMemoire>());
  Stockage->SetComptesExpediteur(comptes);
  // The option clears the flag on the accounts as a whole, while the sender's own flag, checked
  // next, comes through unchanged.
  EXPECT_FALSE(Stockage->GetComptesExpediteur().EnvoyerSurLeServeur);
  EXPECT_TRUE(Stockage->GetInfoExpediteur().EnvoyerSurLeServeur);
  EXPECT_EQ(Stockage->GetInfoExpediteur().NomEtAdresse.Adresse, u"secretariat@exemple.fr");

  // A strategy of one's own, then nil: the settings file again.
  class TConfigFixe : public TImplemente<TObjetInterfacable, IStrategieConfigSmtp> {
   public:
    TConfigFixe() : TImplemente(true) {}
    TypeConfigSmtp Lire() override {
      TypeConfigSmtp fixe;
      fixe.NomServeur = u"fixe.exemple.fr";
      return fixe;
    }
    // Writes are dropped, so this strategy cannot alter what the settings file holds.
    void Ecrire(const TypeConfigSmtp&) override {}
  };
  Stockage->SetStrategieConfigSmtp(Creer<TConfigFixe>());
  EXPECT_EQ(Stockage->GetConfigSmtp().NomServeur, u"fixe.exemple.fr");
  // Null brings back the default strategy, and the server name read next is the one saved before
  // the switch.
  Stockage->SetStrategieConfigSmtp(nullptr);
  EXPECT_EQ(Stockage->GetConfigSmtp().NomServeur, u"smtp.exemple.fr");
}


// The PIN reset code's mail, composed by its real composer, reaches the
// server with its inline logo; the code is in the delivered mail and nowhere
// in the journal.
TEST_F(GestionnaireEnvoiCourriersHtmlAsync, ThePinResetMailIsDeliveredAndItsCodeStaysOutOfTheJournal) {
  TServeurSmtpDeTest serveur({});
  Configurer(serveur.Port());
  const IPtr<TGestionReinitialisationsCodePIN> pin = Creer<TGestionReinitialisationsCodePIN>(Passerelle, FInformation);
  // The request gives the test no identifier to wait for, so the loop below runs the idle services
  // until the journal receives its first line, for at least 10 seconds at most rounds.
  pin->DemanderCodeReinitialisation(1, 42, u"jean@exemple.fr");
  for (int i = 0; i < 1000 && Journal->Lignes.empty(); ++i) {
    TServicesApplication::Invoquer(dsiIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(Journal->Lignes.empty());
  EXPECT_EQ(Journal->Lignes[0].rfind(u"Statut OK (", 0), 0u) << StringVersUtf8(Journal->Lignes[0]);
  serveur.Arreter();
  ASSERT_EQ(serveur.Courriers.size(), 1u);
  EXPECT_EQ(serveur.Courriers[0].Destinataires, "jean@exemple.fr");
  const test::TCourrielLu lu = test::LectureCourriel(serveur.Courriers[0].Donnees);
  EXPECT_TRUE(lu.Defauts.empty()) << ::testing::PrintToString(lu.Defauts);
  EXPECT_EQ(lu.Arbre, "multipart/related(text/html,image/png)");
  ASSERT_EQ(lu.Parties.size(), 2u);
  EXPECT_EQ(lu.Parties[1].IdContenu, "<logoProduit>");
  const std::string html(lu.Parties[0].Octets.begin(), lu.Parties[0].Octets.end());
  // The code is the text of the first <b> element, and 3 is the length of that tag. If the tag
  // were missing, npos + 3 would wrap round to 2 and the extract would be far longer than 6
  // characters, so the size check stops the test and prints the HTML.
  const size_t debut = html.find("<b>") + 3;
  const std::string code = html.substr(debut, html.find("</b>", debut) - debut);
  ASSERT_EQ(code.size(), 6u) << html;
  // The code taken from the delivered mail must be accepted for the same two numbers and the same
  // address as in the request.
  EXPECT_TRUE(pin->VerifierCodeReinitialisation(1, 42, u"jean@exemple.fr", TypeMotDePasseOffusque(Utf8VersString(code)),
                                                false));
  // Searches for the code actually delivered, in every line journalled so far.
  for (const String& ligne : Journal->Lignes) EXPECT_EQ(StringVersUtf8(ligne).find(code), std::string::npos);
}

}  // namespace
}  // namespace ql::test_GestionnaireEnvoiCourriersHtmlAsync
