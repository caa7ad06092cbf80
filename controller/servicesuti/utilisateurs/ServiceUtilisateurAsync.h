// The asynchronous twin of the user service: its operations need no answer,
// so the calling client does not wait. Each puts the same question as the
// synchronous operation of the same name (the caller's account-security
// right for the two passwords, the right to administer users for the
// others), then calls that operation on the user service of the same base,
// which performs all its own checks again.
//
//   GetServiceBaseUTI<IServiceUtilisateurAsync>(*base)->ModifierEmail(numero, email);
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"

namespace ql {

class TServiceUtilisateurAsync : public TImplemente<TServiceBaseUtilisateurs, IServiceUtilisateurAsync> {
  QL_CLASSE(TServiceUtilisateurAsync, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  void AffecterMotDePasseInitial(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                 uint32_t ANumeroServeurDonneesDuModifiant) override;
  void AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                      uint32_t ANumeroServeurDonneesDuModifiant) override;
  void ModifierEmail(uint32_t ANumeroUtilisateur, const TypeChaineChiffreeSensible& AEmail) override;
  void ModifierIndicatifTelephonePortable(uint32_t ANumeroUtilisateur, const String& AIndicatif) override;
  void ModifierNumeroTelephonePortable(uint32_t ANumeroUtilisateur, const String& ANumero) override;
  void ModifierIdentifiantCAS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) override;

 protected:
  void DeclarerProxies() override;

 private:
  // The answers of the caller's IDroitGestionSecuriteUTI; false without it:
  // the part of the operations' right that depends on the user (the
  // interface declares the right interface itself).
  [[nodiscard]] bool PeutAffecterMotDePasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees) const;
  [[nodiscard]] bool PeutGererSecuriteCompte(uint32_t ANumeroUtilisateur) const;
  IPtr<IServiceUtilisateur> ServiceUtilisateur() const;
};

}  // namespace ql
