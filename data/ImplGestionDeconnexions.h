// The least watcher of disconnections: it keeps the images it watches per
// interlocutor and the reasons it was given, and tells its subscribers when
// the transport reports an interlocutor gone (SignalerDeconnexion). The
// transport's own watcher replaces it.
#pragma once

#include <vector>

#include "data/I_GestionDeconnexions.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionDeconnexions : public TImplemente<TObjetInterfacable, IGestionDeconnexions> {
  QL_CLASSE(TGestionDeconnexions, TObjetInterfacable)

 public:
  struct TSurveillance {
    TGUID IdImage;
    IPtr<IInterlocuteur> Interlocuteur;
  };

  TGestionDeconnexions();

  void Surveiller(const TGUID& AIdImage, const IPtr<IInterlocuteur>& AInterlocuteur, const String& ARaison) override;
  void ArreterSurveillance(const TGUID& AIdImage, const TGUID& AIdInterlocuteur, const String& ARaison) override;
  IPtr<IInvocateurMultipleInterface> GetInvocateurAbonnes() override { return FInvocateur; }

  // AInterlocuteur is gone: each image watched under it is forgotten and
  // told to the subscribers, as a server's or a client's.
  void SignalerDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur, bool AServeur);

  const std::vector<TSurveillance>& Surveillances() const { return FSurveillances; }
  // Every reason given, in order.
  const std::vector<String>& Raisons() const { return FRaisons; }

 private:
  IPtr<IInvocateurMultipleInterface> FInvocateur;
  std::vector<TSurveillance> FSurveillances;
  std::vector<String> FRaisons;
};

}  // namespace ql
