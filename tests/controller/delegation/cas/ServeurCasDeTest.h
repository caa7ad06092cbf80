// The test suite's CAS server (tests/fixtures/serveur_cas.py) over HTTPS on
// 127.0.0.1, and a new user's side of it: tickets obtained through its login
// form by python3 requests, and aged past their lifetime on demand.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"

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
    platform::TProcessusEnfant client("/usr/bin/python3", {"python3", Fixture("client_cas.py"), "login", Ca(), Base(),
                                                           AService, "jdupont", "secret-jd"});
    const std::string ticket = client.LireLigne().value_or("");
    EXPECT_EQ(client.Attendre(), 0);
    EXPECT_TRUE(ticket.starts_with("ST-")) << ticket;
    return ticket;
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
