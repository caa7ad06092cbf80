// The controller's interventions on its user base: while the groups table
// is read from the file, each group's functional rights are brought up to
// this program. An administrators' group receives the administrators'
// default rights at every load; any other group read from a file of an
// older version receives the rights introduced since, according to its
// authorisation and to the rights it already holds (MettreAJourDroits).
//
//   netBase->SetInterventions(Creer<TInterventionsBaseUtilisateursKX>(baseUTI));
//
// Stateless between groups; it lives as long as the database object that
// holds it.
#pragma once

#include "controller/baseutilisateurs/InterventionsBaseUtilisateurs.h"
#include "controller/logins/EnsembleDroitsFonctionnels.h"
#include "framework/application/Type_GenreAutorisation.h"
#include "framework/application/Type_Version.h"

namespace ql {

class TInterventionsBaseUtilisateursKX : public TInterventionsBaseUtilisateurs {
  QL_CLASSE(TInterventionsBaseUtilisateursKX, TInterventionsBaseUtilisateurs)

 public:
  // ABase: the user base (not owned; it outlives the object).
  explicit TInterventionsBaseUtilisateursKX(TBaseXiUTI* ABase) : TInterventionsBaseUtilisateurs(ABase, true) {}

  // Adds DroitsFonctionnelsAdminParDefaut(GA_Admin) to the group's rights,
  // whatever the file's version.
  void SurGroupeAdministration(TNetBaseUTI& ABase, TypeGroupeUtilisateurs& AGroupe,
                               const std::vector<uint8_t>& AAnciensDroitsClient1,
                               const std::vector<uint8_t>& AAnciensDroitsClient2) override;
  // The group's rights brought up from the version of the file ABase read.
  void SurGroupeFormatAnterieur(TNetBaseUTI& ABase, TypeGroupeUtilisateurs& AGroupe) override;

  // ADroits of a group of authorisation AAutorisation read from a file of
  // version AVersionFichier (taken as four numbers, missing ones 0), with
  // the rights introduced since: first the changes the version's form calls
  // for (the early numbering of the first releases, 3.0.0.0), then those of
  // every later release, oldest first, each looking at the rights as the
  // earlier ones left them. A version at or after the last release changes
  // nothing.
  [[nodiscard]] static TypeEnsembleDroitsFonctionnels MettreAJourDroits(const TypeVersion& AVersionFichier,
                                                                        TypeGenreAutorisation AAutorisation,
                                                                        TypeEnsembleDroitsFonctionnels ADroits);
};

}  // namespace ql
