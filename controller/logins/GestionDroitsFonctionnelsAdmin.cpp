#include "controller/logins/GestionDroitsFonctionnelsAdmin.h"

namespace ql {

TGestionDroitsFonctionnelsAdmin::TGestionDroitsFonctionnelsAdmin(
    IPtr<IGestionNetBaseUtilisateurs> AGestionBaseUtilisateurs)
    : TImplemente(true), FGestionBaseUtilisateurs(std::move(AGestionBaseUtilisateurs)) {}

}  // namespace ql
