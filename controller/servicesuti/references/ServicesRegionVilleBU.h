// The remote services that edit the regions and the cities of the user
// base, as the countries' service edits countries (ServicePaysBU.h): a name
// alone, stored trimmed and never empty; a deletion first takes the place
// away from the users that refer to it. Every operation needs
// IDroitAdministrationUtilisateurs.
//
//   GetServiceBaseUTI<IServiceVilleBU>(*base)->Creer(u"Lyon", numero);
//   GetServiceBaseUTI<IServiceVilleBU>(*base)->Supprimer(numero);   // its users' NumeroVille becomes 0
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/contrats/I_ServicesFamillesLieuxBU.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TXiRegionBU;
class TXiVilleBU;

QL_RESOURCESTRING(ServicesRegionVilleBU_RS_RegionSansNom, u"Région sans nom interdit")
QL_RESOURCESTRING(ServicesRegionVilleBU_RS_VilleSansNom, u"Ville sans nom interdit")

class TServiceRegionBU : public TImplemente<TServiceBaseUtilisateurs, IServiceRegionBU> {
  QL_CLASSE(TServiceRegionBU, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  void Creer(const String& ANom, uint32_t& ANumeroCree) override;
  void ModifierNom(uint32_t ANumeroRegion, const String& ANom) override;
  // In a transaction: the users of the region first lose it.
  void Supprimer(uint32_t ANumeroRegion) override;
  // Supprimer for each number, under the caller's option (in a transaction
  // only with OOT_AnnulerSiErreur).
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauRegions,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiRegionBU& Regions() const;
};

class TServiceVilleBU : public TImplemente<TServiceBaseUtilisateurs, IServiceVilleBU> {
  QL_CLASSE(TServiceVilleBU, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  void Creer(const String& ANom, uint32_t& ANumeroCree) override;
  void ModifierNom(uint32_t ANumeroVille, const String& ANom) override;
  // In a transaction: the users of the city first lose it.
  void Supprimer(uint32_t ANumeroVille) override;
  // Supprimer for each number, under the caller's option (in a transaction
  // only with OOT_AnnulerSiErreur).
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauVilles,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiVilleBU& Villes() const;
};

}  // namespace ql
