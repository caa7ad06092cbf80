#include "controller/logins/QuiUTI.h"

#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"

namespace ql {

TQuiUTI::TQuiUTI(IPtr<IGestionBaseUtilisateurs> AGestion, int32_t AIdentUtilisateur)
    : FGestion(std::move(AGestion)), FIdentUtilisateur(AIdentUtilisateur) {}

uint32_t TQuiUTI::GetNumeroUtilisateur() const {
  TBaseXiUTI* base = FGestion ? FGestion->GetBase() : nullptr;
  if (base == nullptr || FIdentUtilisateur <= 0) return 0;
  return base->GetTable<TXiUtilisateur>()->ChercherNumeroParIdent(static_cast<uint32_t>(FIdentUtilisateur));
}

bool TQuiUTI::LireUtilisateur(TypeUtilisateur& AUtilisateur) const {
  const uint32_t numero = GetNumeroUtilisateur();
  return numero != 0 && FGestion->GetBase()->GetTable<TXiUtilisateur>()->LireArticle(numero, AUtilisateur);
}

String TQuiUTI::GetIdentite(int32_t) {
  TypeUtilisateur utilisateur;
  return LireUtilisateur(utilisateur) ? utilisateur.Nom : String();
}

TypeLoginOffusque TQuiUTI::GetLogin() {
  TypeUtilisateur utilisateur;
  return LireUtilisateur(utilisateur) ? utilisateur.SecretAuthentification.Login.Dupliquer() : TypeLoginOffusque();
}

bool TQuiUTI::EstSuperAdministrateur() {
  TypeUtilisateur utilisateur;
  return LireUtilisateur(utilisateur) && utilisateur.FonctionsUtilisateur.Contient(FU_SuperAdministrateur);
}

bool TQuiUTI::EstAdminBasePotentiel() const {
  TypeUtilisateur utilisateur;
  return LireUtilisateur(utilisateur) && utilisateur.FonctionsUtilisateur.Contient(FU_AdminBasePotentiel);
}

}  // namespace ql
