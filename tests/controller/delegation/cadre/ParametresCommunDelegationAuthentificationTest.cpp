/*
 * Checks how a parameter object holding a certificate, an entity id, a flag and URL templates
 * indexed by protocol goes through its XML and binary forms. The XML tests read a section with
 * LireXML or fill one with EcrireXML, then compare getters or text. The binary tests write into a
 * memory stream, take its bytes and give them to a fresh object. In both forms the certificate
 * travels as its SHA-1 thumbprint, so reading it back depends on the test certificate stores alive
 * at that moment. Damaged XML thumbprints are tolerated, while malformed binary forms must raise
 * and change nothing.
 */
#include "controller/delegation/cadre/ParametresCommunDelegationAuthentification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/security/OpensslDeTest.h"

namespace ql::test_ParametresCommunDelegationAuthentification {
namespace {

// The section element of a document.
struct TSection {
  // Declared before Element so that it is destroyed after it, since Element is a node taken from
  // this document.
  platform::TDocumentXml Document;
  platform::TNoeudXml Element;

  // Without an argument the section is an empty element, which serves both as a target for
  // EcrireXML and as a section that says nothing for LireXML.
  explicit TSection(const std::string& AXml = "<DelegationDAuthentification/>") {
    EXPECT_TRUE(Document.ChargerTexte(AXml)) << AXml;
    Element = Document.ElementRacine();
  }
};

// The section is destroyed on return, so what the tests read from the result is what LireXML took
// out of the element.
IPtr<TParametresCommunDelegationAuthentification> Lus(const std::string& AXml) {
  TSection section(AXml);
  const auto communs = Creer<TParametresCommunDelegationAuthentification>();
  communs->LireXML(section.Element);
  return communs;
}

// openssl's SHA-1 fingerprint of a certificate file, without its colons.
std::string EmpreinteSha1Openssl(const std::string& AFichier) {
  const test::TOpensslDeTest openssl;
  const std::vector<uint8_t> sortie = openssl.Executer(
      {"x509", "-in", (DossierPkiTLS() / AFichier).string(), "-noout", "-fingerprint", "-sha1"});
  const std::string ligne(sortie.begin(), sortie.end());
  std::string hexa;
  // Keeps what follows the '=' on the first line, so "Fingerprint=AB:CD" gives "ABCD". A SHA-1
  // digest has 20 bytes, hence 40 digits. Without any '=', npos + 1 wraps to 0 and the line is
  // copied from its start, which the caller's check on 40 digits would catch.
  for (size_t i = ligne.find('=') + 1; i < ligne.size() && ligne[i] != '\n'; ++i)
    if (ligne[i] != ':') hexa += ligne[i];
  return hexa;
}

// The three thumbprints fail differently: "ZZ" is no hexadecimal, "0123" is only two bytes, and
// the last has the 40 digits of a SHA-1 but names no certificate to be found. None may raise or
// stop the reading, as the template and the entity id come after the thumbprint in the section.
TEST(ParametresCommunDelegationAuthentification, DamagedThumbprintReadsNoCertificateAndKeepsTheRest) {
  for (const char* empreinte : {"ZZ", "0123", "00112233445566778899AABBCCDDEEFF00112233"}) {
    const auto communs = Lus(std::string("<DelegationDAuthentification><EmpreinteSHA1CertificatTLS>") + empreinte +
                             "</EmpreinteSHA1CertificatTLS><UrlPubliqueModele Protocole='daCAS'>https://cas/%s"
                             "</UrlPubliqueModele><EntityId>urn:castellan</EntityId></DelegationDAuthentification>");
    EXPECT_EQ(communs->GetCertificat(), nullptr) << empreinte;
    EXPECT_EQ(communs->GetEntityId(), u"urn:castellan") << empreinte;
    EXPECT_EQ(communs->GetUrlPubliquesModeles()[daCAS], u"https://cas/%s") << empreinte;
  }
}

// Two daSAML templates show that a later one overwrites the earlier. The one without protocol and
// the one with an unknown protocol must be dropped, not filed under daAucune, whose slot is
// checked to be empty. The flag is given as 1 here, whereas EcrireXML writes it as true.
TEST(ParametresCommunDelegationAuthentification, TemplatesByProtocolTheLastOneWinning) {
  const auto communs = Lus(
      "<DelegationDAuthentification>"
      "<UrlPubliqueModele Protocole='daSAML'>https://premier</UrlPubliqueModele>"
      "<UrlPubliqueModele>https://sans-protocole</UrlPubliqueModele>"
      "<UrlPubliqueModele Protocole='daKerberos'>https://inconnu</UrlPubliqueModele>"
      "<UrlPubliqueModele Protocole='daSAML'>https://dernier</UrlPubliqueModele>"
      "<UrlPubliqueModele Protocole='daWsFed'>https://wsfed</UrlPubliqueModele>"
      "<GereEntityIdForce>1</GereEntityIdForce>"
      "</DelegationDAuthentification>");
  const TypeUrlPubliquesModeles modeles = communs->GetUrlPubliquesModeles();
  EXPECT_EQ(modeles[daSAML], u"https://dernier");
  EXPECT_EQ(modeles[daWsFed], u"https://wsfed");
  EXPECT_EQ(modeles[daAucune], u"");
  EXPECT_EQ(modeles[daCAS], u"");
  EXPECT_EQ(modeles[daEduConnect], u"");
  EXPECT_TRUE(communs->GetGereEntityIdForce());
  // The current entity id stays when the section has none.
  const auto sans = Creer<TParametresCommunDelegationAuthentification>();
  sans->SetEntityId(u"urn:avant");
  TSection vide;
  sans->LireXML(vide.Element);
  EXPECT_EQ(sans->GetEntityId(), u"urn:avant");
  EXPECT_FALSE(sans->GetGereEntityIdForce());
  // An EntityId element that is present but empty does replace the current value, unlike an absent
  // one: urn:avant survives the first reading and becomes empty with this one.
  TSection entityIdVide("<DelegationDAuthentification><EntityId/></DelegationDAuthentification>");
  sans->LireXML(entityIdVide.Element);
  EXPECT_EQ(sans->GetEntityId(), u"");
}

// Default parameters still write an EntityId element, while empty templates, a false flag and a
// missing certificate leave no trace. The comparison is on the exact text, so a change in the
// order of the children fails here even if LireXML could still read them.
TEST(ParametresCommunDelegationAuthentification, WrittenChildrenInTheirOrder) {
  const auto vide = Creer<TParametresCommunDelegationAuthentification>();
  TSection section;
  vide->EcrireXML(section.Element);
  EXPECT_EQ(section.Element.Xml(), "<DelegationDAuthentification><EntityId/></DelegationDAuthentification>");

  const auto communs = Creer<TParametresCommunDelegationAuthentification>();
  TypeUrlPubliquesModeles modeles;
  // daSAML is filled before daCAS, yet daCAS is expected first in the text: the order written does
  // not depend on the order of assignment.
  modeles[daSAML] = u"https://saml";
  modeles[daCAS] = u"https://cas";
  communs->SetUrlPubliquesModeles(modeles);
  communs->SetEntityId(u"urn:c");
  communs->SetGereEntityIdForce(true);
  TSection complete;
  communs->EcrireXML(complete.Element);
  EXPECT_EQ(complete.Element.Xml(),
            "<DelegationDAuthentification><UrlPubliqueModele Protocole=\"daCAS\">https://cas</UrlPubliqueModele>"
            "<UrlPubliqueModele Protocole=\"daSAML\">https://saml</UrlPubliqueModele><EntityId>urn:c</EntityId>"
            "<GereEntityIdForce>true</GereEntityIdForce></DelegationDAuthentification>");
  const auto relus = Creer<TParametresCommunDelegationAuthentification>();
  relus->LireXML(complete.Element);
  EXPECT_EQ(relus->GetUrlPubliquesModeles(), modeles);
  EXPECT_EQ(relus->GetEntityId(), u"urn:c");
  EXPECT_TRUE(relus->GetGereEntityIdForce());
}

// No stream is given, so the formatter writes into a memory stream of its own, which Octets reads
// afterwards.
IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }

// The cast is unchecked and holds only for a formatter made by Ecrivain; the readers below work on
// a TBytesStream.
std::vector<uint8_t> Octets(const IPtr<IBinaryFormatter>& AEcrivain) {
  return static_cast<TMemoryStream*>(AEcrivain->GetFlux())->Bytes();
}

IPtr<TParametresCommunDelegationAuthentification> Relus(const std::vector<uint8_t>& AOctets) {
  const auto lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
  const auto lus = Creer<TParametresCommunDelegationAuthentification>();
  lus->Deserialiser(*lecteur, TFSTout::Classe());
  // The position must have reached the end, otherwise Serialiser wrote something that Deserialiser
  // does not read, and a value following in the same stream would be misread.
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), lecteur->GetFlux()->GetSize());
  return lus;
}

