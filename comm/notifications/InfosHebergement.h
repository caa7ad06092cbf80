// The hosting information of the controller (a TypeInfosHebergement) with
// its two day thresholds. Each setter stores the value and tells the
// connected applications through INotifCSInfosHebergement on the
// client-server notifications it is given; Publier tells them again.
// Main thread only.
#pragma once

#include <cstdint>

#include "comm/notifications/Type_InfosHebergement.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TGestionnaireInvocateursMultiplesCS;

class TInfosHebergement : public TObjetInterfacable {
  QL_CLASSE(TInfosHebergement, TObjetInterfacable)

 public:
  // AInvocateurMultiple: the notifications of the interlocutor the
  // applications connect to, which outlives this object; nil: nobody told.
  TInfosHebergement(TGestionnaireInvocateursMultiplesCS* AInvocateurMultiple, int32_t ASeuil1, int32_t ASeuil2);

  virtual TypeInfosHebergement GetInfosHebergement();
  // Replaces the whole information.
  virtual void SetInfosHebergement(const TypeInfosHebergement& AInfos);
  // Replaces the text of one kind of publication.
  virtual void SetInfoPublication(TypePublicationHebergement AType, const String& AValeur);
  int32_t GetSeuil1() const { return FSeuil1; }
  int32_t GetSeuil2() const { return FSeuil2; }

 protected:
  // Tells the subscribed applications the current information.
  void Publier();
  // Stores without telling anybody (reading the settings).
  void AffecterInfosHebergement(const TypeInfosHebergement& AInfos) { FInfos = AInfos; }

  QL_VERIFICATEUR_SEQUENCE(FSequence);

 private:
  TGestionnaireInvocateursMultiplesCS* FInvocateurMultiple;
  int32_t FSeuil1;
  int32_t FSeuil2;
  TypeInfosHebergement FInfos;
};

}  // namespace ql
