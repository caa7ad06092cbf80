/*
 * Turns the user base's table of secondary servers into a list of distinct SSO addresses, in two
 * passes: the public URLs of the HTTP servers are gathered first, then each is converted with
 * FSegment.
 */
#include "controller/delegation/saml/FournisseurUrlSecondaires.h"

#include <algorithm>
#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/delegation/saml/RequeteAuthentificationSaml.h"
#include "framework/base/Exception.h"

namespace ql {

std::vector<String> TFournisseurUrlSecondaires::GetUrls() {
  TBaseXiUTI* base = FGestionBaseUTI ? FGestionBaseUTI->GetBase() : nullptr;
  if (base == nullptr) return {};
  const TXiServeurSecondaire& table = *base->GetTable<TXiServeurSecondaire>();
  std::vector<String> publiques;
  for (const uint32_t numero : table.GetNumerosArticles()) {
    const TypeServeurSecondaire* serveur = table.Contenu(numero);
    if (serveur == nullptr || serveur->Genre != GSS_ServeurHttp) continue;
    try {
      publiques.push_back(serveur->ParametresPublication.GetUrlPublique());
    } catch (const Exception&) {
      // A host name that is none publishes nothing.
    }
  }
  std::vector<String> urls;
  for (const String& url : publiques) {
    if (url.empty()) continue;
    try {
      // URLs are converted one at a time, so that one that raises loses only its own address. A
      // duplicate keeps the place of its first occurrence: A, B, A gives A, B.
      for (String& sso : UrlsSsoServeursSecondaires({url}, FSegment))
        if (std::find(urls.begin(), urls.end(), sso) == urls.end()) urls.push_back(std::move(sso));
    } catch (const Exception&) {
    }
  }
  return urls;
}

}  // namespace ql
