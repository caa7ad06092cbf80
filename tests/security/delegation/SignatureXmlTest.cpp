/*
 * Checks XML signature verification and the SAML token reader built on it, using fixture
 * documents, altered copies of them and documents assembled in the tests. Text goes through
 * Charger to become a parsed document, then one of its nodes goes to Verifier or the whole
 * document to SetSaml. A refusal shows either as a false result with a journal line or as an
 * exception, and the tests pin which of the two each situation gives. Two tests also start outside
 * programs, a Python identity provider and xmlsec1, at fixed paths under /usr/bin.
 */
#include "security/delegation/SignatureXml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/base/Exception.h"
#include "framework/chiffrement/ExceptionChiffrement.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "platform/chiffrement/OperationsCertificat.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "platform/xml/SignatureXml.h"
#include "security/delegation/InterpreteurSamlAssertion.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_SignatureXml {
namespace {

using tests::TJournalMemoire;

std::string Chemin(const std::string& ANom) { return (DossierFixtures() / "signature_xml" / ANom).string(); }

// Binary mode hands over the file's bytes unchanged. A file that can't be opened gives an empty
// string, so a wrong name shows up only in the caller.
std::string Texte(const std::string& ANom) {
  std::ifstream fichier(Chemin(ANom), std::ios::binary);
  std::ostringstream texte;
  texte << fichier.rdbuf();
  return texte.str();
}

// The fixture without its XML declaration, to be placed inside another document.
std::string Element(const std::string& ANom) {
  // The fixture must begin with an XML declaration, because the cut falls two characters after the
  // first "?>".
  const std::string texte = Texte(ANom);
  return texte.substr(texte.find("?>") + 2);
}

// Changes the first occurrence only. When AAvant is absent the test is marked as failed, so a
// tampering case can't pass quietly on an unaltered document. Callers insert text by repeating the
// marker in AApres, before or after the addition.
std::string Remplacer(std::string ATexte, const std::string& AAvant, const std::string& AApres) {
  const size_t position = ATexte.find(AAvant);
  EXPECT_NE(position, std::string::npos) << AAvant;
  if (position != std::string::npos) ATexte.replace(position, AAvant.size(), AApres);
  return ATexte;
}

// A parse error is recorded without stopping the test, and the document is returned all the same.
// The "saml" prefix is declared for XPath selections, independently of the prefixes the document
// itself uses.
platform::TDocumentXml Charger(const std::string& ATexte) {
  platform::TDocumentXml document;
  // Must come before parsing: canonical XML keeps the whitespace between elements, so dropping it
  // would change the digest of signed content.
  document.SetPreserverEspaces(true);
  EXPECT_TRUE(document.ChargerTexte(ATexte)) << document.ErreurAnalyse().Message << "\n" << ATexte;
  document.EspacesNomsSelection().Declarer("saml", "urn:oasis:names:tc:SAML:2.0:assertion");
  return document;
}

IPtr<ICertificat> Certificat(const std::string& ANom) {
  return CertificatDepuisContexte(platform::LireFichierCertificatPem(Chemin(ANom)), 1);
}

// Outcome of one verification that didn't throw: the answer and the journal lines written along
// the way.
struct Verification {
  bool Resultat = false;
  std::vector<String> Lignes;
};

// A new journal for each call keeps the lines of one verification apart from the next. Exceptions
// pass straight through, and the lines logged before them are then lost to the caller.
Verification Verifier(const platform::TNoeudXml& AElement, std::vector<IPtr<ICertificat>> ACertificats) {
  const IPtr<TJournalMemoire> journal = Creer<TJournalMemoire>();
  TSignatureXml signature(AElement, journal, std::move(ACertificats));
  const bool resultat = signature.Verifier();
  return {resultat, journal->Lignes};
}

// The signer's certificate needn't come first: two cases put autre.crt ahead of fournisseur.crt.
// The two-signature case shows that a successful check can still log a line, which is why the
// lines are compared as well as the result.
TEST(SignatureXml, SignedFixturesVerifyWithTheExpectedCertificates) {
  struct Cas {
    const char* Fichier;
    std::vector<const char*> Attendus;
    std::vector<String> Lignes;
  };
  const Cas cas[] = {
      {"assertion_rsa_sha256.xml", {"autre.crt", "fournisseur.crt"}, {}},
      {"assertion_autre_cle.xml", {"autre.crt"}, {}},
      // No certificate carried: each expected one is tried.
      {"document_rsa_sha1.xml", {"autre.crt", "fournisseur.crt"}, {}},
      {"reponse_deux_signatures.xml",
       {"fournisseur.crt"},
       {u"Plusieurs signatures trouvées. Seule la première est interprétée"}},
  };
  for (const Cas& c : cas) {
    std::vector<IPtr<ICertificat>> attendus;
    for (const char* nom : c.Attendus) attendus.push_back(Certificat(nom));
    const platform::TDocumentXml document = Charger(Texte(c.Fichier));
    const Verification v = Verifier(document.ElementRacine(), attendus);
    EXPECT_TRUE(v.Resultat) << c.Fichier;
    EXPECT_EQ(v.Lignes, c.Lignes) << c.Fichier;
  }
}

// Separates two kinds of refusal. An empty expected list, or a carried certificate that isn't
// among the expected ones, returns false with exactly one line. When the document carries no
// certificate and no expected key matches, the check throws instead.
TEST(SignatureXml, RefusesWhatTheExpectedCertificatesDidNotSign) {
  const platform::TDocumentXml assertion = Charger(Texte("assertion_rsa_sha256.xml"));
  const platform::TDocumentXml sansInfo = Charger(Texte("document_rsa_sha1.xml"));
  struct Cas {
    const char* Nom;
    // Held by reference, so the two documents above have to outlive the table.
    const platform::TDocumentXml& Document;
    std::vector<IPtr<ICertificat>> Attendus;
    String Ligne;
  };
  const Cas cas[] = {
      {"no expected certificate", assertion, {},
       u"Impossible de vérifier la signature, il n'y a pas de certificat de signature"},
      {"no expected certificate nor carried one", sansInfo, {},
       u"Impossible de vérifier la signature, il n'y a pas de certificat de signature"},
      {"another carried certificate", assertion, {Certificat("autre.crt")},
       u"Le certificat de signature fourni ne correspond pas"},
  };
  for (const Cas& c : cas) {
    const Verification v = Verifier(c.Document.ElementRacine(), c.Attendus);
    EXPECT_FALSE(v.Resultat) << c.Nom;
    EXPECT_EQ(v.Lignes, std::vector<String>{c.Ligne}) << c.Nom;
  }
  // Without a carried certificate, a signature none of the expected keys made raises.
  EXPECT_THROW(static_cast<void>(Verifier(sansInfo.ElementRacine(), {Certificat("autre.crt")})),
               EExceptionChiffrement);
}

// Each alteration hits a different stage. Changed content returns false with a digest line, while
// a changed signature value or the SHA-512 document throws EExceptionChiffrement.
TEST(SignatureXml, AlteredContentGivesTheDigestMessageAndAlteredValueOrMethodRaises) {
  const std::vector<IPtr<ICertificat>> attendus{Certificat("fournisseur.crt")};
  const std::string texte = Texte("assertion_rsa_sha256.xml");
  // One letter changes in the signed content and the signature block stays as it was, so only the
  // digest comparison fails. The temporary document lives until the end of the full expression,
  // which covers the whole Verifier call.
  const Verification digest = Verifier(Charger(Remplacer(texte, "alice@", "alicf@")).ElementRacine(), attendus);
  EXPECT_FALSE(digest.Resultat);
  EXPECT_EQ(digest.Lignes, std::vector<String>{u"Le digest n'est pas correct : Error = 0x00000002, Info = 0x00000001"});

  // Four more Base64 characters leave the text decodable but make the value three bytes longer, so
  // the refusal comes from the signature value and not from its encoding.
  const platform::TDocumentXml valeur = Charger(Remplacer(texte, "<ds:SignatureValue>", "<ds:SignatureValue>AAAA"));
  EXPECT_THROW(static_cast<void>(Verifier(valeur.ElementRacine(), attendus)), EExceptionChiffrement);
  const platform::TDocumentXml sha512 = Charger(Texte("assertion_rsa_sha512.xml"));
  EXPECT_THROW(static_cast<void>(Verifier(sha512.ElementRacine(), attendus)), EExceptionChiffrement);

  // The two accepted method identifiers map to nonzero codes and rsa-sha512 maps to 0, the answer
  // for a method that has no code here.
  EXPECT_EQ(TSignatureXml::AlgorithmeDeSignature("http://www.w3.org/2000/09/xmldsig#rsa-sha1"), 0x31u);
  EXPECT_EQ(TSignatureXml::AlgorithmeDeSignature("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"), 0x41u);
  EXPECT_EQ(TSignatureXml::AlgorithmeDeSignature("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512"), 0u);
}

// Both texts go in front of the carried certificate: "AAAA" is valid Base64 but shifts the decoded
// bytes, while "*" isn't a Base64 character. The expected certificate is the right one, so the
// exception can come only from loading the carried one.
TEST(SignatureXml, AMalformedCarriedCertificateRaisesAndNothingIsTrusted) {
  const std::string texte = Texte("assertion_rsa_sha256.xml");
  for (const char* remplacement : {"<ds:X509Certificate>AAAA", "<ds:X509Certificate>*"}) {
    const platform::TDocumentXml document = Charger(Remplacer(texte, "<ds:X509Certificate>", remplacement));
    try {
      static_cast<void>(Verifier(document.ElementRacine(), {Certificat("fournisseur.crt")}));
      ADD_FAILURE() << remplacement;
    } catch (const Exception& e) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test
      // that leaves the error code after "[0x" free.
      EXPECT_EQ(e.Message().rfind(u"Impossible de charger le certificat [0x", 0), 0u) << remplacement;
    }
  }
}

