// Parameters of a user-base service that carry a whole article rather than
// its number: the article crosses the wire as its table's stored record,
// its references as Idents (TSerialisateurArticle), so that the receiving
// side finds its own numbers. Declared on the service's description before
// the frame declares the article numbers and the proxy:
//
//   void DeclarerProxies() override {
//     DeclarerServiceUTI(DescriptionAvecArticlesUTI<IServiceX>({{u"AArticle", table}}),
//                        {{u"ANumero", table}});
//   }
#pragma once

#include <initializer_list>

#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"

namespace ql {

// Each parameter of AArticles (path, table, and the one method it is
// declared in, empty: every method that has that path) takes the whole-
// article serializer of its table. EArgumentException "Le paramètre %s ne
// figure dans aucune méthode du service." for a path no method has.
void DeclarerArticlesUTI(TInfoServiceInvocable& ADescription,
                         std::initializer_list<TypeParametreNumeroArticle> AArticles);

// The description of the service of interface I with those whole-article
// parameters.
template <class I>
IPtr<TInfoServiceInvocable> DescriptionAvecArticlesUTI(std::initializer_list<TypeParametreNumeroArticle> AArticles) {
  const IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<I>();
  DeclarerArticlesUTI(*description, AArticles);
  return description;
}

}  // namespace ql
