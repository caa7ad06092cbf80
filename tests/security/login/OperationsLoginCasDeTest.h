// Test helper: the operations of IServiceLoginCAS, each refusing, for the
// tests' stand-ins of a CAS login service that only answer a configuration.
//
//   class TServiceCasEssai : public test::TOperationsLoginCasRefusees<
//                                TImplemente<TObjetInterfacable, IServiceLoginConfigurable, IServiceLoginCAS>> {...};
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Exception.h"
#include "security/login/I_ServicesLogin.h"

namespace ql::test {

template <class TBase>
class TOperationsLoginCasRefusees : public TBase {
 public:
  using TBase::TBase;

  std::vector<uint8_t> InitialiserLogin(TypeGenreApplicationQuorlane, TypeProduitQuorlane, TypeModeDeLogin,
                                        TypeMethodeDeLogin, const String&, TypeGenreBaseDemandee, const String&,
                                        uint32_t) override {
    Refuser();
  }
  TypeResultatReponseLogin SeLoguer(TypeStatutConnexion, TypeDemandeJeton, const TGUID&, const TypeMotDePasseOffusque&,
                                    const std::vector<TypeMotDePasseOffusque>&, const TypeMotDePasseOffusque&,
                                    const std::vector<uint8_t>&, TypeStatutConnexion&, bool&, TGUID&,
                                    TypeInfosIHMSecurisationCompte&) override {
    Refuser();
  }
  void SeDeloguer(const TGUID&) override { Refuser(); }
  std::vector<uint8_t> EchangeTLS(const std::vector<uint8_t>&, uint32_t&) override { Refuser(); }
  void VerifierTicketCAS(std::vector<uint8_t>&, uint32_t, const IPtr<ICallbackLoginCas>&) override { Refuser(); }
  void ValiderTicketCasPourVerificationUtilisateur(TypeModeDeLogin, const TypeLoginOffusque&, const TGUID&,
                                                   const IPtr<ICallbackLoginCas>&) override {
    Refuser();
  }
  TypeResultatReponseLogin VerifierIdentifiantCAS(std::vector<uint8_t>&, const std::vector<uint8_t>&, uint8_t&,
                                                  uint32_t&, std::vector<uint8_t>&) override {
    Refuser();
  }

 private:
  [[noreturn]] static void Refuser() { throw ENotSupportedException(u"opération de connexion CAS non servie"); }
};

}  // namespace ql::test