// One interpreter serves both halves: after refusing the unsigned token it still accepts a signed
// one. The refusal logs two lines in a fixed order, throws, and leaves ElementSigne null.
TEST(InterpreteurSamlAssertion, AnUnsignedTokenIsRefusedAndASignedOneExposesItsElement) {
  const IPtr<TJournalMemoire> journal = Creer<TJournalMemoire>();
  TInterpreteurSamlAssertion interprete({Certificat("fournisseur.crt")}, journal);
  platform::TDocumentXml nonSigne = Charger("<saml:Assertion xmlns:saml='urn:oasis:names:tc:SAML:2.0:assertion' ID='_x'/>");
  try {
    interprete.SetSaml(nonSigne);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"La signature ne correspond pas");
  }
  EXPECT_EQ(journal->Lignes,
            (std::vector<String>{u"Le document n'est pas signé", u"La signature du jeton SAML n'est pas correcte"}));
  EXPECT_TRUE(interprete.ElementSigne().EstNul());

  platform::TDocumentXml signe = Charger(Texte("assertion_rsa_sha256.xml"));
  interprete.SetSaml(signe);
  EXPECT_EQ(interprete.ElementSigne(), signe.ElementRacine());
  // The test never declares "dsig", so this selection works only because SetSaml declared it on
  // the document.
  EXPECT_EQ(signe.ElementRacine().SelectionnerNoeuds("dsig:Signature/dsig:SignedInfo").size(), 1u);
}

