#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/base/Exception.h"

namespace ql {

namespace {
[[noreturn]] void ServiceUtilisateurNonConstruit() { throw Exception(u"Opération non construite"); }
}  // namespace

void TServiceUtilisateur::Creer(const String&, const String&, const String&, const TypeLoginOffusque&,
                                TypeFonctionsUtilisateur, uint32_t&) {
  ServiceUtilisateurNonConstruit();
}

void TServiceUtilisateur::CreerEtAffecterAuGroupe(const String&, const String&, const String&, TypeFonctionsUtilisateur,
                                                  const TypeLoginOffusque&, uint32_t, uint32_t, uint32_t&) {
  ServiceUtilisateurNonConstruit();
}

void TServiceUtilisateur::ModifierCivilite(uint32_t, const String&) { ServiceUtilisateurNonConstruit(); }

void TServiceUtilisateur::ModifierNom(uint32_t, const String&) { ServiceUtilisateurNonConstruit(); }

void TServiceUtilisateur::ModifierPrenom(uint32_t, const String&) { ServiceUtilisateurNonConstruit(); }

void TServiceUtilisateur::GererDesactivation(uint32_t, bool) { ServiceUtilisateurNonConstruit(); }

void TServiceUtilisateur::ModifierFonctions(uint32_t, TypeFonctionsUtilisateur) { ServiceUtilisateurNonConstruit(); }

void TServiceUtilisateur::AjouterFonctions(uint32_t, TypeFonctionsUtilisateur) { ServiceUtilisateurNonConstruit(); }

void TServiceUtilisateur::RetirerFonctions(uint32_t, TypeFonctionsUtilisateur) { ServiceUtilisateurNonConstruit(); }

void TServiceUtilisateur::ModifierAdminPotentiel(uint32_t, bool) { ServiceUtilisateurNonConstruit(); }

IPtr<IResultat> TServiceUtilisateur::ModifierTableauAdminPotentiel(std::span<const uint32_t>, bool) {
  ServiceUtilisateurNonConstruit();
}

void TServiceUtilisateur::ModifierSuperAdministrateur(uint32_t, bool) { ServiceUtilisateurNonConstruit(); }

IPtr<IResultat> TServiceUtilisateur::ModifierTableauSuperAdministrateur(std::span<const uint32_t>, bool) {
  ServiceUtilisateurNonConstruit();
}

void TServiceUtilisateur::Supprimer(uint32_t) { ServiceUtilisateurNonConstruit(); }

IPtr<IResultat> TServiceUtilisateur::SupprimerTableau(std::span<const uint32_t>) { ServiceUtilisateurNonConstruit(); }

uint32_t TServiceUtilisateur::CreerUtilisateur(const String&, const String&, const String&, const TypeLoginOffusque&,
                                               TypeFonctionsUtilisateur) {
  ServiceUtilisateurNonConstruit();
}

TXiUtilisateur& TServiceUtilisateur::Utilisateurs() const { return *GetBaseUTI()->GetTable<TXiUtilisateur>(); }

void TServiceUtilisateur::DeclarerProxies() { DeclarerServiceUTI<IServiceUtilisateur>({}); }

}  // namespace ql
