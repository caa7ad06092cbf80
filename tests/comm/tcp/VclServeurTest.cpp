/*
 * Checks the announcement message that a process sends about itself and the two mappings between
 * application kind and process kind. Both message tests build an information object, pass it with
 * a port to GetMessageSignalement and treat the bytes as text: one compares them with a complete
 * golden file, the other looks for chosen fragments. The two table tests run one mapping each, and
 * their tables are not mirror images because several application kinds share one process kind. No
 * state is shared, so the tests can run in any order.
 */
#include "comm/tcp/VclServeur.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "comm/tcp/Type_GenreProcess.h"
#include "framework/application/InformationApplication.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_VclServeur {
namespace {

// The golden text is kept byte for byte in a fixture (CR LF between lines,
// none after the closing tag); the machine's DNS name replaces its marker.
std::string MessageSignalementAttendu() {
  // Binary mode keeps the CR LF pairs untouched on platforms that translate line ends. A file that
  // cannot be opened gives an empty string, not an error, so the caller has to detect that case.
  std::ifstream fichier(DossierFixtures() / "signalement_serveur_21200.xml", std::ios::binary);
  std::string texte{std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
  const std::string marqueur = "@NOM_DNS_POSTE@";
  const size_t position = texte.find(marqueur);
  // Only the first marker is replaced, and a text without one comes back unchanged. The name is
  // converted to UTF-8 because the comparison is made on bytes.
  if (position != std::string::npos) texte.replace(position, marqueur.size(), StringVersUtf8(GetNomDNSPoste()));
  return texte;
}

TEST(VclServeur, MessageSignalementDUnServeurSurLePort21200) {
  IPtr<IInformationApplication> information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 1, 4, 7}), win64, FRANCE, seAucune);
  const std::vector<uint8_t> message = GetMessageSignalement(*information, 21200);
  const std::string texte(message.begin(), message.end());
  const std::string attendu = MessageSignalementAttendu();
  // An unreadable fixture gives an empty text; stopping here reports that cause instead of a long
  // difference against nothing.
  ASSERT_NE(attendu.find("</Root>"), std::string::npos) << "fixture introuvable";
  EXPECT_EQ(texte, attendu);
  EXPECT_EQ(tests::VerdictXmllint(texte), 0) << texte;
}

TEST(VclServeur, VersionCourteCompleteeParDesZeros) {
  IPtr<IInformationApplication> information =
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Client, TypeVersion::Create({2025}), win64, SUISSE, seAucune);
  const std::vector<uint8_t> message = GetMessageSignalement(*information, 1);
  const std::string texte(message.begin(), message.end());
  // The version was created from the single number 2025, and the fragment wants 2025, 0, 0 in a
  // row. Being one continuous string, it also fixes the order, the indentation and the CR LF line
  // ends.
  EXPECT_NE(texte.find("<GenreProcess>GP_Client</GenreProcess>\r\n"
                       "    <NumeroVersion>2025</NumeroVersion>\r\n"
                       "    <NumeroVersion>0</NumeroVersion>\r\n"
                       "    <NumeroVersion>0</NumeroVersion>\r\n"),
            std::string::npos)
      << texte;
  EXPECT_NE(texte.find("<PaysDistribution>SUISSE</PaysDistribution>"), std::string::npos);
}

TEST(VclServeur, GenreProcessDeGenreApplication) {
  // Three administration kinds collapse into GP_AdminClientControleur, and kinds with no process
  // of their own give GP_Inconnu.
  const std::pair<TypeGenreApplicationQuorlane, TypeGenreProcess> cas[] = {
      {KAP_Monoposte, GP_Inconnu},          {KAP_Client, GP_Client},
      {KAP_ServeurDonnees, GP_Serveur},     {KAP_Relais, GP_Relais},
      {KAP_ServeurHttp, GP_ServeurHttp},    {KAP_Controleur, GP_Controleur},
      {KAP_ServiceWeb, GP_ServiceWeb},      {KAP_AdminServeurDonnees, GP_AdminClientControleur},
      {KAP_AdminServiceWeb, GP_AdminClientControleur}, {KAP_Penwick, GP_Inconnu},
      {KAP_Indefini, GP_Inconnu},           {KAP_Surveillant, GP_Inconnu},
      {KAP_AdminClientEchangeData, GP_AdminClientControleur}, {KAP_ClientEchangeData, GP_ClientEchangeData},
  };
  for (const auto& [genre, process] : cas) EXPECT_EQ(GenreProcessDeGenreApplication(genre), process) << int(genre);
}

// The way back, for an older peer that names only its process kind.
TEST(VclServeur, GenreApplicationDeGenreProcess) {
  // The round trip loses detail: KAP_AdminServiceWeb gives GP_AdminClientControleur, which comes
  // back as KAP_AdminControleur. The cast 0xFF checks that a number outside the named kinds gives
  // KAP_Indefini.
  const std::pair<TypeGenreProcess, TypeGenreApplicationQuorlane> cas[] = {
      {GP_Inconnu, KAP_Indefini},          {GP_Controleur, KAP_Controleur},
      {GP_Serveur, KAP_ServeurDonnees},    {GP_Client, KAP_Client},
      {GP_ServeurHttp, KAP_ServeurHttp},   {GP_Relais, KAP_Relais},
      {GP_ServiceWeb, KAP_ServiceWeb},     {GP_AdminClientControleur, KAP_AdminControleur},
      {GP_ClientEchangeData, KAP_ClientEchangeData}, {static_cast<TypeGenreProcess>(0xFF), KAP_Indefini},
  };
  for (const auto& [process, genre] : cas) EXPECT_EQ(GenreApplicationDeGenreProcess(process), genre) << int(process);
}

}  // namespace
}  // namespace ql::test_VclServeur
