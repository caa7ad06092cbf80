// Reading a validated CAS answer (the CAS identifier, last and first name)
// and building every CAS error: a TExceptionCas whose message starts with a
// title and the kind's code, which also fills the failure report.
//
// The answer node belongs to a document loaded from the CAS server's answer;
// its prefixes cas, saml and samlp are bound here. An attribute name from the
// settings travels into the query as an XPath variable, never pasted in.
#pragma once

#include "controller/delegation/cas/JournalisationEchecCas.h"
#include "framework/authentification/Type_ParamAuthCas.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/XMLUtils.h"
#include "security/login/Type_ResultatsLogin.h"

namespace ql {

QL_RESOURCESTRING(CASUtilitaire_RS_EchecAuthentificationCas, u"Échec de l'authentification avec CAS.")
QL_RESOURCESTRING(CASUtilitaire_RS_TitreErreur_S, u"(erreur %0:s)")
QL_RESOURCESTRING(CASUtilitaire_RS_IdentifiantIntrouvable, u"L'identifiant CAS de l'utilisateur est introuvable")
QL_RESOURCESTRING(CASUtilitaire_RS_AttributLoginSamlSeulement_S,
                  u"Seule la méthode samlValidate permet d'obtenir l'attribut \"%s\" utilisé comme identifiant CAS.")
QL_RESOURCESTRING(CASUtilitaire_RS_AttributAbsent_S,
                  u"Le serveur CAS doit être configuré pour renvoyer un attribut \"%s\".")
QL_RESOURCESTRING(CASUtilitaire_RS_UnAttributRenvoye, u"Or seul l'attribut \"$1\" a été renvoyé")
QL_RESOURCESTRING(CASUtilitaire_RS_DeuxAttributsRenvoyes, u"Or les attributs renvoyés sont \"$1\" et \"$2\".")
QL_RESOURCESTRING(CASUtilitaire_RS_TroisAttributsRenvoyes, u"Or les attributs renvoyés sont \"$1\", \"$2\" et \"$3\".")
QL_RESOURCESTRING(CASUtilitaire_RS_AucunAttributRenvoye, u"Or aucun attribut n'a été renvoyé.")

// The namespaces of the CAS 2.0 and SAML 1.1 answers.
inline constexpr char kEspaceNomsCas[] = "http://www.yale.edu/tp/cas";
inline constexpr char kEspaceNomsSaml11Assertion[] = "urn:oasis:names:tc:SAML:1.0:assertion";
inline constexpr char kEspaceNomsSaml11Protocole[] = "urn:oasis:names:tc:SAML:1.0:protocol";

// Binds cas, saml and samlp for the queries of a CAS answer.
void DeclarerEspacesNomsCas(platform::TDocumentXml& ADocument);

class TCASUtilitaire {
 public:
  explicit TCASUtilitaire(const TypeParamAuthCas& AParamAuthCas) : FParamAuthCas(AParamAuthCas) {}

  // The CAS identifier: the aucLogin attribute when the settings say so (a
  // SAML answer only), else the SAML subject or the CAS 2.0 user. Raises
  // TExceptionCas (eCAS_IdentifiantSAML, eCAS_IdentifiantSujet,
  // eCAS_AttributsSAML), the report filled.
  [[nodiscard]] String ExtraireIdCas(const TNoeudDOM& AValidation, bool ASaml,
                                     TypeJournalisationEchecCASCP& AJournalisationEchecCAS) const;
  // The mandatory aucNom and aucPrenom attributes.
  [[nodiscard]] String ExtraireNom(const TNoeudDOM& AValidation, TypeJournalisationEchecCASCP& AJournalisation) const;
  [[nodiscard]] String ExtrairePrenom(const TNoeudDOM& AValidation,
                                      TypeJournalisationEchecCASCP& AJournalisation) const;

  // AStrTitre directly followed by "(erreur <code>)".
  [[nodiscard]] static String StrTitreErreurCAS(StringView AStrTitre, TypeErreurCAS ATypeErreurCAS);
  // Fills the kind, its family and the message of the report and answers
  // the exception, which the caller raises.
  [[nodiscard]] static TExceptionCas CreerExceptionErreurCAS(StringView AStrTitre, TypeErreurCAS ATypeErreurCAS,
                                                             StringView AMessage,
                                                             TypeJournalisationEchecCASCP& AJournalisationEchecCAS);

 private:
  [[nodiscard]] String ExtraireAttribut(const TNoeudDOM& AValidation, TypeAttributUtilisateurCas AAttribut,
                                        bool AObligatoire, TypeJournalisationEchecCASCP& AJournalisation) const;
  [[nodiscard]] static TExceptionCas ExceptionAttributAbsent(const TNoeudDOM& AValidation, StringView ANomAttribut,
                                                             TypeJournalisationEchecCASCP& AJournalisation);

  const TypeParamAuthCas FParamAuthCas;
};

}  // namespace ql
