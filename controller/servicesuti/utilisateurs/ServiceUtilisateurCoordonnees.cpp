#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"
#include "framework/base/Exception.h"

namespace ql {
namespace {
[[noreturn]] void ServiceUtilisateurCoordNonConstruit() { throw Exception(u"Opération non construite"); }
}  // namespace

void TServiceUtilisateur::ModifierAdresse1(uint32_t, const TypeChaineChiffree&) {
  ServiceUtilisateurCoordNonConstruit();
}

void TServiceUtilisateur::ModifierAdresse2(uint32_t, const TypeChaineChiffree&) {
  ServiceUtilisateurCoordNonConstruit();
}

void TServiceUtilisateur::ModifierAdresse3(uint32_t, const TypeChaineChiffree&) {
  ServiceUtilisateurCoordNonConstruit();
}

void TServiceUtilisateur::ModifierAdresse4(uint32_t, const TypeChaineChiffree&) {
  ServiceUtilisateurCoordNonConstruit();
}

IPtr<IResultat> TServiceUtilisateur::ModifierTableauCodePostal(std::span<const uint32_t>, const TypeChaineChiffree&,
                                                               TypeOptionOperationTableau) {
  ServiceUtilisateurCoordNonConstruit();
}

IPtr<IResultat> TServiceUtilisateur::ModifierTableauVille(std::span<const uint32_t>, uint32_t,
                                                          TypeOptionOperationTableau) {
  ServiceUtilisateurCoordNonConstruit();
}

IPtr<IResultat> TServiceUtilisateur::ModifierTableauRegion(std::span<const uint32_t>, uint32_t,
                                                           TypeOptionOperationTableau) {
  ServiceUtilisateurCoordNonConstruit();
}

IPtr<IResultat> TServiceUtilisateur::ModifierTableauPays(std::span<const uint32_t>, uint32_t,
                                                         TypeOptionOperationTableau) {
  ServiceUtilisateurCoordNonConstruit();
}

void TServiceUtilisateur::ModifierEmail(uint32_t, const TypeChaineChiffreeSensible&) {
  ServiceUtilisateurCoordNonConstruit();
}

void TServiceUtilisateur::ModifierIndicatifTelephonePortable(uint32_t, const String&) {
  ServiceUtilisateurCoordNonConstruit();
}

void TServiceUtilisateur::ModifierNumeroTelephonePortable(uint32_t, const String&) {
  ServiceUtilisateurCoordNonConstruit();
}

void TServiceUtilisateur::ModifierIndicatifTelephoneFixe(uint32_t, const String&) {
  ServiceUtilisateurCoordNonConstruit();
}

void TServiceUtilisateur::ModifierNumeroTelephoneFixe(uint32_t, const String&) {
  ServiceUtilisateurCoordNonConstruit();
}

void TServiceUtilisateur::ModifierIdentifiantLDAP(uint32_t, const String&) { ServiceUtilisateurCoordNonConstruit(); }

void TServiceUtilisateur::ModifierIdentifiantCAS(uint32_t, const String&) { ServiceUtilisateurCoordNonConstruit(); }

void TServiceUtilisateur::EffacerIdentifiantCASTableau(std::span<const uint32_t>) {
  ServiceUtilisateurCoordNonConstruit();
}

void TServiceUtilisateur::ModifierIdentifiantADFS(uint32_t, const String&) { ServiceUtilisateurCoordNonConstruit(); }

void TServiceUtilisateur::EffacerIdentifiantADFSTableau(std::span<const uint32_t>) {
  ServiceUtilisateurCoordNonConstruit();
}

void TServiceUtilisateur::ModifierIdentifiantSAML(uint32_t, const String&) { ServiceUtilisateurCoordNonConstruit(); }

void TServiceUtilisateur::EffacerIdentifiantSAMLTableau(std::span<const uint32_t>) {
  ServiceUtilisateurCoordNonConstruit();
}

}  // namespace ql
