#include "controller/messagerie/GestionEnvoiMailControleur.h"

namespace ql {

TGestionEnvoiMailControleur::TGestionEnvoiMailControleur(IPtr<IGestionnaireEnvoiCourriersHtmlAsync> AEnvoiAsync,
                                                         IPtr<IStockageParametresInternet> AStockageParametresInternet)
    : TImplemente(true),
      FEnvoiAsync(std::move(AEnvoiAsync)),
      FStockageParametresInternet(std::move(AStockageParametresInternet)) {}

}  // namespace ql
