#include "controller/messagerie/GestionEnvoiMailControleur.h"

#include <utility>

namespace ql {

TGestionEnvoiMailControleur::TGestionEnvoiMailControleur(IPtr<IGestionnaireEnvoiCourriersHtmlAsync> AEnvoiAsync,
                                                         IPtr<IStockageParametresInternet> AStockageParametresInternet)
    : TImplemente(true),
      FEnvoiAsync(std::move(AEnvoiAsync)),
      FStockageParametresInternet(std::move(AStockageParametresInternet)) {}

bool TGestionEnvoiMailControleur::EnvoiPossible() { return false; }

void TGestionEnvoiMailControleur::Envoyer(std::unique_ptr<TEnvoiCourriersHtml> ALot) {
  if (ALot) FEnvoiAsync->EnvoyerCourriers(std::move(ALot));
}

}  // namespace ql
