/*
 * Checks the settings of the UDP announcement: their standard values, the coherence test between
 * group addresses and enabled protocols, and their XML form. Settings are built with CreateStd and
 * then changed field by field, or overwritten by DeserialiserDepuisXml, so a test always knows
 * which values a reading starts from. Port 0 serves as the neutral start: its listening flags are
 * false and its port is zero, so another value after a reading must come from the XML. The
 * refusals are compared by their message text, which is part of what is tested.
 */
#include "comm/signalement/ParamSignalementUdp.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ParamSignalementUdp {
namespace {

TEST(ParamSignalementUdp, CreateStdEcouteLesDeuxProtocolesSaufPourLePort0) {
  const TParamSignalementUdp param = TParamSignalementUdp::CreateStd(kPortSignalementUdpStd);
  EXPECT_TRUE(param.FEcouterIpV4);
  EXPECT_TRUE(param.FJoindreGroupeMulticastV4);
  EXPECT_TRUE(param.FEcouterIpV6);
  EXPECT_EQ(SockAddrEnChaine(param.FAdresseGroupeMulticastV4), u"239.192.0.48");
  EXPECT_EQ(SockAddrEnChaine(param.FAdresseGroupeMulticastV6), u"ff88::30");
  EXPECT_EQ(param.FPortUdp, 21200);
  EXPECT_TRUE(param.AuMoinsUnProtocoleActif());
  EXPECT_TRUE(param.ParamCoherents());

  // Port 0 clears both listening flags, while the join flag stays true. Joining a group does not
  // count as an active protocol, so AuMoinsUnProtocoleActif is false here.
  const TParamSignalementUdp zero = TParamSignalementUdp::CreateStd(0);
  EXPECT_FALSE(zero.FEcouterIpV4);
  EXPECT_FALSE(zero.FEcouterIpV6);
  EXPECT_TRUE(zero.FJoindreGroupeMulticastV4);
  EXPECT_FALSE(zero.AuMoinsUnProtocoleActif());
}

TEST(ParamSignalementUdp, ParamCoherentsRegardeLaFamilleDesGroupesUtilises) {
  TParamSignalementUdp param = TParamSignalementUdp::CreateStd(kPortSignalementUdpStd);
  // An IPv6 group where the IPv4 one should be.
  param.FAdresseGroupeMulticastV4 = param.FAdresseGroupeMulticastV6;
  // The address is a valid multicast group, but of the wrong family; IPv4 is listened to and
  // joined, so the mismatch counts.
  EXPECT_FALSE(param.ParamCoherents());
  param.FJoindreGroupeMulticastV4 = false;  // not joined: not looked at
  EXPECT_TRUE(param.ParamCoherents());
  // A default-constructed address is no IPv6 group, and IPv6 is still listened to, so the settings
  // become incoherent again.
  param.FAdresseGroupeMulticastV6 = platform::TAdresseSocket{};
  EXPECT_FALSE(param.ParamCoherents());
  param.FEcouterIpV6 = false;
  // IPv4 still listens but joins nothing and IPv6 is off, so neither wrong address matters any
  // more.
  EXPECT_TRUE(param.ParamCoherents());
}

TEST(ParamSignalementUdp, XmlAllerRetourDansLOrdreDesElements) {
  TParamSignalementUdp param = TParamSignalementUdp::CreateStd(kPortSignalementUdpStd);
  param.FJoindreGroupeMulticastV4 = false;
  param.FAdresseGroupeMulticastV4 = ChaineEnSockAddr(platform::kFamilleIPv4, u"239.1.2.3");
  param.FPortUdp = 4321;
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"ServeurSignalementUdp");
  param.SerialiserDansXml(document->ElementRacine());
  // The whole root element is searched as one string, which fixes the order of the elements, the
  // "true"/"false" spelling and the lack of spaces between them, while leaving room for text
  // before the root.
  EXPECT_NE(document->EnTexte(false).find(
                "<ServeurSignalementUdp><EcouterIpV4>true</EcouterIpV4>"
            "<JoindreGroupeMulticastV4>false</JoindreGroupeMulticastV4><EcouterIpV6>true</EcouterIpV6>"
            "<AdresseGroupeMulticastV4>239.1.2.3</AdresseGroupeMulticastV4>"
            "<AdresseGroupeMulticastV6>ff88::30</AdresseGroupeMulticastV6><PortUdp>4321</PortUdp>"
                "</ServeurSignalementUdp>"),
            std::string::npos)
      << document->EnTexte(false);

