// The SSO addresses of the secondary HTTP servers of the user base: each
// server's public URL, "http://" turned into "https://", the segment ("SSO"
// for SAML, "ClientWsFed" for WS-Federation) appended to its path, each
// address once.
#pragma once

#include <utility>
#include <vector>

#include "controller/delegation/saml/I_FournisseurUrlSecondaires.h"
#include "controller/delegation/saml/RequeteAuthentificationSaml.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TFournisseurUrlSecondaires : public TImplemente<TObjetInterfacable, IFournisseurUrlSecondaires> {
  QL_CLASSE(TFournisseurUrlSecondaires, TObjetInterfacable)

 public:
  explicit TFournisseurUrlSecondaires(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                      String ASegment = String(kSegmentSso))
      : TImplemente(true), FGestionBaseUTI(std::move(AGestionBaseUTI)), FSegment(std::move(ASegment)) {}

  // In the table's order; empty without a user base. A server whose public
  // URL does not read is left out.
  std::vector<String> GetUrls() override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  String FSegment;
};

}  // namespace ql
