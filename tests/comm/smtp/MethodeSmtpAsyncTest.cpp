// The SMTP client thread and the asynchronous sending method on real
// threads, against aiosmtpd on 127.0.0.1 (tests/fixtures/serveur_smtp.py).
#include "comm/smtp/MethodeSmtpAsync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "comm/smtp/ClientSmtp.h"
#include "framework/boucle/Attente.h"
#include "tests/comm/courriel/MethodeEnvoiDeTest.h"
#include "tests/comm/smtp/ServeurSmtpDeTest.h"

namespace ql::test_MethodeSmtpAsync {
namespace {

using test::TServeurSmtpDeTest;

// A blocking wait that counts its wake-ups and, once Arret is set, asks its
// conditions to stop as an application stop does.
class TAttenteDeTest : public TAttenteBloquante {
 public:
  std::atomic<int> Reveils{0};
  std::atomic<bool> Arret{false};
  void Reveiller(TQLThread* AThread) override {
    ++Reveils;
    TAttenteBloquante::Reveiller(AThread);
  }

 protected:
  bool DoitForcerConditions() override { return Arret.load(); }
};

// Records every call, in order, with the thread it came on.
class TCallBackOrdonne : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  TCallBackOrdonne() : TImplemente(true) {}
  TypeCourriersSmtp Lot;
  int Demandes = 0;
  std::vector<String> Evenements;  // "T:" trace, "E:" error, "S:" success, "F:" failure
  std::vector<std::thread::id> Threads;
  std::function<void()> ALaDemande, AuSucces;

  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override {
    Noter(u"A:");
    ++Demandes;
    if (ALaDemande) ALaDemande();
    ACourriers = std::exchange(Lot, {});
  }
  void TraiterTrace(const String& ATrace) override { Noter(u"T:" + ATrace); }
  void TraiterErreur(const String& AErreur) override { Noter(u"E:" + AErreur); }
  void TraiterEchecCourrierEnvoye(const String&, const TypeCourrierSmtp& ACourrier) override {
    Noter(u"F:" + ACourrier.Identifiant);
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override {
    Noter(u"S:" + ACourrier.Identifiant);
    if (AuSucces) AuSucces();
  }
  std::vector<String> DeGenre(char16_t AGenre) const {
    std::vector<String> choisis;
    for (const String& e : Evenements)
      if (e[0] == AGenre) choisis.push_back(e.substr(2));
    return choisis;
  }

 private:
  void Noter(String AEvenement) {
    Evenements.push_back(std::move(AEvenement));
    Threads.push_back(std::this_thread::get_id());
  }
};

// Executer and Interrompre open to the tests.
class TMethodeOuverte : public TMethodeSmtpAsync {
 public:
  using TMethodeSmtpAsync::Executer;
  using TMethodeSmtpAsync::Interrompre;
  using TMethodeSmtpAsync::TMethodeSmtpAsync;
};

TypeParametresSmtp Parametres(uint16_t APort) {
  TypeParametresSmtp parametres = test::ParametresExpediteur(u"Secrétariat", u"secretariat@exemple.fr");
  parametres.ConfigSmtp.PortTcpServeur = APort;
  parametres.ConfigSmtp.TimeOut = 10000;
  return parametres;
}

TypeCourriersSmtp Courriers(int ANombre) {
  TypeCourriersSmtp courriers;
  for (int i = 0; i < ANombre; ++i) {
    TypeDestinatairesEMail destinataires;
    destinataires[gdeDirect].push_back(TypeNomEtAdresseEMail::Create(u"", u"a@exemple.fr"));
    courriers.push_back(TypeCourrierSmtp::Create(Format(u"m%d", i), {u"Moi", u"moi@exemple.fr"}, destinataires,
                                                 u"Objet", false, u"Subject: Objet\r\n\r\ncorps\r\n", u""));
  }
  return courriers;
}

TEST(MethodeSmtpAsync, NotificationsReachTheCallingThreadInTheirOrder) {
  TServeurSmtpDeTest serveur({});
  const IPtr<TAttenteDeTest> attente = Creer<TAttenteDeTest>();
  const IPtr<TMethodeOuverte> methode = Creer<TMethodeOuverte>(Parametres(serveur.Port()), attente);
  const IPtr<TCallBackOrdonne> callBack = Creer<TCallBackOrdonne>();
  // Every mail at once: the reload after the client took them finds none.
  callBack->Lot = Courriers(3);
  methode->Executer(callBack);
  serveur.Arreter();
  EXPECT_EQ(serveur.Courriers.size(), 3u);
  for (const std::thread::id& id : callBack->Threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(callBack->Demandes, 2);
  EXPECT_EQ(callBack->DeGenre(u'S'), (std::vector<String>{u"m0", u"m1", u"m2"}));
  EXPECT_TRUE(callBack->DeGenre(u'E').empty());
  // The dialogue's order: the greeting first, each success after the reply
  // that accepted its data, QUIT last.
  const std::vector<String>& e = callBack->Evenements;
  ASSERT_GE(e.size(), 3u);
  EXPECT_EQ(e[0], u"A:");
  EXPECT_EQ(e[1].rfind(u"T:<- ", 0), 0u) << StringVersUtf8(e[1]);
  size_t quit = 0, dernierSucces = 0;
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i].rfind(u"T:>> QUIT", 0) == 0) quit = i;
    if (e[i][0] == u'S') {
      dernierSucces = i;
      ASSERT_GT(i, 0u);
      EXPECT_NE(e[i - 1].find(u"250 Message accepted"), String::npos) << StringVersUtf8(e[i - 1]);
    }
  }
  EXPECT_GT(quit, dernierSucces);
  EXPECT_GE(attente->Reveils.load(), 1);
}

