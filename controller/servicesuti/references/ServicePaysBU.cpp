/*
 * Edits country records and holds two helpers for places: one trims and validates a text, the
 * other detaches users from a place before deleting it. The three single-field changes go through
 * ModifierPays, which checks, reads, changes and writes back one record. Bulk deletion calls
 * Supprimer for each number, so both paths detach users in the same way.
 */
#include "controller/servicesuti/references/ServicePaysBU.h"

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/base/Exception.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/texte/Chaine.h"

namespace ql {

// A text of blanks only, such as three spaces, trims to nothing and throws just like an empty one.
String TexteLieuRogne(StringView ATexte, const TResourceString& AMessageVide) {
  const StringView rogne = Rogner(ATexte);
  if (rogne.empty()) throw Exception(ChargerChaineRessource(AMessageVide));
  return String(rogne);
}

void SupprimerLieuBU(TBaseXiUTI& ABase, TXiClientServeur_& ATable, uint32_t ANumero,
                     const std::vector<uint32_t>& AUtilisateurs, TModificationLieuUtilisateurs AModification) {
  // Checked before any user is touched, so a place that cannot go is refused without calling the
  // user service.
  TServiceBase::VerifierArticleSupprimable(ATable, ANumero);
  if (!AUtilisateurs.empty()) {
    const IPtr<IServiceUtilisateur> service = GetServiceUtilisateur(ABase);
    // AModification is a pointer to a member of the user service, which lets one routine clear
    // whichever place field the caller names. Number 0 stands for no place.
    const IPtr<IResultat> resultat = ((*service).*AModification)(AUtilisateurs, 0, OOT_AnnulerSiErreur);
    // Without this, a failed update would go unnoticed and the place would be deleted below while
    // users still refer to it.
    if (resultat && resultat->EstErreur()) resultat->CreerException()->Lever();
  }
  ATable.SupprimerArticle(ANumero);
}

TXiPaysBU& TServicePaysBU::Pays() const { return *GetBaseUTI()->GetTable<TXiPaysBU>(); }

// AChangement works on a local copy: if it throws, for instance on an empty name, ModifierArticle
// is not reached and the stored country is unchanged.
template <class F>
void TServicePaysBU::ModifierPays(uint32_t ANumeroPays, F&& AChangement) {
  VerifierArticleModifiable(Pays(), ANumeroPays);
  TypePaysBU pays = Pays().GetArticle(ANumeroPays);
  AChangement(pays);
  Pays().ModifierArticle(ANumeroPays, pays);
}

void TServicePaysBU::Creer(const String& ANom, const String& ANationalite, const String& ACode,
                           uint32_t& ANumeroCree) {
  Operation<&IServicePaysBU::Creer>({}, [&] {
    TypePaysBU pays = Pays().NouveauContenu();
    pays.Nom = TexteLieuRogne(ANom, ServicePaysBU_RS_PaysSansNom);
    pays.Nationalite = TexteLieuRogne(ANationalite, ServicePaysBU_RS_PaysSansNationalite);
    pays.Code = ACode;
    // Reached only once both texts are accepted, so a refused name or nationality creates no
    // record and leaves ANumeroCree unassigned.
    ANumeroCree = Pays().CreerArticle(pays);
  });
}

void TServicePaysBU::ModifierNom(uint32_t ANumeroPays, const String& ANom) {
  Operation<&IServicePaysBU::ModifierNom>({}, [&] {
    ModifierPays(ANumeroPays,
                 [&](TypePaysBU& APays) { APays.Nom = TexteLieuRogne(ANom, ServicePaysBU_RS_PaysSansNom); });
  });
}

void TServicePaysBU::ModifierNationalite(uint32_t ANumeroPays, const String& ANationalitePays) {
  Operation<&IServicePaysBU::ModifierNationalite>({}, [&] {
    ModifierPays(ANumeroPays, [&](TypePaysBU& APays) {
      APays.Nationalite = TexteLieuRogne(ANationalitePays, ServicePaysBU_RS_PaysSansNationalite);
    });
  });
}

void TServicePaysBU::ModifierCode(uint32_t ANumeroPays, const String& ACodePays) {
  Operation<&IServicePaysBU::ModifierCode>({}, [&] {
    ModifierPays(ANumeroPays, [&](TypePaysBU& APays) { APays.Code = ACodePays; });
  });
}

void TServicePaysBU::Supprimer(uint32_t ANumeroPays) {
  // The transaction ties together two writes, the users' change and the country's deletion;
  // SupprimerLieuBU opens none itself.
  Operation<&IServicePaysBU::Supprimer>({.Transaction = true}, [&] {
    TBaseXiUTI& base = *GetBaseUTI();
    SupprimerLieuBU(base, Pays(), ANumeroPays, base.GetTable<TXiUtilisateur>()->GetNumerosParPays(ANumeroPays),
                    &IServiceUtilisateur::ModifierTableauPays);
  });
}

IPtr<IResultat> TServicePaysBU::SupprimerTableau(std::span<const uint32_t> ATableauPays,
                                                 TypeOptionOperationTableau AOption) {
  // Under OOT_ContinuerSiErreur only the transaction of each Supprimer applies: with countries 3
  // and 7, a failure on 7 leaves 3 deleted.
  return Operation<&IServicePaysBU::SupprimerTableau>({.Transaction = AOption == OOT_AnnulerSiErreur},
                   [&] {
                     return ExecuterOperationTableau(ATableauPays, AOption, TypeGenreResultatTableauPartiel::Suppression,
                                                     &Pays(), [&](uint32_t ANumero) { Supprimer(ANumero); });
                   });
}

void TServicePaysBU::DeclarerProxies() {
  TXiPaysBU* pays = &Pays();
  DeclarerServiceUTI<IServicePaysBU>(
      {{u"ANumeroCree", pays}, {u"ANumeroPays", pays}, {u"ATableauPays.Elements", pays}});
}

}  // namespace ql
