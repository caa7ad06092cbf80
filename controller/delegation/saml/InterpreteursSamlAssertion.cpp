/*
 * Turns a SAML 1.1 or 2.0 assertion into an identity vector, or into the values of one named
 * attribute. The factory probes the document for each version's Assertion element and builds the
 * matching reader, which binds its own prefix and queries the document it refers to. Both readers
 * share the helpers that run the queries and fill the vector, and differ in how an attribute is
 * named. Verifier chains the factory and GetResultat in one call.
 */
#include "controller/delegation/saml/InterpreteursSamlAssertion.h"

#include <string>

#include "controller/delegation/cas/CASUtilitaire.h"
#include "controller/delegation/saml/DechiffrementJetonSaml.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/serialisation/formateurs/ExtensionsMsxml.h"

namespace ql {

namespace {

void LierPrefixeAssertionSaml(platform::TDocumentXml& ADocument, const char16_t* APrefixe, const char* AUri) {
  TExtensionsMsxml::SetSelectionNamespaces(ADocument, DeclarationsSelectionSaml({{APrefixe, AUri}}));
}

// Gives the values in the order the selection returns them, or an empty vector when nothing
// matches.
std::vector<String> TextesAssertionSaml(const platform::TDocumentXml& ADocument, const std::string& AXPath,
                                        const platform::TVariablesXPath& AVariables) {
  std::vector<String> textes;
  for (const platform::TNoeudXml& n :
       AppelerPlateforme([&] { return ADocument.SelectionnerNoeuds(AXPath, AVariables); }))
    textes.push_back(Utf8VersString(n.Valeur()));
  return textes;
}

// A name met twice keeps its first value (the vector refuses doubles).
void AjouterIdentiteSaml(TResultatAuthentification& AResultat, const String& ACle, const String& AValeur) {
  if (!AResultat.FVecteurIdentite.ContainsKey(ACle)) AResultat.AjouterIdentite(ACle, AValeur);
}

// The result is marked authenticated from the start, before anything is read: the flag reflects no
// check made here, so the caller must have verified the assertion beforehand.
std::unique_ptr<TResultatAuthentification> NouveauResultatSaml() {
  auto resultat = std::make_unique<TResultatAuthentification>();
  resultat->FAuthentifie = true;
  return resultat;
}

// SAML 1.1 identifies an attribute by a name and a namespace together, so both must match; the
// same name in another namespace is left out.
constexpr char kXPathValeursSaml1[] =
    "//s:Attribute[@AttributeName=$nom and @AttributeNamespace=$espace]/s:AttributeValue/text()";
constexpr char kXPathValeursSaml2[] = "//s2:Attribute[@Name=$nom]/s2:AttributeValue/text()";

// The namespace and the name of a SAML 1.1 attribute name; false without "/".
bool DecouperNomSaml1(StringView ANom, platform::TVariablesXPath& AVariables) {
  // The split is at the last "/", since the namespace may contain others: "urn:a/b/mail" gives the
  // namespace "urn:a/b" and the name "mail".
  const size_t barre = ANom.rfind(u'/');
  if (barre == StringView::npos) return false;
  AVariables = {{"nom", StringVersUtf8(ANom.substr(barre + 1))}, {"espace", StringVersUtf8(ANom.substr(0, barre))}};
  return true;
}

}  // namespace

TInterpreteurSaml1Assertion::TInterpreteurSaml1Assertion(platform::TDocumentXml& ADocument)
    : TImplemente(true), FDocument(ADocument) {
  // Binding here lets the reader's queries work even when it is built without the factory.
  LierPrefixeAssertionSaml(FDocument, u"s", kEspaceNomsSaml11Assertion);
}

// An absent attribute and one whose value holds no text both give an empty string;
// GetValeursAttribut gives an empty vector for both.
String TInterpreteurSaml1Assertion::GetValeurAttribut(StringView ANom) {
  const std::vector<String> valeurs = GetValeursAttribut(ANom);
  return valeurs.empty() ? String() : valeurs.front();
}

std::vector<String> TInterpreteurSaml1Assertion::GetValeursAttribut(StringView ANom) {
  platform::TVariablesXPath variables;
  // A name without "/" cannot designate a SAML 1.1 attribute, so the answer is empty and no query
  // is run.
  if (!DecouperNomSaml1(ANom, variables)) return {};
  return TextesAssertionSaml(FDocument, kXPathValeursSaml1, variables);
}

std::unique_ptr<TResultatAuthentification> TInterpreteurSaml1Assertion::GetResultat() {
  auto resultat = NouveauResultatSaml();
  for (const platform::TNoeudXml& attribut : AppelerPlateforme([&] { return FDocument.SelectionnerNoeuds("//s:Attribute"); })) {
    String espace = Utf8VersString(attribut.Attribut("AttributeNamespace"));
    // The namespaces "urn:a/claims" and "urn:a/claims/" both lead to the key "urn:a/claims/mail"
    // for the name "mail". An empty namespace gives "/mail".
    if (espace.empty() || espace.back() != u'/') espace += u'/';
    // Only one value is taken per attribute; the others can be had through GetValeursAttribut. An
    // attribute without a value still gets its key, with an empty string.
    const platform::TNoeudXml valeur = AppelerPlateforme([&] { return attribut.SelectionnerNoeud("s:AttributeValue"); });
    AjouterIdentiteSaml(*resultat, espace + Utf8VersString(attribut.Attribut("AttributeName")),
                        valeur ? Utf8VersString(valeur.Texte()) : String());
  }
  return resultat;
}

TInterpreteurSaml2Assertion::TInterpreteurSaml2Assertion(platform::TDocumentXml& ADocument)
    : TImplemente(true), FDocument(ADocument) {
  LierPrefixeAssertionSaml(FDocument, u"s2", kEspaceNomsSaml2Assertion);
}

String TInterpreteurSaml2Assertion::GetValeurAttribut(StringView ANom) {
  const std::vector<String> valeurs = GetValeursAttribut(ANom);
  return valeurs.empty() ? String() : valeurs.front();
}

std::vector<String> TInterpreteurSaml2Assertion::GetValeursAttribut(StringView ANom) {
  // The name is compared whole: unlike SAML 1.1 it is not split, so a "/" in it has no special
  // meaning.
  return TextesAssertionSaml(FDocument, kXPathValeursSaml2, {{"nom", StringVersUtf8(ANom)}});
}

std::unique_ptr<TResultatAuthentification> TInterpreteurSaml2Assertion::GetResultat() {
  auto resultat = NouveauResultatSaml();
  const platform::TNoeudXml nameId =
      AppelerPlateforme([&] { return FDocument.SelectionnerNoeud("//s2:Subject/s2:NameID/text()"); });
  // Added before the attributes because the first value of a key is kept: an attribute that is
  // itself named "NameId" then cannot replace the subject's identifier.
  if (nameId) AjouterIdentiteSaml(*resultat, kCleIdentiteNameIdSaml, Utf8VersString(nameId.Valeur()));
  for (const platform::TNoeudXml& attribut : AppelerPlateforme([&] { return FDocument.SelectionnerNoeuds("//s2:Attribute"); })) {
    const platform::TNoeudXml valeur = AppelerPlateforme([&] { return attribut.SelectionnerNoeud("s2:AttributeValue"); });
    // An attribute without a value is recorded with an empty string, so its key can still be found
    // in the vector.
    AjouterIdentiteSaml(*resultat, Utf8VersString(attribut.Attribut("Name")),
                        valeur ? Utf8VersString(valeur.Texte()) : String());
  }
  return resultat;
}

IPtr<IInterpreteurSamlAssertion> TFabriqueInterpreteurSamlAssertion::GetInterpreteur(
    platform::TDocumentXml& ASamlAssertion) {
  // The prefix has to be bound before the query that uses it, so each version is bound and then
  // probed in turn. SAML 1.1 comes first and therefore wins if a document holds both.
  LierPrefixeAssertionSaml(ASamlAssertion, u"s", kEspaceNomsSaml11Assertion);
  if (AppelerPlateforme([&] { return ASamlAssertion.SelectionnerNoeud("//s:Assertion"); }))
    return Creer<TInterpreteurSaml1Assertion>(ASamlAssertion);
  LierPrefixeAssertionSaml(ASamlAssertion, u"s2", kEspaceNomsSaml2Assertion);
  if (AppelerPlateforme([&] { return ASamlAssertion.SelectionnerNoeud("//s2:Assertion"); }))
    return Creer<TInterpreteurSaml2Assertion>(ASamlAssertion);
  throw Exception(ChargerChaineRessource(InterpreteursSamlAssertion_RS_VersionInconnue));
}

std::unique_ptr<TResultatAuthentification> TSamlAssertion::Verifier(platform::TDocumentXml& AAssertionSaml) {
  // The reader is a temporary that lives until the end of this statement; the result is owned by
  // the caller and does not depend on it.
  return TFabriqueInterpreteurSamlAssertion::GetInterpreteur(AAssertionSaml)->GetResultat();
}

}  // namespace ql
