/*
 * Builds the address of the security help page by appending key and value pairs to the
 * documentation redirect in a fixed order. The helper writes the separator itself, so exactly one
 * call, the first, passes true.
 */
#include "controller/parametres/UrlAideRenforcerSecurite.h"

#include "framework/application/I_InformationApplication.h"
#include "framework/application/liens/LiensProduit.h"
#include "framework/internet/CodageUrl.h"

namespace ql {

namespace {

// "?" before the first key, "&" before the others.
void AjouterParametreAideSecurite(String& AUrl, StringView ANom, StringView AValeur, bool APremier = false) {
  AUrl += APremier ? u'?' : u'&';
  AUrl += ANom;
  AUrl += u'=';
  // Only the value is encoded. The key goes in as it stands, so it must be a literal that needs no
  // encoding.
  AUrl += EncoderParametreUrl(AValeur);
}

}  // namespace

String GetUrlAideRenforcerSecurite(IInformationApplication& AInformationApplication, StringView ALangue,
                                   StringView AContexte) {
  // The version is cut to kNumerosVersionLien numbers before it is joined with dots.
  const TypeVersion version = TypeVersion::Create(AInformationApplication.GetVersion(), kNumerosVersionLien, true);
  String url = kRedirectionDocumentationControleur;
  AjouterParametreAideSecurite(url, u"produit", CodeProduitPourLien(AInformationApplication.Produit()), true);
  AjouterParametreAideSecurite(url, u"page", kPageRenforcerSecurite);
  AjouterParametreAideSecurite(url, u"version", version.EnChaine(u"."));
  AjouterParametreAideSecurite(url, u"distrib", NomValeurPaysDistribution(AInformationApplication.Pays()));
  AjouterParametreAideSecurite(url, u"lg", ALangue);
  if (!AContexte.empty()) AjouterParametreAideSecurite(url, u"flag", AContexte);
  AjouterParametreAideSecurite(url, u"type", kTypeLienDocProduit);
  return url;
}

}  // namespace ql
