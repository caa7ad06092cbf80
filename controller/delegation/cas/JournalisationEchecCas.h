// The failure report of a CAS validation or identification: why it failed,
// for whom, by which validation method and with which answer of the CAS
// server. A report starts empty for each validation; the CAS steps fill the
// family and kind of the error, the CAS identifier, the method, the answer
// and the message, and carry the other fields unchanged.
#pragma once

#include <cstdint>

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_ErreurCAS.h"
#include "framework/authentification/Type_ParamAuthCas.h"
#include "framework/base/Chaine.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_ENUMERATION(TypeGenreErreurCAS, GEC_Connexion, GEC_Securite, GEC_ConfigurationSAML, GEC_Reconnaissance)
QL_ENUMERATION(TypeEtatErreurCAS, EEC_EnErreur, EEC_EnAttentePremiereConnexion,
               EEC_EnAttentePremiereConnexionAvecSignalement, EEC_ANouveauEnErreur, EEC_Corrigee, EEC_CorrigeeALoguer)
QL_ENUMERATION(TypeGenreSignalementResolutionCAS, GSRC_SMS, GSRC_Mail)
using TypeGenresSignalementResolutionCAS = TSetOfOctet<TypeGenreSignalementResolutionCAS>;

struct TypeJournalisationEchecCASCP {
  uint32_t Ident = 0;
  TypeDelegationAuthentification ProtocoleDelegation = daAucune;
  TypeGenreErreurCAS GenreErreur = GEC_Connexion;
  TypeLoginOffusque IdentifiantCAS;
  TypeProfilUtilisateurCas ProfilUtilisateurCas = pucInconnu;
  String MethodeValidationTicketCAS;
  // The CAS server's answer (XML text), or why it could not be read.
  String ReponseValidationServeurCAS;
  String AttributsSAML;
  int32_t NombreEchecs = 0;
  TDateTime DatePremierEchec = 0;
  TDateTime DateDernierEchec = 0;
  TDateTime DateResolution = 0;
  TypeErreurCAS CodeErreur = eCAS_IdentifiantSujet;
  String MessageErreur;
  String CommentaireErreur;
  String NomCorrige;
  String PrenomCorrige;
  TDateTime DateNaissanceCorrigee = 0;
  String CodePostalCorrige;
  String Email;
  String Telephone;
  String InformationsSupplementaires;
  TypeEtatErreurCAS EtatErreurCAS = EEC_EnErreur;
  TypeGenresSignalementResolutionCAS GenresSignalementResolutionCAS;
};
QL_ARTICLE(TypeJournalisationEchecCASCP, Ident, ProtocoleDelegation, GenreErreur, IdentifiantCAS,
           ProfilUtilisateurCas, MethodeValidationTicketCAS, ReponseValidationServeurCAS, AttributsSAML, NombreEchecs,
           DatePremierEchec, DateDernierEchec, DateResolution, CodeErreur, MessageErreur, CommentaireErreur,
           NomCorrige, PrenomCorrige, DateNaissanceCorrigee, CodePostalCorrige, Email, Telephone,
           InformationsSupplementaires, EtatErreurCAS, GenresSignalementResolutionCAS)

// The family of a CAS error kind: recognition of the user for kinds 11 to
// 15, 17, 25 to 29 and 31 to 34; security for 21 to 23; SAML configuration
// for 0 to 4; connection for the others.
TypeGenreErreurCAS GenreErreurCas(TypeErreurCAS AErreur);

}  // namespace ql
