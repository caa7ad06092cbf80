/*
 * Checks the two readers that take a SAML assertion out of a larger document: one for WS-Trust
 * security tokens, one for SAML protocol responses. Most tests follow one path: load XML text,
 * build a reader from a certificate and a journal, pass the document to SetDocument, call GetSaml,
 * then compare the identities or the exception message with what the journal received. Good tokens
 * come from the shared TJetonsSamlDeTest folder, and several failing ones are made by editing the
 * text of a good token. Tests that depend on the machine's certificate store first point
 * QL_DONNEES at a temporary folder, so the store starts empty.
 */
#include "controller/delegation/saml/InterpreteurSamlProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controller/delegation/saml/DechiffrementJetonSaml.h"
#include "controller/delegation/saml/ImplInterpreteurSecurityToken.h"
#include "controller/delegation/saml/InterpreteursSamlAssertion.h"
#include "framework/base/Exception.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/delegation/saml/JetonsSamlDeTest.h"

namespace ql::test_InterpreteurSamlProtocol {
namespace {

using test::ChargerJetonSaml;
using test::TJetonsSamlDeTest;
using tests::TJournalMemoire;


// Goes through the assertion layer, so a comparison covers the content of the decrypted XML and
// not just its presence. The pairs come back sorted, and expected lists must be written in that
// same order.
std::vector<std::pair<String, String>> Identites(platform::TDocumentXml& AAssertion) {
  return test::IdentitesTriees(*TSamlAssertion::Verifier(AAssertion));
}

// Changes the first occurrence only. A pattern that is not found is a non-fatal failure and the
// text comes back unchanged, so a fixture whose wording moved shows up here under the missing
// pattern. The text is taken by value, which lets one good token serve many cases.
std::string Remplacer(std::string ATexte, const std::string& AAvant, const std::string& AApres) {
  const size_t position = ATexte.find(AAvant);
  EXPECT_NE(position, std::string::npos) << AAvant;
  if (position != std::string::npos) ATexte.replace(position, AAvant.size(), AApres);
  return ATexte;
}

// The text between the first AAvant and the next AApres removed, both included.
std::string Retirer(std::string ATexte, const std::string& AAvant, const std::string& AApres) {
  const size_t debut = ATexte.find(AAvant);
  // The search for the end starts at the beginning just found. When that is npos, this search
  // gives npos too, and both are reported by the one check below.
  const size_t fin = ATexte.find(AApres, debut);
  EXPECT_TRUE(debut != std::string::npos && fin != std::string::npos) << AAvant;
  // The length runs to the end of AApres: with debut 10, fin 50 and a 5-character AApres, 50 + 5 -
  // 10 = 45 characters go.
  if (debut != std::string::npos && fin != std::string::npos) ATexte.erase(debut, fin + AApres.size() - debut);
  return ATexte;
}

TEST(NumeroSerieXmlEnOctets, WritesLeastSignificantFirstAndNegativesInTwosComplement) {
  struct Cas {
    const char16_t* Texte;
    std::vector<uint8_t> Octets;
  };
  // In these cases the number of bytes follows the magnitude, with no extra sign byte. 255 fits
  // one byte, so -255 is 256 - 255 = 0x01; 256 needs two, so -256 is 65536 - 256 = 0xFF00, written
  // 00 FF. 65535 stays at two bytes for the same reason.
  const Cas cas[] = {{u"-1", {0xFF}}, {u"256", {0x00, 0x01}}, {u"0", {0x00}}, {u"-256", {0x00, 0xFF}},
                     {u"-255", {0x01}}, {u"65535", {0xFF, 0xFF}}};
  for (const Cas& c : cas) EXPECT_EQ(NumeroSerieXmlEnOctets(c.Texte), c.Octets) << StringVersUtf8(c.Texte);
  // A character that is not a digit raises an exception; the digits before it are not returned as
  // a partial number.
  EXPECT_THROW(static_cast<void>(NumeroSerieXmlEnOctets(u"12a")), Exception);
}

TEST(InterpreteurSecurityToken, DecryptsTheXmlsecTokensOfEveryAlgorithmPairToTheSameIdentities) {
  const TJetonsSamlDeTest& jetons = TJetonsSamlDeTest::Instance();
  TDossierTemporaireTest machine;
  // Declared after the folder it names, so it is destroyed before that folder.
  TVariableEnvironnementTemporaire donnees("QL_DONNEES", machine.Chemin().c_str());
  // Kept in sorted key order, because Identites sorts what it read before the comparison.
  const std::vector<std::pair<String, String>> attendues{
      {u"http://schemas.example.org/claims/mail", u"alice@example.org"},
      {u"http://schemas.example.org/claims/uid", u"alice"}};
  std::vector<std::pair<std::string, std::string>> jetonsLus;
  // File names join the data algorithm and the key algorithm, for example
  // wstrust_aes128-cbc_rsa-1_5.xml. The eight pairs all use the same certificate.
  for (const auto& paire : test::kPairesAlgorithmesSaml)
    jetonsLus.emplace_back(std::string("wstrust_") + paire[0] + "_" + paire[1] + ".xml", "chiffrement_moins1.pem");
  // The ninth token is for the other certificate, so the loop does not rest on a single key.
  jetonsLus.emplace_back("wstrust_256.xml", "chiffrement_256.pem");
  for (const auto& [fichier, certificat] : jetonsLus) {
    // A new journal for each token, so that a line can be tied to the file that caused it.
    const IPtr<TJournalMemoire> journal = Creer<TJournalMemoire>();
    platform::TDocumentXml document = ChargerJetonSaml(jetons.Texte(fichier));
    TInterpreteurSecurityToken interprete(jetons.Certificat(certificat), journal);
    interprete.SetDocument(document);
    platform::TDocumentXml& assertion = interprete.GetSaml();
    EXPECT_EQ(Identites(assertion), attendues) << fichier;
    // Silence also shows that the given certificate was the one used: falling back to the
    // machine's certificate writes a line, as the next test checks.
    EXPECT_TRUE(journal->Lignes.empty()) << fichier;
    // An encrypted token is decrypted again at each call.
    EXPECT_EQ(Identites(interprete.GetSaml()), attendues) << fichier;
  }
}

// Runs the same two inputs, no certificate and one that does not match the token, first against an
// empty store and then against a store holding the right certificate. What differs between the two
// rounds is therefore due to the store alone.
TEST(InterpreteurSecurityToken, ChoosesTheMachinesCertificateWhenTheGivenOneIsAbsentOrAnother) {
  const TJetonsSamlDeTest& jetons = TJetonsSamlDeTest::Instance();
  TDossierTemporaireTest machine;
  TVariableEnvironnementTemporaire donnees("QL_DONNEES", machine.Chemin().c_str());
  const std::string texte = jetons.Texte("wstrust_aes256-cbc_rsa-oaep-mgf1p.xml");
  const String nil = u"FCertificatChiffrement est NIL. On retourne le certificat trouvé sur la machine";
  const String autre =
      u"Les informations de chiffrement ne correspondent pas à FCertificatChiffrement. On retourne le certificat "
      u"trouvé sur la machine";
  // Nothing in the machine's store: no certificate.
  for (const IPtr<ICertificat>& donne : {IPtr<ICertificat>(), jetons.Certificat("chiffrement_256.pem")}) {
    const IPtr<TJournalMemoire> journal = Creer<TJournalMemoire>();
    platform::TDocumentXml document = ChargerJetonSaml(texte);
    TInterpreteurSecurityToken interprete(donne, journal);
    interprete.SetDocument(document);
    // GetSaml has to throw; reaching ADD_FAILURE means a certificate was found in an empty store.
    try {
      static_cast<void>(interprete.GetSaml());
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Impossible de trouver le certificat");
    }
    // Two lines in this order: why the given certificate was passed over, then that the machine
    // had none either. The first depends on whether a certificate was given at all.
    EXPECT_EQ(journal->Lignes,
              (std::vector<String>{donne ? autre : nil, u"Impossible de trouver le certificat pour déchiffrer le jeton"}));
  }
  // The machine's certificate, kept only for its key encipherment usage.
  static_cast<void>(OuvrirMagasinCertificats(u"MY", true)->Ajouter(jetons.Certificat("chiffrement_moins1.pem")));
  for (const IPtr<ICertificat>& donne : {IPtr<ICertificat>(), jetons.Certificat("chiffrement_256.pem")}) {
    const IPtr<TJournalMemoire> journal = Creer<TJournalMemoire>();
    platform::TDocumentXml document = ChargerJetonSaml(texte);
    TInterpreteurSecurityToken interprete(donne, journal);
    interprete.SetDocument(document);
    // The two identities are the mail and uid claims that the previous test compares in full.
    EXPECT_EQ(Identites(interprete.GetSaml()).size(), 2u);
    // Only the fallback line is left now that the search succeeds, so a successful fallback still
    // leaves a trace in the journal.
    EXPECT_EQ(journal->Lignes, std::vector<String>{donne ? autre : nil});
  }
}

TEST(InterpreteurSecurityToken, APlainSaml11AssertionComesFirstAndIsKept) {
  // The SAML 2.0 assertion stands first in the text, yet the 1.1 one is expected: the choice goes
  // by version, not by document order. The 1.1 assertions use the namespace ending in
  // 1.0:assertion.
  platform::TDocumentXml document = ChargerJetonSaml(
      "<t:RequestSecurityTokenResponse xmlns:t='http://schemas.xmlsoap.org/ws/2005/02/trust'><t:RequestedSecurityToken>"
      "<s2:Assertion xmlns:s2='urn:oasis:names:tc:SAML:2.0:assertion' ID='_2'/>"
      "<s:Assertion xmlns:s='urn:oasis:names:tc:SAML:1.0:assertion' AssertionID='_1'/>"
      "</t:RequestedSecurityToken></t:RequestSecurityTokenResponse>");
  // Nothing has to be decrypted on this path, so neither a certificate nor a journal is needed.
  TInterpreteurSecurityToken interprete(nullptr, nullptr);
  interprete.SetDocument(document);
  platform::TDocumentXml& assertion = interprete.GetSaml();
  EXPECT_EQ(assertion.ElementRacine().Attribut("AssertionID"), "_1");
  // Compares addresses, not content: a plain assertion is handed back as the same object on a
  // second call.
  EXPECT_EQ(&interprete.GetSaml(), &assertion);
}

// Covers the eight algorithm pairs with responses written by pysaml2, then one hand-made response
// whose padding bytes are random. Only the last padding byte, the length, has a fixed meaning in
// XML Encryption, so a reader that checked the others would refuse the last one.
TEST(InterpreteurSamlProtocol, DecryptsThePysaml2AssertionsOfEveryAlgorithmPairToTheSameIdentities) {
  const TJetonsSamlDeTest& jetons = TJetonsSamlDeTest::Instance();
  for (const auto& paire : test::kPairesAlgorithmesSaml) {
    const IPtr<TJournalMemoire> journal = Creer<TJournalMemoire>();
    platform::TDocumentXml document =
        ChargerJetonSaml(jetons.Texte(std::string("reponse_") + paire[0] + "_" + paire[1] + ".xml"));
    TInterpreteurSamlProtocol interprete(jetons.Certificat("chiffrement_moins1.pem"), journal);
    interprete.SetDocument(document);
    EXPECT_EQ(Identites(interprete.GetSaml()), test::kIdentitesPysaml2) << paire[0] << " " << paire[1];
    // Read after GetSaml; the test of the plain assertion expects false at the same point.
    EXPECT_TRUE(interprete.AssertionChiffree());
    EXPECT_TRUE(journal->Lignes.empty());
  }
  // The assertion padded with random bytes, as XML Encryption allows.
  platform::TDocumentXml document = ChargerJetonSaml(jetons.Texte("bourrage_aleatoire.xml"));
  TInterpreteurSamlProtocol interprete(jetons.Certificat("chiffrement_moins1.pem"), nullptr);
  interprete.SetDocument(document);
  // The hand-made response carries its own identities, hence a list different from the pysaml2
  // one.
  EXPECT_EQ(Identites(interprete.GetSaml()),
            (std::vector<std::pair<String, String>>{{u"NameId", u"alice-main"}, {u"mail", u"alice@example.org"}}));
}

TEST(InterpreteurSamlProtocol, APlainAssertionComesBeforeAnEncryptedOneAndIsKept) {
  const TJetonsSamlDeTest& jetons = TJetonsSamlDeTest::Instance();
  const std::string chiffree = jetons.Texte("bourrage_aleatoire.xml");
  // The plain assertion is added after the encrypted one, at the very end of the response, so
  // taking it first cannot be an effect of document order.
  platform::TDocumentXml document = ChargerJetonSaml(
      Remplacer(chiffree, "</samlp:Response>", "<saml:Assertion ID='_clair'/></samlp:Response>"));
  TInterpreteurSamlProtocol interprete(nullptr, nullptr);
  interprete.SetDocument(document);
  platform::TDocumentXml& assertion = interprete.GetSaml();
  EXPECT_EQ(assertion.ElementRacine().Attribut("ID"), "_clair");
  EXPECT_EQ(&interprete.GetSaml(), &assertion);
  EXPECT_FALSE(interprete.AssertionChiffree());
}

// Each row holds a document, the certificate given to the reader, the one journal line expected
// and the exception message expected. The two texts differ on purpose of detail: the line can
// quote the algorithm's URI, while the message stays general.
TEST(InterpreteurSamlProtocol, EachFailureWritesItsJournalLineAndRaisesItsMessage) {
  const TJetonsSamlDeTest& jetons = TJetonsSamlDeTest::Instance();
  TDossierTemporaireTest machine;
  // With an empty machine store, the row without a matching certificate cannot succeed through a
  // certificate installed on the host.
  TVariableEnvironnementTemporaire donnees("QL_DONNEES", machine.Chemin().c_str());
  const std::string bon = jetons.Texte("bourrage_aleatoire.xml");
  const String dechiffrement = u"Le déchiffrement du jeton a échoué";
  const String echec = u"Échec de l'opération de chiffrement";
  struct Cas {
    const char* Nom;
    std::string Document;
    const char* Certificat;
    String Ligne;
    String Message;
  };
  // Most rows alter one spot of the good response, so the failure can be tied to that spot. For
  // example, cutting "-mgf1p" from the key algorithm leaves xmlenc#rsa-oaep, which the journal
  // line then quotes in full between brackets.
  const Cas cas[] = {
      {"no Response", "<saml:Assertion xmlns:saml='urn:oasis:names:tc:SAML:2.0:assertion'/>", "chiffrement_moins1.pem",
       u"Le format du SAML n'est pas correct", u"Format du token incorrect"},
      {"no assertion", Retirer(bon, "<saml:EncryptedAssertion>", "</saml:EncryptedAssertion>"),
       "chiffrement_moins1.pem", u"Le format du SAML n'est pas correct", u"Format du token incorrect"},
      {"no EncryptedKey", Retirer(bon, "<ds:KeyInfo xmlns:ds", "</xenc:EncryptedKey></ds:KeyInfo>"),
       "chiffrement_moins1.pem", u"Impossible de trouver la clé de chiffrement", u"La clé chiffrée est absente"},
      {"no X509IssuerSerial", Retirer(bon, "<ds:X509IssuerSerial>", "</ds:X509IssuerSerial>"), "chiffrement_moins1.pem",
       u"Impossible de trouver l'emetteur du certificat", u"L'émetteur n'est pas présent"},
      {"no matching certificate", bon, "chiffrement_256.pem",
       u"Impossible de trouver le certificat pour déchiffrer le jeton", u"Impossible de trouver le certificat"},
      {"key transport not in the set", Remplacer(bon, "xmlenc#rsa-oaep-mgf1p", "xmlenc#rsa-oaep"),
       "chiffrement_moins1.pem",
       u"La méthode de chiffrement de la clé [http://www.w3.org/2001/04/xmlenc#rsa-oaep] est inconnue.",
       u"Le chiffrement utilisé pour le transport de la clé n'est pas connu"},
      {"data encryption not in the set",
       Remplacer(bon, "http://www.w3.org/2001/04/xmlenc#aes128-cbc", "http://www.w3.org/2009/xmlenc11#aes128-gcm"),
       "chiffrement_moins1.pem",
       u"La méthode de chiffrement du jeton [http://www.w3.org/2009/xmlenc11#aes128-gcm] est inconnue.",
       u"Le chiffrement utilisé pour le jeton n'est pas connu"},
      {"empty mandatory text", Remplacer(bon, "<ds:X509SerialNumber>-1<", "<ds:X509SerialNumber><"),
       "chiffrement_moins1.pem", u"Impossible de lire le noeud obligatoire: dsig:X509SerialNumber/text()",
       u"Un paramètre obligatoire est absent"},
      // Every failure of the decryption itself: one and the same message.
      {"bad padding", jetons.Texte("bourrage_incorrect.xml"), "chiffrement_moins1.pem", dechiffrement, echec},
      {"key for another certificate", jetons.Texte("cle_autre.xml"), "chiffrement_moins1.pem", dechiffrement, echec},
      {"plain text that is not XML", jetons.Texte("clair_illisible.xml"), "chiffrement_moins1.pem", dechiffrement,
       echec},
      {"cipher value not base64", Remplacer(bon, "</xenc:CipherValue></xenc:CipherData></xenc:EncryptedData>",
                                            "*</xenc:CipherValue></xenc:CipherData></xenc:EncryptedData>"),
       "chiffrement_moins1.pem", dechiffrement, echec},
      {"cipher value shorter than its vector", jetons.Texte("vecteur_court.xml"), "chiffrement_moins1.pem",
       u"La valeur chiffrée du jeton est plus courte que son vecteur d'initialisation", echec},
  };
  // A new row needs its journal line and message exactly as written by the reader, since both are
  // compared whole.
  for (const Cas& c : cas) {
    const IPtr<TJournalMemoire> journal = Creer<TJournalMemoire>();
    platform::TDocumentXml document = ChargerJetonSaml(c.Document);
    TInterpreteurSamlProtocol interprete(jetons.Certificat(c.Certificat), journal);
    interprete.SetDocument(document);
    try {
      static_cast<void>(interprete.GetSaml());
      ADD_FAILURE() << c.Nom;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Nom;
    }
    // Exactly one line is expected, even when no certificate matches, where the security token
    // reader writes two.
    EXPECT_EQ(journal->Lignes, std::vector<String>{c.Ligne}) << c.Nom;
    // Without a journal the same exception is raised.
    TInterpreteurSamlProtocol muet(jetons.Certificat(c.Certificat), nullptr);
    // The second reader works on the same document; only the type of its exception is checked, not
    // its message.
    muet.SetDocument(document);
    EXPECT_THROW(static_cast<void>(muet.GetSaml()), Exception) << c.Nom;
  }
}

}  // namespace
}  // namespace ql::test_InterpreteurSamlProtocol
