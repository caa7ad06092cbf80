// The base of the supervisors of blocking remote calls: each call registers
// the exchange it waits for while it waits; while at least one is
// registered, an idle-time service of the application runs the derived
// class's check at each idle round, and the derived class may interrupt every
// pending wait at once (InterrompreTout). Each waiting caller then receives an
// EInterruptionAttenteReponse with the message. Main thread only.
//
//   class TMaSupervision : public TGestionAttenteMaxInterlocuteur {
//     void TickInactivite() override { if (Trop()) InterrompreTout(u"..."); }
//   };
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(GestionAttenteMaxInterlocuteur_RS_InterruptionEnCours, u"Interruption en cours.")

// One pending exchange of a blocking call.
struct IInfoEchangeInterlocuteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B587C50D-9D46-4CF5-85AA-19390BD7B5AA}");

  virtual IPtr<IInterlocuteur> GetInterlocuteur() = 0;
  virtual int32_t GetNumero() = 0;
  // Ends the wait: the caller receives EInterruptionAttenteReponse(AMessage)
  // once the interruption has gone toward the callee and back.
  virtual void Interrompre(const String& AMessage) = 0;
};

class TInfoEchangeInterlocuteur : public TImplemente<TObjetInterfacable, IInfoEchangeInterlocuteur> {
  QL_CLASSE(TInfoEchangeInterlocuteur, TObjetInterfacable)

 public:
  TInfoEchangeInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur, const TGUID& AIdSource, const TGUID& AIdCible,
                            int32_t ANumero, uint32_t AFlags);

  IPtr<IInterlocuteur> GetInterlocuteur() override { return FInterlocuteur; }
  int32_t GetNumero() override { return FNumero; }
  void Interrompre(const String& AMessage) override;

 private:
  IPtr<IInterlocuteur> FInterlocuteur;
  TGUID FIdSource;
  TGUID FIdCible;
  int32_t FNumero;
  uint32_t FFlags;
};

class TServiceAttenteMaxInterlocuteur;

class TGestionAttenteMaxInterlocuteur : public TImplemente<TObjetInterfacable, IGestionAttenteMaxInterlocuteur> {
  QL_CLASSE(TGestionAttenteMaxInterlocuteur, TObjetInterfacable)

 public:
  // Registers its idle service with the application (dsiIdle, switched off).
  TGestionAttenteMaxInterlocuteur();
  ~TGestionAttenteMaxInterlocuteur() override;

  // Raises "Interruption en cours." while an interruption is under way; the
  // first exchange switches the idle service on.
  void Ajouter(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdSource, const TGUID& AIdCible,
               int32_t ANumero, uint32_t AFlags) override;
  // The first exchange of AInterlocuteur (same object) numbered ANumero; the
  // last one switches the idle service off. Nothing when none.
  void Retirer(const IPtr<IInterlocuteur>& AInterlocuteur, int32_t ANumero) override;

  size_t NombreEchanges() const { return FEchanges.size(); }
  bool SupervisionActive() const;
  bool InterruptionEnCours() const { return FInterruptionEnCours; }

 protected:
  // Interrupts every registered exchange with AMessage; nothing while an
  // interruption is already under way.
  void InterrompreTout(const String& AMessage);

  virtual void ActiverSupervision();
  // Also ends the interruption state.
  virtual void DesactiverSupervision();
  // Run at each idle round while supervising.
  virtual void TickInactivite() = 0;

 private:
  friend class TServiceAttenteMaxInterlocuteur;

  std::vector<IPtr<IInfoEchangeInterlocuteur>> FEchanges;
  IPtr<TServiceAttenteMaxInterlocuteur> FService;
  bool FInterruptionEnCours = false;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
