// The small enumerations that describe a login, exchanged between the
// product's applications, the console and the controller: their ordinals are
// stored and sent, and never change. Also the claim an identity provider
// announces, and the 32-byte form of a set of 256 ordinals.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

QL_RESOURCESTRING(Type_MethodesDeLogin_RS_Inconnu, u"???")
QL_RESOURCESTRING(Type_MethodesDeLogin_RS_Standard, u"Standard")
QL_RESOURCESTRING(Type_MethodesDeLogin_RS_ServiceAuto, u"Service Auto")
QL_RESOURCESTRING(Type_MethodesDeLogin_RS_Administratif, u"Administratif")
QL_RESOURCESTRING(Type_MethodesDeLogin_RS_Enseignant, u"Enseignant")
QL_RESOURCESTRING(Type_MethodesDeLogin_RS_VieScolaire, u"Vie Scolaire")
QL_RESOURCESTRING(Type_MethodesDeLogin_RS_Oui, u"Oui")
QL_RESOURCESTRING(Type_MethodesDeLogin_RS_Non, u"Non")
QL_RESOURCESTRING(Type_MethodesDeLogin_RS_Forcee, u"Forcée")

// How the client logs in.
QL_ENUMERATION(TypeMethodeDeLogin, ML_Standard, ML_ServiceAuto)

// By which protocol a session was authenticated (login tokens, sessions,
// gateway callbacks): the system's own login, by a support token, through
// the HTTP server, a web service or the REST API, or delegated.
QL_ENUMERATION(TypeProtocoleLogin, PL_Quorlane, PL_CAS, PL_WsFed, PL_QuorlaneJetonSAV, PL_ViaServeurHttp,
               PL_ViaServiceWeb, PL_ApiRest, PL_SAML)

// Whether the client asks for a login token when it logs in.
QL_ENUMERATION(TypeDemandeJeton, DJ_Oui, DJ_Non, DJ_Forcee)

// The kind of an authentication token.
QL_ENUMERATION(TypeGenreTokenAuth, GTA_TokenSAV, GTA_ApplicationMobile, GTA_TokenSSO, GTA_TokenSAVApplicatif)

// Where a delegated identifier of a user comes from.
QL_ENUMERATION(TypeSrcIdentifiant, SI_WsFed, SI_Cas, SI_LDap, SI_BaseHeberge, SI_Saml)

// How an OAuth 2 token is acquired.
QL_ENUMERATION(TypeScenarioOAuth, soaCodeGrant, soaDeviceGrant)

// An attribute an identity provider announces in its metadata.
struct TypeClaim {
  String Uri;
  String Description;  // may be empty
};
QL_ARTICLE(TypeClaim, Uri, Description)

// The display texts; "???" for an ordinal outside the enumeration.
String StrMethodeDeLogin(TypeMethodeDeLogin AMethode);
String StrModeDeLogin(TypeModeDeLogin AMode);
String StrDemandeJeton(TypeDemandeJeton ADemande);

// The 32 bytes of a set of ordinals 0..255: bit i of byte i div 8 for
// ordinal i, least significant bit first.
std::vector<uint8_t> TableauOctetsDepuisEnsemble(const TypeOrdinauxEspaces& AEnsemble);
// The set of the first 32 bytes of AOctets (those after are ignored). Fewer
// than 32 bytes raise EArgumentOutOfRangeException "Argument hors limites":
// nothing is read beyond the bytes given.
TypeOrdinauxEspaces EnsembleDepuisTableauOctets(std::span<const uint8_t> AOctets);

}  // namespace ql
