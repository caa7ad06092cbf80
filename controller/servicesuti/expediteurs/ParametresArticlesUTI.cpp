/*
 * Attaches whole-article serializers to a service description, finding the methods by the same
 * path lookup as article numbers. The description is changed in place, and a path that matches no
 * method throws after the entries before it have been declared.
 */
#include "controller/servicesuti/expediteurs/ParametresArticlesUTI.h"

#include "data/netbase/SerialisateurArticle.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

void DeclarerArticlesUTI(TInfoServiceInvocable& ADescription,
                         std::initializer_list<TypeParametreNumeroArticle> AArticles) {
  for (const TypeParametreNumeroArticle& article : AArticles) {
    const std::vector<TInfoMethodeServiceInvocable*> methodes = MethodesDuParametre(ADescription, article);
    if (methodes.empty())
      throw EArgumentException(Format(ServiceBaseUtilisateurs_RS_ParametreNumeroInconnu_S, String(article.Chemin)));
    for (TInfoMethodeServiceInvocable* methode : methodes)
      methode->DeclarerSerialisateurParametre(article.Chemin, Creer<TSerialisateurArticle>(article.Table));
  }
}

}  // namespace ql
