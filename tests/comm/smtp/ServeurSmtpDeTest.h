// aiosmtpd on 127.0.0.1 (tests/fixtures/serveur_smtp.py), or the scripted
// line server (tests/fixtures/serveur_lignes_smtp.py), started by a test:
// the port it listens on, then, once stopped, what it received; while it
// runs, AttendreCourrier reads the next mail as it arrives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/Base64.h"
#include "framework/base/Chaine.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test {

// One mail as aiosmtpd received it.
struct TCourrierRecu {
  std::string De, OptionsMail, Destinataires, OptionsRcpt, Donnees;
};

class TServeurSmtpDeTest {
 public:
  explicit TServeurSmtpDeTest(std::vector<std::string> AOptions, const char* AScript = "serveur_smtp.py")
      : FProcessus("/usr/bin/python3", Arguments(AScript, std::move(AOptions)), false) {
    while (const std::optional<std::string> ligne = FProcessus.LireLigne())
      if (ligne->rfind("PORT ", 0) == 0) {
        FPort = static_cast<uint16_t>(std::stoi(ligne->substr(5)));
        break;
      }
    EXPECT_NE(FPort, 0) << "tests/fixtures/serveur_smtp.py";
  }
  ~TServeurSmtpDeTest() { Arreter(); }
  uint16_t Port() const { return FPort; }

  // Stops the server and reads what it reported.
  void Arreter() {
    if (FArrete) return;
    FArrete = true;
    FProcessus.FermerEntree();
    while (const std::optional<std::string> ligne = FProcessus.LireLigne()) Lire(*ligne);
    FProcessus.Attendre();
  }
  // While it runs: the next mail the server receives (kept in Courriers
  // too); none when it ends first. The caller bounds the wait (Identifiant).
  std::optional<TCourrierRecu> AttendreCourrier() {
    const size_t avant = Courriers.size();
    while (const std::optional<std::string> ligne = FProcessus.LireLigne()) {
      Lire(*ligne);
      if (Courriers.size() > avant) return Courriers.back();
    }
    return std::nullopt;
  }
  int Identifiant() const { return FProcessus.Identifiant(); }

  std::vector<std::string> Auth;
  std::vector<TCourrierRecu> Courriers;
  std::vector<std::string> Recus;  // the lines a line server received

 private:
  void Lire(const std::string& ALigne) {
    if (ALigne.rfind("AUTH", 0) == 0) Auth.push_back(ALigne);
    if (ALigne.rfind("RECU ", 0) == 0) Recus.push_back(ALigne.substr(5));
    if (ALigne.rfind("COURRIER ", 0) != 0) return;
    std::vector<std::string> champs;
    std::string reste = ALigne.substr(9);
    for (size_t pos; (pos = reste.find('|')) != std::string::npos; reste.erase(0, pos + 1))
      champs.push_back(reste.substr(0, pos));
    champs.push_back(reste);
    if (champs.size() != 5) return;
    const std::vector<uint8_t> donnees = Base64EnOctets(Utf8VersString(champs[4]));
    Courriers.push_back({champs[0], champs[1], champs[2], champs[3], std::string(donnees.begin(), donnees.end())});
  }
  static std::vector<std::string> Arguments(const char* AScript, std::vector<std::string> AOptions) {
    std::vector<std::string> arguments{"python3", (DossierFixtures() / AScript).string()};
    arguments.insert(arguments.end(), AOptions.begin(), AOptions.end());
    return arguments;
  }
  platform::TProcessusEnfant FProcessus;
  uint16_t FPort = 0;
  bool FArrete = false;
};

}  // namespace ql::test
