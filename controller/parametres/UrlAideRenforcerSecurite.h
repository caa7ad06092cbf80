// The documentation link of the help page on strengthening security, which
// the browser console shows beside the password rules.
//
// The link goes to the maker's documentation redirect, which picks the page
// from its query. Every value is encoded as a query parameter
// (EncoderParametreUrl), so that a language code or a context with "&", "="
// or spaces cannot add or change a key:
//
//   GetUrlAideRenforcerSecurite(information, u"fr", u"ConsoleControleur")
//     == kRedirectionDocumentationControleur
//        + "?produit=VELMORA&page=comment-renforcer-securite&version=3.2.0.17"
//          "&distrib=FRANCE&lg=fr&flag=ConsoleControleur&type=LienDocProduit"
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

struct IInformationApplication;  // framework/application/I_InformationApplication.h

// The maker's documentation redirect, on a host of the reserved ".invalid"
// domain: the program never resolves it, the browser opens it.
inline constexpr char16_t kRedirectionDocumentationControleur[] = u"https://documentation.editeur.invalid/lien.php";

// The redirect with the keys "produit" (the product's code), "page",
// "version" (four numbers joined by dots), "distrib" (the distribution
// country's value name), "lg" (ALangue), "flag" (AContexte, only when it is
// not empty), then "type" = "LienDocProduit".
[[nodiscard]] String GetUrlAideRenforcerSecurite(IInformationApplication& AInformationApplication, StringView ALangue,
                                                 StringView AContexte);

}  // namespace ql
