// The least manager of a user base: it instantiates the main base (kind 0)
// and annex bases (kind 1) through its instantiator, opens the main one (its
// initial articles made sure of) and closes it. The file, its checks and its
// repairs belong to the full manager: until then, binding the base to its
// file reads it in memory only and answers "a new base was created" (or the
// failure to open), unless a test chose the answer.
#pragma once

#include <cstdint>
#include <optional>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "data/netbase/NetBase.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/invocation/I_GestionGlobaleEvenements.h"
#include "data/sessions/I_NotifSession.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionBaseUtilisateurs
    : public TImplemente<TObjetInterfacable, IGestionNetBaseUtilisateurs, IGestionBaseUtilisateurs> {
  QL_CLASSE(TGestionBaseUtilisateurs, TObjetInterfacable)

 public:
  TGestionBaseUtilisateurs(IPtr<IInstanciateurBase> AInstanciateur, uint32_t AOptionCreation);
  // The controller's: its file is AFichier in the data folder of ADossiers
  // (no file without both); AEvenements and ANotifieurEvents are told of the
  // base's life; AOption is the creation option's bit 0.
  TGestionBaseUtilisateurs(IPtr<IInformationApplication> AInformation, IPtr<IInstanciateurBase> AInstanciateur,
                           IPtr<IGestionGlobaleEvenements> AEvenements,
                           IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
                           const IPtr<IDossierSpecial>& ADossiers, StringView AFichier, bool AOption);
  // Closes the main base when it is open.
  ~TGestionBaseUtilisateurs() override;

  // Kind 0: the main base, replacing the one held (which is closed);
  // kind 1: an annex base handed to the caller.
  IPtr<TNetBase> InstancierBase(int32_t AGenre);
  // Instantiates the main base when none is held and reads it: its initial
  // articles are made sure of, then it is open.
  void Ouvrir();
  // Closes the main base and lets it go.
  void Fermer();
  const IPtr<TNetBase>& GetNetBase() const { return FNetBase; }

  IPtr<IInstanciateurBase> GetInstanciateurBase() override { return FInstanciateur; }
  TBaseXiUTI* GetBase() override;
  bool BaseAnnexeInstanciee() override { return FBaseAnnexeInstanciee; }
  bool GetOptionCreation() override { return (FOptionCreation & 1u) != 0; }

  String GetCheminFichier() override { return FCheminFichier; }
  void InstancierBase() override { InstancierBase(0); }
  void LibererBase() override { Fermer(); }
  int32_t OuvrirFichier(bool ASauver, bool AOptionCreation, bool AOptionOuverture) override;
  // What OuvrirFichier answers from now on, whatever happens (tests).
  void SetResultatOuverture(int32_t AResultat) { FResultatOuverture = AResultat; }

 private:
  IPtr<IInformationApplication> FInformation;
  IPtr<IInstanciateurBase> FInstanciateur;
  IPtr<IGestionGlobaleEvenements> FEvenements;
  IPtr<INotifieurEventImpactantSession> FNotifieurEvents;
  String FCheminFichier;
  uint32_t FOptionCreation;
  std::optional<int32_t> FResultatOuverture;
  IPtr<TNetBase> FNetBase;
  bool FBaseAnnexeInstanciee = false;
};

}  // namespace ql
