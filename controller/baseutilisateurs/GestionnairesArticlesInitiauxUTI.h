// The managers that make sure a user base is never without its single data
// server, its supervisor and its administration profile. Each looks its
// article up in the base's table and, when it is missing and the mode allows
// creating, creates it through the base's user-base service; a failing
// service is swallowed (the number stays 0), so that opening a base never
// fails because of an initial article: the next opening tries again.
//
//   netBase->SetGestionnaireUtilisateurs(Creer<TGestionnaireUtilisateursInitiaux>(base, true));
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "data/bases/I_GestionnaireArticlesInitiaux.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(GestionnairesArticlesInitiauxUTI_RS_Superviseur, u"Superviseur")
QL_RESOURCESTRING(GestionnairesArticlesInitiauxUTI_RS_Administration, u"Administration")

// The data server of the single-server configuration.
inline constexpr char16_t kNomServeurDonneesMonoServeur[] = u"MonoServeur";
// FU_UtilisateurBase, FU_AdministrateurReseau, FU_AdminBasePotentiel,
// FU_SuperAdministrateur, FU_SPRHistorique: the byte 199.
inline constexpr TypeFonctionsUtilisateur kFonctionsSuperviseur{FU_UtilisateurBase, FU_AdministrateurReseau,
                                                                FU_AdminBasePotentiel, FU_SuperAdministrateur,
                                                                FU_SPRHistorique};

// The base of the user base's managers: the base (not owned) and its
// services.
class TGestionnaireArticlesInitiauxUTI : public TGestionnaireArticlesInitiaux {
  QL_CLASSE(TGestionnaireArticlesInitiauxUTI, TGestionnaireArticlesInitiaux)

 public:
  explicit TGestionnaireArticlesInitiauxUTI(TBaseXiUTI* ABase) : FBase(ABase) {}
  TBaseXiUTI* GetBase() const { return FBase; }

 private:
  TBaseXiUTI* FBase;
};

class TGestionnaireServeursDonneesInitiaux : public TGestionnaireArticlesInitiauxUTI {
  QL_CLASSE(TGestionnaireServeursDonneesInitiaux, TGestionnaireArticlesInitiauxUTI)

 public:
  using TGestionnaireArticlesInitiauxUTI::TGestionnaireArticlesInitiauxUTI;

 protected:
  // The data server of that system name, created (unless AMode) when
  // missing; 0 when missing and not created.
  uint32_t ChercherOuCreerServeurDonnees(bool AMode, const String& ANomSysteme);
};

class TGestionnaireServeursDonneesInitiauxMonoServeur : public TGestionnaireServeursDonneesInitiaux {
  QL_CLASSE(TGestionnaireServeursDonneesInitiauxMonoServeur, TGestionnaireServeursDonneesInitiaux)

 public:
  using TGestionnaireServeursDonneesInitiaux::TGestionnaireServeursDonneesInitiaux;
  // "MonoServeur", recorded as the single server (0 included) of a base in
  // the single-server mode.
  void AssurerArticlesInitiaux(bool AMode) override;
};

class TGestionnaireUtilisateursInitiaux : public TGestionnaireArticlesInitiauxUTI {
  QL_CLASSE(TGestionnaireUtilisateursInitiaux, TGestionnaireArticlesInitiauxUTI)

 public:
  TGestionnaireUtilisateursInitiaux(TBaseXiUTI* ABase, bool ACreerSuperviseur)
      : TGestionnaireArticlesInitiauxUTI(ABase), FCreerSuperviseur(ACreerSuperviseur) {}
  // Without supervisor creation nothing at all. Otherwise the first user
  // with FU_SPRHistorique, else a new "Superviseur" (login "SPR") unless
  // AMode; recorded as the SPR user and reserved (0 included), and
  // protected.
  void AssurerArticlesInitiaux(bool AMode) override;

 private:
  bool FCreerSuperviseur;
};

class TGestionnaireGroupesUtilisateursInitiaux : public TGestionnaireArticlesInitiauxUTI {
  QL_CLASSE(TGestionnaireGroupesUtilisateursInitiaux, TGestionnaireArticlesInitiauxUTI)

 public:
  using TGestionnaireArticlesInitiauxUTI::TGestionnaireArticlesInitiauxUTI;
  // With bit 0 of the base's second option byte: the profile of origin
  // OCGU_Admin (an "Administration" without origin receives it through the
  // table), recorded as the administrators' profile. Without: an
  // "Administration" profile when no GA_Admin profile exists.
  void AssurerArticlesInitiaux(bool AMode) override;

 protected:
  // The rights a created profile of that authorisation starts with (the 32
  // stored bytes); none here.
  virtual std::vector<uint8_t> GetDroitsGroupe(TypeGenreAutorisation) const { return {}; }
  // The profile of origin AOrigine (1 to 9) or, for OCGU_Utilisateur, named
  // ANom; created through the service when missing and creation is allowed;
  // 0 when missing and not created. AMettreAJourDroits sets an existing
  // system profile's rights.
  uint32_t ChercherOuCreerGroupe(bool AMode, bool AFlag, TypeOrigineCreationGroupeUtilisateur AOrigine,
                                 const String& ANom, uint8_t AAutorisation1, uint8_t AAutorisation2,
                                 const std::vector<uint8_t>& ADroits, bool AMettreAJourDroits);
  // The group named ANom, or for GA_Admin any GA_Admin group, when one
  // exists (left as it is); otherwise, unless ATrouverSeulement, a new group
  // through IServiceGroupeUtilisateurs::Creer. 0 when missing and not
  // created; a failing creation is swallowed.
  uint32_t ChercherOuCreerGroupeNomme(bool ATrouverSeulement, TypeGenreAutorisation AAutorisation, const String& ANom,
                                      const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                                      const std::vector<uint8_t>& ADroits);
};

}  // namespace ql
