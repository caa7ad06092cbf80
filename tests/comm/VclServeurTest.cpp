/*
 * Checks the message by which a server announces itself, and the mapping from application kind to
 * process kind that supplies one of its elements. GetMessageSignalement turns the application
 * information and a TCP port into UTF-8 XML bytes. The first test fixes the whole text, the second
 * the padding of a short version, and the third the mapping alone.
 */
#include "comm/VclServeur.h"

#include <gtest/gtest.h>

#include <string>

#include "comm/Type_GenreProcess.h"
#include "framework/application/InformationApplication.h"
#include "framework/reseau/UtilitairesWinsock.h"

namespace ql::test_VclServeur {
namespace {

TEST(VclServeur, MessageSignalementDUnServeurSurLePort21200) {
  // Of the four version parts, the first three get a NumeroVersion element; the 7 shows up only in
  // StrVersion.
  IPtr<IInformationApplication> information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 1, 4, 7}), win64, FRANCE, seAucune);
  const std::vector<uint8_t> message = GetMessageSignalement(*information, 21200);
  // The host name comes from the machine running the test, so it is asked for here instead of
  // being written out. Line ends are CR LF with none after the closing Root tag, and empty
  // elements occur in two spellings, both of which count in an exact comparison.
  const std::string attendu =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "  <Root>\r\n"
      "    <GenreProduit>PQL_KX</GenreProduit>\r\n"
      "    <GenreApplication>KAP_Controleur</GenreApplication>\r\n"
      "    <GenreProcess>GP_Controleur</GenreProcess>\r\n"
      "    <NumeroVersion>2025</NumeroVersion>\r\n"
      "    <NumeroVersion>1</NumeroVersion>\r\n"
      "    <NumeroVersion>4</NumeroVersion>\r\n"
      "    <StrVersion>2025.1.4.7</StrVersion>\r\n"
      "    <PaysDistribution>FRANCE</PaysDistribution>\r\n"
      "    <VersionWindows></VersionWindows>\r\n"
      "    <NomFichier>inconnu ici</NomFichier>\r\n"
      "    <Host>" +
      StringVersUtf8(GetNomDNSPoste()) +
      "</Host>\r\n"
      "    <PortTcp>21200</PortTcp>\r\n"
      "    <IdentServeurDonnees>0</IdentServeurDonnees>\r\n"
      "    <NomPlanning/>\r\n"
      "    <IdentifiantBase/>\r\n"
      "    <EstUneBaseClient>false</EstUneBaseClient>\r\n"
      "  </Root>";
  EXPECT_EQ(std::string(message.begin(), message.end()), attendu);
}

TEST(VclServeur, VersionCourteCompleteeParDesZeros) {
  IPtr<IInformationApplication> information =
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Client, TypeVersion::Create({2025}), win64, SUISSE, seAucune);
  const std::vector<uint8_t> message = GetMessageSignalement(*information, 1);
  const std::string texte(message.begin(), message.end());
  // Searching for one unbroken fragment checks that exactly these values follow the process kind
  // in this order: {2025} is sent as 2025, 0, 0.
  EXPECT_NE(texte.find("<GenreProcess>GP_Client</GenreProcess>\r\n"
                       "    <NumeroVersion>2025</NumeroVersion>\r\n"
                       "    <NumeroVersion>0</NumeroVersion>\r\n"
                       "    <NumeroVersion>0</NumeroVersion>\r\n"),
            std::string::npos)
      << texte;
  EXPECT_NE(texte.find("<PaysDistribution>SUISSE</PaysDistribution>"), std::string::npos);
}

TEST(VclServeur, GenreProcessDeGenreApplication) {
  // Three administration kinds share GP_AdminClientControleur, and four kinds without a process of
  // their own give GP_Inconnu.
  const std::pair<TypeGenreApplicationQuorlane, TypeGenreProcess> cas[] = {
      {KAP_Monoposte, GP_Inconnu},          {KAP_Client, GP_Client},
      {KAP_ServeurDonnees, GP_Serveur},     {KAP_Relais, GP_Relais},
      {KAP_ServeurHttp, GP_ServeurHttp},    {KAP_Controleur, GP_Controleur},
      {KAP_ServiceWeb, GP_ServiceWeb},      {KAP_AdminServeurDonnees, GP_AdminClientControleur},
      {KAP_AdminServiceWeb, GP_AdminClientControleur}, {KAP_Penwick, GP_Inconnu},
      {KAP_Indefini, GP_Inconnu},           {KAP_Surveillant, GP_Inconnu},
      {KAP_AdminClientEchangeData, GP_AdminClientControleur}, {KAP_ClientEchangeData, GP_ClientEchangeData},
  };
  // The number of the application kind identifies the failing row, since several rows expect the
  // same result.
  for (const auto& [genre, process] : cas) EXPECT_EQ(GenreProcessDeGenreApplication(genre), process) << int(genre);
}

}  // namespace
}  // namespace ql::test_VclServeur
