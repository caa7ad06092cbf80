/*
 * Answers from the stored settings whether mail can leave, and passes each batch on to the
 * asynchronous sender.
 */
#include "controller/messagerie/GestionEnvoiMailControleur.h"

#include <utility>

namespace ql {

TGestionEnvoiMailControleur::TGestionEnvoiMailControleur(IPtr<IGestionnaireEnvoiCourriersHtmlAsync> AEnvoiAsync,
                                                         IPtr<IStockageParametresInternet> AStockageParametresInternet)
    : TImplemente(true),
      FEnvoiAsync(std::move(AEnvoiAsync)),
      FStockageParametresInternet(std::move(AStockageParametresInternet)) {}

bool TGestionEnvoiMailControleur::GetPermetEnvoi() {
  return !FStockageParametresInternet->GetParametresSmtp().ParametresIncomplets();
}

String TGestionEnvoiMailControleur::Envoyer(std::unique_ptr<TEnvoiCourriersHtml> ALot) {
  // The settings are read again at each call, so a change in the store applies to the next batch.
  // GetPermetEnvoi is not consulted here: that is left to the caller.
  const TypeParametresEmail parametres = FStockageParametresInternet->GetParametresEmail();
  return FEnvoiAsync->Envoyer(std::move(ALot), parametres);
}

}  // namespace ql
