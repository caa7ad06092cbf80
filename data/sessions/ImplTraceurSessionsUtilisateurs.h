// The least session tracer: it keeps, in order, one line per thing it is
// told while it is active. The journal of the sessions' lives replaces it.
#pragma once

#include <vector>

#include "framework/invocation/sessions/I_TraceurSessionsUtilisateurs.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TTraceurSessionsUtilisateurs : public TImplemente<TObjetInterfacable, ITraceurSessionsUtilisateurs> {
  QL_CLASSE(TTraceurSessionsUtilisateurs, TObjetInterfacable)

 public:
  TTraceurSessionsUtilisateurs() : TImplemente(true) {}

  void SetActif(bool AActif) override { FActif = AActif; }
  bool Actif() const { return FActif; }
  void TracerCreation(const TGUID& AIdSession, TypeGenreSession AGenre) override;
  void TracerRemplisseursEnAttente(const TGUID& AIdSession, bool AApresCreation, int32_t ANombre) override;
  void TracerInvalidation(const TGUID& AIdSession, int32_t AValeur1, int32_t AValeur2) override;
  void TracerDestruction(const TGUID& AIdSession) override;
  void TracerSessionClientLocale(const TGUID& AIdSession) override;
  void TracerChangementSessionCourante(const IPtr<ISessionUtilisateur>& APrecedente,
                                       const IPtr<ISessionUtilisateur>& ANouvelle, int32_t ANiveau) override;

  // "Creation <id> <kind>", "EnAttente <id> <creation|completion> <n>",
  // "Invalidation <id>", "Destruction <id>", "ClientLocal <id>",
  // "Changement <previous id|nil> <new id|nil> <level>".
  const std::vector<String>& Lignes() const { return FLignes; }

 private:
  void Ajouter(String ALigne);

  bool FActif = true;
  std::vector<String> FLignes;
};

}  // namespace ql
