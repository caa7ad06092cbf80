#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"

#include "framework/base/Exception.h"

namespace ql {

void TServiceUtilisateur::CreerPremierSuperAdministrateur(const String&, const String&, const TypeLoginOffusque&,
                                                          const TypeMotDePasseOffusque&) {
  throw Exception(u"Opération non construite");
}

}  // namespace ql
