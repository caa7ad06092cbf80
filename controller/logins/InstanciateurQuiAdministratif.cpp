#include "controller/logins/InstanciateurQuiAdministratif.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/logins/QuiUTI.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"

namespace ql {

bool TInstanciateurQuiAdministratif::AccepteSession(TypeGenreSession AGenre, const TGUID&, uint8_t AGenreUtilisateur,
                                                    int32_t AIdentUtilisateur) {
  return SessionUtilisateurBase(AGenre, AGenreUtilisateur, AIdentUtilisateur);
}

std::unique_ptr<TQui> TInstanciateurQuiAdministratif::CreerQui(TypeGenreSession, const TGUID&, uint8_t,
                                                               int32_t AIdentUtilisateur, uint32_t) {
  return std::make_unique<TQuiUTI>(FGestion, AIdentUtilisateur);
}

bool TRemplisseurSessionAdministratifBaseUTIKX::ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) {
  return dynamic_cast<TQuiUTI*>(ASession->GetQui()) != nullptr;
}

bool TRemplisseurSessionAdministratifBaseUTIKX::PeutRemplir(const IPtr<ISessionUtilisateur>&) {
  const TBaseXiUTI* const base = FGestion ? FGestion->GetBase() : nullptr;
  return base != nullptr && base->GetOuverte();
}

}  // namespace ql