  // The start values differ from the written ones for both listening flags, the join flag, the
  // IPv4 group and the port, so a field that is not read back shows up. The IPv6 group is the
  // standard one on both sides.
  TParamSignalementUdp relu = TParamSignalementUdp::CreateStd(0);
  relu.DeserialiserDepuisXml(document->ElementRacine());
  EXPECT_TRUE(relu.FEcouterIpV4);
  EXPECT_FALSE(relu.FJoindreGroupeMulticastV4);
  EXPECT_TRUE(relu.FEcouterIpV6);
  EXPECT_EQ(relu.FAdresseGroupeMulticastV4, param.FAdresseGroupeMulticastV4);
  EXPECT_EQ(relu.FAdresseGroupeMulticastV6, param.FAdresseGroupeMulticastV6);
  EXPECT_EQ(relu.FPortUdp, 4321);
}

TParamSignalementUdp LireParamSignalementUdp(const std::string& AXml) {
  platform::TDocumentXml document;
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(document.ChargerTexte(AXml));
  TParamSignalementUdp param = TParamSignalementUdp::CreateStd(0);
  param.DeserialiserDepuisXml(document.ElementRacine());
  return param;
}

TEST(ParamSignalementUdp, LectureXsdBooleanEtElementsAbsents) {
  // "1" enables IPv6; the missing elements keep their values.
  const TParamSignalementUdp param = LireParamSignalementUdp("<S><EcouterIpV6>1</EcouterIpV6></S>");
  EXPECT_TRUE(param.FEcouterIpV6);
  EXPECT_FALSE(param.FEcouterIpV4);
  EXPECT_TRUE(param.FJoindreGroupeMulticastV4);
  EXPECT_EQ(SockAddrEnChaine(param.FAdresseGroupeMulticastV4), u"239.192.0.48");
  EXPECT_EQ(param.FPortUdp, 0);
  EXPECT_FALSE(LireParamSignalementUdp("<S><EcouterIpV4>0</EcouterIpV4></S>").FEcouterIpV4);
}

TEST(ParamSignalementUdp, LectureRefuseLesTextesIncorrects) {
  struct TCas {
    const char* Xml;
    const char16_t* Message;
  };
  const TCas cas[] = {
      {"<S><EcouterIpV6>oui</EcouterIpV6></S>", u"oui n'est pas une valeur correcte pour un type xsd:boolean."},
      {"<S><JoindreGroupeMulticastV4>vrai</JoindreGroupeMulticastV4></S>",
       u"vrai n'est pas une valeur correcte pour un type xsd:boolean."},
      {"<S><PortUdp>douze</PortUdp></S>",
       u"<PortUdp> de <S>, ligne 1 : « douze » n'est pas un port (un nombre de 0 à 65535)"},
      {"<S><PortUdp>65536</PortUdp></S>",
       u"<PortUdp> de <S>, ligne 1 : « 65536 » n'est pas un port (un nombre de 0 à 65535)"},
      {"<S><PortUdp>-1</PortUdp></S>",
       u"<PortUdp> de <S>, ligne 1 : « -1 » n'est pas un port (un nombre de 0 à 65535)"},
  };
  // The type in MessageLeve is the exception expected, and c.Xml is printed on failure to tell
  // which case broke. 65536 and -1 are the first values outside the range at each end.
  for (const TCas& c : cas)
    EXPECT_EQ(MessageLeve<EConvertError>([&] { LireParamSignalementUdp(c.Xml); }), c.Message) << c.Xml;
  // An address that is not of its family.
  EXPECT_FALSE(MessageLeve([] {
                 // Only the presence of a message is checked here, not its wording.
                 LireParamSignalementUdp("<S><AdresseGroupeMulticastV4>ff88::30</AdresseGroupeMulticastV4></S>");
               }).empty());
}

}  // namespace
}  // namespace ql::test_ParamSignalementUdp
