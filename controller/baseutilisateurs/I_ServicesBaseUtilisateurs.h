// The user-base services the initial-article managers create their articles
// through. Each call may raise (rights, validation, remote errors).
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceUtilisateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B1C705AE-3A73-4EF6-856F-5CF1B21568B1}");

  // ANumero: the new user's number.
  virtual void CreerUtilisateur(int32_t AOptions, const String& ANom, int32_t AReserve, const String& ALogin,
                                TypeFonctionsUtilisateur AFonctions, uint32_t& ANumero) = 0;
};
QL_SERVICE_INVOCABLE(IServiceUtilisateur, (CreerUtilisateur, "AOptions, ANom, AReserve, ALogin, AFonctions, out ANumero"))

struct IServiceGroupeUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1AF51947-CC40-42EC-A8EA-81C28C360212}");

  // The new profile's number.
  virtual uint32_t CreerGroupe(bool AFlag, const String& ANom, uint8_t AAutorisation1, uint8_t AAutorisation2,
                               const std::vector<uint8_t>& ADroits) = 0;
  virtual uint32_t CreerGroupeAvecOrigine(bool AFlag, TypeOrigineCreationGroupeUtilisateur AOrigine,
                                          const String& ANom, uint8_t AAutorisation1, uint8_t AAutorisation2,
                                          const std::vector<uint8_t>& ADroits) = 0;
  virtual void SetDroitsGroupe(uint32_t ANumero, const std::vector<uint8_t>& ADroits) = 0;
};
QL_SERVICE_INVOCABLE(IServiceGroupeUtilisateurs,
                     (CreerGroupe, "AFlag, ANom, AAutorisation1, AAutorisation2, ADroits"),
                     (CreerGroupeAvecOrigine, "AFlag, AOrigine, ANom, AAutorisation1, AAutorisation2, ADroits"),
                     (SetDroitsGroupe, "ANumero, ADroits"))

}  // namespace ql
