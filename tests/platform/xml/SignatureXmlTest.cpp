/*
 * Checks XML signatures and XML decryption against fixtures and against the xmlsec1 tool. Reading
 * a signature reports its method, its carried certificate and a reason for refusal, while
 * verifying needs a certificate supplied by the caller and returns a verdict. Signing takes two
 * calls in order: PreparerSignatureXml returns the signature node, then SignerSignatureXml
 * completes it with a certificate that has its private key. The tool verifies what is signed here
 * and encrypts what is decrypted here, so the two directions do not merely agree with themselves.
 */
#include "platform/xml/SignatureXml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/ErreurPlateforme.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/chiffrement/OperationsCertificat.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_SignatureXml {
namespace {

std::string CheminSignature(const std::string& ANom) {
  return (DossierFixtures() / "signature_xml" / ANom).string();
}

// Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives an empty
// text, which then fails in Charger or in Remplacer.
std::string TexteFixture(const std::string& ANom) {
  std::ifstream fichier(CheminSignature(ANom), std::ios::binary);
  std::ostringstream texte;
  texte << fichier.rdbuf();
  return texte.str();
}

TDocumentXml Charger(const std::string& ATexte) {
  TDocumentXml document;
  // Must come before the loading. The blanks between elements are part of what a signature covers,
  // so dropping them would change the digest of an untouched document.
  document.SetPreserverEspaces(true);
  EXPECT_TRUE(document.ChargerTexte(ATexte)) << document.ErreurAnalyse().Message;
  // These are the prefixes the tests use in their XPath expressions, whatever the document itself
  // declares; a test that needs another one, such as xenc, declares it itself.
  document.EspacesNomsSelection().Declarer("ds", kEspaceNomsSignatureXml);
  document.EspacesNomsSelection().Declarer("saml", "urn:oasis:names:tc:SAML:2.0:assertion");
  return document;
}

// Changes the first occurrence only. If AAvant is absent the test fails here, so a case cannot
// quietly run on an unaltered document.
std::string Remplacer(std::string ATexte, const std::string& AAvant, const std::string& AApres) {
  const size_t position = ATexte.find(AAvant);
  EXPECT_NE(position, std::string::npos) << AAvant;
  if (position != std::string::npos) ATexte.replace(position, AAvant.size(), AApres);
  return ATexte;
}

// The extension matters to the callers: fournisseur.pem comes with the private key and can sign
// and decrypt, while fournisseur.crt has none and serves to verify and to encrypt.
std::shared_ptr<const TCertificatX509> Certificat(const std::string& ANom) {
  auto certificat = LireFichierCertificatPem(CheminSignature(ANom));
  EXPECT_TRUE(certificat) << ANom;
  return certificat;
}

TEST(SignatureXml, SignedFixturesVerifyWithTheirSignersCertificateOnly) {
  struct Cas {
    const char* Fichier;
    const char* XPath;
    const char* Certificat;
    TVerdictSignatureXml Attendu;
  };
  // The same file is valid with its signer's certificate and SignatureIncorrecte with another. In
  // the response with two signatures, the root and the assertion inside it are each verified on
  // their own.
  const Cas cas[] = {
      {"assertion_rsa_sha256.xml", "/*", "fournisseur.pem", TVerdictSignatureXml::Valide},
      {"assertion_rsa_sha256.xml", "/*", "autre.pem", TVerdictSignatureXml::SignatureIncorrecte},
      {"assertion_autre_cle.xml", "/*", "autre.crt", TVerdictSignatureXml::Valide},
      {"document_rsa_sha1.xml", "/*", "fournisseur.crt", TVerdictSignatureXml::Valide},
      {"reponse_deux_signatures.xml", "/*", "fournisseur.crt", TVerdictSignatureXml::Valide},
      {"reponse_deux_signatures.xml", "/*/saml:Assertion", "fournisseur.crt", TVerdictSignatureXml::Valide},
  };
  for (const Cas& c : cas) {
    const TDocumentXml document = Charger(TexteFixture(c.Fichier));
    EXPECT_EQ(VerifierSignatureXml(document.SelectionnerNoeud(c.XPath), *Certificat(c.Certificat)), c.Attendu)
        << c.Fichier << " " << c.XPath << " " << c.Certificat;
    // The check leaves no identifier declared behind it.
    EXPECT_TRUE(document.SelectionnerNoeuds("id('_a1')").empty());
  }
}

TEST(SignatureXml, AlteredContentIsADigestFaultAndAlteredValueASignatureFault) {
  const std::string texte = TexteFixture("assertion_rsa_sha256.xml");
  const auto certificat = Certificat("fournisseur.crt");
  // One letter of the signed content changes while the signature block stays as it was, so it is
  // the digest that no longer agrees.
  const TDocumentXml contenu = Charger(Remplacer(texte, "alice@", "alicf@"));
  EXPECT_EQ(VerifierSignatureXml(contenu.ElementRacine(), *certificat), TVerdictSignatureXml::DigestIncorrect);
  // "AAAA" is valid base64 for three more bytes at the head of the value: it still decodes but no
  // longer matches, and the content keeps its correct digest.
  const TDocumentXml valeur = Charger(Remplacer(texte, "<ds:SignatureValue>", "<ds:SignatureValue>AAAA"));
  EXPECT_EQ(VerifierSignatureXml(valeur.ElementRacine(), *certificat), TVerdictSignatureXml::SignatureIncorrecte);
  const TDocumentXml sha512 = Charger(TexteFixture("assertion_rsa_sha512.xml"));
  // This fixture ends in an exception, not in a verdict, so callers of VerifierSignatureXml must
  // be ready for both.
  EXPECT_THROW(static_cast<void>(VerifierSignatureXml(sha512.ElementRacine(), *certificat)), ErreurPlateforme);
}

TEST(SignatureXml, ReadsTheCarriedCertificateAndTheMethodWithoutTrustingThem) {
  const TDocumentXml document = Charger(TexteFixture("assertion_rsa_sha256.xml"));
  const TSignatureXmlLue lue = LireSignatureXml(document.ElementRacine());
  EXPECT_EQ(lue.Refus, TRefusSignatureXml::Aucun);
  EXPECT_EQ(lue.NombreSignaturesDocument, 1u);
  EXPECT_EQ(lue.MethodeSignature, kUriSignatureRsaSha256);
  EXPECT_FALSE(lue.CertificatIllisible);
  // The carried certificate is given as DER bytes; an equal thumbprint shows that it is the one in
  // the signer's file.
  const auto porte = CertificatDepuisDer(lue.CertificatPorte.data(), lue.CertificatPorte.size());
  EXPECT_EQ(porte->Empreinte(TAlgorithmeEmpreinte::Sha1),
            Certificat("fournisseur.crt")->Empreinte(TAlgorithmeEmpreinte::Sha1));

  // The document is a temporary destroyed at the end of this statement, yet the result is read
  // afterwards, so its fields must not point into the document.
  const TSignatureXmlLue sansInfo = LireSignatureXml(Charger(TexteFixture("document_rsa_sha1.xml")).ElementRacine());
  EXPECT_EQ(sansInfo.MethodeSignature, kUriSignatureRsaSha1);
  // A signature without a certificate is not a fault: the field is simply empty.
  EXPECT_TRUE(sansInfo.CertificatPorte.empty());
  EXPECT_EQ(LireSignatureXml(Charger(TexteFixture("reponse_deux_signatures.xml")).ElementRacine())
                .NombreSignaturesDocument,
            2u);

  // The asterisk is outside the base64 alphabet, so the certificate cannot be decoded. Reading
  // sets a flag for this and does not throw.
  const std::string illisible = Remplacer(TexteFixture("assertion_rsa_sha256.xml"), "<ds:X509Certificate>MII",
                                          "<ds:X509Certificate>*MII");
  EXPECT_TRUE(LireSignatureXml(Charger(illisible).ElementRacine()).CertificatIllisible);
}

TEST(SignatureXml, RefusesEveryShapeButTheEnvelopedSignatureOfTheElementItself) {
  const std::string assertion = TexteFixture("assertion_rsa_sha256.xml");
  struct Cas {
    const char* Nom;
    std::string Texte;
    TRefusSignatureXml Attendu;
  };
  // Apart from the first, the cases start from the same signed assertion and spoil one thing, so
  // that each refusal has a single cause. With the identifier duplicated, for example, "#_a1"
  // would name two elements, and the one covered by the signature might not be the one the caller
  // reads.
  const Cas cas[] = {
      {"no signature", "<a ID='x'><b/></a>", TRefusSignatureXml::SansSignature},
      {"reference to another identifier", Remplacer(assertion, "URI=\"#_a1\"", "URI=\"#_b\""),
       TRefusSignatureXml::ReferenceHorsElement},
      {"external reference", Remplacer(assertion, "URI=\"#_a1\"", "URI=\"http://127.0.0.1:1/x\""),
       TRefusSignatureXml::ReferenceHorsElement},
      {"xpointer reference", Remplacer(assertion, "URI=\"#_a1\"", "URI=\"#xpointer(/)\""),
       TRefusSignatureXml::ReferenceHorsElement},
      {"reference without URI", Remplacer(assertion, "URI=\"#_a1\"", ""), TRefusSignatureXml::ReferenceHorsElement},
      {"duplicated identifier", Remplacer(assertion, "<saml:Subject>", "<saml:Subject ID=\"_a1\">"),
       TRefusSignatureXml::IdentifiantEnDouble},
      {"two references",
       Remplacer(assertion, "</ds:SignedInfo>",
                 "<ds:Reference URI=\"#_a1\"><ds:DigestMethod "
                 "Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><ds:DigestValue/></ds:Reference>"
                 "</ds:SignedInfo>"),
       TRefusSignatureXml::ReferenceNonUnique},
      {"XSLT transform",
       Remplacer(assertion, "http://www.w3.org/2001/10/xml-exc-c14n#\"/>\n        </ds:Transforms>",
                 "http://www.w3.org/TR/1999/REC-xslt-19991116\"/>\n        </ds:Transforms>"),
       TRefusSignatureXml::TransformationRefusee},
      {"MD5 digest", Remplacer(assertion, "http://www.w3.org/2001/04/xmlenc#sha256", "http://www.w3.org/2001/04/xmldsig-more#md5"),
       TRefusSignatureXml::TransformationRefusee},
      {"no SignatureValue", Remplacer(Remplacer(assertion, "<ds:SignatureValue>", "<ds:Autre>"),
                                      "</ds:SignatureValue>", "</ds:Autre>"),
       TRefusSignatureXml::Incomplete},
  };
  // This is the signer's own certificate, so a verdict of Refusee cannot be due to a wrong key.
  const auto certificat = Certificat("fournisseur.crt");
  for (const Cas& c : cas) {
    const TDocumentXml document = Charger(c.Texte);
    EXPECT_EQ(LireSignatureXml(document.ElementRacine()).Refus, c.Attendu) << c.Nom;
    // The verifier gives one verdict for all these shapes; the precise reason comes only from
    // LireSignatureXml.
    EXPECT_EQ(VerifierSignatureXml(document.ElementRacine(), *certificat), TVerdictSignatureXml::Refusee) << c.Nom;
  }
  // URI="" covers the document element only.
  const TDocumentXml document = Charger("<r><e><ds:Signature xmlns:ds='http://www.w3.org/2000/09/xmldsig#'>"
                                        "<ds:SignedInfo><ds:SignatureMethod Algorithm='x'/><ds:Reference URI=''/>"
                                        "</ds:SignedInfo><ds:SignatureValue/></ds:Signature></e></r>");
  // The signature sits in e, but an empty URI designates the whole document, whose root is r, so
  // the signed element is not the one asked about.
  EXPECT_EQ(LireSignatureXml(document.SelectionnerNoeud("/r/e")).Refus, TRefusSignatureXml::ReferenceHorsElement);
}

TEST(SignatureXml, ASignedDocumentVerifiesHereAndWithTheXmlsecTool) {
  // Both methods go through the same steps; false selects RSA-SHA1.
  for (bool sha256 : {true, false}) {
    TDocumentXml document = Charger(
        "<?xml version=\"1.0\"?>\n<samlp:Response xmlns:samlp=\"urn:oasis:names:tc:SAML:2.0:protocol\" ID=\"_s1\">\n"
        "  <Texte>été</Texte>\n</samlp:Response>");
    const TNoeudXml signature = PreparerSignatureXml(document.ElementRacine(), sha256);
    // Without a private key the signing throws. The same node is signed just after, so the failed
    // attempt must leave it usable.
    EXPECT_THROW(SignerSignatureXml(signature, *Certificat("fournisseur.crt")), ErreurPlateforme);
    SignerSignatureXml(signature, *Certificat("fournisseur.pem"));
    EXPECT_EQ(VerifierSignatureXml(document.ElementRacine(), *Certificat("fournisseur.crt")),
              TVerdictSignatureXml::Valide);
    // The method is read back from the document, which shows that the flag given to
    // PreparerSignatureXml reached the signature.
    EXPECT_EQ(LireSignatureXml(document.ElementRacine()).MethodeSignature,
              sha256 ? kUriSignatureRsaSha256 : kUriSignatureRsaSha1);

    TDossierTemporaireTest dossier;
    const std::string chemin = (dossier.Chemin() / "signe.xml").string();
    document.EnregistrerFichier(chemin, false);
    // The first argument is the program's own name, as in argv. With no DTD to say so, the tool
    // must be told that ID on Response is an identifier, or a reference by identifier would not
    // resolve.
    TProcessusEnfant outil("/usr/bin/xmlsec1",
                           {"xmlsec1", "--verify", "--pubkey-cert-pem", CheminSignature("fournisseur.crt"),
                            "--id-attr:ID", "urn:oasis:names:tc:SAML:2.0:protocol:Response", chemin},
                           true);
    // The output is read to its end before the wait: a child blocked on a full pipe would never
    // exit. The lines also serve as the message if the check fails.
    std::string sortie;
    while (const auto ligne = outil.LireLigne()) sortie += *ligne + "\n";
    EXPECT_EQ(outil.Attendre(), 0) << sortie;
  }
}

// An element of a document encrypted by the xmlsec1 tool for fournisseur.crt
// (its key by AKey, the data by AData with the session key ASession).
std::string ChiffreParXmlsec(const std::string& AData, const std::string& AKey, const std::string& ASession) {
  TDossierTemporaireTest dossier;
  const std::string donnees = (dossier.Chemin() / "donnees.xml").string();
  const std::string modele = (dossier.Chemin() / "modele.xml").string();
  const std::string sortie = (dossier.Chemin() / "sortie.xml").string();
  // The prefix p is declared on r, not on the element to encrypt, so the decrypted text will
  // depend on a declaration that lies outside it.
  TDocumentXml d = Charger(
      "<r xmlns:p='urn:p'><p:e ID='_1'>secret <p:f>été</p:f></p:e></r>");
  d.EnregistrerFichier(donnees, false);
  // A template for the tool, which fills the two empty CipherValue elements: the inner one with
  // the encrypted session key, the outer one with the encrypted data.
  TDocumentXml m = Charger(
      "<xenc:EncryptedData xmlns:xenc='http://www.w3.org/2001/04/xmlenc#' "
      "Type='http://www.w3.org/2001/04/xmlenc#Element'><xenc:EncryptionMethod Algorithm='http://www.w3.org/2001/04/"
      "xmlenc#" + AData + "'/><ds:KeyInfo xmlns:ds='http://www.w3.org/2000/09/xmldsig#'><xenc:EncryptedKey>"
      "<xenc:EncryptionMethod Algorithm='http://www.w3.org/2001/04/xmlenc#" + AKey + "'/><xenc:CipherData>"
      "<xenc:CipherValue/></xenc:CipherData></xenc:EncryptedKey></ds:KeyInfo><xenc:CipherData><xenc:CipherValue/>"
      "</xenc:CipherData></xenc:EncryptedData>");
  m.EnregistrerFichier(modele, false);
  TProcessusEnfant outil("/usr/bin/xmlsec1", {"xmlsec1", "--encrypt", "--pubkey-cert-pem", CheminSignature("fournisseur.crt"),
                                              "--session-key", ASession, "--xml-data", donnees, "--node-xpath",
                                              "/r/*", "--output", sortie, modele},
                         true);
  std::string journal;
  while (const auto ligne = outil.LireLigne()) journal += *ligne + "\n";
  EXPECT_EQ(outil.Attendre(), 0) << journal;
  std::ifstream fichier(sortie, std::ios::binary);
  std::ostringstream texte;
  texte << fichier.rdbuf();
  return texte.str();
}

TEST(ChiffrementXml, DecryptsWhatTheXmlsecToolEncryptsAndAnswersFalseForAnyFailure) {
  struct Cas {
    const char* Donnees;
    const char* Cle;
    const char* Session;
  };
  // The session key must suit the data cipher: aes-128 for aes128-cbc, and des-192, three keys of
  // 64 bits, for tripledes-cbc. The two cases also cover both ways of encrypting the key.
  for (const Cas& c : {Cas{"aes128-cbc", "rsa-oaep-mgf1p", "aes-128"}, Cas{"tripledes-cbc", "rsa-1_5", "des-192"}}) {
    TDocumentXml document = Charger(ChiffreParXmlsec(c.Donnees, c.Cle, c.Session));
    document.EspacesNomsSelection().Declarer("xenc", kEspaceNomsChiffrementXml);
    const TNoeudXml donnees = document.SelectionnerNoeud("/r/xenc:EncryptedData");
    const TNoeudXml cle = donnees.SelectionnerNoeud("ds:KeyInfo/xenc:EncryptedKey");
    // Stops here if the key is not found, since the calls below all need it.
    ASSERT_FALSE(cle.EstNul()) << c.Donnees;
    std::string clair;
    // 4096 bounds the length of the plain text, far above that of this element.
    ASSERT_TRUE(EssayerDechiffrerDonneesXml(donnees, cle, *Certificat("fournisseur.pem"), 4096, clair)) << c.Donnees;
    // The element as written, its prefix declared above it.
    EXPECT_EQ(clair, "<p:e ID=\"_1\">secret <p:f>été</p:f></p:e>") << c.Donnees;
    // The declaration of p comes from the parent r and that of xenc from the encrypted element
    // itself. A caller needs them to parse the decrypted text, which uses p without declaring it.
    EXPECT_EQ(DeclarationsEspacesNomsEnPortee(donnees),
              " xmlns:xenc=\"http://www.w3.org/2001/04/xmlenc#\" xmlns:p=\"urn:p\"");
    // Another key, no private key, a plain text over the bound: false, nothing given.
    EXPECT_FALSE(EssayerDechiffrerDonneesXml(donnees, cle, *Certificat("autre.pem"), 4096, clair));
    // clair still held the text of the earlier success, so finding it empty proves that the failed
    // call cleared it.
    EXPECT_TRUE(clair.empty());
    EXPECT_FALSE(EssayerDechiffrerDonneesXml(donnees, cle, *Certificat("fournisseur.crt"), 4096, clair));
    // The key is the right one, but the text is longer than 8: its first eight characters only
    // reach the equals sign after ID.
    EXPECT_FALSE(EssayerDechiffrerDonneesXml(donnees, cle, *Certificat("fournisseur.pem"), 8, clair));
    // An algorithm in the wrong role, or a cipher reference, is never run.
    TNoeudXml methode = donnees.SelectionnerNoeud("xenc:EncryptionMethod");
    const std::string algorithme = methode.Attribut("Algorithm");
    // RSA 1.5 encrypts keys, not data, so on the data's method it must be refused even though the
    // key and the bytes are unchanged.
    methode.SetAttribut("Algorithm", kUriChiffrementRsa15);
    EXPECT_FALSE(EssayerDechiffrerDonneesXml(donnees, cle, *Certificat("fournisseur.pem"), 4096, clair));
    // Put back so that the next refusal is due to the cipher reference alone.
    methode.SetAttribut("Algorithm", algorithme);
    const TNoeudXml valeur = donnees.SelectionnerNoeud("xenc:CipherData/xenc:CipherValue");
    TNoeudXml reference = document.CreerElement("xenc:CipherReference", kEspaceNomsChiffrementXml);
    reference.SetAttribut("URI", "file:///etc/passwd");
    TNoeudXml parent = valeur.Parent();
    // The reference goes in front of the CipherValue, which stays in place and is still correct:
    // the call must refuse the pair and not fall back on the value.
    static_cast<void>(parent.InsererAvant(reference, valeur));
    EXPECT_FALSE(EssayerDechiffrerDonneesXml(donnees, cle, *Certificat("fournisseur.pem"), 4096, clair));
  }
}

}  // namespace
}  // namespace ql::platform::test_SignatureXml
