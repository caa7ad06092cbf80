/*
 * Decrypts an encrypted SAML token and returns its clear element as a document of its own.
 * DechiffrerJetonSaml follows a fixed path: find the encrypted key, identify the recipient's
 * certificate by issuer and serial number, check the algorithms, decrypt, then parse the clear
 * text in its original namespaces. Missing nodes, unknown algorithms and an absent certificate
 * each have their own message. Bad Base64, a failed decryption and unusable clear text end in one
 * common message, with details going only to the optional journal.
 */
#include "controller/delegation/saml/DechiffrementJetonSaml.h"

#include <algorithm>
#include <string>

#include "framework/base/Base64.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/chiffrement/ExceptionChiffrement.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "platform/xml/SignatureXml.h"
#include "security/certificats/Type_GrandEntier.h"
#include "security/chiffrement/Chiffreur.h"

namespace ql {

namespace {

// The journal is optional, so the callers below pass it on without testing it.
void JournaliserJetonSaml(const IPtr<ICustomJournal>& AJournal, StringView ALigne) {
  if (AJournal) AJournal->Ecrire(ALigne);
}

// The one outside message of a failed decryption, whatever failed.
[[noreturn]] void LeverDechiffrementJetonSaml(const IPtr<ICustomJournal>& AJournal) {
  JournaliserJetonSaml(AJournal, ChargerChaineRessource(DechiffrementJetonSaml_RS_DechiffrementImpossible));
  throw EExceptionChiffrement(ChargerChaineRessource(Chiffreur_RS_EchecOperationChiffrement));
}

// An exact comparison with two RSA key transports; any other URI makes the token refused before
// decryption.
bool EstTransportCleSaml(std::string_view AUri) {
  return AUri == platform::kUriChiffrementRsaOaepMgf1p || AUri == platform::kUriChiffrementRsa15;
}

// The initialisation vector's length of a data algorithm; 0 outside the set.
size_t TailleVecteurJetonSaml(std::string_view AUri) {
  if (AUri == platform::kUriChiffrementAes128Cbc || AUri == platform::kUriChiffrementAes192Cbc ||
      AUri == platform::kUriChiffrementAes256Cbc)
    return 16;
  // This length is also the cipher's block size, which lets the caller derive the minimum size of
  // a cipher value from it.
  if (AUri == platform::kUriChiffrementTripleDesCbc) return 8;
  return 0;
}

// Looks in the "MY" store for a certificate intended for key encipherment. The caller must expect
// an empty result when none matches.
IPtr<ICertificat> CertificatMachineJetonSaml(StringView AEmetteur, const std::vector<uint8_t>& ASerie) {
  return CertificatParEmetteurEtNumeroSerie(u"MY", AEmetteur, ASerie, kUsageCleChiffrementCles, true);
}

}  // namespace

// Builds the declarations that give XPath prefixes their meaning. The pairs (e, urn:a) and (dsig,
// urn:b) yield xmlns:e="urn:a" xmlns:dsig="urn:b", with a space only between entries; an empty
// list yields an empty string.
String DeclarationsSelectionSaml(std::initializer_list<std::pair<const char16_t*, const char*>> APrefixes) {
  String espaces;
  for (const auto& [prefixe, uri] : APrefixes) {
    if (!espaces.empty()) espaces += u' ';
    espaces += Format(u"xmlns:%0:s=\"%1:s\"", prefixe, Utf8VersString(uri));
  }
  return espaces;
}

platform::TDocumentXml DocumentDeElementSaml(const platform::TNoeudXml& AElement) {
  platform::TDocumentXml document;
  // Set before the import so that whitespace inside the element is kept. It may be significant,
  // notably to a signature computed over the content.
  document.SetPreserverEspaces(true);
  // The element belongs to another document, so a deep copy is imported and made the root; the
  // source tree is not modified.
  AppelerPlateforme([&] { document.SetElementRacine(document.Importer(AElement, true)); });
  return document;
}

// Keeps two texts apart: ALigne is the detail for the journal, AMessage is what the exception
// carries. It does not return, so callers can rely on their checked value afterwards.
void LeverErreurJetonSaml(const IPtr<ICustomJournal>& AJournal, StringView ALigne, StringView AMessage) {
  JournaliserJetonSaml(AJournal, ALigne);
  throw Exception(String(AMessage));
}

String LireTexteObligatoireSaml(const platform::TNoeudXml& ANoeud, StringView AXPath,
                                const IPtr<ICustomJournal>& AJournal) {
  // The path may select an element, an attribute or a text node. An element gives its text
  // content, the others their value, which is why the type is tested.
  const platform::TNoeudXml noeud = AppelerPlateforme([&] { return ANoeud.SelectionnerNoeud(StringVersUtf8(AXPath)); });
  String texte = noeud ? Utf8VersString(noeud.Type() == platform::TTypeNoeudXml::Element ? noeud.Texte()
                                                                                            : noeud.Valeur())
                       : String();
  // A missing node and an empty one are treated alike, so a returned string is never empty.
  if (texte.empty())
    LeverErreurJetonSaml(AJournal, Format(DechiffrementJetonSaml_RS_NoeudObligatoire_S, AXPath),
                         ChargerChaineRessource(DechiffrementJetonSaml_RS_ParametreObligatoireAbsent));
  return texte;
}

// Converts the decimal serial number of the XML into bytes with the least significant first, the
// order used for the certificate comparison and the store search. A negative number becomes its
// two's complement at the width of its magnitude.
std::vector<uint8_t> NumeroSerieXmlEnOctets(StringView ADecimal) {
  const bool negatif = !ADecimal.empty() && ADecimal.front() == u'-';
  std::vector<uint8_t> octets = TypeGrandEntier::ConstruireDepuis(negatif ? ADecimal.substr(1) : ADecimal).GetTableau();
  std::reverse(octets.begin(), octets.end());
  if (negatif) {
    // Two's complement is inversion plus one, with the carry moving up from the lowest byte. For
    // -256 the magnitude is 00 01 in this order; inverted it is FF FE. Adding one turns FF into 00
    // and carries, then FE into FF, giving 00 FF.
    for (uint8_t& octet : octets) octet = static_cast<uint8_t>(~octet);
    for (uint8_t& octet : octets) {
      // The carry has to be noted before the addition, because afterwards the byte has already
      // wrapped to zero.
      const bool retenue = octet == 0xFF;
      octet = static_cast<uint8_t>(octet + 1);
      if (!retenue) break;
    }
  }
  return octets;
}

platform::TDocumentXml DechiffrerJetonSaml(const platform::TNoeudXml& AEncryptedData, StringView AXPathEmetteurSerie,
                                           const IPtr<ICertificat>& ACertificatChiffrement,
                                           TChoixCertificatJeton AChoix, const IPtr<ICustomJournal>& AJournal) {
  // The paths use the prefixes dsig and e, so both must resolve in the context of AEncryptedData.
  // The key is looked for inside the token's own KeyInfo.
  const platform::TNoeudXml cleChiffree = AppelerPlateforme(
      [&] { return AEncryptedData.SelectionnerNoeud(StringVersUtf8(Format(u"%0:s:KeyInfo/%1:s:EncryptedKey", u"dsig", u"e"))); });
  if (!cleChiffree)
    LeverErreurJetonSaml(AJournal, ChargerChaineRessource(DechiffrementJetonSaml_RS_CleChiffrementIntrouvable),
                         ChargerChaineRessource(DechiffrementJetonSaml_RS_CleChiffreeAbsente));
  const platform::TNoeudXml emetteurSerie =
      AppelerPlateforme([&] { return cleChiffree.SelectionnerNoeud(StringVersUtf8(AXPathEmetteurSerie)); });
  if (!emetteurSerie)
    LeverErreurJetonSaml(AJournal, ChargerChaineRessource(DechiffrementJetonSaml_RS_EmetteurIntrouvable),
                         ChargerChaineRessource(DechiffrementJetonSaml_RS_EmetteurAbsent));
  // Issuer and serial number are needed together, since a serial number is unique only within one
  // issuer.
  const String emetteur = LireTexteObligatoireSaml(emetteurSerie, Format(u"%0:s:X509IssuerName/text()", u"dsig"), AJournal);
  const String serie = LireTexteObligatoireSaml(emetteurSerie, Format(u"%0:s:X509SerialNumber/text()", u"dsig"), AJournal);
  const std::vector<uint8_t> octetsSerie = NumeroSerieXmlEnOctets(serie);

  IPtr<ICertificat> certificat;
  // False both when no certificate was given and when it does not match, so the branches below
  // test for its presence separately.
  const bool donneCorrespond =
      ACertificatChiffrement && ACertificatChiffrement->VerifierEmetteurEtNumeroSerie(emetteur, octetsSerie);
  // With this choice the machine store is searched only if no certificate was given. One that was
  // given but does not match leaves certificat empty, and the token is refused below.
  if (AChoix == TChoixCertificatJeton::DonneSinonMachine) {
    if (!ACertificatChiffrement)
      certificat = CertificatMachineJetonSaml(emetteur, octetsSerie);
    else if (donneCorrespond)
      certificat = ACertificatChiffrement;
  } else {
    // The other choice searches the store in every case. The given certificate still wins when it
    // matches; otherwise the journal notes whether it was missing or different, and the store's
    // result is used.
    const IPtr<ICertificat> machine = CertificatMachineJetonSaml(emetteur, octetsSerie);
    if (!ACertificatChiffrement) {
      JournaliserJetonSaml(AJournal, ChargerChaineRessource(DechiffrementJetonSaml_RS_CertificatChiffrementNil));
      certificat = machine;
    } else if (donneCorrespond) {
      certificat = ACertificatChiffrement;
    } else {
      JournaliserJetonSaml(AJournal, ChargerChaineRessource(DechiffrementJetonSaml_RS_CertificatChiffrementDifferent));
      certificat = machine;
    }
  }
  if (!certificat)
    LeverErreurJetonSaml(AJournal, ChargerChaineRessource(DechiffrementJetonSaml_RS_CertificatIntrouvable),
                         ChargerChaineRessource(DechiffrementJetonSaml_RS_CertificatAbsent));

  const String xpathValeur = Format(u"%0:s:CipherData/%0:s:CipherValue/text()", u"e");
  const String xpathMethode = Format(u"%0:s:EncryptionMethod/@Algorithm", u"e");
  // Only the presence of the encrypted key value matters here: the decryption call reads it from
  // the node itself. Checking now gives a clear message instead of the general failure.
  static_cast<void>(LireTexteObligatoireSaml(cleChiffree, xpathValeur, AJournal));
  const String methodeCle = LireTexteObligatoireSaml(cleChiffree, xpathMethode, AJournal);
  const std::string uriCle = StringVersUtf8(methodeCle);
  if (!EstTransportCleSaml(uriCle))
    LeverErreurJetonSaml(AJournal, Format(DechiffrementJetonSaml_RS_MethodeCleInconnue_S, methodeCle),
                         ChargerChaineRessource(DechiffrementJetonSaml_RS_TransportCleInconnu));
  const String methodeJeton = LireTexteObligatoireSaml(AEncryptedData, xpathMethode, AJournal);
  const size_t tailleVecteur = TailleVecteurJetonSaml(StringVersUtf8(methodeJeton));
  // Zero is how the helper reports an algorithm outside its set, so it must be ruled out before it
  // serves in the length check.
  if (tailleVecteur == 0)
    LeverErreurJetonSaml(AJournal, Format(DechiffrementJetonSaml_RS_MethodeJetonInconnue_S, methodeJeton),
                         ChargerChaineRessource(DechiffrementJetonSaml_RS_ChiffrementJetonInconnu));
  const String valeurJeton = LireTexteObligatoireSaml(AEncryptedData, xpathValeur, AJournal);
  // A cipher value must hold its initialisation vector and at least one
  // block: refused before any key is used.
  std::vector<uint8_t> chiffre;
  if (!TryBase64EnOctets(valeurJeton, chiffre)) LeverDechiffrementJetonSaml(AJournal);
  // The vector and one block have the same length, hence the factor of two: at least 32 bytes for
  // AES and 16 for triple DES.
  if (chiffre.size() < 2 * tailleVecteur) {
    // The journal receives the precise reason, while the exception is the same one that
    // LeverDechiffrementJetonSaml raises.
    JournaliserJetonSaml(AJournal, ChargerChaineRessource(DechiffrementJetonSaml_RS_ValeurPlusCourteQueVecteur));
    throw EExceptionChiffrement(ChargerChaineRessource(Chiffreur_RS_EchecOperationChiffrement));
  }
  certificat->VerifierClePrivee();
  // Holding the shared pointer keeps the platform certificate alive through the decryption. An
  // empty one short-circuits the test below and is never dereferenced.
  const std::shared_ptr<const platform::TCertificatX509> contexte = certificat->Contexte();
  std::string clair;
  if (!contexte || !AppelerPlateforme([&] {
        return platform::EssayerDechiffrerDonneesXml(AEncryptedData, cleChiffree, *contexte,
                                                     kTailleMaxAssertionDechiffree, clair);
      }))
    LeverDechiffrementJetonSaml(AJournal);
  // The plain text is an element read in the namespaces in scope at the
  // encrypted element, as a decryption in place reads it: inside an
  // envelope declaring them, which must then hold that one element alone.
  if (clair.rfind("<?xml", 0) == 0) {
    // An XML declaration is allowed only at the very start of a document, so it would make the
    // envelope malformed. For <?xml version="1.0"?><a/> the end is found at 19 and 21 characters
    // go. Without an end mark everything is removed, and the search for an element then fails.
    const size_t fin = clair.find("?>");
    clair.erase(0, fin == std::string::npos ? clair.size() : fin + 2);
  }
  platform::TDocumentXml enveloppe;
  // Set before loading, because the parser decides at that moment whether to keep whitespace
  // nodes.
  enveloppe.SetPreserverEspaces(true);
  if (!enveloppe.ChargerTexte("<enveloppe" + platform::DeclarationsEspacesNomsEnPortee(AEncryptedData) + ">" + clair +
                              "</enveloppe>"))
    LeverDechiffrementJetonSaml(AJournal);
  platform::TNoeudXml element;
  for (const platform::TNoeudXml& enfant : enveloppe.ElementRacine().Enfants()) {
    // Blank text around the element is tolerated. Other text, a comment, a processing instruction
    // or a second element causes a refusal, so the result never depends on which child is picked.
    const bool blanc = enfant.Type() == platform::TTypeNoeudXml::Texte &&
                       enfant.Valeur().find_first_not_of(" \t\r\n") == std::string::npos;
    if (blanc) continue;
    if (enfant.Type() != platform::TTypeNoeudXml::Element || element) LeverDechiffrementJetonSaml(AJournal);
    element = enfant;
  }
  // Covers an empty clear text or one made only of whitespace, which passes the loop without
  // selecting anything.
  if (!element) LeverDechiffrementJetonSaml(AJournal);
  // The element still belongs to the local envelope, so the caller receives a copy in a separate
  // document without the wrapper.
  return DocumentDeElementSaml(element);
}

}  // namespace ql
