// Test fixture of the end-to-end suite's delegated logins of a product
// application (the identity provider's answer handed over by the test):
// the controller with its products' TCP server on a free port of the
// loopback, its machine store holding the test CA and its certificate with
// its key, the test CA trusted by this process and its children; the
// product application a child role of the same program, started with that
// port and the controller's version, fed one login per input line.
//
//   class MaSuite : public test::TLoginDelegueProduitTcpDeTest {
//     void SetUp() override {
//       TLoginDelegueProduitTcpDeTest::SetUp();
//       if (HasFatalFailure()) return;
//       ...  // the delegation's settings, then FProgramme = Demarrer(pret)
//     }
//   };
//   const std::string url = LancerApplication("MaSuiteRole.DISABLED_ApplicationProduit", debut);
//   const std::vector<std::string> lignes = Connexion(reponse);
//
// The role's side: ExecuterRoleApplicationProduit.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "framework/base/Exception.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/systeme/NoteVersionElf.h"
#include "tests/bout-en-bout/ApplicationProduitDeTest.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/RoleEnfant.h"

namespace ql::test {

// One message's text on one line: its line breaks become " | ".
inline std::string MessageSurUneLigne(const String& AMessage) {
  std::string ligne;
  for (const char c : StringVersUtf8(AMessage)) {
    if (c == '\n')
      ligne += " | ";
    else if (c != '\r')
      ligne += c;
  }
  return ligne;
}

// The role of the product application, arguments -Port and -Version (see
// LancerApplication): "ferme" when it never saw the controller; else
// ADebut's lines on the connected controller's image, then for each line of
// its input up to "fin" ALogin's lines, "refus <message>" when it raised,
// and "etapes"; "fin" at its end. APoste: its workstation.
inline void ExecuterRoleApplicationProduit(
    StringView APoste, const std::function<void(TExtremiteInterlocuteur&, const IPtr<IInterlocuteur>&)>& ADebut,
    const std::function<void(TExtremiteInterlocuteur&, const IPtr<IInterlocuteur>&, const std::string&)>& ALogin) {
  TServicesApplication::Finaliser();
  LimiterDureeRoleEnfant(300);
  String port, version;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Port", port));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Version", version));
  {
    TypeVersion versionControleur;
    ASSERT_TRUE(TypeVersion::TryDepuisChaine(version, versionControleur)) << StringVersUtf8(version);
    TApplicationProduitDeTest application(port, versionControleur, APoste);
    TExtremiteInterlocuteur& client = application.Client();
    const IPtr<IInterlocuteur> image = application.AttendreControleur();
    if (!image) {
      SignalerAuParent("ferme");
    } else {
      InterlocuteurRouteur(image).ChargerProxies(nullptr);
      try {
        ADebut(client, image);
      } catch (const std::exception& e) {
        SignalerAuParent(std::string("refus ") + e.what());
      }
      std::string ligne;
      while (std::getline(std::cin, ligne) && ligne != "fin") {
        try {
          ALogin(client, image, ligne);
        } catch (const Exception& e) {
          SignalerAuParent("refus " + MessageSurUneLigne(e.Message()));
        } catch (const std::exception& e) {
          SignalerAuParent(std::string("refus ") + e.what());
        }
        SignalerAuParent("etapes");
      }
      InterlocuteurRouteur(image).DechargerProxies(nullptr);
    }
    client.Arreter();
  }
  SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

class TLoginDelegueProduitTcpDeTest : public TProgrammeBoutEnBoutDeTest {
 protected:
  // The products' port and the controller's version chosen, the TCP
  // server's settings, the stores.
  void SetUp() override {
    TProgrammeBoutEnBoutDeTest::SetUp();
    if (HasFatalFailure()) return;
    FMagasins.InstallerAutorites();
    do FPortProduits = PortLibreDeTest();
    while (FPortProduits == FPort);
    const std::optional<std::array<uint32_t, 4>> version = platform::LireNoteVersionElf(FCastellan);
    ASSERT_TRUE(version.has_value()) << FCastellan;
    FVersion = std::to_string((*version)[0]) + "." + std::to_string((*version)[1]) + "." +
               std::to_string((*version)[2]) + "." + std::to_string((*version)[3]);
    EcrireParametresServeurTcp(FPortProduits);
    ASSERT_NO_FATAL_FAILURE(InstallerCertificatsControleur());
  }
  void TearDown() override {
    if (FApplication) {
      FApplication->EcrireEntree("fin\n");
      EXPECT_EQ(LigneRoleEnfant(*FApplication), "fin");
      EXPECT_EQ(FApplication->Attendre(), 0);
    }
    if (FProgramme) {
      EXPECT_EQ(Arreter(*FProgramme), 0);
    }
  }

  // Starts the application's role ARole; its lines up to "url <login
  // address>" go to ALignes, and the address is returned (empty when none
  // came).
  std::string LancerApplication(const std::string& ARole, std::vector<std::string>& ALignes) {
    FApplication = LancerRoleEnfant(ARole, {"-Port", std::to_string(FPortProduits), "-Version", FVersion});
    while (const std::optional<std::string> ligne = LigneRoleEnfant(*FApplication)) {
      if (ligne->starts_with("url ")) return ligne->substr(4);
      ALignes.push_back(*ligne);
      if (*ligne == "ferme") break;
    }
    return {};
  }
  // The application's lines for one login with ALigne (one line of text).
  std::vector<std::string> Connexion(const std::string& ALigne) {
    EXPECT_TRUE(FApplication->EcrireEntree(ALigne + "\n"));
    std::vector<std::string> lignes;
    while (const std::optional<std::string> ligne = LigneRoleEnfant(*FApplication)) {
      if (*ligne == "etapes") break;
      lignes.push_back(*ligne);
    }
    return lignes;
  }

  TMagasinsCertificatsDeTest FMagasins;
  uint16_t FPortProduits = 0;
  std::string FVersion;
  std::unique_ptr<platform::TProcessusEnfant> FProgramme;
  std::unique_ptr<platform::TProcessusEnfant> FApplication;
};

}  // namespace ql::test
