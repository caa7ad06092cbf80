// The SOAP port GestionDelegationsAuthentification through python3-zeep on
// the served WSDL, over the real delegation holder in memory with the
// controller's CAS instantiator: the overview of an empty controller,
// identifiers in braced upper-case form, spaces outside 0..255 ignored and
// repeats kept once, one CAS set active or none, modes and spaces assigned
// over each other, the thumbprint checked and an unchanged one sending no
// notification, a malformed identifier refused; every operation needs a
// super administrator; a server without delegations serves the four ports,
// each operation answering "Action non supportée".
#include "controller/soap/delegations/SWGestionDelegationsAuthentification.h"

#include "controller/soap/delegations/I_SWGestionCAS.h"
#include "controller/soap/delegations/I_SWGestionSaml.h"
#include "controller/soap/delegations/I_SWGestionWsFed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controller/administration/AuxSWGestionDelegations.h"
#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWGestionDelegationsAuthentification {
namespace {

using json = nlohmann::json;

constexpr char16_t kPort[] = u"GestionDelegationsAuthentification";
// The protocols' ordinals on the wire.
constexpr int kCas = 1;
// Used to aim a CAS identifier at the wrong protocol; this fixture creates no set for this one.
constexpr int kWsFed = 2;

// Calls enter through Serveur, reach Gestion by way of the extensions and leave their trace in
// Journal. The tests check all three: the reply, the holder's state, and the number of journal
// lines, which tells whether the holder really acted. Aux wraps the same holder that is
// registered, so both extensions act on one state.
class SWGestionDelegationsAuthentification : public ::testing::Test {
 protected:
  void SetUp() override {
    // CAS alone gets an instantiator, and the tests create sets for that protocol alone; the
    // overview must list the other protocols all the same.
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daCAS, Creer<TInstanciateurParametresDelegationCas>());
    Serveur.Extensions.AjouterExtension(IGestionDelegationDAuthentification::IID,
                                        IPtr<IGestionDelegationDAuthentification>(Gestion));
    Serveur.Extensions.AjouterExtension(IAuxSWGestionDelegationsAuthentification::IID,
                                        IPtr<IAuxSWGestionDelegationsAuthentification>(Aux));
    Serveur.Demarrer(kPort, ISWGestionDelegationsAuthentification::IID);
  }
  // The factory's static state outlives the fixture, so the instantiator has to be removed here
  // for the next test to start without it.
  void TearDown() override { TFabriqueDelegationAuthentification::Nettoyer(); }

  // A reply holds "retour" or "faute". A null ASession leaves the session to the server; the
  // refusal test passes one explicitly.
  json Appeler(const std::string& AOperation, const json& AArguments = json::object(),
               const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    return Serveur.AppelerUn(kPort, AOperation, AArguments, ASession);
  }
  // Adds the set straight to the holder, so a test's preparation does not depend on the port it
  // checks. The identifier is new at each call, which lets two sets be created with the same ANom;
  // the holder then numbers the second.
  TGUID AjouterCas(StringView ANom) {
    return Gestion->AjouterParametres(Gestion->CreerParametres(daCAS, CreerGUID(), ANom, {}, u""), false);
  }
  // Counts the lines equal to ATexte from end to end. A line that merely contains the text is not
  // counted, so callers must give the exact wording, arguments included.
  size_t LignesJournal(StringView ATexte) const {
    return static_cast<size_t>(std::count(Journal->Lignes.begin(), Journal->Lignes.end(), String(ATexte)));
  }

  // Initialisers run in declaration order: Journal is passed to Gestion, and Gestion to Aux.
  // Moving one of them above what it depends on would hand over a pointer that is not yet built.
  IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  IPtr<TGestionDelegationDAuthentificationMaitre> Gestion =
      Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, Journal, nullptr);
  IPtr<TAuxSWGestionDelegationsAuthentification> Aux = Creer<TAuxSWGestionDelegationsAuthentification>(Gestion);
  test::TPetitServiceSoapDeTest Serveur;
};

