// The connected sender of the sent-mail base for the call being served: the
// call's token (made current by the base's annex data) names, through the
// token manager, the sender address and recovery key it was issued for; the
// first use loads the sender's content key from its key record, the next
// ones reuse it until another token is made current.
//
//   IPtr<TGestionUtilisateurConnecteBBEE> connecte =
//       Creer<TGestionUtilisateurConnecteBBEE>(base, jetons, [i] { return i->GetIdAppelant(); });
//   connecte->SetJeton(jeton);
//   std::vector<uint8_t> cle = connecte->GetCleChiffrement();   // loads
//
// A token unknown, expired, zero or issued to another caller raises "L'accès
// aux e-mails est interdit aux utilisateurs non authentifiés."; a sender or
// key record gone raises the tables' missing-article error; nothing is kept
// from a failed load. Main thread only, as the base.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "controller/messagerie/bbee/I_GestionUtilisateurConnecteBBEE.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TBaseXiBBEE;

// The identifier of the caller of the call being served (empty outside a
// remote call).
using TFonctionIdAppelantBBEE = std::function<TGUID()>;

class TGestionUtilisateurConnecteBBEE : public TImplemente<TObjetInterfacable, IGestionUtilisateurConnecteBBEE> {
  QL_CLASSE(TGestionUtilisateurConnecteBBEE, TObjetInterfacable)

 public:
  // ABase is not owned; AIdAppelant none: in-process calls only (the empty
  // identifier).
  TGestionUtilisateurConnecteBBEE(TBaseXiBBEE* ABase, IPtr<IGestionJetonsLoginBBEE> AGestionJetons,
                                  TFonctionIdAppelantBBEE AIdAppelant = nullptr);
  ~TGestionUtilisateurConnecteBBEE() override;

  TypeLoginOffusque GetAdresseExpediteur() override;
  std::vector<uint8_t> GetCleChiffrement() override;
  void GetEtat(TypeJetonLoginBBEE& AJeton, bool& AChargee) override;
  // The loaded flag comes back only while the loaded data are AJeton's.
  void SetEtat(TypeJetonLoginBBEE AJeton, bool AChargee) override;
  void SetJeton(TypeJetonLoginBBEE AJeton) override;

  // The login date of the loaded sender (loads first).
  TDateTime GetDateLogin();

 private:
  void Charger();
  void Oublier();

  TBaseXiBBEE* FBase;
  IPtr<IGestionJetonsLoginBBEE> FGestionJetons;
  TFonctionIdAppelantBBEE FIdAppelant;
  TypeJetonLoginBBEE FJeton = kAucunJetonLoginBBEE;
  bool FChargee = false;
  // What was loaded, and for which token.
  TypeJetonLoginBBEE FJetonCharge = kAucunJetonLoginBBEE;
  TypeLoginOffusque FAdresse;
  TypeMotDePasseOffusque FCleRecuperation;
  TDateTime FDateLogin = 0;
  std::vector<uint8_t> FCleChiffrement;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