// Signature wrapping: a signed assertion kept somewhere in the document while
// forged content takes the place a careless reader looks at.
TEST(InterpreteurSamlAssertion, WrappedSignaturesAreRefused) {
  const std::string signee = Element("assertion_rsa_sha256.xml");
  const std::string forgee =
      "<saml:Assertion xmlns:saml=\"urn:oasis:names:tc:SAML:2.0:assertion\" ID=\"_f\"><saml:Subject>"
      "<saml:NameID>mallory@example.org</saml:NameID></saml:Subject></saml:Assertion>";
  const std::string debutReponse =
      "<samlp:Response xmlns:samlp=\"urn:oasis:names:tc:SAML:2.0:protocol\" "
      "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" ID=\"_r\">";
  // The signature element of the signed assertion, and the assertion without it.
  const size_t debutSignature = signee.find("<ds:Signature");
  // Moves past the closing tag so that the cut takes the element whole. The final ">" in the
  // searched text keeps it from stopping at the end tag of ds:SignatureValue.
  const size_t finSignature = signee.find("</ds:Signature>") + std::string("</ds:Signature>").size();
  const std::string signature = signee.substr(debutSignature, finSignature - debutSignature);
  const std::string sansSignature = signee.substr(0, debutSignature) + signee.substr(finSignature);
  // The genuine signature becomes the first child of the forged assertion, though it was computed
  // over the other one.
  const std::string forgeeSignee = Remplacer(forgee, "<saml:Subject>", signature + "<saml:Subject>");
  struct Cas {
    const char* Nom;
    std::string Document;
  };
  // The forged assertion either has no signature of its own or carries the moved one, and the
  // genuine content sits in Extensions, in ds:Object or beside it. The last case differs: adding
  // the forged assertion alters a response that was itself signed.
  const Cas cas[] = {
      {"signed assertion moved into Extensions, forged one in its place",
       debutReponse + "<samlp:Extensions>" + signee + "</samlp:Extensions>" + forgee + "</samlp:Response>"},
      {"signature moved onto the forged assertion, signed one in Extensions",
       debutReponse + "<samlp:Extensions>" + sansSignature + "</samlp:Extensions>" + forgeeSignee +
           "</samlp:Response>"},
      {"signed assertion inside the signature's ds:Object",
       Remplacer(forgeeSignee, "</ds:Signature>", "<ds:Object>" + sansSignature + "</ds:Object></ds:Signature>")},
      {"forged assertion taking the signed one's identifier",
       Remplacer(Remplacer(forgeeSignee, "ID=\"_f\"", "ID=\"_a1\""), "</ds:Signature>",
                 "<ds:Object>" + sansSignature + "</ds:Object></ds:Signature>")},
      {"forged assertion before the signed one", debutReponse + forgee + signee + "</samlp:Response>"},
      {"forged assertion after the signed one", debutReponse + signee + forgee + "</samlp:Response>"},
      {"reference to a sibling element", debutReponse + sansSignature + forgeeSignee + "</samlp:Response>"},
      {"signed response with a forged assertion inside",
       Remplacer(Texte("reponse_deux_signatures.xml"), "</samlp:Response>", forgee + "</samlp:Response>")},
  };
  const std::vector<IPtr<ICertificat>> attendus{Certificat("fournisseur.crt")};
  for (const Cas& c : cas) {
    platform::TDocumentXml document = Charger(c.Document);
    // The forged assertion, where a careless reader finds it, and the document element.
    const platform::TNoeudXml forgeeTrouvee =
        document.SelectionnerNoeud("//saml:Assertion[saml:Subject/saml:NameID='mallory@example.org']");
    // Stops the test here, since a null node would otherwise go to Verifier and the refusal below
    // would prove nothing.
    ASSERT_FALSE(forgeeTrouvee.EstNul()) << c.Nom;
    // The forged element is checked directly first, and must give false without throwing. SetSaml
    // then gets the whole document and must throw, leaving no signed element to read.
    EXPECT_FALSE(Verifier(forgeeTrouvee, attendus).Resultat) << c.Nom;
    TInterpreteurSamlAssertion interprete(attendus, nullptr);
    EXPECT_THROW(interprete.SetSaml(document), Exception) << c.Nom;
    EXPECT_TRUE(interprete.ElementSigne().EstNul()) << c.Nom;
  }
}

