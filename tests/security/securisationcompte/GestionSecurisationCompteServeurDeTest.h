// A neutral account-securing manager (tests::TGestionSecurisationCompteServeurDeTest):
// every operation does nothing and answers false, empty or nothing, but
// EstValide, which answers the flag given at creation and set since by
// AffecterValide (or through Valide). For tests of what finds the manager
// in a session and asks whether the login is validated; a test needing
// more overrides the operations it watches.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/objets/ObjetInterfacable.h"
#include "security/securisationcompte/I_GestionSecurisationCompteServeur.h"

namespace ql::tests {

// Stands in for the real manager where a test needs no more than a validated or not validated
// login. A single boolean is the whole state: the constructor seeds it, AffecterValide writes it
// and EstValide reads it. No other method reads or changes it, so calls can come in any order.
// Callbacks passed in are dropped without being called, so code that waits for one of them gets no
// answer from this class.
class TGestionSecurisationCompteServeurDeTest
    : public TImplemente<TObjetInterfacable, IGestionSecurisationCompteServeur> {
 public:
  // Without an argument the login counts as not validated, so a test that needs a validated one
  // passes true or sets it later.
  explicit TGestionSecurisationCompteServeurDeTest(bool AValide = false) : TImplemente(true), Valide(AValide) {}

  TypeInfosIHMSecurisationCompte ConstruireInfosIHM(StringView) override { return {}; }
  void AffecterGestionBlacklistage(const IPtr<IGestionBlacklistageDoubleAuthentification>&) override {}
  void DemanderReinitialisationCodePIN() override {}
  // Refuses a right PIN as well as a wrong one and leaves Valide as it is, so a test can't reach
  // the validated state through this call.
  [[nodiscard]] bool VerifierCodePINSaisi(const TypeMotDePasseOffusque&) override { return false; }
  void DemanderVerificationCodeReinitialisation(const TypeMotDePasseOffusque&,
                                                const IPtr<ICallbackVerifierCodeReinitialisationPIN>&) override {}
  // The outcome is not kept: after a call with true, GetResultatVerificationCodeReinitialisation
  // and ResultatVerificationCodeReinitialisationRecu still answer false.
  void SurResultatVerificationCodeReinitialisation(bool) override {}
  void SurMessageVerificationCodeReinitialisation(const String&) override {}
  [[nodiscard]] bool NouveauMotDePasseIdentiqueALAncien(const TypeMotDePasseOffusque&) override { return false; }
  [[nodiscard]] bool LibellesSourceConnexionDejaConnus(const TypeMotDePasseOffusque&,
                                                       const TypeMotDePasseOffusque&) override {
    return false;
  }
  void AppliquerSecurisation(const IPtr<ICallbackStatutOperation>&, const TypeInfosSecurisationCompte&) override {}
  void ControlerSecurisation(const TypeInfosSecurisationCompte&) override {}
  // Returns normally for any bytes, an empty vector included, so a return without exception tells
  // a test nothing about the signature.
  void VerifierSignatureDefi(const std::vector<uint8_t>&) override {}
  [[nodiscard]] bool EstValide() override { return Valide; }
  void AffecterValide(bool AValide) override { Valide = AValide; }
  [[nodiscard]] bool EstContexteDemo() override { return false; }
  [[nodiscard]] bool GetResultatVerificationCodeReinitialisation() override { return false; }
  [[nodiscard]] bool VerificationCodeReinitialisationTerminee() override { return false; }
  [[nodiscard]] bool ResultatVerificationCodeReinitialisationRecu() override { return false; }
  [[nodiscard]] String GetMessageVerificationCodeReinitialisation() override { return {}; }
  void AffecterModeDoubleAuthentification(const IPtr<ICallbackStatutOperation>&,
                                          TypeModeGestionDoubleAuthentification) override {}
  void AffecterCodePINPreferences(const IPtr<ICallbackStatutOperation>&, const TypeMotDePasseOffusque&) override {}
  [[nodiscard]] TypeInfosSaisiePreferencesSecurisationCompte GetInfosPourSaisiePreferences() override { return {}; }
  void RenommerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>&, TypeGenreSourceConnexion,
                                     const TypeMotDePasseOffusque&, const TypeMotDePasseOffusque&) override {}
  void SupprimerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>&, TypeGenreSourceConnexion,
                                      const TypeMotDePasseOffusque&) override {}
  [[nodiscard]] bool VerifierMotDePasseActuel(const TypeMotDePasseOffusque&) override { return false; }
  void PersonnaliserMotDePasse(const IPtr<ICallbackStatutOperation>&, const TypeMotDePasseOffusque&) override {}
  // The String reference is left untouched, so after the refusal the caller still holds whatever
  // text it had put there.
  [[nodiscard]] bool ControlerNouveauLogin(const TypeLoginOffusque&, String&) override { return false; }
  void ModifierLogin(const IPtr<ICallbackStatutOperation>&, const TypeLoginOffusque&) override {}
  [[nodiscard]] std::vector<uint8_t> GetDefi() override { return {}; }
  void ModificationMotDePassePINSurDemandeSAV(const IPtr<ICallbackReinitialisationMdpPin>&, bool, bool,
                                              bool) override {}
  void EffacerJetonReconnexion() override {}

  // Has no initializer of its own, so a constructor added to this class must set it before
  // EstValide is called.
  bool Valide;
};

}  // namespace ql::tests
