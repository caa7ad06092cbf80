// A data item of a base with no content of its own in the data blocks: it
// exists to apply the commands that name it ("PARAMBASE", "NOTIFICATIONS").
#pragma once

#include "data/netdonnees/CustomNetDonnee.h"

namespace ql {

class TNetDonneeSansContenu : public TCustomNetDonnee {
  QL_CLASSE(TNetDonneeSansContenu, TCustomNetDonnee)

 public:
  using TCustomNetDonnee::TCustomNetDonnee;

 protected:
  [[nodiscard]] IPtr<IResultat> DeserialiserEntete(IFormatter&) override { return nullptr; }
  [[nodiscard]] IPtr<IResultat> DeserialiserDonnees(IFormatter&) override { return nullptr; }
  [[nodiscard]] IPtr<IResultat> SerialiserEntete(IFormatter&) override { return nullptr; }
  [[nodiscard]] IPtr<IResultat> SerialiserDonnees(IFormatter&) override { return nullptr; }
};

}  // namespace ql
