// Hostile envelopes on the test port, as a table: each is answered with a
// fault, no service object is created, no byte of a local file is answered,
// and a child copy shows the peak memory they take stays bounded. Objects
// nest up to the decoder's depth and no deeper.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/serialisation/CustomFormateur.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/PicMemoire.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/web/http/soap/PortSoapDeTest.h"
#include "web/http/soap/InvocateurSoap.h"

namespace ql::test_InvocateurSoapHostile {
namespace {

const std::string kNs = StringVersUtf8(test::kEspaceNomsSoapDeTest);
constexpr size_t kTailleCorps = 1024 * 1024;

String Action(const std::string& AOperation) {
  return String(test::kPrefixeActionSoapDeTest) + u"-Port" + test::kNomPortSoapDeTest + u"#" +
         Utf8VersString(AOperation);
}

std::string Enveloppe(const std::string& AOperation, const std::string& AParametres) {
  return "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><" + AOperation +
         " xmlns=\"" + kNs + "\">" + AParametres + "</" + AOperation + "></env:Body></env:Envelope>";
}

// Entities each expanding to ten of the one before, down to a short text.
std::string EntitesEnCascade() {
  std::string doctype = "<!DOCTYPE e [<!ENTITY a \"hahahahahahahahahahaha\">";
  for (char niveau = 'b'; niveau <= 'z'; ++niveau) {
    doctype += std::string("<!ENTITY ") + niveau + " \"";
    for (int i = 0; i < 10; ++i) doctype += std::string("&") + static_cast<char>(niveau - 1) + ";";
    doctype += "\">";
  }
  return doctype + "]>";
}

struct TEnveloppeHostile {
  const char* Quoi;
  std::string Operation;
  std::string Texte;
};

// The table; ACanari is a local file whose content no answer may hold.
std::vector<TEnveloppeHostile> EnveloppesHostiles(const std::filesystem::path& ACanari) {
  std::string profond;
  for (int i = 0; i < 100000; ++i) profond += "<a>";
  for (int i = 0; i < 100000; ++i) profond += "</a>";
  std::string items;
  while (items.size() + 4 < kTailleCorps - 200) items += "<i/>";
  std::string texte(kTailleCorps - 200, '7');
  return {
      {"external entity naming a local file", "EchoTexte",
       "<!DOCTYPE env:Envelope [<!ENTITY x SYSTEM \"file://" + ACanari.string() + "\">]>" +
           Enveloppe("EchoTexte", "<ATexte>&x;</ATexte>")},
      {"nested entity expansion", "EchoTexte", EntitesEnCascade() + Enveloppe("EchoTexte", "<ATexte>&z;</ATexte>")},
      {"100,000 nested elements", "EchoTexte", Enveloppe("EchoTexte", "<ATexte>" + profond + "</ATexte>")},
      {"array of as many empty items as 1 MiB holds", "CompterEntiers",
       Enveloppe("CompterEntiers", "<AEntiers>" + items + "</AEntiers>")},
      {"a text of the whole body", "EchoEntier", Enveloppe("EchoEntier", "<AEntier>" + texte + "</AEntier>")},
      {"trailing bytes after the envelope", "EchoEntier",
       Enveloppe("EchoEntier", "<AEntier>1</AEntier>") + "<env:Envelope/>"},
      {"trailing text after the envelope", "EchoEntier", Enveloppe("EchoEntier", "<AEntier>1</AEntier>") + "x"},
      {"a null byte after the envelope", "EchoEntier",
       Enveloppe("EchoEntier", "<AEntier>1</AEntier>") + std::string(1, '\0') + "<x/>"},
  };
}

std::string Appeler(TInvocateurSoap& AInvocateur, const std::string& AOperation, const std::string& ARequete) {
  TFluxLectureOctets requete(reinterpret_cast<const uint8_t*>(ARequete.data()), static_cast<int64_t>(ARequete.size()));
  TMemoryStream reponse;
  AInvocateur.Dispatcher(u"/PortSoapDeTest", Action(AOperation), requete, reponse);
  const std::vector<uint8_t> octets = reponse.Bytes();
  return std::string(octets.begin(), octets.end());
}

TEST(InvocateurSoapHostile, EachHostileEnvelopeIsAFaultWithoutServiceObjectOrFileContent) {
  test::EnregistrerPortSoapDeTest();
  TDossierTemporaireTest dossier;
  const std::filesystem::path canari = dossier.Chemin() / "canari.txt";
  std::ofstream(canari) << "CANARI-SECRET";
  const IPtr<TInvocateurSoap> invocateur = Creer<TInvocateurSoap>();
  const int crees = test::TSWPortSoapDeTest::Crees;
  for (const TEnveloppeHostile& hostile : EnveloppesHostiles(canari)) {
    const std::string reponse = Appeler(*invocateur, hostile.Operation, hostile.Texte);
    EXPECT_NE(reponse.find("<env:Value>env:Sender</env:Value>"), std::string::npos) << hostile.Quoi << reponse.substr(0, 600);
    EXPECT_EQ(reponse.find("CANARI"), std::string::npos) << hostile.Quoi;
    EXPECT_EQ(reponse.find("hahaha"), std::string::npos) << hostile.Quoi;
    EXPECT_LT(reponse.size(), 2048u) << hostile.Quoi;
  }
  EXPECT_EQ(test::TSWPortSoapDeTest::Crees, crees);
}

// Records nest through their own class: as deep as the decoder reads
// objects, and one more is refused.
TEST(InvocateurSoapHostile, ObjectsNestUpToTheDecodersDepth) {
  test::EnregistrerPortSoapDeTest();
  const IPtr<TInvocateurSoap> invocateur = Creer<TInvocateurSoap>();
  const auto imbrique = [](int ANombre) {
    std::string texte;
    for (int i = 0; i < ANombre; ++i) texte += i == 0 ? "<AFiche><Nom>n</Nom>" : "<Suivante>";
    for (int i = ANombre - 1; i >= 0; --i) texte += i == 0 ? "</AFiche>" : "</Suivante>";
    return texte;
  };
  const std::string permise = Appeler(*invocateur, "EchoFiche", Enveloppe("EchoFiche", imbrique(kProfondeurMaxObjetsLus)));
  EXPECT_EQ(permise.find("env:Fault"), std::string::npos) << permise.substr(0, 400);
  const std::string refusee =
      Appeler(*invocateur, "EchoFiche", Enveloppe("EchoFiche", imbrique(kProfondeurMaxObjetsLus + 1)));
  EXPECT_NE(refusee.find("L'enveloppe SOAP imbrique plus de 100 objets."), std::string::npos) << refusee.substr(0, 400);
}

// A child copy answers the table and reports its faults, the service
// objects created and how much its peak resident memory grew.
TEST(InvocateurSoapHostileMemoire, DISABLED_RoleEnveloppesHostiles) {
  test::EnregistrerPortSoapDeTest();
  TDossierTemporaireTest dossier;
  const std::vector<TEnveloppeHostile> hostiles = EnveloppesHostiles(dossier.Chemin() / "absent.txt");
  const IPtr<TInvocateurSoap> invocateur = Creer<TInvocateurSoap>();
  const int64_t avant = test::PicMemoireResidente();
  int fautes = 0;
  for (const TEnveloppeHostile& hostile : hostiles)
    if (Appeler(*invocateur, hostile.Operation, hostile.Texte).find("env:Fault") != std::string::npos) ++fautes;
  test::SignalerAuParent(std::to_string(fautes) + " " + std::to_string(hostiles.size()) + " " +
                         std::to_string(test::TSWPortSoapDeTest::Crees) + " " +
                         std::to_string(test::PicMemoireResidente() - avant));
}

// Bodies of 1 MiB at most: the element budget is checked on the bytes
// before the DOM is built, so the peak grows by a few times the body at
// most, far from what the entities or the items would take.
TEST(InvocateurSoapHostileMemoire, HostileEnvelopesKeepThePeakMemoryBounded) {
  const std::unique_ptr<platform::TProcessusEnfant> enfant =
      test::LancerRoleEnfantPourPicMemoire("InvocateurSoapHostileMemoire.DISABLED_RoleEnveloppesHostiles");
  const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(ligne.has_value());
  EXPECT_EQ(enfant->Attendre(), 0);
  int fautes = -1;
  int nombre = -1;
  int crees = -1;
  long long croissance = -1;
  ASSERT_EQ(std::sscanf(ligne->c_str(), "%d %d %d %lld", &fautes, &nombre, &crees, &croissance), 4) << *ligne;
  EXPECT_EQ(fautes, nombre);
  EXPECT_EQ(crees, 0);
  EXPECT_LT(croissance, 32LL * 1024 * 1024) << *ligne;
  std::printf("peak growth: %lld bytes\n", croissance);
}

}  // namespace
}  // namespace ql::test_InvocateurSoapHostile
