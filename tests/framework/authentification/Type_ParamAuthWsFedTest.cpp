/*
 * Checks how a WS-Federation settings record goes to XML and back, which addresses it derives from
 * a public URL, and how group filter lists are split and joined. Most tests build a record, write
 * it under a fresh root element, and read the resulting text into another record, so both
 * directions are checked through the real text. Reading starts from an existing record, which is
 * what lets the tests tell a value taken from the XML from one that was merely kept. Refused
 * documents are checked both for the exception and for a record left as it was.
 */
#include "framework/authentification/Type_ParamAuthWsFed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/configuration/XMLUtils.h"

namespace ql::test_Type_ParamAuthWsFed {
namespace {

// DirectToutLeTemps alone stays false among the five booleans, so a reader that set them all would
// be noticed. The second claim has an empty description, and only two filters get values, which
// leaves the others to show how empty lists are written.
TypeParamAuthWsFed Rempli() {
  TypeParamAuthWsFed param;
  param.FEmpreinteSHA1Chiffrement = u"AB12";
  param.FEntityId = u"urn:ancien";
  param.RechercheParIdentite = true;
  param.LoginDirect = true;
  param.DirectToutLeTemps = false;
  param.DirectPasDeReponse = true;
  param.AccesInviteSansWsFed = true;
  param.NamespacesAttributs[auwfIdentifiantUnique] = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/upn";
  param.NamespacesAttributs[auwfPrenom] = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/givenname";
  param.NamespacesAttributs[auwfGroupe] = u"http://schemas.xmlsoap.org/claims/Group";
  param.Claims = {{u"urn:c1", u"Un"}, {u"urn:c2", u""}};
  param.FiltresGroupes[pucProfesseurs].Valeurs = {u"Profs", u"Enseignants"};
  param.FiltresGroupes[pucPersonnelsTechniques].Valeurs = {u"Agents"};
  param.URLMetadataServeur = u"https://adfs.example/FederationMetadata/2007-06/FederationMetadata.xml";
  param.UrlLogin = u"https://adfs.example/adfs/ls/";
  return param;
}

// AAvecMetadata decides whether UrlLogin and the claims are written. The returned document owns
// the tree, so callers take the text out with Xml() while it is still alive, at the latest within
// the same expression.
TDocumentDOM Ecrit(const TypeParamAuthWsFed& AParam, bool AAvecMetadata) {
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Parametres");
  AParam.SerialiserDansXml(document->ElementRacine(), AAvecMetadata);
  return document;
}

// ADepart is taken by value: the caller's record never changes, and whatever the XML does not name
// shows up in the result as it was in ADepart. By default that is an empty record. A text that
// fails to parse is reported, but the read still goes on.
TypeParamAuthWsFed Lu(const std::string& AXml, TypeParamAuthWsFed ADepart = {}) {
  platform::TDocumentXml document;
  EXPECT_TRUE(document.ChargerTexte(AXml)) << AXml;
  ADepart.DeserialiserDepuisXml(document.ElementRacine(), nullptr);
  return ADepart;
}

// UrlLogin, Claims, FEmpreinteSHA1Chiffrement and FEntityId are left out on purpose: whether they
// come back depends on how the record was written, so each test checks them itself.
void ExpectReglagesEgaux(const TypeParamAuthWsFed& A, const TypeParamAuthWsFed& B) {
  EXPECT_EQ(A.RechercheParIdentite, B.RechercheParIdentite);
  EXPECT_EQ(A.LoginDirect, B.LoginDirect);
  EXPECT_EQ(A.DirectToutLeTemps, B.DirectToutLeTemps);
  EXPECT_EQ(A.DirectPasDeReponse, B.DirectPasDeReponse);
  EXPECT_EQ(A.AccesInviteSansWsFed, B.AccesInviteSansWsFed);
  EXPECT_EQ(A.NamespacesAttributs, B.NamespacesAttributs);
  EXPECT_EQ(A.FiltresGroupes, B.FiltresGroupes);
  EXPECT_EQ(A.URLMetadataServeur, B.URLMetadataServeur);
}

// The four exceptions are the sign-in address, the claims, the encryption fingerprint and the
// entity identifier.
TEST(TypeParamAuthWsFed, WrittenWithoutTheMetadataDataEverySettingButFourComesBack) {
  const TypeParamAuthWsFed ecrit = Rempli();
  const TDocumentDOM document = Ecrit(ecrit, false);
  const std::string xml = document->ElementRacine().Xml();
  EXPECT_NE(xml.find("<Version>1</Version>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<AccesInvite>true</AccesInvite>"), std::string::npos) << xml;
  // Type carries the number of the attribute: the value stored under auwfPrenom comes out as 2.
  // Renumbering the enumeration would therefore change the meaning of files already written.
  EXPECT_NE(xml.find("<Attribut Type=\"2\">http://schemas.xmlsoap.org/ws/2005/05/identity/claims/givenname</Attribut>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<FiltresPersonnelsTechinques><Valeur>Agents</Valeur></FiltresPersonnelsTechinques>"),
            std::string::npos)
      << xml;
  // The empty lists write no element; the private fields and the metadata
  // data are not written.
  for (const char* absent : {"FiltresInconnu", "FiltresEleves", "UrlLogin", "Claim", "EmpreinteSHA1", "EntityId",
                             "AB12", "urn:ancien"})
    EXPECT_EQ(xml.find(absent), std::string::npos) << absent << " in " << xml;

  // The read starts from an empty record, so each value that matches was carried by the text.
  const TypeParamAuthWsFed lu = Lu(xml);
  ExpectReglagesEgaux(lu, ecrit);
  EXPECT_TRUE(lu.UrlLogin.empty());
  EXPECT_TRUE(lu.Claims.empty());
  EXPECT_TRUE(lu.FEmpreinteSHA1Chiffrement.empty());
  EXPECT_TRUE(lu.FEntityId.empty());
  EXPECT_TRUE(lu.FiltresGroupes[pucEleves].Valeurs.empty());

  // With the metadata data, the sign-in address and claims come back too.
  const TypeParamAuthWsFed complet = Lu(Ecrit(ecrit, true)->ElementRacine().Xml());
  ExpectReglagesEgaux(complet, ecrit);
  EXPECT_EQ(complet.UrlLogin, ecrit.UrlLogin);
  // Fatal on purpose, since the lines below index the list. They also show that the claims keep
  // their order.
  ASSERT_EQ(complet.Claims.size(), 2u);
  EXPECT_EQ(complet.Claims[0].Uri, u"urn:c1");
  EXPECT_EQ(complet.Claims[0].Description, u"Un");
  EXPECT_EQ(complet.Claims[1].Uri, u"urn:c2");
}

TEST(TypeParamAuthWsFed, AnEmptyCorrespondancesIsStillWritten) {
  const std::string xml = Ecrit(TypeParamAuthWsFed{}, false)->ElementRacine().Xml();
  EXPECT_NE(xml.find("<Correspondances/>"), std::string::npos) << xml;
  // "Filtres" is the common start of the filter element names, so one search covers them.
  EXPECT_EQ(xml.find("Filtres"), std::string::npos) << xml;
}

// The starting record holds values the XML partly replaces: two attributes are set, two numbers
// fall outside the range, and the address, the claims and auwfNom are not mentioned at all.
TEST(TypeParamAuthWsFed, ReadsOlderFieldsAndKeepsMetadataDataWhenAbsent) {
  TypeParamAuthWsFed depart;
  depart.UrlLogin = u"https://avant/ls";
  depart.Claims = {{u"urn:avant", u"Avant"}};
  depart.NamespacesAttributs[auwfNom] = u"urn:nom-avant";
  const TypeParamAuthWsFed lu = Lu(
      "<Parametres><EmpreinteSHA1>0011</EmpreinteSHA1><EntityId>urn:e</EntityId><LoginDirect>1</LoginDirect>"
      "<Correspondances><Attribut Type=\"0\">urn:id</Attribut><Attribut Type=\"6\">urn:hors</Attribut>"
      "<Attribut Type=\"-1\">urn:negatif</Attribut><Attribut Type=\"5\">urn:groupe</Attribut></Correspondances>"
      "</Parametres>",
      depart);
  // These two elements are still read although the writer no longer produces them.
  EXPECT_EQ(lu.FEmpreinteSHA1Chiffrement, u"0011");
  EXPECT_EQ(lu.FEntityId, u"urn:e");
  // "1" is accepted as true, while the writer puts "true".
  EXPECT_TRUE(lu.LoginDirect);
  EXPECT_EQ(lu.NamespacesAttributs[auwfIdentifiantUnique], u"urn:id");
  EXPECT_EQ(lu.NamespacesAttributs[auwfGroupe], u"urn:groupe");
  // Not named: kept. Outside 0 to 5: ignored.
  EXPECT_EQ(lu.NamespacesAttributs[auwfNom], u"urn:nom-avant");
  EXPECT_EQ(lu.UrlLogin, u"https://avant/ls");
  ASSERT_EQ(lu.Claims.size(), 1u);
  EXPECT_EQ(lu.Claims[0].Uri, u"urn:avant");

  // A "Type" that is no integer is refused, the record unchanged.
  TypeParamAuthWsFed refuse = depart;
  // Lu is not used here: it works on its own copy, and the record has to be inspected after the
  // exception.
  platform::TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte(
      "<Parametres><LoginDirect>1</LoginDirect><Correspondances><Attribut Type=\"x\">u</Attribut>"
      "</Correspondances></Parametres>"));
  EXPECT_THROW(refuse.DeserialiserDepuisXml(document.ElementRacine(), nullptr), EConvertError);
  // LoginDirect comes before the faulty attribute in the document, so a reader that stored values
  // as it went would already have set it to true.
  EXPECT_FALSE(refuse.LoginDirect);
}

TEST(TypeParamAuthWsFed, ListsReadFromAFileAreBounded) {
  // Expects AEnfants, placed under a root element, to be refused as a whole. Each call starts from
  // a fresh filled record.
  const auto refuse = [](const std::string& AEnfants) {
    TypeParamAuthWsFed param = Rempli();
    platform::TDocumentXml document;
    EXPECT_TRUE(document.ChargerTexte("<Parametres>" + AEnfants + "</Parametres>"));
    EXPECT_THROW(param.DeserialiserDepuisXml(document.ElementRacine(), nullptr), EConvertError);
    // Nothing was taken.
    EXPECT_EQ(param.URLMetadataServeur, Rempli().URLMetadataServeur);
  };
  std::string valeurs;
  // The loop includes the bound itself, so it makes one value more than allowed, the smallest list
  // that must be refused.
  for (size_t i = 0; i <= kNombreMaxValeursFiltreCas; ++i) valeurs += "<Valeur>v" + std::to_string(i) + "</Valeur>";
  refuse("<FiltresEleves>" + valeurs + "</FiltresEleves>");
  std::string claims;
  for (size_t i = 0; i <= kNombreMaxClaimsWsFed; ++i) claims += "<Claim><Uri>u</Uri></Claim>";
  refuse(claims);
  // At the bound, read.
  TypeParamAuthWsFed juste =
      Lu("<Parametres>" + claims.substr(std::string("<Claim><Uri>u</Uri></Claim>").size()) + "</Parametres>");
  // Cutting one claim off the front of the refused text leaves exactly the maximum, so the limit
  // is inclusive.
  EXPECT_EQ(juste.Claims.size(), kNombreMaxClaimsWsFed);
}

TEST(TypeParamAuthWsFed, TheThreeAddressesOfThePublicUrl) {
  // Param only matters for the reply address; the other two are derived from Publique alone.
  struct TCas {
    const char16_t* Publique;
    const char16_t* Param;
    const char16_t* Metadata;
    const char16_t* Reply;
    const char16_t* LoginDirect;
  };
  // A final slash on the public address makes no difference to the result. For the metadata and
  // reply addresses, the path goes in before an existing query, and the parameter then follows
  // with "&" instead of "?". In its value a space becomes "+" and "&" becomes "%26", while "="
  // stays as it is.
  const TCas cas[] = {
      {u"https://ctl.example/castellan", u"", u"https://ctl.example/castellan/FederationMetadata/2007-06/FederationMetadata.xml",
       u"https://ctl.example/castellan/ClientWsFed", u"https://ctl.example/castellan/?login=true"},
      {u"https://ctl.example/castellan/", u"", u"https://ctl.example/castellan/FederationMetadata/2007-06/FederationMetadata.xml",
       u"https://ctl.example/castellan/ClientWsFed", u"https://ctl.example/castellan/?login=true"},
      {u"https://ctl.example/castellan?espace=3", u"a b",
       u"https://ctl.example/castellan/FederationMetadata/2007-06/FederationMetadata.xml?espace=3",
       u"https://ctl.example/castellan/ClientWsFed?espace=3&param=a+b",
       u"https://ctl.example/castellan?espace=3/?login=true"},
      {u"https://ctl.example/", u"x&y=z", u"https://ctl.example/FederationMetadata/2007-06/FederationMetadata.xml",
       u"https://ctl.example/ClientWsFed?param=x%26y=z", u"https://ctl.example/?login=true"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Publique));
    EXPECT_EQ(TypeParamAuthWsFed::GetUrlFederationMetadata(c.Publique), c.Metadata);
    EXPECT_EQ(TypeParamAuthWsFed::GetUrlReply(c.Publique, c.Param), c.Reply);
    EXPECT_EQ(TypeParamAuthWsFed::GetUrlLoginDirect(c.Publique), c.LoginDirect);
  }
}

TEST(TypeParamAuthWsFed, FilterValuesSplitAndJoin) {
  // Splitting trims each piece, drops empty ones, removes duplicates and sorts: " b ", "a", "" and
  // "b" give a, b.
  EXPECT_EQ(DecouperValeursFiltre(u" b ;a;;b"), (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(JoindreValeursFiltre({u"b", u"a", u"c d"}), u"b;a;c d");
  EXPECT_EQ(JoindreValeursFiltre({}), u"");
  // Joining keeps the order it is given, so the round trip returns the same values but sorted, not
  // in their first order.
  EXPECT_EQ(DecouperValeursFiltre(JoindreValeursFiltre({u"Profs", u"Agents"})),
            (std::vector<String>{u"Agents", u"Profs"}));
  platform::TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte(
      "<P><FiltresParents><Valeur>z</Valeur><Valeur>a</Valeur></FiltresParents></P>"));
  // Values read from XML keep the document's order; no sorting happens here, unlike in the split.
  EXPECT_EQ(LireValeursFiltre(document.ElementRacine(), u"FiltresParents"), (std::vector<String>{u"z", u"a"}));
}

}  // namespace
}  // namespace ql::test_Type_ParamAuthWsFed
