// The test suite's CAS server (tests/fixtures/serveur_cas.py) over HTTPS on
// 127.0.0.1, and a new user's side of it: tickets obtained through its login
// form and requests sent to it by python3 requests (one python,
// client_cas.py --lignes, for the test process), and tickets aged past their
// lifetime on demand.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/PythonDuProcessus.h"

namespace ql {

class TServeurCasDeTest {
 public:
  TServeurCasDeTest()
      : FServeur("/usr/bin/python3",
                 std::vector<std::string>{"python3", Fixture("serveur_cas.py"), DossierPkiTLS().string()}) {
    const std::optional<std::string> ligne = FServeur.LireLigne();
    if (ligne && ligne->starts_with("PORT ")) FPort = ligne->substr(5);
  }
  ~TServeurCasDeTest() { FServeur.FermerEntree(); }
  TServeurCasDeTest(const TServeurCasDeTest&) = delete;
  TServeurCasDeTest& operator=(const TServeurCasDeTest&) = delete;

  bool Demarre() const { return !FPort.empty(); }
  // "https://127.0.0.1:<port>" followed by AChemin.
  std::string Url(const std::string& AChemin) const { return "https://127.0.0.1:" + FPort + AChemin; }
  std::string Base() const { return Url("/cas"); }

  static std::string Fixture(const std::string& ANom) { return (DossierFixtures() / ANom).string(); }
  static std::string Ca() { return (DossierPkiTLS() / "racine.crt").string(); }

  // The ticket of jdupont's login through the form for AService.
  std::string Ticket(const std::string& AService) const {
    return TicketDeConnexion(Base(), AService, "jdupont", "secret-jd");
  }
  // The ticket of AUtilisateur's login with AMotDePasse through the form of
  // the CAS server at ABase, for AService: what client_cas.py login writes
  // (its status 0 expected). The python that logs in serves the test
  // process; one that ended is started again, and only the process that
  // started it ends it (a forked child leaves it alone).
  static std::string TicketDeConnexion(const std::string& ABase, const std::string& AService,
                                       const std::string& AUtilisateur, const std::string& AMotDePasse) {
    const test::TSortiePython sortie = ClientCas({"login", Ca(), ABase, AService, AUtilisateur, AMotDePasse});
    EXPECT_EQ(sortie.Statut, 0) << sortie.Sortie;
    std::string ticket = sortie.Statut == 0 ? sortie.Sortie : std::string();
    if (!ticket.empty() && ticket.back() == '\n') ticket.pop_back();
    EXPECT_TRUE(ticket.starts_with("ST-")) << ticket;
    return ticket;
  }
  // What client_cas.py wrote for a run of AArguments (for "envoyer", the
  // body last), and the status that run would give.
  static test::TSortiePython ClientCas(const std::vector<std::string>& AArguments) {
    static test::TPythonDuProcessus client({"python3", Fixture("client_cas.py"), "--lignes"});
    return client.Executer(AArguments);
  }
  // Makes ATicket older than its lifetime; true once the server did.
  bool Expirer(const std::string& ATicket) {
    return FServeur.EcrireEntree("expirer " + ATicket + "\n") && FServeur.LireLigne() == "EXPIRE " + ATicket;
  }

 private:
  platform::TProcessusEnfant FServeur;
  std::string FPort;
};

}  // namespace ql
