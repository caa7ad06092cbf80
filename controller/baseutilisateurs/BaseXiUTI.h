// The user base as a base of Xi tables with session: its tables created in
// the base's order, the tables its element kinds designate, and its display
// queries. Both programs build it when they open a user base.
//
//   std::unique_ptr<TBaseXiUTI> base = CreerBaseXi<TBaseXiUTI>(0, accesseur, notifieur, 0, options, lienContexte);
//   base->GetTable<TXiRelationFamilleBU>()->GetSousFamillesElement(famille, utilisateur, GFBU_Utilisateur);
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "data/bases/BaseXiAvecSession.h"
#include "data/sessions/I_NotifSession.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"

namespace ql {

class TBaseXiUTI : public TBaseXiAvecSession {
  QL_CLASSE(TBaseXiUTI, TBaseXiAvecSession)

 public:
  // Bit 0 of AOptions2 makes the profiles table keep a designated
  // administrators' profile. The accessor (the base's current session), the
  // session context link (may be none) and the notifier are kept for the
  // base's services.
  TBaseXiUTI(int32_t AGenreBase, IPtr<IAccesseurLectureSessionCourante> AAccesseurSessionCourante,
             IPtr<INotifieurEventImpactantSession> ANotifieurEventImpactantSession, uint8_t AOptions1,
             uint8_t AOptions2, IPtr<ILienContexteSession> ALienContexte = nullptr);

  uint8_t GetOptions1() const { return FOptions1; }
  uint8_t GetOptions2() const { return FOptions2; }
  const IPtr<INotifieurEventImpactantSession>& GetNotifieurEventImpactantSession() const {
    return FNotifieurEventImpactantSession;
  }
  // Opening resets the session context value (as every base with session
  // does), then tells the sessions (EIS_ChargementBase through the
  // notifier), so that those waiting for the base receive their rights.
  void SetOuverte(bool AOuverte) override;
  // The family names for display (declared among the base's queries).
  TRequetesVisuFamilleBU& GetRequetesVisuFamilleBU() const { return *FRequetesVisuFamilleBU; }
  // The users that may join a profile (declared among the base's queries).
  TRequetesUtilisateur& GetRequetesUtilisateur() const { return *FRequetesUtilisateur; }

 protected:
  // The tables built so far, in the user base's order: families, profiles,
  // data-server models, countries, regions, data servers, secondary servers,
  // sub-families, users of data servers, cities, users, assignments,
  // assignment models, family relations.
  void CreerTables() override;
  // GFBU_Utilisateur designates the users, GFBU_GroupeUtilisateurs the profiles.
  void DeclarerGenres() override;
  // The users' queries.
  void CreerRequetes() override;
  // The families', the data servers' and the secondary servers' queries.
  void CreerRequetesVisu() override;

 private:
  IPtr<INotifieurEventImpactantSession> FNotifieurEventImpactantSession;
  uint8_t FOptions1;
  uint8_t FOptions2;
  TRequetesVisuFamilleBU* FRequetesVisuFamilleBU = nullptr;
  TRequetesUtilisateur* FRequetesUtilisateur = nullptr;
};

}  // namespace ql
