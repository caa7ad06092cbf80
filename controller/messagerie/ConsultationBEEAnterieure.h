// The mail the users of the sent-mail base sent the previous school year,
// read from the previous installation's store ("emails.bee"): the store is
// opened at the first query, as a base of kind 1 (no annex data, no
// publication) that shares the current base's login tokens and connected
// sender, so that a query acts for the caller's current token; each query
// keeps it open ten more minutes, after which a one-shot task closes it.
// Nothing is written to that store.
//
//   IPtr<TConsultationBEEAnterieure> c = Creer<TConsultationBEEAnterieure>(
//       instanciateur, connecte, jetons, journal, u"/ancien/emails.bee");
//   std::vector<String> mails = c->DemanderListeEmails();   // opens
//
// A store that is missing, empty or unreadable gives empty answers; a
// caller who had no sender account in it gets empty answers too. Main
// thread only: the base's remote services and the task's timer.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "controller/journaux/I_JournalisationBEE.h"
#include "controller/messagerie/bbee/I_GestionUtilisateurConnecteBBEE.h"
#include "controller/messagerie/bbee/I_ServicesBEE.h"
#include "controller/messagerie/bbee/InstanciateurBaseBBEE.h"
#include "controller/parametres/TachePlanifiee.h"
#include "data/monofichier/MonoFichierTransactionnel.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TConsultationBEEAnterieure;

// The previous store stays open this long after the last query.
inline constexpr int kMinutesFermetureBEEAnterieure = 10;

// Closes its owner's store when due (the owner is not held: it owns the
// task and stops it first).
class TTachePlanifieeFermetureBEEAnterieure : public TTachePlanifiee {
  QL_CLASSE(TTachePlanifieeFermetureBEEAnterieure, TTachePlanifiee)

 public:
  TTachePlanifieeFermetureBEEAnterieure(TConsultationBEEAnterieure& AConsultation, std::function<TDateTime()> AHorloge)
      : TTachePlanifiee(false, {}, std::move(AHorloge)), FConsultation(AConsultation) {}
  void ExecuterTache() override;
  using TTachePlanifiee::Maintenant;

 private:
  TConsultationBEEAnterieure& FConsultation;
};

class TConsultationBEEAnterieure : public TImplemente<TObjetInterfacable, IConsultationBEEAnterieure> {
  QL_CLASSE(TConsultationBEEAnterieure, TObjetInterfacable)

 public:
  // AHorloge gives the local time now (the system's when empty); the store
  // options go to the previous store (tests shorten its delays).
  TConsultationBEEAnterieure(IPtr<TInstanciateurBaseBBEE> AInstanciateur,
                             IPtr<IGestionUtilisateurConnecteBBEE> AConnecte, IPtr<IGestionJetonsLoginBBEE> AJetons,
                             IPtr<IJournalisationBEE> AJournal, StringView AChemin,
                             std::function<TDateTime()> AHorloge = {}, TOptionsMonoFichierMft AOptions = {});
  ~TConsultationBEEAnterieure() override;

  void SetFichier(StringView AChemin) override;
  bool PeutConsulter() override;
  std::vector<String> DemanderListeEmails() override;
  TableauInfoCourriersEnvoyes DemanderInfoEmails(const std::vector<String>& AEmails) override;
  TypeInfoCourrierEnvoye DemanderContenuCourrierEnvoye(const String& AMessageId) override;
  std::vector<String> DemanderListeEmailsParDate(TDateTime ADateDebut, TDateTime ADateFin) override;

  // Closes the previous store when open.
  void Fermer();
  [[nodiscard]] bool EstOuverte() const { return FNetBase != nullptr; }
  // The previous base while open, for tests.
  [[nodiscard]] TNetBaseBBEE* GetNetBase() const { return FNetBase.Get(); }
  [[nodiscard]] const String& GetFichier() const { return FChemin; }
  TTachePlanifieeFermetureBEEAnterieure& TacheFermeture() { return *FTacheFermeture; }

 private:
  // True when the previous base is loaded (opened now or before).
  [[nodiscard]] bool Ouvrir();
  void Prolonger();
  // Opens the store and keeps it open; the previous base's outbox when the
  // caller has a sender account in it, nil otherwise (empty answers).
  [[nodiscard]] IPtr<IServiceGestionBoiteEnvoiEMail> BoiteEnvoi();

  IPtr<TInstanciateurBaseBBEE> FInstanciateur;
  IPtr<IGestionUtilisateurConnecteBBEE> FConnecte;
  IPtr<IGestionJetonsLoginBBEE> FJetons;
  IPtr<IJournalisationBEE> FJournal;
  TOptionsMonoFichierMft FOptions;
  String FChemin;
  std::unique_ptr<TMonoFichierTransactionnel> FMonoFichier;
  IPtr<TNetBaseBBEE> FNetBase;
  IPtr<TTachePlanifieeFermetureBEEAnterieure> FTacheFermeture;
};

}  // namespace ql