TEST(ThreadClientSmtp, TenNotificationsWhileTheCallerIsBusyWakeItOnce) {
  const IPtr<TAttenteDeTest> attente = Creer<TAttenteDeTest>();
  TThreadClientSmtp thread(IPtr<IReveilThread>(attente.Get()), Parametres(25).ConfigSmtp);
  std::thread smtp([&] {
    for (int i = 0; i < 10; ++i) thread.Empiler(std::make_unique<TParamTraiterTrace>(Format(u"t%d", i)));
  });
  smtp.join();
  EXPECT_EQ(attente->Reveils.load(), 1);
  TPileObjetsEmpilables pile;
  thread.RecupererParam(pile);
  const IPtr<TCallBackOrdonne> callBack = Creer<TCallBackOrdonne>();
  std::unique_ptr<TObjetEmpilable> param;
  while (pile.TryDepiler(param)) static_cast<TParamThreadClientSmtp&>(*param).InvoquerCallBack(*callBack);
  std::vector<String> attendues;
  for (int i = 0; i < 10; ++i) attendues.push_back(Format(u"t%d", i));
  EXPECT_EQ(callBack->DeGenre(u'T'), attendues);
  // Drained: the next notification wakes again.
  thread.Empiler(std::make_unique<TParamTraiterErreur>(u"e"));
  EXPECT_EQ(attente->Reveils.load(), 2);
}

TEST(MethodeSmtpAsync, OnlyTheFirstInterruptionCounts) {
  TServeurSmtpDeTest serveur({});
  const IPtr<TMethodeOuverte> methode = Creer<TMethodeOuverte>(Parametres(serveur.Port()), Creer<TAttenteDeTest>());
  const IPtr<TCallBackOrdonne> callBack = Creer<TCallBackOrdonne>();
  callBack->Lot = Courriers(2);
  // Outside a sending, nothing happens.
  methode->Interrompre(u"trop tôt");
  callBack->ALaDemande = [&] {
    methode->Interrompre(u"premier");
    methode->Interrompre(u"second");
  };
  methode->Executer(callBack);
  serveur.Arreter();
  EXPECT_EQ(callBack->DeGenre(u'E'),
            std::vector<String>{u"L'envoi de courriers électroniques a été interrompu (premier)"});
  EXPECT_EQ(callBack->DeGenre(u'F'), (std::vector<String>{u"m0", u"m1"}));
  EXPECT_TRUE(serveur.Courriers.empty());
}

