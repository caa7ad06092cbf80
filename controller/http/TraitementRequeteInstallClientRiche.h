// TTraitementRequeteInstallClientRiche: the connection file of the
// product's rich client, "application/binary": "Controleur=" followed by
// the controller's external address, ":" and its external port in decimal
// (IParametresConnexionClientRiche, looked up in the process-wide extension
// dictionary at each request); an empty body when those settings are
// missing, the address empty or the port 0. Public: the client's
// installation reads it before any session. Main thread only.
//
//   auto traitement = std::make_unique<TTraitementRequeteInstallClientRiche>();
//   aiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteInstallClientRiche::kUrl, std::move(traitement));
#pragma once

#include "web/http/TraitementRequeteHttp.h"

namespace ql {

class TTraitementRequeteInstallClientRiche final : public TTraitementRequeteHttp {
 public:
  // The relative URL the handler is registered under (GET).
  static constexpr char16_t kUrl[] = u"ParamClient.pchp";

  TTraitementRequeteInstallClientRiche() { SetPublic(true); }

  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;
};

}  // namespace ql