// The Response an independent identity provider writes and signs.
std::string ReponsePysaml2() {
  platform::TProcessusEnfant idp("/usr/bin/python3", {"python3", (DossierFixtures() / "idp_saml_pysaml2.py").string(),
                                                      (DossierFixtures() / "signature_xml").string()});
  std::string texte;
  while (const auto ligne = idp.LireLigne()) texte += *ligne + "\n";
  // Waiting comes after the output has been read to its end, as a child blocked on a full pipe
  // would never exit.
  EXPECT_EQ(idp.Attendre(), 0);
  return texte;
}

// The untouched response passes with an empty journal although the first expected certificate
// isn't the signer's. The same response is then refused once its name changes, and again when
// autre.crt is the only certificate expected.
TEST(InterpreteurSamlAssertion, AcceptsTheResponseOfAPysaml2IdentityProviderAndNothingChangedInIt) {
  const std::string texte = ReponsePysaml2();
  platform::TDocumentXml reponse = Charger(texte);
  const IPtr<TJournalMemoire> journal = Creer<TJournalMemoire>();
  TInterpreteurSamlAssertion interprete({Certificat("autre.crt"), Certificat("fournisseur.crt")}, journal);
  interprete.SetSaml(reponse);
  EXPECT_TRUE(journal->Lignes.empty());
  // SetSaml left the "dsig" prefix alone in the selections.
  EXPECT_EQ(reponse.EspacesNomsSelection().EnTexte(), "xmlns:dsig=\"http://www.w3.org/2000/09/xmldsig#\"");
  // SetSaml dropped the "saml" declaration made by Charger, so it has to be made again before the
  // next selection.
  reponse.EspacesNomsSelection().Declarer("saml", "urn:oasis:names:tc:SAML:2.0:assertion");
  // The path starts at saml:Assertion as a child, so the signed element is the Response around it
  // and not the assertion.
  EXPECT_EQ(interprete.ElementSigne().SelectionnerNoeud("saml:Assertion/saml:Subject/saml:NameID").Texte(),
            "alice-transitoire");

  platform::TDocumentXml alteree = Charger(Remplacer(texte, "alice-transitoire", "mallory"));
  EXPECT_THROW(interprete.SetSaml(alteree), Exception);
  // The journal was empty after the accepted response, so its first line belongs to this refusal.
  EXPECT_EQ(journal->Lignes.front(), u"Le digest n'est pas correct : Error = 0x00000002, Info = 0x00000001");
  TInterpreteurSamlAssertion autre({Certificat("autre.crt")}, nullptr);
  EXPECT_THROW(autre.SetSaml(reponse), Exception);
}