// The certificate in the machine's "MY" store is found again by the SHA-1
// thumbprint openssl computes, from the settings and from the binary form.
TEST(ParametresCommunDelegationAuthentification, CertificateFoundInTheStoreByItsThumbprint) {
  TMagasinsCertificatsDeTest magasins;
  magasins.Installer(u"MY", true, "serveur.exemple.crt");
  const std::string empreinte = EmpreinteSha1Openssl("serveur.exemple.crt");
  ASSERT_EQ(empreinte.size(), 40u);

  const auto communs = Creer<TParametresCommunDelegationAuthentification>();
  // The certificate is set directly here, whereas LireXML and Deserialiser have only the
  // thumbprint and must look it up in the store.
  communs->SetCertificat(CertificatTLSDeTest("serveur.exemple.crt"));
  TSection section;
  communs->EcrireXML(section.Element);
  EXPECT_EQ(StringVersUtf8(TXMLUtils::ValeurTexte(section.Element, u"EmpreinteSHA1CertificatTLS", u"")), empreinte);

  const auto lus = Creer<TParametresCommunDelegationAuthentification>();
  lus->LireXML(section.Element);
  ASSERT_NE(lus->GetCertificat(), nullptr);
  // openssl prints the digits in upper case and this comparison is case-sensitive.
  EXPECT_EQ(TableauOctetsEnHexa(lus->GetCertificat()->Empreinte(kAlgorithmeEmpreinteSHA1), true),
            Utf8VersString(empreinte));

  const auto ecrivain = Ecrivain();
  communs->Serialiser(*ecrivain, TFSTout::Classe());
  const std::vector<uint8_t> octets = Octets(ecrivain);
  const std::string texte(octets.begin(), octets.end());
  EXPECT_NE(texte.find(empreinte), std::string::npos) << "the thumbprint crosses as its hexadecimal text";
  const auto relus = Relus(octets);
  ASSERT_NE(relus->GetCertificat(), nullptr);
  EXPECT_EQ(relus->GetCertificat()->Empreinte(kAlgorithmeEmpreinteSHA1),
            communs->GetCertificat()->Empreinte(kAlgorithmeEmpreinteSHA1));

  // Another store holds it no more: nothing is found, nothing raised.
  TMagasinsCertificatsDeTest autres;
  // The same bytes that gave a certificate above now give null, which shows that the form holds a
  // reference to the certificate and not the certificate itself.
  EXPECT_EQ(Relus(octets)->GetCertificat(), nullptr);
}

