#include "controller/parametres/UrlAideRenforcerSecurite.h"

#include "framework/application/I_InformationApplication.h"
#include "framework/application/liens/LiensProduit.h"
#include "framework/internet/CodageUrl.h"

namespace ql {

String GetUrlAideRenforcerSecurite(IInformationApplication& AInformationApplication, StringView ALangue,
                                   StringView AContexte) {
  // The version always carries four numbers; the two values from outside
  // are encoded so that they cannot add or change a key.
  const TypeVersion version = TypeVersion::Create(AInformationApplication.GetVersion(), kNumerosVersionLien, true);
  String url = LienRedirection(AInformationApplication.Produit(), version, AInformationApplication.Pays(),
                               kPageRenforcerSecurite, EncoderParametreUrl(ALangue), EncoderParametreUrl(AContexte));
  AjouterTypeLien(url, kTypeLienDocProduit);
  return url;
}

}  // namespace ql
