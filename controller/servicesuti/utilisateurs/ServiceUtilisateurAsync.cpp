/*
 * Forwards six user modifications to the synchronous user service found on the same base. Each
 * public method hands Operation its interface method as template argument and a lambda making the
 * synchronous call; the two password methods first work out a yes or no about the target user and
 * pass it along. No state is kept here between calls: rights and service are looked up again each
 * time.
 */
#include "controller/servicesuti/utilisateurs/ServiceUtilisateurAsync.h"

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

void TServiceUtilisateurAsync::DeclarerProxies() {
  TBaseXiUTI& base = *GetBaseUTI();
  // The keys are the parameter names of the interface methods, spelled exactly, each tied to the
  // table its number refers to. Renaming a parameter there means renaming its key here.
  DeclarerServiceUTI<IServiceUtilisateurAsync>(
      {{u"ANumeroUtilisateur", base.GetTable<TXiUtilisateur>()},
       {u"ANumeroServeurDonneesDuModifiant", base.GetTable<TXiServeurDonnees>()}});
}

bool TServiceUtilisateurAsync::PeutAffecterMotDePasse(uint32_t ANumeroUtilisateur,
                                                      uint32_t ANumeroServeurDonnees) const {
  // The right is asked for at each call. The order of the && matters: droit is used only once
  // TryGet has succeeded, so a caller without this right gets false instead of a call through an
  // empty pointer.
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
  // The right is evaluated before Operation is entered. The lambda captures the parameters by
  // reference, so it is valid only until this method returns and must not be kept for later.
  Operation<&IServiceUtilisateurAsync::AffecterMotDePasseInitial>(
      PeutAffecterMotDePasse(ANumeroUtilisateur, ANumeroServeurDonneesDuModifiant), {}, [&] {
    ServiceUtilisateur()->AffecterMotDePasseInitial(ANumeroUtilisateur, AMotDePasse, ANumeroServeurDonneesDuModifiant);
  });
}

void TServiceUtilisateurAsync::AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur,
                                                              const TypeMotDePasseOffusque& AMotDePasse,
                                                              uint32_t ANumeroServeurDonneesDuModifiant) {
  // Unlike the initial password, the question here depends on the user alone; the data server
  // number is only passed on to the synchronous service.
  Operation<&IServiceUtilisateurAsync::AffecterMotDePassePersonnalise>(
      PeutGererSecuriteCompte(ANumeroUtilisateur), {}, [&] {
    ServiceUtilisateur()->AffecterMotDePassePersonnalise(ANumeroUtilisateur, AMotDePasse,
                                                         ANumeroServeurDonneesDuModifiant);
  });
}

void TServiceUtilisateurAsync::ModifierEmail(uint32_t ANumeroUtilisateur, const TypeChaineChiffreeSensible& AEmail) {
  // No answer about the particular user is passed here, unlike for the passwords; the same holds
  // for the phone and CAS methods below.
  Operation<&IServiceUtilisateurAsync::ModifierEmail>({},
            [&] { ServiceUtilisateur()->ModifierEmail(ANumeroUtilisateur, AEmail); });
}

void TServiceUtilisateurAsync::ModifierIndicatifTelephonePortable(uint32_t ANumeroUtilisateur,
                                                                  const String& AIndicatif) {
  Operation<&IServiceUtilisateurAsync::ModifierIndicatifTelephonePortable>({},
            [&] { ServiceUtilisateur()->ModifierIndicatifTelephonePortable(ANumeroUtilisateur, AIndicatif); });
}

void TServiceUtilisateurAsync::ModifierNumeroTelephonePortable(uint32_t ANumeroUtilisateur, const String& ANumero) {
  Operation<&IServiceUtilisateurAsync::ModifierNumeroTelephonePortable>({},
            [&] { ServiceUtilisateur()->ModifierNumeroTelephonePortable(ANumeroUtilisateur, ANumero); });
}

void TServiceUtilisateurAsync::ModifierIdentifiantCAS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) {
  Operation<&IServiceUtilisateurAsync::ModifierIdentifiantCAS>({},
            [&] { ServiceUtilisateur()->ModifierIdentifiantCAS(ANumeroUtilisateur, AIdentifiant); });
}

}  // namespace ql
