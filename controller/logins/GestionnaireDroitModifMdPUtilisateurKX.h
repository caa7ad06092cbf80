// The right to change the password of other users, as the user base's
// password check asks it: field 111 of the user's functional rights on the
// data server. The controller's user-base instantiator registers one in each
// base's extension dictionary. It finds the process-wide rights manager in
// the application's extension dictionary at each question rather than
// holding it: that manager holds the user-base manager, which holds the base
// that holds this object, so holding it would make a cycle. Main thread
// only.
#pragma once

#include <cstdint>

#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/objets/DeclarationsObjets.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TGestionnaireDroitModifMdPUtilisateurKX
    : public TImplemente<TObjetInterfacable, IGestionnaireDroitModifMdPUtilisateur> {
  QL_CLASSE(TGestionnaireDroitModifMdPUtilisateurKX, TObjetInterfacable)

 public:
  // ADictionnaire, the application's, outlives the user bases.
  explicit TGestionnaireDroitModifMdPUtilisateurKX(const TDictionnaireExtensions& ADictionnaire);

  // False while no IGestionDroitsFonctionnelsAdmin is registered.
  [[nodiscard]] bool PeutModifierMotDePasse(uint32_t AUtilisateur, uint32_t AServeurDonnees) override;

 private:
  const TDictionnaireExtensions& FDictionnaire;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
