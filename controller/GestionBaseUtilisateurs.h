// The least manager of a user base: it instantiates the main base (kind 0)
// and annex bases (kind 1) through its instantiator, opens the main one (its
// initial articles made sure of) and closes it. The file, its checks and its
// repairs belong to the full manager.
#pragma once

#include <cstdint>

#include "controller/BaseXiUTI.h"
#include "controller/I_GestionBaseUtilisateurs.h"
#include "data/NetBase.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionBaseUtilisateurs : public TImplemente<TObjetInterfacable, IGestionBaseUtilisateurs> {
  QL_CLASSE(TGestionBaseUtilisateurs, TObjetInterfacable)

 public:
  TGestionBaseUtilisateurs(IPtr<IInstanciateurBase> AInstanciateur, uint32_t AOptionCreation);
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

 private:
  IPtr<IInstanciateurBase> FInstanciateur;
  uint32_t FOptionCreation;
  IPtr<TNetBase> FNetBase;
  bool FBaseAnnexeInstanciee = false;
};

}  // namespace ql
