// The two holders of a login token of the sent-mail base: the connected-user
// manager on the side that serves the base, the token memory on the calling
// side. The annex data of the base's calls (GestionDonneesAnnexesBBEE.h)
// carries the caller's token from one to the other.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/messagerie/bbee/Type_BBEE.h"
#include "framework/objets/Interface.h"

namespace ql {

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
  virtual void RestaurerEtat(TypeJetonLoginBBEE AJeton, bool AChargee) = 0;
  // Makes AJeton current and forgets the loaded data.
  virtual void SetJetonLogin(TypeJetonLoginBBEE AJeton) = 0;
};

struct IMemorisationJetonLoginBBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8A8584FE-659B-4979-BC42-DF3018AD94B8}");

  virtual void MemoriserJeton(TypeJetonLoginBBEE AJeton, const TypeLoginOffusque& ALogin) = 0;
  [[nodiscard]] virtual TypeJetonLoginBBEE GetJeton() = 0;
  [[nodiscard]] virtual TypeLoginOffusque GetLogin() = 0;
};

}  // namespace ql
