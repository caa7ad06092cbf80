#include "controller/servicesuti/utilisateurs/ServiceUtilisateurAsync.h"

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

void TServiceUtilisateurAsync::DeclarerProxies() {
  TBaseXiUTI& base = *GetBaseUTI();
  DeclarerServiceUTI<IServiceUtilisateurAsync>(
      {{u"ANumeroUtilisateur", base.GetTable<TXiUtilisateur>()},
       {u"ANumeroServeurDonneesDuModifiant", base.GetTable<TXiServeurDonnees>()}});
}

bool TServiceUtilisateurAsync::PeutAffecterMotDePasse(uint32_t ANumeroUtilisateur,
                                                      uint32_t ANumeroServeurDonnees) const {
  IPtr<IDroitGestionSecuriteUTI> droit;
  return GetBaseUTI()->TryGetDroitGestionSecuriteUTI(droit) &&
         droit->PeutAffecterMotDePasse(ANumeroUtilisateur, ANumeroServeurDonnees);
}

bool TServiceUtilisateurAsync::PeutGererSecuriteCompte(uint32_t ANumeroUtilisateur) const {
  IPtr<IDroitGestionSecuriteUTI> droit;
  return GetBaseUTI()->TryGetDroitGestionSecuriteUTI(droit) && droit->PeutGererSecuriteCompte(ANumeroUtilisateur);
}

IPtr<IServiceUtilisateur> TServiceUtilisateurAsync::ServiceUtilisateur() const {
  return GetServiceBaseUTI<IServiceUtilisateur>(*GetBaseUTI());
}

void TServiceUtilisateurAsync::AffecterMotDePasseInitial(uint32_t ANumeroUtilisateur,
                                                         const TypeMotDePasseOffusque& AMotDePasse,
                                                         uint32_t ANumeroServeurDonneesDuModifiant) {
  Operation(PeutAffecterMotDePasse(ANumeroUtilisateur, ANumeroServeurDonneesDuModifiant), {}, [&] {
    ServiceUtilisateur()->AffecterMotDePasseInitial(ANumeroUtilisateur, AMotDePasse, ANumeroServeurDonneesDuModifiant);
  });
}

void TServiceUtilisateurAsync::AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur,
                                                              const TypeMotDePasseOffusque& AMotDePasse,
                                                              uint32_t ANumeroServeurDonneesDuModifiant) {
  Operation(PeutGererSecuriteCompte(ANumeroUtilisateur), {}, [&] {
    ServiceUtilisateur()->AffecterMotDePassePersonnalise(ANumeroUtilisateur, AMotDePasse,
                                                         ANumeroServeurDonneesDuModifiant);
  });
}

void TServiceUtilisateurAsync::ModifierEmail(uint32_t ANumeroUtilisateur, const TypeChaineChiffreeSensible& AEmail) {
  Operation(PossedeDroit<IDroitAdministrationUtilisateurs>(), {},
            [&] { ServiceUtilisateur()->ModifierEmail(ANumeroUtilisateur, AEmail); });
}

void TServiceUtilisateurAsync::ModifierIndicatifTelephonePortable(uint32_t ANumeroUtilisateur,
                                                                  const String& AIndicatif) {
  Operation(PossedeDroit<IDroitAdministrationUtilisateurs>(), {},
            [&] { ServiceUtilisateur()->ModifierIndicatifTelephonePortable(ANumeroUtilisateur, AIndicatif); });
}

void TServiceUtilisateurAsync::ModifierNumeroTelephonePortable(uint32_t ANumeroUtilisateur, const String& ANumero) {
  Operation(PossedeDroit<IDroitAdministrationUtilisateurs>(), {},
            [&] { ServiceUtilisateur()->ModifierNumeroTelephonePortable(ANumeroUtilisateur, ANumero); });
}

void TServiceUtilisateurAsync::ModifierIdentifiantCAS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) {
  Operation(PossedeDroit<IDroitAdministrationUtilisateurs>(), {},
            [&] { ServiceUtilisateur()->ModifierIdentifiantCAS(ANumeroUtilisateur, AIdentifiant); });
}

}  // namespace ql
