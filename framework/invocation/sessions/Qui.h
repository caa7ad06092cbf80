// Who a session stands for: the who-object a session owns, and the
// administrator of the controller itself.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

// The person kind of a caller that is not a user of the user base.
inline constexpr uint8_t kGenreIndividuHorsBase = 255;
// The form of the identity text shown in the session display rows.
inline constexpr int32_t kFormeIdentiteAffichage = 3;

// Owned by its session and freed with it. The operations, in their order:
// identifier, second identifier, kind, server administrator, the hook,
// identity, login, password fingerprint, mail address, super administrator;
// then the interfaces it answers beyond them.
class TQui : public TObject {
  QL_CLASSE(TQui, TObject)

 public:
  TQui() = default;
  virtual ~TQui() = default;
  TQui(const TQui&) = delete;
  TQui& operator=(const TQui&) = delete;

  virtual uint32_t GetIdentUtilisateur() = 0;
  // A second number of the caller (the user's number in the users table
  // for a user of the user base).
  virtual uint32_t GetIdentSecondaire() = 0;
  // kGenreIndividuHorsBase for a caller that is no user of the user base.
  virtual uint8_t GetGenreIndividu() = 0;
  // The controller's own administrator; false here.
  virtual bool EstAdminServeur() { return false; }
  // Forgets what it looked up (a user-base who-object reads again); the
  // arguments are those of the session's ReinitialiserCaches, unused here.
  virtual void ReinitialiserCaches(TObject* /*AEmetteur*/, TObject* /*ABase*/, TObject* /*ABaseStockee*/) {}
  // The caller's identity in the requested form (kFormeIdentiteAffichage
  // for the display rows).
  virtual String GetIdentite(int32_t AForme) = 0;
  virtual TypeLoginOffusque GetLogin() = 0;
  // The fingerprint of the caller's password.
  virtual TypeMotDePasseOffusque GetEmpreinteMotDePasse() = 0;
  // In clear; empty here.
  virtual String GetEmail() { return {}; }
  // False here.
  virtual bool EstSuperAdministrateur() { return false; }

  // What the caller answers beyond these operations (IQuiUtilisateurUTI
  // for a user of the user base): a small counted object that stops
  // reaching the who-object when it goes, so a reference kept past the
  // session is harmless. Nil here. Asked through Supports below.
  virtual IPtr<IInterface> GetInterfacesQui() { return nullptr; }
};

// Asks a who-object (nil allowed) for the interface I, as Supports asks an
// object: false and nil when it does not answer it.
template <class I>
bool Supports(TQui* AQui, IPtr<I>& AResultat) {
  AResultat = nullptr;
  return AQui != nullptr && Supports<I>(AQui->GetInterfacesQui(), AResultat);
}

// The administrator of the controller itself: the given identifier, second
// identifier 0, kind kGenreIndividuHorsBase, server administrator, identity
// "Admin", empty login and password fingerprint.
class TQuiAdminServeur : public TQui {
  QL_CLASSE(TQuiAdminServeur, TQui)

 public:
  explicit TQuiAdminServeur(uint32_t AIdentUtilisateur) : FIdentUtilisateur(AIdentUtilisateur) {}

  uint32_t GetIdentUtilisateur() override { return FIdentUtilisateur; }
  uint32_t GetIdentSecondaire() override { return 0; }
  uint8_t GetGenreIndividu() override { return kGenreIndividuHorsBase; }
  bool EstAdminServeur() override { return true; }
  String GetIdentite(int32_t) override { return u"Admin"; }
  TypeLoginOffusque GetLogin() override { return {}; }
  TypeMotDePasseOffusque GetEmpreinteMotDePasse() override { return {}; }

 private:
  uint32_t FIdentUtilisateur;
};

}  // namespace ql
