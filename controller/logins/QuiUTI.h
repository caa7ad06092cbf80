// Who a session of a user of the user base stands for. The who-object knows
// the user by the user's identifier (Ident) only and reads everything else
// from the user base its manager holds: the base and the user's number are
// looked up at the first question and kept until ReinitialiserCaches (the
// session's, which the session manager's RafraichirCachesSessions calls for
// every session).
//
//   auto qui = std::make_unique<TQuiUTI>(gestionBase, ident);
//   qui->GetIdentite(kFormeIdentiteAffichage);  // the user's display name
//   IPtr<IQuiUtilisateurUTI> utilisateur;
//   Supports<IQuiUtilisateurUTI>(qui.get(), utilisateur);
//
// Without an open base, or once the user's record is gone, every answer is
// neutral: 0, an empty text, login or password, false. A kept number whose
// record now holds another user (the numbers of deleted records are given
// to new ones) is looked up again rather than answered for that other
// user; a base the manager no longer holds is never read, the caches being
// dropped as soon as the manager holds another one. Main thread only.
#pragma once

#include <cstdint>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/sessions/I_QuiUtilisateurUTI.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/objets/Interface.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TBaseXiUTI;
class TRenvoiQuiUTI;

QL_RESOURCESTRING(QuiUTI_RS_TestNonPertinent, u"Test non pertinent")

class TQuiUTI : public TQui {
  QL_CLASSE(TQuiUTI, TQui)

 public:
  // AGestion is held; AIdentUtilisateur is the user's identifier (Ident).
  TQuiUTI(IPtr<IGestionBaseUtilisateurs> AGestion, int32_t AIdentUtilisateur);
  // Cuts the object handed out by GetInterfacesQui.
  ~TQuiUTI() override;

  // ---- The who-object's operations, in their order
  uint32_t GetIdentUtilisateur() override;
  // The user's number (GetNumeroUtilisateur).
  uint32_t GetIdentSecondaire() override { return GetNumeroUtilisateur(); }
  uint8_t GetGenreIndividu() override { return 0; }
  bool EstAdminServeur() override { return false; }
  // Empties the base cache and the number cache.
  void ReinitialiserCaches(TObject* AEmetteur, TObject* ABase, TObject* ABaseStockee) override;
  // The users table's display name in the format AForme (FormaterNomPersonne),
  // the login when the name is empty; empty for a format outside 0 to 255.
  String GetIdentite(int32_t AForme) override;
  TypeLoginOffusque GetLogin() override;
  // The fingerprint of the user's password.
  TypeMotDePasseOffusque GetEmpreinteMotDePasse() override;
  // Deciphered.
  String GetEmail() override;
  // The user's functions hold FU_SuperAdministrateur.
  bool EstSuperAdministrateur() override;
  // Answers IQuiUtilisateurUTI.
  IPtr<IInterface> GetInterfacesQui() override;

  // ---- Its own
  // The manager's base; nil when it holds none. Kept until the caches are
  // reset or the manager holds another base.
  TBaseXiUTI* GetBase();
  // The user's number in the users table, kept once found; 0 without base
  // or user (looked up again at the next question).
  uint32_t GetNumeroUtilisateur();
  // The user's identifier at the CAS identity source; empty without one.
  String GetIdentifiantCAS();
  // The user's functions hold FU_AdminBasePotentiel.
  bool EstAdminBasePotentiel();
  // Whether the user administers the data server the base belongs to (the
  // SPR user, or a user whose profile there is GA_Admin); false without
  // base. Raises "Test non pertinent" in a base that serves several data
  // servers (the controller's own user base).
  bool EstAdministrateurServeurDonneesCourant();
  const IPtr<IGestionBaseUtilisateurs>& GetGestion() const { return FGestion; }

 private:
  IPtr<IGestionBaseUtilisateurs> FGestion;
  uint32_t FIdentUtilisateur;
  // Not owned; always the manager's current base or nil.
  TBaseXiUTI* FBase = nullptr;
  // 0: not found yet.
  uint32_t FNumero = 0;
  IPtr<TRenvoiQuiUTI> FRenvoi;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// A console's administrator known by the user base.
class TQuiAdminServeurUTI : public TQuiUTI {
  QL_CLASSE(TQuiAdminServeurUTI, TQuiUTI)

 public:
  using TQuiUTI::TQuiUTI;
};

// What a product base tells its who-objects about itself.
struct IAccesseurBaseProduit : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{073218FD-3A6D-422B-97C9-0998FC010CC6}");

  // The number, in the user base, of the data server the product base
  // belongs to; 0 when it belongs to none. AEnCache: the accessor may answer
  // what it last found.
  virtual uint32_t GetNumeroServeurDonnees(bool AEnCache) = 0;
};

// A user of the user base working in a product base, which belongs to one
// data server. The controller never makes one; rights recognise it with
// EstQuiUTIBaseProduit.
class TQuiUTIBaseProduit : public TQuiUTI {
  QL_CLASSE(TQuiUTIBaseProduit, TQuiUTI)

 public:
  // AAccesseur is held.
  TQuiUTIBaseProduit(IPtr<IGestionBaseUtilisateurs> AGestion, int32_t AIdentUtilisateur,
                     IPtr<IAccesseurBaseProduit> AAccesseur);

  // Also forgets the product base's data server.
  void ReinitialiserCaches(TObject* AEmetteur, TObject* ABase, TObject* ABaseStockee) override;
  // Whether the user administers the product base's data server; false
  // without base or data server.
  bool EstAdministrateurServeurDonneesProduit();

 private:
  IPtr<IAccesseurBaseProduit> FAccesseur;
  // The product base's data server; 0: not asked yet.
  uint32_t FNumeroServeurDonnees = 0;
};

// The class test of product-base who-objects: true with AQuiBaseProduit
// pointing at AQui when AQui (nil allowed) is a TQuiUTIBaseProduit, else
// false and nil.
[[nodiscard]] bool EstQuiUTIBaseProduit(TQui* AQui, TQuiUTIBaseProduit*& AQuiBaseProduit);

}  // namespace ql
