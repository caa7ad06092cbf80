// The remote service that places users and usage profiles into the
// sub-families of the families (one relation record each). A relation
// takes the family of its sub-family (0 when the sub-family does not
// exist); the service checks neither that the family classifies that kind
// of element nor that the element is already placed: the relations table
// refuses what its references and its unique placement forbid. Every
// operation needs IDroitAdministrationUtilisateurs; each change is announced
// to the data servers (GOSBP_RelationFamille) after the outermost commit.
// On the wire the element's number is read in the table its kind names
// (users or usage profiles).
//
//   GetServiceRelationFamilleBU(*base)->Creer(GFBU_Utilisateur, utilisateur, sousFamille, numero);
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/contrats/I_ServicesFamillesLieuxBU.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"

namespace ql {

class TXiRelationFamilleBU;

class TServiceRelationFamilleBU : public TImplemente<TServiceBaseUtilisateurs, IServiceRelationFamilleBU> {
  QL_CLASSE(TServiceRelationFamilleBU, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  void Creer(TypeGenreFamilleBU AGenreElement, uint32_t ANumeroElement, uint32_t ANumeroSousFamille,
             uint32_t& ANumeroCree) override;
  void Supprimer(uint32_t ANumeroRelationFamille) override;
  // Supprimer for each number, under the caller's option (in a transaction
  // only with OOT_AnnulerSiErreur).
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauRelationsFamilles,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiRelationFamilleBU& Relations() const;
};

}  // namespace ql
