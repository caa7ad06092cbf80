// The error reporter of base verifiers: keeps the last report of each
// verifier until the verifier goes, and shows the reports to show through
// the display the program gives (none: kept only).
#pragma once

#include <functional>
#include <map>
#include <utility>

#include "data/verification/VerificateurBase.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// One verifier's last report.
struct TypeRapportErreursVerification {
  String Titre;
  IPtr<IResultat> Resultat;
  bool Periodique = false;
};

class TRapporteurErreursVerification : public TImplemente<TObjetInterfacable, IRapporteurErreursVerification> {
  QL_CLASSE(TRapporteurErreursVerification, TObjetInterfacable)

 public:
  // Shows a report the verifier asked to show.
  using TAffichage = std::function<void(const TypeRapportErreursVerification&)>;
  explicit TRapporteurErreursVerification(TAffichage AAffichage = nullptr)
      : TImplemente(true), FAffichage(std::move(AAffichage)) {}

  // ---- IRapporteurErreursVerification
  // Replaces the verifier's report (a report without result forgets it);
  // shown when AAfficher.
  void SignalerErreurs(const String& ATitre, const IPtr<IResultat>& AResultat, const String& AIdentifiant,
                       bool AAfficher, bool APeriodique) override;
  void OublierVerificateur(const String& AIdentifiant) override { FRapports.erase(AIdentifiant); }

  // The verifier's last report; none when it reported nothing since.
  const TypeRapportErreursVerification* GetRapport(const String& AIdentifiant) const;
  size_t GetNombreRapports() const { return FRapports.size(); }

 private:
  TAffichage FAffichage;
  std::map<String, TypeRapportErreursVerification> FRapports;
};

}  // namespace ql
