// The user base's stored tables, in the order in which the base declares
// them (the order of their "DATA" blocks): each table's stored form for the
// data version being read, created through the table's stored name, first
// version and average size (InstanciationCorpsUTI.h).
//
//   TCorpsTablesFichierUTI corps = InstancierTablesFichierUTI(netBase);
//   TNetXi* serveurs = corps[TFU_ServeurDonnees];   // nil below its first version
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/objets/Interface.h"

namespace ql {

class TNetBaseUTI;
class TNetXi;
struct IFormatter;
struct IInterventionsBaseUtilisateurs;

// The stored tables, in declaration order.
enum TypeTableFichierUTI : int32_t {
  TFU_CompteExpediteur,
  TFU_FamilleBU,
  TFU_GroupeUtilisateurs,
  TFU_ModeleServeurDonnees,
  TFU_NotificationApplicative,
  TFU_PaysBU,
  TFU_PolitiqueSecurite,
  TFU_RegionBU,
  TFU_ServeurDonnees,
  TFU_ServeurSecondaire,
  TFU_SousFamilleBU,
  TFU_UtilisateurServeurDonnees,
  TFU_VilleBU,
  TFU_Utilisateur,
  TFU_AffectationUtilisateur,
  TFU_CibleNotificationApplicative,
  TFU_ContexteNotificationApplicative,
  TFU_IdSourceIdentifiant,
  TFU_InformationsExpediteur,
  TFU_ModeleAffectationUtilisateur,
  TFU_RelationFamilleBU,
  TFU_SourceConnexionConnue,
};
inline constexpr size_t kNombreTablesFichierUTI = 22;

// One stored form per table, by TypeTableFichierUTI; nil for a table the
// data version does not hold (its in-memory table then hands out its Idents
// alone).
using TCorpsTablesFichierUTI = std::array<TNetXi*, kNombreTablesFichierUTI>;

// Declares the 22 tables of ANetBase in order, each with the cache flag
// false, and answers their stored forms.
TCorpsTablesFichierUTI InstancierTablesFichierUTI(TNetBaseUTI& ANetBase);

// The stored form of a server table writes and reads the runtime state of
// its servers (check words, then each record's Ident, state and user), for
// the stream extras of the base.
struct IEtatsServeursNetXi : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5E0C7B3A-2D84-4A61-9F1E-B7C3D08A4E25}");
  virtual void EcrireEtatsServeurs(IFormatter& AFormateur) = 0;
  virtual void LireEtatsServeurs(IFormatter& AFormateur) = 0;
};

// Hands AInterventions to the stored form ACorps of the data-server, user,
// group or assignment table (nil: nothing).
void RemettreInterventionsCorpsUTI(TNetXi* ACorps, const IPtr<IInterventionsBaseUtilisateurs>& AInterventions);

}  // namespace ql