TEST_F(SWGestionDelegationsAuthentification, AnEmptyControllerListsFourProtocolsWithoutSets) {
  const json infos = Appeler("GetInfosListeParametresDelegation");
  ASSERT_TRUE(infos["retour"].is_array()) << infos;
  ASSERT_EQ(infos["retour"].size(), 4u);
  std::vector<int> protocoles;
  for (const json& description : infos["retour"]) {
    protocoles.push_back(description["Protocole"].get<int>());
    EXPECT_TRUE(description["Parametres"].is_null() || description["Parametres"].empty()) << description;
    // Protocol 3 is the one that does not allow several sets; 1, 2 and 4 do.
    EXPECT_EQ(description["MultiInstanceAutorise"].get<bool>(), description["Protocole"].get<int>() != 3);
  }
  // The protocols come in ascending order from 1, so a protocol's entry is at its ordinal minus
  // one. The next test counts on this when it reads index 0 for CAS.
  EXPECT_EQ(protocoles, (std::vector<int>{1, 2, 3, 4}));
  for (const char* operation : {"GetModesDeLogin", "GetEspaces"}) {
    SCOPED_TRACE(operation);
    const json reponse = Appeler(operation);
    ASSERT_EQ(reponse["retour"].size(), 4u) << reponse;
    for (const json& entree : reponse["retour"]) {
      // The list field bears the operation's name without "Get", so one loop can check both
      // replies.
      const json& valeurs = entree[std::string(operation) == "GetModesDeLogin" ? "ModesDeLogin" : "Espaces"];
      // Nil and an empty array are both taken as an empty list, as for the sets above.
      EXPECT_TRUE(valeurs.is_null() || valeurs.empty()) << entree;
    }
  }
  EXPECT_EQ(Appeler("GetGereEntityIdForce"), test::LireJson(R"({"retour":false})"));
}

