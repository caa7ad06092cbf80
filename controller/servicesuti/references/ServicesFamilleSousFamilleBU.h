// The remote services that edit the families of the user base and their
// sub-families. A family says what it classifies (users, usage profiles:
// never nothing); users and profiles are placed into its sub-families by
// the family relations (ServiceRelationFamilleBU.h). A family or sub-family
// created without an identity gets a new GUID that no other of its table
// holds; one re-created keeps the GUID it is given. Names are stored as
// given, empty ones too. Every operation needs
// IDroitAdministrationUtilisateurs; each change is announced to the data
// servers (GOSBP_Famille, GOSBP_SousFamille) after the outermost commit.
//
//   familles->Recreer({u"Classes", guidClasses}, std::vector<TypeNomEtGUID>{{u"3e A", guid3A}},
//                     {GFBU_Utilisateur}, numero);      // one transaction, both GUIDs kept
//   familles->Supprimer(numero);                        // its relations and sub-families go too
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/contrats/I_ServicesFamillesLieuxBU.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"

namespace ql {

class TXiFamilleBU;
class TXiSousFamilleBU;

QL_RESOURCESTRING(ServicesFamilleSousFamilleBU_RS_GenresObligatoires,
                  u"Il est impératif de renseigner le champs \"Utilisée pour\"")
QL_RESOURCESTRING(ServicesFamilleSousFamilleBU_RS_CreationImpossible, u"Création impossible !")

class TServiceFamilleBU : public TImplemente<TServiceBaseUtilisateurs, IServiceFamilleBU> {
  QL_CLASSE(TServiceFamilleBU, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // EExceptionSerialisableAvecTitre when AGenres is empty.
  void Creer(const String& ANom, TypeGenresFamillesBU AGenres, uint32_t& ANumeroCree) override;
  // In a transaction: the family with its GUID, then each sub-family with
  // its own through the sub-family service; any failure undoes it all.
  void Recreer(const TypeNomEtGUID& AInfosFamille, std::span<const TypeNomEtGUID> AInfosSousFamille,
               TypeGenresFamillesBU AGenres, uint32_t& ANumeroCree) override;
  void ModifierNom(uint32_t ANumeroFamille, const String& ANom) override;
  // For each family, under the caller's option (in a transaction only with
  // OOT_AnnulerSiErreur): each kind added when asked, withdrawn when not
  // asked, which TResultatBaseModificationElementImpossible refuses while a
  // relation of that kind is in the family or when no kind would be left.
  // A family already holding what is asked is not written.
  [[nodiscard]] IPtr<IResultat> ModifierGenresTableau(std::span<const uint32_t> ATableauFamilles,
                                                      TypeGenresFamillesBU AGenres,
                                                      TypeOptionOperationTableau AOption) override;
  // In a transaction: the family's relations, then its sub-families, go
  // through their services (OOT_ContinuerSiErreur, failures left to the
  // family's own deletion, which the table refuses while anything still
  // refers to it), then the family.
  void Supprimer(uint32_t ANumeroFamille) override;
  // Supprimer for each number, under the caller's option (in a transaction
  // only with OOT_AnnulerSiErreur).
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauFamilles,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiFamilleBU& Familles() const;
  // The family's creation, signalled; AGUID null: a new unique one.
  uint32_t CreerFamille(const String& ANom, const TGUID& AGUID, TypeGenresFamillesBU AGenres);
  void ModifierGenres(uint32_t ANumeroFamille, TypeGenresFamillesBU AGenres);
};

class TServiceSousFamilleBU : public TImplemente<TServiceBaseUtilisateurs, IServiceSousFamilleBU> {
  QL_CLASSE(TServiceSousFamilleBU, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // The family is not looked up: the table refuses a number of no family.
  void Creer(const String& ANom, uint32_t ANumeroFamille, uint32_t& ANumeroCree) override;
  // AGUID kept as given (a new one when null).
  void Recreer(const String& ANom, const TGUID& AGUID, uint32_t ANumeroFamille, uint32_t& ANumeroCree) override;
  void ModifierNom(uint32_t ANumeroSousFamille, const String& ANom) override;
  // In a transaction: the sub-family's relations go through their service
  // (OOT_ContinuerSiErreur), then the sub-family.
  void Supprimer(uint32_t ANumeroSousFamille) override;
  // Supprimer for each number, under the caller's option (in a transaction
  // only with OOT_AnnulerSiErreur).
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauSousFamilles,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiSousFamilleBU& SousFamilles() const;
  uint32_t CreerSousFamille(const String& ANom, const TGUID& AGUID, uint32_t ANumeroFamille);
};

}  // namespace ql
