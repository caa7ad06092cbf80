// The features switched on on this controller, kept in the settings node
// "ACTIVATIONFONCTIONALITE" (one "FONCTIONALITE" element, attribute
// "identifiant", per feature), read once from the settings file alone (a
// configuration model's node is ignored). Each switch rewrites the node,
// saves the file and tells every subscribed application the whole set
// (INotifCSActivationFonctionnalite.SurModification); an application newly
// connected is told the current set, alone. Main thread only.
#pragma once

#include "comm/notifications/AbonneurInterlocuteurPourNotifieurInitialisation.h"
#include "web/http/ActivationFonctionnalite.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TGestionnaireInvocateursMultiplesCS;

class TActivationFonctionnaliteServeur : public TImplemente<TActivationFonctionnalite, INotifieurInitialisation> {
  QL_CLASSE(TActivationFonctionnaliteServeur, TActivationFonctionnalite)

 public:
  static constexpr char16_t kNoeud[] = u"ACTIVATIONFONCTIONALITE";
  static constexpr char16_t kElementFonctionnalite[] = u"FONCTIONALITE";
  static constexpr char16_t kAttributIdentifiant[] = u"identifiant";

  // AInvocateurMultiple: the client-server notifications of the controller's
  // interlocutor, which outlives this object.
  TActivationFonctionnaliteServeur(IPtr<IPersistanceParametresApplicatif> APersistance,
                                   TGestionnaireInvocateursMultiplesCS* AInvocateurMultiple);

  // Stores, rewrites the node and saves, then notifies, whether or not the
  // set changed; true when it changed.
  bool SetActivation(StringView AIdentifiant, bool AActif) override;
  [[nodiscard]] bool GetActivation(StringView AIdentifiant) override;
  void NotifierInitialisation(const IPtr<IInterlocuteur>& AInterlocuteur) override;

 private:
  void Lire();
  void Ecrire();
  void Notifier();

  IPtr<IPersistanceParametresApplicatif> FPersistance;
  TGestionnaireInvocateursMultiplesCS* FInvocateurMultiple;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