TEST(MethodeSmtpAsync, ASecondSendingDuringTheWaitIsRefused) {
  TServeurSmtpDeTest serveur({});
  const IPtr<TMethodeOuverte> methode = Creer<TMethodeOuverte>(Parametres(serveur.Port()), Creer<TAttenteDeTest>());
  const IPtr<TCallBackOrdonne> callBack = Creer<TCallBackOrdonne>();
  const IPtr<TCallBackOrdonne> autre = Creer<TCallBackOrdonne>();
  callBack->Lot = Courriers(2);
  bool refuse = false;
  // The reload request runs on the calling thread while the first sending
  // waits.
  callBack->ALaDemande = [&] {
    if (callBack->Demandes < 2) return;
    try {
      methode->Executer(autre);
    } catch (const Exception& e) {
      refuse = e.Message() == u"Erreur interne (réentrance)";
    }
  };
  methode->Executer(callBack);
  serveur.Arreter();
  EXPECT_TRUE(refuse);
  EXPECT_TRUE(autre->Evenements.empty());
  EXPECT_EQ(callBack->DeGenre(u'S'), (std::vector<String>{u"m0", u"m1"}));
}

TEST(MethodeSmtpAsync, AnApplicationStopInterruptsTheDialogueWhichEndsPolitely) {
  TServeurSmtpDeTest serveur({});
  const IPtr<TAttenteDeTest> attente = Creer<TAttenteDeTest>();
  const IPtr<TMethodeOuverte> methode = Creer<TMethodeOuverte>(Parametres(serveur.Port()), attente);
  const IPtr<TCallBackOrdonne> callBack = Creer<TCallBackOrdonne>();
  constexpr int kNombre = 200;
  callBack->Lot = Courriers(kNombre);
  // The application stops once the first mail is sent.
  callBack->AuSucces = [&] { attente->Arret = true; };
  methode->Executer(callBack);
  serveur.Arreter();
  EXPECT_EQ(callBack->DeGenre(u'E'), std::vector<String>{u"L'envoi de courriers électroniques a été interrompu "
                                                         u"(Arrêt de l'application en cours...)"});
  const size_t succes = callBack->DeGenre(u'S').size();
  const size_t echecs = callBack->DeGenre(u'F').size();
  EXPECT_GE(succes, 1u);
  EXPECT_GE(echecs, 1u);
  EXPECT_EQ(succes + echecs, static_cast<size_t>(kNombre));
  const size_t recus = serveur.Courriers.size();
  // A stop while a mail's final dot awaits its answer: the server keeps that
  // mail, which the client, stopping without the answer, counts as failed
  // (whether it then sends QUIT or closes).
  EXPECT_TRUE(recus == succes || recus == succes + 1) << recus << " mails received, " << succes << " sent";
  // QUIT went to the server, which answered it, or, too slow to answer on a
  // loaded machine, was given the second a silent server gets after QUIT;
  // unless the stop came while DATA awaited its answer, when the connection
  // closes without QUIT (the server would read it as mail data).
  const std::vector<String> traces = callBack->DeGenre(u'T');
  const auto quit = std::find_if(traces.begin(), traces.end(), [](const String& t) { return t.rfind(u">> QUIT", 0) == 0; });
  if (quit == traces.end()) {
    const String fermeture(ChargerChaineRessource(ClientSmtp_RS_FermetureEnModeDonnees));
    EXPECT_TRUE(std::find(traces.begin(), traces.end(), fermeture) != traces.end());
  } else {
    const String delai(ChargerChaineRessource(ClientSmtp_RS_DelaiDepasse));
    EXPECT_TRUE(std::any_of(quit, traces.end(), [&](const String& t) { return t.rfind(u"<< 221", 0) == 0 || t == delai; }))
        << "neither the server's 221 nor the delay's end after QUIT";
  }
}

TEST(MethodeSmtpAsync, AClientThatCannotBeBuiltStartsNothing) {
  TypeParametresSmtp parametres = Parametres(25);
  parametres.ConfigSmtp.NomServeur = u"nulle-part.invalid";
  const IPtr<TMethodeOuverte> methode = Creer<TMethodeOuverte>(parametres, Creer<TAttenteDeTest>());
  const IPtr<TCallBackOrdonne> callBack = Creer<TCallBackOrdonne>();
  callBack->Lot = Courriers(1);
  EXPECT_THROW(methode->Executer(callBack), Exception);
  EXPECT_TRUE(callBack->Evenements.empty());
  // The same through the sending method: the exception leaves Envoyer.
  EXPECT_THROW(static_cast<void>(methode->Envoyer(Courriers(1), nullptr, true)), Exception);
}

}  // namespace
}  // namespace ql::test_MethodeSmtpAsync
