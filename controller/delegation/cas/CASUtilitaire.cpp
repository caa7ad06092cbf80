/*
 * Reads the user's identifier and attributes out of a CAS answer and turns what is missing into a
 * TExceptionCas. The readers bind the namespace prefixes on the answer's document, run a fixed
 * XPath query and convert the UTF-8 text they find to a String. ExtraireIdCas chooses between the
 * login attribute and the subject or user element, while the two name readers go straight to
 * ExtraireAttribut. Failures pass through CreerExceptionErreurCAS, which fills the caller's report
 * and hands the exception back to be thrown.
 */
#include "controller/delegation/cas/CASUtilitaire.h"

#include <string>
#include <vector>

#include "framework/base/Format.h"
#include "framework/texte/ChaineComposee.h"

namespace ql {

namespace {

// These queries work only once DeclarerEspacesNomsCas has bound their prefixes on the document.
// text() selects the text inside an element, so an element without text yields no node, just like
// an absent one.
constexpr char kXPathSujetSaml[] = "//saml:Subject/saml:NameIdentifier/text()";
constexpr char kXPathUtilisateurCas[] = "//cas:serviceResponse/cas:authenticationSuccess/cas:user/text()";
constexpr char kXPathValeurAttribut[] = "//saml:Attribute[@AttributeName=$nom]/saml:AttributeValue/text()";
constexpr char kXPathNomsAttributs[] = "//saml:Attribute/@AttributeName";

constexpr char16_t kFinDeLigne[] = u"\r\n";

String PremierTexte(const TNoeudDOM& AValidation, const char* AXPath,
                    const platform::TVariablesXPath& AVariables = {}) {
  DeclarerEspacesNomsCas(AValidation.Document());
  const TNoeudDOM noeud = AValidation.SelectionnerNoeud(AXPath, AVariables);
  return noeud.EstNul() ? String() : Utf8VersString(noeud.Valeur());
}

}  // namespace

// The bindings belong to the document, so they serve queries started from any of its nodes. The
// readers here repeat the call before querying instead of relying on what was bound earlier.
void DeclarerEspacesNomsCas(platform::TDocumentXml& ADocument) {
  ADocument.EspacesNomsSelection().Declarer("cas", kEspaceNomsCas);
  ADocument.EspacesNomsSelection().Declarer("saml", kEspaceNomsSaml11Assertion);
  ADocument.EspacesNomsSelection().Declarer("samlp", kEspaceNomsSaml11Protocole);
}

// The family depends on the numeric value of the kind, so renumbering TypeErreurCAS moves errors
// to another family without a compile error. For example 17 gives GEC_Reconnaissance, 22
// GEC_Securite and 3 GEC_ConfigurationSAML, while 16 lies in no tested range and falls through to
// GEC_Connexion.
TypeGenreErreurCAS GenreErreurCas(TypeErreurCAS AErreur) {
  const int kind = AErreur;
  if ((kind >= 11 && kind <= 15) || kind == 17 || (kind >= 25 && kind <= 29) || (kind >= 31 && kind <= 34))
    return GEC_Reconnaissance;
  if (kind >= 21 && kind <= 23) return GEC_Securite;
  if (kind <= 4) return GEC_ConfigurationSAML;
  return GEC_Connexion;
}

String TCASUtilitaire::StrTitreErreurCAS(StringView AStrTitre, TypeErreurCAS ATypeErreurCAS) {
  return String(AStrTitre) + Format(CASUtilitaire_RS_TitreErreur_S, TTypeErreurCAS::StrCode(ATypeErreurCAS));
}

TExceptionCas TCASUtilitaire::CreerExceptionErreurCAS(StringView AStrTitre, TypeErreurCAS ATypeErreurCAS,
                                                      StringView AMessage,
                                                      TypeJournalisationEchecCASCP& AJournalisationEchecCAS) {
  AJournalisationEchecCAS.CodeErreur = ATypeErreurCAS;
  AJournalisationEchecCAS.MessageErreur = String(AMessage);
  AJournalisationEchecCAS.GenreErreur = GenreErreurCas(ATypeErreurCAS);
  // The report keeps the bare message, whereas the exception's text puts the title, the code and a
  // line break before it.
  return TExceptionCas(StrTitreErreurCAS(AStrTitre, ATypeErreurCAS) + kFinDeLigne + String(AMessage), ATypeErreurCAS);
}

String TCASUtilitaire::ExtraireIdCas(const TNoeudDOM& AValidation, bool ASaml,
                                     TypeJournalisationEchecCASCP& AJournalisationEchecCAS) const {
  const String titre = ChargerChaineRessource(CASUtilitaire_RS_EchecAuthentificationCas);
  if (FParamAuthCas.UtiliserAttributLogin) {
    // A CAS 2.0 answer is refused before any query, because ExtraireAttribut looks only for
    // saml:Attribute elements.
    if (!ASaml)
      throw CreerExceptionErreurCAS(
          titre, eCAS_IdentifiantSAML,
          ChargerChaineRessource(CASUtilitaire_RS_IdentifiantIntrouvable) + kFinDeLigne +
              Format(CASUtilitaire_RS_AttributLoginSamlSeulement_S, FParamAuthCas.NomsAttributs[aucLogin]),
          AJournalisationEchecCAS);
    return ExtraireAttribut(AValidation, aucLogin, true, AJournalisationEchecCAS);
  }
  String identifiant = PremierTexte(AValidation, ASaml ? kXPathSujetSaml : kXPathUtilisateurCas);
  // PremierTexte answers an empty string for an absent node, so this one test covers both a
  // missing element and an empty identifier.
  if (identifiant.empty())
    throw CreerExceptionErreurCAS(titre, eCAS_IdentifiantSujet,
                                  ChargerChaineRessource(CASUtilitaire_RS_IdentifiantIntrouvable),
                                  AJournalisationEchecCAS);
  return identifiant;
}

String TCASUtilitaire::ExtraireNom(const TNoeudDOM& AValidation, TypeJournalisationEchecCASCP& AJournalisation) const {
  return ExtraireAttribut(AValidation, aucNom, true, AJournalisation);
}

String TCASUtilitaire::ExtrairePrenom(const TNoeudDOM& AValidation,
                                      TypeJournalisationEchecCASCP& AJournalisation) const {
  return ExtraireAttribut(AValidation, aucPrenom, true, AJournalisation);
}

String TCASUtilitaire::ExtraireAttribut(const TNoeudDOM& AValidation, TypeAttributUtilisateurCas AAttribut,
                                        bool AObligatoire, TypeJournalisationEchecCASCP& AJournalisation) const {
  const String& nom = FParamAuthCas.NomsAttributs[AAttribut];
  DeclarerEspacesNomsCas(AValidation.Document());
  const TNoeudDOM noeud = AValidation.SelectionnerNoeud(kXPathValeurAttribut, {{"nom", StringVersUtf8(nom)}});
  // A missing attribute is an error only when AObligatoire is true; otherwise the caller gets an
  // empty string and the report stays untouched.
  if (noeud.EstNul()) {
    if (AObligatoire) throw ExceptionAttributAbsent(AValidation, nom, AJournalisation);
    return {};
  }
  return Utf8VersString(noeud.Valeur());
}

TExceptionCas TCASUtilitaire::ExceptionAttributAbsent(const TNoeudDOM& AValidation, StringView ANomAttribut,
                                                      TypeJournalisationEchecCASCP& AJournalisation) {
  DeclarerEspacesNomsCas(AValidation.Document());
  TypeChaineComposee renvoyes =
      TypeChaineComposee::Create(ChargerChaineRessource(CASUtilitaire_RS_UnAttributRenvoye),
                                 ChargerChaineRessource(CASUtilitaire_RS_DeuxAttributsRenvoyes),
                                 ChargerChaineRessource(CASUtilitaire_RS_TroisAttributsRenvoyes));
  // The names the server did send are gathered so that the message shows what to compare with the
  // missing one. The composed patterns start at one name, hence the separate phrase when none came
  // back.
  for (const TNoeudDOM& nom : AValidation.SelectionnerNoeuds(kXPathNomsAttributs))
    renvoyes.AjouterFragment(Utf8VersString(nom.Valeur()));
  const String phrase = renvoyes.FNombreDeFragments == 0
                            ? ChargerChaineRessource(CASUtilitaire_RS_AucunAttributRenvoye)
                            : renvoyes.EnChaine();
  return CreerExceptionErreurCAS(ChargerChaineRessource(CASUtilitaire_RS_EchecAuthentificationCas), eCAS_AttributsSAML,
                                 Format(CASUtilitaire_RS_AttributAbsent_S, ANomAttribut) + u" " + phrase,
                                 AJournalisation);
}

}  // namespace ql