TEST_F(SWGestionDelegationsAuthentification, SetsAreListedActivatedAndAssignedPerProtocol) {
  // Both sets ask for the name "ENT". The first keeps it and the second becomes "ENT 1", while
  // each has its own identifier.
  const TGUID premier = AjouterCas(u"ENT");
  const TGUID second = AjouterCas(u"ENT");
  const json infos = Appeler("GetInfosListeParametresDelegation");
  const json& cas = infos["retour"][0]["Parametres"];
  ASSERT_EQ(cas.size(), 2u) << infos;
  // Pins the form clients receive: braces, upper-case digits, and groups of 8, 4, 4, 4 and 12.
  const test::TRegexDeTest registre(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");
  for (const json& ligne : cas) EXPECT_TRUE(registre.Correspond(ligne["IdParametres"].get<std::string>())) << ligne;
  EXPECT_EQ(cas[0]["IdParametres"], StringVersUtf8(premier.EnTexte()));
  EXPECT_EQ(cas[1]["Nom"], "ENT 1");

  // Reads the holder again at each call, in the order in which the sets were added, so one
  // expression serves before and after each change.
  const auto actifs = [&] {
    std::vector<bool> etats;
    for (const auto& parametres : Gestion->GetParametresDeProtocole(daCAS)) etats.push_back(parametres->GetActif());
    return etats;
  };
  const std::string idSecond = StringVersUtf8(second.EnTexte());
  EXPECT_EQ(Appeler("AffecterActif", {{"AProtocole", kCas}, {"AIdParametres", idSecond}, {"AActif", true}}),
            test::LireJson(R"({"retour":null})"));
  EXPECT_EQ(actifs(), (std::vector<bool>{false, true}));
  Appeler("AffecterActif", {{"AProtocole", kCas}, {"AIdParametres", idSecond}, {"AActif", false}});
  // Switching off the active set leaves none active: the first one does not take over.
  EXPECT_EQ(actifs(), (std::vector<bool>{false, false}));

  // Spaces outside 0..255 are ignored, a repeat counts once; the modes
  // assigned next empty the spaces of the protocol's sets.
  Appeler("SetEspaces", {{"AEspaces", json::array({{{"Delegation", kCas}, {"Espaces", {3, 256, -1, 3, 0}}}})}});
  json espaces = Appeler("GetEspaces");
  // From 3, 256, -1, 3, 0 the values 256 and -1 are dropped as out of range and the second 3
  // merges with the first. The rest comes back in ascending order, not in the order sent.
  EXPECT_EQ(espaces["retour"][0]["Espaces"], json::array({0, 3})) << espaces;
  Appeler("SetModesDeLogin",
          {{"AModesDeLogin", json::array({{{"Delegation", kCas}, {"ModesDeLogin", {2, 0}}}})}});
  const json modes = Appeler("GetModesDeLogin");
  // Sent as 2, 0 and read as 0, 2: modes are also returned in ascending order.
  EXPECT_EQ(modes["retour"][0]["ModesDeLogin"], json::array({0, 2})) << modes;
  espaces = Appeler("GetEspaces");
  // Taken only after espaces has been assigned the new reply; a reference into the earlier value
  // would not survive that assignment.
  const json& espacesCas = espaces["retour"][0]["Espaces"];
  EXPECT_TRUE(espacesCas.is_null() || espacesCas.empty()) << espaces;
  // The assignment is made per protocol, so both sets must have received the modes and lost their
  // spaces, although neither is active.
  for (const auto& parametres : Gestion->GetParametresDeProtocole(daCAS)) {
    EXPECT_TRUE(parametres->GetModesDeLogin().Contient(ML_VieScolaire));
    EXPECT_TRUE(parametres->GetEspaces().EstVide());
  }

  // Deletion of one set; an identifier of another protocol removes nothing.
  Appeler("SupprimerParametres", {{"AProtocole", kWsFed}, {"AIdParametres", idSecond}});
  // The identifier exists, but under CAS. Deletion must match protocol and identifier together, so
  // both sets remain.
  EXPECT_EQ(Gestion->GetParametresDeProtocole(daCAS).size(), 2u);
  Appeler("SupprimerParametres", {{"AProtocole", kCas}, {"AIdParametres", idSecond}});
  // ASSERT, because the next line reads the first element; the survivor must be the set that was
  // not named.
  ASSERT_EQ(Gestion->GetParametresDeProtocole(daCAS).size(), 1u);
  EXPECT_EQ(Gestion->GetParametresDeProtocole(daCAS)[0]->GetIdParametres(), premier);
}

TEST_F(SWGestionDelegationsAuthentification, MalformedIdentifiersAndThumbprintsAreFaults) {
  const TGUID id = AjouterCas(u"ENT");
  // The second text is a complete identifier lacking only its braces: the port requires them. The
  // empty text is refused as well.
  for (const char* texte : {"pas-un-guid", "5C1D0E7A-0000-4000-8000-00000000FED1", ""}) {
    SCOPED_TRACE(texte);
    const json reponse = Appeler("AffecterActif", {{"AProtocole", kCas}, {"AIdParametres", texte}, {"AActif", true}});
    EXPECT_TRUE(reponse.contains("faute")) << reponse;
  }
  // No malformed identifier may fall back on the one set that exists.
  EXPECT_FALSE(Gestion->GetParametres(daCAS, id)->GetActif());
  // Three ways to be wrong: "ABC" has an odd number of digits, "0G" fails on the second digit of a
  // pair, and "GG11" fails on its first pair although the next is valid.
  for (const char* empreinte : {"ABC", "0G", "GG11"}) {
    SCOPED_TRACE(empreinte);
    EXPECT_EQ(Appeler("SetEmpreinteSHA1", {{"AEmpreinteSHA1", empreinte}}),
              test::LireJson(R"({"faute":"Valeur héxadécimale incorrecte"})"));
  }
  // The text is checked before the holder is asked to change anything, so no line is logged.
  EXPECT_EQ(LignesJournal(u"SetCertificat"), 0u);
}

TEST_F(SWGestionDelegationsAuthentification, TheCurrentThumbprintInOtherCaseChangesNothing) {
  TMagasinsCertificatsDeTest magasins;
  // The certificate is installed before its thumbprint is set, so the holder is given one that
  // matches a certificate of the test's stores.
  magasins.Installer(u"MY", true, "rsa-signature.crt");
  // Computed from the certificate file itself, so the test follows if that file is replaced.
  const std::vector<uint8_t> empreinte = CertificatTLSDeTest("rsa-signature.crt")->Empreinte(kAlgorithmeEmpreinteSHA1);
  const std::string majuscules = StringVersUtf8(TableauOctetsEnHexa(empreinte, true));
  std::string minuscules = majuscules;
  std::transform(minuscules.begin(), minuscules.end(), minuscules.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
  // A thumbprint made only of decimal digits would read the same in both cases, and the rest of
  // the test would prove nothing.
  ASSERT_NE(minuscules, majuscules);
  EXPECT_EQ(Appeler("SetEmpreinteSHA1", {{"AEmpreinteSHA1", majuscules}}), test::LireJson(R"({"retour":null})"));
  EXPECT_EQ(Gestion->GetEmpreinteCertificat(), empreinte);
  EXPECT_EQ(LignesJournal(u"SetCertificat"), 1u);
  Appeler("SetEmpreinteSHA1", {{"AEmpreinteSHA1", minuscules}});
  // Still one line: the lower-case text stands for the same bytes, so it counts as unchanged.
  EXPECT_EQ(LignesJournal(u"SetCertificat"), 1u);

  // The address template: stored once, an equal text changes nothing.
  Appeler("SetUrlPubliqueModele", {{"AProtocole", kCas}, {"AUrlPublique", "https://castellan.exemple.fr/cas"}});
  Appeler("SetUrlPubliqueModele", {{"AProtocole", kCas}, {"AUrlPublique", "https://castellan.exemple.fr/cas"}});
  EXPECT_EQ(Gestion->GetUrlPubliqueModele(daCAS), u"https://castellan.exemple.fr/cas");
  // Two identical calls leave one line. The line includes the protocol and the address, so the
  // count concerns this template alone.
  EXPECT_EQ(LignesJournal(u"SetUrlPubliqueModele daCAS : https://castellan.exemple.fr/cas"), 1u);
}

TEST_F(SWGestionDelegationsAuthentification, AnAdministratorWhoIsNotSuperAdministratorIsRefusedEverything) {
  // Added directly to the holder, so there is a set that the refused calls could activate, modify
  // or delete.
  const TGUID id = AjouterCas(u"ENT");
  const std::string texteId = StringVersUtf8(id.EnTexte());
  // The arguments are well formed so that no other check can cause the refusal: "00" is a valid
  // pair of hexadecimal digits, the space 1 is within range, and the identifier is that of an
  // existing set.
  const std::vector<std::pair<std::string, json>> appels = {
      {"SetEmpreinteSHA1", {{"AEmpreinteSHA1", "00"}}},
      {"SetUrlPubliqueModele", {{"AProtocole", kCas}, {"AUrlPublique", "https://autre/"}}},
      {"GetInfosListeParametresDelegation", json::object()},
      {"GetModesDeLogin", json::object()},
      {"SetModesDeLogin", {{"AModesDeLogin", json::array({{{"Delegation", kCas}, {"ModesDeLogin", {0}}}})}}},
      {"GetEspaces", json::object()},
      {"SetEspaces", {{"AEspaces", json::array({{{"Delegation", kCas}, {"Espaces", {1}}}})}}},
      {"AffecterActif", {{"AProtocole", kCas}, {"AIdParametres", texteId}, {"AActif", true}}},
      {"SupprimerParametres", {{"AProtocole", kCas}, {"AIdParametres", texteId}}},
      {"GetGereEntityIdForce", json::object()},
      {"AppliquerChangementsAChaud", json::object()},
  };
  for (const auto& [operation, arguments] : appels) {
    SCOPED_TRACE(operation);
    // Reading operations are refused exactly like writing ones, and the reply must hold nothing
    // besides the fault.
    EXPECT_EQ(Appeler(operation, arguments, &Serveur.SessionPotentiel),
              test::LireJson(R"({"faute":"Droits insuffisants"})"));
  }
  // The fault alone does not prove that nothing happened, so each possible effect is looked up in
  // the holder: deletion here, then activation, modes, spaces, the address template and the
  // certificate.
  ASSERT_EQ(Gestion->GetParametresDeProtocole(daCAS).size(), 1u);
  const auto parametres = Gestion->GetParametres(daCAS, id);
  EXPECT_FALSE(parametres->GetActif());
  EXPECT_TRUE(parametres->GetModesDeLogin().EstVide());
  EXPECT_TRUE(parametres->GetEspaces().EstVide());
  EXPECT_EQ(Gestion->GetUrlPubliqueModele(daCAS), u"");
  EXPECT_EQ(LignesJournal(u"SetCertificat"), 0u);
}

// The ports take their components when the call needs them: a server made
// without delegations starts and answers the port's fault.
TEST(SWGestionDelegationsSansDelegations, EachPortAnswersActionNonSupportee) {
  // Well formed and in braces, so that a fault about the identifier's syntax cannot take the place
  // of the one expected.
  const std::string id = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";
  // One row per port, with an operation that only reads. Arguments holds what that operation
  // needs, since the call must get as far as looking for its components.
  const struct {
    const char16_t* Port;
    TGUID Interface;
    const char* Operation;
    json Arguments;
  } ports[] = {
      {kPort, ISWGestionDelegationsAuthentification::IID, "GetModesDeLogin", json::object()},
      {u"GestionCAS", ISWGestionCAS::IID, "GetParametresCAS", {{"AIdParametres", id}}},
      {u"GestionSaml", ISWGestionSaml::IID, "GetParametresSaml", {{"AIdParametres", id}}},
      {u"GestionWsFed", ISWGestionWsFed::IID, "GetParametresWsFed", {{"AIdParametres", id}}},
  };
  for (const auto& port : ports) {
    SCOPED_TRACE(port.Operation);
    // A new server for each port, with no extension added: this is what a server without
    // delegations looks like to the ports.
    test::TPetitServiceSoapDeTest serveur;
    // Starting must succeed even so. A port that required its components at registration would
    // fail here, before any call.
    serveur.Demarrer(port.Port, port.Interface);
    // The absence is reported as an ordinary fault with this exact text, the same on the four
    // ports.
    EXPECT_EQ(serveur.AppelerUn(port.Port, port.Operation, port.Arguments),
              test::LireJson(R"({"faute":"Action non supportée"})"));
  }
}

}  // namespace
}  // namespace ql::test_SWGestionDelegationsAuthentification
