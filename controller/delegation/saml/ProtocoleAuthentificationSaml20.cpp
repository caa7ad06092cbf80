/*
 * Turns a posted form into an identity result: the SAMLResponse field is cut out, decoded and
 * parsed as XML, and its assertion goes to TSamlAssertion::Verifier. PeutTraiterLaRequete and
 * DecoderReponseSamlPostee both rely on ValeurReponseSamlPostee, so they agree on which field is
 * read. The journal is optional: without one the lines are lost, but the result and the exceptions
 * stay the same.
 */
#include "controller/delegation/saml/ProtocoleAuthentificationSaml20.h"

#include <string>
#include <vector>

#include "controller/delegation/saml/DechiffrementJetonSaml.h"
#include "controller/delegation/saml/InterpreteurSamlProtocol.h"
#include "controller/delegation/saml/InterpreteursSamlAssertion.h"
#include "framework/base/Base64.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/internet/CodageUrl.h"
#include "platform/chiffrement/Md5.h"

namespace ql {

// From "RelayState=x&SAMLResponse=abc%3D&y=1" it answers "abc%3D", still percent-encoded. The name
// must match exactly, case included, and a SAMLResponse without "=" ends the search with an empty
// text.
String ValeurReponseSamlPostee(StringView AData) {
  size_t debut = 0;
  while (debut <= AData.size()) {
    size_t fin = AData.find(u'&', debut);
    if (fin == StringView::npos) fin = AData.size();
    const StringView morceau = AData.substr(debut, fin - debut);
    const size_t egal = morceau.find(u'=');
    const StringView nom = morceau.substr(0, egal);
    if (nom == kChampReponseSaml) {
      if (egal == StringView::npos) return {};
      StringView valeur = morceau.substr(egal + 1);
      return String(valeur.substr(0, valeur.find(u'=')));
    }
    debut = fin + 1;
  }
  return {};
}

bool DecoderReponseSamlPostee(StringView AData, std::string& AReponse) {
  String valeur = ValeurReponseSamlPostee(AData);
  String remplacee;
  remplacee.reserve(valeur.size());
  for (char16_t c : valeur) {
    // Done before percent-decoding, while a "+" in the form still means a space: "a%2Bb+c" becomes
    // "a%2Bb%20c", then "a+b c". In the other order, the plus signs of the base64 itself would be
    // lost.
    if (c == u'+')
      remplacee += u"%20";
    else
      remplacee += c;
  }
  std::vector<uint8_t> octets;
  const bool lu = TryBase64EnOctets(DecoderUrl(remplacee), octets);
  AReponse.assign(octets.begin(), octets.end());
  return lu;
}

String EmpreinteReponseSaml(std::string_view AReponse) {
  return Format(u"empreinte %0:s", Utf8VersString(platform::EmpreinteSha256Hexa(AReponse)));
}

String DescriptionAssertionSaml(const platform::TDocumentXml& AAssertion) {
  const platform::TNoeudXml racine = AAssertion.ElementRacine();
  if (!racine) return {};
  std::string identifiant = racine.Attribut("ID");
  // The SAML 2.0 names are tried beside the 1.1 ones: AssertionID serves when ID is empty, and the
  // Issuer element when the attribute is empty. A document without a root gives an empty text.
  if (identifiant.empty()) identifiant = racine.Attribut("AssertionID");
  std::string emetteur = racine.Attribut("Issuer");
  std::string debut, fin;
  for (const platform::TNoeudXml& enfant : racine.Enfants()) {
    if (enfant.Type() != platform::TTypeNoeudXml::Element) continue;
    if (enfant.NomLocal() == "Issuer" && emetteur.empty()) emetteur = enfant.Texte();
    if (enfant.NomLocal() == "Conditions") {
      debut = enfant.Attribut("NotBefore");
      fin = enfant.Attribut("NotOnOrAfter");
    }
  }
  // Bounded: these are a peer's texts.
  const auto borne = [](const std::string& ATexte) { return Utf8VersString(ATexte.substr(0, 256)); };
  return Format(u"ID=%0:s Issuer=%1:s NotBefore=%2:s NotOnOrAfter=%3:s", borne(identifiant), borne(emetteur),
                borne(debut), borne(fin));
}

bool TProtocoleAuthentificationSaml20::PeutTraiterLaRequete(StringView AData) {
  return !ValeurReponseSamlPostee(AData).empty();
}

std::unique_ptr<TResultatAuthentification> TProtocoleAuthentificationSaml20::Authentifier(
    StringView AData, const IPtr<ICustomJournal>& AJournal) {
  std::string texte;
  if (!DecoderReponseSamlPostee(AData, texte)) {
    if (AJournal) AJournal->Ecrire(ChargerChaineRessource(ProtocoleAuthentificationSaml20_RS_Base64Impossible));
    // Whatever was decoded before the failure is dropped, so it does not reach the parser.
    texte.clear();
  }
  platform::TDocumentXml document;
  // Whitespace counts in the digest of an XML signature, so the parser must not drop it.
  document.SetPreserverEspaces(true);
  if (!document.ChargerTexte(texte)) throw Exception(Utf8VersString(document.ErreurAnalyse().Message));
  TInterpreteurSamlProtocol interprete(nullptr, AJournal);
  interprete.SetDocument(document);
  platform::TDocumentXml* assertion = nullptr;
  try {
    // assertion points to an object obtained from interprete, so both must stay in scope until the
    // last use below.
    assertion = &interprete.GetSaml();
  } catch (const Exception& e) {
    if (AJournal)
      AJournal->Ecrire(
          Format(ProtocoleAuthentificationSaml20_RS_ExceptionSecurityToken_SS, e.Message(), EmpreinteReponseSaml(texte)));
    throw;
  }
  std::unique_ptr<TResultatAuthentification> resultat = TSamlAssertion::Verifier(*assertion);
  // An assertion without identity is not an error here: it is noted in the journal and the empty
  // result is returned for the caller to judge.
  if (resultat->FVecteurIdentite.Count() == 0 && AJournal)
    AJournal->Ecrire(Format(ProtocoleAuthentificationSaml20_RS_AucuneIdentite_S, DescriptionAssertionSaml(*assertion)));
  return resultat;
}

}  // namespace ql
