// The holders of a login token of the sent-mail base: the token manager,
// which issues tokens and knows what each one opens, and the connected-user
// manager on the side that serves the base; the token memory on the calling
// side. The annex data of the base's calls (GestionDonneesAnnexesBBEE.h)
// carries the caller's token from one to the other.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/messagerie/bbee/Type_BBEE.h"
#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionJetonsLoginBBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0E5B8F43-7C21-4D8A-9F36-2B7A1C64D5E9}");

  // With ANouveau, withdraws AJeton when it is issued for AIdInterlocuteur,
  // then issues a fresh token into AJeton; without, keeps AJeton when it is
  // issued for AIdInterlocuteur (nothing changes), else issues AJeton as
  // given (a fresh one for 0). The token opens AAdresse with ACleRecuperation, for calls of
  // AIdInterlocuteur only; AInterlocuteur (may be none) is watched so that
  // its disconnection withdraws the token.
  virtual void CreerJeton(const TGUID& AIdInterlocuteur, const IPtr<IInterlocuteur>& AInterlocuteur,
                          const TypeLoginOffusque& AAdresse, const TypeMotDePasseOffusque& ACleRecuperation,
                          bool ANouveau, TypeJetonLoginBBEE& AJeton) = 0;
  // The information of AJeton when it is issued for AIdInterlocuteur and has
  // not expired (its idle time starts again); false and an empty record
  // otherwise.
  [[nodiscard]] virtual bool GetInfosUtilisateur(TypeJetonLoginBBEE AJeton, const TGUID& AIdInterlocuteur,
                                                 TypeInfosUtilisateurConnecteBBEE& AInfos) = 0;
};

struct IGestionUtilisateurConnecteBBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{41163E0E-ED71-439C-8D2D-54A632FA68FE}");

  // The sender address of the current token's user (its data loaded on
  // first use).
  virtual TypeLoginOffusque GetAdresseExpediteur() = 0;
  // The base encryption key of that user (same loading).
  virtual std::vector<uint8_t> GetCleChiffrement() = 0;
  // The current token and whether its user's data is loaded.
  virtual void GetEtat(TypeJetonLoginBBEE& AJeton, bool& AChargee) = 0;
  // Puts back a state GetEtat gave.
  virtual void SetEtat(TypeJetonLoginBBEE AJeton, bool AChargee) = 0;
  // Makes AJeton current and forgets the loaded data.
  virtual void SetJeton(TypeJetonLoginBBEE AJeton) = 0;
};

struct IMemorisationJetonLoginBBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8A8584FE-659B-4979-BC42-DF3018AD94B8}");

  virtual void MemoriserJeton(TypeJetonLoginBBEE AJeton, const TypeLoginOffusque& ALogin) = 0;
  [[nodiscard]] virtual TypeJetonLoginBBEE GetJeton() = 0;
  [[nodiscard]] virtual TypeLoginOffusque GetLogin() = 0;
};

}  // namespace ql
