// Who the application's own session stands for: the application itself,
// made for every session of the applicative kind.
#pragma once

#include "framework/application/I_InformationApplication.h"
#include "framework/invocation/sessions/I_InstanciateurQui.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// User 0 of kind 0; its identity is the application's name with its
// version; it has no login and no password (both empty).
class TQuiApplication : public TQui {
  QL_CLASSE(TQuiApplication, TQui)

 public:
  explicit TQuiApplication(IPtr<IInformationApplication> AInformation) : FInformation(std::move(AInformation)) {}

  uint32_t GetIdentUtilisateur() override { return 0; }
  uint32_t GetIdentSecondaire() override { return 0; }
  uint8_t GetGenreIndividu() override { return 0; }
  String GetIdentite(int32_t AForme) override;
  TypeLoginOffusque GetLogin() override { return {}; }
  TypeMotDePasseOffusque GetEmpreinteMotDePasse() override { return {}; }

  const IPtr<IInformationApplication>& GetInformation() const { return FInformation; }

 private:
  IPtr<IInformationApplication> FInformation;
};

class TInstanciateurQuiApplication : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
  QL_CLASSE(TInstanciateurQuiApplication, TObjetInterfacable)

 public:
  explicit TInstanciateurQuiApplication(IPtr<IInformationApplication> AInformation)
      : TImplemente(true), FInformation(std::move(AInformation)) {}

  bool AccepteSession(TypeGenreSession AGenre, const TGUID&, uint8_t, int32_t) override {
    return AGenre == gsApplicative;
  }
  std::unique_ptr<TQui> CreerQui(TypeGenreSession, const TGUID&, uint8_t, int32_t, uint32_t) override {
    return std::make_unique<TQuiApplication>(FInformation);
  }

 private:
  IPtr<IInformationApplication> FInformation;
};

}  // namespace ql
