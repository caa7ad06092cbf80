#include "controller/servicesuti/expediteurs/ParametresArticlesUTI.h"

#include "data/netbase/SerialisateurArticle.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

void DeclarerArticlesUTI(TInfoServiceInvocable& ADescription,
                         std::initializer_list<TypeParametreNumeroArticle> AArticles) {
  for (const TypeParametreNumeroArticle& article : AArticles) {
    bool declare = false;
    for (int32_t i = 0; i < ADescription.NombreMethodes(); ++i) {
      TInfoMethodeServiceInvocable* methode = ADescription.GetMethode(i);
      if (!article.Methode.empty() && !MemeTexte(methode->Nom, article.Methode)) continue;
      if (methode->ParametreDeChemin(article.Chemin) == nullptr) continue;
      methode->DeclarerSerialisateurParametre(article.Chemin, Creer<TSerialisateurArticle>(article.Table));
      declare = true;
    }
    if (!declare)
      throw EArgumentException(Format(ServiceBaseUtilisateurs_RS_ParametreNumeroInconnu_S, String(article.Chemin)));
  }
}

}  // namespace ql
