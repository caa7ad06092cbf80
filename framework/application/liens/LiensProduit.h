// The links to the maker's web redirection page that mails, web pages and
// the console show: the page is chosen by its query (product code, page,
// version, distribution country, language, optional flag).
//
//   LienRenforcerSecurite(*information, u"1036", u"")
//     == kPageRedirectionEditeur + "?produit=VELMORA&page=comment-renforcer-securite&version=18.0.2.5"
//        "&distrib=FRANCE&lg=1036&type=LienDocProduit"
#pragma once

#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_PaysDistribution.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

// The language of the links: the language identifier of the texts shown,
// translated with them.
QL_RESOURCESTRING(LiensProduit_RS_LangueLien, u"1036")
QL_RESOURCESTRING(LiensProduit_RS_NonGere, u"Non géré")
QL_RESOURCESTRING(LiensProduit_RS_Requete_SSSSS, u"?produit=%0:s&page=%1:s&version=%2:s&distrib=%3:s&lg=%4:s")
QL_RESOURCESTRING(LiensProduit_RS_Flag_S, u"&flag=%5:s")
QL_RESOURCESTRING(LiensProduit_RS_RequeteConsole_SSS, u"?produit=%0:s&distrib=%1:s&lg=%2:s&page=ConsoleHebergement")

// The maker's web redirection page.
inline constexpr char16_t kPageRedirectionEditeur[] = u"https://redirection.velmora.fr/lien.php";
inline constexpr char16_t kCodeProduitInconnu[] = u"inconnu";
inline constexpr char16_t kTypeLienDocProduit[] = u"LienDocProduit";
inline constexpr char16_t kPageRenforcerSecurite[] = u"comment-renforcer-securite";
inline constexpr char16_t kTypeLienPageExplication[] = u"PageExplication";
inline constexpr char16_t kPageTelechargementClient[] = u"TelechClient";
// The CAS addresses of the maker's EduConnect hub, production and pre-production.
inline constexpr char16_t kUrlCasHubEduConnectProduction[] = u"https://hub-educonnect.velmora.fr/cas";
inline constexpr char16_t kUrlCasHubEduConnectPreProduction[] = u"https://hub-educonnect.preprod.velmora.fr/cas";
// The maker's mail domains and that of its other product, each with its
// leading at sign: a sender of these writes only to them (the send
// protection of comm/courriel/GestionnaireMethodeEnvoiEMail.h).
inline constexpr const char16_t* kDomainesMailProteges[] = {u"@quorlane.fr", u"@quorlane.com", u"@velmora.fr",
                                                            u"@velmora-edu.fr"};
// The version numbers a link carries.
inline constexpr int32_t kNumerosVersionLien = 4;

// Appends "&type=" and AType.
void AjouterTypeLien(String& ALien, StringView AType);
// The product's code for the redirection page; kCodeProduitInconnu for a
// product without one.
String CodeProduitPourLien(TypeProduitQuorlane AProduit);
// kPageRedirectionEditeur and the query; "&flag=" only when AFlag is not
// empty. The version's numbers are joined by ".", the country is its value
// name ("FRANCE").
String LienRedirection(TypeProduitQuorlane AProduit, const TypeVersion& AVersion, TypePaysDistribution APays,
                       StringView APage, StringView ALangue, StringView AFlag);
// LienRedirection with the application's product, the first four numbers of
// its version and its country.
String LienRedirectionApplication(IInformationApplication& AInformation, StringView APage, StringView ALangue,
                                  StringView AFlag);
// The same for the process's application information; empty without one.
String LienRedirectionGlobal(StringView APage, StringView ALangue, StringView AFlag);
// LienRedirectionApplication of type kTypeLienDocProduit.
String LienDocumentationProduit(IInformationApplication& AInformation, StringView APage, StringView ALangue,
                                StringView AFlag);
String LienRenforcerSecurite(IInformationApplication& AInformation, StringView ALangue, StringView AFlag);
// The maker's page that explains an advice, the advice's key as the page,
// AOrigine as the flag, of type kTypeLienPageExplication.
String LienPageExplication(IInformationApplication& AInformation, StringView ACle, StringView ALangue,
                           StringView AOrigine);
// The client download page of AProduit, in the version and country of the
// process's application information (raises without one) and the links'
// language.
String LienTelechargementClient(TypeProduitQuorlane AProduit, StringView AFlag);
// The hosting console of the application's product; raises
// LiensProduit_RS_NonGere for a product without hosting console.
String LienConsoleHebergement(IInformationApplication& AInformation);

}  // namespace ql
