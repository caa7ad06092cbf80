// The remote service that edits the countries of the user base, and the
// deletion of a place (country, region or city) that the three place
// services share. Every operation needs IDroitAdministrationUtilisateurs.
// Names and nationalities are stored trimmed (characters up to U+0020 at
// both ends) and may not be empty; the code is stored as given. The service
// checks no uniqueness: what the countries table refuses (its unique names
// and nationalities) is refused by the table's own error.
//
//   CreerService<TServicePaysBU>(liste, base, netBase);
//   GetServiceBaseUTI<IServicePaysBU>(*base)->Creer(u" France ", u"Française", u"FR", numero);  // "France"
//   GetServiceBaseUTI<IServicePaysBU>(*base)->Supprimer(numero);  // its users first lose their country
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"
#include "controller/baseutilisateurs/contrats/I_ServicesFamillesLieuxBU.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TXiPaysBU;

QL_RESOURCESTRING(ServicePaysBU_RS_PaysSansNom, u"Pays sans nom interdit")
QL_RESOURCESTRING(ServicePaysBU_RS_PaysSansNationalite, u"Pays sans nationalité interdit")

// The operation of the user service that sets one place field of users.
using TModificationLieuUtilisateurs = IPtr<IResultat> (IServiceUtilisateur::*)(std::span<const uint32_t>, uint32_t,
                                                                                TypeOptionOperationTableau);

// ATexte trimmed; Exception AMessageVide when nothing is left.
String TexteLieuRogne(StringView ATexte, const TResourceString& AMessageVide);

// Deletes place ANumero of ATable (EExceptionArticleInexistant when missing,
// the default-article error when the table keeps it): the users of
// AUtilisateurs, those that refer to it, first lose it through the user
// service's AModification (place 0, OOT_AnnulerSiErreur). Runs in the
// caller's transaction, so that a failure leaves the place and every user
// as they were.
void SupprimerLieuBU(TBaseXiUTI& ABase, TXiClientServeur_& ATable, uint32_t ANumero,
                     const std::vector<uint32_t>& AUtilisateurs, TModificationLieuUtilisateurs AModification);

class TServicePaysBU : public TImplemente<TServiceBaseUtilisateurs, IServicePaysBU> {
  QL_CLASSE(TServicePaysBU, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // Checks the name before the nationality.
  void Creer(const String& ANom, const String& ANationalite, const String& ACode, uint32_t& ANumeroCree) override;
  void ModifierNom(uint32_t ANumeroPays, const String& ANom) override;
  void ModifierNationalite(uint32_t ANumeroPays, const String& ANationalitePays) override;
  // The code as given: neither trimmed nor checked.
  void ModifierCode(uint32_t ANumeroPays, const String& ACodePays) override;
  // In a transaction: the users of the country first lose it.
  void Supprimer(uint32_t ANumeroPays) override;
  // Supprimer for each number, under the caller's option (in a transaction
  // only with OOT_AnnulerSiErreur).
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauPays,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiPaysBU& Pays() const;
  // Checks that the table allows the change, reads the country, lets
  // AChangement validate and change the record, writes it back.
  template <class F>
  void ModifierPays(uint32_t ANumeroPays, F&& AChangement);
};

}  // namespace ql
