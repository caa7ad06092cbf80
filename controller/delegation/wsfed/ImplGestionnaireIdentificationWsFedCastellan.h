// The controller's identification from WS-Federation claims, on the current
// user base: the user who carries the unique identifier for WS-Federation;
// otherwise, when the configuration allows it, the only user of that last
// and first name not yet linked to another WS-Federation identifier, on
// whom the identifier is then recorded so that the next login finds the
// user directly.
#pragma once

#include "controller/delegation/wsfed/ImplGestionnaireIdentificationWsFed.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"

namespace ql {

QL_RESOURCESTRING(ImplGestionnaireIdentificationWsFedCastellan_RS_AucunUtilisateur,
                  u"Aucun utilisateur n'a été trouvé en base")
QL_RESOURCESTRING(ImplGestionnaireIdentificationWsFedCastellan_RS_PlusieursHomonymes_SS,
                  u"Plusieurs utilisateurs ont les mêmes noms et prénoms: %0:s %1:s")
QL_RESOURCESTRING(ImplGestionnaireIdentificationWsFedCastellan_RS_IdentifiantDifferent_S,
                  u"L'utilisateur a été trouvé dans la base mais avec un identifiant Ws-Federation différent de \"%s\".")

class TGestionnaireIdentificationSamlKX : public TGestionnaireIdentificationSaml {
  QL_CLASSE(TGestionnaireIdentificationSamlKX, TGestionnaireIdentificationSaml)

 public:
  TGestionnaireIdentificationSamlKX(IPtr<ICustomJournal> AJournal, const TypeParamAuthWsFed& AParamAuthWsFed,
                                    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : TGestionnaireIdentificationSaml(std::move(AJournal), AParamAuthWsFed),
        FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

  // Expects IInformationsIdentificationUtilisateurSaml (its assertion
  // document, SAML 1.1 or 2.0). A TResultatIdentificationSaml (user kind 0,
  // the user's number as A, B and C, RRL_LoginOk), or nothing: no open user
  // base, nobody found. Raises for a missing identifier claim, several
  // candidates of the same names, only users linked to another identifier,
  // and what recording the identifier raises (after the result was built:
  // the login fails).
  [[nodiscard]] IPtr<IResultatIdentification> Identifier(
      const IPtr<IInformationsIdentificationUtilisateur>& AInformations) override;

 private:
  const IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

}  // namespace ql
