// What the two token readers share (the SAML response reader and the
// WS-Trust security-token reader): their messages, the reading of mandatory
// texts, the serial number of an X509IssuerSerial, and the decryption of an
// e:EncryptedData (XML Encryption) with a certificate's private key through
// platform/xml/SignatureXml.
//
// The document's selections must bind the prefixes dsig, o and e. Every
// failure writes its line to the journal, when there is one, then raises an
// Exception with the message of its row. Every failure of the decryption
// itself (a key that is not ours, a bad padding, a plain text that does not
// parse) raises one and the same message, "Échec de l'opération de
// chiffrement", so that a response cannot tell them apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(DechiffrementJetonSaml_RS_FormatSamlIncorrect, u"Le format du SAML n'est pas correct")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_FormatTokenIncorrect, u"Format du token incorrect")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_CleChiffrementIntrouvable, u"Impossible de trouver la clé de chiffrement")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_CleChiffreeAbsente, u"La clé chiffrée est absente")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_EmetteurIntrouvable, u"Impossible de trouver l'emetteur du certificat")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_EmetteurAbsent, u"L'émetteur n'est pas présent")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_CertificatIntrouvable,
                  u"Impossible de trouver le certificat pour déchiffrer le jeton")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_CertificatAbsent, u"Impossible de trouver le certificat")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_MethodeCleInconnue_S, u"La méthode de chiffrement de la clé [%0:s] est inconnue.")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_TransportCleInconnu,
                  u"Le chiffrement utilisé pour le transport de la clé n'est pas connu")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_MethodeJetonInconnue_S, u"La méthode de chiffrement du jeton [%0:s] est inconnue.")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_ChiffrementJetonInconnu, u"Le chiffrement utilisé pour le jeton n'est pas connu")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_NoeudObligatoire_S, u"Impossible de lire le noeud obligatoire: %0:s")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_ParametreObligatoireAbsent, u"Un paramètre obligatoire est absent")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_CertificatChiffrementNil,
                  u"FCertificatChiffrement est NIL. On retourne le certificat trouvé sur la machine")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_CertificatChiffrementDifferent,
                  u"Les informations de chiffrement ne correspondent pas à FCertificatChiffrement. On retourne le "
                  u"certificat trouvé sur la machine")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_ValeurPlusCourteQueVecteur,
                  u"La valeur chiffrée du jeton est plus courte que son vecteur d'initialisation")
QL_RESOURCESTRING(DechiffrementJetonSaml_RS_DechiffrementImpossible, u"Le déchiffrement du jeton a échoué")

// The prefixes the token readers bind.
inline constexpr char kEspaceNomsSaml2Assertion[] = "urn:oasis:names:tc:SAML:2.0:assertion";
inline constexpr char kEspaceNomsSaml2Protocole[] = "urn:oasis:names:tc:SAML:2.0:protocol";
inline constexpr char kEspaceNomsWsSecuriteExt[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";

// The selection namespaces of a token's document: each pair (prefix, URI)
// written xmlns:%0:s="%1:s", joined by one blank.
String DeclarationsSelectionSaml(std::initializer_list<std::pair<const char16_t*, const char*>> APrefixes);

// A new document (white space preserved) whose root is a copy of AElement,
// the namespaces it uses declared on it.
platform::TDocumentXml DocumentDeElementSaml(const platform::TNoeudXml& AElement);

// The largest decrypted assertion read (bytes), parsed with the DOM's usual bounds.
inline constexpr size_t kTailleMaxAssertionDechiffree = 1024 * 1024;

// The text AXPath selects under ANoeud; an empty one writes
// "Impossible de lire le noeud obligatoire: <AXPath>" and raises
// "Un paramètre obligatoire est absent".
String LireTexteObligatoireSaml(const platform::TNoeudXml& ANoeud, StringView AXPath,
                                const IPtr<ICustomJournal>& AJournal);

// Writes the journal line (when there is a journal) and raises AMessage.
[[noreturn]] void LeverErreurJetonSaml(const IPtr<ICustomJournal>& AJournal, StringView ALigne, StringView AMessage);

// The bytes of a decimal serial number, least significant first, as
// certificates compare them: a negative number ("-1") is written as its
// two's complement (every byte inverted, then one added from the first
// byte on, carrying while a byte was 255). Raises EConvertError for a text
// that is not a decimal number.
std::vector<uint8_t> NumeroSerieXmlEnOctets(StringView ADecimal);

// How the decryption certificate is chosen.
enum class TChoixCertificatJeton : uint8_t {
  // Without a given certificate, the machine's; else the given one when it
  // is the one named (SAML response reader).
  DonneSinonMachine,
  // The machine's is always looked for; the given one is used when it is
  // the one named, the machine's otherwise, each choice journalled
  // (WS-Trust reader).
  MachineParDefaut,
};

// Decrypts AEncryptedData (its document binds dsig, o and e), whose
// EncryptedKey names its certificate by the X509IssuerSerial at
// AXPathEmetteurSerie (relative to the EncryptedKey), into a new document
// loaded with white space preserved.
platform::TDocumentXml DechiffrerJetonSaml(const platform::TNoeudXml& AEncryptedData, StringView AXPathEmetteurSerie,
                                           const IPtr<ICertificat>& ACertificatChiffrement,
                                           TChoixCertificatJeton AChoix, const IPtr<ICustomJournal>& AJournal);

}  // namespace ql
