// The helpers of the remote-administration manager: the main-loop watcher
// that re-arms the pipe, the journal of the pipe's connections, the link
// that tells a console of the machine that the server has started, and the
// relay of the server's messages to the consoles.
#pragma once

#include <cstdint>
#include <functional>

#include "comm/administration/ImplNotifAS_MessagesServeur.h"
#include "framework/boucle/GestionTraitementDiffere.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/traces/I_Journal.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

// Re-arms the pipe (ARearmer) at most once every kPeriodeMs, unless the
// application's loop is ending. Always reports nothing pending.
class TServiceSurveillanceTubeNommeServeur : public TServiceQuorlaneNonReentrant {
  QL_CLASSE(TServiceSurveillanceTubeNommeServeur, TServiceQuorlaneNonReentrant)

 public:
  static constexpr int64_t kPeriodeMs = 4000;

  // The first re-arm comes kPeriodeMs after creation. AHorloge nil: the
  // system's tick count.
  TServiceSurveillanceTubeNommeServeur(std::function<void()> ARearmer, IPtr<IHorlogeTicks> AHorloge);

  bool Executer() override;
  int64_t ProchainPassage() const { return FProchainPassage; }
  uint32_t NombreReactivations() const { return FNombreReactivations; }

 private:
  std::function<void()> FRearmer;
  IPtr<IHorlogeTicks> FHorloge;
  int64_t FProchainPassage;
  uint32_t FNombreReactivations = 0;
};

// Journals the consoles of the pipe: connections and breaks at verbosity 1,
// traces at 2, errors at 1, each with the peer's role bits in hexadecimal.
class TAbonneInterlocuteurTNServeur : public TImplemente<TObjetInterfacable, IAbonneInterlocuteur> {
  QL_CLASSE(TAbonneInterlocuteurTNServeur, TObjetInterfacable)

 public:
  TAbonneInterlocuteurTNServeur(IPtr<ICustomJournal> AJournal, int32_t AVerbosite);

  void SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override;
  void SurDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override;
  void SurVerificationContraintesApplicatives(const TGUID&, std::vector<uint8_t>&) override {}
  void SurAjoutIdentifiantImage(const TGUID&) override {}
  void SurSuppressionIdentifiantImage(const TGUID&) override {}
  void SurTrace(const String& AMessage) override;
  void SurErreur(const IPtr<IInterlocuteur>& AInterlocuteur, const String& AMessage, bool AFatale) override;
  void SurEnvoiNotification(const IPtr<IInterlocuteur>&, const TGUID&, int32_t, bool&) override {}
  void SurActivationConnecteur() override {}
  void SurDesactivationConnecteur() override {}

  const IPtr<ICustomJournal>& GetJournal() const { return FJournal; }

 private:
  IPtr<ICustomJournal> FJournal;
  int32_t FVerbosite;
};

// Deactivates and drops an interlocutor on the main loop, outside the
// notification that asked for it; the same when it is freed without having
// run.
class TTraitementDiffereDesactivationInterlocuteur : public TTraitementDiffere {
  QL_CLASSE(TTraitementDiffereDesactivationInterlocuteur, TTraitementDiffere)

 public:
  explicit TTraitementDiffereDesactivationInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur);
  bool Executer() override;

 protected:
  ~TTraitementDiffereDesactivationInterlocuteur() override;

 private:
  void Desactiver();
  IPtr<IInterlocuteur> FInterlocuteur;
};

// The temporary link to a console's declaration pipe: once the console is
// reached, asks its IServiceSignalerServeurAdministrable for
// SignalerDemarrageServeur, then ends the link; an error ends it too.
class TAbonneInterlocuteurClientAdminServeur : public TImplemente<TObjetInterfacable, IAbonneInterlocuteur> {
  QL_CLASSE(TAbonneInterlocuteurClientAdminServeur, TObjetInterfacable)

 public:
  // ATraitementDiffere nil: the end runs from the main loop's posted work.
  TAbonneInterlocuteurClientAdminServeur(IPtr<IInterlocuteur> AInterlocuteur,
                                         IPtr<IGestionTraitementDiffere> ATraitementDiffere);

  void SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override;
  void SurDeconnexion(const IPtr<IInterlocuteur>&) override {}
  void SurVerificationContraintesApplicatives(const TGUID&, std::vector<uint8_t>&) override {}
  void SurAjoutIdentifiantImage(const TGUID&) override {}
  void SurSuppressionIdentifiantImage(const TGUID&) override {}
  void SurTrace(const String&) override {}
  void SurErreur(const IPtr<IInterlocuteur>&, const String&, bool) override { TerminerLien(); }
  void SurEnvoiNotification(const IPtr<IInterlocuteur>&, const TGUID&, int32_t, bool&) override {}
  void SurActivationConnecteur() override {}
  void SurDesactivationConnecteur() override {}

 private:
  void Signaler();
  void TerminerLien();
  static void PosterDesactivationLien(IPtr<ITraitementDiffere> ATraitement);

  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IGestionTraitementDiffere> FTraitementDiffere;
  bool FSignale = false;
};

// Passes each server message on to ADiffuser.
class TAbonneNotificationsMessageServeur : public TImplemente<TObjetInterfacable, INotificationMessagesServeur> {
  QL_CLASSE(TAbonneNotificationsMessageServeur, TObjetInterfacable)

 public:
  using TDiffusion = std::function<void(const String& AMessage, const String& ATitre, bool AFormatHTML)>;
  explicit TAbonneNotificationsMessageServeur(TDiffusion ADiffuser);
  void SurAjoutMessage(const String& AMessage, const String& ATitre, bool AFormatHTML) override;

 private:
  TDiffusion FDiffuser;
};

}  // namespace ql
