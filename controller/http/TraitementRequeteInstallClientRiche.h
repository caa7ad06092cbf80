// TTraitementRequeteInstallClientRiche: the connection file of the
// product's rich client, "application/binary": "Controleur=" followed by
// the controller's external address, ":" and its external port in decimal
// (IParametresConnexionClientRiche, looked up in the process-wide extension
// dictionary at each request); an empty body when those settings are
// missing, the address empty or the port 0. Public: it tells only where
// the controller listens, to a client that has no session yet. Main thread
// only.
//
//   auto traitement = std::make_unique<TTraitementRequeteInstallClientRiche>();
//   aiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteInstallClientRiche::kUrl, std::move(traitement));
#pragma once

#include "controller/administration/I_AuxSWUrlTelechargement.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/http/TraitementRequeteHttp.h"

namespace ql {

class TTraitementRequeteInstallClientRiche final : public TTraitementRequeteHttp {
 public:
  // The relative URL the handler is registered under (GET).
  static constexpr const char16_t* kUrl = kUrlInstallClientPreConfigure;

  TTraitementRequeteInstallClientRiche() { SetPublic(true); }

  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;

 private:
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
