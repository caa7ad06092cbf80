// The controller's mail sending. For now it holds the background sender and
// the internet settings it will send with, and sends nothing.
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

 private:
  IPtr<IGestionnaireEnvoiCourriersHtmlAsync> FEnvoiAsync;
  IPtr<IStockageParametresInternet> FStockageParametresInternet;
};

}  // namespace ql
