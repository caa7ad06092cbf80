// Accesses clang's thread-safety analysis refuses, checked as the
// framework's refused declarations are: once per case, expected to fail
// with the case's own message, and once without a case, expected to compile.
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

// The forms of the cases below, written as they should be.
class TCompteurTemoin {
 public:
  void Ajouter() {
    platform::TPriseMutex prise(FVerrou);
    AjouterSousVerrou();
  }
  void Marquer() {
    VerifierRole();
    FMarque = 1;
  }

#if defined(QL_CAS_MembreSansSonVerrou)
  void AjouterSansVerrou() { ++FValeur; }
#endif

#if defined(QL_CAS_FonctionSansLeVerrouQuElleExige)
  void AppelerSansVerrou() { AjouterSousVerrou(); }
#endif

#if defined(QL_CAS_VerrouGardeApresSaPortee)
  int LireApresPortee() {
    { platform::TPriseMutex prise(FVerrou); }
    return FValeur;
  }
#endif

#if defined(QL_CAS_RoleNonVerifie)
  void MarquerSansVerifier() { FMarque = 1; }
#endif

 private:
  void AjouterSousVerrou() QL_EXIGE(FVerrou) { ++FValeur; }
  void VerifierRole() const QL_AFFIRME(FRole) {}

  platform::TMutex FVerrou;
  int FValeur QL_GARDE_PAR(FVerrou) = 0;
  platform::TRoleThread FRole;
  int FMarque QL_GARDE_PAR(FRole) = 0;
};

}  // namespace ql
