// The controller's mail gateway: the settings store says whether mail can
// leave and gives the sending bundle; the background sender sends.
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

  // The stored SMTP settings are complete (never raises for them).
  [[nodiscard]] bool GetPermetEnvoi() override;
  String Envoyer(std::unique_ptr<TEnvoiCourriersHtml> ALot) override;

 private:
  IPtr<IGestionnaireEnvoiCourriersHtmlAsync> FEnvoiAsync;
  IPtr<IStockageParametresInternet> FStockageParametresInternet;
};

}  // namespace ql
