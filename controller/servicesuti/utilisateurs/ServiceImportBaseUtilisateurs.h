// The remote service that merges another user-base file (its bytes) into
// the user base. The bytes are read into a private temporary base that the
// user-base manager of the process makes (IGestionNetBaseUtilisateurs::
// CreerBaseTemporaire); every number read from it is translated into the
// number of the matching record here by a TTranslateurCle. Groups are
// matched by origin then by name, users by login then by name and first
// name, models and families by name; what has no match is created through
// the sibling services (their checks apply) when OR_Creer is asked, what
// has one is updated when OR_MettreAJour is.
//
// The whole call is one transaction of the base: the base is either merged
// or left as it was. A record that fails on its own (a group, a user, an
// assignment) is skipped as a whole, its own sub-transaction rolled back;
// a model, family, relation or known device that cannot be created ends the
// call and rolls everything back. Bytes that do not read end the call with
// the reader's exception before anything changes.
//
// The import never makes a super administrator and never takes over an
// account that exists: FU_SuperAdministrateur of an imported user is
// dropped, a super administrator here is never touched, and a user matched
// here keeps its authentication secret, its two-factor settings and its
// functions, only its other fields being copied. A user the import creates
// keeps its imported secret.
//
//   uint32_t groupesCrees = 0, groupesModifies = 0, crees = 0, modifies = 0;
//   GetServiceBaseUTI<IServiceImportBaseUtilisateurs>(*base)->FusionnerDonnees(
//       octets, {GCM_ZTB, GCM_VIESCOLAIRE}, {OR_Creer, OR_MettreAJour},
//       groupesCrees, groupesModifies, crees, modifies);
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/contrats/I_ServiceImportBaseUtilisateurs.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

QL_RESOURCESTRING(ServiceImportBaseUtilisateurs_RS_PrefixeFichier, u"import")

class TServiceImportBaseUtilisateurs : public TImplemente<TServiceBaseUtilisateurs, IServiceImportBaseUtilisateurs> {
  QL_CLASSE(TServiceImportBaseUtilisateurs, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  [[nodiscard]] IPtr<IResultat> RecupererDonnees(const std::vector<uint8_t>& ABaseUtilisateurs,
                                                 TypeGenresClientMetier AGenresClientMetierSupportes,
                                                 TypeOptionsRecuperation AOptionsRecuperation,
                                                 uint32_t& ANbGroupesUtilisateursCrees,
                                                 uint32_t& ANbGroupesUtilisateursModifies,
                                                 uint32_t& ANbUtilisateursCrees, uint32_t& ANbUtilisateursModifies,
                                                 bool& AIdentifierPrenoms) override;
  [[nodiscard]] IPtr<IResultat> FusionnerDonnees(const std::vector<uint8_t>& ABaseUtilisateurs,
                                                 TypeGenresClientMetier AGenresClientMetierSupportes,
                                                 TypeOptionsRecuperation AOptionsRecuperation,
                                                 uint32_t& ANbGroupesUtilisateursCrees,
                                                 uint32_t& ANbGroupesUtilisateursModifies,
                                                 uint32_t& ANbUtilisateursCrees,
                                                 uint32_t& ANbUtilisateursModifies) override;

 protected:
  void DeclarerProxies() override;

 private:
  struct TCompteurs {
    uint32_t& GroupesCrees;
    uint32_t& GroupesModifies;
    uint32_t& UtilisateursCrees;
    uint32_t& UtilisateursModifies;
  };
  class TImport;

  // The import of the operation AMethode, under its right.
  template <auto AMethode>
  void Importer(const std::vector<uint8_t>& AOctets, TypeGenresClientMetier AGenres, TypeOptionsRecuperation AOptions,
                const TCompteurs& ACompteurs, bool* AIdentifierPrenoms);
};

}  // namespace ql