// The signing side is checked twice, by this code's own verification and by an independent tool.
// The accented text and the line breaks inside the element bring UTF-8 and whitespace into the
// signed content.
TEST(SignatureXml, ADocumentSignedBySignerXmlVerifiesHereAndWithTheXmlsecTool) {
  platform::TDocumentXml document =
      Charger("<?xml version=\"1.0\"?>\n<samlp:Response xmlns:samlp=\"urn:oasis:names:tc:SAML:2.0:protocol\" "
              "ID=\"_s\">\n  <Texte>déjà signé</Texte>\n</samlp:Response>");
  const platform::TNoeudXml signature = platform::PreparerSignatureXml(document.ElementRacine());
  // The node's address is passed as an integer, so signature must stay alive through the call.
  // Signing needs the private key, hence the .pem here and the .crt for checking.
  Certificat("fournisseur.pem")->SignerXml(reinterpret_cast<uintptr_t>(&signature), 0, 0);
  EXPECT_TRUE(Verifier(document.ElementRacine(), {Certificat("fournisseur.crt")}).Resultat);

  TDossierTemporaireTest dossier;
  const std::string chemin = (dossier.Chemin() / "signe.xml").string();
  document.EnregistrerFichier(chemin, false);
  // Without a DTD, xmlsec1 doesn't know that ID is an identifier attribute. The --id-attr option
  // tells it so for the Response element, letting it resolve a reference to "_s".
  platform::TProcessusEnfant outil("/usr/bin/xmlsec1",
                                   {"xmlsec1", "--verify", "--pubkey-cert-pem", Chemin("fournisseur.crt"),
                                    "--id-attr:ID", "urn:oasis:names:tc:SAML:2.0:protocol:Response", chemin},
                                   true);
  std::string sortie;
  while (const auto ligne = outil.LireLigne()) sortie += *ligne + "\n";
  EXPECT_EQ(outil.Attendre(), 0) << sortie;
}

}  // namespace
}  // namespace ql::test_SignatureXml
