// The remote service that creates the security policy of a kind of
// individual and changes its settings one by one. Every operation needs a
// session whose IDroitGestionSecuriteUTI allows managing the security policy
// ("Droits insuffisants" otherwise); a change for a kind without policy
// raises EExceptionArticleInexistant and writes nothing. Each operation
// writes one record, without a transaction of its own. The maximum age of a
// password is never set below kDureeMinimumMotDePasseModifiee days by a
// change; the other settings are stored as given. Changing the minimum
// length or the composition of passwords dates the complexity again.
//
// Once written, a change of the options, the minimum length, the
// expired-password policy, the two-factor modes, the PIN reset authorisation
// or the maximum age is told, with its new value, to the IAbonneChangementSecurite
// subscribers of the user base's multicast-invoker manager (the security
// journal); ReInitialiserParDefaut tells the six settings it puts back. A
// subscriber's failure does not fail the change, which is written.
//
//   CreerService<TServicePolitiqueSecurite>(&liste, base, netBase);
#pragma once

#include <cstdint>
#include <utility>

#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

struct IAbonneChangementSecurite;

// The least maximum age a change of the policy stores, in days.
inline constexpr int32_t kDureeMinimumMotDePasseModifiee = 31;

class TServicePolitiqueSecurite : public TImplemente<TServiceBaseUtilisateurs, IServicePolitiqueSecurite> {
  QL_CLASSE(TServicePolitiqueSecurite, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // The clock that dates the complexity of passwords (nil: the system's).
  void SetHorloge(THorlogeUtc AHorloge) { FHorloge = std::move(AHorloge); }

  // Every setting as given (no bound), the complexity dated now. The kind
  // must have no policy yet (the table's unique index refuses a second one).
  void CreerPolitiqueSecurite(TypeGenreIndividuAuthentifiable AGenreIndividu, int32_t ATailleMinMotDePasse,
                              TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse,
                              bool AAutoriserReInitialisationMotDePasse, int32_t ANombreJoursDureeMaximumMotDePasse,
                              TypePolitiqueChangementMotDePassePerime APolitiqueChangementMotDePassePerime,
                              bool AAutoriseChoixStrategieDoubleAuth,
                              TypeModesGestionDoubleAuthentification AModesDoubleAuthentification,
                              bool AAutoriserReInitialisationCodePIN, bool AActiverEnvoiCodePINParSMS) override;
  void ModifierOptionsGenerationMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                           TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse) override;
  void ModifierTailleMinMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                   int32_t ATailleMinMotDePasse) override;
  // Stores the larger of ANombreJours and kDureeMinimumMotDePasseModifiee.
  void ModifierDureeMaximumMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu, int32_t ANombreJours) override;
  void SetPolitiqueChangementMotDePassePerime(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                              TypePolitiqueChangementMotDePassePerime APolitique) override;
  void AutoriserReInitialisationMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu, bool AAutoriser) override;
  void ActiverEnvoiCodePINParSMS(TypeGenreIndividuAuthentifiable AGenreIndividu, bool AActiver) override;
  void AutoriseChoixStrategieDoubleAuth(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                        bool AAutoriseChoixStrategieDoubleAuth) override;
  void AffecterModesDoubleAuthentification(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                           TypeModesGestionDoubleAuthentification AModes) override;
  void AutoriserReInitialisationCodePIN(TypeGenreIndividuAuthentifiable AGenreIndividu, bool AAutoriser) override;
  // Puts back the kind's default settings (PolitiquesSecuriteParDefaut.h);
  // the complexity is dated again only when the minimum length or the
  // options change.
  void ReInitialiserParDefaut(TypeGenreIndividuAuthentifiable AGenreIndividu) override;

 protected:
  void DeclarerProxies() override;

 private:
  // What the right's object answers, beyond holding the right the interface
  // declares.
  [[nodiscard]] bool PeutGererPolitique() const;
  [[nodiscard]] TXiPolitiqueSecurite& Politiques() const;
  [[nodiscard]] TDateTime Maintenant() const;
  // Checks the right of the operation AMethode, reads the kind's policy,
  // lets AChangement set it, writes it back, then lets ANotification tell
  // the subscribers.
  template <auto AMethode, class FChangement, class FNotification>
  void Modifier(TypeGenreIndividuAuthentifiable AGenreIndividu, FChangement&& AChangement,
                FNotification&& ANotification);
  template <auto AMethode, class FChangement>
  void Modifier(TypeGenreIndividuAuthentifiable AGenreIndividu, FChangement&& AChangement);

  THorlogeUtc FHorloge;
};

}  // namespace ql