TEST(ParametresCommunDelegationAuthentification, BinaryFormWithoutCertificateStartsWithAnEmptyByteArray) {
  const auto communs = Creer<TParametresCommunDelegationAuthentification>();
  communs->SetEntityId(u"urn:é");
  communs->SetGereEntityIdForce(true);
  TypeUrlPubliquesModeles modeles;
  for (size_t i = 0; i < modeles.size(); ++i) modeles[i] = Utf8VersString("https://m" + std::to_string(i));
  communs->SetUrlPubliquesModeles(modeles);
  const auto ecrivain = Ecrivain();
  communs->Serialiser(*ecrivain, TFSTout::Classe());
  const std::vector<uint8_t> octets = Octets(ecrivain);

  // The expected prefix is produced by the formatter itself, so the test does not depend on how an
  // empty array is encoded.
  const auto vide = Ecrivain();
  vide->EcrireBytes({});
  const std::vector<uint8_t> tableauVide = Octets(vide);
  ASSERT_GE(octets.size(), tableauVide.size());
  EXPECT_EQ(std::vector<uint8_t>(octets.begin(), octets.begin() + static_cast<std::ptrdiff_t>(tableauVide.size())),
            tableauVide);
  const auto relus = Relus(octets);
  EXPECT_EQ(relus->GetCertificat(), nullptr);
  EXPECT_EQ(relus->GetEntityId(), u"urn:é");
  EXPECT_TRUE(relus->GetGereEntityIdForce());
  EXPECT_EQ(relus->GetUrlPubliquesModeles(), modeles);
}

