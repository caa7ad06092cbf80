// The helpers of the remote-administration manager: the main-loop watcher
// that re-arms the pipe, the journal of the pipe's connections, the link
// that tells a console of the machine that the server has started, and the
// relay of the server's messages to the consoles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "comm/administration/ImplNotifAS_MessagesServeur.h"
#include "framework/boucle/GestionTraitementDiffere.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/boucle/I_Attente.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/serialisation/resultats/I_RefJsonObject.h"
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
// run. AApres runs once the interlocutor is deactivated.
class TTraitementDiffereDesactivationInterlocuteur : public TTraitementDiffere {
  QL_CLASSE(TTraitementDiffereDesactivationInterlocuteur, TTraitementDiffere)

 public:
  explicit TTraitementDiffereDesactivationInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur,
                                                        std::function<void()> AApres = nullptr);
  bool Executer() override;

 protected:
  ~TTraitementDiffereDesactivationInterlocuteur() override;

 private:
  void Desactiver();
  IPtr<IInterlocuteur> FInterlocuteur;
  std::function<void()> FApres;
};

// The temporary link to a console's declaration pipe: once the console is
// reached, asks its IServiceSignalerServeurAdministrable for
// SignalerDemarrageServeur, then ends the link; an error ends it too.
class TAbonneInterlocuteurClientAdminServeur : public TImplemente<TObjetInterfacable, IAbonneInterlocuteur> {
  QL_CLASSE(TAbonneInterlocuteurClientAdminServeur, TObjetInterfacable)

 public:
  // ATraitementDiffere (required) runs the end of the link from its service,
  // outside the main loop's handlers: the deactivation waits for the link's
  // channel to stop, which a handler of that loop would hold up for good.
  // AFin runs once, when the link has ended and is deactivated.
  TAbonneInterlocuteurClientAdminServeur(IPtr<IInterlocuteur> AInterlocuteur,
                                         IPtr<IGestionTraitementDiffere> ATraitementDiffere,
                                         std::function<void()> AFin = nullptr);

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

  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IGestionTraitementDiffere> FTraitementDiffere;
  std::function<void()> FFin;
  bool FSignale = false;
};

// What a link to a console's declaration pipe is made with.
struct TypeLiensConsoles {
  IPtr<IAttente> Attente;
  // The identification record the link sends to the console.
  IPtr<IRefJsonObject> Description;
  // Runs the end of each link; nil: the announcement's own queue.
  IPtr<IGestionTraitementDiffere> TraitementDiffere;
};

// Tells the consoles of the machine that the server has started, one
// declaration pipe after the other in the order given: the link to the next
// pipe opens once the link to the previous one has ended (the console told,
// or nobody serving the pipe), so that the earlier console is always told
// first. A pipe named twice is told once.
class TAnnonceDemarrageConsoles : public TObjetInterfacable {
  QL_CLASSE(TAnnonceDemarrageConsoles, TObjetInterfacable)

 public:
  TAnnonceDemarrageConsoles(std::vector<String> ATubes, TypeLiensConsoles ALiens);

  // Opens the link to the first pipe; raises what its activation raises
  // (the later ones are not the caller's: a failure moves on to the next).
  void Demarrer();
  // Every link has ended.
  bool Terminee() const { return FSuivant >= FTubes.size() && !FLienOuvert; }
  const std::vector<String>& Tubes() const { return FTubes; }
  // Stops the announcement's own queue, when it has one: the end of a link
  // still queued runs now. Main thread.
  void Arreter();

 protected:
  ~TAnnonceDemarrageConsoles() override;

 private:
  void Ouvrir(const String& ATube);
  void Suivant();

  // The queue made for the announcement when none was given.
  IPtr<TGestionTraitementDiffere> FTraitementDiffereLocal;

  std::vector<String> FTubes;
  TypeLiensConsoles FLiens;
  size_t FSuivant = 0;
  bool FLienOuvert = false;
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
