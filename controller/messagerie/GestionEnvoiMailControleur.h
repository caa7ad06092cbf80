// The controller's mail sending. No mail settings can be stored yet, so no
// mail can leave: EnvoiPossible answers false and the composers build
// nothing. A batch handed to Envoyer all the same goes to the background
// sender, which journals it as not sent.
#pragma once

#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/messagerie/I_GestionnaireEnvoiCourriersHtmlAsync.h"
#include "controller/messagerie/I_StockageParametresInternet.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionEnvoiMailControleur : public TImplemente<TObjetInterfacable, IGestionEnvoiMail> {
  QL_CLASSE(TGestionEnvoiMailControleur, TObjetInterfacable)

 public:
  TGestionEnvoiMailControleur(IPtr<IGestionnaireEnvoiCourriersHtmlAsync> AEnvoiAsync,
                              IPtr<IStockageParametresInternet> AStockageParametresInternet);

  [[nodiscard]] bool EnvoiPossible() override;
  void Envoyer(std::unique_ptr<TEnvoiCourriersHtml> ALot) override;

 private:
  IPtr<IGestionnaireEnvoiCourriersHtmlAsync> FEnvoiAsync;
  IPtr<IStockageParametresInternet> FStockageParametresInternet;
};

}  // namespace ql