// What a peer sends: a thumbprint that is no hexadecimal raises the
// conversion error, an oversized one is refused before any look-up, and a
// truncated form leaves the parameters as they were.
TEST(ParametresCommunDelegationAuthentification, HostileBinaryForms) {
  // Builds the form by hand in the order Deserialiser reads it: thumbprint, entity id, flag, then
  // the five templates. Only the thumbprint varies, so a failure can be traced to it.
  const auto forme = [](const std::vector<uint8_t>& AEmpreinte) {
    const auto ecrivain = Ecrivain();
    ecrivain->EcrireBytes(AEmpreinte);
    ecrivain->EcrireString(u"urn:pair");
    ecrivain->EcrireBooleen(false);
    for (int i = 0; i < 5; ++i) ecrivain->EcrireString(u"");
    return Octets(ecrivain);
  };
  const auto lire = [](const std::vector<uint8_t>& AOctets) {
    const auto lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
    const auto lus = Creer<TParametresCommunDelegationAuthentification>();
    // The forms carry urn:pair, so finding urn:avant afterwards proves that the entity id was not
    // assigned before the whole form had been read and accepted.
    lus->SetEntityId(u"urn:avant");
    const String message = MessageLeve([&] { lus->Deserialiser(*lecteur, TFSTout::Classe()); });
    EXPECT_EQ(lus->GetEntityId(), u"urn:avant");
    return message;
  };
  const std::string zz(40, 'Z');
  EXPECT_EQ(lire(forme({zz.begin(), zz.end()})), u"Valeur héxadécimale incorrecte");
  // Made of valid digits, so that only the length can be refused: with the limit of 64 stated in
  // the message, 66 characters are sent.
  const std::string long_(kTailleMaxEmpreinteCommunDelegation + 2, 'A');
  EXPECT_EQ(lire(forme({long_.begin(), long_.end()})), u"L'empreinte du certificat dépasse 64 octets.");
  // The missing byte belongs to the last template, so the failure comes after the thumbprint,
  // entity id and flag have been read.
  std::vector<uint8_t> tronquee = forme({});
  tronquee.pop_back();
  EXPECT_NE(lire(tronquee), u"");
  // A thumbprint's length beyond the bytes sent is refused before anything
  // is allocated.
  EXPECT_NE(lire({0xFF, 0xFF, 0xFF, 0x7F, 'A', 'B'}), u"");
}

}  // namespace
}  // namespace ql::test_ParametresCommunDelegationAuthentification
