// The controller's hosting information, kept in the settings node
// "HEBERGEMENT" (one "INFOSPUBLICATION" element, attribute "type" = the
// kind's name, per non-empty publication in the kinds' order, then
// "DATEECHEANCEHEBERGEMENT" when a date is set), read once under the
// settings file's root (never from a configuration model). Each setter
// stores and tells the applications as TInfosHebergement does, then rewrites
// the node and saves; an application newly connected is told the current
// information. Main thread only.
#pragma once

#include "comm/notifications/AbonneurInterlocuteurPourNotifieurInitialisation.h"
#include "comm/notifications/InfosHebergement.h"
#include "controller/parametres/I_InfosHebergement.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"

namespace ql {

class TInfosHebergementServeur : public TImplemente<TInfosHebergement, IInfosHebergement, INotifieurInitialisation> {
  QL_CLASSE(TInfosHebergementServeur, TInfosHebergement)

 public:
  static constexpr char16_t kNoeud[] = u"HEBERGEMENT";
  static constexpr char16_t kElementInfosPublication[] = u"INFOSPUBLICATION";
  static constexpr char16_t kAttributType[] = u"type";
  static constexpr char16_t kElementDateEcheance[] = u"DATEECHEANCEHEBERGEMENT";

  TInfosHebergementServeur(IPtr<IPersistanceParametresApplicatif> APersistance,
                           TGestionnaireInvocateursMultiplesCS* AInvocateurMultiple, int32_t ASeuil1, int32_t ASeuil2);

  TypeInfosHebergement GetInfosHebergement() override;
  void SetInfosHebergement(const TypeInfosHebergement& AInfos) override;
  void SetInfoPublication(TypePublicationHebergement AType, const String& AValeur) override;
  void NotifierInitialisation(const IPtr<IInterlocuteur>& AInterlocuteur) override;

 private:
  void Lire();
  void Ecrire();

  IPtr<IPersistanceParametresApplicatif> FPersistance;
};

}  // namespace ql
