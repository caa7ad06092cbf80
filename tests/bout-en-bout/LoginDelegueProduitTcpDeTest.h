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
// The role's side: ExecuterRoleApplicationProduit, SignalerConfigurationsDelegation,
// SeLoguerParCanal (VerifierJetonEtSeLoguer).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "comm/tls/ContexteSecuriteTLS.h"
#include "framework/base/Exception.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/ConversionChaine.h"
#include "security/ManagerServiceLogin.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/login/ConfigurationGestionnaireLogin.h"
#include "security/login/I_ServicesLogin.h"
#include "security/login/Type_ResultatsLogin.h"
#include "tests/bout-en-bout/ApplicationProduitDeTest.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"

namespace ql::test {

// The role of the product application, arguments -Port and -Version (see
// LancerApplication): "ferme" when it never saw the controller; else
// ADebut's lines on the connected controller's image and "pret", then for
// each line of its input up to "fin" ALogin's lines, "refus <message>" when
// it raised, and "etapes"; "fin" at its end. APoste: its workstation.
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
      SignalerAuParent("pret");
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

// In the role: the configurations of the protocol TConfiguration (a
// TConfigurationGestionnaireLogin...) the login services' manager of AImage
// answers, as the lines "configuration <entries> <alternative login>
// <delegation>..." and "url <login address of the last entry>";
// ADelegation gets the last entry's identifier.
template <class TConfiguration>
void SignalerConfigurationsDelegation(const IPtr<IInterlocuteur>& AImage, TGUID& ADelegation) {
  const IPtr<IManagerServiceLogin> manager = AImage->GetServices()->GetService<IManagerServiceLogin>();
  if (!manager) throw Exception(u"pas de gestionnaire des services de login");
  std::string configuration, url;
  for (TConfigurationGestionnaireLogin* brute : manager->RecupererConfigurations()) {
    const TObjetPossede<TConfigurationGestionnaireLogin> lue(brute);
    if (lue->ClassType() != TConfiguration::ClassInfo()) continue;
    const auto& entrees = static_cast<const TConfiguration&>(*lue).GetConfigurations();
    configuration = "configuration " + std::to_string(entrees.size());
    for (const TypeConfigurationLogin& entree : entrees) {
      configuration +=
          " " + NomValeur(entree.LoginAlternatif) + " " + StringVersUtf8(entree.IdentifiantDelegation.EnTexte());
      ADelegation = entree.IdentifiantDelegation;
      url = StringVersUtf8(entree.UrlLogin);
    }
  }
  if (!configuration.empty()) SignalerAuParent(configuration);
  if (!url.empty()) SignalerAuParent("url " + url);
}

// In the role, once the provider's answer went in the channel AUsage of
// AService (a SAML or WS-Federation login service): "VerifierJetonSaml" on
// the login data ADonnees, its line "verification <result> <user kind>
// <user> <secret given: 0/1>"; after a success the channel keyed with the
// secret deciphered with the key of ACle (the text the provider posted),
// "cle <1 when it is a channel key>", then SeLoguer from APoste, "login
// <result> <status> <token given: 0/1>", and the session closed.
template <class TService>
void VerifierJetonEtSeLoguer(TExtremiteInterlocuteur& AClient, TService& AService, uint32_t AUsage,
                             std::vector<uint8_t>& ADonnees, const String& ACle, StringView APoste) {
  uint8_t genre = 0xFF;
  uint32_t ident = 0;
  std::vector<uint8_t> secret;
  const TypeResultatReponseLogin resultat = AService.VerifierJetonSaml(AUsage, ADonnees, genre, ident, secret);
  SignalerAuParent("verification " + NomValeur(resultat) + " " + std::to_string(genre) + " " + std::to_string(ident) +
                   " " + std::to_string(!secret.empty()));
  if (resultat != RRL_LoginOk) return;
  const std::vector<uint8_t> cle = ChiffreurAESDepuisSecretChaine(ACle)->Dechiffrer(secret);
  SignalerAuParent("cle " + std::to_string(cle.size() == kTailleCleCanal));
  AClient.Interlocuteur->IntermediairesOuverts().at(0)->DefinirCleChiffrement(cle);
  const TSeLoguerDeTest session = SeLoguerClient(AService, APoste, ADonnees);
  SignalerAuParent("login " + NomValeur(session.Resultat) + " " + NomValeur(session.Statut) + " " +
                   std::to_string(session.Jeton != TGUID{}));
  if (session.Jeton != TGUID{}) AService.SeDeloguer(session.Jeton);
}

// In the role: one login on AService (a SAML or WS-Federation login
// service) from APoste: the TLS channel over "EchangeTLS", ADonneesCanal
// (the provider's answer as the login data) sent inside it, then
// VerifierJetonEtSeLoguer with the key of ACle.
template <class TService>
void SeLoguerParCanal(TExtremiteInterlocuteur& AClient, TService& AService, const std::vector<uint8_t>& ADonneesCanal,
                      const String& ACle, StringView APoste) {
  std::vector<uint8_t> donnees = AService.InitialiserLogin(KAP_Client, PQL_KX, ML_ModeAdministratif, ML_Standard,
                                                          String(), GBD_BasePubliee, u"", 0);
  uint32_t usage = 0;
  const IPtr<IContexteSecuriteTLS> tls = OuvrirCanalEchangeTLS(AService, usage);
  if (tls->GetEtat() != kEtatTLSEtabli) throw Exception(u"canal refusé");
  tls->Chiffrer(ADonneesCanal);
  static_cast<void>(AService.EchangeTLS(tls->ExtraireDonneesAEnvoyer(), usage));
  VerifierJetonEtSeLoguer(AClient, AService, usage, donnees, ACle, APoste);
}

class TLoginDelegueProduitTcpDeTest : public TProgrammeBoutEnBoutDeTest {
 protected:
  // The products' port and the controller's version chosen, the TCP
  // server's settings, the stores.
  void SetUp() override {
    TProgrammeBoutEnBoutDeTest::SetUp();
    if (HasFatalFailure()) return;
    FMagasins.InstallerAutorites();
    FVersion = VersionCastellan();
    ASSERT_FALSE(FVersion.empty()) << FCastellan;
    FPortProduits = EcrireParametresServeurTcpPortLibre();
    ASSERT_NO_FATAL_FAILURE(InstallerCertificatsControleur());
  }
  void TearDown() override {
    if (FApplication) FinirApplication();
    if (FProgramme) {
      EXPECT_EQ(Arreter(*FProgramme), 0);
    }
  }

  // Ends the application: "fin" in, "fin" out, status 0.
  void FinirApplication() {
    FApplication->EcrireEntree("fin\n");
    EXPECT_EQ(LigneRoleEnfant(*FApplication), "fin");
    EXPECT_EQ(FApplication->Attendre(), 0);
    FApplication.reset();
  }

  // Starts the application's role ARole; its lines up to "pret" go to
  // ALignes, but for "url <login address>": the address is returned (empty
  // when none came).
  std::string LancerApplication(const std::string& ARole, std::vector<std::string>& ALignes) {
    FApplication = LancerRoleEnfant(ARole, {"-Port", std::to_string(FPortProduits), "-Version", FVersion});
    std::string url;
    while (const std::optional<std::string> ligne = LigneRoleEnfant(*FApplication)) {
      if (*ligne == "pret") break;
      if (ligne->starts_with("url ")) {
        url = ligne->substr(4);
        continue;
      }
      ALignes.push_back(*ligne);
      if (*ligne == "ferme") break;
    }
    return url;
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
