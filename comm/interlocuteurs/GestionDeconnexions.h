// The disconnection watcher: turns the image identifiers leaving an
// interlocutor into disconnection events for the components that asked to
// watch a client identifier on it, or the interlocutor as a server. Used on
// the main thread only, as the interlocutors are.
//
//   IPtr<TGestionDeconnexions> g = Creer<TGestionDeconnexions>(journal);
//   g->GetAbonnes()->AjouterAbonne(IPtr<IAbonneDeconnexions>(abonne));
//   g->SurveillerClient(idImageDuClient, interlocuteur, u"session X");
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/I_JournalGestionDeconnexions.h"
#include "data/sessions/I_GestionDeconnexions.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

// A watched interlocutor and the identifiers watched on it (duplicates
// allowed: each watch is stopped once).
struct TypeInfosSurveillance {
  IPtr<IInterlocuteur> Interlocuteur;
  std::vector<TGUID> Identifiants;
};

class TGestionDeconnexions : public TImplemente<TObjetInterfacable, IGestionDeconnexions> {
  QL_CLASSE(TGestionDeconnexions, TObjetInterfacable)

 public:
  class TAbonneInterlocuteurs;
  class TAbonneInterlocuteurClient;
  class TAbonneInterlocuteurServeur;

  explicit TGestionDeconnexions(IPtr<IJournalGestionDeconnexions> AJournal);
  ~TGestionDeconnexions() override;

  void SurveillerClient(const TGUID& AIdClient, const IPtr<IInterlocuteur>& AInterlocuteur,
                        const String& AContexte) override;
  void ArreterSurveillanceClient(const TGUID& AIdClient, const TGUID& AIdInterlocuteur,
                                 const String& AContexte) override;
  void SurveillerServeur(const IPtr<IInterlocuteur>& AInterlocuteur, const String& AContexte) override;
  void ArreterSurveillanceServeur(const IPtr<IInterlocuteur>& AInterlocuteur, const String& AContexte) override;
  IPtr<IInvocateurMultipleInterface> GetAbonnes() override { return FAbonnes; }
  void Vider() override;

 private:
  IPtr<IJournalGestionDeconnexions> FJournal;
  IPtr<IInvocateurMultipleInterface> FAbonnes;
  std::unique_ptr<TAbonneInterlocuteurClient> FClient;
  std::unique_ptr<TAbonneInterlocuteurServeur> FServeur;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The base of both watchers: the watched interlocutors, in the order they
// were first watched. Each is subscribed to through a relay of its own, so
// that an identifier leaving it is told for that interlocutor only, even
// when the same identifier is watched on another.
class TGestionDeconnexions::TAbonneInterlocuteurs {
 public:
  static constexpr uint8_t kClient = 0;
  static constexpr uint8_t kServeur = 1;

  TAbonneInterlocuteurs(IPtr<IJournalGestionDeconnexions> AJournal, uint8_t AGenre,
                        IPtr<IInvocateurMultipleInterface> AAbonnes);
  // Unsubscribes from every watched interlocutor.
  virtual ~TAbonneInterlocuteurs();
  TAbonneInterlocuteurs(const TAbonneInterlocuteurs&) = delete;
  TAbonneInterlocuteurs& operator=(const TAbonneInterlocuteurs&) = delete;

  void DemarrerSurveillance(const TGUID& AIdSurveille, const IPtr<IInterlocuteur>& AInterlocuteur,
                            const String& AContexte);
  void ArreterSurveillance(const TGUID& AIdSurveille, const TGUID& AIdInterlocuteur, const String& AContexte);
  // AIdentifiant left the image identifiers of the watched AIdInterlocuteur.
  virtual void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant, const TGUID& AIdInterlocuteur) = 0;

 protected:
  class TRelais;
  struct TEntree {
    TGUID IdInterlocuteur;
    TypeInfosSurveillance Infos;
    IPtr<TRelais> Relais;
  };

  TEntree* Trouver(const TGUID& AIdInterlocuteur);
  void Desabonner(TEntree& AEntree);

  IPtr<IJournalGestionDeconnexions> FJournal;
  uint8_t FGenre;
  IPtr<IInvocateurMultipleInterface> FAbonnes;
  std::vector<TEntree> FSurveilles;
};

class TGestionDeconnexions::TAbonneInterlocuteurClient final : public TAbonneInterlocuteurs {
 public:
  TAbonneInterlocuteurClient(IPtr<IJournalGestionDeconnexions> AJournal, IPtr<IInvocateurMultipleInterface> AAbonnes)
      : TAbonneInterlocuteurs(std::move(AJournal), kClient, std::move(AAbonnes)) {}
  // Journals the event; when AIdentifiant is watched on that interlocutor,
  // journals it and tells the subscribers.
  void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant, const TGUID& AIdInterlocuteur) override;
};

class TGestionDeconnexions::TAbonneInterlocuteurServeur final : public TAbonneInterlocuteurs {
 public:
  TAbonneInterlocuteurServeur(IPtr<IJournalGestionDeconnexions> AJournal, IPtr<IInvocateurMultipleInterface> AAbonnes)
      : TAbonneInterlocuteurs(std::move(AJournal), kServeur, std::move(AAbonnes)) {}
  // Tells the subscribers, whatever the identifier.
  void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant, const TGUID& AIdInterlocuteur) override;
};

}  // namespace ql
