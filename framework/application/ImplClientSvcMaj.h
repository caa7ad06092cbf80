// The update-service client the program uses: a thin layer over the
// low-level client that works out which version an update really installs.
// The decisions to install belong to its flavours (with or without a user
// to ask).
#pragma once

#include "framework/application/I_ClientSvcMaj.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TClientSvcMaj : public TImplemente<TObjetInterfacable, IClientSvcMaj> {
  QL_CLASSE(TClientSvcMaj, TObjetInterfacable)

 public:
  // Freed at its last reference.
  explicit TClientSvcMaj(IPtr<IClientBasNiveauSvcMaj> AClientBasNiveau);

  bool EstConnecte() override;
  TypeParamClientSvcMaj GetParam() override;
  void SetParam(const TypeParamClientSvcMaj& AParam) override;
  IPtr<IInformationApplication> GetInformationApplication() override;
  TypeVersion GetMeilleureVersion() override;
  void SetMeilleureVersion(const TypeVersion& AVersion) override;
  bool ServiceTelechargementAccessible() override { return FClientBasNiveau->ServiceTelechargementAccessible(); }
  void Demarrer() override { FClientBasNiveau->Demarrer(); }
  void Arreter() override { FClientBasNiveau->Arreter(); }
  void AttendreConnexion() override { FClientBasNiveau->AttendreConnexion(); }
  // MettreAJourDerniereVersion when the settings hold osmDerniereVersion,
  // else MettreAJourVersion to the best version, restricted to a version
  // the service holds; neither at start-up.
  bool MettreAJour() override;
  void AjouterAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) override { FClientBasNiveau->AjouterAbonne(AAbonne); }
  void EnleverAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) override { FClientBasNiveau->EnleverAbonne(AAbonne); }
  bool MajProgrammee(TypeProduitQuorlane& AProduit, TypeGenreApplicationQuorlane& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondesAvantMaj, TypeNatureDelaiAvantMaj& ANatureDelai) override {
    return FClientBasNiveau->MajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj, ANatureDelai);
  }
  IPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() override { return FClientBasNiveau; }

  // The two decisions, in this order. Each answers whether the program is
  // now stopping for the update. AAutomatique is false for an explicit
  // request, true for the program's own check.
  //
  // Checks for the latest version and installs it when the flavour decides
  // so.
  virtual bool MettreAJourDerniereVersion(bool AAutomatique) = 0;
  // Decides on the scheduled update the service announced to AVersion;
  // ADisponibleSeulement restricts an automatic update to a version the
  // service already holds.
  virtual bool MettreAJourVersion(const TypeVersion& AVersion, bool ADisponibleSeulement, bool AAutomatique) = 0;

 protected:
  // The version an update to AVersion really installs, made the best
  // version: AVersion itself when it is a special version; otherwise the
  // latest version the service knows (its query forced for an explicit
  // request) when its first three numbers are those of AVersion, else
  // AVersion on three numbers.
  TypeVersion ResoudreVersion(const TypeVersion& AVersion, bool AAutomatique);

  IClientBasNiveauSvcMaj& ClientBasNiveau() const { return *FClientBasNiveau; }

 private:
  IPtr<IClientBasNiveauSvcMaj> FClientBasNiveau;
};

}  // namespace ql
