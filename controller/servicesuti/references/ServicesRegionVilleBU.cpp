/*
 * Edits the regions and the cities of the user base, with the same five steps for each kind of
 * place. Each public method runs its work inside Operation, reaches its table through Regions() or
 * Villes(), and writes whole records back. Deletion also reaches the users' table, because the
 * users that refer to the place must lose it first. The array deletions loop over the single one,
 * so both follow the same rule.
 */
#include "controller/servicesuti/references/ServicesRegionVilleBU.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/servicesuti/references/ServicePaysBU.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

// ---- Regions

TXiRegionBU& TServiceRegionBU::Regions() const { return *GetBaseUTI()->GetTable<TXiRegionBU>(); }

void TServiceRegionBU::Creer(const String& ANom, uint32_t& ANumeroCree) {
  Operation<&IServiceRegionBU::Creer>({}, [&] {
    // Starting from the table's own new content leaves Nom as the one field this method has to
    // fill.
    TypeRegionBU region = Regions().NouveauContenu();
    region.Nom = TexteLieuRogne(ANom, ServicesRegionVilleBU_RS_RegionSansNom);
    // ANumeroCree is written only once CreerArticle has returned, so a failure before that leaves
    // the caller's variable as it was.
    ANumeroCree = Regions().CreerArticle(region);
  });
}

void TServiceRegionBU::ModifierNom(uint32_t ANumeroRegion, const String& ANom) {
  Operation<&IServiceRegionBU::ModifierNom>({}, [&] {
    // The check comes before the read and the write, so a region that may not be modified is
    // neither loaded nor changed.
    VerifierArticleModifiable(Regions(), ANumeroRegion);
    TypeRegionBU region = Regions().GetArticle(ANumeroRegion);
    region.Nom = TexteLieuRogne(ANom, ServicesRegionVilleBU_RS_RegionSansNom);
    Regions().ModifierArticle(ANumeroRegion, region);
  });
}

void TServiceRegionBU::Supprimer(uint32_t ANumeroRegion) {
  Operation<&IServiceRegionBU::Supprimer>({.Transaction = true}, [&] {
    TBaseXiUTI& base = *GetBaseUTI();
    // The users' numbers are an argument, so they are gathered before SupprimerLieuBU starts to
    // detach anyone. ModifierTableauRegion is the users' service method that goes with this kind
    // of place; the city version passes ModifierTableauVille.
    SupprimerLieuBU(base, Regions(), ANumeroRegion,
                    base.GetTable<TXiUtilisateur>()->GetNumerosParRegion(ANumeroRegion),
                    &IServiceUtilisateur::ModifierTableauRegion);
  });
}

IPtr<IResultat> TServiceRegionBU::SupprimerTableau(std::span<const uint32_t> ATableauRegions,
                                                   TypeOptionOperationTableau AOption) {
  // With OOT_AnnulerSiErreur one transaction spans the whole array; with another option this level
  // opens none and each Supprimer asks for its own.
  return Operation<&IServiceRegionBU::SupprimerTableau>({.Transaction = AOption == OOT_AnnulerSiErreur},
                   [&] {
                     return ExecuterOperationTableau(ATableauRegions, AOption,
                                                     TypeGenreResultatTableauPartiel::Suppression, &Regions(),
                                                     [&](uint32_t ANumero) { Supprimer(ANumero); });
                   });
}

void TServiceRegionBU::DeclarerProxies() {
  // Each entry ties a parameter name used by the methods above to the table its numbers belong to.
  TXiRegionBU* regions = &Regions();
  DeclarerServiceUTI<IServiceRegionBU>(
      {{u"ANumeroCree", regions}, {u"ANumeroRegion", regions}, {u"ATableauRegions.Elements", regions}});
}

// ---- Cities

TXiVilleBU& TServiceVilleBU::Villes() const { return *GetBaseUTI()->GetTable<TXiVilleBU>(); }

void TServiceVilleBU::Creer(const String& ANom, uint32_t& ANumeroCree) {
  Operation<&IServiceVilleBU::Creer>({}, [&] {
    TypeVilleBU ville = Villes().NouveauContenu();
    ville.Nom = TexteLieuRogne(ANom, ServicesRegionVilleBU_RS_VilleSansNom);
    ANumeroCree = Villes().CreerArticle(ville);
  });
}

void TServiceVilleBU::ModifierNom(uint32_t ANumeroVille, const String& ANom) {
  Operation<&IServiceVilleBU::ModifierNom>({}, [&] {
    VerifierArticleModifiable(Villes(), ANumeroVille);
    TypeVilleBU ville = Villes().GetArticle(ANumeroVille);
    // The name is trimmed before it is stored: u" Lyon " becomes u"Lyon".
    ville.Nom = TexteLieuRogne(ANom, ServicesRegionVilleBU_RS_VilleSansNom);
    Villes().ModifierArticle(ANumeroVille, ville);
  });
}

void TServiceVilleBU::Supprimer(uint32_t ANumeroVille) {
  Operation<&IServiceVilleBU::Supprimer>({.Transaction = true}, [&] {
    TBaseXiUTI& base = *GetBaseUTI();
    // Same deletion as for a region, with the users found by city.
    SupprimerLieuBU(base, Villes(), ANumeroVille, base.GetTable<TXiUtilisateur>()->GetNumerosParVille(ANumeroVille),
                    &IServiceUtilisateur::ModifierTableauVille);
  });
}

IPtr<IResultat> TServiceVilleBU::SupprimerTableau(std::span<const uint32_t> ATableauVilles,
                                                  TypeOptionOperationTableau AOption) {
  return Operation<&IServiceVilleBU::SupprimerTableau>({.Transaction = AOption == OOT_AnnulerSiErreur},
                   [&] {
                     return ExecuterOperationTableau(ATableauVilles, AOption,
                                                     TypeGenreResultatTableauPartiel::Suppression, &Villes(),
                                                     [&](uint32_t ANumero) { Supprimer(ANumero); });
                   });
}

void TServiceVilleBU::DeclarerProxies() {
  TXiVilleBU* villes = &Villes();
  DeclarerServiceUTI<IServiceVilleBU>(
      {{u"ANumeroCree", villes}, {u"ANumeroVille", villes}, {u"ATableauVilles.Elements", villes}});
}

}  // namespace ql
