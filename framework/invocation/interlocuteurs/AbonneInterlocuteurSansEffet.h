// A subscriber of an interlocutor's events that ignores them all: a
// subscriber interested in a few events derives from it and overrides those.
#pragma once

#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TAbonneInterlocuteurSansEffet : public TImplemente<TObjetInterfacable, IAbonneInterlocuteur> {
  QL_CLASSE(TAbonneInterlocuteurSansEffet, TObjetInterfacable)

 public:
  TAbonneInterlocuteurSansEffet() : TImplemente(true) {}

  void SurConnexion(const IPtr<IInterlocuteur>&) override {}
  void SurDeconnexion(const IPtr<IInterlocuteur>&) override {}
  void SurVerificationContraintesApplicatives(const TGUID&, std::vector<uint8_t>&) override {}
  void SurAjoutIdentifiantImage(const TGUID&) override {}
  void SurSuppressionIdentifiantImage(const TGUID&) override {}
  void SurTrace(const String&) override {}
  void SurErreur(const IPtr<IInterlocuteur>&, const String&, bool) override {}
  void SurEnvoiNotification(const IPtr<IInterlocuteur>&, const TGUID&, int32_t, bool&) override {}
  void SurActivationConnecteur() override {}
  void SurDesactivationConnecteur() override {}
};

}  // namespace ql
